#pragma once

#include "core/FontFormat.h"

#include <ostream>
#include <span>
#include <string>

// PREFIX.c for LVGL: an `lv_font_t NAME` in the text format of LVGL's built-in fonts, one file
// for LVGL 8 and 9 (told apart with LVGL_VERSION_MAJOR): the glyph bitmaps, the glyph
// descriptions (id 0 reserved), the character maps and an lv_font_fmt_txt_dsc_t, with the line
// height and base line from the font's metrics. Glyphs are described in code order; the
// character maps are chosen compactly: a long enough run of consecutive codes is a format 0
// range, the codes between runs go into sparse lists.
//
// Bitmaps are properties.bitsPerPixel bits a pixel (1, or 2, 4 and 8 bits of coverage, as LVGL's
// `bpp`), the first pixel in the high bits, rows not padded, each glyph from a byte; every
// glyph must be at the font's depth.
//
// Limits, checked before anything is written: code points up to U+10FFFF, at most 65,535
// glyphs (16-bit glyph ids) and 511 character maps, advances from 0. A font whose bitmaps pass
// 1 MB, or whose glyphs pass 255 dots or an 8-bit offset, is written for
// LV_FONT_FMT_TXT_LARGE, and the file says so with an #error where that is off.
WriteResult writeLvgl(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                      const std::string& headerComment);

// The part of the work that a glyph alone decides (its bitmap's bytes and their text), done
// ahead of the font, on any thread.
std::string prepareLvglGlyph(const TightGlyph& glyph);

// The same font, given prepareLvglGlyph() of each glyph (prepared[i] of glyphs[i]); the same
// bytes as without.
WriteResult writeLvgl(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                      std::span<const std::string> prepared, const std::string& headerComment);
