// The generated decoder on the targets' own toolchains: it compiles without a warning for
// SDCC (8051), avr-gcc and arm-none-eabi-gcc, fits the 8051's budget, and in the 8051
// simulator s51, on a simulated ATmega328P (simavr) and on an ARM core (qemu-arm) gives
// exactly the uncompressed library's blocks. Each part skips when its tool is missing.
#include "CompressSupport.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <regex>
#include <sstream>

namespace {

struct Built {
    charset::Charset set;
    BlockLayout layout;
    std::vector<std::uint8_t> blocks;
    CompressedLibrary library;
};

Built build(const std::string& setName, const BlockLayout& layout)
{
    Built b{setNamed(setName), layout, {}, {}};
    b.blocks = unifontLibrary(b.set, layout);
    b.library = compressed(b.set, layout, b.blocks);
    return b;
}

// The size of an area of an SDCC module, from its .sym file.
unsigned areaSize(const std::string& sym, const std::string& area)
{
    std::smatch m;
    if (std::regex_search(sym, m, std::regex("\\b" + area + "\\s+size\\s+([0-9A-Fa-f]+)")))
        return unsigned(std::stoul(m[1], nullptr, 16));
    return 0;
}

// Compiles `file` in `dir` with `command` (the file's path is appended); fails on an error
// or any warning.
void compileQuietly(const std::string& command, const std::filesystem::path& dir, const char* file)
{
    std::string output;
    const int status = runCommand("cd '" + dir.string() + "' && " + command + " " + file, &output);
    EXPECT_EQ(status, 0) << command << " " << file << "\n" << output;
    EXPECT_EQ(output, "") << command << " " << file;
}

// A program for an AVR or an ARM that decodes `codes` and writes, a line for each, '='
// and the block in hexadecimal, or 'N' for a code outside the set: over the serial port on
// the AVR, through semihosting on the ARM. With FONT_READ_CALLBACK the library comes
// through font_read() from the same array, as from an external chip.
std::string targetProgram(const std::vector<std::uint32_t>& codes)
{
    std::string probes;
    for (std::uint32_t code : codes)
        probes += std::to_string(code) + "UL, ";
    return "#include \"font.h\"\n"
           "#ifdef __AVR__\n"
           "#include <avr/interrupt.h>\n"
           "#include <avr/io.h>\n"
           "#include <avr/pgmspace.h>\n"
           "#include <avr/sleep.h>\n"
           "extern const unsigned char font_data[] PROGMEM;\n"
           "#define GET(p) pgm_read_byte(p)\n"
           "static void put(char c)\n"
           "{\n"
           "    while (!(UCSR0A & (1 << UDRE0))) {}\n"
           "    UDR0 = c;\n"
           "}\n"
           "#else\n"
           "#include <stdio.h>\n"
           "extern const unsigned char font_data[];\n"
           "#define GET(p) (*(p))\n"
           "static void put(char c)\n"
           "{\n"
           "    putchar(c);\n"
           "}\n"
           "#endif\n"
           "#ifdef FONT_READ_CALLBACK\n"
           "int font_read(unsigned long offset, unsigned char *buf, unsigned int n)\n"
           "{\n"
           "    while (n--)\n"
           "        *buf++ = GET(font_data + offset++);\n"
           "    return 0;\n"
           "}\n"
           "#endif\n"
           "static const unsigned long probes[] = {" + probes + "};\n"
           "int main(void)\n"
           "{\n"
           "    static unsigned char block[FONT_BLOCK_BYTES];\n"
           "    unsigned int i, j;\n"
           "    int result;\n"
           "#ifdef __AVR__\n"
           "    UCSR0B = 1 << TXEN0;\n"
           "#endif\n"
           "    for (i = 0; i < sizeof probes / sizeof probes[0]; ++i) {\n"
           "        result = font_glyph(probes[i], block);\n"
           "        put(result == 0 ? '=' : result == -1 ? 'N' : '?');\n"
           "        for (j = 0; result == 0 && j < FONT_BLOCK_BYTES; ++j) {\n"
           "            put(\"0123456789abcdef\"[block[j] >> 4]);\n"
           "            put(\"0123456789abcdef\"[block[j] & 15]);\n"
           "        }\n"
           "        put('\\n');\n"
           "    }\n"
           "#ifdef __AVR__\n"
           "    cli();\n"
           "    sleep_cpu();\n"
           "#endif\n"
           "    return 0;\n"
           "}\n";
}

} // namespace

