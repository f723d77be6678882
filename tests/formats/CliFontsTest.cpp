// korvane-cli charset --for: the installed Unifont drawn by the real program, its files read by
// the readers written from each format's public description, draws exactly Unifont's published
// bits (unifont.hex) placed by Unifont's metrics: "Hello 中文" and every GB2312 hanzi. Limits and
// options that mean nothing to a font are refused with exit 2 and one line, writing nothing;
// the options comment names inputs by file name only, so a font is the same wherever built.
#include "FontTestSupport.h"
#include "GfxReader.h"
#include "LvglReader.h"
#include "U8g2Reader.h"
#include "VlwReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using fonttest::Canvas;

namespace {

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quotedPath(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

struct Cli {
    int status = -1;
    std::string output; // standard output and error together
};

Cli charset(const fonttest::TempDir& dir, const std::string& arguments)
{
    Cli r;
    r.status = fonttest::run("cd " + quotedPath(dir.path()) + " && QT_QPA_PLATFORM=offscreen " KORVANE_CLI
                             " charset " + arguments + " 2>&1",
                             &r.output);
    return r;
}

void writeCodes(const std::filesystem::path& path, const std::vector<char32_t>& codes)
{
    std::string text;
    for (char32_t c : codes) {
        // UTF-8 of the BMP characters these tests use.
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        } else {
            text += char(0xE0 | (c >> 12));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        }
    }
    fonttest::writeText(path, text);
}

// Draws `text` with the font in `file` of `format` on one line whose baseline is Unifont's.
int drawWith(const std::string& format, const std::string& file, const std::string& name, Canvas& canvas,
             const std::vector<char32_t>& text, std::string& error)
{
    if (format == "gfx") {
        const gfxreader::Font font = gfxreader::read(file, name);
        error = font.error;
        return gfxreader::draw(canvas, font, text, 0, unifont::kAscent);
    }
    if (format == "u8g2") {
        const u8g2reader::Font font = u8g2reader::read(file, name);
        error = font.error;
        return u8g2reader::draw(canvas, font, text, 0, unifont::kAscent);
    }
    const lvglreader::Font font = lvglreader::read(file, name);
    error = font.error;
    EXPECT_EQ(font.lineHeight, unifont::kHeight);
    EXPECT_EQ(font.baseLine, unifont::kDescent);
    return lvglreader::draw(canvas, font, text, 0, 0);
}

void expectDrawsLikeUnifont(const std::string& format, const std::string& file, const std::string& name,
                            const std::vector<char32_t>& text)
{
    const int width = fonttest::unifontWidth(text);
    Canvas drawn(width, unifont::kHeight), expected(width, unifont::kHeight);
    std::string error;
    EXPECT_EQ(drawWith(format, file, name, drawn, text, error), width) << format;
    ASSERT_EQ(error, "") << format;
    fonttest::drawUnifont(expected, text, 0, unifont::kAscent);
    EXPECT_EQ(drawn.outside(), 0) << format;
    EXPECT_TRUE(drawn == expected) << format << "\n"
                                   << (width <= 200 ? "drawn:\n" + drawn.picture() + "expected:\n" + expected.picture()
                                                    : std::string("the canvases differ"));
}

const char* const kFormats[] = {"gfx", "u8g2", "lvgl"};

std::string suffixOf(const std::string& format)
{
    return format == "lvgl" ? ".c" : ".h";
}

class CliFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!unifont::available())
            GTEST_SKIP() << "unifont.hex is not installed";
    }
    fonttest::TempDir m_dir;
};

TEST_F(CliFonts, HelloDrawsLikeUnifontInEveryFormatWithTheDefaultBoxAndAFixedOne)
{
    writeCodes(m_dir / "hello.txt", fonttest::helloText());
    for (const std::string format : kFormats)
        for (const std::string box : {"", " --dots 16"}) {
            const Cli r = charset(m_dir, "--set list:hello.txt --font Unifont --font-px 16 --for " + format + box +
                                             " --out hello");
            ASSERT_EQ(r.status, 0) << format << box << ": " << r.output;
            const std::string file = "hello" + suffixOf(format);
            // Only the font's own file: no PREFIX.bin beside it.
            EXPECT_EQ(r.output.find("hello.bin"), std::string::npos) << r.output;
            EXPECT_FALSE(std::filesystem::exists(m_dir / "hello.bin"));
            // Five glyphs 8 dots wide and two 16 wide as 16-row cells: 16 * (5 + 2 * 2) bytes.
            EXPECT_NE(r.output.find(": 7 glyphs, "), std::string::npos) << r.output;
            EXPECT_NE(r.output.find(", 144 as raw 1-bit cells\n"), std::string::npos) << r.output;
            expectDrawsLikeUnifont(format, readText(m_dir / file), "hello", fonttest::helloText());
            std::filesystem::remove(m_dir / file);
        }
}

