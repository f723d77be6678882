// LVGL fonts: what a reader written from LVGL's description of its C fonts draws from the
// written file equals Unifont's published bits; the character maps stay few and compact; the
// file compiles against declarations written from LVGL's headers, as LVGL 8 and as LVGL 9, and a
// program walking the compiled tables draws the same text.
#include "core/LvglFont.h"

#include "FontTestSupport.h"
#include "LvglReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using fonttest::Canvas;

namespace {

const FontProperties kProperties{"unifont16", unifont::metrics()};

std::string writeOk(const std::vector<TightGlyph>& glyphs, const std::string& comment = "")
{
    std::ostringstream out;
    const WriteResult r = writeLvgl(out, kProperties, glyphs, comment);
    EXPECT_TRUE(r.ok()) << r.message;
    return out.str();
}

std::string writeOk(const std::vector<char32_t>& set, const std::string& comment = "")
{
    return writeOk(unifont::tightGlyphs(fonttest::distinct(set)), comment);
}

void expectDrawsLikeUnifont(const std::vector<char32_t>& set, const std::vector<char32_t>& text)
{
    const lvglreader::Font font = lvglreader::read(writeOk(set), kProperties.name);
    ASSERT_EQ(font.error, "");
    EXPECT_EQ(font.lineHeight, 16);
    EXPECT_EQ(font.baseLine, 2);
    EXPECT_EQ(font.bpp, 1);
    const int width = fonttest::unifontWidth(text);
    Canvas drawn(width, 16), expected(width, 16);
    EXPECT_EQ(lvglreader::draw(drawn, font, text, 0, 0), width);
    fonttest::drawUnifont(expected, text, 0, unifont::kAscent);
    EXPECT_EQ(drawn.outside(), 0);
    EXPECT_TRUE(drawn == expected) << (width <= 200 ? "drawn:\n" + drawn.picture() + "expected:\n" + expected.picture()
                                                    : std::string("the canvases differ"));
}

class LvglFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!unifont::available())
            GTEST_SKIP() << "unifont.hex is not installed";
    }
};

TEST_F(LvglFont, HelloDrawsLikeUnifont)
{
    expectDrawsLikeUnifont(fonttest::helloText(), fonttest::helloText());
}

TEST_F(LvglFont, AsciiWithEveryGb2312HanziDrawsLikeUnifont)
{
    std::vector<char32_t> set = fonttest::asciiText();
    const std::vector<char32_t> hanzi = fonttest::gb2312Hanzi();
    set.insert(set.end(), hanzi.begin(), hanzi.end());
    expectDrawsLikeUnifont(set, set);
}

TEST_F(LvglFont, CharacterMapsAreFewRangesAndSparseLists)
{
    // ASCII is one run: a single format 0 range. The GB2312 hanzi are scattered over
    // U+4E00-U+9FA0 with runs shorter than a map is worth: sparse lists. Everything not in the
    // set has no glyph.
    std::vector<char32_t> set = fonttest::asciiText();
    const std::vector<char32_t> hanzi = fonttest::gb2312Hanzi();
    set.insert(set.end(), hanzi.begin(), hanzi.end());
    const lvglreader::Font font = lvglreader::read(writeOk(set), kProperties.name);
    ASSERT_EQ(font.error, "");
    ASSERT_GE(font.cmaps.size(), 2u);
    EXPECT_LE(font.cmaps.size(), 40u);
    EXPECT_EQ(font.cmaps[0].type, "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY");
    EXPECT_EQ(font.cmaps[0].rangeStart, 0x20);
    EXPECT_EQ(font.cmaps[0].rangeLength, 95);
    long long listed = 0;
    for (const lvglreader::CharMap& m : font.cmaps) {
        if (m.type == "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY") {
            listed += m.listLength;
            EXPECT_EQ((long long)m.unicodeList.size(), m.listLength);
        }
        EXPECT_LE(m.rangeLength, 65535);
    }
    EXPECT_GT(listed, 6000);
    EXPECT_EQ(font.glyphs.size(), set.size() + 1); // id 0 is nobody's
    for (char32_t absent : {char32_t(0x1F), char32_t(0x7F), char32_t(0x4E02), char32_t(0x9FA5), char32_t(0x10000)})
        EXPECT_EQ(lvglreader::glyphId(font, absent), 0) << std::hex << unsigned(absent);
    // The space keeps its advance and has no box.
    const lvglreader::GlyphDsc& space = font.glyphs.at(std::size_t(lvglreader::glyphId(font, U' ')));
    EXPECT_EQ(space.advW, 8 * 16);
    EXPECT_EQ(space.boxW + space.boxH + space.ofsX + space.ofsY, 0);
}

