#pragma once

#include "core/TightGlyph.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The bitmap side of a u8g2 font: a glyph's dots as runs of 0 and 1 dots, what those runs cost
// coded at each pair of run widths, and a glyph prepared ahead, which holds both. The font
// writer (U8g2Font.cpp) picks the widths from the costs and codes the glyphs with them.
namespace u8g2 {

constexpr int kMaxRunBits = 8; // the library reads every field, runs included, as one byte

// The fewest bits that hold 0..max.
int unsignedBits(int max);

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

RunCost runCost(const std::vector<unsigned>& runs, unsigned maxZeros, unsigned maxOnes);

// runCost() for every width of zero runs 1..zeroLimit and of one runs 1..oneLimit at once,
// into cost[zero - 1][one - 1]. The pairs split apart: a run's zeros split by their width
// alone, its ones by theirs. So do the groups but for one thing: the last pair of a run and
// the first of the next are equal (and one group) when the next run's zeros fit their field
// and equal what is left of this run's, and this run's ones fit theirs and equal the next
// run's as far as they fit. That is a zero-width condition times a one-width condition,
// counted for the pairs of widths where both hold.
void runCosts(const std::vector<unsigned>& runs, int zeroLimit, int oneLimit, RunCost cost[][kMaxRunBits]);

// Lengths of the runs of 0 and 1 dots, alternating, zeros first, row after row.
std::vector<unsigned> runsOf(const TightGlyph& t);

// A glyph prepared ahead (prepareU8g2Glyph) read back: its runs, and its costs at every pair of
// run widths up to kMaxRunBits.
void readPreparedGlyph(const std::string& prepared, std::vector<unsigned>& runs,
                       RunCost (&cost)[kMaxRunBits][kMaxRunBits]);

} // namespace u8g2
