// A library's source text: every slot's comment (character and code) and its lines, in the
// chosen form and number options; and the layout as the header describes it.
#include "core/CharsetSource.h"
#include "core/CharsetHeader.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Parses the set name and reports any parse error against that name. It falls back to a default
// Charset, so the calling test still reaches its own expectations instead of crashing on an empty
// optional.
charset::Charset make(const std::string& setName)
{
    charset::ParseResult r = charset::parse(setName);
    EXPECT_EQ(r.error, "") << setName;
    return r.set ? *r.set : charset::Charset();
}

// Renders the library source into a string. Only a raw pointer to blocks is passed on, so blocks
// must hold blockBytes bytes for every slot of set. With no options given, a value-initialised
// TextOptions is used.
std::string source(const charset::Charset& set, const std::vector<std::uint8_t>& blocks, std::size_t blockBytes,
                   DataFormat form, const TextOptions& options = {})
{
    std::ostringstream out;
    writeLibrarySource(out, set, blocks.data(), blockBytes, form, options);
    return out.str();
}

} // namespace

TEST(LibrarySource, ListInC51WithACommentPerGlyph)
{
    TempDir dir;
    writeFile(dir / "chars.txt", "\xE4\xB8\xAD" "A\n"); // 中A: GBK codes 41 and D6D0
    const charset::Charset set = make("list:" + (dir / "chars.txt").string());
    // Two 8-byte blocks, one per slot of the list. The expected text shows A in slot 0 and 中 in
    // slot 1, so the slots follow GBK code order (41 before D6D0), not the order of the file.
    const std::vector<std::uint8_t> blocks = {0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x00, 0x00,
                                              0x10, 0xFE, 0x92, 0xFE, 0x10, 0x10, 0x10, 0x00};
    // In C51 form each slot gives a comment line, holding the character in GBK bytes and then its
    // code. A line of the slot's bytes in hexadecimal follows, each byte trailed by ", ", and
    // every line ends in CR LF.
    EXPECT_EQ(source(set, blocks, 8, DataFormat::C51),
              "/* A 41 */\r\n"
              "0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x00, 0x00, \r\n"
              "/* \xD6\xD0 D6D0 */\r\n"
              "0x10, 0xFE, 0x92, 0xFE, 0x10, 0x10, 0x10, 0x00, \r\n");
}

TEST(LibrarySource, A51DeclaredInDecimalFourALine)
{
    TextOptions options;
    options.radix = Radix::Dec;
    options.perLine = 4;
    options.declaration = true;
    options.arrayName = "glyphs";
    // Two slots of eight bytes each. Every byte is 0x0F, which prints as 15 in decimal radix, so
    // each slot takes two lines of four values under the label line.
    const std::vector<std::uint8_t> blocks(2 * 8, 0x0F);
    // unicode:D7FF-D800: a code point GBK has no character for, then a surrogate, which is
    // no character at all.
    EXPECT_EQ(source(make("unicode:D7FF-D800"), blocks, 8, DataFormat::A51, options),
              "glyphs:\r\n"
              "; U+D7FF D7FF\r\n"
              "DB  15, 15, 15, 15\r\n"
              "DB  15, 15, 15, 15\r\n"
              "; (\xBF\xD5) D800\r\n"
              "DB  15, 15, 15, 15\r\n"
              "DB  15, 15, 15, 15\r\n");
}

TEST(LibrarySource, SlotCodesOfEverySet)
{
    const charset::Charset gb2312 = make("gb2312");
    // gb2312 has 87 rows of 94 slots, 8178 in all, so slot 8177 is the last one, row F7 position
    // FE.
    EXPECT_EQ(librarySlotCode(gb2312, 0), "A1A1");
    EXPECT_EQ(librarySlotCode(gb2312, 8177), "F7FE");
    // In gbk the second bytes 40 to 7E fill slots 0 to 62, so slot 63 goes to 80, jumping over 7F.
    EXPECT_EQ(librarySlotCode(make("gbk"), 63), "8180"); // the second byte 7F is no slot
    EXPECT_EQ(librarySlotCode(make("ascii"), 33), "41");
    // Unicode codes print in hexadecimal with at least four digits: 41 becomes 0041, while 1F601
    // keeps its five.
    EXPECT_EQ(librarySlotCode(make("unicode:1F600-1F64F"), 1), "1F601");
    EXPECT_EQ(librarySlotCode(make("unicode:41-5A"), 0), "0041");
}