TEST_F(LvglFont, RefusesWhatItCannotWrite)
{
    TightGlyph backwards = unifont::tightGlyph(U'A');
    backwards.advance = -1;
    struct Case {
        const char* what;
        std::vector<TightGlyph> glyphs;
        unsigned bpp;
        FontLimit limit;
        const char* says;
    };
    const Case cases[] = {
        {"3 bits a pixel", unifont::tightGlyphs({U'A'}), 3, FontLimit::BitsPerPixel,
         "LVGL fonts hold 1, 2, 4, 8 bits a pixel, not 3"},
        {"1-bit glyphs in a 4-bit font", unifont::tightGlyphs({U'A'}), 4, FontLimit::BadGlyph,
         "the glyph of U+0041 has 1 bits a pixel, the font 4"},
        {"a negative advance", {backwards}, 1, FontLimit::GlyphAdvance, "advances -1 dots"},
        {"no glyphs", {}, 1, FontLimit::NoGlyphs, "no glyphs"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        FontProperties properties = kProperties;
        properties.bitsPerPixel = c.bpp;
        const WriteResult r = writeLvgl(out, properties, c.glyphs, "comment");
        EXPECT_EQ(r.limit, c.limit) << c.what;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << c.what << ": " << r.message;
        EXPECT_EQ(out.str(), "") << c.what;
    }
}

// Declarations of LVGL's font types as lv_font.h and lv_font_fmt_txt.h give them, for LVGL 8
// and 9 (LVGL_VERSION_MAJOR), small descriptions or large (LV_FONT_FMT_TXT_LARGE).
const char kLvglDeclarations[] = R"(#ifndef LVGL_H
#define LVGL_H
#pragma GCC system_header
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#define LV_ATTRIBUTE_LARGE_CONST
#ifndef LV_FONT_FMT_TXT_LARGE
#define LV_FONT_FMT_TXT_LARGE 0
#endif
typedef enum { LV_FONT_SUBPX_NONE, LV_FONT_SUBPX_HOR, LV_FONT_SUBPX_VER, LV_FONT_SUBPX_BOTH } lv_font_subpx_t;
typedef struct { int unused; } lv_font_glyph_dsc_t;
#if LVGL_VERSION_MAJOR >= 9
typedef struct lv_draw_buf_t lv_draw_buf_t;
typedef int32_t lv_coord_t;
#else
typedef int16_t lv_coord_t;
#endif
typedef struct _lv_font_t {
  bool (*get_glyph_dsc)(const struct _lv_font_t *, lv_font_glyph_dsc_t *, uint32_t, uint32_t);
#if LVGL_VERSION_MAJOR >= 9
  const void *(*get_glyph_bitmap)(lv_font_glyph_dsc_t *, lv_draw_buf_t *);
#else
  const uint8_t *(*get_glyph_bitmap)(const struct _lv_font_t *, uint32_t);
#endif
  lv_coord_t line_height;
  lv_coord_t base_line;
  uint8_t subpx : 2;
  int8_t underline_position;
  int8_t underline_thickness;
  const void *dsc;
  const struct _lv_font_t *fallback;
  void *user_data;
} lv_font_t;
typedef struct {
#if LV_FONT_FMT_TXT_LARGE == 0
  uint32_t bitmap_index : 20;
  uint32_t adv_w : 12;
  uint8_t box_w;
  uint8_t box_h;
  int8_t ofs_x;
  int8_t ofs_y;
#else
  uint32_t bitmap_index;
  uint32_t adv_w;
  uint16_t box_w;
  uint16_t box_h;
  int16_t ofs_x;
  int16_t ofs_y;
#endif
} lv_font_fmt_txt_glyph_dsc_t;
enum {
  LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL,
  LV_FONT_FMT_TXT_CMAP_SPARSE_FULL,
  LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY,
  LV_FONT_FMT_TXT_CMAP_SPARSE_TINY
};
typedef uint8_t lv_font_fmt_txt_cmap_type_t;
typedef struct {
  uint32_t range_start;
  uint16_t range_length;
  uint16_t glyph_id_start;
  const uint16_t *unicode_list;
  const void *glyph_id_ofs_list;
  uint16_t list_length;
  lv_font_fmt_txt_cmap_type_t type;
} lv_font_fmt_txt_cmap_t;
typedef struct {
  uint32_t last_letter;
  uint32_t last_glyph_id;
} lv_font_fmt_txt_glyph_cache_t;
typedef struct {
  const uint8_t *glyph_bitmap;
  const lv_font_fmt_txt_glyph_dsc_t *glyph_dsc;
  const lv_font_fmt_txt_cmap_t *cmaps;
  const void *kern_dsc;
  uint16_t kern_scale;
  uint16_t cmap_num : 9;
  uint16_t bpp : 4;
  uint16_t kern_classes : 1;
  uint16_t bitmap_format : 2;
#if LVGL_VERSION_MAJOR == 8
  lv_font_fmt_txt_glyph_cache_t *cache;
#else
  uint8_t stride;
#endif
} lv_font_fmt_txt_dsc_t;
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *, lv_font_glyph_dsc_t *, uint32_t, uint32_t);
#if LVGL_VERSION_MAJOR >= 9
const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *, lv_draw_buf_t *);
#else
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *, uint32_t);
#endif
#endif
)";

