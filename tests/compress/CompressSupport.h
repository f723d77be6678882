#pragma once

// What the compressed-library tests share: uncompressed libraries built from GNU Unifont's
// hex file (no Qt, no renderer), the library's files written to a folder, the external
// tools run, and a host program around the generated C decoder.

#include "core/BlockLayout.h"
#include "core/Charset.h"
#include "core/CompressedFiles.h"
#include "core/CompressedLibrary.h"
#include "tests/support/TestFiles.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline const char* const kUnifontHex = "/usr/share/unifont/unifont.hex";

// Unifont's glyph of a character as 16 rows of 16 dots (bit 15 the leftmost); half-width
// glyphs take the left 8 columns. Empty when the file or the glyph is missing.
std::optional<std::vector<std::uint16_t>> unifontGlyph(char32_t c);
bool haveUnifont();

// Every slot's block of `set` in `layout`: Unifont's glyph scaled to W x H by nearest
// neighbour, the empty glyph where the set or the font has none.
std::vector<std::uint8_t> unifontLibrary(const charset::Charset& set, const BlockLayout& layout);

charset::Charset setNamed(const std::string& name);

BlockLayout layoutOf(unsigned width, unsigned height, ScanMode scan, bool reverse = false, bool invert = false);

CompressedLibrary compressed(const charset::Charset& set, const BlockLayout& layout,
                             const std::vector<std::uint8_t>& blocks);

// PREFIX.bin, PREFIX.h, PREFIX_decode.c and PREFIX.c (the array ID_data, qualifier const)
// in `dir`, PREFIX being `name` and ID its C identifier.
void writeLibraryFiles(const std::filesystem::path& dir, const std::string& name, const charset::Charset& set,
                       const CompressedLibrary& library, const std::string& qualifier = "const");

// Runs a shell command; its exit status, and its standard output and error in `output`.
int runCommand(const std::string& command, std::string* output = nullptr);

// Builds a host program from the library `name` in `dir` (written by writeLibraryFiles) that
// reads codes from standard input, one decimal a line, and writes for each the glyph
// function's result as one byte (0, 0xFF for -1, 0xFE for -2) followed by the block.
// `defines` go to the compiler (-DNAME_READ_CALLBACK: the program reads PREFIX.bin through
// the callback from the file named by its first argument, and fails every read while the
// environment has KVZ_FAIL_READS). The compiler must give no warning. Returns the error
// text, empty on success.
std::string buildHostDecoder(const std::filesystem::path& dir, const std::string& name, const std::string& defines);

// Runs that program on `codes` and returns what it wrote.
std::string runHostDecoder(const std::filesystem::path& dir, const std::vector<std::uint32_t>& codes,
                           const std::string& arguments = "", const std::string& environment = "");

// What runHostDecoder must give: for each code a 0 byte and its slot's block, or 0xFF alone
// when the code is outside the set.
std::string expectedOutput(const charset::Charset& set, const std::vector<std::uint8_t>& blocks,
                           std::size_t blockBytes, const std::vector<std::uint32_t>& codes);

std::vector<std::uint32_t> allCodes(const charset::Charset& set);

// Runs a shell command with its standard input a pipe that stays open until it ends: the
// 8051 simulator quits as soon as its console reads the end of its input. Its exit status.
int runWithOpenInput(const std::string& command);

// The library cut down to the glyphs of `slots` (at most one a group), its index rewritten
// so that they keep their own codes while the other slots of their groups point anywhere:
// a library that fits an 8051's 64 KB of code and decodes those glyphs exactly as the whole
// one does.
CompressedLibrary keepOnly(const CompressedLibrary& library, const std::vector<std::size_t>& slots);

// The 8051 decoder run in the simulator s51 on `slots` of `library` (small enough for the
// 8051's code space, see keepOnly), then on a code outside the set, built by SDCC with
// `defines` (with NAME_READ_CALLBACK the program reads the array through the callback).
struct Cycles8051Result {
    std::vector<std::string> blocks;      // a slot's block as decoded
    std::vector<int> results;             // the glyph function's result, the last for the outside code
    std::vector<unsigned long> cycles;    // machine cycles (12 clocks) of each call
    std::string error;                    // what failed to build or run; empty when it ran
};
Cycles8051Result run8051(const charset::Charset& set, const CompressedLibrary& library,
                         const std::vector<std::size_t>& slots, const std::string& defines);
