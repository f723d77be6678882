#include "core/U8g2Font.h"

#include "core/Parallel.h"
#include "core/U8g2Runs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

using fontformat::codeName;
using fontformat::limitBroken;
using u8g2::forEachPair;
using u8g2::kMaxRunBits;
using u8g2::Pair;
using u8g2::readPreparedGlyph;
using u8g2::runCost;
using u8g2::RunCost;
using u8g2::runCosts;
using u8g2::runsOf;
using u8g2::unsignedBits;

namespace {

constexpr std::size_t kHeaderBytes = 23;
constexpr std::size_t kMaxGlyphBytes = 255;
constexpr char32_t kLastCode = 0xFFFF;
const char kAdvice[] = "; draw the font smaller, or use --for lvgl";

// Bits appended from the least significant bit of each byte up, as the library reads them.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    ~BitWriter() { finish(); }
    void put(unsigned value, int count)
    {
        m_pending |= std::uint64_t(value & ((1u << count) - 1)) << m_used;
        m_used += count;
        for (; m_used >= 8; m_used -= 8, m_pending >>= 8)
            m_bytes.push_back(std::uint8_t(m_pending));
    }
    // The last byte, its unused high bits 0.
    void finish()
    {
        if (m_used > 0)
            m_bytes.push_back(std::uint8_t(m_pending));
        m_used = 0;
        m_pending = 0;
    }

private:
    std::vector<std::uint8_t>& m_bytes;
    std::uint64_t m_pending = 0; // bits not yet in a byte, the first in bit 0
    int m_used = 0;
};

int signedBits(int min, int max)
{
    int n = 1;
    while (-(1 << (n - 1)) > min || (1 << (n - 1)) - 1 < max)
        ++n;
    return n;
}

struct Glyph {
    const TightGlyph* tight;
    int x;      // the box's left edge from the pen
    int bottom; // the box's bottom edge above the baseline, as u8g2 keeps y
    // Lengths of the runs of 0 and 1 dots, alternating, zeros first, row after row.
    std::vector<unsigned> runs;
};

struct Widths {
    int zero = 1, one = 1; // bits of a run of 0 dots and of 1 dots
    int width = 1, height = 1, x = 1, y = 1, advance = 1;
    int fieldBits() const { return width + height + x + y + advance; }
};

std::size_t codedBytes(const Glyph& g, const Widths& w, const RunCost& cost)
{
    std::size_t bits = std::size_t(w.fieldBits());
    if (g.tight->width > 0)
        bits += std::size_t(w.zero + w.one) * cost.groups + cost.pairs;
    return (g.tight->code < 0x100 ? 2 : 3) + (bits + 7) / 8;
}

void encode(const Glyph& g, const Widths& w, std::vector<std::uint8_t>& out)
{
    const TightGlyph& t = *g.tight;
    out.reserve(out.size() + 64);
    const std::size_t start = out.size();
    if (t.code >= 0x100)
        out.push_back(std::uint8_t(t.code >> 8));
    out.push_back(std::uint8_t(t.code & 0xFF));
    const std::size_t jump = out.size();
    out.push_back(0);

    BitWriter writer(out);
    writer.put(unsigned(t.width), w.width);
    writer.put(unsigned(t.height), w.height);
    // Signed fields are stored with 2^(n-1) added, so -2^(n-1) becomes 0.
    writer.put(unsigned(g.x + (1 << (w.x - 1))), w.x);
    writer.put(unsigned(g.bottom + (1 << (w.y - 1))), w.y);
    writer.put(unsigned(t.advance + (1 << (w.advance - 1))), w.advance);
    if (t.width > 0) {
        // Pairs as they come, each group of equal pairs written when the next one differs.
        Pair group{0, 0};
        std::size_t count = 0;
        const auto flush = [&] {
            writer.put(group.zeros, w.zero);
            writer.put(group.ones, w.one);
            // A 1 bit for each repetition, then a 0 bit, the first bit lowest.
            std::size_t repeats = count - 1;
            for (; repeats >= 24; repeats -= 24)
                writer.put(0xFFFFFF, 24);
            writer.put((1u << repeats) - 1, int(repeats) + 1);
        };
        forEachPair(g.runs, (1u << w.zero) - 1, (1u << w.one) - 1, [&](const Pair& p) {
            if (count > 0 && p == group) {
                ++count;
                return;
            }
            if (count > 0)
                flush();
            group = p;
            count = 1;
        });
        if (count > 0)
            flush();
    }
    writer.finish();
    out[jump] = std::uint8_t(out.size() - start);
}

