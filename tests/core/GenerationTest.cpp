#include "core/BlockLayout.h"
#include "core/Generation.h"

#include "tests/support/TestFiles.h"

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kBlack = 0xFF000000u;

// Paints '#' pixels black, from (left, top); '.' leaves the pixel as it is.
void paint(PixelImage& image, int left, int top, std::initializer_list<const char*> rows)
{
    int y = top;
    for (const char* row : rows) {
        for (int x = 0; row[x]; ++x)
            if (row[x] == '#')
                image.set(left + x, y, kBlack);
        ++y;
    }
}

// One "abc1.txt" line written out: '#' is ■ (A1 F6), '.' is □ (A1 F5).
std::string picture(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* line : lines) {
        for (const char* p = line; *p; ++p)
            out += *p == '#' ? "\xA1\xF6" : "\xA1\xF5";
        out += "\r\n";
    }
    return out;
}

GlyphWorkspace workspace(unsigned dotSize, ScanMode scan = ScanMode::Horizontal, bool reversed = false)
{
    GlyphWorkspace ws;
    ws.setDotSize(dotSize);
    ws.m_scanMode = scan;
    ws.m_reverseBits = reversed;
    return ws;
}

Bytes fileBytes(const std::filesystem::path& path)
{
    const std::string s = readFile(path);
    return Bytes(s.begin(), s.end());
}

} // namespace

TEST(Generation, DotRuleIsAllThreeComponentsBelow230)
{
    const std::uint32_t colours[] = {0xE5E5E5, 0xE6E6E6, 0xE60000, 0x00E600, 0x0000E6, 0x000000, 0xFFE500E5, 0xFFFFFF};
    for (ScanMode scan : {ScanMode::Horizontal, ScanMode::Vertical}) {
        // The colours along the top row, and down the left column again for vertical scan.
        PixelImage image(8, 8);
        for (int n = 0; n < 8; ++n) {
            image.set(n, 0, colours[n]);
            image.set(0, n, colours[n]);
        }
        GlyphWorkspace ws = workspace(8, scan);
        TempDir dir;
        generate(ws, "AB", 8, 8, image, dir.path());
        EXPECT_EQ(ws.m_currentDots[0], 0x86) << int(scan);
    }
}

TEST(Generation, ScanModesAndBitOrders)
{
    PixelImage image(8, 8);
    paint(image, 0, 0, {"########", "........", "........", "........", "........", "..#....."});
    // The picture shows pixels, whatever the bit order; in vertical scan its lines are columns.
    const std::string rows = picture({"########", "........", "........", "........", "........", "..#.....", "........", "........"});
    const std::string columns = picture({"#.......", "#.......", "#....#..", "#.......", "#.......", "#.......", "#.......", "#......."});
    struct Case {
        ScanMode scan;
        bool reversed;
        Bytes block;
        std::string picture;
    };
    const Case cases[] = {
        {ScanMode::Horizontal, false, {0xFF, 0, 0, 0, 0, 0x20, 0, 0}, rows},
        {ScanMode::Horizontal, true, {0xFF, 0, 0, 0, 0, 0x04, 0, 0}, rows},
        {ScanMode::Vertical, false, {0x80, 0x80, 0x84, 0x80, 0x80, 0x80, 0x80, 0x80}, columns},
        {ScanMode::Vertical, true, {0x01, 0x01, 0x21, 0x01, 0x01, 0x01, 0x01, 0x01}, columns},
    };
    for (const Case& c : cases) {
        GlyphWorkspace ws = workspace(8, c.scan, c.reversed);
        TempDir dir;
        const GenerationOutcome outcome = generate(ws, "\xC4\xE3", 8, 8, image, dir.path());
        EXPECT_TRUE(outcome.generated);
        EXPECT_EQ(outcome.fileError, "");
        EXPECT_EQ(ws.m_currentDots, c.block) << int(c.scan) << c.reversed;
        EXPECT_EQ(ws.m_allDots, c.block);
        EXPECT_EQ(fileBytes(dir / "dot.bin"), c.block);
        EXPECT_EQ(readFile(dir / "abc1.txt"), c.picture) << int(c.scan) << c.reversed;
    }
}

