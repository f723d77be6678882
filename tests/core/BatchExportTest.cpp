#include "core/BatchExport.h"

#include "core/Generation.h"
#include "tests/support/TestFiles.h"

#include <cstring>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kBlack = 0xFF000000u;

// GBK of the texts used below.
const std::string kNi = "\xC4\xE3";   // 你
const std::string kHao = "\xBA\xC3";  // 好
const std::string kA = "\xB0\xA1";    // 啊
const std::string kHeaderA51 = ";\xD4\xB4\xCE\xC4\xBC\xFE / \xCE\xC4\xD7\xD6 :"; // ;源文件 / 文字 :
const std::string kHeaderC51 = "/* \xD4\xB4\xCE\xC4\xBC\xFE / \xCE\xC4\xD7\xD6 :";
const std::string kSize8 = ",  \xBF\xED\xA1\xC1\xB8\xDF=8\xA1\xC1" "8"; // ,  宽×高=8×8

// An 8 x 8 pane of two lines; line 0 cell 0 has its top-left dot, line 0 cell 1 its top
// row, line 1 cell 0 its left column.
struct Pane {
    PixelImage image{16, 16};
    Pane()
    {
        image.set(0, 0, kBlack);
        for (int x = 8; x < 16; ++x)
            image.set(x, 0, kBlack);
        for (int y = 8; y < 16; ++y)
            image.set(0, y, kBlack);
    }
};

struct Exporter {
    GlyphWorkspace ws;
    Pane pane;
    TempDir dir;
    int generations = 0;

    Exporter() { ws.setDotSize(8); }

    BatchExportOutcome run(const std::string& text)
    {
        return batchExport(
            ws, text,
            [&](FileSet& files) {
                ++generations;
                return generate(ws, text, 8, 8, pane.image, dir.path(), files);
            },
            dir.path());
    }
    std::string file(const char* name) const { return readFile(dir / name); }
};

} // namespace

TEST(BatchExport, LabelsEachBlockWithItsOwnCellAcrossLineBreaks)
{
    Exporter e;
    e.ws.m_dataFormat = DataFormat::C51;
    const BatchExportOutcome outcome = e.run(kNi + kHao + "\r\n" + kA + "x");
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.textFile, e.dir / "DotT.TXT");
    EXPECT_EQ(e.generations, 1);
    const std::string expected =
        kHeaderC51 + kNi + kSize8 + " */\r\n"
        "0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, \r\n\r\n\r\n" +
        kHeaderC51 + kHao + kSize8 + " */\r\n"
        "0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, \r\n\r\n\r\n" +
        kHeaderC51 + kA + kSize8 + " */\r\n"
        "0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, \r\n\r\n\r\n";
    EXPECT_EQ(e.file("DotC.C"), expected);
    EXPECT_EQ(e.file("DotT.TXT"), expected);
    EXPECT_FALSE(std::filesystem::exists(e.dir / "DotA.ASM"));
    EXPECT_EQ(outcome.unitsExported, 3u);
    EXPECT_EQ(outcome.unitsWithoutBlock, 0u);
}

TEST(BatchExport, A51FilesDifferOnlyInTheLinePrefix)
{
    Exporter e;
    writeFile(e.dir / "DotC.C", "other form");
    e.run(kNi + "\r\n" + kA);
    EXPECT_EQ(e.file("DotA.ASM"),
              kHeaderA51 + kNi + kSize8 + "\r\n"
              "DB  080H, 000H, 000H, 000H, 000H, 000H, 000H, 000H\r\n\r\n\r\n" +
              kHeaderA51 + kA + kSize8 + "\r\n"
              "DB  080H, 080H, 080H, 080H, 080H, 080H, 080H, 080H\r\n\r\n\r\n");
    EXPECT_EQ(e.file("DotT.TXT"),
              kHeaderA51 + kNi + kSize8 + "\r\n"
              "080H, 000H, 000H, 000H, 000H, 000H, 000H, 000H\r\n\r\n\r\n" +
              kHeaderA51 + kA + kSize8 + "\r\n"
              "080H, 080H, 080H, 080H, 080H, 080H, 080H, 080H\r\n\r\n\r\n");
    EXPECT_EQ(e.file("DotC.C"), "other form");
}

