#include "core/LvglFont.h"

#include "core/Parallel.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <vector>

using fontformat::codeName;
using fontformat::limitBroken;

namespace {

constexpr std::size_t kMaxGlyphs = 0xFFFF;
constexpr std::size_t kMaxMaps = 511;         // cmap_num is 9 bits
constexpr std::size_t kMaxRangeLength = 0xFFFF; // range_length and list_length are 16 bits
constexpr std::size_t kSmallBitmapBytes = std::size_t(1) << 20; // bitmap_index is 20 bits
// A character map takes 20 bytes on a 32-bit target and a sparse list 2 bytes a code. A run
// taken out of a sparse list costs its own map and, in the middle, a second one for the list's
// rest: worth it from 21 codes on.
constexpr std::size_t kFirstMinRun = 21;

struct CharMap {
    std::size_t first, end; // glyph indices, in code order
    bool sparse;
};

// Consecutive codes of at least `minRun` become format 0 ranges; the codes between them fill
// sparse lists, each within 65,535 codes of its start.
std::vector<CharMap> planMaps(const std::vector<const TightGlyph*>& glyphs, std::size_t minRun)
{
    std::vector<CharMap> maps;
    const std::size_t none = SIZE_MAX;
    std::size_t pending = none;
    auto flush = [&](std::size_t end) {
        if (pending != none)
            maps.push_back({pending, end, true});
        pending = none;
    };
    const std::size_t n = glyphs.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && glyphs[j]->code == glyphs[j - 1]->code + 1 && j - i < kMaxRangeLength)
            ++j;
        if (j - i >= minRun) {
            flush(i);
            maps.push_back({i, j, false});
        } else {
            for (std::size_t k = i; k < j; ++k) {
                if (pending != none
                    && (glyphs[k]->code - glyphs[pending]->code >= kMaxRangeLength || k - pending >= kMaxRangeLength))
                    flush(k);
                if (pending == none)
                    pending = k;
            }
        }
        i = j;
    }
    flush(n);
    return maps;
}

struct Placement {
    int boxW, boxH, ofsX, ofsY; // LVGL's box: ofs_y is the bottom edge above the baseline
};

Placement placementOf(const TightGlyph& g)
{
    if (g.width == 0)
        return {0, 0, 0, 0};
    return {g.width, g.height, g.xOffset, -(g.yOffset + g.height)};
}

// The bytes as C initialisers, 16 a line: "    0x3F, 0x00,\n".
void appendBytes(std::string& text, const std::vector<std::uint8_t>& bits, std::size_t begin, std::size_t end)
{
    static const char digits[] = "0123456789ABCDEF";
    const std::size_t count = end - begin;
    const std::size_t at = text.size();
    // " 0x3F," for each byte, and a line's three more spaces of indent and its newline.
    text.resize(at + count * 6 + 4 * ((count + 15) / 16));
    char* p = text.data() + at;
    for (std::size_t b = begin; b < end; ++b) {
        const std::size_t k = b - begin;
        if (k % 16 == 0) {
            *p++ = ' ';
            *p++ = ' ';
            *p++ = ' ';
        }
        const std::uint8_t byte = bits[b];
        *p++ = ' ';
        *p++ = '0';
        *p++ = 'x';
        *p++ = digits[byte >> 4];
        *p++ = digits[byte & 15];
        *p++ = ',';
        if (k % 16 == 15 || b + 1 == end)
            *p++ = '\n';
    }
    text.resize(std::size_t(p - text.data()));
}

// A prepared glyph (prepareLvglGlyph): the count of its bitmap bytes as a 32-bit number, then
// the bitmap's text, its comment line first; no text for a glyph without dots.
constexpr std::size_t kCountBytes = 4;

std::size_t preparedBytes(const std::string& prepared)
{
    std::uint32_t count = 0;
    std::memcpy(&count, prepared.data(), kCountBytes);
    return count;
}

void appendNumber(std::string& text, long long value)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, r.ptr);
}

void appendHex(std::string& text, unsigned value)
{
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, value, 16);
    for (char* c = digits; c != r.ptr; ++c)
        if (*c >= 'a')
            *c = char(*c - 'a' + 'A');
    text += "0x";
    text.append(digits, r.ptr);
}

} // namespace

std::string prepareLvglGlyph(const TightGlyph& glyph)
{
    std::vector<std::uint8_t> bits;
    fontformat::appendPackedBits(bits, glyph);
    std::string out(kCountBytes, '\0');
    const std::uint32_t count = std::uint32_t(bits.size());
    std::memcpy(out.data(), &count, kCountBytes);
    if (!bits.empty()) {
        out += "    /* " + fontformat::glyphLabel(glyph.code) + " */\n";
        appendBytes(out, bits, 0, bits.size());
    }
    return out;
}

WriteResult writeLvgl(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                      const std::string& headerComment)
{
    return writeLvgl(out, properties, glyphs, {}, headerComment);
}