TEST(Generation, PageAndBandOrdersOddSizesAndInversion)
{
    // Two 5 x 7 cells five pixels apart: cell 0 a dot at (0, 0) and at (4, 6), cell 1 its
    // whole top row.
    PixelImage image(10, 7);
    paint(image, 0, 0, {"#....#####", "..........", "..........", "..........", "..........", "..........", "....#....."});
    const std::string rows0 = picture({"#....", ".....", ".....", ".....", ".....", ".....", "....#"});
    const std::string rows1 = picture({"#####", ".....", ".....", ".....", ".....", ".....", "....."});
    const std::string cols0 = picture({"#......", ".......", ".......", ".......", "......#"});
    const std::string cols1 = picture({"#......", "#......", "#......", "#......", "#......"});
    struct Case {
        ScanMode scan;
        bool reversed, inverted;
        Bytes blocks;
        std::string picture;
    };
    const Case cases[] = {
        // Band: 7 rows of one 5-dot group; cell 1's top row is 0xF8, padding 0.
        {ScanMode::Band, false, false, {0x80, 0, 0, 0, 0, 0, 0x08, 0xF8, 0, 0, 0, 0, 0, 0}, rows0 + rows1},
        // Page: 5 columns of one 7-dot group.
        {ScanMode::Page, false, false, {0x80, 0, 0, 0, 0x02, 0x80, 0x80, 0x80, 0x80, 0x80}, cols0 + cols1},
        {ScanMode::Page, true, false, {0x01, 0, 0, 0, 0x40, 0x01, 0x01, 0x01, 0x01, 0x01}, cols0 + cols1},
        // Inverted: the data bits flip, the padding bit of each 7-dot group stays 0; the
        // picture still shows the dots.
        {ScanMode::Page, false, true, {0x7E, 0xFE, 0xFE, 0xFE, 0xFC, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E}, cols0 + cols1},
        {ScanMode::Horizontal, true, true, {0x1E, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x0F, 0x00, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F},
         rows0 + rows1},
    };
    for (const Case& c : cases) {
        GlyphWorkspace ws;
        ws.m_scanMode = c.scan;
        ws.m_reverseBits = c.reversed;
        ws.m_invert = c.inverted;
        ws.setDotSize(5, 7);
        TempDir dir;
        generate(ws, "\xC4\xE3\xBA\xC3", 5, 7, image, dir.path());
        EXPECT_EQ(ws.m_allDots, c.blocks) << int(c.scan) << c.reversed << c.inverted;
        EXPECT_EQ(fileBytes(dir / "dot.bin"), c.blocks);
        EXPECT_EQ(readFile(dir / "abc1.txt"), c.picture) << int(c.scan) << c.reversed << c.inverted;
    }
}

