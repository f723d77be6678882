#pragma once

#include "core/Charset.h"

#include <cstddef>
#include <ostream>
#include <string>

// PREFIX.h of a character library: what a target program needs to find a character's block
// in PREFIX.bin. Plain C that SDCC (8051) and C99 compilers both take: the sizes as macros,
// the layout in a comment, and PREFIX_offset(code), the byte offset of the code's block or
// -1 for a code outside the set. A list set also gets its sorted code table and
// PREFIX_index(code), a binary search giving the block index or -1.
struct LibraryHeader {
    std::string prefix;   // the output files' PREFIX; its last path component names them
    unsigned width = 16;  // W
    unsigned height = 16; // H
    std::size_t blockBytes = 32; // B
    std::string layout;   // the layout's name: h, v, page, band
    std::string bitOrder; // as the user chose it, for the comment
    std::string polarity; // likewise
};

void writeLibraryHeader(std::ostream& out, const charset::Charset& set, const LibraryHeader& header);

// The C name a prefix gives: its last path component with every character other than an
// ASCII letter, digit or '_' turned into '_', and '_' before a leading digit.
std::string cIdentifierOf(const std::string& prefix);
