// Generation in the window, from the command until the data pane holds the new text:
// repaint, capture of the text pane, cell reading, the two files, the refresh relay and
// the formatting of the data pane. Runs offscreen; files go to a scratch folder in /tmp.
#include "core/GlyphWorkspace.h"
#include "kit/CommandIds.h"
#include "tests/support/PaneTestHost.h"

#include <QApplication>
#include <QFont>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void run(benchmark::State& state, unsigned dots, int fontPx, int lines, int cellsPerLine, QSize paneSize)
{
    GlyphWorkspace& ws = theWorkspace();
    ws = GlyphWorkspace{};
    ws.setDotSize(dots);
    const bool inMemory = state.range(0) == 1;
    // Arg 0: 0 writes to /tmp (a disk here), 1 to /dev/shm (memory).
    const ScratchDir scratch(inMemory ? "/dev/shm" : "/tmp");
    const std::filesystem::path& dir = scratch.path();
    state.SetLabel(inMemory ? "tmpfs" : "disk");

    PaneTestHost host(paneSize);
    host.text->setOutputDirectory(dir);
    QFont font(QStringLiteral("Unifont"));
    font.setPixelSize(fontPx);
    host.text->SetPaneFont(font);
    host.show();
    QString text;
    for (int line = 0; line < lines; ++line) {
        if (line)
            text += QLatin1Char('\n');
        for (int cell = 0; cell < cellsPerLine; ++cell)
            text += QChar(0x4E00 + (line * cellsPerLine + cell) * 37 % 20000);
    }
    host.text->setPlainText(text);
    QApplication::processEvents();

    for (auto _ : state) {
        host.text->onCommand(cmd::Generate);
        benchmark::DoNotOptimize(host.data->document());
    }
    if (ws.m_charCount != lines * cellsPerLine)
        state.SkipWithError("the text did not fit the pane");
    state.counters["cells"] = double(ws.m_charCount);
}

// 8 lines of 40 characters at 16 x 16.
void BM_FullPane16(benchmark::State& state)
{
    run(state, 16, 16, 8, 40, {40 * 16 + 24, 8 * 16 + 40});
}
BENCHMARK(BM_FullPane16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One character at 256 x 256.
void BM_OneCell256(benchmark::State& state)
{
    run(state, 256, 256, 1, 1, {300, 300});
}
BENCHMARK(BM_OneCell256)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksIn<QApplication>(argc, argv);
}
