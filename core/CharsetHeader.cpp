#include "core/CharsetHeader.h"

#include <algorithm>
#include <cstdio>

namespace {

using libheader::commentSafe;
using libheader::describe;
using libheader::hex;
using libheader::upper;

std::string fileNameOf(const std::string& prefix)
{
    const std::size_t slash = prefix.find_last_of('/');
    return slash == std::string::npos ? prefix : prefix.substr(slash + 1);
}

// What a glyph's pixels are: " dots, " at 1 bit, else their depth and levels.
std::string glyphPixels(unsigned bitsPerPixel)
{
    if (bitsPerPixel <= 1)
        return " dots, ";
    return " pixels of " + std::to_string(bitsPerPixel) + " bits (levels 0, empty, to "
           + std::to_string((1u << bitsPerPixel) - 1) + ", full), ";
}

} // namespace

std::string cIdentifierOf(const std::string& prefix)
{
    std::string name = fileNameOf(prefix);
    for (char& c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            c = '_';
    }
    if (name.empty())
        name = "charset";
    if (name[0] >= '0' && name[0] <= '9')
        name.insert(0, 1, '_');
    return name;
}

namespace libheader {

void writeFunctionSpecifier(std::ostream& out, const std::string& ID)
{
    // C89 has no inline (SDCC and gcc reject it there), and a plain static function that a
    // file never calls draws a warning; gcc and clang take the unused attribute to stop it.
    out << "/* Each function: inline from C99 on, else static and never warned about when unused. */\n"
        << "#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)\n"
        << "#define " << ID << "_FUNCTION static inline\n"
        << "#elif defined(__GNUC__)\n"
        << "#define " << ID << "_FUNCTION static __attribute__((unused))\n"
        << "#else\n"
        << "#define " << ID << "_FUNCTION static\n"
        << "#endif\n";
}

void writeCodeSpace(std::ostream& out, const std::string& ID, const std::string& table, unsigned elementBytes)
{
    // On AVR a constant table would be copied into the few KiB of RAM at start-up; in
    // program memory it has to be read with the pgmspace functions.
    const char* read = elementBytes > 2 ? "pgm_read_dword" : "pgm_read_word";
    out << "#if defined(__SDCC_mcs51)\n"
        << "#define " << ID << "_CODE_SPACE __code\n"
        << "#define " << ID << "_CODE_AT(i) (" << table << "[i])\n"
        << "#elif defined(__AVR__)\n"
        << "#include <avr/pgmspace.h>\n"
        << "#define " << ID << "_CODE_SPACE PROGMEM\n"
        << "#define " << ID << "_CODE_AT(i) " << read << "(&" << table << "[i])\n"
        << "#else\n"
        << "#define " << ID << "_CODE_SPACE\n"
        << "#define " << ID << "_CODE_AT(i) (" << table << "[i])\n"
        << "#endif\n";
}

void writeArrayDeclaration(std::ostream& out, const std::string& name, const std::string& qualifier)
{
    const std::string plain = "extern unsigned char " + name + "[];\n";
    if (qualifier == "code") {
        // Keil's keyword; SDCC spells the same code memory __code.
        out << "#if defined(__C51__) || defined(__CX51__)\n"
            << "extern unsigned char code " << name << "[];\n"
            << "#elif defined(__SDCC_mcs51)\n"
            << "extern unsigned char __code " << name << "[];\n"
            << "#else\n"
            << plain << "#endif\n";
    } else if (qualifier == "__code") {
        out << "#if defined(__SDCC)\n"
            << "extern unsigned char __code " << name << "[];\n"
            << "#else\n"
            << plain << "#endif\n";
    } else if (qualifier == "PROGMEM") {
        out << "#if defined(__AVR__)\n"
            << "#include <avr/pgmspace.h>\n"
            << "extern const unsigned char " << name << "[] PROGMEM;\n"
            << "#else\n"
            << "extern const unsigned char " << name << "[];\n"
            << "#endif\n";
    } else if (qualifier.empty()) {
        out << plain;
    } else {
        // const, or a qualifier of the user's own compiler, which then compiles the header
        // as it compiles PREFIX.c.
        out << "extern unsigned char " << qualifier << " " << name << "[];\n";
    }
}

} // namespace libheader

