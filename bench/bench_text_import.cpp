// Importing a text file into the text pane: recognising its encoding (per byte), and the
// whole import of a file into a pane that lays it out. Both must grow linearly with the
// file: compare the two sizes of each.
#include "core/TextDecode.h"
#include "views/CPreviewPane.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

// Lines of Chinese and ASCII, 64 characters each, in UTF-8 or GBK.
std::string sampleText(std::size_t bytes, bool gbk)
{
    const std::string line = gbk ? std::string("\xD6\xD0\xCE\xC4\xB5\xE3\xD5\xF3") + "Korvane 8051 LED\r\n"
                                 : std::string("\xE4\xB8\xAD\xE6\x96\x87\xE7\x82\xB9\xE9\x98\xB5") + "Korvane 8051 LED\n";
    // Whole lines, never past `bytes`: one byte over 1 MiB and the import would ask first.
    std::string out;
    out.reserve(bytes);
    while (out.size() + line.size() <= bytes)
        out += line;
    return out;
}

void BM_Decode(benchmark::State& state)
{
    const std::string text = sampleText(std::size_t(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(textdecode::decode(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Decode)
    ->ArgsProduct({{256 << 10, 4 << 20}, {0, 1}})
    ->ArgNames({"bytes", "gbk"})
    ->Unit(benchmark::kMillisecond);

void BM_ImportIntoPane(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    {
        const std::string text = sampleText(std::size_t(state.range(0)), true);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), qint64(text.size()));
    }
    CPreviewPane pane;
    pane.resize(600, 300);
    for (auto _ : state)
        pane.ImportTextFile(path);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
// Up to the size above which the user is asked first.
BENCHMARK(BM_ImportIntoPane)->Arg(256 << 10)->Arg(1 << 20)->ArgName("bytes")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksIn<QApplication>(argc, argv);
}