// Looks the code points on its command line up through the compiled tables (format 0 tiny and
// sparse tiny maps) and draws them on a 16-row line, printing it.
const char kDrawProgram[] = R"(#include "lvgl.h"
#include <stdio.h>
#include <stdlib.h>
extern const lv_font_t unifont16;
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *f, lv_font_glyph_dsc_t *d, uint32_t a, uint32_t b)
{
  (void)f; (void)d; (void)a; (void)b;
  return false;
}
#if LVGL_VERSION_MAJOR >= 9
const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *d, lv_draw_buf_t *b)
{
  (void)d; (void)b;
  return NULL;
}
#else
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *f, uint32_t a)
{
  (void)f; (void)a;
  return NULL;
}
#endif
static char canvas[16][512];
static uint32_t glyph_id(const lv_font_fmt_txt_dsc_t *dsc, uint32_t code)
{
  unsigned m, i;
  for (m = 0; m < dsc->cmap_num; m++) {
    const lv_font_fmt_txt_cmap_t *c = &dsc->cmaps[m];
    uint32_t rcp = code - c->range_start;
    if (code < c->range_start || rcp >= c->range_length)
      continue;
    if (c->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY)
      return c->glyph_id_start + rcp;
    for (i = 0; i < c->list_length; i++)
      if (c->unicode_list[i] == rcp)
        return c->glyph_id_start + i;
  }
  return 0;
}
int main(int argc, char **argv)
{
  const lv_font_fmt_txt_dsc_t *dsc = (const lv_font_fmt_txt_dsc_t *)unifont16.dsc;
  int width = atoi(argv[1]), pen = 0, baseline = unifont16.line_height - unifont16.base_line, i, x, y;
  for (y = 0; y < 16; y++)
    for (x = 0; x < width; x++)
      canvas[y][x] = '.';
  for (i = 2; i < argc; i++) {
    uint32_t id = glyph_id(dsc, (uint32_t)strtoul(argv[i], NULL, 16));
    const lv_font_fmt_txt_glyph_dsc_t *g = &dsc->glyph_dsc[id];
    uint32_t bit = g->bitmap_index * 8;
    if (id == 0)
      continue;
    for (y = 0; y < g->box_h; y++)
      for (x = 0; x < g->box_w; x++, bit++)
        if (dsc->glyph_bitmap[bit / 8] & (0x80 >> (bit % 8)))
          canvas[baseline - g->ofs_y - g->box_h + y][pen + g->ofs_x + x] = '#';
    pen += (g->adv_w + 8) / 16;
  }
  for (y = 0; y < 16; y++)
    printf("%.*s\n", width, canvas[y]);
  return 0;
}
)";

