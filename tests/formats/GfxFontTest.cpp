// Adafruit GFX fonts: what a reader written from the library's structures draws from the
// written header equals Unifont's published bits; the limits of the format are refused before
// anything is written; the header compiles where the library's compilers would take it.
#include "core/GfxFont.h"

#include "FontTestSupport.h"
#include "GfxReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using fonttest::Canvas;

namespace {

const FontProperties kProperties{"hello16", unifont::metrics()};

std::string writeOk(const FontProperties& properties, const std::vector<TightGlyph>& glyphs, const std::string& comment = "")
{
    std::ostringstream out;
    const WriteResult r = writeGfx(out, properties, glyphs, comment);
    EXPECT_TRUE(r.ok()) << r.message;
    return out.str();
}

// Draws `text` with the font written from the Unifont glyphs of `set` and compares the canvas
// with Unifont's cells drawn at the same pen.
void expectDrawsLikeUnifont(const std::vector<char32_t>& set, const std::vector<char32_t>& text)
{
    const std::string header = writeOk(kProperties, unifont::tightGlyphs(fonttest::distinct(set)));
    const gfxreader::Font font = gfxreader::read(header, kProperties.name);
    ASSERT_EQ(font.error, "");
    EXPECT_EQ(font.yAdvance, 16);

    const int width = fonttest::unifontWidth(text);
    Canvas drawn(width, 16), expected(width, 16);
    const int end = gfxreader::draw(drawn, font, text, 0, unifont::kAscent);
    fonttest::drawUnifont(expected, text, 0, unifont::kAscent);
    EXPECT_EQ(end, width);
    EXPECT_EQ(drawn.outside(), 0);
    EXPECT_TRUE(drawn == expected) << "drawn:\n" << drawn.picture() << "expected:\n" << expected.picture();
}

class GfxFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!unifont::available())
            GTEST_SKIP() << "unifont.hex is not installed";
    }
};

TEST_F(GfxFont, HelloDrawsLikeUnifont)
{
    const std::vector<char32_t> hello = fonttest::helloText();
    expectDrawsLikeUnifont(hello, hello);
}

TEST_F(GfxFont, AsciiDrawsLikeUnifont)
{
    expectDrawsLikeUnifont(fonttest::asciiText(), fonttest::asciiText());
}

TEST_F(GfxFont, EveryGb2312HanziDrawsLikeUnifontInFontsUnderTheLimit)
{
    // 6,763 glyphs of 32 bytes do not fit one GFX font; 2,000 a font do.
    const std::vector<char32_t> hanzi = fonttest::gb2312Hanzi();
    ASSERT_EQ(hanzi.size(), 6763u);
    for (std::size_t start = 0; start < hanzi.size(); start += 2000) {
        const std::vector<char32_t> part(hanzi.begin() + std::ptrdiff_t(start),
                                         hanzi.begin() + std::ptrdiff_t(std::min(start + 2000, hanzi.size())));
        expectDrawsLikeUnifont(part, part);
    }
}

TEST_F(GfxFont, TheRangeIsContiguousWithEmptyGlyphsBetweenCharacters)
{
    const std::string header = writeOk(kProperties, unifont::tightGlyphs(fonttest::distinct(fonttest::helloText())));
    const gfxreader::Font font = gfxreader::read(header, kProperties.name);
    ASSERT_EQ(font.error, "");
    EXPECT_EQ(font.first, 0x20);
    EXPECT_EQ(font.last, 0x6587);
    ASSERT_EQ(font.glyphs.size(), std::size_t(0x6587 - 0x20 + 1));
    // The space: no dots, no size, its advance kept.
    const gfxreader::Glyph& space = font.glyphs[0];
    EXPECT_EQ(space.width, 0);
    EXPECT_EQ(space.height, 0);
    EXPECT_EQ(space.xAdvance, 8);
    // 'A' is not in the text: nothing drawn, the pen stays.
    const gfxreader::Glyph& a = font.glyphs[0x41 - 0x20];
    EXPECT_EQ(a.width + a.height + a.xAdvance + a.xOffset + a.yOffset, 0);
    // Each glyph starts on a byte, right after the previous one's bits.
    const gfxreader::Glyph& e = font.glyphs[U'e' - 0x20];
    const gfxreader::Glyph& h = font.glyphs[U'H' - 0x20];
    EXPECT_EQ(e.bitmapOffset, h.bitmapOffset + (h.width * h.height + 7) / 8);
}

