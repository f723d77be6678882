#pragma once

#include "core/TightGlyph.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <vector>

// What the writers of display libraries' font formats share: the font's description, the
// limits a format can break, the result of a write, and the pieces of C text every format
// writes the same way. Each writer checks all its limits before it writes a byte, so a font
// that breaks one leaves the stream untouched.

struct FontProperties {
    std::string name;    // the C identifier the font is declared under
    FontMetrics metrics; // line height, ascent and descent at the size drawn
    unsigned bitsPerPixel = 1; // of the glyphs: 1, or 2, 4, 8 levels of coverage
};

enum class FontLimit {
    None,
    NoGlyphs,
    BadGlyph,        // a glyph whose rows do not match its size
    DuplicateCode,   // two glyphs for one code
    CodeTooLarge,    // past the largest code the format can hold
    GlyphWidth,      // past the largest width the format can hold
    GlyphHeight,
    GlyphAdvance,
    GlyphOffset,     // an x or y offset outside the format's range
    LineHeight,
    BitmapBytes,     // more bitmap bytes than the format can address
    CodedGlyphBytes, // a coded glyph longer than the format's jump byte can skip
    GlyphCount,
    CharacterMaps,
    BitsPerPixel,
    BadName,         // a font name that is no C identifier
    WriteFailed,     // the stream refused the text
};

// Sizes of a written font: `dataBytes` is what the font occupies in a 32-bit target's memory
// (bitmaps, tables and structures with their alignment), the figure to compare formats by.
struct FontStats {
    std::size_t glyphs = 0;
    std::size_t bitmapBytes = 0;
    std::size_t dataBytes = 0;
    // The same glyphs as plain 1-bit cells, each its advance wide and the line high, rows on
    // bytes: what the font saves against fixed cells.
    std::size_t rawBytes = 0;
};

struct WriteResult {
    FontLimit limit = FontLimit::None;
    char32_t code = 0;     // the glyph that breaks the limit, where one does
    long long value = 0;   // what was found
    std::string message;   // one line: which limit, the value and what to do instead
    FontStats stats;       // set when the font was written

    bool ok() const { return limit == FontLimit::None; }
};

namespace fontformat {

// "U+4E2D".
std::string codeName(char32_t code);

// The glyphs as plain 1-bit cells of `lineHeight` rows, each as wide as its advance (at least
// as wide as its dots), every row starting on a byte.
std::size_t rawCellBytes(std::span<const TightGlyph> glyphs, int lineHeight);

// A BadName result unless `name` is a C identifier and no keyword of C or C++: the writers
// declare the font under it.
WriteResult checkName(const std::string& name);

// The font's name made from an output prefix's file name: every character (not every byte of
// its UTF-8) that cannot be in a C identifier becomes '_', a leading digit gets a '_' before
// it, and a keyword gets one after it.
std::string fontNameOf(const std::string& prefix);

// The glyphs in ascending code order; a DuplicateCode, BadGlyph or NoGlyphs result when they
// cannot make a font.
WriteResult sortGlyphs(std::span<const TightGlyph> glyphs, std::vector<const TightGlyph*>& sorted);

// A C block comment holding `text` (any number of lines) as it stands, made safe for C: a
// "*/" inside cannot end it early. Nothing when the text is empty.
void writeHeaderComment(std::ostream& out, const std::string& text);

// What a glyph's comment in the C text says: `U+4E2D "中"`, the character itself only when
// it is printable and cannot disturb the comment or the line.
std::string glyphLabel(char32_t code);

// "0x3F" for a byte, as C initialisers write it.
inline void appendHexByte(std::string& out, std::uint8_t byte)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "0x";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

// The glyph's pixels as one run of bits, first pixel in the high bits (a dot in bit 7), row
// after row with no padding between rows; the last byte is filled with 0 bits.
void appendPackedBits(std::vector<std::uint8_t>& out, const TightGlyph& glyph);

// A BitsPerPixel result unless the font and every glyph are at a depth in `depths`, the ones
// the format `title` holds.
WriteResult checkDepth(const FontProperties& properties, std::span<const TightGlyph> glyphs, std::initializer_list<unsigned> depths,
                       const std::string& title);

WriteResult limitBroken(FontLimit limit, char32_t code, long long value, std::string message);

// How every writer ends: the stream flushed and the font's figures given back, or a
// WriteFailed result ("the TITLE font could not be written") when the stream failed.
WriteResult finishWrite(std::ostream& out, const std::string& title, const FontStats& stats);

} // namespace fontformat
