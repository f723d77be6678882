#include "core/SafeFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kFlushSize = 1 << 20;
// Pieces at least this large skip the buffer.
constexpr std::size_t kDirectSize = 1 << 16;

// Six letters or digits, different for every temporary file of the process: one seed from the
// system, then a counter through a mixing function. Only uniqueness matters, and O_EXCL
// guards even that.
std::string randomSuffix()
{
    static const std::uint64_t seed = [] {
        std::uint64_t value = 0;
        if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != ssize_t(sizeof value))
            value = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        return value;
    }();
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (counter.fetch_add(1, std::memory_order_relaxed) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, '0');
    for (char& c : suffix) {
        c = kLetters[z % 62];
        z /= 62;
    }
    return suffix;
}

// flock() gives these where the file system keeps no locks.
bool noLocksHere(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS || error == EBADF;
}

bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Where the content of `given` goes. A link is followed: the file it leads to is replaced and
// the link stays, as the user who made the link meant. A name that is neither a regular file
// nor a folder (a terminal, a pipe, a device, /dev/stdout leading to one) cannot be renamed
// over without taking its place: it is written to where it stands.
struct Target {
    std::filesystem::path path;
    bool direct = false;
    int error = 0;
    bool looked = false; // `status` is what lstat() gave for `path`
    struct stat status {};
    int sameAs = -1; // the standard output or error that already is the file
};

// A link that leads to this process's standard output or error (/dev/stdout, with the output
// sent to a file, say): the file is written through that very descriptor, so that what the
// program prints and what it writes there follow each other in order instead of one
// overwriting the other, or one going to a file that the rename has taken away.
int standardStreamOf(const struct stat& file)
{
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream {};
        if (::fstat(fd, &stream) == 0 && stream.st_dev == file.st_dev && stream.st_ino == file.st_ino)
            return fd;
    }
    return -1;
}

Target targetOf(const std::filesystem::path& given)
{
    struct stat st {};
    // The name itself first: what it mostly is, a regular file, needs no second look.
    if (::lstat(given.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            return {given, true};
        return {given, false, 0, true, st};
    }
    if (::stat(given.c_str(), &st) == 0) {
        if (const int fd = standardStreamOf(st); fd >= 0 && !S_ISDIR(st.st_mode))
            return {given, true, 0, false, {}, fd};
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            return {given, true};
        std::error_code ec;
        std::filesystem::path real = std::filesystem::canonical(given, ec);
        if (!ec)
            return {std::move(real)};
        return {given};
    }
    // Nothing there, or a link that leads nowhere yet: the new file takes the name the links
    // end at.
    std::filesystem::path at = given;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return {std::move(at)};
        std::error_code ec;
        const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
        if (ec)
            return {given, false, ec.value()};
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return {given, false, ELOOP};
}

} // namespace

StagedFile::StagedFile(std::filesystem::path path, std::filesystem::path shown, bool direct, int sameAs, bool inMemory,
                       const struct stat* looked)
    : m_path(std::move(path)), m_shown(std::move(shown)), m_inMemory(inMemory), m_direct(direct)
{
    if (m_direct)
        openDirect(sameAs);
    else
        createTemporary(looked);
}

