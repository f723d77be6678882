#include "core/U8g2Font.h"

#include "core/Parallel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

using fontformat::codeName;
using fontformat::limitBroken;

namespace {

constexpr std::size_t kHeaderBytes = 23;
constexpr std::size_t kMaxGlyphBytes = 255;
constexpr char32_t kLastCode = 0xFFFF;
constexpr int kMaxRunBits = 8; // the library reads every field, runs included, as one byte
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

int unsignedBits(int max)
{
    int n = 1;
    while ((1 << n) - 1 < max)
        ++n;
    return n;
}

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

struct Pair {
    unsigned zeros, ones;
    bool operator==(const Pair&) const = default;
};

// The runs cut into pairs (zeros, ones) that fit the run widths, each given to emit(pair) in
// order: a run of zeros too long for its field goes out as (max, 0) pairs, a run of ones as
// (0, max) pairs. The format writes a run of equal pairs once and a 1 bit for each repetition,
// then a 0 bit.
template <typename Emit>
void forEachPair(const std::vector<unsigned>& runs, unsigned maxZeros, unsigned maxOnes, Emit emit)
{
    for (std::size_t i = 0; i < runs.size(); i += 2) {
        unsigned zeros = runs[i];
        unsigned ones = i + 1 < runs.size() ? runs[i + 1] : 0;
        while (zeros > maxZeros) {
            emit(Pair{maxZeros, 0});
            zeros -= maxZeros;
        }
        unsigned first = std::min(ones, maxOnes);
        if (zeros || first)
            emit(Pair{zeros, first});
        ones -= first;
        while (ones) {
            const unsigned n = std::min(ones, maxOnes);
            emit(Pair{0, n});
            ones -= n;
        }
    }
}

// What a glyph's bitmap costs with given run widths: the pairs forEachPair() cuts its runs
// into and the groups of equal pairs among them. Each group writes its pair once (zero + one
// bits) and a bit for each of its pairs, so the bitmap takes (zero + one) * groups + pairs
// bits. Counted without making the pairs: a split run's equal pairs are counted at once.
struct RunCost {
    std::size_t pairs = 0, groups = 0;
};

RunCost runCost(const std::vector<unsigned>& runs, unsigned maxZeros, unsigned maxOnes)
{
    RunCost c;
    Pair last{~0u, ~0u};
    const auto add = [&](Pair p, std::size_t count) {
        c.pairs += count;
        c.groups += !(p == last);
        last = p;
    };
    const std::size_t n = runs.size();
    for (std::size_t i = 0; i < n; i += 2) {
        unsigned zeros = runs[i];
        unsigned ones = i + 1 < n ? runs[i + 1] : 0;
        if (zeros <= maxZeros && ones <= maxOnes) { // most runs: one pair, unsplit
            if (zeros || ones)
                add({zeros, ones}, 1);
            continue;
        }
        if (zeros > maxZeros) {
            const unsigned whole = (zeros - 1) / maxZeros; // pairs of maxZeros, leaving 1 to maxZeros
            add({maxZeros, 0}, whole);
            zeros -= whole * maxZeros;
        }
        const unsigned first = std::min(ones, maxOnes);
        if (zeros || first)
            add({zeros, first}, 1);
        ones -= first;
        if (ones > 0) {
            const unsigned whole = ones / maxOnes;
            if (whole)
                add({0, maxOnes}, whole);
            if (ones % maxOnes)
                add({0, ones % maxOnes}, 1);
        }
    }
    return c;
}

// runCost() for every width of zero runs 1..zeroLimit and of one runs 1..oneLimit at once,
// into cost[zero - 1][one - 1]. The pairs split apart: a run's zeros split by their width
// alone, its ones by theirs. So do the groups but for one thing: the last pair of a run and
// the first of the next are equal (and one group) when the next run's zeros fit their field
// and equal what is left of this run's, and this run's ones fit theirs and equal the next
// run's as far as they fit. That is a zero-width condition times a one-width condition,
// counted for the pairs of widths where both hold.
void runCosts(const std::vector<unsigned>& runs, int zeroLimit, int oneLimit, RunCost cost[][kMaxRunBits])
{
    const std::size_t n = (runs.size() + 1) / 2;
    const auto zerosOf = [&](std::size_t i) { return runs[2 * i]; };
    const auto onesOf = [&](std::size_t i) { return 2 * i + 1 < runs.size() ? runs[2 * i + 1] : 0u; };
    std::size_t base = 0;
    for (std::size_t i = 0; i < n; ++i)
        base += zerosOf(i) > 0 || onesOf(i) > 0;

    // Only the widths too narrow for a run split it: a short run costs nothing here.
    std::size_t zeroPairs[kMaxRunBits] = {}, zeroMerges[kMaxRunBits] = {};
    std::size_t onePairs[kMaxRunBits] = {}, oneMerges[kMaxRunBits] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned zeros = zerosOf(i), ones = onesOf(i);
        for (int zero = 1; zero <= zeroLimit && (1u << zero) - 1 < zeros; ++zero) {
            const unsigned max = (1u << zero) - 1;
            const unsigned whole = (zeros - 1) / max;
            zeroPairs[zero - 1] += whole;
            zeroMerges[zero - 1] += whole - 1;
            // (max, 0) repeated, then (max, 0) again as the run's own pair when nothing is left.
            zeroMerges[zero - 1] += ones == 0 && zeros - whole * max == max;
        }
        for (int one = 1; one <= oneLimit && (1u << one) - 1 < ones; ++one) {
            const unsigned max = (1u << one) - 1;
            const unsigned rest = ones - max;
            const unsigned whole = rest / max;
            onePairs[one - 1] += whole + (rest % max != 0);
            if (whole > 0)
                oneMerges[one - 1] += whole - 1 + (zeros == 0); // (0, max) after the run's own (0, max)
        }
    }
    std::size_t across[kMaxRunBits][kMaxRunBits] = {};
    const unsigned zeroWidths = (1u << zeroLimit) - 1, oneWidths = (1u << oneLimit) - 1;
    // The widths (bit w - 1 for width w) whose field holds a run of `length`.
    const auto holding = [](unsigned length, unsigned widths) {
        const int least = unsignedBits(int(length));
        return least > kMaxRunBits ? 0u : widths & ~((1u << (least - 1)) - 1);
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const unsigned zeros = zerosOf(i), nextZeros = zerosOf(i + 1), ones = onesOf(i), nextOnes = onesOf(i + 1);
        // What is left of this run's zeros equals the next run's, which fit: unsplit, the two
        // are equal; split, the rest of a run longer than the field may be.
        unsigned zeroMask = zeros == nextZeros ? holding(zeros, zeroWidths) : 0;
        if (zeros != nextZeros)
            for (int zero = 1; zero <= zeroLimit && (1u << zero) - 1 < zeros; ++zero) {
                const unsigned max = (1u << zero) - 1;
                if (nextZeros <= max && zeros - (zeros - 1) / max * max == nextZeros)
                    zeroMask |= 1u << (zero - 1);
            }
        if (!zeroMask)
            continue;
        // This run's ones fit and equal the next run's as far as those fit: equal runs, or a
        // longer next run cut at exactly this run's length.
        unsigned oneMask = 0;
        if (ones == nextOnes)
            oneMask = holding(ones, oneWidths);
        else if (nextOnes > ones && ones > 0 && ((ones + 1) & ones) == 0 && unsignedBits(int(ones)) <= oneLimit)
            oneMask = 1u << (unsignedBits(int(ones)) - 1);
        if (!oneMask)
            continue;
        for (int zero = 0; zero < zeroLimit; ++zero)
            if (zeroMask >> zero & 1)
                for (int one = 0; one < oneLimit; ++one)
                    across[zero][one] += oneMask >> one & 1;
    }
    for (int zero = 0; zero < zeroLimit; ++zero)
        for (int one = 0; one < oneLimit; ++one) {
            RunCost& c = cost[zero][one];
            c.pairs = base + zeroPairs[zero] + onePairs[one];
            c.groups = c.pairs - zeroMerges[zero] - oneMerges[one] - across[zero][one];
        }
}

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

