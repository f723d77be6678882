#include "core/SafeFile.h"

#include "TestFiles.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

bool onlyFiles(const std::filesystem::path& dir, std::initializer_list<const char*> names)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++count;
    }
    for (const char* name : names)
        if (!std::filesystem::exists(dir / name))
            return false;
    return count == names.size();
}

} // namespace

TEST(SafeFile, ReplacesContentAndKeepsPermissions)
{
    TempDir dir;
    const auto file = dir / "dot.bin";
    ASSERT_EQ(writeFileAtomically(file, std::string("\0\x01\xFF", 3)), "");
    EXPECT_EQ(readFile(file), std::string("\0\x01\xFF", 3));

    ::chmod(file.c_str(), 0640);
    AtomicFileWriter writer(file);
    writer.append("new ");
    writer.append(std::string(3 << 20, 'x')); // larger than the write buffer
    EXPECT_EQ(readFile(file), std::string("\0\x01\xFF", 3)); // untouched until commit
    ASSERT_EQ(writer.commit(), "");
    EXPECT_EQ(readFile(file), "new " + std::string(3 << 20, 'x'));
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(onlyFiles(dir.path(), {"dot.bin"}));
}

TEST(SafeFile, FailedWriteNamesFileAndReasonAndKeepsOldFile)
{
    TempDir dir;
    const auto file = dir / "abc1.txt";
    writeFile(file, "old content");
    std::string error;
    {
        FileSizeLimit limit(4); // the new content cannot be written
        error = writeFileAtomically(file, "much longer new content");
    }
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(readFile(file), "old content");
    EXPECT_TRUE(onlyFiles(dir.path(), {"abc1.txt"})); // no temporary file left behind
}

TEST(SafeFile, UncreatableFileNamesFileAndReason)
{
    TempDir dir;
    writeFile(dir / "plain", "x");
    struct Case {
        std::filesystem::path path;
        int error;
    };
    const Case cases[] = {
        {dir.path() / "plain" / "dot.bin", ENOTDIR},  // parent is a regular file
        {dir.path() / "missing" / "dot.bin", ENOENT}, // parent does not exist
    };
    for (const Case& c : cases) {
        const std::string error = writeFileAtomically(c.path, "data");
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(c.error)), std::string::npos) << error;
    }

    // A directory in the way: the rename fails and the directory stays.
    std::filesystem::create_directory(dir / "DotT.TXT");
    writeFile(dir / "DotT.TXT" / "inside", "kept");
    const std::string error = writeFileAtomically(dir / "DotT.TXT", "data");
    EXPECT_NE(error.find("DotT.TXT"), std::string::npos) << error;
    EXPECT_EQ(readFile(dir / "DotT.TXT" / "inside"), "kept");
    EXPECT_TRUE(onlyFiles(dir.path(), {"plain", "DotT.TXT"}));
}
