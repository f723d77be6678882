#include "core/U8g2Runs.h"

#include "core/U8g2Font.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace u8g2 {

int unsignedBits(int max)
{
    int n = 1;
    while ((1 << n) - 1 < max)
        ++n;
    return n;
}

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

// A glyph prepared ahead (prepareU8g2Glyph), as 32-bit numbers: the count of runs, the runs,
// the widths Z and O that hold its longest runs of zeros and ones, then pairs and groups at
// each width of zero runs 1 to Z and, within it, of one runs 1 to O.
static_assert(sizeof(unsigned) == sizeof(std::uint32_t), "runs are kept as 32-bit numbers");

namespace {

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

void readPreparedGlyph(const std::string& p, std::vector<unsigned>& runs, RunCost (&cost)[kMaxRunBits][kMaxRunBits])
{
    runs.resize(getU32(p, 0));
    std::memcpy(runs.data(), p.data() + 4, runs.size() * sizeof(std::uint32_t));
    const std::size_t at = preparedCostsAt(p);
    const int zeroLimit = int(getU32(p, at)), oneLimit = int(getU32(p, at + 4));
    for (int zero = 0; zero < kMaxRunBits; ++zero)
        for (int one = 0; one < kMaxRunBits; ++one) {
            const std::size_t cell = std::size_t(std::min(zero, zeroLimit - 1) * oneLimit
                                                 + std::min(one, oneLimit - 1));
            cost[zero][one].pairs = getU32(p, at + 8 + 8 * cell);
            cost[zero][one].groups = getU32(p, at + 12 + 8 * cell);
        }
}

} // namespace u8g2

using namespace u8g2;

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
