#pragma once

#include "core/FontFormat.h"

#include <ostream>
#include <span>
#include <string>

// PREFIX.h for the Adafruit GFX library: `const uint8_t NAMEBitmaps[] PROGMEM`, `const
// GFXglyph NAMEGlyphs[] PROGMEM` and `const GFXfont NAME PROGMEM`. The header includes nothing
// and declares no types: like the library's own fonts it is included after the library's
// header, which declares GFXglyph, GFXfont and PROGMEM.
//
// A GFX font covers one contiguous range of codes, from the first glyph's to the last's;
// codes in between without a glyph get an empty one (no dots, no advance). Bits run MSB first
// across a whole glyph with no row padding, each glyph starting on a byte.
//
// Limits, checked before anything is written: codes up to 0xFFFF (16-bit first and last), at
// most 65,535 bytes of bitmaps (16-bit offsets), widths, heights, advances and the line height
// up to 255 and offsets within -128..127 (8-bit fields).
WriteResult writeGfx(std::ostream& out, const FontProperties& properties, std::span<const TightGlyph> glyphs,
                     const std::string& headerComment);
