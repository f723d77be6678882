#include "core/ReadFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string failure(const std::string& path, int error)
{
    return "cannot read '" + path + "': " + std::strerror(error);
}

} // namespace

std::string readWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(path, errno);
    struct Closer {
        int fd;
        bool owned;
        ~Closer()
        {
            if (owned)
                ::close(fd);
        }
    } closer{fd, !standardInput};

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failure(path, errno);
    // open() accepts a directory for reading; read() would then fail with EISDIR anyway,
    // but saying so before reading keeps the message the same everywhere.
    if (S_ISDIR(st.st_mode))
        return failure(path, EISDIR);
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        out.reserve(std::size_t(st.st_size));

    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return {};
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            out.clear();
            return failure(path, error);
        }
        out.append(buffer, std::size_t(n));
    }
}
