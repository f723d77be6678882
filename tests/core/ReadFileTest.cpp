/*
 * Tests for readfile::read and readWholeFile. read fills `out` and returns an Outcome holding the
 * problem, file type, cap and flags, and describe turns that Outcome into the message. The tests
 * pin down that bytes come back as stored, that anything but a regular file is refused before any
 * blocking read, and that maxBytes is an inclusive cap even when stat reports no size. They also
 * check that "-" means standard input only on request, and that text mode drops exactly one
 * leading byte order mark.
 */
#include "core/ReadFile.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets only the byte cap and the dash switch; every other option keeps its default, so text mode
// stays off unless a test sets it.
readfile::Options bytesUpTo(std::uint64_t maxBytes, bool dash = false)
{
    readfile::Options options;
    options.maxBytes = maxBytes;
    options.dashIsStandardInput = dash;
    return options;
}

// Opened in binary mode so "\r\n" is written unchanged; the temporary stream closes at the end of
// the statement, so the file is complete before any read.
void write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Standard input replaced by `fd` while this lives.
class StandardInputFrom {
public:
    // dup keeps the real descriptor 0 before dup2 replaces it; the destructor puts it back, so
    // later tests read the original standard input.
    explicit StandardInputFrom(int fd) : m_saved(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
    ~StandardInputFrom()
    {
        ::dup2(m_saved, STDIN_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved;
};

} // namespace

TEST(ReadWholeFile, ReadsBytesAsStored)
{
    TempDir dir;
    const std::string path = (dir.path() / "in.bin").string();
    // The explicit length 5 keeps the embedded NUL; NUL, CR LF and 0xFF must all survive the read
    // unchanged.
    const std::string bytes("a\0\r\n\xFF", 5);
    write(path, bytes);
    std::string out;
    EXPECT_EQ(readWholeFile(path, out), "");
    EXPECT_EQ(out, bytes);
}

TEST(ReadWholeFile, UnreadableNamesFileAndReason)
{
    TempDir dir;
    const std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = (dir.path() / "big.bin").string();
    write(big, "");
    // truncate makes a sparse file one byte past kDataMaxBytes without writing it; the expected
    // reason below states that cap as 256 MiB.
    ASSERT_EQ(::truncate(big.c_str(), off_t(readfile::kDataMaxBytes + 1)), 0);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(dir.path() / "missing.txt").string(), "No such file or directory"},
        {dir.path().string(), "Is a directory"},
        // Opens, then fails on the first read.
        {"/proc/self/mem", "Input/output error"},
        {fifo, "a FIFO, not a regular file"},
        {"/dev/zero", "a character device, not a regular file"},
        {big, "larger than 256 MiB, the most it takes"},
        // Raw bytes of a name are shown escaped, never sent to the terminal.
        {(dir.path() / "\xD6\xD0\n.txt").string(), "No such file or directory"},
    };
    for (const auto& c : cases) {
        // Starting from "old" proves that a failure clears `out` instead of leaving earlier
        // content in it.
        std::string out = "old";
        std::string shown = c.path;
        // The raw name bytes are expected back as \xD6\xD0\x0A escapes, so the expected path is
        // rewritten the same way.
        if (const std::size_t at = shown.find("\xD6\xD0\n"); at != std::string::npos)
            shown.replace(at, 3, "\\xD6\\xD0\\x0A");
        EXPECT_EQ(readWholeFile(c.path, out), "cannot read '" + shown + "': " + c.reason) << c.path;
        EXPECT_EQ(out, "");
    }
}

TEST(ReadFile, AFifoIsRefusedAtOnceEvenWithoutAWriter)
{
    TempDir dir;
    const std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Running read on another thread means a blocking open cannot hang the test; the 10-second
    // wait bounds it.
    auto reading = std::async(std::launch::async, [&] {
        std::string out;
        return readfile::read(fifo, out, bytesUpTo(readfile::kTextMaxBytes));
    });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Blocked in open() waiting for a writer: be one, so the test ends with its failure.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        FAIL() << "reading a FIFO waited for a writer";
    }
    const readfile::Outcome outcome = reading.get();
    EXPECT_EQ(outcome.problem, readfile::Problem::NotRegular);
    EXPECT_EQ(outcome.fileType, mode_t(S_IFIFO));
}

