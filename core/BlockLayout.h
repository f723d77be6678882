#pragma once

#include "core/GlyphWorkspace.h"

#include <cstddef>
#include <cstdint>

// Where dot (x, y) of a W x H character lives inside its block. Generation, the grid view's
// drawing and dot editing, the animation, the data pane, batch export, the library and the
// command line all address dots through this one mapping.
//
// At 1 bit a pixel is a dot, and every byte holds 8 neighbouring dots of one row (Horizontal,
// Band) or of one column (Vertical, Page); the first dot of the eight goes to bit 7, or to bit 0 when
// reversed. A row (or column) whose length is not a multiple of 8 ends in a short group whose
// unused bits are 0 in every polarity. The orders differ in how the groups follow each other:
//
//   Horizontal  rows top to bottom, left to right within a row       y * ceil(W/8) + x/8
//   Vertical    columns left to right, top to bottom within a column x * ceil(H/8) + y/8
//   Page        pages of 8 rows top to bottom, columns left to right (y/8) * W + x
//   Band        bands of 8 columns left to right, rows top to bottom (x/8) * H + y
//
// Inverted blocks store every dot as 0 and every empty position as 1 (padding bits stay 0):
// dot() and setDot() speak of dots, so whoever draws or edits a glyph sees the same shape in
// both polarities.
//
// At n bits a pixel (n = 2, 4 or 8: a level from 0, empty, to 2^n - 1, full) the pixels of a
// row (Horizontal) or of a column (Vertical) are packed one after another, 8 / n to a byte,
// the first in the byte's high bits (reversed: its low bits), and every row or column starts
// on a byte: a block is H * ceil(W * n / 8) bytes, or W * ceil(H * n / 8). Page and Band keep
// their groups of 8 dots and exist only at 1 bit (packsAtDepth). Wider pixels (16, 24 or 32
// bits) take whole bytes, the most significant first (reversed: the least). Inverted blocks
// store 2^n - 1 - level; padding bits stay 0. level() and setLevel() speak of levels, and
// dot() is a level above 0, setDot() the full level or none.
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
    unsigned bitsPerPixel = 1; // n: 1, 2, 4, 8 (16, 24, 32 for whole-byte pixels)

    // The layout of the workspace's blocks. While a colour picture is the source its pixels
    // are the format's values: packed along rows or columns (Page is taken as Vertical, Band
    // as Horizontal), never inverted, values of 16 bits and more low byte first when the
    // picture asks for it (reverseBits), whatever the workspace's own bit order and polarity.
    static BlockLayout of(const GlyphWorkspace& ws);
    // The layout of text generation: the workspace's settings, never a picture's colours.
    static BlockLayout ofText(const GlyphWorkspace& ws)
    {
        return {ws.m_dotWidth, ws.m_dotHeight, ws.m_scanMode, ws.m_reverseBits, ws.m_invert, ws.m_bitsPerPixel};
    }

    // Whether pixels of more than one bit can be packed in `scan`: along rows or columns only.
    static bool packsAtDepth(ScanMode scan) { return scan == ScanMode::Horizontal || scan == ScanMode::Vertical; }
    // The depths a pixel can have: 1, 2, 4, 8, 16, 24 or 32 bits.
    static bool isValidDepth(unsigned bits)
    {
        return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    }
    // Whether this layout can be packed at all: a valid depth, and Page or Band at 1 bit only.
    bool valid() const { return isValidDepth(bitsPerPixel) && (bitsPerPixel == 1 || packsAtDepth(scan)); }

    // The full level: 1 at 1 bit, 15 at 4 bits.
    std::uint32_t maxLevel() const
    {
        return bitsPerPixel >= 32 ? 0xFFFFFFFFu : (std::uint32_t(1) << bitsPerPixel) - 1;
    }

    // Whether a byte holds dots of a row (Horizontal, Band) rather than of a column.
    bool rowGroups() const { return scan == ScanMode::Horizontal || scan == ScanMode::Band; }
    // Bytes of one row (row groups) or column: ceil(length * n / 8).
    unsigned groupsPerLine() const
    {
        return unsigned((std::size_t(rowGroups() ? width : height) * bitsPerPixel + 7) / 8);
    }
    // H * ceil(W * n / 8) for row groups, W * ceil(H * n / 8) for column groups.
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

    // Bit of the n-th dot (0 to 7) of a group, at 1 bit.
    std::uint8_t maskOf(unsigned n) const { return std::uint8_t(1u << (reverseBits ? n : 7 - n)); }

    // The bits a group of `count` dots (1 to 8) uses at 1 bit; the others are padding.
    std::uint8_t usedBits(unsigned count) const
    {
        std::uint8_t bits = 0;
        for (unsigned n = 0; n < count; ++n)
            bits |= maskOf(n);
        return bits;
    }

    // At 1 bit: the byte and bit of dot (x, y).
    DotAddress address(unsigned x, unsigned y) const
    {
        const unsigned along = rowGroups() ? x : y;
        const unsigned line = rowGroups() ? y : x;
        return {byteOfGroup(line, along / 8), maskOf(along % 8)};
    }

    // The shift, within its byte, of the k-th pixel (from 0) of a byte below 8 bits a pixel.
    unsigned shiftOf(unsigned k) const { return reverseBits ? k * bitsPerPixel : 8 - bitsPerPixel - k * bitsPerPixel; }

    // The level of pixel (x, y), 0 (empty) to maxLevel() (full), whatever the polarity.
    std::uint32_t level(const std::uint8_t* block, unsigned x, unsigned y) const
    {
        if (bitsPerPixel == 1)
            return dot(block, x, y) ? 1 : 0;
        return invert ? maxLevel() - storedLevel(block, x, y) : storedLevel(block, x, y);
    }

    // Sets pixel (x, y) to `value` (clamped to maxLevel()); no other pixel or padding bit changes.
    void setLevel(std::uint8_t* block, unsigned x, unsigned y, std::uint32_t value) const
    {
        if (value > maxLevel())
            value = maxLevel();
        if (bitsPerPixel == 1) {
            setDot(block, x, y, value != 0);
            return;
        }
        storeLevel(block, x, y, invert ? maxLevel() - value : value);
    }

    bool dot(const std::uint8_t* block, unsigned x, unsigned y) const
    {
        if (bitsPerPixel != 1)
            return level(block, x, y) != 0;
        const DotAddress a = address(x, y);
        return ((block[a.byteIndex] & a.mask) != 0) != invert;
    }

    void setDot(std::uint8_t* block, unsigned x, unsigned y, bool on) const
    {
        if (bitsPerPixel != 1) {
            setLevel(block, x, y, on ? maxLevel() : 0);
            return;
        }
        const DotAddress a = address(x, y);
        if (on != invert)
            block[a.byteIndex] |= a.mask;
        else
            block[a.byteIndex] &= std::uint8_t(~a.mask);
    }

    // A block with no dots: all zero, or, inverted, every used bit 1 and padding 0.
    void clear(std::uint8_t* block) const;

    // Row or column `line` (a row for Horizontal, a column for Vertical) at 2, 4 or 8 bits:
    // its W (or H) levels, first pixel first, packed into its groupsPerLine() bytes with the
    // polarity applied, padding 0; and back. Levels above maxLevel() are cut to it.
    void packLine(const std::uint8_t* levels, std::uint8_t* out) const;
    void unpackLine(const std::uint8_t* bytes, std::uint8_t* levels) const;
    // The bytes of `line` in a block.
    std::uint8_t* lineBytes(std::uint8_t* block, unsigned line) const
    {
        return block + std::size_t(line) * groupsPerLine();
    }
    const std::uint8_t* lineBytes(const std::uint8_t* block, unsigned line) const
    {
        return block + std::size_t(line) * groupsPerLine();
    }

private:
    // The value stored for pixel (x, y) at more than 1 bit, before polarity.
    std::uint32_t storedLevel(const std::uint8_t* block, unsigned x, unsigned y) const;
    void storeLevel(std::uint8_t* block, unsigned x, unsigned y, std::uint32_t value) const;
};

// Where the bytes of a block go: group g (counted along the line) of row or column `line` is
// byte line * line + g * group, as BlockLayout::byteOfGroup has it, worked out once a
// generation rather than once a byte.
struct GroupSteps {
    std::size_t line;
    std::size_t group;
    explicit GroupSteps(const BlockLayout& layout)
        : line(layout.scan == ScanMode::Page || layout.scan == ScanMode::Band ? 1 : layout.groupsPerLine()),
          group(layout.scan == ScanMode::Page   ? layout.width
                : layout.scan == ScanMode::Band ? layout.height
                                                : 1)
    {
    }
};
