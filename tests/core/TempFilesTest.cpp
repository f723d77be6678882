#include "core/SafeFile.h"
#include "core/TempFiles.h"

#include "tests/support/TestFiles.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Names = std::set<std::string>;
using tempfiles::nameFor;
using tempfiles::ownerOf;

namespace {

// Runs `body` in a child process that dies with the test, and returns its id.
template <typename Body>
pid_t runChild(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        body();
        ::_exit(0);
    }
    return pid;
}

// The wait status of `pid`, killing it when it has not ended within two seconds.
int waitFor(pid_t pid)
{
    int status = 0;
    for (int i = 0; i < 2000; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "child " << pid << " did not end";
    return status;
}

bool endedBy(int status, int sig)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == sig;
}

// A process id that was in use a moment ago and is not any more.
pid_t goneProcess()
{
    const pid_t pid = runChild([] {});
    ::waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

TEST(TempFiles, NamesCarryTheWriterAndOnlyTheExactPatternIsOurs)
{
    EXPECT_EQ(nameFor("dot.bin", 4242, "aB3xY9"), ".dot.bin.korvane-4242-aB3xY9");
    const std::string longName = nameFor(std::string(300, 'n'), 2147483647, "abcdef");
    EXPECT_EQ(longName.size(), 255u);
    EXPECT_EQ(ownerOf(longName), 2147483647);

    const std::pair<const char*, std::optional<pid_t>> cases[] = {
        {".dot.bin.korvane-4242-aB3xY9", 4242},
        {".DotT.TXT.korvane-1-000000", 1},
        {".a.korvane-b.korvane-9-abcdef", 9},
        {"dot.bin.korvane-4242-aB3xY9", std::nullopt},   // not hidden
        {".dot.bin.korvane-4242-aB3xY", std::nullopt},   // five characters
        {".dot.bin.korvane-4242-aB3-Y9", std::nullopt},
        {".dot.bin.korvane-4242-aB3xY9.bak", std::nullopt},
        {".dot.bin.korvane-0042-aB3xY9", std::nullopt},  // not how we write a number
        {".dot.bin.korvane-0-aB3xY9", std::nullopt},
        {".dot.bin.korvane--aB3xY9", std::nullopt},
        {".dot.bin.korvane-x1-aB3xY9", std::nullopt},
        {".dot.bin.korvane-4294967296-aB3xY9", std::nullopt}, // beyond any process id
        {".dot.bin.korvane-99999999999-aB3xY9", std::nullopt},
        {".dot.bin.Korvane-4242-aB3xY9", std::nullopt},
        {"..korvane-4242-aB3xY9", std::nullopt},         // no file name
        {".korvane-4242-aB3xY9", std::nullopt},
        {".abc1.txt.aB3xY9", std::nullopt},              // an older writer's name
    };
    for (const auto& [name, owner] : cases)
        EXPECT_EQ(ownerOf(name), owner) << name;
}

// A writer runs while it holds its temporary file's flock(). The process id in the name says
// nothing of that (the writer may run in another PID namespace), so only the lock counts: the
// sweep keeps every file a running writer holds, a set being written included, and removes
// the others, whatever id their name carries.
TEST(TempFiles, SweepRemovesOnlyFilesNobodyHolds)
{
    TempDir dir;
    const pid_t gone = goneProcess();
    const std::string gonePid = std::to_string(gone);
    const std::string held = nameFor("dot.bin", gone, "aaaaaa");
    const std::string removedFiles[] = {
        nameFor("dot.bin", gone, "bbbbbb"),
        nameFor("abc1.txt", ::getpid(), "cccccc"),
        nameFor("DotT.TXT", 1, "dddddd"),
    };
    const std::string removedLink = nameFor("DotA.ASM", gone, "eeeeee");
    const std::string ourDir = nameFor("abc1.txt", gone, "ffffff");
    const Names others = {"keep.txt", ".dot.bin.gggggg", "dot.bin.korvane-" + gonePid + "-hhhhhh",
                          ".dot.bin.korvane-" + gonePid + "-iiiii"};
    // The writer: holds `held` as another namespace's writer would, and has a set staged.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t writer = runChild([&] {
        const int fd = ::open((dir.path() / held).c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(2);
        FileSet set;
        set.add(dir / "abc1.txt").append("new picture");
        set.add(dir / "dot.bin").append("new dots");
        char byte;
        (void)!::write(ready[1], "", 1);
        (void)!::read(go[0], &byte, 1);
        ::_exit(set.commit().empty() ? 0 : 3);
    });
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    Names staged = entries(dir.path());
    staged.erase(held);
    staged.erase(".korvane.lock");
    EXPECT_EQ(staged.size(), 2u);

    for (const std::string& n : others)
        writeFile(dir.path() / n, "x");
    for (const std::string& n : removedFiles)
        writeFile(dir.path() / n, "stale");
    std::filesystem::create_symlink("keep.txt", dir.path() / removedLink);
    std::filesystem::create_directory(dir.path() / ourDir); // only files and links are ours

    tempfiles::removeStale(dir.path());
    Names expected = others;
    expected.insert({".korvane.lock", held, ourDir});
    expected.insert(staged.begin(), staged.end());
    EXPECT_EQ(entries(dir.path()), expected);
    EXPECT_EQ(readFile(dir / "keep.txt"), "x");

    (void)!::write(go[1], "", 1);
    const int status = waitFor(writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
    EXPECT_EQ(readFile(dir / "dot.bin"), "new dots");
    EXPECT_EQ(readFile(dir / "abc1.txt"), "new picture");

    // Its writer gone, the held file goes with the next sweep.
    tempfiles::removeStale(dir.path());
    expected.erase(held);
    for (const std::string& n : staged)
        expected.erase(n);
    expected.insert({"abc1.txt", "dot.bin"});
    EXPECT_EQ(entries(dir.path()), expected);
}

TEST(TempFiles, SignalRemovesTheStagedFilesAndEndsTheProgramAsTheSignalWould)
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        writeFile(dir / "dot.bin", "old dots");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = runChild([&] {
            ::signal(sig, SIG_DFL);
            tempfiles::cleanUpOnSignals();
            FileSet set;
            set.add(dir / "dot.bin").append("new dots");
            set.add(dir / "abc1.txt").append(std::string(1 << 20, 'p'));
            (void)!::write(ready[1], "", 1);
            for (;;)
                ::pause();
        });
        char byte;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        EXPECT_EQ(entries(dir.path()).size(), 3u); // the two staged files are there

        ::kill(child, sig);
        EXPECT_TRUE(endedBy(waitFor(child), sig));
        EXPECT_EQ(entries(dir.path()), Names{"dot.bin"});
        EXPECT_EQ(readFile(dir / "dot.bin"), "old dots");
    }

    // A signal the program was started to ignore stays ignored.
    const pid_t child = runChild([] {
        ::signal(SIGINT, SIG_IGN);
        tempfiles::cleanUpOnSignals();
        ::kill(::getpid(), SIGINT);
        ::_exit(7);
    });
    const int status = waitFor(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}

