// u8g2 fonts: what a reader written from u8g2's font format description draws from the written
// string equals Unifont's published bits, below and above U+0100; the header tells the font's
// box and heights; glyphs past the format's limits are refused before anything is written; the
// string compiles to the very bytes the reader decoded.
#include "core/U8g2Font.h"

#include "FontTestSupport.h"
#include "U8g2Reader.h"

#include <gtest/gtest.h>

#include <sstream>

using fonttest::Canvas;

namespace {

const FontProperties kProperties{"unifont16", unifont::metrics()};

std::string writeOk(const std::vector<char32_t>& set, const std::string& comment = "")
{
    std::ostringstream out;
    const WriteResult r = writeU8g2(out, kProperties, unifont::tightGlyphs(fonttest::distinct(set)), comment);
    EXPECT_TRUE(r.ok()) << r.message;
    return out.str();
}

void expectDrawsLikeUnifont(const std::vector<char32_t>& set, const std::vector<char32_t>& text)
{
    const u8g2reader::Font font = u8g2reader::read(writeOk(set), kProperties.name);
    ASSERT_EQ(font.error, "");
    // Every glyph's runs fill its box exactly, or u8g2's decoder would run past it.
    for (char32_t code : fonttest::distinct(set)) {
        const std::optional<u8g2reader::Glyph> g = u8g2reader::glyph(font, unsigned(code));
        ASSERT_TRUE(g) << std::hex << unsigned(code);
        ASSERT_EQ(g->dots.size(), std::size_t(g->width * g->height)) << std::hex << unsigned(code);
        ASSERT_LE(g->codedBytes, 255u);
    }
    const int width = fonttest::unifontWidth(text);
    Canvas drawn(width, 16), expected(width, 16);
    EXPECT_EQ(u8g2reader::draw(drawn, font, text, 0, unifont::kAscent), width);
    fonttest::drawUnifont(expected, text, 0, unifont::kAscent);
    EXPECT_EQ(drawn.outside(), 0);
    EXPECT_TRUE(drawn == expected) << (width <= 200 ? "drawn:\n" + drawn.picture() + "expected:\n" + expected.picture()
                                                    : std::string("the canvases differ"));
}

class U8g2Font : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!unifont::available())
            GTEST_SKIP() << "unifont.hex is not installed";
    }
};

TEST_F(U8g2Font, HelloDrawsLikeUnifont)
{
    expectDrawsLikeUnifont(fonttest::helloText(), fonttest::helloText());
}

TEST_F(U8g2Font, AsciiAloneAndHanziAloneDrawLikeUnifont)
{
    // Fonts with only one of the two parts: the other is just its end mark (and the table).
    expectDrawsLikeUnifont(fonttest::asciiText(), fonttest::asciiText());
    const std::vector<char32_t> hanzi{U'中', U'文', U'啊', U'齄'};
    expectDrawsLikeUnifont(hanzi, hanzi);
}

TEST_F(U8g2Font, AsciiWithEveryGb2312HanziDrawsLikeUnifont)
{
    std::vector<char32_t> set = fonttest::asciiText();
    const std::vector<char32_t> hanzi = fonttest::gb2312Hanzi();
    set.insert(set.end(), hanzi.begin(), hanzi.end());
    expectDrawsLikeUnifont(set, set);
}

TEST_F(U8g2Font, CodesWithoutGlyphsAreNotFound)
{
    const u8g2reader::Font font = u8g2reader::read(writeOk(fonttest::helloText()), kProperties.name);
    ASSERT_EQ(font.error, "");
    for (unsigned code : {unsigned('A'), unsigned('z'), 0x21u, 0x4E00u, 0x6586u, 0x6588u, 0xFFFFu})
        EXPECT_FALSE(u8g2reader::glyph(font, code)) << std::hex << code;
    const std::optional<u8g2reader::Glyph> space = u8g2reader::glyph(font, ' ');
    ASSERT_TRUE(space);
    EXPECT_EQ(space->width, 0);
    EXPECT_EQ(space->height, 0);
    EXPECT_EQ(space->advance, 8);
}

