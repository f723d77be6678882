// The library header: its text, and real compilers taking it. gcc builds a program that looks
// characters up in a library file through the header, as C89 and as C99; SDCC compiles it for
// the 8051 and avr-gcc for an ATmega328P, whose simulator then runs the lookups. Each
// compiler test skips when its tool is missing.
#include "core/CharsetHeader.h"

#include "core/CharsetSource.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <regex>
#include <sstream>

namespace {

int run(const std::string& command)
{
    return std::system(command.c_str());
}

charset::Charset make(const std::string& setName)
{
    charset::ParseResult r = charset::parse(setName);
    EXPECT_EQ(r.error, "") << setName;
    return r.set ? *r.set : charset::Charset();
}

LibraryHeader header16(const std::string& prefix)
{
    return {prefix, 16, 16, 32, "h", "first dot in bit 7", "dot = 1", {}, {}};
}

std::string headerText(const charset::Charset& set, const LibraryHeader& h)
{
    std::ostringstream out;
    writeLibraryHeader(out, set, h);
    return out.str();
}

// "字文中Az": all in GBK, so the table holds GBK codes: A, z, 文 CEC4, 中 D6D0, 字 D7D6.
std::string writeList(const TempDir& dir)
{
    writeFile(dir / "chars.txt", "字文中\nAz\n");
    return "list:" + (dir / "chars.txt").string();
}

// A library file whose block k is 32 bytes (k * 7 + i) & 0xFF, i = 0..31: each block tells
// which slot it is.
std::string libraryFile(std::size_t slots)
{
    std::string bytes;
    for (std::size_t k = 0; k < slots; ++k)
        for (std::size_t i = 0; i < 32; ++i)
            bytes += char((k * 7 + i) & 0xFF);
    return bytes;
}

std::string blockHex(std::size_t slot)
{
    std::string hex;
    char digits[4];
    for (std::size_t i = 0; i < 32; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", unsigned((slot * 7 + i) & 0xFF));
        hex += digits;
    }
    return hex;
}

// Looks each code up through the header and prints its block in hexadecimal, or -1.
const char kLookup[] = R"(#include <stdio.h>
#include <stdlib.h>
#include HEADER

int main(int argc, char **argv)
{
    FILE *f = fopen(argv[1], "rb");
    int i, k;
    if (!f)
        return 2;
    for (i = 2; i < argc; ++i) {
        unsigned long code = strtoul(argv[i], NULL, 16);
        long offset = PREFIX_offset(code);
        unsigned char block[PREFIX_BLOCK_BYTES];
        if (offset < 0) {
            printf("-1\n");
            continue;
        }
        if (fseek(f, offset, SEEK_SET) != 0 || fread(block, 1, sizeof block, f) != sizeof block)
            return 3;
        for (k = 0; k < PREFIX_BLOCK_BYTES; ++k)
            printf("%02x", block[k]);
        printf("\n");
    }
    return 0;
}
)";

std::string lookUp(const TempDir& dir, const std::string& prefix, const std::string& codes,
                   const std::string& standard)
{
    writeFile(dir / "lookup.c", kLookup);
    const std::string id = cIdentifierOf(prefix);
    std::string macro = id;
    for (char& c : macro)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string command = "cd '" + dir.path().string() + "' && cc -std=" + standard + " -pedantic-errors -Wall -Wextra -Werror" +
                                " '-DHEADER=\"" + prefix + ".h\"' -DPREFIX_offset=" + id + "_offset" +
                                " -DPREFIX_BLOCK_BYTES=" + macro + "_BLOCK_BYTES -o lookup lookup.c" +
                                " && ./lookup " + prefix + ".bin " + codes + " > found.txt";
    EXPECT_EQ(run(command), 0) << command;
    const std::string found = readFile(dir / "found.txt");
    std::filesystem::remove(dir / "found.txt");
    return found;
}

} // namespace

