// Levels against single dots: the GB2312 hanzi (rows B0-F7, 6,763 characters) drawn at 16 px
// on 16 x 16 pixels by the library engine on every core, once at 1 bit a pixel and once at 4
// bits (antialiased drawing, each pixel's coverage rounded to a level). DepthSideBySide runs
// both in each iteration, alternating which goes first, and reports the ratios of the 4-bit
// to the 1-bit wall and CPU time; CPU time counts every thread of the process. Packing alone
// times packGlyph on one drawn glyph at each depth, the part of the work that is ours.
#include "core/BlockLayout.h"
#include "core/Charset.h"
#include "render/CharacterPainter.h"
#include "render/GlyphPacking.h"
#include "render/LibraryEngine.h"
#include "render/PaneFont.h"

#include <QGuiApplication>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>
#include <thread>

namespace {

std::vector<char32_t> gb2312Hanzi()
{
    std::vector<char32_t> characters;
    const charset::ParseResult set = charset::parse("gb2312-hanzi");
    if (set.set)
        for (const char32_t c : set.set->characters())
            if (c != charset::kNoCharacter)
                characters.push_back(c);
    return characters;
}

QFont zenHei(unsigned bits)
{
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(16);
    return withPaneRendering(font, bits);
}

BlockLayout layoutAt(unsigned bits)
{
    return {16, 16, ScanMode::Horizontal, false, false, bits};
}

std::size_t drawAt(unsigned bits, const std::vector<char32_t>& characters)
{
    const std::atomic<bool> cancel{false};
    return renderLibrary(zenHei(bits), characters, layoutAt(bits), cancel).blocks.size();
}

void DepthSideBySide(benchmark::State& state)
{
    const std::vector<char32_t> characters = gb2312Hanzi();
    Spent one, four;
    bool fourFirst = false;
    for (auto _ : state) {
        const auto runOne = [&] { one.time([&] { benchmark::DoNotOptimize(drawAt(1, characters)); }); };
        const auto runFour = [&] { four.time([&] { benchmark::DoNotOptimize(drawAt(4, characters)); }); };
        if (fourFirst) {
            runFour();
            runOne();
        } else {
            runOne();
            runFour();
        }
        fourFirst = !fourFirst;
    }
    const double n = double(state.iterations());
    state.counters["glyphs"] = double(characters.size());
    state.counters["bpp1_wall_ms"] = one.wall / n * 1e3;
    state.counters["bpp4_wall_ms"] = four.wall / n * 1e3;
    state.counters["bpp1_cpu_ms"] = one.cpu / n * 1e3;
    state.counters["bpp4_cpu_ms"] = four.cpu / n * 1e3;
    state.counters["wall_ratio"] = four.wall / one.wall;
    state.counters["cpu_ratio"] = four.cpu / one.cpu;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(DepthSideBySide)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void Packing(benchmark::State& state)
{
    const unsigned bits = unsigned(state.range(0));
    CharacterPainter painter(zenHei(bits), 16, 16);
    const QImage glyph = painter.draw(U'永').copy();
    const BlockLayout layout = layoutAt(bits);
    std::vector<std::uint8_t> block(layout.blockBytes());
    for (auto _ : state) {
        packGlyph(glyph, layout, block.data());
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(Packing)->Arg(1)->Arg(4)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksIn<QGuiApplication>(argc, argv);
}
