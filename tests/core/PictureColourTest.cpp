#include "core/BlockLayout.h"
#include "core/ColourFormat.h"
#include "core/PictureConvert.h"
#include "core/PictureDots.h"
#include "core/PicturePixels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Eight pixels of known colour, 4 x 2: red, green, blue, white; black, mid grey, nothing
// (alpha 0) and red at alpha 0x80, which over white is FF 7F 7F.
const std::vector<std::uint32_t> kKnown = {
    0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u, 0x00123456u, 0x80FF0000u,
};

PictureSettings valuesAt(ColourFormat format, unsigned w, unsigned h, PictureMode mode = PictureMode::Tiles)
{
    PictureSettings s;
    s.dotWidth = w;
    s.dotHeight = h;
    s.mode = mode;
    s.colour = format;
    return s;
}

PictureConversion convert(const std::vector<std::uint32_t>& pixels, int w, int h, const PictureSettings& s)
{
    return convertPicture({pixels.data(), w, h, std::size_t(w)}, s);
}

std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    char text[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(text, sizeof text, "%02X", b);
        out += (out.empty() ? "" : " ") + std::string(text);
    }
    return out;
}

struct KnownCase {
    ColourFormat format;
    bool littleEndian;
    ScanMode scan;
    const char* bytes;
};

// The words of the eight pixels written out: every format, both byte orders, rows and columns.
const KnownCase kKnownCases[] = {
    {ColourFormat::Rgb565, false, ScanMode::Horizontal, "F8 00 07 E0 00 1F FF FF 00 00 84 10 FF FF FB EF"},
    {ColourFormat::Rgb565, true, ScanMode::Horizontal, "00 F8 E0 07 1F 00 FF FF 00 00 10 84 FF FF EF FB"},
    {ColourFormat::Rgb565, false, ScanMode::Vertical, "F8 00 00 00 07 E0 84 10 00 1F FF FF FF FF FB EF"},
    {ColourFormat::Rgb565, true, ScanMode::Vertical, "00 F8 00 00 E0 07 10 84 1F 00 FF FF FF FF EF FB"},
    {ColourFormat::Rgb888, false, ScanMode::Horizontal,
     "FF 00 00 00 FF 00 00 00 FF FF FF FF 00 00 00 80 80 80 FF FF FF FF 7F 7F"},
    {ColourFormat::Rgb888, true, ScanMode::Horizontal,
     "00 00 FF 00 FF 00 FF 00 00 FF FF FF 00 00 00 80 80 80 FF FF FF 7F 7F FF"},
    {ColourFormat::Argb8888, false, ScanMode::Horizontal,
     "FF FF 00 00 FF 00 FF 00 FF 00 00 FF FF FF FF FF FF 00 00 00 FF 80 80 80 00 00 00 00 80 FF 00 00"},
    {ColourFormat::Argb8888, true, ScanMode::Horizontal,
     "00 00 FF FF 00 FF 00 FF FF 00 00 FF FF FF FF FF 00 00 00 FF 80 80 80 FF 00 00 00 00 00 00 FF 80"},
    {ColourFormat::Rgb332, false, ScanMode::Horizontal, "E0 1C 03 FF 00 92 FF ED"},
    {ColourFormat::Rgb332, true, ScanMode::Vertical, "E0 00 1C 92 03 FF FF ED"},
    // Luminance 0.299 R + 0.587 G + 0.114 B: 4C 96 1D FF / 00 80 FF A5.
    {ColourFormat::Gray8, false, ScanMode::Horizontal, "4C 96 1D FF 00 80 FF A5"},
    {ColourFormat::Gray4, false, ScanMode::Horizontal, "49 1F 08 FA"},
    {ColourFormat::Gray4, false, ScanMode::Vertical, "40 98 1F FA"},
    {ColourFormat::Gray2, false, ScanMode::Horizontal, "63 2E"},
    // Seven colours: the palette is exactly them, by value: 000000 0000FF 00FF00 808080
    // FF0000 FF7F7F FFFFFF.
    {ColourFormat::Index8, false, ScanMode::Horizontal, "04 02 01 06 00 03 06 05"},
    {ColourFormat::Index4, false, ScanMode::Horizontal, "42 16 03 65"},
};