TEST(Generation, LinesAndCellsIncludingEmptyLinesAndOddBytes)
{
    // Cells of 8 x 8 pixels; each cell gets one dot at a distinct place.
    PixelImage image(24, 32);
    image.set(0, 0, kBlack);   // line 0, cell 0
    image.set(9, 1, kBlack);   // line 0, cell 1 at (1, 1)
    image.set(19, 2, kBlack);  // line 0, would-be cell 2: only an odd byte there
    image.set(3, 11, kBlack);  // line 1 is empty: never read
    image.set(2, 16, kBlack);  // line 2, cell 0 at (2, 0)
    image.set(15, 31, kBlack); // line 3, cell 1 at (7, 7)
    GlyphWorkspace ws = workspace(8);
    ws.m_currentIndex = 3;
    TempDir dir;
    // "你好C" CR LF CR LF "DE" CR LF "FGHI"
    generate(ws, "\xC4\xE3\xBA\xC3" "C\r\n\r\nDE\r\nFGHI", 8, 8, image, dir.path());

    const Bytes expected = {
        0x80, 0, 0, 0, 0, 0, 0, 0,    // 你
        0, 0x40, 0, 0, 0, 0, 0, 0,    // 好
        0x20, 0, 0, 0, 0, 0, 0, 0,    // DE
        0, 0, 0, 0, 0, 0, 0, 0,       // FG
        0, 0, 0, 0, 0, 0, 0, 0x01,    // HI
    };
    EXPECT_EQ(ws.m_charCount, 5);
    EXPECT_EQ(ws.m_allDots, expected);
    EXPECT_EQ(ws.m_allDotsBlockSize, 8u);
    EXPECT_EQ(ws.m_currentIndex, 0);
    EXPECT_EQ(ws.m_currentDots, Bytes(expected.begin(), expected.begin() + 8));
    EXPECT_EQ(fileBytes(dir / "dot.bin"), expected);
    EXPECT_EQ(readFile(dir / "abc1.txt").size(), 5u * 8 * (2 * 8 + 2));
}

TEST(Generation, AnyNumberOfLines)
{
    PixelImage image(8, 8 * 12);
    std::string text;
    for (int line = 0; line < 12; ++line) {
        image.set(line % 8, line * 8, kBlack);
        text += line ? "\r\nAB" : "AB";
    }
    GlyphWorkspace ws = workspace(8);
    TempDir dir;
    generate(ws, text, 8, 8, image, dir.path());
    ASSERT_EQ(ws.m_charCount, 12);
    EXPECT_EQ(ws.m_allDots[9 * 8], 0x40);  // line 9: dot at x = 1
    EXPECT_EQ(ws.m_allDots[11 * 8], 0x10); // line 11: dot at x = 3
}

TEST(Generation, PixelsOutsideTheImageAreBlank)
{
    PixelImage image(12, 6, kBlack); // all black, but smaller than the cells
    struct Case {
        ScanMode scan;
        Bytes expected;
    };
    const Case cases[] = {
        {ScanMode::Horizontal,
         {
             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, // AB: rows 6 and 7 below the image
             0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0, 0, // CD: columns 12 to 15 beyond it
             0, 0, 0, 0, 0, 0, 0, 0,                   // EF: wholly beyond it
             0, 0, 0, 0, 0, 0, 0, 0,                   // GH: the next line starts below it
         }},
        {ScanMode::Vertical,
         {
             0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, // each column: rows 0 to 5
             0xFC, 0xFC, 0xFC, 0xFC, 0, 0, 0, 0,             // columns 12 to 15 beyond it
             0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 0, 0,
         }},
    };
    for (const Case& c : cases) {
        GlyphWorkspace ws = workspace(8, c.scan);
        TempDir dir;
        generate(ws, "ABCDEF\r\nGH", 8, 8, image, dir.path());
        EXPECT_EQ(ws.m_allDots, c.expected) << int(c.scan);
    }
}

