// Blocks from a source other than the text pane: the generation they make and the labels a
// picture's tiles are exported under.
#include "core/BatchExport.h"
#include "core/Generation.h"
#include "core/SafeFile.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

} // namespace

TEST(PictureSource, BlocksBecomeTheGenerationWithBothFiles)
{
    GlyphWorkspace ws;
    ws.setDotSize(8);
    ws.m_currentIndex = 3;
    TempDir dir;
    // Two whole 8 x 8 blocks (top row and bottom-left dot; left column) and a stray byte.
    const Bytes blocks = {0xFF, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x55};

    FileSet files;
    const GenerationOutcome outcome = generateBlocks(ws, blocks, dir.path(), files);
    ASSERT_EQ(files.commit(), "");

    EXPECT_TRUE(outcome.generated);
    EXPECT_TRUE(ws.m_generated);
    EXPECT_EQ(ws.m_charCount, 2);
    EXPECT_EQ(ws.m_currentIndex, 0);
    EXPECT_EQ(ws.m_allDotsBlockSize, 8u);
    EXPECT_EQ(ws.m_allDots, Bytes(blocks.begin(), blocks.begin() + 16));
    EXPECT_EQ(ws.m_currentDots, (Bytes{0xFF, 0, 0, 0, 0, 0, 0, 0x80}));
    EXPECT_EQ(readFile(dir / "dot.bin"), std::string("\xFF\0\0\0\0\0\0\x80\x80\x80\x80\x80\x80\x80\x80\x80", 16));
    const std::string on = "\xA1\xF6", off = "\xA1\xF5"; // ■ □
    const auto line = [&](int dots) {
        std::string text;
        for (int x = 0; x < 8; ++x)
            text += x < dots ? on : off;
        return text + "\r\n";
    };
    std::string expected = line(8);
    for (int y = 1; y < 7; ++y)
        expected += line(0);
    expected += line(1);
    for (int y = 0; y < 8; ++y)
        expected += line(1);
    EXPECT_EQ(readFile(dir / "abc1.txt"), expected);
}

TEST(PictureSource, LabelsNameTheFileAndEachTilesRowAndColumn)
{
    struct Case {
        std::string name;
        bool tiles;
        unsigned columns;
        std::size_t count;
        std::vector<BatchLabel> expected;
    };
    const Case cases[] = {
        {"logo.png", true, 2, 3,
         {{"logo.png \xD0\xD0" "1\xC1\xD0" "1", "R1C1"}, // 行1列1
          {"logo.png \xD0\xD0" "1\xC1\xD0" "2", "R1C2"},
          {"logo.png \xD0\xD0" "2\xC1\xD0" "1", "R2C1"}}},
        {"logo.png", false, 1, 1, {{"logo.png", "R1C1"}}},
        // 图 in GBK; an emoji GBK lacks and a line break that would cut the header become '?'.
        {"\xE5\x9B\xBE\xF0\x9F\x98\x80\n.png", false, 1, 1, {{"\xCD\xBC??.png", "R1C1"}}},
        {"a.png", true, 16, 0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<BatchLabel> labels = pictureLabels(c.name, c.tiles, c.columns, c.count);
        ASSERT_EQ(labels.size(), c.expected.size()) << c.name;
        for (std::size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(labels[k].unit, c.expected[k].unit) << c.name << " " << k;
            EXPECT_EQ(labels[k].code, c.expected[k].code) << c.name << " " << k;
        }
    }
}