WriteResult checkGlyph(const TightGlyph& t, int x, int bottom)
{
    const auto name = [&] { return "the glyph of " + codeName(t.code); };
    if (t.code > kLastCode)
        return limitBroken(FontLimit::CodeTooLarge, t.code, t.code,
                           "u8g2 fonts hold codes up to U+FFFF, and " + codeName(t.code)
                               + " is past it; leave it out, or use --for lvgl");
    if (t.width > 255)
        return limitBroken(FontLimit::GlyphWidth, t.code, t.width,
                           name() + " is " + std::to_string(t.width) + " dots wide, over u8g2's 255" + kAdvice);
    if (t.height > 127)
        return limitBroken(FontLimit::GlyphHeight, t.code, t.height,
                           name() + " is " + std::to_string(t.height) + " dots high, over u8g2's 127" + kAdvice);
    if (t.advance < -128 || t.advance > 127)
        return limitBroken(FontLimit::GlyphAdvance, t.code, t.advance,
                           name() + " advances " + std::to_string(t.advance) + " dots, outside u8g2's -128..127"
                               + kAdvice);
    for (int offset : {x, bottom})
        if (offset < -128 || offset > 127)
            return limitBroken(FontLimit::GlyphOffset, t.code, offset,
                               name() + " lies " + std::to_string(offset) + " dots from the pen, outside u8g2's -128..127"
                                   + kAdvice);
    return {};
}

std::int8_t clampByte(int v)
{
    return std::int8_t(std::clamp(v, -128, 127));
}

void putWord(std::vector<std::uint8_t>& out, std::size_t at, std::size_t value)
{
    out[at] = std::uint8_t(value >> 8);
    out[at + 1] = std::uint8_t(value & 0xFF);
}

// The font as C string pieces: printable characters as they are, every other byte as a
// three-digit octal escape, which no following digit can extend.
std::string cString(const std::vector<std::uint8_t>& bytes)
{
    // At most 4 characters a byte, and 6 a line around the at least 76 of its text.
    std::string text(4 + bytes.size() * 4 + (bytes.size() / 19 + 1) * 6, '\0');
    char* p = text.data();
    *p++ = ' ';
    *p++ = ' ';
    *p++ = '"';
    const char* lineStart = text.data();
    for (std::uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
            *p++ = char(b);
        } else {
            *p++ = '\\';
            *p++ = char('0' + (b >> 6));
            *p++ = char('0' + ((b >> 3) & 7));
            *p++ = char('0' + (b & 7));
        }
        if (p - lineStart >= 76) {
            *p++ = '"';
            *p++ = '\n';
            lineStart = p;
            *p++ = ' ';
            *p++ = ' ';
            *p++ = '"';
        }
    }
    *p++ = '"';
    text.resize(std::size_t(p - text.data()));
    return text;
}

} // namespace

WriteResult writeU8g2(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                      const std::string& headerComment)
{
    return writeU8g2(out, properties, glyphs, {}, headerComment);
}