// Written as it comes, straight into what stands there; no temporary file, nothing to rename.
void StagedFile::openDirect(int sameAs)
{
    const int fd = sameAs >= 0 ? ::fcntl(sameAs, F_DUPFD_CLOEXEC, 0)
                               : ::open(m_path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    else
        m_fd.reset(fd);
}

StagedFile::~StagedFile()
{
    discard();
}

void StagedFile::createTemporary(const struct stat* looked)
{
    // A regular file being replaced keeps its permissions. A new one gets what a new file
    // gets: 0666 less the umask, which open() applies. The temporary file is created with the old
    // bits, less the umask: never more open than the file it replaces.
    struct stat old {};
    if (looked)
        old = *looked;
    const bool exists = looked || ::lstat(m_path.c_str(), &old) == 0;
    // Nothing can replace a directory: said at once, and looked at again before the renames.
    if (exists && S_ISDIR(old.st_mode)) {
        fail(EISDIR);
        return;
    }
    const bool regular = exists && S_ISREG(old.st_mode);
    const mode_t mode = regular ? (old.st_mode & 0777) : 0666;
    const std::string fileName = m_path.filename().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = (m_path.parent_path() / tempfiles::nameFor(fileName, tempfiles::currentProcess(), randomSuffix())).string();
        // Registered before it exists, so no moment is left in which a signal would miss it.
        tempfiles::Registration registration(temp);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno != EEXIST) {
                fail(errno);
                return;
            }
            continue;
        }
        m_fd.reset(fd);
        m_tempPath = std::move(temp);
        m_registration = std::move(registration);
        struct stat created {};
        if (!lockTemporary(created)) {
            // A sweep took the file in the moment before it was locked: it is being removed.
            m_fd.reset();
            ::unlink(m_tempPath.c_str());
            m_tempPath.clear();
            m_registration = tempfiles::Registration();
            continue;
        }
        // Only the bits the umask took need putting back.
        if (regular && (created.st_mode & 0777) != mode && ::fchmod(m_fd.get(), mode) != 0)
            fail(errno);
        if (regular)
            openOld();
        return;
    }
    fail(EEXIST);
}