std::vector<unsigned> runsOf(const TightGlyph& t)
{
    std::vector<unsigned> runs;
    runs.reserve(std::size_t(std::max(t.height, 0)) * 4 + 2);
    runs.push_back(0);
    bool current = false;
    const std::size_t stride = std::size_t(t.stride());
    for (int y = 0; y < t.height; ++y) {
        const std::uint8_t* row = t.rows.data() + std::size_t(y) * stride;
        for (int x = 0; x < t.width;) {
            // Up to 57 of the row's pixels from x in the high bits of a word, first pixel in bit
            // 63: each run goes on as far as the word has leading dots or leading blanks.
            const std::size_t at = std::size_t(x >> 3);
            std::uint64_t word = 0;
            const std::size_t have = std::min<std::size_t>(8, stride - at);
            for (std::size_t b = 0; b < have; ++b)
                word |= std::uint64_t(row[at + b]) << (56 - 8 * b);
            word <<= (x & 7);
            int valid = std::min(int(have) * 8 - (x & 7), t.width - x);
            while (valid > 0) {
                const int same = std::min(current ? std::countl_one(word) : std::countl_zero(word), valid);
                runs.back() += unsigned(same);
                x += same;
                valid -= same;
                word <<= same; // at most 57
                if (valid > 0) {
                    runs.push_back(0);
                    current = !current;
                }
            }
        }
    }
    return runs;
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

// A glyph prepared ahead (prepareU8g2Glyph), as 32-bit numbers: the count of runs, the runs,
// the widths Z and O that hold its longest runs of zeros and ones, then pairs and groups at
// each width of zero runs 1 to Z and, within it, of one runs 1 to O.
static_assert(sizeof(unsigned) == sizeof(std::uint32_t), "runs are kept as 32-bit numbers");

std::uint32_t getU32(const std::string& in, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, in.data() + at, sizeof v);
    return v;
}

