// A whole character library, U+4E00-U+9FA5 (20,902 glyphs), scanned row by row: the library
// engine on every core against a plain single-threaded FreeType loop that loads, renders
// (mono) and packs each glyph once, the floor for one core. Two fonts: Unifont at 16 px on
// 16 x 16 dots, and WenQuanYi Zen Hei at 128 px on 128 x 128, which Qt draws as paths.
// SideBySide runs both in each iteration and reports the ratios of wall and CPU time; CPU
// time counts every thread of the process. JobSideBySide does the same for the whole library
// job as `korvane-cli charset --format c51` runs it: drawing, PREFIX.bin, PREFIX.h and
// PREFIX.c written to tmpfs. CancelLatency: how long the engine takes to return once its
// cancel flag is set midway through a set.
#include "core/BlockLayout.h"
#include "core/Charset.h"
#include "render/LibraryBuild.h"
#include "render/LibraryEngine.h"
#include "render/PaneFont.h"

#include <QGuiApplication>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr char32_t kFirst = 0x4E00, kLast = 0x9FA5;

// A font as both sides open it: FreeType by file and face, the engine by family.
struct BenchFont {
    const char* file;
    long face;
    const char* family;
    int px;
    BlockLayout layout() const { return {unsigned(px), unsigned(px), ScanMode::Horizontal, false}; }
    QFont qfont() const
    {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(px);
        return withPaneRendering(font);
    }
};
const BenchFont kFonts[] = {
    {"/usr/share/fonts/opentype/unifont/unifont.otf", 0, "Unifont", 16},
    {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0, "WenQuanYi Zen Hei", 128},
};
const BenchFont& kUnifont = kFonts[0];

std::vector<char32_t> hanzi()
{
    std::vector<char32_t> characters;
    for (char32_t c = kFirst; c <= kLast; ++c)
        characters.push_back(c);
    return characters;
}

