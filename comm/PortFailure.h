#pragma once

#include <QString>

#include <string>

// A failed step of the serial engine, as shown to the user.
struct PortFailure {
    std::string step;       // the system call that failed, e.g. "tcsetattr()"
    int error = 0;          // its errno
    unsigned portNumber = 0;

    // The system's text for `error`.
    QString errorText() const;
    // "WARNING:  <step> Failed with the following error: \n<text>\nPort: <n>\n"
    QString message() const;
};
