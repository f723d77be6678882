#pragma once

#include "core/GlyphWorkspace.h"

#include <cstddef>
#include <cstdint>

// Where dot (x, y) of a W x H character lives inside its block. Generation, the grid view's
// drawing and dot editing, the animation, the data pane, batch export, the library and the
// command line all address dots through this one mapping.
//
// Every byte holds 8 neighbouring dots of one row (Horizontal, Band) or of one column
// (Vertical, Page); the first dot of the eight goes to bit 7, or to bit 0 when reversed. A row
// (or column) whose length is not a multiple of 8 ends in a short group whose unused bits are
// 0 in every polarity. The orders differ in how the groups follow each other:
//
//   Horizontal  rows top to bottom, left to right within a row       y * ceil(W/8) + x/8
//   Vertical    columns left to right, top to bottom within a column x * ceil(H/8) + y/8
//   Page        pages of 8 rows top to bottom, columns left to right (y/8) * W + x
//   Band        bands of 8 columns left to right, rows top to bottom (x/8) * H + y
//
// Inverted blocks store every dot as 0 and every empty position as 1 (padding bits stay 0):
// dot() and setDot() speak of dots, so whoever draws or edits a glyph sees the same shape in
// both polarities.
struct DotAddress {
    std::size_t byteIndex;
    std::uint8_t mask; // exactly one bit set
};

struct BlockLayout {
    unsigned width = 128;  // W, 1 to 256
    unsigned height = 128; // H, 1 to 256
    ScanMode scan = ScanMode::Horizontal;
    bool reverseBits = false;
    bool invert = false;

    static BlockLayout of(const GlyphWorkspace& ws)
    {
        return {ws.m_dotWidth, ws.m_dotHeight, ws.m_scanMode, ws.m_reverseBits, ws.m_invert};
    }

    // Whether a byte holds dots of a row (Horizontal, Band) rather than of a column.
    bool rowGroups() const { return scan == ScanMode::Horizontal || scan == ScanMode::Band; }
    // Bytes of one row (row groups) or column: ceil(length / 8).
    unsigned groupsPerLine() const { return ((rowGroups() ? width : height) + 7) / 8; }
    // H * ceil(W/8) for row groups, W * ceil(H/8) for column groups.
    std::size_t blockBytes() const
    {
        return std::size_t(rowGroups() ? height : width) * groupsPerLine();
    }

    // The byte holding group `group` (counted along the line) of row or column `line`.
    std::size_t byteOfGroup(unsigned line, unsigned group) const
    {
        switch (scan) {
        case ScanMode::Horizontal:
        case ScanMode::Vertical:
            return std::size_t(line) * groupsPerLine() + group;
        case ScanMode::Page:
            return std::size_t(group) * width + line;
        case ScanMode::Band:
            return std::size_t(group) * height + line;
        }
        return 0;
    }

    // Bit of the n-th dot (0 to 7) of a group.
    std::uint8_t maskOf(unsigned n) const { return std::uint8_t(1u << (reverseBits ? n : 7 - n)); }

    // The bits a group of `count` dots (1 to 8) uses; the others are padding.
    std::uint8_t usedBits(unsigned count) const
    {
        std::uint8_t bits = 0;
        for (unsigned n = 0; n < count; ++n)
            bits |= maskOf(n);
        return bits;
    }

    DotAddress address(unsigned x, unsigned y) const
    {
        const unsigned along = rowGroups() ? x : y;
        const unsigned line = rowGroups() ? y : x;
        return {byteOfGroup(line, along / 8), maskOf(along % 8)};
    }

    bool dot(const std::uint8_t* block, unsigned x, unsigned y) const
    {
        const DotAddress a = address(x, y);
        return ((block[a.byteIndex] & a.mask) != 0) != invert;
    }

    void setDot(std::uint8_t* block, unsigned x, unsigned y, bool on) const
    {
        const DotAddress a = address(x, y);
        if (on != invert)
            block[a.byteIndex] |= a.mask;
        else
            block[a.byteIndex] &= std::uint8_t(~a.mask);
    }

    // A block with no dots: all zero, or, inverted, every used bit 1 and padding 0.
    void clear(std::uint8_t* block) const;
};
