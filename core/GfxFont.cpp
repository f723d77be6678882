#include "core/GfxFont.h"

#include <cstdio>
#include <vector>

using fontformat::codeName;
using fontformat::limitBroken;

namespace {

constexpr char32_t kLastCode = 0xFFFF;
constexpr std::size_t kMaxBitmapBytes = 0xFFFF;
constexpr int kMaxSize = 255;
constexpr int kMinOffset = -128, kMaxOffset = 127;
// What every limit message advises: a GFX font that does not fit must shrink or change format.
const char kAdvice[] = "; write a smaller range, or use --for u8g2 or --for lvgl";
// A glyph too large is no matter of the range, and u8g2 holds no larger glyphs than GFX does.
const char kGlyphAdvice[] = "; draw the font smaller, or use --for lvgl";

WriteResult checkGlyph(const TightGlyph& g)
{
    const std::string name = "the glyph of " + codeName(g.code);
    if (g.code > kLastCode)
        return limitBroken(FontLimit::CodeTooLarge, g.code, g.code,
                           "GFX fonts hold codes up to U+FFFF, and " + codeName(g.code)
                               + " is past it; leave it out, or use --for lvgl");
    if (g.width > kMaxSize)
        return limitBroken(FontLimit::GlyphWidth, g.code, g.width,
                           name + " is " + std::to_string(g.width) + " dots wide, over GFX's 255" + kGlyphAdvice);
    if (g.height > kMaxSize)
        return limitBroken(FontLimit::GlyphHeight, g.code, g.height,
                           name + " is " + std::to_string(g.height) + " dots high, over GFX's 255" + kGlyphAdvice);
    if (g.advance < 0 || g.advance > kMaxSize)
        return limitBroken(FontLimit::GlyphAdvance, g.code, g.advance,
                           name + " advances " + std::to_string(g.advance) + " dots, outside GFX's 0..255" + kGlyphAdvice);
    for (int offset : {g.xOffset, g.yOffset})
        if (offset < kMinOffset || offset > kMaxOffset)
            return limitBroken(FontLimit::GlyphOffset, g.code, offset,
                               name + " lies " + std::to_string(offset)
                                   + " dots from the pen, outside GFX's -128..127" + kGlyphAdvice);
    return {};
}

void appendGlyphLine(std::string& text, std::size_t offset, const TightGlyph& g, char32_t code)
{
    char line[96];
    std::snprintf(line, sizeof line, "  { %5zu, %3d, %3d, %3d, %4d, %4d }", offset, g.width, g.height, g.advance,
                  g.xOffset, g.yOffset);
    text += line;
    text += ", /* " + fontformat::glyphLabel(code) + " */\n";
}

} // namespace

WriteResult writeGfx(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                     const std::string& headerComment)
{
    if (WriteResult r = fontformat::checkName(properties.name); !r.ok())
        return r;
    if (WriteResult r = fontformat::checkDepth(properties, glyphs, {1}, "Adafruit GFX"); !r.ok())
        return r;
    std::vector<const TightGlyph*> sorted;
    if (WriteResult r = fontformat::sortGlyphs(glyphs, sorted); !r.ok())
        return r;
    for (const TightGlyph* g : sorted)
        if (WriteResult r = checkGlyph(*g); !r.ok())
            return r;
    const int lineHeight = properties.metrics.lineHeight;
    if (lineHeight < 0 || lineHeight > kMaxSize)
        return limitBroken(FontLimit::LineHeight, 0, lineHeight,
                           "the line height is " + std::to_string(lineHeight) + " dots, over GFX's 255"
                               + "; draw the font smaller, or use --for u8g2 or --for lvgl");

    std::vector<std::uint8_t> bits;
    std::vector<std::size_t> offsets;
    offsets.reserve(sorted.size());
    for (const TightGlyph* g : sorted) {
        offsets.push_back(bits.size());
        fontformat::appendPackedBits(bits, *g);
    }
    if (bits.size() > kMaxBitmapBytes)
        return limitBroken(FontLimit::BitmapBytes, 0, (long long)bits.size(),
                           "the bitmaps take " + std::to_string(bits.size())
                               + " bytes, over the 65535 that GFX's 16-bit offsets reach" + kAdvice);

    const char32_t first = sorted.front()->code, last = sorted.back()->code;
    const std::string& name = properties.name;
    std::string text;
    text.reserve(bits.size() * 6 + (last - first + 1) * 48 + 256);

    text += "const uint8_t " + name + "Bitmaps[] PROGMEM = {\n";
    // C wants at least one initialiser, even for a font of spaces.
    if (bits.empty())
        text += "  0x00\n";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const std::size_t begin = offsets[i];
        const std::size_t end = i + 1 < sorted.size() ? offsets[i + 1] : bits.size();
        for (std::size_t b = begin; b < end; ++b) {
            text += (b - begin) % 16 == 0 ? "  " : " ";
            fontformat::appendHexByte(text, bits[b]);
            if (b + 1 < bits.size())
                text += ',';
            if ((b - begin) % 16 == 15 || b + 1 == end)
                text += '\n';
        }
    }
    text += "};\n\n";

    text += "const GFXglyph " + name + "Glyphs[] PROGMEM = {\n";
    const TightGlyph empty;
    std::size_t next = 0;
    for (char32_t code = first; code <= last; ++code) {
        if (sorted[next]->code == code) {
            appendGlyphLine(text, offsets[next], *sorted[next], code);
            ++next;
        } else {
            // A code without a character: nothing drawn, the pen stays.
            appendGlyphLine(text, offsets[next], empty, code);
        }
    }
    text += "};\n\n";

    char tail[128];
    std::snprintf(tail, sizeof tail, ", 0x%04X, 0x%04X, %d};\n", unsigned(first), unsigned(last), lineHeight);
    text += "const GFXfont " + name + " PROGMEM = {(uint8_t *)" + name + "Bitmaps, (GFXglyph *)" + name + "Glyphs"
            + tail;

    fontformat::writeHeaderComment(out, headerComment);
    out << text;
    // On a 32-bit target a GFXglyph takes 8 bytes (its 16-bit offset aligns it) and the
    // GFXfont 16.
    const std::size_t dataBytes = std::max<std::size_t>(bits.size(), 1) + 8 * std::size_t(last - first + 1) + 16;
    return fontformat::finishWrite(out, "GFX",
                                   {.glyphs = sorted.size(), .bitmapBytes = bits.size(), .dataBytes = dataBytes});
}
