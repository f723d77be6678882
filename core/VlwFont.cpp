#include "core/VlwFont.h"

#include <algorithm>
#include <vector>

namespace {

using fontformat::codeName;
using fontformat::limitBroken;

constexpr int kVersion = 11;

void appendWord(std::string& out, std::uint32_t v)
{
    out += char(v >> 24);
    out += char((v >> 16) & 0xFF);
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

WriteResult checkGlyph(const TightGlyph& g)
{
    const std::string name = "the glyph of " + codeName(g.code);
    const std::string instead = "; draw the font smaller, or use --for lvgl";
    if (g.code > 0xFFFF)
        return limitBroken(FontLimit::CodeTooLarge, g.code, g.code,
                           codeName(g.code) + " is past U+FFFF, the last code TFT_eSPI's loader keeps");
    if (g.width > 255)
        return limitBroken(FontLimit::GlyphWidth, g.code, g.width,
                           name + " is " + std::to_string(g.width) + " dots wide, over 255" + instead);
    if (g.height > 255)
        return limitBroken(FontLimit::GlyphHeight, g.code, g.height,
                           name + " is " + std::to_string(g.height) + " dots high, over 255" + instead);
    if (g.advance < 0 || g.advance > 255)
        return limitBroken(FontLimit::GlyphAdvance, g.code, g.advance,
                           name + " advances " + std::to_string(g.advance) + " dots, outside 0..255" + instead);
    if (g.xOffset < -128 || g.xOffset > 127 || -g.yOffset < -32768 || -g.yOffset > 32767)
        return limitBroken(FontLimit::GlyphOffset, g.code, g.xOffset < -128 || g.xOffset > 127 ? g.xOffset : g.yOffset,
                           name + " lies too far from the pen for the loader's offsets" + instead);
    return {};
}

} // namespace

WriteResult writeVlw(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                     const std::string& headerComment)
{
    if (WriteResult r = fontformat::checkDepth(properties, glyphs, {8}, "TFT_eSPI smooth"); !r.ok())
        return r;
    std::vector<const TightGlyph*> sorted;
    if (WriteResult r = fontformat::sortGlyphs(glyphs, sorted); !r.ok())
        return r;
    if (sorted.size() > 0xFFFF)
        return limitBroken(FontLimit::GlyphCount, 0, (long long)sorted.size(),
                           "TFT_eSPI's loader counts at most 65535 glyphs, and these are " + std::to_string(sorted.size())
                               + "; write a smaller set");
    for (const TightGlyph* g : sorted)
        if (WriteResult r = checkGlyph(*g); !r.ok())
            return r;

    const int lineHeight = std::max(properties.metrics.lineHeight, properties.metrics.ascent + properties.metrics.descent);
    std::string bytes;
    appendWord(bytes, std::uint32_t(sorted.size()));
    appendWord(bytes, kVersion);
    appendWord(bytes, std::uint32_t(lineHeight));
    appendWord(bytes, 0);
    appendWord(bytes, std::uint32_t(properties.metrics.ascent));
    appendWord(bytes, std::uint32_t(properties.metrics.descent));
    std::size_t bitmapBytes = 0;
    for (const TightGlyph* g : sorted) {
        appendWord(bytes, g->code);
        appendWord(bytes, std::uint32_t(g->height));
        appendWord(bytes, std::uint32_t(g->width));
        appendWord(bytes, std::uint32_t(g->advance));
        appendWord(bytes, std::uint32_t(-g->yOffset)); // up from the baseline to the top row
        appendWord(bytes, std::uint32_t(g->xOffset));
        appendWord(bytes, 0);
        bitmapBytes += std::size_t(g->width) * std::size_t(g->height);
    }
    bytes.reserve(bytes.size() + bitmapBytes);
    for (const TightGlyph* g : sorted)
        bytes.append(reinterpret_cast<const char*>(g->rows.data()), std::size_t(g->width) * std::size_t(g->height));

    out.write(bytes.data(), std::streamsize(bytes.size()));
    // The target keeps the file as it stands, in flash or on its file system.
    return fontformat::finishWrite(out, "TFT_eSPI",
                                   {.glyphs = sorted.size(), .bitmapBytes = bitmapBytes, .dataBytes = bytes.size()});
}
