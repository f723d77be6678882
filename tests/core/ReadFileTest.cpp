#include "core/ReadFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(ReadWholeFile, ReadsBytesAsStored)
{
    TempDir dir;
    const std::string path = (dir.path() / "in.bin").string();
    const std::string bytes("a\0\r\n\xFF", 5);
    std::ofstream(path, std::ios::binary) << bytes;
    std::string out;
    EXPECT_EQ(readWholeFile(path, out), "");
    EXPECT_EQ(out, bytes);
}

TEST(ReadWholeFile, UnreadableNamesFileAndReason)
{
    TempDir dir;
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(dir.path() / "missing.txt").string(), "No such file or directory"},
        {dir.path().string(), "Is a directory"},
        // Opens, then fails on the first read.
        {"/proc/self/mem", "Input/output error"},
    };
    for (const auto& c : cases) {
        std::string out = "old";
        EXPECT_EQ(readWholeFile(c.path, out), "cannot read '" + c.path + "': " + c.reason) << c.path;
        EXPECT_EQ(out, "");
    }
}
