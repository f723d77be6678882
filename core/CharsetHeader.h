#pragma once

#include "core/Charset.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

// PREFIX.h of a character library: what a target program needs to find a character's block
// in PREFIX.bin. Plain C that C89 compilers (SDCC for the 8051, gcc -std=c89 -pedantic),
// C99 and C++ compilers and avr-gcc all take without a warning: the sizes as macros, the
// layout in a comment, and PREFIX_offset(code), the byte offset of the code's block or -1 for
// a code outside the set. A list set also gets its sorted code table, kept in program memory
// on the 8051 and AVR, and PREFIX_index(code), a binary search giving the block index or -1.
// When PREFIX.c declares its glyph array, the header declares it extern.
struct LibraryHeader {
    std::string prefix;   // the output files' PREFIX; its last path component names them
    unsigned width = 16;  // W
    unsigned height = 16; // H
    std::size_t blockBytes = 32; // B
    std::string layout;   // the layout's name: h, v, page, band
    std::string bitOrder; // as the user chose it, for the comment
    std::string polarity; // likewise
    // The glyph array PREFIX.c declares and its storage qualifier as PREFIX.c spells it;
    // no name when PREFIX.c declares none (no C source, or bare initialiser lines).
    std::string arrayName;
    std::string qualifier;
    // Bits a pixel: above 1 the header names the depth, its levels and ID_BITS_PER_PIXEL.
    unsigned bitsPerPixel = 1;
};

void writeLibraryHeader(std::ostream& out, const charset::Charset& set, const LibraryHeader& header);

// The C name a prefix gives: its last path component with every character other than an
// ASCII letter, digit or '_' turned into '_', and '_' before a leading digit.
std::string cIdentifierOf(const std::string& prefix);

// Pieces of the header that any form of it can share. `ID` is the upper-case identifier
// that starts the header's macros.
namespace libheader {

// Defines ID_FUNCTION, what each function of the header is declared with: static inline
// for C99 and C++, else static, marked unused where the compiler knows how, so a C89 file
// that calls none of the functions compiles without a warning.
void writeFunctionSpecifier(std::ostream& out, const std::string& ID);

// Defines ID_CODE_SPACE, the storage that puts a constant table in program memory (SDCC's
// __code on the 8051, PROGMEM on AVR, nothing elsewhere), and ID_CODE_AT(i), which reads
// element i of `table`, an array of `elementBytes`-byte integers (2 or 4) declared with it.
void writeCodeSpace(std::ostream& out, const std::string& ID, const std::string& table, unsigned elementBytes);

// The extern declaration of an array of unsigned char defined as ByteText's declaration
// writes it with `qualifier`. A qualifier that is not standard C (code, __code, PROGMEM)
// is used only where the compiler that knows it is found; other compilers see the plain
// declaration, so the header still compiles there.
void writeArrayDeclaration(std::ostream& out, const std::string& name, const std::string& qualifier);

// ASCII letters to capitals, for the macros' prefix.
std::string upper(std::string s);
// Text for inside a C comment: one line, never closing the comment.
std::string commentSafe(std::string s);
// `v` in upper-case hex, zero-padded to `digits`.
std::string hex(std::uint64_t v, int digits);
// How the set's slots are ordered and what a code is, for a header's comment.
std::string describe(const charset::Charset& set);

} // namespace libheader