TEST_F(U8g2Font, TheHeaderGivesTheBoxAndTheReferenceHeights)
{
    // Hello 中文 in Unifont: boxes from x 0 to 15 ('文') and from 2 below the baseline ('文', with no
    // 'g' or '(' in the set) to 14 above ('中'); 'A' is missing too, so the font's ascent
    // and descent stand in for the letters'.
    const u8g2reader::Font hello = u8g2reader::read(writeOk(fonttest::helloText()), kProperties.name);
    ASSERT_EQ(hello.error, "");
    EXPECT_EQ(u8g2reader::headerByte(hello, 9), 15);
    EXPECT_EQ(u8g2reader::headerByte(hello, 10), 16);
    EXPECT_EQ(u8g2reader::signedHeaderByte(hello, 11), 0);
    EXPECT_EQ(u8g2reader::signedHeaderByte(hello, 12), -2);
    EXPECT_EQ(u8g2reader::signedHeaderByte(hello, 13), 14);
    EXPECT_EQ(u8g2reader::signedHeaderByte(hello, 14), -2);

    // With ASCII, 'A' reaches 10 above the baseline, 'g' 2 below, '(' from 1 below to 11 above
    // (read off unifont.hex).
    const u8g2reader::Font ascii = u8g2reader::read(writeOk(fonttest::asciiText()), kProperties.name);
    ASSERT_EQ(ascii.error, "");
    EXPECT_EQ(u8g2reader::signedHeaderByte(ascii, 13), 10);
    EXPECT_EQ(u8g2reader::signedHeaderByte(ascii, 14), -2);
    EXPECT_EQ(u8g2reader::signedHeaderByte(ascii, 15), 11);
    EXPECT_EQ(u8g2reader::signedHeaderByte(ascii, 16), -1);
    // Every run width fits the library's one-byte reads.
    for (std::size_t i = 2; i <= 8; ++i) {
        EXPECT_GE(u8g2reader::headerByte(ascii, i), 1) << i;
        EXPECT_LE(u8g2reader::headerByte(ascii, i), 8) << i;
    }
}

TEST_F(U8g2Font, LimitsAreRefusedNamingTheGlyph)
{
    // 100 x 100 dots of noise: thousands of short runs, far past 255 coded bytes.
    TightGlyph noise;
    noise.code = 0x4E00;
    noise.width = noise.height = 100;
    noise.advance = 100;
    noise.yOffset = -100;
    noise.rows.resize(100 * 13);
    std::uint32_t state = 12345;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            state = state * 1103515245u + 12345u;
            if ((state >> 16) & 1)
                noise.setDot(x, y);
        }
    auto sized = [](char32_t code, int height, int advance, int xOffset) {
        TightGlyph g;
        g.code = code;
        g.width = 1;
        g.height = height;
        g.advance = advance;
        g.xOffset = xOffset;
        g.yOffset = -height;
        g.rows.assign(std::size_t(height), 0x80);
        return g;
    };
    struct Case {
        const char* what;
        std::vector<TightGlyph> glyphs;
        FontLimit limit;
        char32_t code;
        const char* says;
    };
    const Case cases[] = {
        {"noise", {unifont::tightGlyph(U'A'), noise}, FontLimit::CodedGlyphBytes, 0x4E00,
         "the glyph of U+4E00 takes "},
        {"a code past U+FFFF", {unifont::tightGlyph(U'A'), sized(0x1F600, 1, 1, 0)}, FontLimit::CodeTooLarge, 0x1F600,
         "u8g2 fonts hold codes up to U+FFFF, and U+1F600 is past it"},
        {"too high", {sized(U'A', 128, 1, 0)}, FontLimit::GlyphHeight, U'A', "is 128 dots high, over u8g2's 127"},
        {"too far", {sized(U'A', 1, 128, 0)}, FontLimit::GlyphAdvance, U'A', "advances 128 dots"},
        {"too far left", {sized(U'A', 1, 1, -129)}, FontLimit::GlyphOffset, U'A', "lies -129 dots from the pen"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        const WriteResult r = writeU8g2(out, kProperties, c.glyphs, "comment");
        EXPECT_EQ(r.limit, c.limit) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << c.what << ": " << r.message;
        EXPECT_EQ(out.str(), "") << c.what;
    }
    // At the edges, everything fits.
    std::ostringstream out;
    const WriteResult r = writeU8g2(out, kProperties, std::vector<TightGlyph>{sized(0xFFFF, 127, 127, -128), sized(U'A', 1, -128, 127)}, "");
    EXPECT_TRUE(r.ok()) << r.message;
    const u8g2reader::Font font = u8g2reader::read(out.str(), kProperties.name);
    const std::optional<u8g2reader::Glyph> last = u8g2reader::glyph(font, 0xFFFF);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->height, 127);
    EXPECT_EQ(last->advance, 127);
    EXPECT_EQ(last->x, -128);
}

