#include "core/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kFlushSize = 1 << 20;
// Pieces at least this large skip the buffer.
constexpr std::size_t kDirectSize = 1 << 16;

// The mode a plain newly created file would get: 0666 less the process umask. Read from
// /proc rather than through umask(2), which would briefly change it for every thread.
mode_t newFileMode()
{
    mode_t mask = 022;
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[128];
        while (std::fgets(line, sizeof line, f)) {
            unsigned value;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                break;
            }
        }
        std::fclose(f);
    }
    return 0666 & ~mask;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path path) : m_path(std::move(path))
{
    const std::filesystem::path dir = m_path.has_parent_path() ? m_path.parent_path() : ".";
    m_tempName = (dir / ("." + m_path.filename().string() + ".XXXXXX")).string();
    m_fd = ::mkostemp(m_tempName.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        m_tempName.clear();
        return;
    }
    // Keep the permissions of the file being replaced, or those a new file would get.
    struct stat old {};
    const mode_t mode = ::stat(m_path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    if (::fchmod(m_fd, mode) != 0)
        fail(errno);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_tempName.empty())
        ::unlink(m_tempName.c_str());
}

void AtomicFileWriter::fail(int error)
{
    if (m_error == 0)
        m_error = error;
}

void AtomicFileWriter::append(std::string_view piece)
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

bool AtomicFileWriter::flush()
{
    writeRaw(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return m_error == 0;
}

void AtomicFileWriter::writeRaw(const char* data, std::size_t size)
{
    while (size > 0 && m_error == 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno != EINTR)
                fail(errno);
            continue;
        }
        data += n;
        size -= std::size_t(n);
    }
}

std::string AtomicFileWriter::commit()
{
    // No fsync: these files are regenerated on every run, and what matters is that a reader
    // or a failed write never leaves a half file, which the rename gives. Syncing costs
    // milliseconds per generation; ext4 also orders replace-by-rename data itself.
    if (m_error == 0)
        flush();
    if (m_fd >= 0) {
        // close reports delayed write errors of some file systems
        if (::close(m_fd) != 0)
            fail(errno);
        m_fd = -1;
    }
    if (m_error == 0 && ::rename(m_tempName.c_str(), m_path.c_str()) != 0)
        fail(errno);
    if (m_error == 0) {
        m_committed = true;
        return {};
    }
    return "无法写入文件 \"" + m_path.string() + "\": " + std::strerror(m_error);
}

std::string writeFileAtomically(const std::filesystem::path& path, std::string_view content)
{
    AtomicFileWriter writer(path);
    writer.append(content);
    return writer.commit();
}

void appendError(std::string& errors, const std::string& error)
{
    if (error.empty())
        return;
    if (!errors.empty())
        errors += '\n';
    errors += error;
}
