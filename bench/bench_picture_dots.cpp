// Pictures to dots. The figure that matters is the time per picture pixel (per_pixel):
// it must stay flat from the small picture to the large one, for every rule and mode.
#include "core/BlockLayout.h"
#include "core/Generation.h"
#include "core/PictureDots.h"
#include "core/SafeFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace {

// A photograph-like picture: smooth gradients with noise and some clear pixels.
std::vector<std::uint32_t> photo(int side)
{
    std::vector<std::uint32_t> pixels(std::size_t(side) * side);
    std::mt19937 random(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const unsigned v = unsigned((x * 255 / side + y * 255 / side) / 2 + random() % 32) & 0xFF;
            const unsigned alpha = (x + y) % 97 == 0 ? 0 : 255;
            pixels[std::size_t(y) * side + x] = alpha << 24 | v << 16 | (255 - v) << 8 | (v / 2);
        }
    return pixels;
}

void run(benchmark::State& state, PictureSettings s)
{
    const int side = int(state.range(0));
    const std::vector<std::uint32_t> pixels = photo(side);
    const PixelView view{pixels.data(), side, side, std::size_t(side)};
    for (auto _ : state) {
        PictureConversion c = convertPicture(view, s);
        benchmark::DoNotOptimize(c.tiles.data());
    }
    state.counters["per_pixel"] = benchmark::Counter(double(side) * side,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

PictureSettings tiles(DotRule rule)
{
    PictureSettings s;
    s.dotWidth = s.dotHeight = 8;
    s.mode = PictureMode::Tiles;
    s.rule = rule;
    return s;
}

void TilesTextRule(benchmark::State& state) { run(state, tiles(DotRule::TextPane)); }
void TilesThreshold(benchmark::State& state) { run(state, tiles(DotRule::Threshold)); }
void TilesDither(benchmark::State& state) { run(state, tiles(DotRule::Dither)); }

// One 256 x 256 glyph shrunk from the whole picture by area averaging: every picture
// pixel is read once.
void GlyphSmooth(benchmark::State& state)
{
    PictureSettings s;
    s.dotWidth = s.dotHeight = 256;
    s.smooth = true;
    run(state, s);
}

// Converted tiles becoming the generation: packed in page order into the workspace, with
// "dot.bin" and "abc1.txt" written and put in place.
void TilesAsGeneration(benchmark::State& state)
{
    const int side = int(state.range(0));
    const std::vector<std::uint32_t> pixels = photo(side);
    const PictureConversion c = convertPicture({pixels.data(), side, side, std::size_t(side)}, tiles(DotRule::TextPane));
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    GlyphWorkspace ws;
    ws.setDotSize(8);
    ws.m_scanMode = ScanMode::Page;
    for (auto _ : state) {
        FileSet files;
        generateBlocks(ws, packTiles(c, BlockLayout::of(ws)), pattern, files);
        if (!files.commit().empty())
            state.SkipWithError("cannot write the files");
    }
    std::filesystem::remove_all(pattern);
    state.counters["per_pixel"] = benchmark::Counter(double(side) * side,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(TilesTextRule)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(TilesThreshold)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(TilesDither)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(GlyphSmooth)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(TilesAsGeneration)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