TEST_F(GfxFont, TheHeaderCommentComesFirstAndCannotEndEarly)
{
    const std::string header
        = writeOk(kProperties, unifont::tightGlyphs({U'A'}), "korvane-cli charset --set list:a*/b.txt\n--for gfx");
    EXPECT_EQ(header.rfind("/*\n * korvane-cli charset --set list:a*\\/b.txt\n * --for gfx\n */\n", 0), 0u) << header;
    EXPECT_EQ(header.find("#include"), std::string::npos);
    EXPECT_EQ(header.find("typedef"), std::string::npos);
}

TEST_F(GfxFont, LimitsAreRefusedBeforeAnythingIsWritten)
{
    auto glyph = [](char32_t code, int width, int height, int advance, int xOffset, int yOffset) {
        TightGlyph g;
        g.code = code;
        g.width = width;
        g.height = height;
        g.advance = advance;
        g.xOffset = xOffset;
        g.yOffset = yOffset;
        g.rows.assign(std::size_t(height * g.stride()), 0xFF);
        return g;
    };
    struct Case {
        const char* what;
        std::vector<TightGlyph> glyphs;
        int lineHeight;
        FontLimit limit;
        const char* says;
    };
    const Case cases[] = {
        {"all GB2312 hanzi", unifont::tightGlyphs(fonttest::gb2312Hanzi()), 16, FontLimit::BitmapBytes,
         "the bitmaps take 197166 bytes, over the 65535 that GFX's 16-bit offsets reach; write a smaller range, or "
         "use --for u8g2 or --for lvgl"},
        {"a code past U+FFFF", {glyph(U'A', 1, 1, 1, 0, -1), glyph(0x20000, 1, 1, 1, 0, -1)}, 16,
         FontLimit::CodeTooLarge, "GFX fonts hold codes up to U+FFFF, and U+20000 is past it; leave it out, or use "
         "--for lvgl"},
        {"too wide", {glyph(U'A', 256, 1, 1, 0, -1)}, 16, FontLimit::GlyphWidth,
         "the glyph of U+0041 is 256 dots wide, over GFX's 255"},
        {"too high", {glyph(U'A', 1, 256, 1, 0, -1)}, 16, FontLimit::GlyphHeight,
         "the glyph of U+0041 is 256 dots high"},
        {"too far", {glyph(U'A', 1, 1, 256, 0, -1)}, 16, FontLimit::GlyphAdvance, "advances 256 dots"},
        {"too far left", {glyph(U'A', 1, 1, 1, -129, -1)}, 16, FontLimit::GlyphOffset,
         "the glyph of U+0041 lies -129 dots from the pen, outside GFX's -128..127; draw the font smaller, or use "
         "--for lvgl"},
        {"too far down", {glyph(U'A', 1, 1, 1, 0, 128)}, 16, FontLimit::GlyphOffset, "lies 128 dots"},
        {"two of a code", {glyph(U'A', 1, 1, 1, 0, -1), glyph(U'A', 1, 1, 1, 0, -1)}, 16, FontLimit::DuplicateCode,
         "two glyphs have the code U+0041"},
        {"tall lines", {glyph(U'A', 1, 1, 1, 0, -1)}, 256, FontLimit::LineHeight, "the line height is 256 dots"},
        {"nothing", {}, 16, FontLimit::NoGlyphs, "no glyphs"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        const WriteResult r = writeGfx(out, {"f", {14, 2, c.lineHeight}}, c.glyphs, "comment");
        EXPECT_EQ(r.limit, c.limit) << c.what;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << c.what << ": " << r.message;
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(out.str(), "") << c.what;
    }

    // At the edges, everything fits.
    std::ostringstream out;
    EXPECT_TRUE(writeGfx(out, {"f", {14, 2, 255}},
                         std::vector<TightGlyph>{glyph(0xFFFF, 255, 255, 255, -128, 127), glyph(0, 1, 1, 0, 127, -128)},
                         "")
                    .ok());
}

// The declarations of gfxfont.h as the library has them, and a program that draws the code
// points on its command line as the library's drawChar and write do, printing the canvas.
const char kGfxDeclarations[] = R"(#include <stdint.h>
typedef struct {
  uint16_t bitmapOffset;
  uint8_t width;
  uint8_t height;
  uint8_t xAdvance;
  int8_t xOffset;
  int8_t yOffset;
} GFXglyph;
typedef struct {
  uint8_t *bitmap;
  GFXglyph *glyph;
  uint16_t first;
  uint16_t last;
  uint8_t yAdvance;
} GFXfont;
)";

