#include "core/TempFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tempfiles {

namespace {

constexpr std::string_view kMark = ".korvane-";
constexpr std::size_t kSuffixSize = 6;
constexpr std::size_t kNameMax = 255;

bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ---- what the signal handlers may touch: fixed storage and lock-free atomics only ----------

constexpr int kSlots = 64;
constexpr std::size_t kPathMax = PATH_MAX;

enum SlotState : int { Free, Claiming, Active, Removing };

struct Slot {
    std::atomic<int> state{Free};
    pid_t pid = 0; // a child forked from us inherits the slots; it must not remove our files
    char path[kPathMax];
};
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need lock-free atomics");

Slot g_slots[kSlots];
std::atomic<int> g_openWindows{0};
std::atomic<int> g_pendingSignal{0};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A slot is read here only after it was taken from Active, and its owner writes the path only
// after taking it from Free, so a handler on another thread never reads a path being written.
void removeRegistered()
{
    const pid_t self = ::getpid();
    for (Slot& slot : g_slots) {
        int expected = Active;
        if (slot.state.compare_exchange_strong(expected, Removing) && slot.pid == self)
            ::unlink(slot.path);
    }
}

extern "C" void onTerminatingSignal(int sig)
{
    const int savedErrno = errno;
    // Pending first, window second: a window closing at the same moment on another thread
    // then sees the signal, or this handler sees the window closed.
    g_pendingSignal.store(sig);
    if (g_openWindows.load() == 0) {
        removeRegistered();
        // SA_RESETHAND restored the default action; the signal is blocked until we return.
        ::raise(sig);
    }
    errno = savedErrno;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

} // namespace

std::string nameFor(std::string_view fileName, pid_t pid, std::string_view suffix)
{
    const std::string tail = std::string(kMark) + std::to_string(pid) + "-" + std::string(suffix);
    const std::size_t room = kNameMax - 1 - tail.size();
    return "." + std::string(fileName.substr(0, room)) + tail;
}

std::optional<pid_t> ownerOf(std::string_view name)
{
    // "." NAME ".korvane-" PID "-" SUFFIX, read from the end since NAME may hold anything.
    if (name.size() < kSuffixSize + 1 || name[0] != '.')
        return std::nullopt;
    std::size_t end = name.size() - kSuffixSize;
    for (std::size_t i = end; i < name.size(); ++i)
        if (!isAsciiAlnum(name[i]))
            return std::nullopt;
    if (name[--end] != '-')
        return std::nullopt;
    std::size_t begin = end;
    while (begin > 0 && name[begin - 1] >= '0' && name[begin - 1] <= '9')
        --begin;
    const std::string_view digits = name.substr(begin, end - begin);
    if (digits.empty() || digits.size() > 10 || digits[0] == '0')
        return std::nullopt;
    if (begin < kMark.size() + 2 || name.substr(begin - kMark.size(), kMark.size()) != kMark)
        return std::nullopt;
    long long pid = 0;
    for (char c : digits)
        pid = pid * 10 + (c - '0');
    if (pid > INT_MAX)
        return std::nullopt;
    return pid_t(pid);
}

void removeStale(const std::filesystem::path& dir)
{
    const std::string where = dir.empty() ? std::string(".") : dir.string();
    const int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const std::unique_ptr<DIR, DirCloser> entries(::fdopendir(fd));
    if (!entries) {
        ::close(fd);
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::optional<pid_t> owner = ownerOf(entry->d_name);
        if (!owner || *owner == self)
            continue;
        // Only a process that is certainly gone; EPERM means it runs under another user.
        if (::kill(*owner, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A link can be there when a replaced link was moved aside and the writer was killed.
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            ::unlinkat(fd, entry->d_name, 0);
    }
}

void cleanUpOnSignals()
{
    struct sigaction action {};
    action.sa_handler = onTerminatingSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        sigaddset(&action.sa_mask, sig); // one cleanup at a time
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int sig : kSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0)
            continue;
        if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL)
            ::sigaction(sig, &action, nullptr);
    }
}

Registration::Registration(const std::string& path)
{
    if (path.size() >= kPathMax)
        return;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        int expected = Free;
        if (!slot.state.compare_exchange_strong(expected, Claiming))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.pid = ::getpid();
        slot.state.store(Active);
        m_slot = i;
        return;
    }
}

Registration::~Registration()
{
    release();
}

Registration& Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        release();
        m_slot = other.m_slot;
        other.m_slot = -1;
    }
    return *this;
}

void Registration::release()
{
    if (m_slot < 0)
        return;
    // A handler that already took the slot is ending the program; leave the slot to it.
    int expected = Active;
    g_slots[m_slot].state.compare_exchange_strong(expected, Free);
    m_slot = -1;
}

RenameWindow::RenameWindow()
{
    g_openWindows.fetch_add(1);
}

RenameWindow::~RenameWindow()
{
    if (g_openWindows.fetch_sub(1) != 1)
        return;
    if (const int sig = g_pendingSignal.load(); sig != 0) {
        removeRegistered();
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
}

} // namespace tempfiles