TEST(PictureColour, KnownColoursGiveTheirWordsInEveryFormatAndOrder)
{
    for (const KnownCase& c : kKnownCases) {
        SCOPED_TRACE(std::string(colourName(c.format)) + (c.littleEndian ? " le " : " be ") +
                     (c.scan == ScanMode::Horizontal ? "h" : "v"));
        const PictureConversion out = convert(kKnown, 4, 2, valuesAt(c.format, 4, 2));
        ASSERT_TRUE(out.ok()) << out.error;
        const BlockLayout layout{4, 2, c.scan, c.littleEndian && colourBits(c.format) >= 16, false,
                                 colourBits(c.format)};
        EXPECT_EQ(hex(packTiles(out, layout)), c.bytes);
    }
}

// A grey ramp of eight steps, 4 x 2: 00 20 40 60 / 80 A0 C0 FF.
const std::vector<std::uint32_t> kRamp = {
    0xFF000000u, 0xFF202020u, 0xFF404040u, 0xFF606060u, 0xFF808080u, 0xFFA0A0A0u, 0xFFC0C0C0u, 0xFFFFFFFFu,
};

struct RampCase {
    ColourFormat format;
    bool littleEndian;
    Palette palette;
    const char* bytes;
};

TEST(PictureColour, GreyRampGivesItsWordsInEveryFormatAndOrder)
{
    // Worked by hand from each format's bit layout: rgb565 takes 5, 6 and 5 top bits (0x20 is
    // 4, 8, 4: 0x2104), rgb332 3, 3 and 2 (0x20 is 1, 1, 0: 0x24), a grey's luminance is itself.
    const RampCase cases[] = {
        {ColourFormat::Rgb565, false, {}, "00 00 21 04 42 08 63 0C 84 10 A5 14 C6 18 FF FF"},
        {ColourFormat::Rgb565, true, {}, "00 00 04 21 08 42 0C 63 10 84 14 A5 18 C6 FF FF"},
        {ColourFormat::Rgb888, false, {}, "00 00 00 20 20 20 40 40 40 60 60 60 80 80 80 A0 A0 A0 C0 C0 C0 FF FF FF"},
        {ColourFormat::Argb8888, false, {},
         "FF 00 00 00 FF 20 20 20 FF 40 40 40 FF 60 60 60 FF 80 80 80 FF A0 A0 A0 FF C0 C0 C0 FF FF FF FF"},
        {ColourFormat::Argb8888, true, {},
         "00 00 00 FF 20 20 20 FF 40 40 40 FF 60 60 60 FF 80 80 80 FF A0 A0 A0 FF C0 C0 C0 FF FF FF FF FF"},
        {ColourFormat::Rgb332, false, {}, "00 24 49 6D 92 B6 DB FF"},
        {ColourFormat::Gray8, false, {}, "00 20 40 60 80 A0 C0 FF"},
        {ColourFormat::Gray4, false, {}, "02 46 8A CF"},
        {ColourFormat::Gray2, false, {}, "05 AF"},
        // Nearest entries: 0x80 is nearer white than black; 0x20 black, 0x40 and 0x60 0x55,
        // 0x80 to 0xC0 0xAA.
        {ColourFormat::Index1, false, {0x000000, 0xFFFFFF}, "00 F0"},
        {ColourFormat::Index2, false, {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF}, "05 AB"},
        {ColourFormat::Index8, false, {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF}, "00 00 01 01 02 02 02 03"},
    };
    for (const RampCase& c : cases) {
        SCOPED_TRACE(std::string(colourName(c.format)) + (c.littleEndian ? " le" : " be"));
        PictureSettings s = valuesAt(c.format, 4, 2);
        s.palette = c.palette;
        const PictureConversion out = convert(kRamp, 4, 2, s);
        ASSERT_TRUE(out.ok()) << out.error;
        const BlockLayout layout{4, 2, ScanMode::Horizontal, c.littleEndian && colourBits(c.format) >= 16, false,
                                 colourBits(c.format)};
        EXPECT_EQ(hex(packTiles(out, layout)), c.bytes);
    }
}

