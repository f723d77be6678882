// The display libraries' font writers alone, on GNU Unifont's 16-dot GB2312 hanzi taken tight
// from unifont.hex: the time for 1/8, 1/4, 1/2 and all of the 6,763 glyphs (the complexity
// fit shows whether it grows linearly), and, as counters, each format's font size for the
// whole set next to the raw 1-bit size (6,763 x 32 bytes). GFX cannot hold the whole set in one
// font (64 KB of bitmaps), so it is timed on up to 2,000 glyphs and sized in four fonts.
#include "../tests/formats/UnifontHex.h"
#include "core/Charset.h"
#include "core/GfxFont.h"
#include "core/LvglFont.h"
#include "core/U8g2Font.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ostream>
#include <streambuf>

namespace {

// Counts what is written and keeps none of it.
class CountingBuffer : public std::streambuf {
public:
    std::size_t count = 0;

protected:
    int_type overflow(int_type c) override
    {
        ++count;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        count += std::size_t(n);
        return n;
    }
};

const std::vector<TightGlyph>& hanzi()
{
    static const std::vector<TightGlyph> glyphs = [] {
        std::vector<char32_t> codes;
        if (const charset::ParseResult r = charset::parse("gb2312-hanzi"); r.set)
            for (char32_t c : r.set->characters())
                if (c != charset::kNoCharacter)
                    codes.push_back(c);
        std::sort(codes.begin(), codes.end());
        return unifont::available() ? unifont::tightGlyphs(codes) : std::vector<TightGlyph>();
    }();
    return glyphs;
}

using Writer = WriteResult (*)(std::ostream&, const FontProperties&, std::span<const TightGlyph>, const std::string&);

WriteResult lvgl1(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs, const std::string& c)
{
    return writeLvgl(out, properties, glyphs, c);
}

void run(benchmark::State& state, Writer writer)
{
    if (hanzi().empty()) {
        state.SkipWithError("unifont.hex is not installed");
        return;
    }
    const std::size_t n = std::min<std::size_t>(std::size_t(state.range(0)), hanzi().size());
    const std::span<const TightGlyph> glyphs(hanzi().data(), n);
    const FontProperties properties{"hanzi16", unifont::metrics()};
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        const WriteResult r = writer(out, properties, glyphs, "bench");
        if (!r.ok()) {
            state.SkipWithError(r.message.c_str());
            return;
        }
        bytes = buffer.count;
    }
    state.SetComplexityN(std::int64_t(n));
    state.SetItemsProcessed(state.iterations() * std::int64_t(n));
    state.counters["text_bytes"] = double(bytes);
}

void BM_Gfx(benchmark::State& state) { run(state, writeGfx); }
void BM_U8g2(benchmark::State& state) { run(state, writeU8g2); }
void BM_Lvgl(benchmark::State& state) { run(state, lvgl1); }

BENCHMARK(BM_Gfx)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_U8g2)->Arg(845)->Arg(1690)->Arg(3381)->Arg(6763)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lvgl)->Arg(845)->Arg(1690)->Arg(3381)->Arg(6763)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The size each format gives the whole set, in a 32-bit target's memory.
void BM_WholeSetSizes(benchmark::State& state)
{
    if (hanzi().empty()) {
        state.SkipWithError("unifont.hex is not installed");
        return;
    }
    const FontProperties properties{"hanzi16", unifont::metrics()};
    const std::span<const TightGlyph> all(hanzi());
    std::size_t gfx = 0, u8g2 = 0, lvgl = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        gfx = 0;
        for (std::size_t start = 0; start < all.size(); start += 2000)
            gfx += writeGfx(out, properties, all.subspan(start, std::min<std::size_t>(2000, all.size() - start)), "")
                       .stats.dataBytes;
        u8g2 = writeU8g2(out, properties, all, "").stats.dataBytes;
        lvgl = writeLvgl(out, properties, all, "").stats.dataBytes;
    }
    state.counters["raw_1bit"] = double(all.size() * 32);
    state.counters["gfx_4_fonts"] = double(gfx);
    state.counters["u8g2"] = double(u8g2);
    state.counters["lvgl"] = double(lvgl);
}
BENCHMARK(BM_WholeSetSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