// The temporary file's flock() says that its writer runs (tempfiles::removeStale). It is
// taken right after the file is created; a sweep that got it first has removed the file, or
// still holds it. False then; true when locked, and on a file system without locks.
// `created` receives the file's status (its mode above all); zero when it cannot be had.
bool StagedFile::lockTemporary(struct stat& created)
{
    m_locked = false;
    while (::flock(m_fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (!noLocksHere(errno))
            return false;
        ::fstat(m_fd.get(), &created);
        return true;
    }
    m_locked = true;
    return ::fstat(m_fd.get(), &created) != 0 || created.st_nlink > 0;
}

void StagedFile::fail(int error)
{
    if (m_error == 0)
        m_error = error;
}

void StagedFile::append(std::string_view piece)
{
    if (m_error != 0)
        return;
    if (piece.size() < kDirectSize && m_buffer.size() + piece.size() < kFlushSize) {
        m_buffer.append(piece);
        return;
    }
    if (flush())
        writeRaw(piece.data(), piece.size());
}

bool StagedFile::flush()
{
    writeRaw(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return m_error == 0;
}

// A regular file being replaced is read alongside the new content: as long as they agree,
// nothing is written, and a file that would not change is not replaced at all (its time
// stays, so a build depending on it does nothing), at the cost of reading instead of writing.
void StagedFile::openOld()
{
    m_old.reset(::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (m_old.valid() && (::fstat(m_old.get(), &m_oldStatus) != 0 || !S_ISREG(m_oldStatus.st_mode)))
        m_old.reset();
}

// Whether `data` is the old file's next `size` bytes. Read in pieces that start small, since
// new content mostly differs early.
bool StagedFile::matchesOld(const char* data, std::size_t size)
{
    if (m_matched + size > std::uint64_t(m_oldStatus.st_size))
        return false;
    if (!m_oldPiece)
        m_oldPiece = std::make_unique_for_overwrite<char[]>(kDirectSize);
    std::size_t done = 0;
    std::size_t piece = 4096;
    while (done < size) {
        const std::size_t want = std::min(piece, size - done);
        const ssize_t n = ::pread(m_old.get(), m_oldPiece.get(), want, off_t(m_matched + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n != ssize_t(want) || std::memcmp(m_oldPiece.get(), data + done, want) != 0)
            return false;
        done += want;
        piece = std::min(piece * 2, kDirectSize);
    }
    return true;
}

// The new content parts from the old file's: the part they share is copied into `fd` (the
// temporary file's descriptor) from the old file, and from now on everything is written.
void StagedFile::stopComparing(int fd)
{
    off_t from = 0;
    std::uint64_t left = m_matched;
    while (left > 0 && m_error == 0) {
        const ssize_t n = ::copy_file_range(m_old.get(), &from, fd, nullptr, std::size_t(left), 0);
        if (n > 0) {
            left -= std::uint64_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            fail(errno);
            break;
        }
        // No copying in the kernel here: through memory.
        const std::size_t want = std::size_t(std::min<std::uint64_t>(left, kDirectSize));
        const ssize_t got = ::pread(m_old.get(), m_oldPiece.get(), want, from);
        if (got <= 0) {
            fail(got < 0 ? errno : EIO);
            break;
        }
        for (std::size_t written = 0; written < std::size_t(got) && m_error == 0;) {
            const ssize_t w = ::write(fd, m_oldPiece.get() + written, std::size_t(got) - written);
            if (w < 0 && errno != EINTR)
                fail(errno);
            else if (w > 0)
                written += std::size_t(w);
        }
        from += got;
        left -= std::uint64_t(got);
    }
    m_old.reset();
    m_matched = 0;
}

void StagedFile::writeRaw(const char* data, std::size_t size)
{
    if (m_old.valid() && m_error == 0 && size > 0) {
        if (matchesOld(data, size)) {
            m_matched += size;
            return;
        }
        stopComparing(m_fd.get());
    }
    while (size > 0 && m_error == 0) {
        const ssize_t n = ::write(m_fd.get(), data, size);
        if (n < 0) {
            if (errno != EINTR)
                fail(errno);
            continue;
        }
        data += n;
        size -= std::size_t(n);
    }
}

void StagedFile::startWriteback()
{
    if (m_fd.valid() && m_error == 0 && !m_inMemory && !m_direct)
        ::sync_file_range(m_fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void StagedFile::finish()
{
    // No fsync: these files are regenerated on every run, and what matters is that a reader
    // or a failed write never sees a half file, which the rename gives. Syncing costs
    // milliseconds per generation. But the data must reach the disk before the rename does,
    // or a crash could leave an empty file under the real name: ext4 and btrfs see to that
    // for a plain rename over a file, not for the exchanging one used here, so the writeback
    // is started now, as they would start it, without waiting for it. A file system in
    // memory has no disk to reach.
    // New content shorter than the old file's is not the same content.
    if (m_error == 0 && flush() && m_old.valid() && m_matched != std::uint64_t(m_oldStatus.st_size))
        stopComparing(m_fd.get());
    if (m_error == 0 && !m_inMemory && !m_direct)
        ::sync_file_range(m_fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (m_locked && m_error == 0 && m_inMemory) {
        // A file system in memory has no late write error for close() to report: the write
        // descriptor itself keeps the lock until the renames.
        m_lock = std::move(m_fd);
        return;
    }
    if (m_locked && m_error == 0) {
        m_lock.reset(::fcntl(m_fd.get(), F_DUPFD_CLOEXEC, 0));
        if (!m_lock.valid())
            fail(errno);
    }
    // close reports delayed write errors of some file systems
    if (m_fd.valid() && m_fd.close() != 0)
        fail(errno);
}

// Under the folder lock, before any file of the set is renamed: what is at the real name now.
// Nothing can replace a directory. A file whose content was found unchanged is left alone
// only if it is still the very file compared, untouched since; else the content goes into
// the temporary file after all, from the file it was compared with.
void StagedFile::inspectTarget()
{
    if (m_error != 0 || m_direct)
        return;
    struct stat target {};
    m_targetExists = ::lstat(m_path.c_str(), &target) == 0;
    if (m_targetExists && S_ISDIR(target.st_mode)) {
        fail(EISDIR);
        return;
    }
    if (!m_old.valid())
        return;
    const auto sameTime = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    m_unchanged = m_targetExists && target.st_dev == m_oldStatus.st_dev && target.st_ino == m_oldStatus.st_ino &&
                  target.st_size == m_oldStatus.st_size && sameTime(target.st_mtim, m_oldStatus.st_mtim) &&
                  sameTime(target.st_ctim, m_oldStatus.st_ctim);
    if (m_unchanged)
        return;
    // The content compared is only in the old file: if that was written to since, it is gone,
    // and the set is not put in place rather than with other bytes. Running again writes it.
    struct stat now {};
    if (::fstat(m_old.get(), &now) != 0 || now.st_size != m_oldStatus.st_size ||
        !sameTime(now.st_mtim, m_oldStatus.st_mtim)) {
        fail(EAGAIN);
        return;
    }
    ScopedFd temp(::open(m_tempPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!temp.valid()) {
        fail(errno);
        return;
    }
    stopComparing(temp.get());
    if (temp.close() != 0)
        fail(errno);
}

// An existing file is swapped with the new one rather than overwritten, so that the set can
// be put back if a later file fails; the old file then sits under the temporary name until
// discard(). A file system without exchanging renames gets plain ones, which cannot be undone.
bool StagedFile::place()
{
    if (m_unchanged || m_direct)
        return true;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const unsigned flags = m_targetExists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, m_tempPath.c_str(), AT_FDCWD, m_path.c_str(), flags) == 0) {
            m_placed = m_targetExists ? Placed::Exchanged : Placed::Created;
            return true;
        }
        const int error = errno;
        if (unsupported(error))
            break;
        // The file came or went since it was looked at.
        if (error != (m_targetExists ? ENOENT : EEXIST)) {
            fail(error);
            return false;
        }
        m_targetExists = !m_targetExists;
    }
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        fail(errno);
        return false;
    }
    m_placed = Placed::Replaced;
    return true;
}

void StagedFile::unplace()
{
    if (m_placed == Placed::Exchanged)
        ::renameat2(AT_FDCWD, m_tempPath.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE);
    else if (m_placed == Placed::Created)
        ::rename(m_path.c_str(), m_tempPath.c_str());
    m_placed = Placed::No;
}

// Whatever the temporary name holds now is garbage: the unused new content, or the old file
// moved aside. After a rename that replaced nothing, or a plain one, it holds nothing. It goes
// before the lock does.
void StagedFile::discard()
{
    m_fd.reset();
    m_old.reset();
    if (!m_tempPath.empty()) {
        if (m_placed != Placed::Created && m_placed != Placed::Replaced)
            ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    m_lock.reset();
    m_registration = tempfiles::Registration();
}

std::string StagedFile::message() const
{
    return "无法写入文件 \"" + m_shown.string() + "\": " + std::strerror(m_error);
}

StagedFile& FileSet::add(std::filesystem::path path)
{
    Target target = targetOf(path);
    const bool inMemory = !target.direct && tempfiles::visitFolder(target.path.parent_path()).inMemory;
    m_files.push_back(std::unique_ptr<StagedFile>(new StagedFile(std::move(target.path), std::move(path), target.direct,
                                                                 target.sameAs, inMemory,
                                                                 target.looked ? &target.status : nullptr)));
    if (target.error != 0)
        m_files.back()->fail(target.error);
    return *m_files.back();
}

std::string FileSet::commit()
{
    std::string errors;
    for (const auto& file : m_files) {
        file->finish();
        if (file->m_error != 0)
            appendError(errors, file->message());
    }
    if (errors.empty() && !m_files.empty()) {
        std::vector<std::filesystem::path> dirs;
        for (const auto& file : m_files) {
            const std::filesystem::path dir = file->m_path.parent_path();
            // What is written in place needs no lock, and its folder (/dev, say) gets none.
            if (!file->m_direct && std::find(dirs.begin(), dirs.end(), dir) == dirs.end())
                dirs.push_back(dir);
        }
        FolderLocks locks;
        appendError(errors, locks.lock(dirs, m_lockWait));
        // Looked at under the lock, so no other run changes a file between the look and the
        // renames.
        if (errors.empty())
            for (const auto& file : m_files) {
                file->inspectTarget();
                if (file->m_error != 0)
                    appendError(errors, file->message());
            }
        if (errors.empty()) {
            tempfiles::RenameWindow window;
            std::size_t placed = 0;
            while (placed < m_files.size() && m_files[placed]->place()) {
                ++placed;
                if (placed < m_files.size() && m_betweenRenames)
                    m_betweenRenames();
            }
            if (placed < m_files.size()) {
                appendError(errors, m_files[placed]->message());
                while (placed > 0)
                    m_files[--placed]->unplace();
            }
        }
    }
    for (const auto& file : m_files)
        file->discard();
    return errors;
}

std::string writeFileAtomically(const std::filesystem::path& path, std::string_view content)
{
    FileSet set;
    set.add(path).append(content);
    return set.commit();
}

void appendError(std::string& errors, const std::string& error)
{
    if (error.empty())
        return;
    if (!errors.empty())
        errors += '\n';
    errors += error;
}