TEST(CompressedTargets, DecoderCompilesCleanlyOnEveryToolchain)
{
    if (!haveUnifont())
        GTEST_SKIP() << "needs unifont.hex";
    TempDir lists;
    writeFile(lists / "list.txt", "\xE4\xB8\xAD\xE6\x96\x87" "A");
    // Small libraries for the constant-memory decoder; GB2312 at 16 (over 64 KB) through
    // the callback only.
    const struct {
        std::string set;
        BlockLayout layout;
        bool fitsInRom;
    } libraries[] = {
        {"unicode:4E00-4EFF", layoutOf(16, 16, ScanMode::Horizontal), true},
        {"list:" + (lists / "list.txt").string(), layoutOf(12, 12, ScanMode::Page, true, true), true},
        {"ascii", layoutOf(8, 16, ScanMode::Vertical, false, false), true},
        {"gb2312", layoutOf(16, 16, ScanMode::Band), false},
    };
    const struct {
        const char* tool;
        std::string command;
    } toolchains[] = {
        {"gcc", "gcc -std=c89 -pedantic -Wall -Wextra -c"},
        {"sdcc", "sdcc -mmcs51 --opt-code-size -c"},
        {"avr-gcc", "avr-gcc -mmcu=atmega328p -Os -std=c89 -pedantic -Wall -Wextra -c"},
        {"arm-none-eabi-gcc", "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -Os -std=c89 -pedantic -Wall -Wextra -c"},
    };
    int built = 0;
    for (const auto& l : libraries) {
        const Built b = build(l.set, l.layout);
        for (const auto& t : toolchains) {
            if (!haveTool(t.tool))
                continue;
            TempDir dir;
            // The array's storage as each toolchain's users write it.
            const std::string qualifier = std::string(t.tool) == "sdcc" ? "__code"
                                          : std::string(t.tool) == "avr-gcc" ? "PROGMEM"
                                                                             : "const";
            writeLibraryFiles(dir.path(), "font", b.set, b.library, qualifier);
            if (l.fitsInRom) {
                compileQuietly(t.command, dir.path(), "font_decode.c");
                compileQuietly(t.command, dir.path(), "font.c");
            } else {
                // A library the 8051's or the AVR's 16-bit pointers cannot reach is refused
                // unless read through the callback.
                std::string output;
                const bool small = std::string(t.tool) == "gcc" || std::string(t.tool) == "arm-none-eabi-gcc";
                EXPECT_EQ(runCommand("cd '" + dir.path().string() + "' && " + t.command + " font_decode.c", &output) == 0, small)
                    << t.tool << " " << output;
            }
            compileQuietly(t.command + " -DFONT_READ_CALLBACK", dir.path(), "font_decode.c");
            compileQuietly(t.command + " -DFONT_READ_CALLBACK -DFONT_MODEL_IN_ROM", dir.path(), "font_decode.c");
            ++built;
        }
    }
    if (built == 0)
        GTEST_SKIP() << "no toolchain installed";
}

TEST(CompressedTargets, The8051DecoderFitsItsBudget)
{
    if (!haveUnifont() || !haveTool("sdcc"))
        GTEST_SKIP() << "needs unifont.hex and sdcc";
    const Built b = build("gb2312-hanzi", layoutOf(16, 16, ScanMode::Horizontal));
    TempDir dir;
    // The whole library is larger than the 8051's code space: its first glyphs make a
    // library of the same shape that fits.
    writeLibraryFiles(dir.path(), "font", b.set, keepOnly(b.library, {0}), "__code");
    for (const char* defines : {"", "-DFONT_READ_CALLBACK"}) {
        compileQuietly(std::string("sdcc -mmcs51 --opt-code-size ") + defines + " -c", dir.path(), "font_decode.c");
        const std::string sym = readFile(dir / "font_decode.sym");
        // The runtime's generic-pointer and 16-bit multiply helpers it calls add 84 bytes.
        const unsigned code = areaSize(sym, "CSEG") + areaSize(sym, "CONST") + 84;
        const unsigned ram = areaSize(sym, "DSEG") + areaSize(sym, "OSEG") + areaSize(sym, "ISEG")
                             + (areaSize(sym, "BSEG") + 7) / 8;
        std::printf("8051 decoder %s: %u bytes of code, %u bytes of static RAM\n", *defines ? defines : "(constant memory)",
                    code, ram);
        EXPECT_LE(code, 1500u) << defines;
        // Besides these, the registers of bank 0 and at most 12 bytes of stack.
        EXPECT_LE(ram, 64u - 8u - 12u) << defines;
    }
}