TEST(LibraryHeader, ListHeaderText)
{
    TempDir dir;
    std::string text = headerText(make(writeList(dir)), header16("out/Han-16"));
    // The set's name holds the temporary folder.
    text.replace(text.find(dir.path().string()), dir.path().string().size(), "DIR");
    EXPECT_EQ(text,
              "/* Han-16.h: where each character's block lies in Han-16.bin.\n"
              " *\n"
              " * Set: list:DIR/chars.txt, 5 slots: the listed characters in ascending GBK code order; "
              "code = the GBK code (first byte * 256 + second byte, or the byte).\n"
              " * A slot whose code has no character holds an empty glyph, so every code of the set\n"
              " * has its block.\n"
              " * Glyphs: 16 x 16 dots, 32 bytes a block.\n"
              " * Layout: h; bit order: first dot in bit 7; polarity: dot = 1.\n"
              " *\n"
              " * Han_16_offset(code): the byte offset of the code's block in Han-16.bin,\n"
              " * or -1 when the code is not in the set.\n"
              " */\n"
              "#ifndef HAN_16_H_INCLUDED\n"
              "#define HAN_16_H_INCLUDED\n"
              "\n"
              "#define HAN_16_WIDTH 16\n"
              "#define HAN_16_HEIGHT 16\n"
              "#define HAN_16_BLOCK_BYTES 32\n"
              "#define HAN_16_SLOTS 5UL\n"
              "\n"
              "/* Each function: inline from C99 on, else static and never warned about when unused. */\n"
              "#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)\n"
              "#define HAN_16_FUNCTION static inline\n"
              "#elif defined(__GNUC__)\n"
              "#define HAN_16_FUNCTION static __attribute__((unused))\n"
              "#else\n"
              "#define HAN_16_FUNCTION static\n"
              "#endif\n"
              "\n"
              "/* The codes of the slots, ascending, in program memory where there is one. */\n"
              "#if defined(__SDCC_mcs51)\n"
              "#define HAN_16_CODE_SPACE __code\n"
              "#define HAN_16_CODE_AT(i) (Han_16_codes[i])\n"
              "#elif defined(__AVR__)\n"
              "#include <avr/pgmspace.h>\n"
              "#define HAN_16_CODE_SPACE PROGMEM\n"
              "#define HAN_16_CODE_AT(i) pgm_read_word(&Han_16_codes[i])\n"
              "#else\n"
              "#define HAN_16_CODE_SPACE\n"
              "#define HAN_16_CODE_AT(i) (Han_16_codes[i])\n"
              "#endif\n"
              "static const HAN_16_CODE_SPACE unsigned short Han_16_codes[5] = {\n"
              "    0x0041U, 0x007AU, 0xCEC4U, 0xD6D0U, 0xD7D6U\n"
              "};\n"
              "\n"
              "/* The block index of a code, or -1. */\n"
              "HAN_16_FUNCTION long Han_16_index(unsigned long char_code)\n"
              "{\n"
              "    unsigned int low = 0, high = 5U, middle;\n"
              "    unsigned short found;\n"
              "    while (low < high) {\n"
              "        middle = low + (high - low) / 2U;\n"
              "        found = HAN_16_CODE_AT(middle);\n"
              "        if (found == char_code)\n"
              "            return (long)middle;\n"
              "        if (found < char_code)\n"
              "            low = middle + 1U;\n"
              "        else\n"
              "            high = middle;\n"
              "    }\n"
              "    return -1L;\n"
              "}\n"
              "\n"
              "HAN_16_FUNCTION long Han_16_offset(unsigned long char_code)\n"
              "{\n"
              "    long index = Han_16_index(char_code);\n"
              "    return index < 0 ? -1L : (long)index * 32L;\n"
              "}\n"
              "\n"
              "#endif\n");
}

TEST(LibraryHeader, NamesComeFromThePrefixFileName)
{
    EXPECT_EQ(cIdentifierOf("fonts/gb16"), "gb16");
    EXPECT_EQ(cIdentifierOf("16x16.font"), "_16x16_font");
    EXPECT_EQ(cIdentifierOf("out/"), "charset");
    EXPECT_EQ(cIdentifierOf("\xE5\xAD\x97" "a"), "___a");
}

