// What the three font writers share: the font's name must be a C identifier, a glyph whose
// rows do not match its size is refused, the options comment comes first (and only when
// there is one), and a stream that refuses the text is reported rather than taken as written.
#include "core/GfxFont.h"
#include "core/LvglFont.h"
#include "core/U8g2Font.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Writer = WriteResult (*)(std::ostream&, const FontProperties&, std::span<const TightGlyph>, const std::string&);

WriteResult lvgl(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs, const std::string& c)
{
    return writeLvgl(out, properties, glyphs, c);
}

const struct {
    const char* format;
    Writer write;
    const char* firstLine; // without a comment
} kWriters[] = {
    {"gfx", writeGfx, "const uint8_t fontBitmaps[] PROGMEM = {"},
    {"u8g2", writeU8g2, "const uint8_t font[] U8G2_FONT_SECTION(\"font\") ="},
    {"lvgl", lvgl, "#ifdef LV_LVGL_H_INCLUDE_SIMPLE"},
};

std::vector<TightGlyph> twoGlyphs()
{
    TightGlyph dot;
    dot.code = U'.';
    dot.width = dot.height = 1;
    dot.advance = 2;
    dot.yOffset = -1;
    dot.rows = {0x80};
    TightGlyph space;
    space.code = U' ';
    space.advance = 4;
    return {dot, space};
}

const FontMetrics kMetrics{7, 2, 9};

TEST(FontWriters, TheNameMustBeACIdentifier)
{
    for (const auto& w : kWriters)
        for (const char* name : {"", "9lives", "my-font", "字库", "int", "class", "_Bool"}) {
            std::ostringstream out;
            const WriteResult r = w.write(out, {name, kMetrics}, twoGlyphs(), "comment");
            EXPECT_EQ(r.limit, FontLimit::BadName) << w.format << " " << name;
            EXPECT_EQ(out.str(), "") << w.format;
        }
}

TEST(FontWriters, ThePrefixNamesTheFontOneUnderscoreACharacter)
{
    const struct {
        const char* prefix;
        const char* name;
    } cases[] = {
        {"fonts/hzk16", "hzk16"},           {"out/9my-font.v2", "_9my_font_v2"},
        {"字库", "__"},                      {"lib/a字b", "a_b"},
        {"int", "int_"},                    {"build/char", "char_"},
        {"x/\xE5\xAD", "_"}, // a cut UTF-8 character: one '_' as well
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fontformat::fontNameOf(c.prefix), c.name) << c.prefix;
        EXPECT_TRUE(fontformat::checkName(fontformat::fontNameOf(c.prefix)).ok()) << c.prefix;
    }
}

TEST(FontWriters, AGlyphWhoseRowsDoNotMatchItsSizeIsRefused)
{
    std::vector<TightGlyph> glyphs = twoGlyphs();
    glyphs[0].height = 3; // one row of data for three
    for (const auto& w : kWriters) {
        std::ostringstream out;
        const WriteResult r = w.write(out, {"font", kMetrics}, glyphs, "");
        EXPECT_EQ(r.limit, FontLimit::BadGlyph) << w.format;
        EXPECT_EQ(r.code, U'.') << w.format;
        EXPECT_EQ(out.str(), "") << w.format;
    }
}

TEST(FontWriters, TheCommentComesFirstOnlyWhenThereIsOne)
{
    for (const auto& w : kWriters) {
        std::ostringstream with, without;
        ASSERT_TRUE(w.write(with, {"font", kMetrics}, twoGlyphs(), "korvane-cli charset --set ascii").ok());
        ASSERT_TRUE(w.write(without, {"font", kMetrics}, twoGlyphs(), "").ok());
        EXPECT_EQ(with.str().rfind("/*\n * korvane-cli charset --set ascii\n */\n", 0), 0u) << w.format;
        EXPECT_EQ(with.str().find("/*\n * korvane-cli", 1), std::string::npos) << w.format;
        EXPECT_NE(without.str().rfind("/*", 0), 0u) << w.format;
        EXPECT_EQ(without.str().rfind(std::string(w.firstLine), 0), 0u) << w.format << ":\n" << without.str();
    }
}

TEST(FontWriters, AStreamThatRefusesTheTextIsReported)
{
    for (const auto& w : kWriters) {
        std::ostringstream out;
        out.setstate(std::ios::badbit);
        const WriteResult r = w.write(out, {"font", kMetrics}, twoGlyphs(), "comment");
        EXPECT_EQ(r.limit, FontLimit::WriteFailed) << w.format;
        EXPECT_FALSE(r.message.empty()) << w.format;
    }
}

TEST(FontWriters, StatsCountGlyphsAndBytes)
{
    for (const auto& w : kWriters) {
        std::ostringstream out;
        const WriteResult r = w.write(out, {"font", kMetrics}, twoGlyphs(), "");
        ASSERT_TRUE(r.ok()) << w.format;
        EXPECT_EQ(r.stats.glyphs, 2u) << w.format;
        EXPECT_GT(r.stats.dataBytes, 0u) << w.format;
        EXPECT_LT(r.stats.dataBytes, 200u) << w.format;
    }
}

TEST(FontWriters, GlyphsPreparedAheadGiveTheSameFont)
{
    // The glyphs in an order of their own: the prepared work follows each glyph, not a slot.
    std::vector<TightGlyph> glyphs = twoGlyphs();
    TightGlyph bar;
    bar.code = 0x4E00;
    bar.width = 70; // wider than a machine word of dots
    bar.height = 2;
    bar.advance = 72;
    bar.yOffset = -5;
    bar.rows.assign(2 * 9, 0xFF);
    bar.rows[9] = 0x0F;
    glyphs.insert(glyphs.begin(), bar);
    const struct {
        const char* format;
        std::string (*prepare)(const TightGlyph&);
        WriteResult (*write)(std::ostream&, const FontProperties&, std::span<const TightGlyph>, std::span<const std::string>,
                             const std::string&);
        Writer plain;
    } cases[] = {{"u8g2", prepareU8g2Glyph, writeU8g2, writeU8g2}, {"lvgl", prepareLvglGlyph, writeLvgl, lvgl}};
    for (const auto& c : cases) {
        std::vector<std::string> prepared;
        for (const TightGlyph& g : glyphs)
            prepared.push_back(c.prepare(g));
        std::ostringstream ahead, here;
        ASSERT_TRUE(c.write(ahead, {"font", kMetrics}, glyphs, prepared, "comment").ok()) << c.format;
        ASSERT_TRUE(c.plain(here, {"font", kMetrics}, glyphs, "comment").ok()) << c.format;
        EXPECT_EQ(ahead.str(), here.str()) << c.format;
    }
}

TEST(FontWriters, RawCellsAreTheAdvanceWideAndTheLineHigh)
{
    std::vector<TightGlyph> glyphs = twoGlyphs(); // advances 2 and 4: a byte a row each
    EXPECT_EQ(fontformat::rawCellBytes(glyphs, 9), 18u);
    TightGlyph tall;
    tall.code = U'W';
    tall.width = 10; // wider than its advance and taller than the line
    tall.height = 12;
    tall.advance = 9;
    glyphs.push_back(tall);
    EXPECT_EQ(fontformat::rawCellBytes(glyphs, 9), 18u + 12u * 2u);
}

} // namespace
