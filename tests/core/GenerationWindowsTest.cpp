// Generation over a display drawn window by window: each cell asks for its own W x H window
// at 64-bit coordinates, and the result is the result of generation over the whole image.
#include "core/Generation.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// Windows cut from an image (white outside it), remembering where they were asked for.
class ImageWindows final : public WindowSource {
public:
    explicit ImageWindows(const PixelImage& image) : m_image(image) {}

    Window window(std::int64_t left, std::int64_t top, unsigned width, unsigned height) override
    {
        asked.push_back({left, top});
        sizes.push_back({width, height});
        m_pixels.assign(std::size_t(width) * height, 0xFFFFFFFFu);
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                const std::int64_t sx = left + x, sy = top + y;
                if (sx >= 0 && sy >= 0 && sx < m_image.width() && sy < m_image.height())
                    m_pixels[std::size_t(y) * width + x] = m_image.row(int(sy))[sx];
            }
        return {m_pixels.data(), width};
    }

    std::vector<std::pair<std::int64_t, std::int64_t>> asked;
    std::vector<std::pair<unsigned, unsigned>> sizes;

private:
    const PixelImage& m_image;
    std::vector<std::uint32_t> m_pixels;
};

// Far-away windows: one black pixel at the window's top left, nothing else.
class FarWindows final : public WindowSource {
public:
    Window window(std::int64_t left, std::int64_t top, unsigned width, unsigned height) override
    {
        asked.push_back({left, top});
        m_pixels.assign(std::size_t(width) * height, 0xFFFFFFFFu);
        m_pixels[0] = kBlack;
        return {m_pixels.data(), width};
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> asked;

private:
    std::vector<std::uint32_t> m_pixels;
};

} // namespace

TEST(GenerationWindows, SameResultAsTheWholeImage)
{
    // Two lines of cells 12 x 10 apart read as 16 x 16: windows overlap their neighbours.
    const std::string text = "\xD6\xD0\xCE\xC4" "AB\r\n\xD7\xD6";
    PixelImage image(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if ((x * 7 + y * 3) % 5 == 0)
                image.set(x, y, kBlack);
    for (ScanMode scan : {ScanMode::Horizontal, ScanMode::Vertical}) {
        TempDir wholeDir, windowDir;
        GlyphWorkspace whole, windowed;
        for (GlyphWorkspace* ws : {&whole, &windowed}) {
            ws->setDotSize(16);
            ws->m_scanMode = scan;
            ws->m_reverseBits = scan == ScanMode::Vertical;
        }
        ImageWindows windows(image);
        ASSERT_TRUE(generate(whole, text, 12, 10, image, wholeDir.path()).generated);
        ASSERT_TRUE(generate(windowed, text, std::int64_t(12), std::int64_t(10), windows, windowDir.path()).generated);

        EXPECT_EQ(windowed.m_allDots, whole.m_allDots);
        EXPECT_EQ(windowed.m_currentDots, whole.m_currentDots);
        EXPECT_EQ(windowed.m_charCount, 4);
        EXPECT_EQ(readFile(windowDir / "dot.bin"), readFile(wholeDir / "dot.bin"));
        EXPECT_EQ(readFile(windowDir / "abc1.txt"), readFile(wholeDir / "abc1.txt"));
        const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{0, 0}, {12, 0}, {24, 0}, {0, 10}};
        EXPECT_EQ(windows.asked, expected);
        for (const auto& size : windows.sizes)
            EXPECT_EQ(size, (std::pair<unsigned, unsigned>{16, 16}));
    }
}

TEST(GenerationWindows, CellsPastFourBillionPixels)
{
    // Cells a billion pixels wide: the fifth starts past 2^32.
    const std::string text = "0123456789";
    GlyphWorkspace ws;
    ws.setDotSize(8);
    TempDir dir;
    FarWindows windows;
    ASSERT_TRUE(generate(ws, text, std::int64_t(1) << 30, std::int64_t(1) << 30, windows, dir.path()).generated);
    ASSERT_EQ(windows.asked.size(), 5u);
    EXPECT_EQ(windows.asked[4], (std::pair<std::int64_t, std::int64_t>{std::int64_t(4) << 30, 0}));
    // Every block has its top-left dot and nothing else.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(ws.m_allDots[std::size_t(k) * 8], 0x80) << k;
        for (int i = 1; i < 8; ++i)
            EXPECT_EQ(ws.m_allDots[std::size_t(k) * 8 + std::size_t(i)], 0) << k;
    }
}