WriteResult writeU8g2(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                      std::span<const std::string> prepared, const std::string& headerComment)
{
    // Work each glyph alone decides, done ahead where it was, else here.
    const bool ahead = !prepared.empty() && prepared.size() == glyphs.size();
    const auto preparedOf = [&](const TightGlyph* t) -> const std::string& {
        return prepared[std::size_t(t - glyphs.data())];
    };
    if (WriteResult r = fontformat::checkName(properties.name); !r.ok())
        return r;
    if (WriteResult r = fontformat::checkDepth(properties, glyphs, {1}, "u8g2"); !r.ok())
        return r;
    std::vector<const TightGlyph*> sorted;
    if (WriteResult r = fontformat::sortGlyphs(glyphs, sorted); !r.ok())
        return r;

    std::vector<Glyph> coded;
    coded.reserve(sorted.size());
    Widths w;
    int maxWidth = 0, maxHeight = 0, minX = 0, maxX = 0, minY = 0, maxY = 0, minD = 0, maxD = 0;
    for (const TightGlyph* t : sorted) {
        // A glyph without dots keeps only its advance: its box sits nowhere.
        const int bottom = t->width > 0 ? -(t->yOffset + t->height) : 0;
        const int x = t->width > 0 ? t->xOffset : 0;
        if (WriteResult r = checkGlyph(*t, x, bottom); !r.ok())
            return r;
        coded.push_back({t, x, bottom, {}});
        maxWidth = std::max(maxWidth, t->width);
        maxHeight = std::max(maxHeight, t->height);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, bottom);
        maxY = std::max(maxY, bottom);
        minD = std::min(minD, t->advance);
        maxD = std::max(maxD, t->advance);
    }
    w.width = unsignedBits(maxWidth);
    w.height = unsignedBits(maxHeight);
    w.x = signedBits(minX, maxX);
    w.y = signedBits(minY, maxY);
    w.advance = signedBits(minD, maxD);

    // The run widths that give the smallest font in which every glyph fits its jump byte. Wider
    // fields than the longest runs need change no pair and only add bits, so the search stops
    // there. Each glyph's bytes at each pair of widths are summed up, with the largest.
    struct Totals {
        std::size_t total = 0, largest = 0;
    };
    std::vector<Totals> totals(std::size_t(kMaxRunBits * kMaxRunBits));
    unsigned longestZeros = 0, longestOnes = 0;
    std::mutex merging;
    const auto addCosts = [&](const Glyph& g, const RunCost (&cost)[kMaxRunBits][kMaxRunBits], int zeroLimit,
                              int oneLimit, std::vector<Totals>& mine) {
        for (int zero = 1; zero <= zeroLimit; ++zero)
            for (int one = 1; one <= oneLimit; ++one) {
                Widths trial = w;
                trial.zero = zero;
                trial.one = one;
                const std::size_t bytes = codedBytes(g, trial, cost[zero - 1][one - 1]);
                Totals& t = mine[std::size_t((zero - 1) * kMaxRunBits + one - 1)];
                t.total += bytes;
                t.largest = std::max(t.largest, bytes);
            }
    };
    const auto merge = [&](const std::vector<Totals>& mine) {
        for (std::size_t i = 0; i < mine.size(); ++i) {
            totals[i].total += mine[i].total;
            totals[i].largest = std::max(totals[i].largest, mine[i].largest);
        }
    };
    // The runs, and where each glyph's costs were prepared, their sums at every width (those
    // past the longest runs are left unused).
    parallelChunks(coded.size(), 256, [&](std::size_t begin, std::size_t end) {
        unsigned zeros = 0, ones = 0;
        std::vector<Totals> mine(ahead ? totals.size() : 0);
        RunCost cost[kMaxRunBits][kMaxRunBits];
        for (std::size_t k = begin; k < end; ++k) {
            Glyph& g = coded[k];
            if (ahead) {
                readPreparedGlyph(preparedOf(g.tight), g.runs, cost);
                addCosts(g, cost, kMaxRunBits, kMaxRunBits, mine);
            } else {
                g.runs = runsOf(*g.tight);
            }
            for (std::size_t i = 0; i < g.runs.size(); ++i)
                (i % 2 ? ones : zeros) = std::max(i % 2 ? ones : zeros, g.runs[i]);
        }
        std::lock_guard lock(merging);
        longestZeros = std::max(longestZeros, zeros);
        longestOnes = std::max(longestOnes, ones);
        merge(mine);
    });
    const int zeroLimit = std::min(kMaxRunBits, unsignedBits(int(longestZeros)));
    const int oneLimit = std::min(kMaxRunBits, unsignedBits(int(longestOnes)));
    if (!ahead)
        parallelChunks(coded.size(), 256, [&](std::size_t begin, std::size_t end) {
            std::vector<Totals> mine(totals.size());
            RunCost cost[kMaxRunBits][kMaxRunBits];
            for (std::size_t k = begin; k < end; ++k) {
                runCosts(coded[k].runs, zeroLimit, oneLimit, cost);
                addCosts(coded[k], cost, zeroLimit, oneLimit, mine);
            }
            std::lock_guard lock(merging);
            merge(mine);
        });
    std::size_t bestTotal = SIZE_MAX, smallestLargest = SIZE_MAX;
    Widths best = w, leastLarge = w;
    for (int zero = 1; zero <= zeroLimit; ++zero)
        for (int one = 1; one <= oneLimit; ++one) {
            const Totals& t = totals[std::size_t((zero - 1) * kMaxRunBits + one - 1)];
            Widths trial = w;
            trial.zero = zero;
            trial.one = one;
            if (t.largest <= kMaxGlyphBytes && t.total < bestTotal) {
                bestTotal = t.total;
                best = trial;
            }
            if (t.largest < smallestLargest) {
                smallestLargest = t.largest;
                leastLarge = trial;
            }
        }
    if (bestTotal == SIZE_MAX) {
        for (const Glyph& g : coded) {
            const std::size_t bytes =
                codedBytes(g, leastLarge, runCost(g.runs, (1u << leastLarge.zero) - 1, (1u << leastLarge.one) - 1));
            if (bytes > kMaxGlyphBytes)
                return limitBroken(FontLimit::CodedGlyphBytes, g.tight->code, (long long)bytes,
                                   "the glyph of " + codeName(g.tight->code) + " takes " + std::to_string(bytes)
                                       + " bytes coded, over the 255 a u8g2 glyph can hold" + kAdvice);
        }
    }

    // Each glyph coded on its own, on every core; the font strings them together in order.
    std::vector<std::vector<std::uint8_t>> glyphBytes(coded.size());
    parallelChunks(coded.size(), 256, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k)
            encode(coded[k], best, glyphBytes[k]);
    });
    std::vector<std::uint8_t> font(kHeaderBytes, 0);
    const auto append = [&](const Glyph& g) {
        const std::vector<std::uint8_t>& bytes = glyphBytes[std::size_t(&g - coded.data())];
        font.insert(font.end(), bytes.begin(), bytes.end());
    };
    font.reserve(kHeaderBytes + bestTotal + 1024);
    const auto upper = std::find_if(coded.begin(), coded.end(), [](const Glyph& g) { return g.tight->code >= 0x100; });
    std::size_t posUpperA = SIZE_MAX, posLowerA = SIZE_MAX;
    for (auto it = coded.begin(); it != upper; ++it) {
        const std::size_t pos = font.size() - kHeaderBytes;
        if (posUpperA == SIZE_MAX && it->tight->code >= 'A')
            posUpperA = pos;
        if (posLowerA == SIZE_MAX && it->tight->code >= 'a')
            posLowerA = pos;
        append(*it);
    }
    // The end of the glyphs below 0x100: a zero jump.
    const std::size_t end8 = font.size() - kHeaderBytes;
    posUpperA = std::min(posUpperA, end8);
    posLowerA = std::min(posLowerA, end8);
    font.push_back(0);
    font.push_back(0);

    // The Unicode lookup table: about sqrt(n) blocks of about sqrt(n) glyphs, so a look-up
    // walks both the table and one block in O(sqrt(n)) steps.
    const std::size_t unicodeStart = font.size() - kHeaderBytes;
    const std::size_t unicodeCount = std::size_t(coded.end() - upper);
    const std::size_t perBlock = std::max<std::size_t>(1, std::size_t(std::ceil(std::sqrt(double(unicodeCount)))));
    const std::size_t blocks = std::max<std::size_t>(1, (unicodeCount + perBlock - 1) / perBlock);
    const std::size_t table = font.size();
    font.resize(font.size() + 4 * blocks, 0);
    std::size_t blockStart = font.size(), previousStart = table;
    for (std::size_t b = 0; b < blocks; ++b) {
        const auto first = upper + std::ptrdiff_t(std::min(b * perBlock, unicodeCount));
        const auto last = upper + std::ptrdiff_t(std::min((b + 1) * perBlock, unicodeCount));
        blockStart = font.size();
        for (auto it = first; it != last; ++it)
            append(*it);
        putWord(font, table + 4 * b, blockStart - previousStart);
        putWord(font, table + 4 * b + 2, b + 1 == blocks ? 0xFFFF : std::size_t((last - 1)->tight->code));
        previousStart = blockStart;
    }
    font.push_back(0);
    font.push_back(0);

    // The header. The box and the reference heights are what u8g2's GetAscent, GetDescent and
    // GetMaxCharHeight report; where the font lacks 'A', 'g' or '(', the font's own ascent and
    // descent stand in.
    int left = 0, right = 0, bottom = 0, top = 0;
    bool any = false;
    for (const Glyph& g : coded) {
        const TightGlyph& t = *g.tight;
        if (t.width == 0)
            continue;
        left = any ? std::min(left, t.xOffset) : t.xOffset;
        right = any ? std::max(right, t.xOffset + t.width) : t.xOffset + t.width;
        bottom = any ? std::min(bottom, g.bottom) : g.bottom;
        top = any ? std::max(top, g.bottom + t.height) : g.bottom + t.height;
        any = true;
    }
    auto glyphOf = [&](char32_t code) -> const Glyph* {
        auto it = std::lower_bound(coded.begin(), coded.end(), code,
                                   [](const Glyph& g, char32_t c) { return g.tight->code < c; });
        return it != coded.end() && it->tight->code == code && it->tight->width > 0 ? &*it : nullptr;
    };
    const int ascent = properties.metrics.ascent, descent = -properties.metrics.descent;
    const Glyph* capitalA = glyphOf('A');
    const Glyph* g = glyphOf('g');
    const Glyph* paren = glyphOf('(');

    font[0] = std::uint8_t(std::min<std::size_t>(coded.size(), 255));
    font[1] = 0; // proportional
    font[2] = std::uint8_t(best.zero);
    font[3] = std::uint8_t(best.one);
    font[4] = std::uint8_t(best.width);
    font[5] = std::uint8_t(best.height);
    font[6] = std::uint8_t(best.x);
    font[7] = std::uint8_t(best.y);
    font[8] = std::uint8_t(best.advance);
    font[9] = std::uint8_t(std::min(right - left, 255));
    font[10] = std::uint8_t(std::min(top - bottom, 255));
    font[11] = std::uint8_t(clampByte(left));
    font[12] = std::uint8_t(clampByte(bottom));
    font[13] = std::uint8_t(clampByte(capitalA ? capitalA->bottom + capitalA->tight->height : ascent));
    font[14] = std::uint8_t(clampByte(g ? g->bottom : descent));
    font[15] = std::uint8_t(clampByte(paren ? paren->bottom + paren->tight->height : ascent));
    font[16] = std::uint8_t(clampByte(paren ? paren->bottom : descent));
    putWord(font, 17, posUpperA);
    putWord(font, 19, posLowerA);
    putWord(font, 21, unicodeStart);

    fontformat::writeHeaderComment(out, headerComment);
    out << "const uint8_t " << properties.name << "[] U8G2_FONT_SECTION(\"" << properties.name << "\") =\n"
        << cString(font) << ";\n";
    return fontformat::finishWrite(out, "u8g2",
                                   {.glyphs = coded.size(), .bitmapBytes = bestTotal, .dataBytes = font.size()});
}