// The reference: one face, each glyph loaded and rendered once in mono, its bitmap placed
// on the baseline at the face's ascent and packed. False when the font cannot be opened.
bool freeTypeLoop(const BenchFont& font, std::vector<std::uint8_t>& blocks)
{
    FT_Library library;
    if (FT_Init_FreeType(&library))
        return false;
    FT_Face face;
    if (FT_New_Face(library, font.file, font.face, &face)) {
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(font.px));
    const BlockLayout layout = font.layout();
    const int ascent = int(face->size->metrics.ascender >> 6);
    const std::size_t B = layout.blockBytes();
    blocks.assign(std::size_t(kLast - kFirst + 1) * B, 0);
    for (char32_t c = kFirst; c <= kLast; ++c) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
            continue;
        const FT_GlyphSlot g = face->glyph;
        std::uint8_t* block = blocks.data() + (c - kFirst) * B;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            const int y = ascent - g->bitmap_top + int(row);
            if (y < 0 || y >= int(layout.height))
                continue;
            const unsigned char* bits = g->bitmap.buffer + std::ptrdiff_t(row) * g->bitmap.pitch;
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = g->bitmap_left + int(col);
                if (x >= 0 && x < int(layout.width) && (bits[col / 8] & (0x80 >> (col % 8))))
                    layout.setDot(block, unsigned(x), unsigned(y), true);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

std::vector<std::uint8_t> engine(const BenchFont& font, const std::vector<char32_t>& characters)
{
    const std::atomic<bool> cancel{false};
    return renderLibrary(font.qfont(), characters, font.layout(), cancel).blocks;
}

void FreeTypeLoop(benchmark::State& state)
{
    std::vector<std::uint8_t> blocks;
    for (auto _ : state)
        if (!freeTypeLoop(kUnifont, blocks)) {
            state.SkipWithError(kUnifont.file);
            break;
        }
    state.counters["glyphs"] = double(kLast - kFirst + 1);
}
BENCHMARK(FreeTypeLoop)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void LibraryEngine(benchmark::State& state)
{
    const std::vector<char32_t> characters = hanzi();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine(kUnifont, characters).data());
    state.counters["glyphs"] = double(characters.size());
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(LibraryEngine)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void SideBySide(benchmark::State& state)
{
    const std::vector<char32_t> characters = hanzi();
    std::vector<std::uint8_t> reference;
    if (!freeTypeLoop(kUnifont, reference)) {
        state.SkipWithError(kUnifont.file);
        return;
    }
    // Both make the same library: the engine draws what the pane draws, Unifont is a
    // bitmap font at 16 px.
    state.counters["same_blocks"] = engine(kUnifont, characters) == reference ? 1 : 0;

    Spent freeType, library;
    for (auto _ : state) {
        freeType.time([&] { freeTypeLoop(kUnifont, reference); });
        library.time([&] { benchmark::DoNotOptimize(engine(kUnifont, characters).data()); });
    }
    const double n = double(state.iterations());
    state.counters["freetype_wall_ms"] = freeType.wall / n * 1e3;
    state.counters["freetype_cpu_ms"] = freeType.cpu / n * 1e3;
    state.counters["library_wall_ms"] = library.wall / n * 1e3;
    state.counters["library_cpu_ms"] = library.cpu / n * 1e3;
    state.counters["wall_ratio"] = library.wall / freeType.wall;
    state.counters["cpu_ratio"] = library.cpu / freeType.cpu;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(SideBySide)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void JobSideBySide(benchmark::State& state)
{
    const ScratchDir folder("/dev/shm");
    if (folder.path().empty()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    const BenchFont& font = kFonts[state.range(0)];
    LibraryJob job;
    job.set = *charset::parse("unicode:4E00-9FA5").set;
    job.font = font.qfont();
    job.layout = font.layout();
    job.textForm = DataFormat::C51;
    job.prefix = folder.path() / "hanzi";
    std::vector<std::uint8_t> reference;
    const std::atomic<bool> cancel{false};

    Spent freeType, library;
    bool written = true;
    for (auto _ : state) {
        freeType.time([&] { freeTypeLoop(font, reference); });
        library.time([&] { written = buildLibrary(job, cancel).status == LibraryOutcome::Status::Written && written; });
    }
    if (!written)
        state.SkipWithError("the library was not written");
    const double n = double(state.iterations());
    state.counters["freetype_wall_ms"] = freeType.wall / n * 1e3;
    state.counters["job_wall_ms"] = library.wall / n * 1e3;
    state.counters["job_cpu_ms"] = library.cpu / n * 1e3;
    state.counters["wall_ratio"] = library.wall / freeType.wall;
    state.counters["cpu_ratio"] = library.cpu / freeType.cpu;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}
// 0: Unifont 16 px, 1: WenQuanYi Zen Hei 128 px.
BENCHMARK(JobSideBySide)->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// 64 x 64 glyphs, so the set runs long enough to be cancelled midway, 50 ms in.
void CancelLatency(benchmark::State& state)
{
    const std::vector<char32_t> characters = hanzi();
    QFont font = kUnifont.qfont();
    font.setPixelSize(64);
    double worst = 0;
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        std::chrono::steady_clock::time_point cancelledAt;
        bool cancelled = false;
        std::jthread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            cancelledAt = std::chrono::steady_clock::now();
            cancel = true;
        });
        cancelled = renderLibrary(font, characters, BlockLayout{64, 64, ScanMode::Horizontal, false}, cancel).cancelled;
        const auto returned = std::chrono::steady_clock::now();
        canceller.join();
        if (!cancelled) {
            state.SkipWithError("finished before the cancel");
            break;
        }
        worst = std::max(worst, std::chrono::duration<double, std::milli>(returned - cancelledAt).count());
    }
    state.counters["worst_ms_after_cancel"] = worst;
}
BENCHMARK(CancelLatency)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksIn<QGuiApplication>(argc, argv);
}