TEST(LibraryHeader, CommentCannotEndEarly)
{
    LibraryHeader h = header16("lib");
    h.polarity = "*/ int x; /*\nnext";
    const std::string text = headerText(make("ascii"), h);
    EXPECT_NE(text.find("polarity: * / int x; /* next."), std::string::npos);
}

TEST(LibraryHeader, OffsetsPast2GiBAreLongLong)
{
    LibraryHeader h = header16("lib");
    h.width = h.height = 256;
    h.blockBytes = 8192;
    const std::string text = headerText(make("unicode:0-10FFFF"), h);
    EXPECT_NE(text.find("LIB_FUNCTION long long lib_offset(unsigned long char_code)\n"
                        "{\n"
                        "    if (char_code > 0x10FFFFUL)\n"
                        "        return -1LL;\n"
                        "    return (long long)(char_code - 0x00UL) * 8192LL;\n"),
              std::string::npos)
        << text;
}

TEST(LibraryHeader, GccFindsTheBlocksOfFiveGb2312Characters)
{
    if (!haveTool("cc"))
        GTEST_SKIP() << "no C compiler";
    TempDir dir;
    const charset::Charset set = make("gb2312");
    writeFile(dir / "gb16.h", headerText(set, header16("gb16")));
    writeFile(dir / "gb16.bin", libraryFile(set.slotCount()));
    // 啊 B0A1, 中 D6D0, 、A1A2, 齄 F7FE (the last slot), Ａ A3C1; then a code outside the set.
    for (const char* standard : {"c89", "c99"})
        EXPECT_EQ(lookUp(dir, "gb16", "B0A1 D6D0 A1A2 F7FE A3C1 A0A1", standard),
                  blockHex(1410) + "\n" + blockHex(5029) + "\n" + blockHex(1) + "\n" + blockHex(8177) + "\n" +
                      blockHex(220) + "\n-1\n")
            << standard;
}

TEST(LibraryHeader, GccFindsTheBlocksOfAListsFiveCharacters)
{
    if (!haveTool("cc"))
        GTEST_SKIP() << "no C compiler";
    TempDir dir;
    const charset::Charset set = make(writeList(dir));
    writeFile(dir / "names.h", headerText(set, header16("names")));
    writeFile(dir / "names.bin", libraryFile(set.slotCount()));
    // 字 D7D6, 文 CEC4, 中 D6D0, A, z; then 啊, which the list does not hold.
    for (const char* standard : {"c89", "c99"})
        EXPECT_EQ(lookUp(dir, "names", "D7D6 CEC4 D6D0 41 7A B0A1", standard),
                  blockHex(4) + "\n" + blockHex(2) + "\n" + blockHex(3) + "\n" + blockHex(0) + "\n" + blockHex(1)
                      + "\n-1\n")
            << standard;
}

// Every kind of set, and a list too large for 16-bit codes and indices. Each header is
// compiled by a file that calls its lookup and by one that calls none of its functions:
// neither may draw a warning.
class HeaderCompiles : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        std::string setName = GetParam();
        if (setName == "list") {
            setName = writeList(m_dir);
        } else if (setName == "wide list") {
            std::string text;
            for (char32_t c = 0x20000; c < 0x20000 + 70000; ++c)
                text += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)),
                         char(0x80 | (c & 0x3F))};
            writeFile(m_dir / "wide.txt", text);
            setName = "list:" + (m_dir / "wide.txt").string();
        }
        LibraryHeader h = header16("lib");
        if (setName == "unicode:0-10FFFF at 256") {
            // 9 GB of blocks: offsets past what a 32-bit long holds, so long long, which C89
            // does not have.
            setName = "unicode:0-10FFFF";
            h.width = h.height = 256;
            h.blockBytes = 8192;
            m_c89 = false;
        }
        writeFile(m_dir / "lib.h", headerText(make(setName), h));
        writeFile(m_dir / "calls.c", "#include \"lib.h\"\n"
                                     "long at(unsigned long key) { return lib_offset(key) + LIB_WIDTH + LIB_HEIGHT; }\n");
        writeFile(m_dir / "none.c", "#include \"lib.h\"\n"
                                    "int width(void) { return LIB_WIDTH; }\n");
    }
    TempDir m_dir;
    bool m_c89 = true;
};