TEST(CompressedTargets, The8051DecoderGivesTheBlocksInTheSimulator)
{
    if (!haveUnifont() || !haveTool("sdcc") || !haveTool("s51"))
        GTEST_SKIP() << "needs unifont.hex, sdcc and s51 (sdcc-ucsim)";
    const struct {
        const char* set;
        BlockLayout layout;
    } libraries[] = {
        {"gb2312-hanzi", layoutOf(16, 16, ScanMode::Horizontal)},
        {"gb2312-hanzi", layoutOf(12, 12, ScanMode::Page, true, true)},
    };
    for (const auto& l : libraries) {
        const Built b = build(l.set, l.layout);
        std::vector<std::size_t> slots;
        for (std::size_t i = 0; i < 6; ++i)
            slots.push_back(i * b.set.slotCount() / 6 + 5);
        const CompressedLibrary small = keepOnly(b.library, slots);
        const std::size_t blockBytes = l.layout.blockBytes();
        for (const char* defines : {"", "-DFONT_READ_CALLBACK", "-DFONT_READ_CALLBACK -DFONT_MODEL_IN_ROM"}) {
            const Cycles8051Result r = run8051(b.set, small, slots, defines);
            ASSERT_EQ(r.error, "") << defines;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                EXPECT_EQ(r.results[i], 0) << defines << " slot " << slots[i];
                EXPECT_EQ(r.blocks[i], std::string(reinterpret_cast<const char*>(b.blocks.data()) + slots[i] * blockBytes,
                                                   blockBytes))
                    << defines << " slot " << slots[i];
            }
            EXPECT_EQ(r.results.back(), -1) << "a code outside the set";
        }
    }
}

TEST(CompressedTargets, AssemblerArrayHoldsTheBinBytes)
{
    if (!haveUnifont() || !haveTool("as31"))
        GTEST_SKIP() << "needs unifont.hex and as31";
    const Built b = build("unicode:4E00-4E3F", layoutOf(16, 16, ScanMode::Horizontal));
    TempDir dir;
    std::ostringstream text;
    TextOptions options;
    options.arrayName = "font_data";
    options.radix = Radix::Bin;
    writeCompressedSource(text, b.library, (dir / "font").string(), DataFormat::A51, options);
    // as31 spells the directive ".db"; comments, the label and CR LF are taken as written.
    writeFile(dir / "font.asm", std::regex_replace(text.str(), std::regex("(^|\n)DB  "), "$1.db "));
    std::string output;
    ASSERT_EQ(runCommand("cd '" + dir.path().string() + "' && as31 -Fbin -Ofont.bin font.asm", &output), 0) << output;
    EXPECT_TRUE(readFile(dir / "font.bin") == std::string(b.library.bytes.begin(), b.library.bytes.end()));
}