TEST_F(CliFonts, EveryGb2312HanziDrawsLikeUnifont)
{
    const std::vector<char32_t> hanzi = fonttest::gb2312Hanzi();
    ASSERT_EQ(hanzi.size(), 6763u);
    for (const std::string format : {"u8g2", "lvgl"}) {
        const Cli r = charset(m_dir, "--set gb2312-hanzi --font Unifont --font-px 16 --for " + format +
                                         " --array hanzi --out hz");
        ASSERT_EQ(r.status, 0) << format << ": " << r.output;
        EXPECT_NE(r.output.find(": 6763 glyphs, "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(", 216416 as raw 1-bit cells\n"), std::string::npos) << r.output; // 32 bytes each
        expectDrawsLikeUnifont(format, readText(m_dir / ("hz" + suffixOf(format))), "hanzi", hanzi);
    }
    // GFX's 16-bit offsets reach 64 KB of bitmaps: the set goes into four fonts.
    for (std::size_t part = 0; part < 4; ++part) {
        const std::vector<char32_t> codes(hanzi.begin() + std::ptrdiff_t(part * hanzi.size() / 4),
                                          hanzi.begin() + std::ptrdiff_t((part + 1) * hanzi.size() / 4));
        writeCodes(m_dir / "part.txt", codes);
        const Cli r = charset(m_dir, "--set list:part.txt --font Unifont --font-px 16 --for gfx --out part");
        ASSERT_EQ(r.status, 0) << r.output;
        expectDrawsLikeUnifont("gfx", readText(m_dir / "part.h"), "part", codes);
    }
}

TEST_F(CliFonts, LvglAndVlwFontsHoldTheLibrarysLevels)
{
    // An outline font: its antialiased edges take every level. Drawn in the same 16 x 16 window
    // (--dots), each glyph read back from the font's file is the library's block of the same
    // character at the same depth, pixel for pixel.
    if (!std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"))
        GTEST_SKIP() << "WenQuanYi Zen Hei is not installed";
    // Ascending in GBK and in Unicode alike: the list's slot order and the font's.
    const std::vector<char32_t> codes = {U'@', U'g', U'中', U'字'};
    writeCodes(m_dir / "chars.txt", codes);
    const std::string common = "--set list:chars.txt --font 'WenQuanYi Zen Hei' --font-px 16 --dots 16";
    const struct {
        const char* form;
        unsigned bits;
    } cases[] = {{"lvgl", 2}, {"lvgl", 4}, {"lvgl", 8}, {"vlw", 8}};
    for (const auto& c : cases) {
        const std::string bpp = " --bpp " + std::to_string(c.bits);
        Cli r = charset(m_dir, common + bpp + " --out lib");
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string library = readText(m_dir / "lib.bin");
        const std::size_t stride = (16 * c.bits + 7) / 8, block = 16 * stride;
        ASSERT_EQ(library.size(), codes.size() * block);
        // A row of the library: pixel x at bit x * n from the row's first byte, high bits first.
        const auto libraryLevel = [&](std::size_t k, int x, int y) {
            const std::size_t bit = std::size_t(x) * c.bits;
            const std::uint8_t byte = std::uint8_t(library[k * block + std::size_t(y) * stride + bit / 8]);
            return int((byte >> (8 - c.bits - bit % 8)) & ((1u << c.bits) - 1));
        };

        r = charset(m_dir, common + bpp + " --for " + c.form + " --out font");
        ASSERT_EQ(r.status, 0) << c.form << bpp << ": " << r.output;
        const bool lvgl = std::string(c.form) == "lvgl";
        const lvglreader::Font lvglFont = lvgl ? lvglreader::read(readText(m_dir / "font.c"), "font") : lvglreader::Font{};
        const vlwreader::Font vlwFont = lvgl ? vlwreader::Font{} : vlwreader::read(readText(m_dir / "font.vlw"));
        ASSERT_EQ(lvgl ? lvglFont.error : vlwFont.error, "");
        if (lvgl) {
            EXPECT_EQ(lvglFont.bpp, (long long)c.bits);
        } else {
            EXPECT_EQ(vlwFont.count, codes.size());
            EXPECT_EQ(vlwFont.version, 11u);
        }
        const int baseline = lvgl ? int(lvglFont.lineHeight - lvglFont.baseLine) : vlwFont.ascent;
        int partial = 0;
        for (std::size_t k = 0; k < codes.size(); ++k) {
            fonttest::LevelPlane plane(16, 16);
            ASSERT_TRUE(lvgl ? lvglreader::drawLevels(plane, lvglFont, codes[k], 0, baseline)
                             : vlwreader::drawLevels(plane, vlwFont, codes[k], 0, baseline));
            EXPECT_EQ(plane.outside(), 0);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    ASSERT_EQ(plane.at(x, y), libraryLevel(k, x, y))
                        << c.form << bpp << ", U+" << std::hex << unsigned(codes[k]) << std::dec << " at (" << x
                        << ", " << y << ")";
                    partial += plane.at(x, y) != 0 && plane.at(x, y) != (1 << c.bits) - 1;
                }
        }
        EXPECT_GT(partial, 20) << c.form << bpp; // the edges are grey, not a threshold's dots
    }
}

TEST_F(CliFonts, WhatAFormatCannotHoldOrAnOptionThatMeansNothingExitsTwoWritingNothing)
{
    writeCodes(m_dir / "hello.txt", fonttest::helloText());
    const struct {
        const char* arguments;
        bool limit; // one line; the other cases are usage errors, followed by the usage
        const char* says;
    } cases[] = {
        {"--set gb2312-hanzi --for gfx", true,
         "korvane-cli charset: --for gfx: the bitmaps take 197166 bytes, over the 65535 that GFX's 16-bit offsets "
         "reach; write a smaller range, or use --for u8g2 or --for lvgl; nothing written\n"},
        {"--set unicode:1F600-1F64F --for u8g2", true,
         "korvane-cli charset: --for u8g2: u8g2 fonts hold codes up to U+FFFF, and 80 of the set's characters are "
         "past it (the last U+1F64F); write a smaller range, or use --for lvgl\n"},
        {"--set unicode:10000-1FFFF --for lvgl", true,
         "korvane-cli charset: --for lvgl: LVGL fonts hold at most 65535 glyphs, and the set has 65536; write a "
         "smaller range\n"},
        {"--set list:hello.txt --for gfx --compress", false, "give one of the two"},
        {"--set list:hello.txt --for lvgl --scan v", false, "--scan does not apply to --for lvgl"},
        {"--set list:hello.txt --for u8g2 --format c51", false, "--format does not apply to --for u8g2"},
        {"--set list:hello.txt --for u8g2 --reverse", false, "--reverse does not apply"},
        {"--set list:hello.txt --for u8g2 --qualifier const", false, "--qualifier does not apply"},
        {"--set list:hello.txt --for bdf", false, "--for wants gfx|u8g2|lvgl|vlw, not 'bdf'"},
        {"--set list:hello.txt --for gfx --bpp 4", false, "--for gfx writes 1 bit a pixel: give --bpp 1, not 4"},
        {"--set list:hello.txt --for vlw", false, "--for vlw writes 8 bits a pixel: give --bpp 8"},
        {"--set list:hello.txt --for vlw --bpp 2", false, "--for vlw writes 8 bits a pixel: give --bpp 8, not 2"},
        {"--set list:hello.txt --compress --bpp 2", false, "--compress codes single dots: it takes --bpp 1 only"},
    };
    for (const auto& c : cases) {
        const Cli r = charset(m_dir, std::string(c.arguments) + " --font Unifont --font-px 16 --out font");
        EXPECT_EQ(r.status, 2) << c.arguments << ": " << r.output;
        if (c.limit)
            EXPECT_EQ(r.output, c.says);
        else
            EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << ": " << r.output;
        for (const char* suffix : {".h", ".c", ".bin"})
            EXPECT_FALSE(std::filesystem::exists(m_dir / ("font" + std::string(suffix)))) << c.arguments;
    }
}

TEST_F(CliFonts, TheCommentNamesTheOptionsWithInputsByFileNameAndTheFontIsTheSameWhereverBuilt)
{
    std::filesystem::create_directories(m_dir / "in" / "deep");
    std::filesystem::create_directories(m_dir / "a");
    std::filesystem::create_directories(m_dir / "b" / "c");
    writeCodes(m_dir / "in" / "deep" / "chars.txt", fonttest::helloText());
    const std::string list = (m_dir / "in" / "deep" / "chars.txt").string();
    const Cli a = charset(m_dir, "--set 'list:" + list + "' --font Unifont --font-px 16 --for u8g2 --out a/font");
    const Cli b = charset(m_dir, "--out b/c/font --for u8g2 --font-px 16 --set list:in/deep/chars.txt --font Unifont");
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    const std::string text = readText(m_dir / "a" / "font.h");
    EXPECT_EQ(text.rfind("/*\n * korvane-cli charset --set list:chars.txt --font Unifont --font-px 16 --for u8g2\n"
                         " */\nconst uint8_t font[] U8G2_FONT_SECTION(\"font\") =\n",
                         0),
              0u)
        << text.substr(0, 300);
    EXPECT_EQ(text, readText(m_dir / "b" / "c" / "font.h"));

    // Without --array the prefix's file name names the font, a '_' for each character that
    // cannot be in a C identifier.
    const Cli named = charset(m_dir, "--set list:in/deep/chars.txt --font Unifont --font-px 16 --for u8g2 --out "
                                     "'a/9字-库'");
    ASSERT_EQ(named.status, 0) << named.output;
    EXPECT_NE(readText(m_dir / "a" / "9字-库.h").find("\nconst uint8_t _9___[] U8G2_FONT_SECTION(\"_9___\") =\n"),
              std::string::npos);

    // Every option that shapes the font, in the fixed order whatever the order given.
    const Cli c = charset(m_dir, "--array hz --for lvgl --bpp 4 --dots 20x18 --font-px 16 --font Unifont "
                                 "--set unicode:4E00-4E0F --out a/all");
    ASSERT_EQ(c.status, 0) << c.output;
    EXPECT_EQ(readText(m_dir / "a" / "all.c").rfind("/*\n * korvane-cli charset --set unicode:4E00-4E0F --font Unifont "
                                                    "--font-px 16 --dots 20x18 --bpp 4 --for lvgl --array hz\n */\n",
                                                    0),
              0u);
}

} // namespace