TEST_P(HeaderCompiles, WithGcc)
{
    if (!haveTool("cc"))
        GTEST_SKIP() << "no C compiler";
    const std::string d = m_dir.path().string();
    for (const char* file : {"calls.c", "none.c"}) {
        for (const char* standard : {"-std=c99", "-std=c89", "-x c++ -std=c++98"}) {
            if (!m_c89 && std::string(standard) != "-std=c99")
                continue;
            EXPECT_EQ(run("cd '" + d + "' && cc " + standard + " -pedantic -Wall -Wextra -Werror -c " + file
                          + " -o use.o"),
                      0)
                << standard << " " << file;
        }
    }
}

TEST_P(HeaderCompiles, WithSdccFor8051)
{
    if (!haveTool("sdcc"))
        GTEST_SKIP() << "sdcc not installed";
    const std::string d = m_dir.path().string();
    for (const char* file : {"calls.c", "none.c"}) {
        for (const char* standard : {"", "--std-c89"}) {
            if (!m_c89 && *standard)
                continue;
            EXPECT_EQ(run("cd '" + d + "' && sdcc -mmcs51 " + standard + " -c " + file + " -o use.rel >sdcc.log 2>&1"), 0)
                << standard << " " << file << "\n" << readFile(m_dir / "sdcc.log");
            EXPECT_EQ(readFile(m_dir / "sdcc.log"), "") << standard << " " << file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, HeaderCompiles,
                         testing::Values("gb2312", "gb2312-hanzi", "gbk", "ascii", "unicode:4E00-9FA5",
                                         "unicode:0-10FFFF", "unicode:0-10FFFF at 256", "list", "wide list"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// PREFIX.c's array as the header declares it, compiled in one file with PREFIX.c itself:
// there a declaration that disagrees with the definition is an error. Without the tool
// that knows a qualifier, the header alone still compiles.
TEST(LibraryHeader, DeclaresTheArrayOfTheCSourceAsItIsDefined)
{
    const struct {
        const char* qualifier;
        const char* compiler; // and its options
        const char* defines;  // what makes PREFIX.c's qualifier known to it
    } cases[] = {
        {"", "cc -std=c89 -pedantic -Wall -Wextra -Werror", ""},
        {"const", "cc -std=c89 -pedantic -Wall -Wextra -Werror", ""},
        {"code", "cc -std=c89 -pedantic -Wall -Wextra -Werror", "-Dcode="},
        {"__code", "cc -std=c89 -pedantic -Wall -Wextra -Werror", "-D__code="},
        {"PROGMEM", "cc -std=c89 -pedantic -Wall -Wextra -Werror", "-DPROGMEM="},
        {"__code", "sdcc -mmcs51 --std-c89", ""},
        {"code", "sdcc -mmcs51 --std-c89", "-Dcode=__code"},
        {"const", "sdcc -mmcs51 --std-c89", ""},
        {"PROGMEM", "avr-gcc -mmcu=atmega328p -std=c89 -pedantic -Wall -Wextra -Werror", ""},
    };
    const charset::Charset set = make("ascii");
    const std::string blocks = libraryFile(set.slotCount());
    for (const auto& c : cases) {
        const std::string compiler = c.compiler;
        const std::string tool = compiler.substr(0, compiler.find(' '));
        if (!haveTool(tool.c_str())) {
            std::printf("skipped: %s not installed\n", tool.c_str());
            continue;
        }
        TempDir dir;
        TextOptions options;
        options.declaration = true;
        options.arrayName = "glyphs";
        options.qualifier = c.qualifier;
        const LibraryHeader header =
            libraryHeaderFor("lib", BlockLayout{16, 16, ScanMode::Horizontal}, DataFormat::C51, options);
        writeFile(dir / "lib.h", headerText(set, header));
        std::ostringstream source;
        writeLibrarySource(source, set, reinterpret_cast<const std::uint8_t*>(blocks.data()), 32, DataFormat::C51,
                           options);
        writeFile(dir / "lib.c", source.str());
        writeFile(dir / "both.c", "#include \"lib.h\"\n#include \"lib.c\"\n"
                                  "long at(unsigned long key) { return lib_offset(key); }\n");
        writeFile(dir / "alone.c", "#include \"lib.h\"\n"
                                   "long at(unsigned long key) { return lib_offset(key); }\n");
        const std::string d = dir.path().string();
        const std::string out = tool == "sdcc" ? " -o both.rel" : " -o both.o";
        EXPECT_EQ(run("cd '" + d + "' && " + compiler + " " + c.defines + " -c both.c" + out + " >log.txt 2>&1"), 0)
            << c.compiler << " " << c.qualifier << "\n" << readFile(dir / "log.txt");
        EXPECT_EQ(readFile(dir / "log.txt"), "") << c.compiler << " " << c.qualifier;
        if (tool == "cc") {
            EXPECT_EQ(run("cd '" + d + "' && " + compiler + " -c alone.c -o alone.o"), 0) << c.qualifier;
        }
    }
}

TEST(LibraryHeader, ArrayDeclarationOfKeilsCode)
{
    TextOptions options;
    options.declaration = true;
    options.arrayName = "hzk";
    const LibraryHeader header =
        libraryHeaderFor("fonts/hzk16", BlockLayout{16, 16, ScanMode::Horizontal}, DataFormat::C51, options);
    const std::string text = headerText(make("gb2312"), header);
    EXPECT_NE(text.find("#define HZK16_SLOTS 8178UL\n"
                        "\n"
                        "/* The array of hzk16.c: the bytes of hzk16.bin, so a code's block starts at\n"
                        " * hzk[hzk16_offset(code)]. */\n"
                        "#if defined(__C51__) || defined(__CX51__)\n"
                        "extern unsigned char code hzk[];\n"
                        "#elif defined(__SDCC_mcs51)\n"
                        "extern unsigned char __code hzk[];\n"
                        "#else\n"
                        "extern unsigned char hzk[];\n"
                        "#endif\n"
                        "\n"
                        "/* Each function:"),
              std::string::npos)
        << text;
}

// 1,128 characters: a code table of 2,256 bytes, more than the 2 KiB of RAM of an
// ATmega328P. It has to stay in program memory, and the lookups have to read it there.
class AvrList : public testing::Test {
protected:
    void SetUp() override
    {
        std::string text;
        for (char32_t c = 0x4E00; c < 0x4E00 + 1128; ++c)
            text += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        writeFile(m_dir / "chars.txt", text);
        const charset::Charset set = make("list:" + (m_dir / "chars.txt").string());
        ASSERT_EQ(set.slotCount(), 1128u);
        writeFile(m_dir / "lib.h", headerText(set, header16("lib")));
        // Codes of the list across the table, then codes it does not hold.
        std::string probes;
        for (std::size_t slot : {0, 1, 2, 563, 564, 1000, 1126, 1127})
            probes += std::to_string(set.codeTable()[slot]) + "UL, ";
        probes += "0x41UL, 0xFFFFUL, 0x10000UL";
        writeFile(m_dir / "avr.c", "#include \"lib.h\"\n"
                                   "#include <avr/interrupt.h>\n"
                                   "#include <avr/io.h>\n"
                                   "#include <avr/sleep.h>\n"
                                   "static const unsigned long probes[] PROGMEM = {" + probes + "};\n"
                                   "static void put(char c)\n"
                                   "{\n"
                                   "    while (!(UCSR0A & (1 << UDRE0))) {}\n"
                                   "    UDR0 = c;\n"
                                   "}\n"
                                   "int main(void)\n"
                                   "{\n"
                                   "    unsigned char i;\n"
                                   "    int shift;\n"
                                   "    UCSR0B = 1 << TXEN0;\n"
                                   "    for (i = 0; i < sizeof probes / sizeof probes[0]; ++i) {\n"
                                   "        unsigned long v = (unsigned long)lib_offset(pgm_read_dword(&probes[i]));\n"
                                   "        for (shift = 28; shift >= 0; shift -= 4)\n"
                                   "            put(\"0123456789abcdef\"[(v >> shift) & 15]);\n"
                                   "        put('\\n');\n"
                                   "    }\n"
                                   "    cli();\n"
                                   "    sleep_cpu();\n"
                                   "    return 0;\n"
                                   "}\n");
        writeFile(m_dir / "host.c", "#include <stdio.h>\n"
                                    "#include \"lib.h\"\n"
                                    "static const unsigned long probes[] = {" + probes + "};\n"
                                    "int main(void)\n"
                                    "{\n"
                                    "    unsigned i;\n"
                                    "    for (i = 0; i < sizeof probes / sizeof probes[0]; ++i)\n"
                                    "        printf(\"%08lx\\n\", (unsigned long)lib_offset(probes[i]) & 0xFFFFFFFFUL);\n"
                                    "    return 0;\n"
                                    "}\n");
    }

    // Links avr.c for the ATmega328P; true when it linked.
    bool link()
    {
        return run("cd '" + m_dir.path().string() + "' && avr-gcc -mmcu=atmega328p -Os -std=c89 -pedantic -Wall"
                   " -Wextra -Werror -o avr.elf avr.c >avr.log 2>&1") == 0;
    }

    TempDir m_dir;
};

TEST_F(AvrList, CodeTableStaysInProgramMemory)
{
    if (!haveTool("avr-gcc") || !haveTool("avr-size"))
        GTEST_SKIP() << "avr-gcc not installed";
    ASSERT_TRUE(link()) << readFile(m_dir / "avr.log");
    const std::string d = m_dir.path().string();
    ASSERT_EQ(run("cd '" + d + "' && avr-size -A avr.elf > size.txt"), 0);
    // The .data line of the section table: its size, the RAM that start-up fills.
    std::smatch m;
    const std::string sizes = readFile(m_dir / "size.txt");
    ASSERT_TRUE(std::regex_search(sizes, m, std::regex("\n\\.data +([0-9]+)"))) << sizes;
    EXPECT_LT(std::stoul(m[1]), 64u) << sizes;
}

TEST_F(AvrList, SimulatedLookupsMatchTheHosts)
{
    if (!haveTool("avr-gcc") || !haveTool("simavr") || !haveTool("cc"))
        GTEST_SKIP() << "avr-gcc, simavr or a C compiler not installed";
    ASSERT_TRUE(link()) << readFile(m_dir / "avr.log");
    const std::string d = m_dir.path().string();
    ASSERT_EQ(run("cd '" + d + "' && cc -std=c89 -pedantic -Wall -Wextra -Werror -o host host.c && ./host > host.txt"),
              0);
    // The simulator shows each line the program writes to its serial port, the line break
    // as a dot, and stops at the sleep with interrupts off.
    ASSERT_EQ(run("cd '" + d + "' && timeout 120 simavr -m atmega328p -f 16000000 avr.elf > sim.txt 2>&1"), 0)
        << readFile(m_dir / "sim.txt");
    std::string simulated;
    std::istringstream lines(readFile(m_dir / "sim.txt"));
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, m, std::regex("([0-9a-f]{8})\\.")))
            simulated += m[1].str() + "\n";
    const std::string host = readFile(m_dir / "host.txt");
    EXPECT_EQ(simulated, host);
    // The first and last slots, and a code outside the list.
    EXPECT_EQ(host.substr(0, 9), "00000000\n");
    EXPECT_NE(host.find("\n00008ce0\nffffffff\n"), std::string::npos) << host;
}
