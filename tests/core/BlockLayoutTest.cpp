#include "core/BlockLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct AddressCase {
    ScanMode scan;
    bool reversed;
    unsigned x, y;
    std::size_t byteIndex;
    std::uint8_t mask;
};

// 16 x 16 matrix: two bytes per row (horizontal) or per column (vertical).
const AddressCase kAddressCases[] = {
    {ScanMode::Horizontal, false, 0, 0, 0, 0x80},
    {ScanMode::Vertical, false, 0, 0, 0, 0x80},
    {ScanMode::Horizontal, false, 0, 1, 2, 0x80}, // the pixel below the top-left one
    {ScanMode::Vertical, false, 0, 1, 0, 0x40},
    {ScanMode::Horizontal, true, 0, 0, 0, 0x01},
    {ScanMode::Vertical, true, 0, 0, 0, 0x01},
    {ScanMode::Horizontal, false, 9, 3, 7, 0x40},
    {ScanMode::Horizontal, true, 9, 3, 7, 0x02},
    {ScanMode::Vertical, false, 9, 3, 18, 0x10},
    {ScanMode::Vertical, true, 9, 3, 18, 0x08},
    {ScanMode::Vertical, false, 2, 12, 5, 0x08},
    {ScanMode::Horizontal, false, 15, 15, 31, 0x01},
    {ScanMode::Vertical, true, 15, 15, 31, 0x80},
};

} // namespace

TEST(BlockLayout, AddressesEveryScanModeAndBitOrder)
{
    for (const AddressCase& c : kAddressCases) {
        const BlockLayout layout{16, 16, c.scan, c.reversed};
        const DotAddress a = layout.address(c.x, c.y);
        EXPECT_EQ(a.byteIndex, c.byteIndex) << c.x << "," << c.y << " scan " << int(c.scan) << " rev " << c.reversed;
        EXPECT_EQ(a.mask, c.mask) << c.x << "," << c.y << " scan " << int(c.scan) << " rev " << c.reversed;
    }
}

TEST(BlockLayout, SetAndClearTouchOnlyTheirOwnBit)
{
    const BlockLayout layout{8, 8, ScanMode::Vertical, false};
    std::vector<std::uint8_t> block(layout.blockBytes(), 0);
    layout.setDot(block.data(), 2, 5, true);
    layout.setDot(block.data(), 2, 0, true);
    EXPECT_EQ(block, (std::vector<std::uint8_t>{0, 0, 0x84, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(layout.dot(block.data(), 2, 5));
    EXPECT_FALSE(layout.dot(block.data(), 5, 2));
    layout.setDot(block.data(), 2, 0, false);
    EXPECT_EQ(block, (std::vector<std::uint8_t>{0, 0, 0x04, 0, 0, 0, 0, 0}));
}

TEST(GlyphWorkspace, BlocksOfAnOlderSizeAreNeverIndexed)
{
    GlyphWorkspace ws;
    ws.setDotSize(8);
    ws.m_allDots = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ws.m_allDotsBlockSize = 8;
    EXPECT_TRUE(ws.loadBlock(1));
    EXPECT_EQ(ws.m_currentDots[0], 9);

    ws.setDotSize(16); // 32-byte blocks, the buffer holds 16 bytes of 8-byte blocks
    EXPECT_EQ(ws.blocksHeld(), 0u);
    EXPECT_FALSE(ws.loadBlock(0));
    ws.m_currentIndex = 0;
    EXPECT_FALSE(ws.writeBack());
    EXPECT_EQ(ws.m_allDots.size(), 16u);
    EXPECT_EQ(ws.m_allDots[0], 1);
}