TEST(PictureColour, IndexedFormatsCarryTheirPalette)
{
    const PictureConversion out = convert(kKnown, 4, 2, valuesAt(ColourFormat::Index4, 4, 2));
    EXPECT_EQ(out.palette, (Palette{0x000000, 0x0000FF, 0x00FF00, 0x808080, 0xFF0000, 0xFF7F7F, 0xFFFFFF}));

    // A palette given is used as it stands, each pixel its nearest entry.
    PictureSettings s = valuesAt(ColourFormat::Index1, 4, 2);
    s.palette = {0xFFFFFF, 0x000000};
    const PictureConversion given = convert(kKnown, 4, 2, s);
    EXPECT_EQ(given.palette, s.palette);
    // red, green, blue, white / black, grey, nothing (white), FF7F7F: 1 1 1 0 / 1 0 0 0.
    EXPECT_EQ(hex(packTiles(given, BlockLayout{4, 2, ScanMode::Horizontal, false, false, 1})), "E0 80");
    EXPECT_EQ(hex(packTiles(given, BlockLayout{4, 2, ScanMode::Vertical, false, false, 1})), "C0 80 80 00");
}

TEST(PictureColour, BackgroundTakesTransparencyExceptInArgb)
{
    PictureSettings s = valuesAt(ColourFormat::Rgb888, 2, 1);
    s.background = 0x102030;
    const std::vector<std::uint32_t> edge = {0x00FFFFFFu, 0x80FFFFFFu};
    // Nothing there is the background; half of white (alpha 0x80) over 10 20 30 is 88 90 98.
    EXPECT_EQ(hex(convert(edge, 2, 1, s).values), "10 20 30 88 90 98");
    s.colour = ColourFormat::Argb8888;
    EXPECT_EQ(hex(convert(edge, 2, 1, s).values), "00 00 00 00 80 FF FF FF");
}

TEST(PictureColour, PaddingAndPlacesOutsideTheGlyphAreTheBackground)
{
    // Tiles: a 3 x 1 picture in 2 x 1 tiles pads the second tile.
    PictureSettings s = valuesAt(ColourFormat::Rgb565, 2, 1);
    s.background = 0x0000FF;
    const std::vector<std::uint32_t> three = {0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u};
    const PictureConversion tiles = convert(three, 3, 1, s);
    ASSERT_EQ(tiles.tiles.size(), 2u);
    EXPECT_EQ(hex(tiles.values), "F8 00 07 E0 F8 00 00 1F");

    // One glyph at 1:1: what the picture does not cover is the background too.
    PictureSettings g = valuesAt(ColourFormat::Rgb565, 4, 2, PictureMode::SingleGlyph);
    g.fit = PictureFit::Actual;
    const PictureConversion glyph = convert(three, 3, 1, g);
    ASSERT_EQ(glyph.tiles.size(), 1u);
    EXPECT_EQ(hex(glyph.values), "F8 00 07 E0 F8 00 FF FF FF FF FF FF FF FF FF FF");
}

TEST(PictureColour, InkLevelsAreDarknessRoundedToTheDepth)
{
    // Darkness is 255 less the luminance the dot rules use, (11 R + 16 G + 5 B) / 32:
    // red 168, green 128, blue 216, white 0 / black 255, grey 127, nothing 0, FF7F7F 84.
    struct Case {
        unsigned bits;
        const char* bytes;
    };
    for (const Case& c : {Case{4, "A8 D0 F7 05"}, Case{2, "AC D1"}, Case{8, "A8 80 D8 00 FF 7F 00 54"}}) {
        SCOPED_TRACE(c.bits);
        PictureSettings s = valuesAt(ColourFormat::None, 4, 2);
        s.bitsPerPixel = c.bits;
        EXPECT_EQ(hex(convert(kKnown, 4, 2, s).values), c.bytes);
    }
    // Inverted and reversed blocks turn the levels over and the pixels of a byte round.
    PictureSettings s = valuesAt(ColourFormat::None, 4, 2);
    s.bitsPerPixel = 4;
    const PictureConversion out = convert(kKnown, 4, 2, s);
    EXPECT_EQ(hex(packTiles(out, BlockLayout{4, 2, ScanMode::Horizontal, false, true, 4})), "57 2F 08 FA");
    EXPECT_EQ(hex(packTiles(out, BlockLayout{4, 2, ScanMode::Horizontal, true, false, 4})), "8A 0D 7F 50");
}

// Mean of the shown values of a flat field, and the distinct values used.
struct FieldResult {
    double mean = 0;
    std::set<std::uint32_t> used;
};