TEST(BatchExport, TouchedGridExportsItsEditsOnceWithoutRegenerating)
{
    Exporter e;
    const std::string text = kNi + kHao;
    e.run(text);
    ASSERT_EQ(e.generations, 1);

    // The grid view moved to character 1 and edited a dot.
    ASSERT_TRUE(e.ws.loadBlock(1));
    e.ws.m_currentDots[7] = 0x01;
    e.ws.m_gridTouched = true;
    e.run(text);
    EXPECT_EQ(e.generations, 1);
    EXPECT_FALSE(e.ws.m_gridTouched);
    EXPECT_EQ(e.ws.m_allDots, (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_NE(e.file("DotT.TXT").find("0FFH, 000H, 000H, 000H, 000H, 000H, 000H, 001H\r\n"), std::string::npos);

    // Untouched again: the text is rendered anew and the edit is gone.
    e.run(text);
    EXPECT_EQ(e.generations, 2);
    EXPECT_EQ(e.ws.m_allDots, (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(e.file("DotT.TXT").find("001H"), std::string::npos);
}

TEST(BatchExport, CellsWithoutABlockAreLeftOut)
{
    Exporter e;
    e.run(kNi);
    e.ws.m_gridTouched = true;
    // The text grew since the generation: only the first cell has a block.
    BatchExportOutcome outcome = e.run(kNi + kHao + kA);
    EXPECT_EQ(outcome.unitsExported, 1u);
    EXPECT_EQ(outcome.unitsWithoutBlock, 2u);
    EXPECT_EQ(e.file("DotA.ASM"),
              kHeaderA51 + kNi + kSize8 + "\r\n"
              "DB  080H, 000H, 000H, 000H, 000H, 000H, 000H, 000H\r\n\r\n\r\n");

    // After a dot-size change the old blocks are of another size: nothing is exported and
    // the write-back leaves the old blocks alone.
    e.ws.setDotSize(16);
    e.ws.m_currentDots.assign(32, 0xFF);
    e.ws.m_gridTouched = true;
    outcome = e.run(kNi);
    EXPECT_EQ(outcome.unitsExported, 0u);
    EXPECT_EQ(outcome.unitsWithoutBlock, 1u);
    EXPECT_EQ(e.ws.m_allDots, (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(e.file("DotA.ASM"), "");

    // Nothing generated yet at all.
    GlyphWorkspace fresh;
    fresh.m_gridTouched = true;
    outcome = batchExport(fresh, kNi, nullptr, e.dir.path());
    EXPECT_EQ(outcome.unitsWithoutBlock, 1u);
    EXPECT_EQ(e.file("DotT.TXT"), "");
}

// A text without a cell exports nothing, whether it is generated first or the grid was
// touched: the files of the last export stay and the workspace is as it was.
TEST(BatchExport, TextWithoutCellsWritesNothing)
{
    const char* const names[] = {"dot.bin", "abc1.txt", "DotA.ASM", "DotT.TXT"};
    for (const bool touched : {false, true}) {
        for (const std::string& text : {std::string(), std::string("\r\n"), std::string("A")}) {
            SCOPED_TRACE(testing::Message() << touched << " " << text);
            Exporter e;
            e.run(kNi);
            for (const char* name : names)
                writeFile(e.dir / name, std::string("old ") + name);
            e.ws.m_currentDots.assign(8, 0x55);
            e.ws.m_gridTouched = touched;
            const BatchExportOutcome outcome = e.run(text);
            EXPECT_TRUE(outcome.nothingToGenerate);
            EXPECT_EQ(outcome.error, "");
            EXPECT_EQ(e.generations, touched ? 1 : 2);
            for (const char* name : names)
                EXPECT_EQ(e.file(name), std::string("old ") + name) << name;
            EXPECT_EQ(entries(e.dir.path()), (std::set<std::string>{".korvane.lock", "DotA.ASM", "DotT.TXT", "abc1.txt", "dot.bin"}));
            EXPECT_EQ(e.ws.m_gridTouched, touched);
            EXPECT_EQ(e.ws.m_currentDots, Bytes(8, 0x55));
            EXPECT_EQ(e.ws.m_allDots, (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}));
        }
    }
}

// Generation and export are one set of files: when any of them cannot be written, none is
// replaced and no temporary file stays behind.
TEST(BatchExport, AFileThatCannotBeReplacedLeavesEveryFileAsItWas)
{
    const char* const names[] = {"dot.bin", "abc1.txt", "DotA.ASM", "DotT.TXT"};
    for (const char* inTheWay : names) {
        SCOPED_TRACE(inTheWay);
        Exporter e;
        for (const char* name : names)
            writeFile(e.dir / name, std::string("old ") + name);
        std::filesystem::remove(e.dir / inTheWay);
        std::filesystem::create_directory(e.dir / inTheWay);
        writeFile(e.dir.path() / inTheWay / "inside", "kept");

        const BatchExportOutcome outcome = e.run(kNi);
        EXPECT_EQ(outcome.error, "无法写入文件 \"" + (e.dir / inTheWay).string() + "\": Is a directory");
        for (const char* name : names) {
            if (name != inTheWay) {
                EXPECT_EQ(e.file(name), std::string("old ") + name) << name;
            }
        }
        EXPECT_EQ(readFile(e.dir.path() / inTheWay / "inside"), "kept");
        EXPECT_EQ(entries(e.dir.path()), std::set<std::string>(std::begin(names), std::end(names)));
        EXPECT_EQ(e.ws.m_charCount, 1); // the workspace holds the new result all the same
    }

    // A write that fails part-way (the file size limit) keeps the old set as well.
    Exporter e;
    e.run(kNi);
    const std::string dots = e.file("dot.bin"), text = e.file("DotT.TXT");
    {
        FileSizeLimit limit(4);
        const BatchExportOutcome limited = e.run(kNi + kHao);
        EXPECT_NE(limited.error.find((e.dir / "DotT.TXT").string()), std::string::npos) << limited.error;
        EXPECT_NE(limited.error.find(std::strerror(EFBIG)), std::string::npos) << limited.error;
    }
    EXPECT_EQ(e.file("dot.bin"), dots);
    EXPECT_EQ(e.file("DotT.TXT"), text);
    EXPECT_EQ(entries(e.dir.path()), (std::set<std::string>{".korvane.lock", "dot.bin", "abc1.txt", "DotA.ASM", "DotT.TXT"}));
}
