#pragma once

#include "core/ScopedFd.h"

// A manual-reset event that poll() can wait on: signalled until reset, whatever the number
// of signals. Backed by a non-blocking eventfd.
class EventFd {
public:
    // Creates the descriptor; false (errno set) when the system refuses.
    bool create();
    bool valid() const noexcept { return m_fd.valid(); }
    int fd() const noexcept { return m_fd.get(); }

    void signal() const noexcept;
    void reset() const noexcept;
    bool isSignalled() const noexcept;

private:
    ScopedFd m_fd;
};
