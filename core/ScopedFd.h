#pragma once

#include <unistd.h>

#include <utility>

// Owns one file descriptor (a file being written, a folder, a serial device, an eventfd) and
// closes it exactly once; moves hand it on. Closing is not retried on EINTR: on Linux the
// descriptor is gone either way, and a retry could close a number another thread was just
// given. Code that must see close()'s error (a late write failure) calls close() itself.
class ScopedFd {
public:
    ScopedFd() = default;
    explicit ScopedFd(int fd) noexcept : m_fd(fd) {}
    ScopedFd(ScopedFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    ScopedFd& operator=(ScopedFd&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    ~ScopedFd() { reset(); }

    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }

    void reset(int fd = -1) noexcept
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and gives close()'s result (0, or -1 with errno set); -1 with EBADF when
    // nothing is held.
    int close() noexcept
    {
        return ::close(std::exchange(m_fd, -1));
    }

private:
    int m_fd = -1;
};
