// The library header: its text, and real compilers taking it. gcc builds a program that looks
// characters up in a library file through the header; SDCC compiles it for the 8051. Each
// compiler test skips when its compiler is missing.
#include "core/CharsetHeader.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sstream>

namespace {

bool haveTool(const char* name)
{
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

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
    return {prefix, 16, 16, 32, "h", "first dot in bit 7", "dot = 1"};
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

std::string lookUp(const TempDir& dir, const std::string& prefix, const std::string& codes)
{
    writeFile(dir / "lookup.c", kLookup);
    const std::string id = cIdentifierOf(prefix);
    std::string macro = id;
    for (char& c : macro)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string command = "cd '" + dir.path().string() + "' && cc -std=c99 -pedantic-errors -Wall -Wextra -Werror" +
                                " '-DHEADER=\"" + prefix + ".h\"' -DPREFIX_offset=" + id + "_offset" +
                                " -DPREFIX_BLOCK_BYTES=" + macro + "_BLOCK_BYTES -o lookup lookup.c" +
                                " && ./lookup " + prefix + ".bin " + codes + " > found.txt";
    EXPECT_EQ(run(command), 0) << command;
    return readFile(dir / "found.txt");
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
              "/* The codes of the slots, ascending. */\n"
              "#ifdef __SDCC_mcs51\n"
              "#define HAN_16_CODE_SPACE __code\n"
              "#else\n"
              "#define HAN_16_CODE_SPACE\n"
              "#endif\n"
              "static const HAN_16_CODE_SPACE unsigned short Han_16_codes[5] = {\n"
              "    0x0041U, 0x007AU, 0xCEC4U, 0xD6D0U, 0xD7D6U\n"
              "};\n"
              "\n"
              "/* The block index of a code, or -1. */\n"
              "static inline long Han_16_index(unsigned long code)\n"
              "{\n"
              "    unsigned int low = 0, high = 5U, middle;\n"
              "    while (low < high) {\n"
              "        middle = low + (high - low) / 2U;\n"
              "        if (Han_16_codes[middle] == code)\n"
              "            return (long)middle;\n"
              "        if (Han_16_codes[middle] < code)\n"
              "            low = middle + 1U;\n"
              "        else\n"
              "            high = middle;\n"
              "    }\n"
              "    return -1L;\n"
              "}\n"
              "\n"
              "static inline long Han_16_offset(unsigned long code)\n"
              "{\n"
              "    long index = Han_16_index(code);\n"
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
    EXPECT_NE(text.find("static inline long long lib_offset(unsigned long code)\n"
                        "{\n"
                        "    if (code > 0x10FFFFUL)\n"
                        "        return -1LL;\n"
                        "    return (long long)(code - 0x00UL) * 8192LL;\n"),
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
    EXPECT_EQ(lookUp(dir, "gb16", "B0A1 D6D0 A1A2 F7FE A3C1 A0A1"),
              blockHex(1410) + "\n" + blockHex(5029) + "\n" + blockHex(1) + "\n" + blockHex(8177) + "\n" +
                  blockHex(220) + "\n-1\n");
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
    EXPECT_EQ(lookUp(dir, "names", "D7D6 CEC4 D6D0 41 7A B0A1"),
              blockHex(4) + "\n" + blockHex(2) + "\n" + blockHex(3) + "\n" + blockHex(0) + "\n" + blockHex(1) + "\n-1\n");
}

// Every kind of set, and a list too large for 16-bit codes and indices.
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
            // 9 GB of blocks: offsets past what a 32-bit long holds.
            setName = "unicode:0-10FFFF";
            h.width = h.height = 256;
            h.blockBytes = 8192;
        }
        writeFile(m_dir / "lib.h", headerText(make(setName), h));
        writeFile(m_dir / "use.c", "#include \"lib.h\"\n"
                                   "long first(void) { return lib_offset(0x4E00UL) + LIB_WIDTH + LIB_HEIGHT; }\n");
    }
    TempDir m_dir;
};

TEST_P(HeaderCompiles, WithGcc)
{
    if (!haveTool("cc"))
        GTEST_SKIP() << "no C compiler";
    const std::string d = m_dir.path().string();
    EXPECT_EQ(run("cd '" + d + "' && cc -std=c99 -pedantic-errors -Wall -Wextra -Werror -c use.c -o use.o"), 0);
}

TEST_P(HeaderCompiles, WithSdccFor8051)
{
    if (!haveTool("sdcc"))
        GTEST_SKIP() << "sdcc not installed";
    const std::string d = m_dir.path().string();
    EXPECT_EQ(run("cd '" + d + "' && sdcc -mmcs51 -c use.c -o use.rel >sdcc.log 2>&1"), 0)
        << readFile(m_dir / "sdcc.log");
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
