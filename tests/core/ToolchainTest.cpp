// The exported source files go through real tools: the C file through the host's C compiler,
// SDCC and avr-gcc, the assembler file through as31, an 8051 assembler. Each test skips when
// its tool is missing.
#include "core/BatchExport.h"

#include "core/Generation.h"
#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <cstdio>
#include <regex>
#include <sstream>

namespace {

int run(const std::string& command)
{
    return std::system(command.c_str());
}

// "*/" ends a C comment if the header does not guard it, and the line break checks that a
// header never splits; the 8 x 8 pane gives cell 0 its top-left dot, cell 1 its top row and
// line 1's cell its left column.
const std::string kText = "*/ab\r\n\xC4\xE3"; // */ab CR LF 你
const std::string kDots("\x80\0\0\0\0\0\0\0" "\xFF\0\0\0\0\0\0\0" "\x80\x80\x80\x80\x80\x80\x80\x80", 24);

void exportText(const TempDir& dir, DataFormat form, const TextOptions& options = {},
                ScanMode scan = ScanMode::Horizontal, bool invert = false)
{
    GlyphWorkspace ws;
    ws.m_scanMode = scan;
    ws.m_invert = invert;
    ws.setDotSize(8);
    ws.m_dataFormat = form;
    ws.m_textOptions = options;
    PixelImage image(24, 16);
    image.set(0, 0, 0);
    for (int x = 8; x < 16; ++x)
        image.set(x, 0, 0);
    for (int y = 8; y < 16; ++y)
        image.set(0, y, 0);
    const BatchExportOutcome outcome = batchExport(
        ws, kText, [&](FileSet& files) { return generate(ws, kText, 8, 8, image, dir.path(), files); }, dir.path());
    ASSERT_EQ(outcome.error, "");
    ASSERT_EQ(outcome.unitsExported, 3u);
}

} // namespace

TEST(Toolchain, C51FileCompilesToTheDots)
{
    if (!haveTool("cc"))
        GTEST_SKIP() << "no C compiler";
    TempDir dir;
    exportText(dir, DataFormat::C51);
    writeFile(dir / "dump.c", "#include <stdio.h>\n"
                              "static const unsigned char dots[] = {\n"
                              "#include \"DotC.C\"\n"
                              "};\n"
                              "int main(void) { fwrite(dots, 1, sizeof dots, stdout); return 0; }\n");
    const std::string d = dir.path().string();
    ASSERT_EQ(run("cc -std=c99 -pedantic-errors -Werror -Wno-comment -o '" + d + "/dump' '" + d + "/dump.c'"), 0);
    ASSERT_EQ(run("'" + d + "/dump' > '" + d + "/dump.bin'"), 0);
    EXPECT_EQ(readFile(dir / "dump.bin"), kDots);
}

TEST(Toolchain, A51FileAssemblesToTheDots)
{
    if (!haveTool("as31"))
        GTEST_SKIP() << "as31 not installed";
    TempDir dir;
    exportText(dir, DataFormat::A51);
    // as31 spells the directive ".db"; numbers, comments and CR LF are taken as written.
    writeFile(dir / "dots.asm", std::regex_replace(readFile(dir / "DotA.ASM"), std::regex("(^|\n)DB  "), "$1.db "));
    const std::string d = dir.path().string();
    ASSERT_EQ(run("as31 -Fbin -O'" + d + "/dots.bin' '" + d + "/dots.asm' >/dev/null 2>&1"), 0);
    EXPECT_EQ(readFile(dir / "dots.bin"), kDots);
}

namespace {

// The bytes sdcc puts into the code area for `name`: the .db lines after its label in the
// assembler listing it writes.
std::string sdccArrayBytes(const std::string& listing, const std::string& name)
{
    std::string bytes;
    const std::size_t at = listing.find("\n_" + name + ":");
    if (at == std::string::npos)
        return bytes;
    std::istringstream in(listing.substr(at + name.size() + 3));
    std::string line;
    std::getline(in, line); // the rest of the label's line
    const std::regex item("^\\s*\\.db #0x([0-9a-fA-F]{2})");
    std::smatch m;
    while (std::getline(in, line)) {
        if (!std::regex_search(line, m, item))
            break;
        bytes += char(std::stoi(m[1], nullptr, 16));
    }
    return bytes;
}

} // namespace

