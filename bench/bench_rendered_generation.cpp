// Generation drawn cell by cell: one line of 100 to 1000 characters in Unifont at 256 px,
// 256 x 256 dots, "dot.bin" and "abc1.txt" written to tmpfs. Time must grow linearly: the
// run ends with the exponent of a power-law fit over 100, 200, 400 and 800 characters.
// peak_rss_MiB is the process's peak so far, so run one size alone
// (--benchmark_filter=GenerateLine256/1000) for that size's own peak.
#include "core/Gbk.h"
#include "core/GlyphWorkspace.h"
#include "render/PaneFont.h"
#include "render/RenderedGeneration.h"

#include <QGuiApplication>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/resource.h>

namespace {

double peakRssMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

void GenerateLine256(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::string utf8;
    for (int k = 0; k < count; ++k) {
        const char16_t c = char16_t(0x4E00 + (k * 37) % 20902);
        utf8 += QString(QChar(c)).toStdString();
    }
    const gbk::EncodeResult text = gbk::fromUtf8(utf8);
    if (text.error) {
        state.SkipWithError("text outside GBK");
        return;
    }
    QFont font(QStringLiteral("Unifont"));
    font.setPixelSize(256);
    font = withPaneRendering(font);
    ScratchDir dir("/dev/shm");
    if (dir.path().empty()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    GlyphWorkspace ws;
    ws.setDotSize(256);
    for (auto _ : state) {
        const GenerationOutcome outcome = generateRendered(ws, text.bytes, font, dir.path());
        if (!outcome.fileError.empty()) {
            state.SkipWithError(outcome.fileError.c_str());
            break;
        }
        benchmark::DoNotOptimize(ws.m_allDots.data());
    }
    state.counters["chars"] = count;
    state.counters["peak_rss_MiB"] = peakRssMiB();
}
BENCHMARK(GenerateLine256)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Keeps each run's time per character count for the fit.
class FitReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.counters.count("chars"))
                times[run.counters.at("chars").value] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<double, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    FitReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Least squares of log time on log count over 100 to 800 characters.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [count, time] : reporter.times) {
        if (count > 800)
            continue;
        const double x = std::log(count), y = std::log(time);
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    if (n >= 2)
        std::printf("time ~ characters^%.3f over 100-800 characters\n", (n * sxy - sx * sy) / (n * sxx - sx * sx));
    return 0;
}
