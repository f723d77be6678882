#include "serial/SerialDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <thread>

namespace {

int pollTimeoutMs(SerialDevice::Clock::time_point deadline)
{
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SerialDevice::Clock::now());
    if (left.count() <= 0)
        return 0;
    return left.count() > 60'000 ? 60'000 : int(left.count());
}

} // namespace

SerialDevice& SerialDevice::operator=(SerialDevice&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::move(other.m_fd);
    }
    return *this;
}

SerialDevice::~SerialDevice()
{
    close();
}

int SerialDevice::open(const std::string& path)
{
    close();
    int raw;
    while ((raw = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0
           && errno == EINTR) {
    }
    if (raw < 0)
        return errno;
    ScopedFd fd(raw);
    if (!::isatty(fd.get()))
        return ENOTTY;
    int r;
    while ((r = ::flock(fd.get(), LOCK_EX | LOCK_NB)) < 0 && errno == EINTR) {
    }
    if (r < 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    // Privileged processes pass TIOCEXCL, so the flock above is what keeps two of our own
    // instances apart; TIOCEXCL keeps out programs that do not flock.
    if (::ioctl(fd.get(), TIOCEXCL) < 0)
        return errno;
    m_fd = std::move(fd);
    return 0;
}

void SerialDevice::close()
{
    if (!m_fd.valid())
        return;
    // Exclusive mode belongs to the tty, not to our descriptor: clear it so the device can
    // be opened again while another descriptor keeps the tty alive.
    ::ioctl(m_fd.get(), TIOCNXCL);
    m_fd.reset();  // also drops the flock
}

int SerialDevice::purge(int queue)
{
    int r;
    while ((r = ::tcflush(m_fd.get(), queue)) < 0 && errno == EINTR) {
    }
    return r < 0 ? errno : 0;
}

int SerialDevice::holdRtsOn()
{
    int bits = TIOCM_RTS;
    if (::ioctl(m_fd.get(), TIOCMBIS, &bits) == 0)
        return 0;
    return (errno == ENOTTY || errno == EINVAL) ? 0 : errno;
}

SerialDevice::WriteResult SerialDevice::writeAll(const std::uint8_t* data, std::size_t length,
                                                 Clock::time_point deadline, int stopFd,
                                                 std::atomic<std::uint64_t>* taken)
{
    WriteResult result;
    if (length == 0) {
        if (::write(m_fd.get(), data, 0) < 0 && errno != EINTR && errno != EAGAIN)
            result.error = errno;
        return result;
    }
    while (result.written < length) {
        ssize_t n = ::write(m_fd.get(), data + result.written, length - result.written);
        if (n > 0) {
            result.written += std::size_t(n);
            if (taken)
                taken->fetch_add(std::uint64_t(n), std::memory_order_relaxed);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            result.error = errno;
            return result;
        }
        // No room in the driver's queue: wait for some, for the stop request or the deadline.
        pollfd fds[2] = {{m_fd.get(), POLLOUT, 0}, {stopFd, POLLIN, 0}};
        const int timeout = pollTimeoutMs(deadline);
        if (timeout == 0) {
            result.error = ETIME;
            return result;
        }
        int ready = ::poll(fds, stopFd >= 0 ? 2 : 1, timeout);
        if (ready < 0 && errno != EINTR) {
            result.error = errno;
            return result;
        }
        if (ready > 0 && stopFd >= 0 && (fds[1].revents & POLLIN)) {
            result.stopped = true;
            return result;
        }
        // POLLHUP/POLLERR fall through to write(), which names the error.
    }
    return result;
}

long SerialDevice::readSome(std::uint8_t* buffer, std::size_t capacity)
{
    ssize_t n;
    while ((n = ::read(m_fd.get(), buffer, capacity)) < 0 && errno == EINTR) {
    }
    return long(n);
}

bool SerialDevice::waitUntilSent(Clock::time_point deadline)
{
    for (;;) {
        int queued = 0;
        if (::ioctl(m_fd.get(), TIOCOUTQ, &queued) < 0 || queued <= 0)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::size_t SerialDevice::queuedOutput() const
{
    int queued = 0;
    if (!m_fd.valid() || ::ioctl(m_fd.get(), TIOCOUTQ, &queued) < 0 || queued < 0)
        return 0;
    return std::size_t(queued);
}

bool SerialDevice::isGoneError(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EPIPE || error == EBADF;
}