// Every order, bit order, polarity and a spread of sizes over a noisy picture, cells cut by
// every edge of the image included: each block holds exactly the dots the block layout puts
// there, one pixel at a time (BlockLayout::setDot, whose addresses BlockLayoutTest checks).
TEST(Generation, EveryLayoutPacksTheDotsTheLayoutAddresses)
{
    PixelImage image(45, 30);
    std::uint32_t seed = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const std::uint32_t grey = (seed >> 16) & 0xFF;
            image.set(x, y, 0xFF000000u | grey << 16 | grey << 8 | grey);
        }
    // Cells every 10 pixels on two lines 18 apart: the last ones run past the right and the
    // bottom edge.
    const std::string text = "ABCDEFGHIJ\r\nKLMN";
    const std::pair<unsigned, unsigned> sizes[] = {{8, 8}, {7, 5}, {12, 12}, {13, 20}, {17, 9}, {32, 16}};
    for (const ScanMode scan : {ScanMode::Horizontal, ScanMode::Vertical, ScanMode::Page, ScanMode::Band})
        for (const bool reversed : {false, true})
            for (const bool inverted : {false, true})
                for (const auto& [w, h] : sizes) {
                    SCOPED_TRACE(testing::Message() << int(scan) << reversed << inverted << " " << w << "x" << h);
                    GlyphWorkspace ws;
                    ws.setDotSize(w, h);
                    ws.m_scanMode = scan;
                    ws.m_reverseBits = reversed;
                    ws.m_invert = inverted;
                    TempDir dir;
                    ASSERT_TRUE(generate(ws, text, 10, 18, image, dir.path()).generated);
                    const BlockLayout layout = BlockLayout::of(ws);
                    const std::vector<TextCell> cells = splitCells(text, 10);
                    ASSERT_EQ(ws.m_allDots.size(), cells.size() * layout.blockBytes());
                    Bytes expected(ws.m_allDots.size());
                    for (std::size_t k = 0; k < cells.size(); ++k) {
                        std::uint8_t* block = expected.data() + k * layout.blockBytes();
                        layout.clear(block);
                        for (unsigned y = 0; y < h; ++y)
                            for (unsigned x = 0; x < w; ++x) {
                                const long long px = cells[k].x + x, py = (long long)cells[k].line * 18 + y;
                                if (px < image.width() && py < image.height() && isDotPixel(image.row(int(py))[px]))
                                    layout.setDot(block, x, y, true);
                            }
                    }
                    ASSERT_EQ(ws.m_allDots, expected);
                }
}

TEST(Generation, DotSize256)
{
    PixelImage image(300, 300);
    image.set(0, 0, kBlack);
    image.set(255, 255, kBlack);
    image.set(256, 0, kBlack); // just outside the matrix
    GlyphWorkspace ws = workspace(256);
    TempDir dir;
    generate(ws, "AB", 20, 20, image, dir.path());
    ASSERT_EQ(ws.m_allDots.size(), 8192u);
    EXPECT_EQ(ws.m_allDots[0], 0x80);
    EXPECT_EQ(ws.m_allDots[8191], 0x01);
    EXPECT_EQ(std::count(ws.m_allDots.begin(), ws.m_allDots.end(), 0), 8190);
    EXPECT_EQ(fileBytes(dir / "dot.bin"), ws.m_allDots);
    EXPECT_EQ(readFile(dir / "abc1.txt").size(), 256u * (2 * 256 + 2));
}

// An 8 x 8 workspace holding an earlier result (two blocks, the second one current), and
// a folder holding earlier files.
struct EarlierResult {
    GlyphWorkspace ws = workspace(8);
    TempDir dir;
    EarlierResult()
    {
        ws.m_allDots = Bytes(16, 0xAA);
        ws.m_currentDots = Bytes(8, 0x55);
        ws.m_currentIndex = 1;
        writeFile(dir / "dot.bin", "old");
        writeFile(dir / "abc1.txt", "old");
    }
    GenerationOutcome generate(const char* text)
    {
        return ::generate(ws, text, 8, 8, PixelImage(8, 8, kBlack), dir.path());
    }
};

// Nothing to generate: not one whole cell. The earlier result and its files stay.
TEST(Generation, TextWithoutCellsLeavesTheWorkspaceAndTheFiles)
{
    for (const char* text : {"", "\r\n", "A", "A\r\nB", "\r\n\r\n"}) {
        SCOPED_TRACE(text);
        EarlierResult e;
        EXPECT_FALSE(e.generate(text).generated);
        EXPECT_FALSE(e.ws.m_generated);
        EXPECT_EQ(e.ws.m_charCount, -1);
        EXPECT_EQ(e.ws.m_allDots, Bytes(16, 0xAA));
        EXPECT_EQ(e.ws.m_currentDots, Bytes(8, 0x55));
        EXPECT_EQ(e.ws.m_currentIndex, 1);
        EXPECT_EQ(readFile(e.dir / "dot.bin"), "old");
        EXPECT_EQ(readFile(e.dir / "abc1.txt"), "old");
        EXPECT_EQ(entries(e.dir.path()), (std::set<std::string>{"abc1.txt", "dot.bin"}));
    }
}