namespace {

// The list set's code table and its binary search.
void writeListLookup(std::ostream& out, const charset::Charset& set, const std::string& id, const std::string& ID)
{
    const std::vector<std::uint32_t>& codes = set.codeTable();
    const std::size_t slots = set.slotCount();
    const bool shortCodes = !codes.empty() && codes.back() <= 0xFFFF;
    const std::string codeType = shortCodes ? "unsigned short" : "unsigned long";
    const std::string indexType = slots <= 0xFFFF ? "unsigned int" : "unsigned long";
    const std::string table = id + "_codes";
    out << "/* The codes of the slots, ascending, in program memory where there is one. */\n";
    libheader::writeCodeSpace(out, ID, table, shortCodes ? 2 : 4);
    out << "static const " << ID << "_CODE_SPACE " << codeType << " " << table << "[" << slots << "] = {\n";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        out << (i % 8 == 0 ? "    " : " ") << "0x" << hex(codes[i], shortCodes ? 4 : 6) << (shortCodes ? "U" : "UL")
            << (i + 1 < codes.size() ? "," : "") << (i % 8 == 7 || i + 1 == codes.size() ? "\n" : "");
    }
    out << "};\n\n"
        << "/* The block index of a code, or -1. */\n"
        << ID << "_FUNCTION long " << id << "_index(unsigned long char_code)\n"
        << "{\n"
        << "    " << indexType << " low = 0, high = " << slots << (slots <= 0xFFFF ? "U" : "UL") << ", middle;\n"
        << "    " << codeType << " found;\n"
        << "    while (low < high) {\n"
        << "        middle = low + (high - low) / 2U;\n"
        << "        found = " << ID << "_CODE_AT(middle);\n"
        << "        if (found == char_code)\n"
        << "            return (long)middle;\n"
        << "        if (found < char_code)\n"
        << "            low = middle + 1U;\n"
        << "        else\n"
        << "            high = middle;\n"
        << "    }\n"
        << "    return -1L;\n"
        << "}\n\n";
}

} // namespace