TEST(LibrarySource, HeaderDescribesTheLayout)
{
    // The two flags together give page layout with the first dot in bit 0 and inverted polarity.
    // Compare the band case below, where both flags are false.
    const LibraryHeader page = libraryHeaderFor("out/lib", BlockLayout{12, 20, ScanMode::Page, true, true});
    EXPECT_EQ(page.prefix, "out/lib");
    EXPECT_EQ(page.width, 12u);
    EXPECT_EQ(page.height, 20u);
    // In page layout the 20 rows are grouped into pages of 8 bits, which takes 3 pages. Each page
    // holds one byte per column, so 3 × 12 = 36 bytes.
    EXPECT_EQ(page.blockBytes, 36u); // 3 pages of 12 columns
    EXPECT_EQ(page.layout, "page");
    EXPECT_EQ(page.bitOrder, "first dot in bit 0");
    EXPECT_EQ(page.polarity, "inverted, dot = 0 and empty = 1, padding bits 0");
    const LibraryHeader band = libraryHeaderFor("lib", BlockLayout{16, 16, ScanMode::Band, false, false});
    EXPECT_EQ(band.layout, "band");
    EXPECT_EQ(band.bitOrder, "first dot in bit 7");
    EXPECT_EQ(band.polarity, "dot = 1");
    // Given only width, height and mode, the vertical layout is named by the bare short name "v".
    EXPECT_EQ(libraryHeaderFor("lib", BlockLayout{16, 16, ScanMode::Vertical}).layout, "v");
}

TEST(LibrarySource, HeaderDescribesLevels)
{
    const LibraryHeader rows = libraryHeaderFor("lib", BlockLayout{13, 16, ScanMode::Horizontal, false, false, 4});
    EXPECT_EQ(rows.blockBytes, 16u * 7); // 52 bits a row: 7 bytes
    EXPECT_EQ(rows.bitsPerPixel, 4u);
    EXPECT_EQ(rows.layout, "h, the pixels of a row one after another, each row on a byte");
    EXPECT_EQ(rows.bitOrder, "first pixel in the high bits");
    EXPECT_EQ(rows.polarity, "the level, padding bits 0");
    const LibraryHeader columns = libraryHeaderFor("lib", BlockLayout{16, 12, ScanMode::Vertical, true, true, 2});
    // Each of the 16 columns holds 12 pixels of 2 bits, which is 24 bits or 3 bytes, giving 48
    // bytes a block.
    EXPECT_EQ(columns.blockBytes, 16u * 3);
    EXPECT_EQ(columns.layout, "v, the pixels of a column one after another, each column on a byte");
    EXPECT_EQ(columns.bitOrder, "first pixel in the low bits");
    // With 2 bits a pixel the levels run from 0 to 3, so inversion stores 3 minus the level.
    EXPECT_EQ(columns.polarity, "inverted, 3 - level stored, padding bits 0");

    charset::ParseResult set = charset::parse("ascii");
    ASSERT_TRUE(set.set);
    std::ostringstream out;
    // The header text is searched for single lines with find, so the other lines it writes are
    // free to change without failing this test.
    writeLibraryHeader(out, *set.set, rows);
    const std::string text = out.str();
    EXPECT_NE(text.find(" * Glyphs: 13 x 16 pixels of 4 bits (levels 0, empty, to 15, full), 112 bytes a block.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("#define LIB_BLOCK_BYTES 112\n#define LIB_BITS_PER_PIXEL 4\n"), std::string::npos) << text;
}

TEST(LibrarySource, HeaderNamesTheArrayOnlyWhenTheCSourceDeclaresOne)
{
    TextOptions declared;
    declared.declaration = true;
    declared.arrayName = "hzk";
    declared.qualifier = "__code";
    const BlockLayout layout{16, 16, ScanMode::Horizontal};
    // libraryHeaderFor also takes the output form and the text options. The array name and
    // qualifier reach the header only through these.
    const LibraryHeader c = libraryHeaderFor("lib", layout, DataFormat::C51, declared);
    EXPECT_EQ(c.arrayName, "hzk");
    EXPECT_EQ(c.qualifier, "__code");
    declared.arrayName.clear();
    // C51 with a declaration but an empty array name falls back to the name "dots".
    EXPECT_EQ(libraryHeaderFor("lib", layout, DataFormat::C51, declared).arrayName, "dots");
    // PREFIX.asm's label, bare initialiser lines and no source text declare nothing in C.
    EXPECT_EQ(libraryHeaderFor("lib", layout, DataFormat::A51, declared).arrayName, "");
    // A default TextOptions declares no array, so the header names none even for C51.
    EXPECT_EQ(libraryHeaderFor("lib", layout, DataFormat::C51, TextOptions{}).arrayName, "");
    // No output form at all, so there is no source text and no array to name.
    EXPECT_EQ(libraryHeaderFor("lib", layout, std::nullopt, declared).arrayName, "");
}
