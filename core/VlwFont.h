#pragma once

#include "core/FontFormat.h"

#include <ostream>
#include <span>
#include <string>

// PREFIX.vlw, a smooth font for TFT_eSPI (the Processing font format its loader reads), all
// numbers 32-bit big-endian: a header of six words (the glyph count, the version 11, the font
// size, 0, the ascent and the descent), seven words a glyph in code order (the code, the
// bitmap's height and width, the advance, the distance from the baseline up to the bitmap's
// top, from the pen to its left edge, and 0), then every glyph's bitmap in the same order, one
// byte of alpha a pixel, row after row. A glyph without ink has a 0 x 0 bitmap. The font size
// is the line height the text pane keeps, which the loader advances lines by.
//
// The glyphs must be at 8 bits a pixel. The loader keeps codes, sizes and the advance in 16
// and 8 bits: codes up to U+FFFF, at most 65,535 glyphs, widths, heights and advances up to
// 255, the left offset within -128..127 and the top within -32768..32767, checked before
// anything is written; the comment is not written (the format has no place for it).
WriteResult writeVlw(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                     const std::string& headerComment);