TEST_F(U8g2Font, WideGlyphsAndLongRepeatsComeBackDotForDot)
{
    // Rows wider than a machine word, runs longer than any field, and one pair repeated
    // hundreds of times.
    const struct {
        const char* what;
        int width, height;
        bool (*dot)(int x, int y);
    } cases[] = {
        {"solid", 200, 4, [](int, int) { return true; }},
        {"stripes", 200, 6, [](int, int y) { return y % 2 == 0; }},
        {"sparse across words", 200, 5, [](int x, int y) { return (x + 3 * y) % 67 == 0; }},
        {"every other dot", 200, 8, [](int x, int) { return x % 2 == 0; }},
        {"steps", 130, 9, [](int x, int y) { return x >= 60 + y && x < 70 + 3 * y; }},
    };
    for (const auto& c : cases) {
        TightGlyph g;
        g.code = 0x4E00;
        g.width = c.width;
        g.height = c.height;
        g.advance = 127;
        g.xOffset = -10;
        g.yOffset = -c.height;
        g.rows.assign(std::size_t(c.height) * std::size_t(g.stride()), 0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (c.dot(x, y))
                    g.setDot(x, y);
        std::ostringstream out;
        const WriteResult r = writeU8g2(out, kProperties, std::vector<TightGlyph>{unifont::tightGlyph(U'A'), g}, "");
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.message;
        const u8g2reader::Font font = u8g2reader::read(out.str(), kProperties.name);
        ASSERT_EQ(font.error, "") << c.what;
        std::string error;
        const std::optional<u8g2reader::Glyph> read = u8g2reader::glyph(font, 0x4E00, &error);
        ASSERT_TRUE(read) << c.what << ": " << error;
        ASSERT_EQ(read->width, c.width) << c.what;
        ASSERT_EQ(read->height, c.height) << c.what;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(read->dots[std::size_t(y * c.width + x)] != 0, c.dot(x, y))
                    << c.what << " at (" << x << ", " << y << ")";
    }
}

TEST_F(U8g2Font, TheStringCompilesToTheBytesTheReaderDecoded)
{
    // Every byte value, through the escapes: ASCII and a few hanzi carry most of them.
    std::vector<char32_t> set = fonttest::asciiText();
    set.insert(set.end(), {U'中', U'文', U'字', U'库'});
    const std::string header = writeOk(set, "korvane-cli charset --for u8g2");
    EXPECT_EQ(header.rfind("/*\n * korvane-cli charset --for u8g2\n */\nconst uint8_t unifont16[] "
                           "U8G2_FONT_SECTION(\"unifont16\") =\n",
                           0),
              0u)
        << header.substr(0, 200);
    const u8g2reader::Font font = u8g2reader::read(header, kProperties.name);
    ASSERT_EQ(font.error, "");

    fonttest::TempDir dir;
    fonttest::writeText(dir / "font.h", header);
    const std::string program = "#include <stdint.h>\n#include <stdio.h>\n#define U8G2_FONT_SECTION(name)\n"
                                "#include \"font.h\"\n"
                                "int main(void) { fwrite(unifont16, 1, sizeof unifont16 - 1, stdout); return 0; }\n";
    fonttest::writeText(dir / "dump.c", program);
    fonttest::writeText(dir / "dump.cpp", program);
    int built = 0;
    for (const char* compiler : {"gcc", "g++"}) {
        if (!fonttest::haveTool(compiler))
            continue;
        const bool cxx = compiler[1] == '+';
        const std::string exe = (dir / (cxx ? "dump-cxx" : "dump-c")).string();
        ASSERT_EQ(fonttest::run(std::string(compiler) + (cxx ? " -std=c++17" : " -std=c99")
                                + " -Wall -Wextra -pedantic -Werror -o " + exe + " "
                                + (dir / (cxx ? "dump.cpp" : "dump.c")).string()),
                  0)
            << compiler;
        std::string bytes;
        ASSERT_EQ(fonttest::run(exe, &bytes), 0);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), font.bytes) << compiler;
        ++built;
    }
    if (built == 0)
        GTEST_SKIP() << "neither gcc nor g++ is installed";
}

} // namespace