TEST(Toolchain, DeclarationsCompileToDotBin)
{
    const struct {
        const char* qualifier;
        Radix radix;
        const char* compiler; // "gcc", "sdcc" or "avr-gcc"
        const char* defines;
    } cases[] = {
        {"const", Radix::Hex, "gcc", ""},
        {"code", Radix::Dec, "gcc", "-Dcode="},
        {"PROGMEM", Radix::Hex, "gcc", "-DPROGMEM="},
        {"const", Radix::Bin, "gcc", ""},
        {"__code", Radix::Hex, "sdcc", ""},
        {"const", Radix::Bin, "sdcc", ""},
        {"__code", Radix::Dec, "sdcc", ""},
        {"PROGMEM", Radix::Dec, "avr-gcc", ""},
    };
    for (const auto& c : cases) {
        if (!haveTool(c.compiler)) {
            std::printf("skipped: %s not installed\n", c.compiler);
            continue;
        }
        TempDir dir;
        TextOptions options;
        options.declaration = true;
        options.arrayName = "glyphs";
        options.qualifier = c.qualifier;
        options.radix = c.radix;
        options.perLine = 5;
        options.glyphComments = true;
        // Page order and inverted dots, so the bytes are not those of the default layout.
        exportText(dir, DataFormat::C51, options, ScanMode::Page, true);
        const std::string dotBin = readFile(dir / "dot.bin");
        ASSERT_EQ(dotBin.size(), 24u);
        const std::string d = dir.path().string();
        if (std::string(c.compiler) == "gcc") {
            writeFile(dir / "dump.c", "#include <stdio.h>\n"
                                      "#include \"DotC.C\"\n"
                                      "int main(void) { fwrite(glyphs, 1, sizeof glyphs, stdout); return 0; }\n");
            // Binary constants are a GNU extension before C23.
            const std::string standard = c.radix == Radix::Bin ? "-std=gnu99" : "-std=c99 -pedantic-errors";
            ASSERT_EQ(run("cc " + standard + " -Werror -Wno-comment " + c.defines + " -o '" + d + "/dump' '" + d
                          + "/dump.c'"),
                      0)
                << c.qualifier;
            ASSERT_EQ(run("'" + d + "/dump' > '" + d + "/dump.bin'"), 0);
            EXPECT_EQ(readFile(dir / "dump.bin"), dotBin) << c.qualifier << " " << int(c.radix);
        } else if (std::string(c.compiler) == "avr-gcc") {
            // The array alone in flash: its section of the object file holds exactly its bytes.
            writeFile(dir / "glyphs.c", "#include <avr/pgmspace.h>\n#include \"DotC.C\"\n"
                                        "const unsigned char* first(void) { return glyphs; }\n");
            ASSERT_EQ(run("cd '" + d + "' && avr-gcc -mmcu=atmega328p -std=c99 -pedantic-errors -Werror -Wno-comment -c"
                          " glyphs.c && avr-objcopy -O binary -j .progmem.data glyphs.o dump.bin"),
                      0);
            EXPECT_EQ(readFile(dir / "dump.bin"), dotBin) << c.qualifier;
        } else {
            writeFile(dir / "glyphs.c", "#include \"DotC.C\"\nvoid main(void) {}\n");
            ASSERT_EQ(run("cd '" + d + "' && sdcc -mmcs51 -c glyphs.c >/dev/null 2>&1"), 0) << c.qualifier;
            EXPECT_EQ(sdccArrayBytes(readFile(dir / "glyphs.asm"), "glyphs"), dotBin) << c.qualifier << " " << int(c.radix);
        }
    }
}

TEST(Toolchain, A51LabelAssemblesToDotBin)
{
    if (!haveTool("as31"))
        GTEST_SKIP() << "as31 not installed";
    for (Radix radix : {Radix::Hex, Radix::Dec, Radix::Bin}) {
        TempDir dir;
        TextOptions options;
        options.declaration = true;
        options.radix = radix;
        options.perLine = 3; // short last lines: no separator after their last item
        options.glyphComments = true;
        exportText(dir, DataFormat::A51, options, ScanMode::Band, false);
        writeFile(dir / "dots.asm", std::regex_replace(readFile(dir / "DotA.ASM"), std::regex("(^|\n)DB  "), "$1.db "));
        const std::string d = dir.path().string();
        ASSERT_EQ(run("as31 -Fbin -O'" + d + "/dots.bin' '" + d + "/dots.asm' >/dev/null 2>&1"), 0) << int(radix);
        EXPECT_EQ(readFile(dir / "dots.bin"), readFile(dir / "dot.bin")) << int(radix);
    }
}
