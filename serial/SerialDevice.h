#pragma once

#include "core/ScopedFd.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// One open serial device, held exclusively. Qt-free; every call is non-blocking or bounded
// by a deadline. Not thread-safe by itself: CCommPort serialises its use.
class SerialDevice {
public:
    using Clock = std::chrono::steady_clock;

    SerialDevice() = default;
    SerialDevice(SerialDevice&&) noexcept = default;
    SerialDevice& operator=(SerialDevice&& other) noexcept;
    ~SerialDevice();

    // Opens `path` read/write, non-blocking, without becoming its controlling terminal and
    // closed across exec, then takes it exclusively: an flock (honoured by every program
    // using one) and TIOCEXCL (the kernel refuses further opens). A device someone else
    // holds fails with EBUSY. Returns 0 or the errno of the failure.
    int open(const std::string& path);
    void close();
    bool isOpen() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }

    // tcflush: TCIFLUSH, TCOFLUSH or TCIOFLUSH. Returns 0 or errno.
    int purge(int queue);
    // Holds RTS on. A device without modem lines (a pseudo-terminal) answers ENOTTY or
    // EINVAL; that counts as done. Returns 0 or errno.
    int holdRtsOn();

    struct WriteResult {
        std::size_t written = 0;
        int error = 0;         // 0, or the errno that ended the write (ETIME: deadline)
        bool stopped = false;  // `stopFd` became readable before the block was out
        bool ok() const { return error == 0 && !stopped; }
    };
    // Writes all `length` bytes, looping over partial writes, EINTR and EAGAIN (waiting for
    // room with poll) until done, `deadline`, an error, or `stopFd` (may be -1) readable.
    // A length of 0 still issues one write of 0 bytes. Each part the driver takes is added
    // to `taken` (may be null) as it goes, so another thread can watch the bytes move.
    WriteResult writeAll(const std::uint8_t* data, std::size_t length, Clock::time_point deadline,
                         int stopFd, std::atomic<std::uint64_t>* taken = nullptr);

    // One non-blocking read: >0 bytes, 0 end of input (hang-up), -1 with errno (EAGAIN:
    // nothing queued).
    long readSome(std::uint8_t* buffer, std::size_t capacity);

    // Waits until the driver's output queue is empty (the bytes left the line) or the
    // deadline passed; true when empty.
    bool waitUntilSent(Clock::time_point deadline);
    // Bytes the driver holds and has not sent yet; 0 where it cannot tell (a pseudo-terminal
    // hands them on to its other end at once).
    std::size_t queuedOutput() const;

    // True when the errno of a read or write means the device itself is gone (unplugged,
    // hung up, the other end of a pseudo-terminal closed).
    static bool isGoneError(int error);

private:
    ScopedFd m_fd;
};