TEST(CompressedTargets, DecoderGivesTheBlocksOnAnAvrAndAnArm)
{
    if (!haveUnifont())
        GTEST_SKIP() << "needs unifont.hex";
    TempDir lists;
    writeFile(lists / "list.txt", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE5\xBA\x93" "bc"); // 中文字库bc
    // qemu-arm runs a bare-metal program whose output goes through semihosting: newlib's rdimon
    // start-up code and system calls, linked around the program by hand.
    const std::string arm = "arm-none-eabi-gcc -mcpu=cortex-a7 -mthumb";
    const auto armFile = [&](const char* name) { return " $(" + arm + " -print-file-name=" + name + ")"; };
    const std::string armCompile = arm + " -O2 -std=c89 -pedantic -Wall -Wextra -Werror -nostartfiles" + armFile("crti.o")
                                   + armFile("crtbegin.o") + armFile("rdimon-crt0.o");
    const std::string armLink = " -Wl,--start-group -lc -lrdimon -Wl,--end-group" + armFile("crtend.o") + armFile("crtn.o");
    const struct {
        const char* tool;
        const char* runner;
        std::string set;
        BlockLayout layout;
        std::string compile; // output t.elf
        std::string run;
        std::string link = {}; // after the sources
    } cases[] = {
        // 16-bit int and pointers, the library and the list's codes in program memory.
        {"avr-gcc", "simavr", "unicode:4E00-4EFF", layoutOf(16, 16, ScanMode::Horizontal),
         "avr-gcc -mmcu=atmega328p -Os -std=c89 -pedantic -Wall -Wextra -Werror", "simavr -m atmega328p -f 16000000 t.elf"},
        {"avr-gcc", "simavr", "list:" + (lists / "list.txt").string(), layoutOf(12, 12, ScanMode::Page, true, true),
         "avr-gcc -mmcu=atmega328p -Os -std=c89 -pedantic -Wall -Wextra -Werror", "simavr -m atmega328p -f 16000000 t.elf"},
        // 32-bit, GB2312 at 16 (past 64 KB) read straight from constant memory.
        {"arm-none-eabi-gcc", "qemu-arm", "gb2312", layoutOf(16, 16, ScanMode::Band),
         armCompile, "qemu-arm t.elf", armLink},
        {"arm-none-eabi-gcc", "qemu-arm", "list:" + (lists / "list.txt").string(), layoutOf(8, 16, ScanMode::Vertical, true),
         armCompile, "qemu-arm t.elf", armLink},
    };
    int ran = 0;
    for (const auto& c : cases) {
        if (!haveTool(c.tool) || !haveTool(c.runner))
            continue;
        const Built b = build(c.set, c.layout);
        const std::size_t n = b.set.slotCount();
        const std::vector<std::uint32_t> all = allCodes(b.set);
        std::vector<std::uint32_t> codes = {all[0], all[n / 3], all[n / 2], all[n - 1], 0x41};
        std::string expected;
        const std::size_t blockBytes = c.layout.blockBytes();
        for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
            const std::size_t slot = i == 0 ? 0 : i == 1 ? n / 3 : i == 2 ? n / 2 : n - 1;
            expected += '=';
            for (std::size_t k = 0; k < blockBytes; ++k) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x", b.blocks[slot * blockBytes + k]);
                expected += hex;
            }
            expected += '\n';
        }
        expected += "N\n";
        for (const char* defines : {"", "-DFONT_READ_CALLBACK", "-DFONT_READ_CALLBACK -DFONT_MODEL_IN_ROM"}) {
            TempDir dir;
            writeLibraryFiles(dir.path(), "font", b.set, b.library, std::string(c.tool) == "avr-gcc" ? "PROGMEM" : "const");
            writeFile(dir / "main.c", targetProgram(codes));
            std::string output;
            ASSERT_EQ(runCommand("cd '" + dir.path().string() + "' && " + c.compile + " " + defines
                                     + " -o t.elf main.c font_decode.c font.c" + c.link,
                                 &output),
                      0)
                << c.tool << " " << c.set << " " << defines << "\n" << output;
            ASSERT_EQ(runCommand("cd '" + dir.path().string() + "' && timeout 120 " + c.run, &output), 0)
                << c.runner << " " << c.set << " " << defines << "\n" << output;
            // simavr shows each line the program writes with its line break as a dot,
            // between colour codes.
            std::string lines;
            std::smatch m;
            const std::regex line("([=N?][0-9a-f]*)(\\.|$)");
            std::istringstream in(output);
            for (std::string l; std::getline(in, l);)
                if (std::regex_search(l, m, line))
                    lines += m[1].str() + "\n";
            EXPECT_EQ(lines, expected) << c.runner << " " << c.set << " " << defines << "\n" << output;
            ++ran;
        }
    }
    if (ran == 0)
        GTEST_SKIP() << "needs avr-gcc with simavr, or arm-none-eabi-gcc with qemu-arm (qemu-user)";
}