WriteResult writeLvgl(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                      std::span<const std::string> prepared, const std::string& headerComment)
{
    if (WriteResult r = fontformat::checkName(properties.name); !r.ok())
        return r;
    if (WriteResult r = fontformat::checkDepth(properties, glyphs, {1, 2, 4, 8}, "LVGL"); !r.ok())
        return r;
    const unsigned bitsPerPixel = properties.bitsPerPixel;
    std::vector<const TightGlyph*> sorted;
    if (WriteResult r = fontformat::sortGlyphs(glyphs, sorted); !r.ok())
        return r;
    if (sorted.size() > kMaxGlyphs)
        return limitBroken(FontLimit::GlyphCount, 0, (long long)sorted.size(),
                           "LVGL fonts hold at most 65535 glyphs (16-bit glyph ids), and these are "
                               + std::to_string(sorted.size()) + "; write a smaller set");

    bool large = false;
    for (const TightGlyph* g : sorted) {
        const auto name = [&] { return "the glyph of " + codeName(g->code); };
        if (g->code > 0x10FFFF)
            return limitBroken(FontLimit::CodeTooLarge, g->code, g->code, codeName(g->code) + " is not a Unicode code point");
        if (g->advance < 0 || g->advance > 0xFFFFFFF)
            return limitBroken(FontLimit::GlyphAdvance, g->code, g->advance,
                               name() + " advances " + std::to_string(g->advance) + " dots; LVGL advances are from 0");
        const Placement p = placementOf(*g);
        if (p.boxW > 0xFFFF || p.boxH > 0xFFFF)
            return limitBroken(p.boxW > 0xFFFF ? FontLimit::GlyphWidth : FontLimit::GlyphHeight, g->code,
                               std::max(p.boxW, p.boxH), name() + " is over LVGL's 65535 dots");
        for (int offset : {p.ofsX, p.ofsY})
            if (offset < -32768 || offset > 32767)
                return limitBroken(FontLimit::GlyphOffset, g->code, offset,
                                   name() + " lies " + std::to_string(offset)
                                       + " dots from the pen, outside LVGL's -32768..32767");
        // The small descriptions hold 8-bit boxes and offsets and advances in 8.4 fixed point.
        large = large || p.boxW > 255 || p.boxH > 255 || p.ofsX < -128 || p.ofsX > 127 || p.ofsY < -128
                || p.ofsY > 127 || g->advance > 255;
    }

    std::vector<CharMap> maps;
    for (std::size_t minRun = kFirstMinRun;; minRun *= 2) {
        maps = planMaps(sorted, minRun);
        if (maps.size() <= kMaxMaps || minRun > kMaxRangeLength)
            break;
    }
    if (maps.size() > kMaxMaps)
        return limitBroken(FontLimit::CharacterMaps, 0, (long long)maps.size(),
                           "the codes need " + std::to_string(maps.size())
                               + " character maps, over LVGL's 511; write a smaller set");

    // Each glyph's bitmap bytes and their text, made ahead or here.
    const bool ahead = !prepared.empty() && prepared.size() == glyphs.size();
    std::vector<std::string> made;
    if (!ahead) {
        made.resize(sorted.size());
        parallelChunks(sorted.size(), 256, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                made[i] = prepareLvglGlyph(*sorted[i]);
        });
    }
    const auto preparedOf = [&](std::size_t i) -> const std::string& {
        return ahead ? prepared[std::size_t(sorted[i] - glyphs.data())] : made[i];
    };
    std::vector<std::size_t> offsets;
    offsets.reserve(sorted.size() + 1);
    std::size_t bitmapBytes = 0, bitmapText = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        offsets.push_back(bitmapBytes);
        bitmapBytes += preparedBytes(preparedOf(i));
        bitmapText += preparedOf(i).size();
    }
    offsets.push_back(bitmapBytes);
    large = large || offsets[sorted.size() - 1] >= kSmallBitmapBytes;

    const std::string& name = properties.name;
    const int ascent = properties.metrics.ascent;
    const int lineHeight = std::max(properties.metrics.lineHeight, ascent + properties.metrics.descent);
    std::string text;
    text.reserve(bitmapText + sorted.size() * 120 + 4096);
    char line[256];

    text += "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n#include \"lvgl/lvgl.h\"\n#endif\n\n";
    text += "#if !defined(LVGL_VERSION_MAJOR) || LVGL_VERSION_MAJOR < 8\n#error \"" + name
            + " is a font for LVGL 8 or 9\"\n#endif\n";
    if (large)
        text += "\n#if !LV_FONT_FMT_TXT_LARGE\n#error \"" + name
                + " needs LV_FONT_FMT_TXT_LARGE 1 in lv_conf.h: its bitmaps pass 1 MB or a glyph passes 255 "
                  "dots\"\n#endif\n";

    text += "\n/* The glyphs' bitmaps: " + std::to_string(bitsPerPixel) + (bitsPerPixel == 1 ? " bit" : " bits")
            + " a pixel, rows not padded, each glyph from a byte. */\n";
    text += "static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + name + "_glyph_bitmap[] = {\n";
    // C wants at least one initialiser, even for a font of spaces.
    if (bitmapBytes == 0)
        text += "    0x00,\n";
    for (std::size_t i = 0; i < sorted.size(); ++i)
        text.append(preparedOf(i), kCountBytes);
    text += "};\n\n";

    text += "/* The glyphs in code order; advances in 1/16 dot, ofs_y from the baseline up to the box's bottom. */\n";
    text += "static const lv_font_fmt_txt_glyph_dsc_t " + name + "_glyph_dsc[] = {\n";
    text += "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0}, /* id 0: none */\n";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const Placement p = placementOf(*sorted[i]);
        text += "    {.bitmap_index = ";
        appendNumber(text, (long long)offsets[i]);
        text += ", .adv_w = ";
        appendNumber(text, (long long)sorted[i]->advance * 16);
        text += ", .box_w = ";
        appendNumber(text, p.boxW);
        text += ", .box_h = ";
        appendNumber(text, p.boxH);
        text += ", .ofs_x = ";
        appendNumber(text, p.ofsX);
        text += ", .ofs_y = ";
        appendNumber(text, p.ofsY);
        text += "}, /* ";
        text += fontformat::glyphLabel(sorted[i]->code);
        text += " */\n";
    }
    text += "};\n\n";

    std::size_t sparseEntries = 0;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        if (!maps[m].sparse)
            continue;
        const char32_t start = sorted[maps[m].first]->code;
        text += "static const uint16_t " + name + "_unicode_list_" + std::to_string(m) + "[] = {\n";
        for (std::size_t i = maps[m].first; i < maps[m].end; ++i) {
            text += (i - maps[m].first) % 12 == 0 ? "    " : " ";
            appendHex(text, unsigned(sorted[i]->code - start));
            text += ',';
            if ((i - maps[m].first) % 12 == 11 || i + 1 == maps[m].end)
                text += '\n';
        }
        text += "};\n\n";
        sparseEntries += maps[m].end - maps[m].first;
    }

    text += "static const lv_font_fmt_txt_cmap_t " + name + "_cmaps[] = {\n";
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const CharMap& map = maps[m];
        const char32_t first = sorted[map.first]->code, last = sorted[map.end - 1]->code;
        std::snprintf(line, sizeof line, "    {.range_start = %u, .range_length = %u, .glyph_id_start = %zu,\n",
                      unsigned(first), unsigned(last - first + 1), map.first + 1);
        text += line;
        if (map.sparse)
            text += "     .unicode_list = " + name + "_unicode_list_" + std::to_string(m)
                    + ", .glyph_id_ofs_list = NULL, .list_length = " + std::to_string(map.end - map.first)
                    + ",\n     .type = LV_FONT_FMT_TXT_CMAP_SPARSE_TINY},\n";
        else
            text += "     .unicode_list = NULL, .glyph_id_ofs_list = NULL, .list_length = 0,\n"
                    "     .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},\n";
    }
    text += "};\n\n";

    text += "#if LVGL_VERSION_MAJOR == 8\nstatic lv_font_fmt_txt_glyph_cache_t " + name + "_cache;\n#endif\n\n";
    text += "static const lv_font_fmt_txt_dsc_t " + name + "_dsc = {\n";
    text += "    .glyph_bitmap = " + name + "_glyph_bitmap,\n";
    text += "    .glyph_dsc = " + name + "_glyph_dsc,\n";
    text += "    .cmaps = " + name + "_cmaps,\n";
    text += "    .kern_dsc = NULL,\n    .kern_scale = 0,\n";
    text += "    .cmap_num = " + std::to_string(maps.size()) + ",\n";
    text += "    .bpp = " + std::to_string(bitsPerPixel) + ",\n";
    text += "    .kern_classes = 0,\n    .bitmap_format = 0,\n";
    text += "#if LVGL_VERSION_MAJOR == 8\n    .cache = &" + name + "_cache,\n#endif\n};\n\n";

    text += "const lv_font_t " + name + " = {\n";
    text += "    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n";
    text += "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n";
    text += "    .line_height = " + std::to_string(lineHeight) + ",\n";
    text += "    .base_line = " + std::to_string(lineHeight - ascent) + ", /* from the line's bottom up */\n";
    text += "    .subpx = LV_FONT_SUBPX_NONE,\n";
    text += "    .underline_position = 0,\n    .underline_thickness = 0,\n";
    text += "    .dsc = &" + name + "_dsc,\n};\n";

    fontformat::writeHeaderComment(out, headerComment);
    out << text;
    // Bitmaps, glyph descriptions (8 bytes, 16 with large descriptions), character maps (20
    // bytes on a 32-bit target) and their lists; the two descriptors add a few dozen bytes.
    const std::size_t dataBytes = std::max<std::size_t>(bitmapBytes, 1) + (large ? 16 : 8) * (sorted.size() + 1)
                                  + 20 * maps.size() + 2 * sparseEntries;
    return fontformat::finishWrite(out, "LVGL",
                                   {.glyphs = sorted.size(), .bitmapBytes = bitmapBytes, .dataBytes = dataBytes});
}