TEST(Generation, WriteFailureKeepsOldFilesAndTheResult)
{
    PixelImage image(16, 8, kBlack);
    TempDir dir;
    writeFile(dir / "dot.bin", "old dots");
    writeFile(dir / "abc1.txt", "old picture");
    GlyphWorkspace ws = workspace(8);
    GenerationOutcome outcome;
    {
        FileSizeLimit limit(4);
        outcome = generate(ws, "ABCD", 8, 8, image, dir.path());
    }
    EXPECT_NE(outcome.fileError.find((dir / "dot.bin").string()), std::string::npos) << outcome.fileError;
    EXPECT_NE(outcome.fileError.find((dir / "abc1.txt").string()), std::string::npos) << outcome.fileError;
    EXPECT_NE(outcome.fileError.find(std::strerror(EFBIG)), std::string::npos) << outcome.fileError;
    EXPECT_EQ(readFile(dir / "dot.bin"), "old dots");
    EXPECT_EQ(readFile(dir / "abc1.txt"), "old picture");
    EXPECT_TRUE(outcome.generated);
    EXPECT_EQ(ws.m_charCount, 2);
    EXPECT_EQ(ws.m_allDots, Bytes(16, 0xFF));
    EXPECT_EQ(ws.m_currentDots, Bytes(8, 0xFF));

    // Either file in the way: the other one is not replaced either, and nothing is left.
    for (const char* inTheWay : {"dot.bin", "abc1.txt"}) {
        SCOPED_TRACE(inTheWay);
        TempDir other;
        writeFile(other / "dot.bin", "old dots");
        writeFile(other / "abc1.txt", "old picture");
        std::filesystem::remove(other / inTheWay);
        std::filesystem::create_directory(other / inTheWay);
        outcome = generate(ws, "AB", 8, 8, image, other.path());
        EXPECT_EQ(outcome.fileError, "无法写入文件 \"" + (other / inTheWay).string() + "\": Is a directory");
        const char* const kept = std::string(inTheWay) == "dot.bin" ? "abc1.txt" : "dot.bin";
        EXPECT_EQ(readFile(other / kept), std::string(inTheWay) == "dot.bin" ? "old picture" : "old dots");
        EXPECT_EQ(entries(other.path()), (std::set<std::string>{"abc1.txt", "dot.bin"}));
    }

    // A directory that cannot be written into at all (its path runs through a file).
    writeFile(dir / "plain", "");
    outcome = generate(ws, "AB", 8, 8, image, dir / "plain");
    EXPECT_NE(outcome.fileError.find("dot.bin"), std::string::npos);
    EXPECT_NE(outcome.fileError.find(std::strerror(ENOTDIR)), std::string::npos);
    EXPECT_EQ(ws.m_charCount, 1);
}

TEST(Generation, ReadsEachRowOncePerLine)
{
    class CountingImage final : public PixelSource {
    public:
        int width() const override { return m_image.width(); }
        int height() const override { return m_image.height(); }
        const std::uint32_t* row(int y) const override
        {
            ++calls;
            return static_cast<const PixelImage&>(m_image).row(y);
        }
        mutable int calls = 0;

    private:
        PixelImage m_image{320, 128};
    } image;
    GlyphWorkspace ws = workspace(16);
    TempDir dir;
    generate(ws, std::string(80, 'A') + "\r\n" + std::string(80, 'B'), 16, 16, image, dir.path());
    EXPECT_EQ(ws.m_charCount, 80);
    EXPECT_EQ(image.calls, 2 * 16);
}

