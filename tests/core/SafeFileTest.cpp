#include "core/SafeFile.h"

#include "tests/support/TestFiles.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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
    EXPECT_EQ(entries(dir.path()), (Names{".korvane.lock", "abc1.txt", "dot.bin"}));
}

// The temporary file starts with the old bits less the umask; what the umask took is put back.
TEST(SafeFile, ReplacedFileKeepsItsModeWhateverTheUmask)
{
    const std::pair<mode_t, mode_t> cases[] = {{022, 0644}, {022, 0600}, {077, 0644}, {027, 0666}, {0, 0755}};
    for (const auto& [mask, mode] : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << mask << " " << mode);
        TempDir dir;
        writeFile(dir / "dot.bin", "old");
        ::chmod((dir / "dot.bin").c_str(), mode);
        const mode_t oldMask = ::umask(mask);
        const std::string error = writeFileAtomically(dir / "dot.bin", "new");
        ::umask(oldMask);
        ASSERT_EQ(error, "");
        struct stat st {};
        ASSERT_EQ(::stat((dir / "dot.bin").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(readFile(dir / "dot.bin"), "new");
    }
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
            EXPECT_EQ(entries(dir.path()), (Names{".korvane.lock", "A", "B"}));
        } else {
            EXPECT_EQ(entries(dir.path()), (Names{".korvane.lock", "B"}));
        }
    }
}