TEST(TempFiles, SignalDuringTheRenamesTakesEffectOnceTheSetIsInPlace)
{
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        writeFile(dir / "dot.bin", "old dots");
        writeFile(dir / "abc1.txt", "old picture");
        int ready[2], sent[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(sent), 0);
        const pid_t child = runChild([&] {
            ::signal(sig, SIG_DFL);
            tempfiles::cleanUpOnSignals();
            FileSet set;
            set.add(dir / "dot.bin").append("new dots");
            set.add(dir / "abc1.txt").append("new picture");
            {
                const tempfiles::RenameWindow window; // as if the signal came between two renames
                char byte;
                (void)!::write(ready[1], "", 1);
                (void)!::read(sent[0], &byte, 1); // the signal has arrived by now
                set.commit();
            }
            ::_exit(0); // not reached: the window's end delivers the signal
        });
        char byte;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::kill(child, sig);
        (void)!::write(sent[1], "", 1);
        for (int fd : {ready[0], ready[1], sent[0], sent[1]})
            ::close(fd);

        EXPECT_TRUE(endedBy(waitFor(child), sig));
        EXPECT_EQ(readFile(dir / "dot.bin"), "new dots");
        EXPECT_EQ(readFile(dir / "abc1.txt"), "new picture");
        EXPECT_EQ(entries(dir.path()), (Names{".korvane.lock", "abc1.txt", "dot.bin"}));
    }
}

// A writer killed anywhere, the renames included, leaves every file whole, old or new. A
// catchable signal never leaves the set mixed; SIGKILL between two renames may. The next run's
// sweep removes whatever temporary files a killed writer left.
TEST(TempFiles, KilledWriterNeverLeavesAPartialFile)
{
    constexpr int kFiles = 16;
    constexpr std::size_t kSize = 8 << 10;
    TempDir dir;
    const auto fileName = [](int i) { return "file" + std::to_string(i); };
    const auto writeSet = [&](char letter) {
        FileSet set;
        for (int i = 0; i < kFiles; ++i)
            set.add(dir.path() / fileName(i)).append(std::string(kSize, letter));
        return set.commit();
    };
    ASSERT_EQ(writeSet('a'), "");
    Names finalNames{".korvane.lock"};
    for (int i = 0; i < kFiles; ++i)
        finalNames.insert(fileName(i));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const int signals[] = {SIGKILL, SIGTERM, SIGINT};
    for (int trial = 0; trial < 30; ++trial) {
        const int sig = signals[trial % 3];
        SCOPED_TRACE(trial);
        const pid_t child = runChild([&] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            tempfiles::cleanUpOnSignals();
            for (char letter = 'b';; letter = letter == 'z' ? 'b' : char(letter + 1))
                writeSet(letter);
        });
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 12000));
        ::kill(child, sig);
        EXPECT_TRUE(endedBy(waitFor(child), sig));

        std::set<char> letters;
        for (int i = 0; i < kFiles; ++i) {
            const std::string content = readFile(dir.path() / fileName(i));
            ASSERT_EQ(content.size(), kSize) << fileName(i);
            ASSERT_EQ(content.find_first_not_of(content[0]), std::string::npos) << fileName(i);
            letters.insert(content[0]);
        }
        if (sig != SIGKILL) {
            EXPECT_EQ(letters.size(), 1u);
        }

        // What the next run does first in a folder: the killed writer's files go.
        tempfiles::removeStale(dir.path());
        ASSERT_EQ(writeSet('a'), "");
        ASSERT_EQ(entries(dir.path()), finalNames);
    }
}