const char kDrawProgram[] = R"(#include <stdio.h>
#include <stdlib.h>
#define PROGMEM
DECLARATIONS
#include "font.h"
static char canvas[16][512];
int main(int argc, char **argv)
{
  const GFXfont *font = &hello16;
  int cursor = 0, width = atoi(argv[1]), i, x, y;
  for (y = 0; y < 16; y++)
    for (x = 0; x < width; x++)
      canvas[y][x] = '.';
  for (i = 2; i < argc; i++) {
    unsigned code = (unsigned)strtoul(argv[i], NULL, 16);
    const GFXglyph *g;
    unsigned bo, bit = 0, bits = 0;
    if (code < font->first || code > font->last)
      continue;
    g = &font->glyph[code - font->first];
    bo = g->bitmapOffset;
    for (y = 0; y < g->height; y++)
      for (x = 0; x < g->width; x++) {
        if (!(bit++ & 7))
          bits = font->bitmap[bo++];
        if (bits & 0x80)
          canvas[14 + g->yOffset + y][cursor + g->xOffset + x] = '#';
        bits <<= 1;
      }
    cursor += g->xAdvance;
  }
  for (y = 0; y < 16; y++)
    printf("%.*s\n", width, canvas[y]);
  return 0;
}
)";

std::string program()
{
    std::string p = kDrawProgram;
    p.replace(p.find("DECLARATIONS"), 12, kGfxDeclarations);
    return p;
}

TEST_F(GfxFont, CompilesAsCAndCxxAndDrawsHello)
{
    const std::vector<char32_t> hello = fonttest::helloText();
    const std::string header = writeOk(kProperties, unifont::tightGlyphs(fonttest::distinct(hello)), "korvane-cli charset --for gfx");
    fonttest::TempDir dir;
    fonttest::writeText(dir / "font.h", header);
    fonttest::writeText(dir / "draw.c", program());
    fonttest::writeText(dir / "draw.cpp", program());

    const int width = fonttest::unifontWidth(hello);
    Canvas expected(width, 16);
    fonttest::drawUnifont(expected, hello, 0, unifont::kAscent);
    std::string args = " " + std::to_string(width);
    for (char32_t c : hello) {
        char code[16];
        std::snprintf(code, sizeof code, " %X", unsigned(c));
        args += code;
    }

    const struct {
        const char* compiler;
        const char* source;
    } builds[] = {{"gcc", "draw.c"}, {"g++", "draw.cpp"}};
    int built = 0;
    for (const auto& b : builds) {
        if (!fonttest::haveTool(b.compiler))
            continue;
        const std::string exe = (dir / (std::string(b.source) + ".out")).string();
        ASSERT_EQ(fonttest::run(std::string(b.compiler) + " -std=" + (b.compiler[1] == '+' ? "c++17" : "c99")
                                + " -Wall -Wextra -pedantic -Werror -o " + exe + " " + (dir / b.source).string()),
                  0)
            << b.compiler;
        std::string output;
        ASSERT_EQ(fonttest::run(exe + args, &output), 0);
        EXPECT_EQ(output, expected.picture()) << b.compiler;
        ++built;
    }
    if (built == 0)
        GTEST_SKIP() << "neither gcc nor g++ is installed";
}

TEST_F(GfxFont, CompilesForAvrIntoProgramMemory)
{
    // ASCII: an 8-bit AVR holds no array over 32 KB, and a range reaching the hanzi makes a
    // glyph table of 7 bytes a code.
    if (!fonttest::haveTool("avr-gcc") || !fonttest::haveTool("avr-objdump"))
        GTEST_SKIP() << "avr-gcc is not installed";
    const std::string header = writeOk(kProperties, unifont::tightGlyphs(fonttest::asciiText()), "korvane-cli charset --for gfx");
    fonttest::TempDir dir;
    fonttest::writeText(dir / "font.h", header);
    fonttest::writeText(dir / "font.c", std::string("#include <avr/pgmspace.h>\n") + kGfxDeclarations
                                            + "#include \"font.h\"\n"
                                              "const GFXfont *use(void) { return &hello16; }\n");
    const std::string object = (dir / "font.o").string();
    ASSERT_EQ(fonttest::run("avr-gcc -mmcu=atmega328p -Os -Wall -Wextra -pedantic -Werror -c -o " + object + " "
                            + (dir / "font.c").string()),
              0);
    std::string symbols;
    ASSERT_EQ(fonttest::run("avr-objdump -t " + object, &symbols), 0);
    for (const char* name : {"hello16Bitmaps", "hello16Glyphs", "hello16"}) {
        const std::size_t at = symbols.find(std::string(" ") + name + "\n");
        ASSERT_NE(at, std::string::npos) << name << "\n" << symbols;
        const std::size_t lineStart = symbols.rfind('\n', at) + 1;
        EXPECT_NE(symbols.substr(lineStart, at - lineStart).find(".progmem"), std::string::npos)
            << symbols.substr(lineStart, at - lineStart + 20);
    }
}

} // namespace
