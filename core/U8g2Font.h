#pragma once

#include "core/FontFormat.h"

#include <ostream>
#include <span>
#include <string>

// PREFIX.h for the u8g2 library: the font as `const uint8_t NAME[] U8G2_FONT_SECTION("NAME")`,
// one C string in u8g2's font format, so that u8g2_SetFont and u8g2_DrawUTF8 draw it. The
// header includes nothing: it goes after u8g2.h (or U8g2lib.h), which defines
// U8G2_FONT_SECTION.
//
// The string: a 23-byte header; the glyphs with codes below 0x100, each as code, jump to the
// next, then bit fields (width, height, x offset, y offset of the box's bottom above the
// baseline, advance) and the run-length coded bitmap; two zero bytes; the Unicode lookup table
// (blocks of glyphs, each entry the bytes to skip and the block's last code, the last entry
// 0xFFFF); the glyphs from 0x100 on, each with a two-byte code; two zero bytes. The bit widths
// of the fields and of the zero and one runs are chosen for the smallest font.
//
// Limits, checked before anything is written: codes up to 0xFFFF (u8g2 reads 16-bit codes), a
// coded glyph of at most 255 bytes (its jump is one byte), widths up to 255, heights up to 127,
// and advances and offsets within -128..127 (the library reads them as signed bytes).
WriteResult writeU8g2(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                      const std::string& headerComment);

// The part of the work that a glyph alone decides (its runs and what they cost at every pair of
// run widths), done ahead of the font, on any thread.
std::string prepareU8g2Glyph(const TightGlyph& glyph);

// The same font, given prepareU8g2Glyph() of each glyph (prepared[i] of glyphs[i]); the same
// bytes as without.
WriteResult writeU8g2(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                      std::span<const std::string> prepared, const std::string& headerComment);