TEST_F(LvglFont, CompilesForLvgl8And9AndTheCompiledTablesDrawHello)
{
    if (!fonttest::haveTool("gcc"))
        GTEST_SKIP() << "gcc is not installed";
    const std::vector<char32_t> hello = fonttest::helloText();
    const std::string font = writeOk(hello, "korvane-cli charset --for lvgl");
    EXPECT_EQ(font.rfind("/*\n * korvane-cli charset --for lvgl\n */\n", 0), 0u) << font.substr(0, 100);

    fonttest::TempDir dir;
    fonttest::writeText(dir / "lvgl.h", kLvglDeclarations);
    fonttest::writeText(dir / "font.c", font);
    fonttest::writeText(dir / "draw.c", kDrawProgram);
    const int width = fonttest::unifontWidth(hello);
    Canvas expected(width, 16);
    fonttest::drawUnifont(expected, hello, 0, unifont::kAscent);
    std::string args = " " + std::to_string(width);
    for (char32_t c : hello) {
        char code[16];
        std::snprintf(code, sizeof code, " %X", unsigned(c));
        args += code;
    }

    for (int version : {8, 9})
        for (int large : {0, 1}) {
            const std::string flags = " -std=c99 -Wall -Wextra -pedantic -Werror -DLV_LVGL_H_INCLUDE_SIMPLE -I"
                                      + dir.path().string() + " -DLVGL_VERSION_MAJOR=" + std::to_string(version)
                                      + " -DLV_FONT_FMT_TXT_LARGE=" + std::to_string(large);
            const std::string exe = (dir / "draw").string();
            ASSERT_EQ(fonttest::run("gcc" + flags + " -o " + exe + " " + (dir / "font.c").string() + " "
                                    + (dir / "draw.c").string()),
                      0)
                << "LVGL " << version << ", large " << large;
            std::string output;
            ASSERT_EQ(fonttest::run(exe + args, &output), 0);
            EXPECT_EQ(output, expected.picture()) << "LVGL " << version << ", large " << large;
        }
    // LVGL 7 and earlier have other structures: the file says so instead of failing obscurely.
    std::string output;
    EXPECT_NE(fonttest::run("gcc -std=c99 -c -DLV_LVGL_H_INCLUDE_SIMPLE -DLVGL_VERSION_MAJOR=7 -I" + dir.path().string()
                                + " -o " + (dir / "font7.o").string() + " " + (dir / "font.c").string() + " 2>&1",
                            &output),
              0);
    EXPECT_NE(output.find("unifont16 is a font for LVGL 8 or 9"), std::string::npos) << output;
}

TEST_F(LvglFont, AGlyphPastTheSmallDescriptionsAsksForLargeOnes)
{
    if (!fonttest::haveTool("gcc"))
        GTEST_SKIP() << "gcc is not installed";
    TightGlyph wide;
    wide.code = U'W';
    wide.width = 300;
    wide.height = 2;
    wide.advance = 300;
    wide.yOffset = -2;
    wide.rows.assign(std::size_t(2 * wide.stride()), 0xFF);
    const std::string font = writeOk({unifont::tightGlyph(U'A'), wide});
    const lvglreader::Font read = lvglreader::read(font, kProperties.name);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.glyphs.at(2).boxW, 300);
    EXPECT_EQ(read.glyphs.at(2).advW, 300 * 16);

    fonttest::TempDir dir;
    fonttest::writeText(dir / "lvgl.h", kLvglDeclarations);
    fonttest::writeText(dir / "font.c", font);
    const std::string compile = "gcc -std=c99 -Wall -Wextra -pedantic -Werror -c -DLV_LVGL_H_INCLUDE_SIMPLE "
                                "-DLVGL_VERSION_MAJOR=9 -I"
                                + dir.path().string() + " -o " + (dir / "font.o").string() + " "
                                + (dir / "font.c").string() + " 2>&1";
    std::string output;
    EXPECT_NE(fonttest::run(compile, &output), 0);
    EXPECT_NE(output.find("unifont16 needs LV_FONT_FMT_TXT_LARGE 1 in lv_conf.h"), std::string::npos) << output;
    EXPECT_EQ(fonttest::run(compile + " -DLV_FONT_FMT_TXT_LARGE=1", &output), 0) << output;
}

} // namespace