// A link is followed: the file it leads to gets the content (keeping its permissions, or a
// new file's when it is made), and the link stays as the user made it.
TEST(SafeFile, LinksAreWrittenThroughAndStay)
{
    struct Case {
        mode_t umask;
        mode_t targetMode; // 0: the link leads nowhere yet
        mode_t newMode;
    };
    const Case cases[] = {{022, 0600, 0600}, {027, 0755, 0755}, {077, 0666, 0666}, {022, 0, 0644}, {077, 0, 0600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.umask << " " << c.targetMode);
        TempDir dir;
        std::filesystem::create_directory(dir / "real");
        if (c.targetMode) {
            writeFile(dir / "real/target", "target");
            ::chmod((dir / "real/target").c_str(), c.targetMode);
        }
        // Two links: a chain ends where its last link leads.
        std::filesystem::create_symlink("real/target", dir / "hop");
        std::filesystem::create_symlink(dir / "hop", dir / "dot.bin");

        const mode_t oldMask = ::umask(c.umask);
        const std::string error = writeFileAtomically(dir / "dot.bin", "new");
        ::umask(oldMask);
        ASSERT_EQ(error, "");

        EXPECT_EQ(std::filesystem::read_symlink(dir / "dot.bin"), dir / "hop");
        EXPECT_EQ(std::filesystem::read_symlink(dir / "hop"), "real/target");
        struct stat st {};
        ASSERT_EQ(::lstat((dir / "real/target").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.newMode);
        EXPECT_EQ(readFile(dir / "real/target"), "new");
        EXPECT_EQ(entries(dir.path()), (Names{"dot.bin", "hop", "real"}));
        EXPECT_EQ(entries(dir / "real"), (Names{".korvane.lock", "target"}));
    }
}

// What is not a regular file (a pipe here; a terminal or /dev/stdout alike) is written to in
// place as the content comes, directly or through a link: it stays what it is, and a reader
// at the other end gets every byte.
TEST(SafeFile, PipesAreWrittenInPlace)
{
    std::string content;
    for (int i = 0; content.size() < 300000; ++i)
        content += std::to_string(i) + '\n'; // more than a pipe holds: read while it is written
    for (const char* name : {"pipe", "link"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
        std::filesystem::create_symlink("pipe", dir / "link");
        const int reader = ::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        std::string received;
        std::thread drain([&] {
            // Until the writer has come and gone, or long past the time it takes.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            char buffer[4096];
            while (std::chrono::steady_clock::now() < deadline) {
                const ssize_t n = ::read(reader, buffer, sizeof buffer);
                if (n > 0)
                    received.append(buffer, std::size_t(n));
                else if (n == 0 && !received.empty())
                    break;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const std::string error = writeFileAtomically(dir / name, content);
        drain.join();
        ::close(reader);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(received == content) << received.size() << " of " << content.size() << " bytes";
        struct stat st {};
        ASSERT_EQ(::lstat((dir / "pipe").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(entries(dir.path()), (Names{"link", "pipe"})); // no temporary file, no lock
    }

    // /dev/stdout's way: a name under /proc/self/fd for a pipe this process holds.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const std::string error = writeFileAtomically("/proc/self/fd/" + std::to_string(ends[1]), "report\n");
    ::close(ends[1]);
    char buffer[64] = {};
    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    ::close(ends[0]);
    EXPECT_EQ(error, "");
    EXPECT_EQ(std::string(buffer, std::size_t(std::max<ssize_t>(n, 0))), "report\n");
}

// /dev/stdout with the output sent to a file: the file is written through the process's own
// descriptor, so what is printed before and after stays around it, and the file stays the
// one the shell opened.
TEST(SafeFile, StandardOutputReachedThroughALinkIsWrittenInOrder)
{
    TempDir dir;
    std::filesystem::create_symlink("/proc/self/fd/1", dir / "stdout");
    const int file = ::open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    struct stat before {};
    ::fstat(file, &before);
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(file, STDOUT_FILENO);
    (void)!::write(STDOUT_FILENO, "printed first\n", 14);
    const std::string error = writeFileAtomically(dir / "stdout", "the report\n");
    (void)!::write(STDOUT_FILENO, "printed last\n", 13);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(file);

    EXPECT_EQ(error, "");
    EXPECT_EQ(readFile(dir / "out.txt"), "printed first\nthe report\nprinted last\n");
    struct stat after {};
    ASSERT_EQ(::stat((dir / "out.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "stdout"));
}

// Two sets written into one folder at once: the second waits for the folder while the first
// is between its renames, so the files end up all of one set, never some of each.
TEST(SafeFile, SetsOfConcurrentRunsNeverMix)
{
    TempDir dir;
    writeFile(dir / "dot.bin", "old dots");
    writeFile(dir / "abc1.txt", "old picture");
    const auto stage = [&](FileSet& set, const std::string& run) {
        set.add(dir / "dot.bin").append(run + " dots");
        set.add(dir / "abc1.txt").append(run + " picture");
    };
    FileSet first;
    stage(first, "first");
    std::thread second;
    std::atomic<bool> secondDone{false};
    std::string secondError = "not run";
    first.setBetweenRenames([&] {
        second = std::thread([&] {
            FileSet set;
            stage(set, "second");
            secondError = set.commit();
            secondDone = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(secondDone); // waiting for the folder
        EXPECT_EQ(readFile(dir / "dot.bin"), "first dots");
        EXPECT_EQ(readFile(dir / "abc1.txt"), "old picture");
    });
    ASSERT_EQ(first.commit(), "");
    second.join();
    EXPECT_EQ(secondError, "");
    EXPECT_EQ(readFile(dir / "dot.bin"), "second dots");
    EXPECT_EQ(readFile(dir / "abc1.txt"), "second picture");
    EXPECT_EQ(entries(dir.path()), (Names{".korvane.lock", "abc1.txt", "dot.bin"}));
}

// A folder whose lock another process keeps: the set waits as long as it was told, then
// replaces nothing and says why. A link planted under the lock's name is not followed.
TEST(SafeFile, FolderLockedElsewhereIsWaitedForAndThenReported)
{
    TempDir dir;
    writeFile(dir / "dot.bin", "old dots");
    ASSERT_EQ(writeFileAtomically(dir / "abc1.txt", "old picture"), "");
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open((dir / ".korvane.lock").c_str(), O_RDWR);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) {
            char byte;
            (void)!::write(ready[1], "", 1);
            (void)!::read(done[0], &byte, 1);
        }
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    FileSet set;
    set.setLockWait(std::chrono::milliseconds(200));
    set.add(dir / "dot.bin").append("new dots");
    set.add(dir / "abc1.txt").append("new picture");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(set.commit(), "无法锁定文件夹 \"" + dir.path().string() + "\": 另一个程序正在其中替换文件, 已等待 0.2 秒");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(readFile(dir / "dot.bin"), "old dots");
    EXPECT_EQ(readFile(dir / "abc1.txt"), "old picture");
    EXPECT_EQ(entries(dir.path()), (Names{".korvane.lock", "abc1.txt", "dot.bin"}));

    (void)!::write(done[1], "", 1);
    ::waitpid(holder, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
    EXPECT_EQ(writeFileAtomically(dir / "dot.bin", "new dots"), "");
    EXPECT_EQ(readFile(dir / "dot.bin"), "new dots");

    TempDir planted;
    std::filesystem::create_symlink(dir / "elsewhere", planted / ".korvane.lock");
    EXPECT_EQ(writeFileAtomically(planted / "dot.bin", "dots"),
              "无法锁定文件夹 \"" + planted.path().string() + "\": " + std::strerror(ELOOP));
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
    EXPECT_EQ(entries(planted.path()), Names{".korvane.lock"});
}

// One folder named two ways in one set is locked once: a second lock of it would wait for the
// first.
TEST(SafeFile, OneFolderNamedTwoWaysIsLockedOnce)
{
    TempDir dir;
    FileSet set;
    set.setLockWait(std::chrono::milliseconds(100));
    set.add(dir / "a").append("A");
    set.add(dir.path() / "." / "b").append("B");
    EXPECT_EQ(set.commit(), "");
    EXPECT_EQ(readFile(dir / "a"), "A");
    EXPECT_EQ(readFile(dir / "b"), "B");
}

TEST(SafeFile, FilesThatWouldNotChangeKeepTheirTimeAndInode)
{
    TempDir dir;
    const auto same = dir / "same.bin", changed = dir / "changed.txt", grown = dir / "grown.c";
    const std::string big(3 << 20, 'x'); // past the pieces it is compared in
    ASSERT_EQ(writeFileAtomically(same, big), "");
    ASSERT_EQ(writeFileAtomically(changed, "one"), "");
    ASSERT_EQ(writeFileAtomically(grown, "abc"), "");
    // An old time, so that a rewrite could not go unnoticed within the clock's resolution.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    struct stat before[3] {};
    for (int k = 0; k < 3; ++k) {
        const auto& path = k == 0 ? same : k == 1 ? changed : grown;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        ASSERT_EQ(::stat(path.c_str(), &before[k]), 0);
    }

    FileSet set;
    set.add(same).append(big);
    set.add(changed).append("two");
    set.add(grown).append("abcd");
    ASSERT_EQ(set.commit(), "");

    struct stat after[3] {};
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(::stat((k == 0 ? same : k == 1 ? changed : grown).c_str(), &after[k]), 0);
    EXPECT_EQ(after[0].st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(after[0].st_ino, before[0].st_ino);
    EXPECT_NE(after[1].st_mtim.tv_sec, 1000000000);
    EXPECT_NE(after[2].st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(readFile(changed), "two");
    EXPECT_EQ(readFile(grown), "abcd");
    // No temporary file is left beside them.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        entries += entry.path().filename().string().starts_with(".korvane") ? 0 : 1;
    EXPECT_EQ(entries, 3u);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() == ".korvane.lock" || !entry.path().filename().string().starts_with("."))
            << entry.path();
}

// The new content is compared with the old file as it comes and written only from where they
// part: whatever the old file shares with it, the result is exactly the new content.
TEST(SafeFile, ContentPartingFromTheOldFileAnywhereIsWrittenWhole)
{
    std::string big(3 << 20, 'x');
    for (std::size_t i = 0; i < big.size(); i += 4093)
        big[i] = char('a' + i % 26);
    std::string lastChanged = big;
    lastChanged.back() = '!';
    const std::pair<std::string, std::string> cases[] = {
        {big, lastChanged},               // parts at the very end
        {big, big.substr(0, 100000)},     // a shorter start of the old file
        {"abc", "abcdef"},                // the old file is the start of the new
        {big, "other"},                   // parts at once
        {"", "new"},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(testing::Message() << before.size() << " -> " << after.size());
        TempDir dir;
        writeFile(dir / "f", before);
        FileSet set;
        StagedFile& file = set.add(dir / "f");
        for (std::size_t at = 0; at < after.size(); at += 70000)
            file.append(std::string_view(after).substr(at, 70000));
        ASSERT_EQ(set.commit(), "");
        EXPECT_EQ(readFile(dir / "f"), after);
        EXPECT_EQ(entries(dir.path()), (Names{".korvane.lock", "f"}));
    }
}

// Between the comparison and the renames another run may put a file of its own in place, or
// someone may write into the old file: the set then writes the content it was given, or, when
// that content is no longer anywhere, replaces nothing and says so.
TEST(SafeFile, OldFileChangedAfterTheComparisonIsNoShortcut)
{
    TempDir dir;
    writeFile(dir / "f", "same content");
    {
        FileSet set;
        set.add(dir / "f").append("same content");
        writeFile(dir / "other", "another run's");
        ASSERT_EQ(::rename((dir / "other").c_str(), (dir / "f").c_str()), 0);
        ASSERT_EQ(set.commit(), "");
        EXPECT_EQ(readFile(dir / "f"), "same content");
    }
    {
        // A piece this large is compared as it comes, before the edit.
        const std::string content(100000, 's'), edited(100000, 'e');
        writeFile(dir / "f", content);
        FileSet set;
        set.add(dir / "f").append(content);
        const timespec later[2] = {{2000000000, 0}, {2000000000, 0}};
        writeFile(dir / "f", edited); // same size, in place
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "f").c_str(), later, 0), 0);
        EXPECT_EQ(set.commit(), "无法写入文件 \"" + (dir / "f").string() + "\": " + std::strerror(EAGAIN));
        EXPECT_EQ(readFile(dir / "f"), edited);
        EXPECT_EQ(entries(dir.path()), (Names{".korvane.lock", "f"}));
    }
}