TEST(SplitCells, PairsBytesPerLine)
{
    struct Cell {
        int line, column;
        std::string bytes;
        bool operator==(const Cell&) const = default;
    };
    struct Case {
        std::string text;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {"", {}},
        {"A", {}},
        {"ABC", {{0, 0, "AB"}}},
        {"\xC4\xE3\xBA\xC3", {{0, 0, "\xC4\xE3"}, {0, 1, "\xBA\xC3"}}},
        {"\r\nAB", {{1, 0, "AB"}}},
        {"A\r\nBC", {{1, 0, "BC"}}},
        {"AB\r\n\r\nCDE\r\n", {{0, 0, "AB"}, {2, 0, "CD"}}},
        {"AB\r", {{0, 0, "AB"}}},
    };
    for (const Case& c : cases) {
        std::vector<Cell> got;
        for (const TextCell& cell : splitCells(c.text))
            got.push_back({cell.line, cell.column, std::string(cell.bytes.data(), 2)});
        EXPECT_EQ(got, c.cells) << c.text;
    }
}

TEST(Generation, LevelsComeFromEachPixelsCoverageRounded)
{
    // Coverage 0, 255, 127, 136 along the top row; 255, 0, 0, 238 along the bottom one.
    PixelImage image(4, 2);
    const std::uint32_t top[] = {0xFFFFFF, 0x000000, 0x808080, 0x777777};
    const std::uint32_t bottom[] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0x111111};
    for (int x = 0; x < 4; ++x) {
        image.set(x, 0, top[x]);
        image.set(x, 1, bottom[x]);
    }
    struct Case {
        unsigned bits;
        ScanMode scan;
        bool reversed, inverted;
        Bytes block;
    };
    const Case cases[] = {
        {4, ScanMode::Horizontal, false, false, {0x0F, 0x78, 0xF0, 0x0E}}, // 0 15 7 8 / 15 0 0 14
        {4, ScanMode::Horizontal, true, false, {0xF0, 0x87, 0x0F, 0xE0}},
        {4, ScanMode::Horizontal, false, true, {0xF0, 0x87, 0x0F, 0xF1}},
        {4, ScanMode::Vertical, false, false, {0x0F, 0xF0, 0x70, 0x8E}},
        {2, ScanMode::Horizontal, false, false, {0x36, 0xC3}}, // 0 3 1 2 / 3 0 0 3
        {8, ScanMode::Horizontal, false, false, {0, 255, 127, 136, 255, 0, 0, 238}},
    };
    for (const Case& c : cases) {
        GlyphWorkspace ws;
        ws.m_scanMode = c.scan;
        ws.m_reverseBits = c.reversed;
        ws.m_invert = c.inverted;
        ws.setBitsPerPixel(c.bits);
        ws.setDotSize(4, 2);
        TempDir dir;
        ASSERT_TRUE(generate(ws, "AB", 4, 2, image, dir.path()).generated);
        EXPECT_EQ(ws.m_currentDots, c.block) << c.bits << " bits, scan " << int(c.scan) << c.reversed << c.inverted;
        EXPECT_EQ(fileBytes(dir / "dot.bin"), c.block);
        EXPECT_EQ(ws.m_allDotsBitsPerPixel, c.bits);
        if (c.bits == 4 && c.scan == ScanMode::Horizontal) {
            // □■▄▄ / ■□□▇: the levels as bars of eighths, whatever the polarity and bit order.
            EXPECT_EQ(readFile(dir / "abc1.txt"), "\xA1\xF5\xA1\xF6\xA8\x7B\xA8\x7B\r\n"
                                                  "\xA1\xF6\xA1\xF5\xA1\xF5\xA8\x7E\r\n");
        }
    }
}
