#pragma once

#include "core/SourceScan.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Character sets for whole character libraries: which character goes into which slot of the
// library file, and the offset formula a target uses to find a character's block.
namespace charset {

// The character of a slot that has none (an unassigned code): its glyph is empty.
inline constexpr char32_t kNoCharacter = 0xFFFFFFFFu;

enum class Kind {
    Gb2312,      // rows A1-F7 x columns A1-FE, 8,178 slots
    Gb2312Hanzi, // rows B0-F7 x columns A1-FE, 6,768 slots
    Gbk,         // rows 81-FE x columns 40-7E, 80-FE, 23,940 slots
    Ascii,       // 20-7E, 95 slots
    Unicode,     // code points first to last
    List,        // the distinct characters of a file (list:) or of a source tree's literals
                 // (scan:), in ascending code order
};

// A set's codes: first byte * 256 + second byte for the GB sets, the byte for ascii, the
// code point for unicode, and for a list the code of its code table (GBK as above, a
// single-byte GBK character as its byte, or else the code point).
class Charset {
public:
    Kind kind() const { return m_kind; }
    // The set as it was named: "gb2312", "unicode:4E00-9FA5", "list:names.txt".
    const std::string& name() const { return m_name; }

    std::size_t slotCount() const { return m_characters.size(); }
    // The slot of a code, or -1 when the code lies outside the set (0x7F as a GBK second
    // byte, for one). Unassigned codes inside the set have their slot.
    std::int64_t slotOf(std::uint32_t code) const;
    // slotOf(code) * blockBytes, or -1.
    std::int64_t offsetOf(std::uint32_t code, std::size_t blockBytes) const;
    std::uint32_t codeOf(std::size_t slot) const;

    // The character of every slot, in slot order; kNoCharacter where the set has none.
    const std::vector<char32_t>& characters() const { return m_characters; }
    std::size_t assignedCount() const;

    // Unicode: the range. List: the sorted code table.
    std::uint32_t firstCode() const { return m_first; }
    std::uint32_t lastCode() const { return m_last; }
    const std::vector<std::uint32_t>& codeTable() const { return m_codes; }
    // List: whether the code table holds GBK codes (every character is in GBK).
    bool codesAreGbk() const { return m_codesAreGbk; }

private:
    friend struct Builder;
    Kind m_kind = Kind::Ascii;
    std::string m_name;
    std::uint32_t m_first = 0, m_last = 0;
    std::vector<std::uint32_t> m_codes;
    bool m_codesAreGbk = false;
    std::vector<char32_t> m_characters;
};

// What was wrong with a SET, for callers that explain it in their own words.
enum class Problem {
    None,
    UnknownSet,
    EmptyRange,        // unicode: without both ends
    NotHex,            // unicode: ends that are not hexadecimal
    PastLastCodePoint, // unicode: an end above 10FFFF
    ReversedRange,     // unicode: the last before the first
    NoListFile,        // list: without a file name
    ListUnreadable,    // `reason` holds the system's reason
    ListIsDirectory,
    ListNotRegular, // a FIFO, device or socket: refused without reading it
    ListTooLarge,   // over readfile::kTextMaxBytes
    ListNotUtf8,
    ListEmpty, // no characters besides line breaks
    ScanFailed, // scan: a path that cannot be scanned; `error` names it
    ScanEmpty,  // scan: no literal holds a character
};

struct ParseResult {
    std::optional<Charset> set;
    std::string error; // one line, set when `set` is empty
    Problem problem = Problem::None;
    std::string reason;
    // scan: where each character was first used, in order of first use, and the files that
    // were skipped (one line each).
    std::vector<sourcescan::FirstUse> firstUses;
    std::vector<std::string> warnings;
};

// SET as given on the command line: gb2312, gb2312-hanzi, gbk, ascii, unicode:XXXX-YYYY
// (hexadecimal, inclusive), list:FILE (a UTF-8 text file of at most 16 MiB, a regular file
// only; line breaks and a leading byte order mark are no characters) or scan:PATH[,PATH...]
// (the characters of the literals of the source files under each path). Reads the list file
// or the sources; paths are bytes, as the system names them.
ParseResult parse(const std::string& setName);

// The files and folders that parse(setName) reads: a list: set's file, a scan: set's folders
// and source files (sourcescan::inputsOf); nothing for the other sets. Reads nothing.
struct Inputs {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};
Inputs inputsOf(const std::string& setName);

// The paths of a scan:PATH[,PATH...] set, in their order.
std::vector<std::string> scanRootsOf(const std::string& setName);

} // namespace charset