std::size_t preparedCostsAt(const std::string& prepared)
{
    return 4 + 4 * std::size_t(getU32(prepared, 0));
}

} // namespace

std::string prepareU8g2Glyph(const TightGlyph& glyph)
{
    const std::vector<unsigned> runs = runsOf(glyph);
    // Fields wide enough for all of the glyph's runs split none of them, so the glyph costs the
    // same at any wider field: its costs up to those widths tell them all.
    unsigned zeros = 0, ones = 0;
    for (std::size_t i = 0; i < runs.size(); ++i)
        (i % 2 ? ones : zeros) = std::max(i % 2 ? ones : zeros, runs[i]);
    const int zeroLimit = std::min(kMaxRunBits, unsignedBits(int(zeros)));
    const int oneLimit = std::min(kMaxRunBits, unsignedBits(int(ones)));
    RunCost cost[kMaxRunBits][kMaxRunBits];
    runCosts(runs, zeroLimit, oneLimit, cost);
    std::vector<std::uint32_t> words;
    words.reserve(3 + runs.size() + 2 * std::size_t(zeroLimit * oneLimit));
    words.push_back(std::uint32_t(runs.size()));
    words.insert(words.end(), runs.begin(), runs.end());
    words.push_back(std::uint32_t(zeroLimit));
    words.push_back(std::uint32_t(oneLimit));
    for (int zero = 0; zero < zeroLimit; ++zero)
        for (int one = 0; one < oneLimit; ++one) {
            words.push_back(std::uint32_t(cost[zero][one].pairs));
            words.push_back(std::uint32_t(cost[zero][one].groups));
        }
    return std::string(reinterpret_cast<const char*>(words.data()), words.size() * sizeof(std::uint32_t));
}

WriteResult writeU8g2(std::ostream& out, const FontSpec& spec, std::span<const TightGlyph> glyphs,
                      const std::string& headerComment)
{
    return writeU8g2(out, spec, glyphs, {}, headerComment);
}

WriteResult writeU8g2(std::ostream& out, const FontSpec& spec, std::span<const TightGlyph> glyphs,
                      std::span<const std::string> prepared, const std::string& headerComment)
{
    // Work each glyph alone decides, done ahead where it was, else here.
    const bool ahead = !prepared.empty() && prepared.size() == glyphs.size();
    const auto preparedOf = [&](const TightGlyph* t) -> const std::string& {
        return prepared[std::size_t(t - glyphs.data())];
    };
    if (WriteResult r = fontformat::checkName(spec.name); !r.ok())
        return r;
    if (WriteResult r = fontformat::checkDepth(spec, glyphs, {1}, "u8g2"); !r.ok())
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
                const std::string& p = preparedOf(g.tight);
                g.runs.resize(getU32(p, 0));
                std::memcpy(g.runs.data(), p.data() + 4, g.runs.size() * sizeof(std::uint32_t));
                const std::size_t at = preparedCostsAt(p);
                const int zeroLimit = int(getU32(p, at)), oneLimit = int(getU32(p, at + 4));
                for (int zero = 0; zero < kMaxRunBits; ++zero)
                    for (int one = 0; one < kMaxRunBits; ++one) {
                        const std::size_t cell = std::size_t(std::min(zero, zeroLimit - 1) * oneLimit
                                                             + std::min(one, oneLimit - 1));
                        cost[zero][one].pairs = getU32(p, at + 8 + 8 * cell);
                        cost[zero][one].groups = getU32(p, at + 12 + 8 * cell);
                    }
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
    const int ascent = spec.metrics.ascent, descent = -spec.metrics.descent;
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
    out << "const uint8_t " << spec.name << "[] U8G2_FONT_SECTION(\"" << spec.name << "\") =\n"
        << cString(font) << ";\n";
    out.flush();
    if (!out)
        return limitBroken(FontLimit::WriteFailed, 0, 0, "the u8g2 font could not be written");

    WriteResult r;
    r.stats.glyphs = coded.size();
    r.stats.bitmapBytes = bestTotal;
    r.stats.dataBytes = font.size();
    return r;
}