void writeLibraryHeader(std::ostream& out, const charset::Charset& set, const LibraryHeader& header)
{
    using charset::Kind;
    const std::string id = cIdentifierOf(header.prefix);
    const std::string ID = upper(id);
    const std::string file = commentSafe(fileNameOf(header.prefix));
    const std::size_t slots = set.slotCount();
    const std::size_t B = header.blockBytes;

    // An 8051's long is 32 bits: offsets past 2 GiB need long long (and so C99). The
    // parameter is char_code, not code: Keil C51 reserves `code`, and SDCC users define it
    // away or to __code.
    const bool wide = double(slots) * double(B) > 2147483647.0;
    const std::string offsetType = wide ? "long long" : "long";
    const std::string L = wide ? "LL" : "L";
    const std::string b = std::to_string(B) + L;

    out << "/* " << file << ".h: where each character's block lies in " << file << ".bin.\n"
        << " *\n"
        << " * Set: " << commentSafe(set.name()) << ", " << slots << " slots: " << describe(set) << ".\n"
        << " * A slot whose code has no character holds an empty glyph, so every code of the set\n"
        << " * has its block.\n"
        << " * Glyphs: " << header.width << " x " << header.height << glyphPixels(header.bitsPerPixel) << B
        << " bytes a block.\n"
        << " * Layout: " << commentSafe(header.layout) << "; bit order: " << commentSafe(header.bitOrder)
        << "; polarity: " << commentSafe(header.polarity) << ".\n"
        << " *\n"
        << " * " << id << "_offset(code): the byte offset of the code's block in " << file << ".bin,\n"
        << " * or -1 when the code is not in the set.\n"
        << " */\n"
        << "#ifndef " << ID << "_H_INCLUDED\n"
        << "#define " << ID << "_H_INCLUDED\n\n"
        << "#define " << ID << "_WIDTH " << header.width << "\n"
        << "#define " << ID << "_HEIGHT " << header.height << "\n"
        << "#define " << ID << "_BLOCK_BYTES " << B << "\n"
        << (header.bitsPerPixel > 1 ? "#define " + ID + "_BITS_PER_PIXEL " + std::to_string(header.bitsPerPixel) + "\n" : "")
        << "#define " << ID << "_SLOTS " << slots << "UL\n\n";

    if (!header.arrayName.empty()) {
        out << "/* The array of " << file << ".c: the bytes of " << file << ".bin, so a code's block starts at\n"
            << " * " << header.arrayName << "[" << id << "_offset(code)]. */\n";
        libheader::writeArrayDeclaration(out, header.arrayName, header.qualifier);
        out << "\n";
    }

    libheader::writeFunctionSpecifier(out, ID);
    out << "\n";

    if (set.kind() == Kind::List) {
        writeListLookup(out, set, id, ID);
        out << ID << "_FUNCTION " << offsetType << " " << id << "_offset(unsigned long char_code)\n"
            << "{\n"
            << "    long index = " << id << "_index(char_code);\n"
            << "    return index < 0 ? -1" << L << " : (" << offsetType << ")index * " << b << ";\n"
            << "}\n";
    } else {
        out << ID << "_FUNCTION " << offsetType << " " << id << "_offset(unsigned long char_code)\n"
            << "{\n";
        switch (set.kind()) {
        case Kind::Gb2312:
        case Kind::Gb2312Hanzi: {
            const std::string firstRow = set.kind() == Kind::Gb2312 ? "0xA1U" : "0xB0U";
            out << "    unsigned int hi, lo;\n"
                << "    if (char_code > 0xFFFFUL)\n"
                << "        return -1" << L << ";\n"
                << "    hi = (unsigned int)(char_code >> 8);\n"
                << "    lo = (unsigned int)(char_code & 0xFFU);\n"
                << "    if (hi < " << firstRow << " || hi > 0xF7U || lo < 0xA1U || lo > 0xFEU)\n"
                << "        return -1" << L << ";\n"
                << "    return ((" << offsetType << ")(hi - " << firstRow << ") * 94" << L << " + (" << offsetType
                << ")(lo - 0xA1U)) * " << b << ";\n";
            break;
        }
        case Kind::Gbk:
            out << "    unsigned int hi, lo;\n"
                << "    if (char_code > 0xFFFFUL)\n"
                << "        return -1" << L << ";\n"
                << "    hi = (unsigned int)(char_code >> 8);\n"
                << "    lo = (unsigned int)(char_code & 0xFFU);\n"
                << "    if (hi < 0x81U || hi > 0xFEU || lo < 0x40U || lo == 0x7FU || lo > 0xFEU)\n"
                << "        return -1" << L << ";\n"
                << "    return ((" << offsetType << ")(hi - 0x81U) * 190" << L << " + (" << offsetType
                << ")(lo - 0x40U) - (lo > 0x7FU ? 1" << L << " : 0" << L << ")) * " << b << ";\n";
            break;
        case Kind::Ascii:
        case Kind::Unicode: {
            const std::string first = "0x" + hex(set.firstCode(), 2) + "UL";
            const std::string last = "0x" + hex(set.lastCode(), 2) + "UL";
            // An unsigned code is never below 0: no test for it, which compilers would flag.
            const std::string below = set.firstCode() == 0 ? "" : "char_code < " + first + " || ";
            out << "    if (" << below << "char_code > " << last << ")\n"
                << "        return -1" << L << ";\n"
                << "    return (" << offsetType << ")(char_code - " << first << ") * " << b << ";\n";
            break;
        }
        case Kind::List:
            break;
        }
        out << "}\n";
    }
    out << "\n#endif\n";
}

namespace libheader {

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

std::string commentSafe(std::string s)
{
    for (char& c : s)
        if (std::uint8_t(c) < 0x20 || c == 0x7F)
            c = ' ';
    for (std::size_t at = s.find("*/"); at != std::string::npos; at = s.find("*/", at))
        s.replace(at, 2, "* /");
    return s;
}

std::string hex(std::uint64_t v, int digits)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*llX", digits, static_cast<unsigned long long>(v));
    return buffer;
}

std::string describe(const charset::Charset& set)
{
    using charset::Kind;
    switch (set.kind()) {
    case Kind::Gb2312:
        return "rows A1-F7 x columns A1-FE of GB2312, row by row; code = first byte * 256 + second byte";
    case Kind::Gb2312Hanzi:
        return "rows B0-F7 x columns A1-FE of GB2312, row by row; code = first byte * 256 + second byte";
    case Kind::Gbk:
        return "rows 81-FE x columns 40-7E, 80-FE of GBK, row by row; code = first byte * 256 + second byte";
    case Kind::Ascii:
        return "the bytes 20-7E; code = the byte";
    case Kind::Unicode:
        return "code points " + hex(set.firstCode(), 4) + "-" + hex(set.lastCode(), 4) + "; code = the code point";
    case Kind::List:
        return set.codesAreGbk()
                   ? "the listed characters in ascending GBK code order; code = the GBK code (first byte * 256 + second byte, or the byte)"
                   : "the listed characters in ascending code point order; code = the code point";
    }
    return {};
}

} // namespace libheader
