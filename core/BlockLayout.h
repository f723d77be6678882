#pragma once

#include "core/GlyphWorkspace.h"

#include <cstddef>
#include <cstdint>

// Where dot (x, y) of a W x H character lives inside its block of W * H / 8 bytes.
// Generation, the grid view's drawing and dot editing all address dots through this.
struct DotAddress {
    std::size_t byteIndex;
    std::uint8_t mask; // exactly one bit set
};

struct BlockLayout {
    unsigned width = 128;  // W, a multiple of 8
    unsigned height = 128; // H, a multiple of 8
    ScanMode scan = ScanMode::Horizontal;
    bool reverseBits = false;

    static BlockLayout of(const GlyphWorkspace& ws)
    {
        return {ws.m_dotWidth, ws.m_dotHeight, ws.m_scanMode, ws.m_reverseBits};
    }

    std::size_t blockBytes() const { return std::size_t(width) * height / 8; }

    // Horizontal: byte y * (W / 8) + x / 8, bit 7 - x % 8 (x % 8 when reversed).
    // Vertical:   byte x * (H / 8) + y / 8, bit 7 - y % 8 (y % 8 when reversed).
    DotAddress address(unsigned x, unsigned y) const
    {
        const unsigned along = scan == ScanMode::Horizontal ? x : y;
        const std::size_t index = scan == ScanMode::Horizontal
                                      ? std::size_t(y) * (width / 8) + x / 8
                                      : std::size_t(x) * (height / 8) + y / 8;
        const unsigned bit = reverseBits ? along % 8 : 7 - along % 8;
        return {index, std::uint8_t(1u << bit)};
    }

    bool dot(const std::uint8_t* block, unsigned x, unsigned y) const
    {
        const DotAddress a = address(x, y);
        return (block[a.byteIndex] & a.mask) != 0;
    }

    void setDot(std::uint8_t* block, unsigned x, unsigned y, bool on) const
    {
        const DotAddress a = address(x, y);
        if (on)
            block[a.byteIndex] |= a.mask;
        else
            block[a.byteIndex] &= std::uint8_t(~a.mask);
    }
};
