#include "comm/CliSend.h"

#include "comm/BlockSender.h"
#include "comm/CCommPort.h"
#include "comm/SendPlan.h"
#include "comm/SerialLine.h"
#include "comm/UniqueFd.h"

#include <fcntl.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: korvane-cli send FILE [--com N] [--baud B] [--parity N|E|O] [--data 5-8] [--stop 1|2]\n"
    "\n"
    "Sends the bytes of FILE unchanged over serial port COMn in blocks of 1024 bytes.\n"
    "Defaults: --com 1 --baud 9600 --parity N --data 8 --stop 1.\n"
    "COMn is the device named by the environment variable KORVANE_COMn, else /dev/ttyS{n-1}.\n"
    "Exit status: 0 when every byte was written, 1 on failure, 2 on bad usage.\n";

struct Options {
    std::string file;
    unsigned port = 1;
    unsigned baud = 9600;
    char parity = 'N';
    unsigned dataBits = 8;
    unsigned stopBits = 1;
};

void fail(const std::string& message)
{
    std::fprintf(stderr, "korvane-cli send: %s\n", message.c_str());
}

bool parseUnsigned(const char* text, unsigned& out)
{
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(text, &end, 10);
    if (errno || !end || *end || end == text || v > 1000000000UL || text[0] == '-')
        return false;
    out = unsigned(v);
    return true;
}

// Returns the options, or the exit status when the command line is done with.
std::optional<int> parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc) {
                fail("option " + arg + " needs a value");
                return 2;
            }
            const char* value = argv[++i];
            unsigned n = 0;
            bool ok = true;
            if (arg == "--com")
                ok = parseUnsigned(value, n) && n >= 1 && n <= 255 && ((o.port = n), true);
            else if (arg == "--baud")
                ok = parseUnsigned(value, n) && isSupportedBaudRate(n) && ((o.baud = n), true);
            else if (arg == "--parity")
                ok = std::strlen(value) == 1 && std::strchr("NEO", value[0]) && ((o.parity = value[0]), true);
            else if (arg == "--data")
                ok = parseUnsigned(value, n) && n >= 5 && n <= 8 && ((o.dataBits = n), true);
            else if (arg == "--stop")
                ok = parseUnsigned(value, n) && (n == 1 || n == 2) && ((o.stopBits = n), true);
            else {
                fail("unknown option " + arg);
                std::fputs(kUsage, stderr);
                return 2;
            }
            if (!ok) {
                fail("bad value '" + std::string(value) + "' for " + arg
                     + (arg == "--baud" ? " (300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600 or 115200)" : ""));
                return 2;
            }
            continue;
        }
        if (!o.file.empty()) {
            fail("more than one FILE given");
            return 2;
        }
        o.file = arg;
    }
    if (o.file.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return std::nullopt;
}

std::string portName(const Options& o)
{
    return "COM" + std::to_string(o.port) + " (" + CCommPort::DeviceForPort(o.port) + ")";
}

std::string openFailure(const Options& o, int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return portName(o) + ": no such port (set KORVANE_COM" + std::to_string(o.port)
            + " to the device, e.g. /dev/ttyUSB0)";
    case EACCES:
    case EPERM:
        return portName(o) + ": permission denied (add your user to the dialout group and log in again)";
    case EBUSY:
        return portName(o) + ": port is in use by another program";
    case ENOTTY:
        return portName(o) + ": not a serial port";
    default:
        return portName(o) + ": " + std::strerror(error);
    }
}

// Reads all of `path` into `out`. Returns 0 or the errno that stopped it: a file that
// cannot be read to its end (a directory, an I/O error) is never sent in part.
int readWholeFile(const std::string& path, std::vector<std::uint8_t>& out)
{
    int raw;
    while ((raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (raw < 0)
        return errno;
    const UniqueFd fd(raw);
    out.clear();
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n > 0) {
            out.insert(out.end(), chunk, chunk + n);
            continue;
        }
        if (n == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

} // namespace

int runCliSend(int argc, char** argv)
{
    Options o;
    if (auto status = parse(argc, argv, o))
        return *status;

    std::vector<std::uint8_t> data;
    if (int error = readWholeFile(o.file, data)) {
        fail("cannot read " + o.file + ": " + std::strerror(error));
        return 1;
    }
    if (data.empty()) {
        fail(o.file + " is empty: nothing sent");
        return 0;
    }

    CCommPort port;
    std::optional<PortFailure> writeFailure;
    port.SetFailureReporter([&](const PortFailure& f) {
        if (f.step == "write()" || f.step == "read()" || f.step == "poll()") {
            writeFailure = f;
            return;
        }
        fail("warning: " + f.step + " failed on " + portName(o) + ": " + f.errorText().toStdString());
    });

    BlockSender transfer(port, data.data(), data.size());
    const bool progress = ::isatty(STDERR_FILENO) == 1;
    if (progress) {
        transfer.onProgress = [](std::size_t sent, std::size_t total) {
            std::fprintf(stderr, "\rsent %zu / %zu bytes", sent, total);
        };
    }
    if (!port.OpenPort(&transfer, o.port, o.baud, o.parity, o.dataBits, o.stopBits,
                       kStandardPortEvents, SendPlan::kBlockSize)) {
        fail(openFailure(o, port.LastOpenError()));
        return 1;
    }
    if (!port.StartWatcher()) {
        fail(portName(o) + ": cannot start the port's watcher thread");
        return 1;
    }
    const bool ok = transfer.run();
    if (progress)
        std::fputc('\n', stderr);
    if (!ok) {
        std::string why = writeFailure ? writeFailure->errorText().toStdString() : "write failed";
        if (transfer.lost() || (writeFailure && SerialDevice::isGoneError(writeFailure->error)))
            why = "the device went away (" + why + ")";
        fail("write to " + portName(o) + " failed after " + std::to_string(transfer.sent()) + " of "
             + std::to_string(data.size()) + " bytes: " + why);
        return 1;
    }
    // Let the bytes leave the line before the port is closed: about 11 bit times a byte.
    const auto lineTime = std::chrono::milliseconds(std::uint64_t(data.size()) * 11 * 1000 / o.baud);
    if (!port.DrainOutput(lineTime + std::chrono::seconds(2))) {
        fail(portName(o) + ": the device did not finish sending in time");
        return 1;
    }
    return 0;
}