FieldResult ditherField(ColourFormat format, unsigned bits, std::uint32_t colour, bool dither, const Palette& palette = {})
{
    const int side = 32;
    std::vector<std::uint32_t> field(std::size_t(side) * side, colour);
    PictureSettings s = valuesAt(format, unsigned(side), unsigned(side));
    s.bitsPerPixel = bits;
    s.palette = palette;
    if (dither)
        s.rule = DotRule::Dither;
    const PictureConversion out = convert(field, side, side, s);
    const BlockLayout plain = out.valueLayout(unsigned(side), unsigned(side));
    FieldResult r;
    for (unsigned y = 0; y < unsigned(side); ++y)
        for (unsigned x = 0; x < unsigned(side); ++x) {
            const std::uint32_t v = plain.level(out.values.data(), x, y);
            r.used.insert(v);
            const std::uint32_t shown = format == ColourFormat::None ? v * 255 / ((1u << bits) - 1)
                                                                      : shownColour(format, v, out.palette) & 0xFF;
            r.mean += shown;
        }
    r.mean /= side * side;
    return r;
}

TEST(PictureColour, DitheringMixesTheNearestLevelsToTheTrueValue)
{
    // Grey 0x60 (96): gray2 shows 85 or 170, gray4 85 or 102, rgb565's blue 90 or 99, a palette
    // of four greys 0x55 or 0xAA; ink of 2 bits wants darkness 159 between 85 and 170.
    struct Case {
        ColourFormat format;
        unsigned bits;
        double want;
        Palette palette;
    };
    const Palette fourGreys = {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF};
    for (const Case& c : {Case{ColourFormat::Gray2, 1, 96, {}}, Case{ColourFormat::Gray4, 1, 96, {}},
                          Case{ColourFormat::Rgb565, 1, 96, {}}, Case{ColourFormat::Rgb332, 1, 96, {}},
                          Case{ColourFormat::Index2, 1, 96, fourGreys}, Case{ColourFormat::Index8, 1, 96, fourGreys},
                          Case{ColourFormat::None, 2, 159, {}}, Case{ColourFormat::None, 4, 159, {}}}) {
        SCOPED_TRACE(std::string(colourName(c.format)) + " " + std::to_string(c.bits));
        const FieldResult plain = ditherField(c.format, c.bits, 0xFF606060u, false, c.palette);
        const FieldResult dithered = ditherField(c.format, c.bits, 0xFF606060u, true, c.palette);
        EXPECT_EQ(plain.used.size(), 1u);
        EXPECT_GE(dithered.used.size(), 2u);
        EXPECT_NEAR(dithered.mean, c.want, 1.5);
        EXPECT_GT(std::abs(plain.mean - c.want), std::abs(dithered.mean - c.want));
    }
    // Eight bits a channel has nothing to diffuse: the same words either way.
    const FieldResult plain = ditherField(ColourFormat::Rgb888, 1, 0xFF606060u, false);
    const FieldResult dithered = ditherField(ColourFormat::Rgb888, 1, 0xFF606060u, true);
    EXPECT_EQ(plain.used, dithered.used);
}

TEST(PictureColour, LinesInAnyOrderGiveTheSameTiles)
{
    // A turned or interlaced picture comes in columns or sparse rows: dithering and choosing
    // a palette wait for it whole and give what rows in order give.
    std::vector<std::uint32_t> photo;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            photo.push_back(0xFF000000u | std::uint32_t(x * 10) << 16 | std::uint32_t(y * 12) << 8 | std::uint32_t(x * y));
    for (ColourFormat format : {ColourFormat::Rgb565, ColourFormat::Index4, ColourFormat::Gray2}) {
        SCOPED_TRACE(std::string(colourName(format)));
        PictureSettings s = valuesAt(format, 8, 8);
        s.rule = DotRule::Dither;
        const PictureConversion rows = convert(photo, 24, 20, s);
        ValueTilesSink sink(s);
        ASSERT_EQ(sink.begin(24, 20), "");
        std::vector<std::uint32_t> column(20);
        for (int x = 23; x >= 0; --x) {
            for (int y = 0; y < 20; ++y)
                column[std::size_t(y)] = photo[std::size_t(y) * 24 + std::size_t(x)];
            sink.line(x, 0, 0, 1, column.data(), 20);
        }
        const PictureConversion columns = sink.finish();
        ASSERT_TRUE(columns.ok());
        EXPECT_EQ(columns.values, rows.values);
        EXPECT_EQ(columns.palette, rows.palette);
    }
}