TEST(ReadFile, TheMaximumIsTheLastByteTaken)
{
    TempDir dir;
    const std::string path = (dir.path() / "ten.txt").string();
    write(path, "0123456789");
    std::string out;
    // A 10-byte file passes with a cap of 10 and fails with a cap of 9, so the cap is the last
    // byte allowed.
    EXPECT_TRUE(readfile::read(path, out, bytesUpTo(10)).ok());
    EXPECT_EQ(out, "0123456789");
    const readfile::Outcome over = readfile::read(path, out, bytesUpTo(9));
    EXPECT_EQ(over.problem, readfile::Problem::TooLarge);
    EXPECT_EQ(over.maxBytes, 9u);
    EXPECT_EQ(out, "");
    EXPECT_EQ(readfile::describe(over, path), "cannot read '" + path + "': larger than 9 bytes, the most it takes");

    // A file the system calls empty can hold more: it is bounded all the same.
    EXPECT_TRUE(readfile::read("/proc/self/status", out, bytesUpTo(readfile::kTextMaxBytes)).ok());
    EXPECT_NE(out.find("Name:"), std::string::npos);
    EXPECT_EQ(readfile::read("/proc/self/status", out, bytesUpTo(8)).problem, readfile::Problem::TooLarge);
}

TEST(ReadFile, ADashIsStandardInputOnlyWhenTheCallerSaysSo)
{
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    // Entering the temporary folder makes the relative name "-" refer to the file written next.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    write("-", "a file named dash");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::write(pipeFds[1], "piped", 5), 5);
    ::close(pipeFds[1]);
    std::string out;
    {
        const StandardInputFrom in(pipeFds[0]);
        // Without dashIsStandardInput, "-" opens the file named dash even while standard input is
        // the pipe.
        EXPECT_TRUE(readfile::read("-", out, bytesUpTo(100)).ok());
        EXPECT_EQ(out, "a file named dash");
        const readfile::Outcome piped = readfile::read("-", out, bytesUpTo(100, true));
        EXPECT_TRUE(piped.ok());
        EXPECT_TRUE(piped.standardInput);
        EXPECT_EQ(out, "piped");
    }
    ::close(pipeFds[0]);

    // An endless standard input stops at the maximum.
    const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(zero, 0);
    {
        const StandardInputFrom in(zero);
        // /dev/zero never ends, so the read stops at 3 × 1048576 + 5 = 3145733 bytes, and describe
        // says "standard input" instead of "-".
        const readfile::Outcome endless = readfile::read("-", out, bytesUpTo(readfile::kMiB * 3 + 5, true));
        EXPECT_EQ(endless.problem, readfile::Problem::TooLarge);
        EXPECT_EQ(readfile::describe(endless, "-"), "cannot read standard input: larger than 3145733 bytes, the most it takes");
    }
    ::close(zero);
    // Changing back keeps the relative paths of later tests unaffected.
    ASSERT_EQ(::chdir(before.c_str()), 0);
}

TEST(ReadFile, TextLosesItsByteOrderMarkOnly)
{
    TempDir dir;
    const std::string path = (dir.path() / "bom.txt").string();
    write(path, "\xEF\xBB\xBF\xEF\xBB\xBFx");
    readfile::Options text = bytesUpTo(100);
    text.text = true;
    std::string out;
    const readfile::Outcome outcome = readfile::read(path, out, text);
    EXPECT_TRUE(outcome.byteOrderMark);
    // Only the first mark is stripped; the second stays as content.
    EXPECT_EQ(out, "\xEF\xBB\xBFx"); // a second one is a character, U+FEFF
    EXPECT_FALSE(readfile::read(path, out, bytesUpTo(100)).byteOrderMark);
    EXPECT_EQ(out, "\xEF\xBB\xBF\xEF\xBB\xBFx");
}

TEST(ReadFile, ANameInGbkOpensByItsBytes)
{
    TempDir dir;
    // The name's bytes go to the system as they are, with no locale conversion.
    const std::string path = (dir.path() / "\xD6\xD0\xCE\xC4.txt").string(); // 中文.txt in GBK
    write(path, "GBK");
    std::string out;
    EXPECT_TRUE(readfile::read(path, out, bytesUpTo(100)).ok());
    EXPECT_EQ(out, "GBK");
}
