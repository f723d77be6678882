#include "core/SafeFile.h"

#include "TestFiles.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using Names = std::set<std::string>;

TEST(SafeFile, ReplacesTheWholeSetAtCommitAndKeepsPermissions)
{
    TempDir dir;
    const auto bin = dir / "dot.bin";
    const auto text = dir / "abc1.txt";
    ASSERT_EQ(writeFileAtomically(bin, std::string("\0\x01\xFF", 3)), "");
    EXPECT_EQ(readFile(bin), std::string("\0\x01\xFF", 3));

    ::chmod(bin.c_str(), 0640);
    FileSet set;
    StagedFile& binFile = set.add(bin);
    set.add(text).append("picture");
    binFile.append("new ");
    binFile.append(std::string(3 << 20, 'x')); // larger than the write buffer
    EXPECT_EQ(readFile(bin), std::string("\0\x01\xFF", 3)); // untouched until commit
    EXPECT_FALSE(std::filesystem::exists(text));
    ASSERT_EQ(set.commit(), "");
    EXPECT_EQ(readFile(bin), "new " + std::string(3 << 20, 'x'));
    EXPECT_EQ(readFile(text), "picture");
    struct stat st {};
    ::stat(bin.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(dir.path()), (Names{"abc1.txt", "dot.bin"}));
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
    EXPECT_EQ(entries(dir.path()), Names{"abc1.txt"}); // no temporary file left behind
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

    // A directory in the way: it stays as it is.
    std::filesystem::create_directory(dir / "DotT.TXT");
    writeFile(dir / "DotT.TXT" / "inside", "kept");
    EXPECT_EQ(writeFileAtomically(dir / "DotT.TXT", "data"),
              "无法写入文件 \"" + (dir / "DotT.TXT").string() + "\": Is a directory");
    EXPECT_EQ(readFile(dir / "DotT.TXT" / "inside"), "kept");
    EXPECT_EQ(entries(dir.path()), (Names{"plain", "DotT.TXT"}));
}

TEST(SafeFile, FailedRenameOfALaterFilePutsTheEarlierOnesBack)
{
    for (const bool firstExisted : {true, false}) {
        SCOPED_TRACE(firstExisted);
        TempDir dir;
        if (firstExisted)
            writeFile(dir / "A", "old A");
        writeFile(dir / "B", "old B");
        FileSet set;
        set.add(dir / "A").append("new A");
        set.add(dir / "B").append("new B");
        // B's temporary file disappears, so its rename fails after A's succeeded.
        for (const std::string& name : entries(dir.path()))
            if (name.starts_with(".B.korvane-"))
                std::filesystem::remove(dir / name.c_str());

        EXPECT_EQ(set.commit(), "无法写入文件 \"" + (dir / "B").string() + "\": No such file or directory");
        EXPECT_EQ(readFile(dir / "B"), "old B");
        if (firstExisted) {
            EXPECT_EQ(readFile(dir / "A"), "old A");
            EXPECT_EQ(entries(dir.path()), (Names{"A", "B"}));
        } else {
            EXPECT_EQ(entries(dir.path()), Names{"B"});
        }
    }
}

TEST(SafeFile, ReplacedLinkBecomesANewFileAndItsTargetIsUntouched)
{
    struct Case {
        mode_t umask;
        mode_t targetMode;
        mode_t newMode;
    };
    const Case cases[] = {{022, 0600, 0644}, {027, 0755, 0640}, {077, 0666, 0600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.umask);
        TempDir dir;
        writeFile(dir / "target", "target");
        ::chmod((dir / "target").c_str(), c.targetMode);
        std::filesystem::create_symlink("target", dir / "dot.bin");

        const mode_t oldMask = ::umask(c.umask);
        const std::string error = writeFileAtomically(dir / "dot.bin", "new");
        ::umask(oldMask);
        ASSERT_EQ(error, "");

        struct stat st {};
        ASSERT_EQ(::lstat((dir / "dot.bin").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.newMode);
        EXPECT_EQ(readFile(dir / "dot.bin"), "new");
        ASSERT_EQ(::lstat((dir / "target").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.targetMode);
        EXPECT_EQ(readFile(dir / "target"), "target");
        EXPECT_EQ(entries(dir.path()), (Names{"dot.bin", "target"}));
    }
}