TEST(PictureColour, MedianCutSpreadsAPaletteOverManyColours)
{
    // A grey ramp of 256 levels, 64 pixels each, into 4 colours.
    std::vector<std::uint32_t> ramp;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.push_back(0xFF000000u | std::uint32_t(x) * 0x010101u);
    const PictureConversion out = convert(ramp, 256, 64, valuesAt(ColourFormat::Index2, 256, 64));
    ASSERT_EQ(out.palette.size(), 4u);
    for (std::uint32_t c : out.palette)
        EXPECT_EQ(c & 0xFF, (c >> 8) & 0xFF) << std::hex << c; // greys stay grey
    EXPECT_LT(out.palette.front() & 0xFF, 0x40u);
    EXPECT_GT(out.palette.back() & 0xFF, 0xC0u);
    // Every pixel takes its nearest entry.
    const BlockLayout plain = out.valueLayout(256, 64);
    for (unsigned x = 0; x < 256; ++x) {
        const std::size_t want = nearestEntry(out.palette, int(x), int(x), int(x));
        ASSERT_EQ(plain.level(out.values.data(), x, 0), want) << x;
    }
}

TEST(PictureColour, PaletteFilesAreReadWithTheirFaultsNamed)
{
    std::string error;
    EXPECT_EQ(parsePalette("FF0000\r\n#00ff00\n\n; note\n  0000FF  \n", 4, error),
              (Palette{0xFF0000, 0x00FF00, 0x0000FF}));
    struct Case {
        const char* text;
        std::size_t most;
        const char* error;
    };
    for (const Case& c : {Case{"FF0000\nFF00\n", 4, "line 2: a colour is six hexadecimal digits RRGGBB, not 'FF00'"},
                          Case{"FF0000\nGG0000\n", 4, "line 2: a colour is six"},
                          Case{"000000\n111111\n222222\n", 2, "line 3: more than 2 colours"},
                          Case{"\n; nothing\n", 2, "no colour in it"}}) {
        error.clear();
        EXPECT_FALSE(parsePalette(c.text, c.most, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(PictureColour, ShownColoursWidenEveryChannel)
{
    const Palette none;
    EXPECT_EQ(shownColour(ColourFormat::Rgb565, 0x8410, none), 0xFF848284u);
    EXPECT_EQ(shownColour(ColourFormat::Rgb565, 0xFFFF, none), 0xFFFFFFFFu);
    EXPECT_EQ(shownColour(ColourFormat::Rgb332, 0x92, none), 0xFF9292AAu);
    EXPECT_EQ(shownColour(ColourFormat::Gray4, 0x8, none), 0xFF888888u);
    EXPECT_EQ(shownColour(ColourFormat::Index2, 1, Palette{0x000000, 0x123456}), 0xFF123456u);
    EXPECT_EQ(shownColour(ColourFormat::Index2, 3, Palette{0x000000}), 0xFF000000u);
}

TEST(PictureColour, WorkspaceLayoutFollowsTheColourPicture)
{
    GlyphWorkspace ws;
    ws.m_scanMode = ScanMode::Page;
    ws.m_reverseBits = true;
    ws.m_invert = true;
    ws.setDotSize(8, 8);
    PictureSettings s = valuesAt(ColourFormat::Rgb565, 8, 8);
    s.littleEndian = true;
    ws.m_pictureSource = PictureSource{"a.png", s, 1};
    const BlockLayout colour = BlockLayout::of(ws);
    EXPECT_EQ(colour.bitsPerPixel, 16u);
    EXPECT_EQ(colour.scan, ScanMode::Vertical);
    EXPECT_TRUE(colour.reverseBits); // little-endian
    EXPECT_FALSE(colour.invert);
    EXPECT_EQ(ws.blockSize(), 128u);
    // Text is generated in the workspace's own layout.
    EXPECT_EQ(BlockLayout::ofText(ws).bitsPerPixel, 1u);
    ws.m_pictureSource->settings.littleEndian = false;
    EXPECT_FALSE(BlockLayout::of(ws).reverseBits);
    ws.m_pictureSource.reset();
    EXPECT_EQ(ws.blockSize(), 8u);
}

} // namespace
