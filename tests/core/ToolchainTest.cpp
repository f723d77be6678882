// The exported source files go through real tools: the C file through the host's C compiler,
// the assembler file through as31, an 8051 assembler. Each test skips when its tool is missing.
#include "core/BatchExport.h"

#include "core/Generation.h"
#include "TestFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>

namespace {

bool haveTool(const char* name)
{
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

int run(const std::string& command)
{
    return std::system(command.c_str());
}

// "*/" ends a C comment if the header does not guard it, and the line break checks that a
// header never splits; the 8 x 8 pane gives cell 0 its top-left dot, cell 1 its top row and
// line 1's cell its left column.
const std::string kText = "*/ab\r\n\xC4\xE3"; // */ab CR LF 你
const std::string kDots("\x80\0\0\0\0\0\0\0" "\xFF\0\0\0\0\0\0\0" "\x80\x80\x80\x80\x80\x80\x80\x80", 24);

void exportText(const TempDir& dir, DataFormat form)
{
    GlyphWorkspace ws;
    ws.setDotSize(8);
    ws.m_dataFormat = form;
    PixelImage image(24, 16);
    image.set(0, 0, 0);
    for (int x = 8; x < 16; ++x)
        image.set(x, 0, 0);
    for (int y = 8; y < 16; ++y)
        image.set(0, y, 0);
    const BatchExportOutcome outcome = batchExport(
        ws, kText, [&](FileSet& files) { generate(ws, kText, 8, 8, image, dir.path(), files); }, dir.path());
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
