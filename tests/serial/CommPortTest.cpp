#include "PtyHarness.h"
#include "TermiosProbe.h"

#include "serial/BlockSender.h"
#include "serial/CCommPort.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

namespace {

constexpr unsigned kPort = 7;

// Opens COM7 on `port` with the program's usual events and starts the watcher.
bool openWatching(CCommPort& port, QObject* owner, unsigned writeBufferSize = 1024,
                  unsigned baud = 9600)
{
    return port.OpenPort(owner, kPort, baud, 'N', 8, 1, kStandardPortEvents, writeBufferSize)
        && port.StartWatcher();
}

// A sender owning the engine's notifications for one transfer of `data`.
struct BlockSend : BlockSender {
    BlockSend(CCommPort& port, const std::vector<std::uint8_t>& data)
        : BlockSender(port, data.data(), data.size())
    {
    }
};

struct WriteLog {
    std::mutex mutex;
    std::vector<std::size_t> sizes;
    CCommPort::WriteObserver observer()
    {
        return [this](std::size_t requested, std::size_t written) {
            std::lock_guard lock(mutex);
            sizes.push_back(requested == written ? written : std::size_t(-1));
        };
    }
    std::vector<std::size_t> get()
    {
        std::lock_guard lock(mutex);
        return sizes;
    }
};

} // namespace

TEST(CommPort, TransfersArriveByteExactInWholeBlocks)
{
    struct Case {
        std::size_t length;
        std::vector<std::size_t> writes;
    };
    const Case cases[] = {
        {0, {0}},
        {1, {1}},
        {1000, {1000}},
        {1023, {1023}},
        {1024, {1024, 0}},
        {1025, {1024, 1}},
        {2048, {1024, 1024, 0}},
        {2500, {1024, 1024, 452}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        PtyPair pty(kPort);
        PeerReader reader(pty.master());
        CCommPort port;
        Reports reports;
        port.SetFailureReporter(reports.reporter());
        WriteLog log;
        port.SetWriteObserver(log.observer());
        const auto data = patternBytes(c.length);
        BlockSend send(port, data);
        ASSERT_TRUE(openWatching(port, &send));
        send.start();
        ASSERT_TRUE(pumpUntil([&] { return send.done(); }));
        ASSERT_TRUE(reader.waitFor(c.length));
        pumpFor(20ms);  // nothing more may arrive
        EXPECT_EQ(reader.bytes(), data);
        EXPECT_EQ(log.get(), c.writes);
        EXPECT_TRUE(send.ok());
        EXPECT_TRUE(reports.list.empty());
        EXPECT_EQ(send.writesReported(), int(c.writes.size()));
    }
}

// Large transfers, to a reader taking everything at once and to one that takes 97 bytes
// at a time with pauses (the writer keeps finding the queue full).
TEST(CommPort, LargeTransfersArriveByteExactAtAnyReaderPace)
{
    struct Case {
        std::size_t length;
        std::size_t chunk;
        std::chrono::microseconds pause;
        int writes;
    };
    const Case cases[] = {{1 << 20, 65536, 0us, 1025}, {40 * 1024 + 17, 97, 300us, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        PtyPair pty(kPort);
        PeerReader reader(pty.master(), c.chunk, c.pause);
        CCommPort port;
        Reports reports;
        port.SetFailureReporter(reports.reporter());
        const auto data = patternBytes(c.length);
        BlockSend send(port, data);
        ASSERT_TRUE(openWatching(port, &send, 1024, 115200));
        send.start();
        ASSERT_TRUE(pumpUntil([&] { return send.done(); }, 60s));
        ASSERT_TRUE(reader.waitFor(data.size(), 30s));
        EXPECT_TRUE(reader.bytes() == data);
        EXPECT_TRUE(send.ok());
        EXPECT_TRUE(reports.list.empty());
        EXPECT_EQ(send.writesReported(), c.writes);
    }
}

TEST(CommPort, LineSettingsReachTheDevice)
{
    struct Case {
        unsigned baud;
        char parity;
        unsigned data;
        unsigned stop;
        tcflag_t size;
        tcflag_t parityFlags;
    };
    const Case cases[] = {
        {300, 'N', 8, 1, CS8, 0},     {600, 'N', 8, 1, CS8, 0},      {1200, 'N', 8, 1, CS8, 0},
        {2400, 'N', 8, 1, CS8, 0},    {4800, 'N', 8, 1, CS8, 0},     {9600, 'N', 8, 1, CS8, 0},
        {14400, 'N', 8, 1, CS8, 0},   {19200, 'N', 8, 1, CS8, 0},    {38400, 'N', 8, 1, CS8, 0},
        {57600, 'N', 8, 1, CS8, 0},   {115200, 'N', 8, 1, CS8, 0},   {9600, 'E', 8, 1, CS8, PARENB},
        {9600, 'O', 8, 1, CS8, PARENB | PARODD},                    {9600, 'N', 5, 1, CS5, 0},
        {9600, 'N', 6, 1, CS6, 0},    {9600, 'N', 7, 1, CS7, 0},     {9600, 'N', 8, 2, CS8, 0},
    };
    PtyPair pty(kPort);
    CCommPort port;
    Reports reports;
    port.SetFailureReporter(reports.reporter());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.baud << ' ' << c.parity << ' ' << c.data << ' ' << c.stop);
        ASSERT_TRUE(port.OpenPort(nullptr, kPort, c.baud, c.parity, c.data, c.stop, kStandardPortEvents, 512));
        termios t{};
        ASSERT_EQ(tcgetattr(pty.slave(), &t), 0);
        const ProbedSpeeds speeds = probeSpeeds(pty.slave());
        EXPECT_EQ(speeds.output, c.baud);
        EXPECT_EQ(speeds.input, c.baud);
        EXPECT_EQ(lastRequestedControlFlags() & CSIZE, c.size);
        EXPECT_EQ(lastRequestedControlFlags() & (PARENB | PARODD), c.parityFlags);
        EXPECT_EQ(t.c_cflag & PARODD, c.parityFlags & PARODD);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stop == 2);
        // Raw, no handshaking, receiver on, modem lines ignored.
        EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL | CRTSCTS), tcflag_t(CREAD | CLOCAL));
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
    }
    EXPECT_TRUE(reports.list.empty());  // RTS on a pseudo-terminal is no failure
}

TEST(CommPort, RejectedSettingIsReportedAndThePortStaysOpen)
{
    PtyPair pty(kPort);
    CCommPort port;
    Reports reports;
    port.SetFailureReporter(reports.reporter());
    EXPECT_TRUE(port.OpenPort(nullptr, kPort, 12345, 'N', 8, 1, kStandardPortEvents, 512));
    EXPECT_TRUE(port.IsOpen());
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_EQ(reports.list[0].message(),
              "WARNING:  cfsetspeed() Failed with the following error: \n"
              "Invalid argument\nPort: 7\n");
    EXPECT_EQ(reports.list[0].kind, PortErrorKind::Argument);
}

TEST(CommPort, EventCharacterFollowsTheBytesThatBroughtIt)
{
    PtyPair pty(kPort);
    CCommPort port;
    Recorder owner;
    ASSERT_TRUE(openWatching(port, &owner, 512));
    pty.send("aq");
    ASSERT_TRUE(pumpUntil([&] { return owner.count(WM_PORT_EVENT_CHAR) == 1; }));
    pty.send("z");
    ASSERT_TRUE(pumpUntil([&] { return owner.count(WM_PORT_BYTE) == 3; }));
    pumpFor(30ms);
    const std::vector<Note> expected = {
        {WM_PORT_BYTE, 'a', kPort},
        {WM_PORT_BYTE, 'q', kPort},
        {WM_PORT_EVENT_CHAR, 0, kPort},
        {WM_PORT_BYTE, 'z', kPort},
    };
    EXPECT_EQ(owner.notes, expected);
}

TEST(CommPort, ReopenWhileWatchingStopsTheWatcherFirst)
{
    PtyPair pty(kPort);
    CCommPort port;
    Recorder owner;
    ASSERT_TRUE(openWatching(port, &owner, 512));
    ASSERT_TRUE(port.IsWatching());
    {
        Watchdog dog(10s, "reopen while watching");
        ASSERT_TRUE(port.OpenPort(&owner, kPort, 19200, 'E', 7, 1, kStandardPortEvents, 512));
    }
    EXPECT_FALSE(port.IsWatching());
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(probeSpeeds(pty.slave()).output, 19200u);
    // Staged bytes wait for the next watcher, which writes them.
    PeerReader reader(pty.master());
    const std::string text = "staged before the watcher";
    ASSERT_TRUE(port.StageWrite(text.data(), text.size()));
    ASSERT_TRUE(port.StartWatcher());
    ASSERT_TRUE(pumpUntil([&] { return owner.count(WM_PORT_WRITE_STARTED) == 1; }));
    ASSERT_TRUE(reader.waitFor(text.size()));
    const auto received = reader.bytes();
    EXPECT_EQ(std::string(received.begin(), received.end()), text);
}

// The send dialog reopens the port a few seconds after a transfer, any setting change
// reopens it, and the command line may run again at once: a reader that has not caught up
// yet must still get the whole transfer.
TEST(CommPort, OpeningKeepsBytesThePeerHasNotReadYet)
{
    for (const bool sameEngine : {true, false}) {
        SCOPED_TRACE(sameEngine ? "reopened by the same engine" : "opened by another engine");
        PtyPair pty(kPort);
        auto port = std::make_unique<CCommPort>();
        Reports reports;
        port->SetFailureReporter(reports.reporter());
        const auto data = patternBytes(6 * 1024);  // more than the peer's line buffer takes
        BlockSend send(*port, data);
        ASSERT_TRUE(openWatching(*port, &send));
        send.start();
        ASSERT_TRUE(pumpUntil([&] { return send.done(); }));
        ASSERT_TRUE(send.ok());
        if (!sameEngine)
            port = std::make_unique<CCommPort>();
        Recorder owner;
        ASSERT_TRUE(openWatching(*port, &owner, 512));
        ASSERT_TRUE(port->OpenPort(&owner, kPort, 19200, 'N', 8, 1, kStandardPortEvents, 512));
        PeerReader reader(pty.master());
        EXPECT_TRUE(reader.waitFor(data.size(), 5s));
        EXPECT_TRUE(reader.bytes() == data);
        EXPECT_TRUE(reports.list.empty());
    }
}

TEST(CommPort, MissingPortLeavesNoPortOpen)
{
    PtyPair pty(kPort);
    CCommPort port;
    ASSERT_TRUE(port.OpenPort(nullptr, kPort, 9600, 'N', 8, 1, kStandardPortEvents, 512));
    ::setenv("KORVANE_COM8", "/dev/korvane-no-such-port", 1);
    EXPECT_FALSE(port.OpenPort(nullptr, 8, 9600, 'N', 8, 1, kStandardPortEvents, 512));
    ::unsetenv("KORVANE_COM8");
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.LastOpenError(), ENOENT);
    EXPECT_FALSE(port.StartWatcher());
}

// A device named by its path (as a by-id name is, through a link) is opened like COMn,
// holds the same way, and carries no port number.
TEST(CommPort, DeviceOpenedByItsPathOrALinkToIt)
{
    PtyPair pty(13);
    ::unsetenv("KORVANE_COM13");
    const std::string link = "/tmp/korvane-by-id-" + std::to_string(::getpid());
    ASSERT_EQ(::symlink(pty.path().c_str(), link.c_str()), 0);
    PeerReader reader(pty.master());
    CCommPort port;
    const auto data = patternBytes(3000);
    BlockSend send(port, data);
    ASSERT_TRUE(port.OpenDevice(&send, link, 9600, 'N', 8, 1, kStandardPortEvents, 1024));
    EXPECT_EQ(port.DevicePath(), link);
    EXPECT_EQ(port.PortNumber(), 0u);
    EXPECT_TRUE(probeExclusive(pty.slave()));
    CCommPort other;
    EXPECT_FALSE(other.OpenDevice(nullptr, pty.path(), 9600, 'N', 8, 1, kStandardPortEvents, 512));
    EXPECT_EQ(other.LastOpenError(), EBUSY);

    ASSERT_TRUE(port.StartWatcher());
    send.start();
    ASSERT_TRUE(pumpUntil([&] { return send.done(); }));
    EXPECT_TRUE(send.ok());
    ASSERT_TRUE(reader.waitFor(data.size()));
    EXPECT_EQ(reader.bytes(), data);

    EXPECT_FALSE(port.OpenDevice(nullptr, "/dev/korvane-no-such-port", 9600, 'N', 8, 1, kStandardPortEvents, 512));
    EXPECT_EQ(port.LastOpenError(), ENOENT);
    EXPECT_FALSE(port.IsOpen());
    ::unlink(link.c_str());
}

TEST(CommPort, DeviceMapping)
{
    ::unsetenv("KORVANE_COM3");
    EXPECT_EQ(CCommPort::DeviceForPort(1), "/dev/ttyS0");
    EXPECT_EQ(CCommPort::DeviceForPort(3), "/dev/ttyS2");
    ::setenv("KORVANE_COM3", "/dev/ttyUSB0", 1);
    EXPECT_EQ(CCommPort::DeviceForPort(3), "/dev/ttyUSB0");
    ::unsetenv("KORVANE_COM3");
}

TEST(CommPort, HeldPortIsInUse)
{
    PtyPair pty(kPort);
    CCommPort first;
    ASSERT_TRUE(first.OpenPort(nullptr, kPort, 9600, 'N', 8, 1, kStandardPortEvents, 512));
    EXPECT_TRUE(probeExclusive(pty.slave()));

    CCommPort second;
    EXPECT_FALSE(second.OpenPort(nullptr, kPort, 9600, 'N', 8, 1, kStandardPortEvents, 512));
    EXPECT_EQ(second.LastOpenError(), EBUSY);

    // Closing gives the device back, exclusive mode included.
    ASSERT_TRUE(first.OpenPort(nullptr, 9, 9600, 'N', 8, 1, kStandardPortEvents, 512) == false);
    EXPECT_FALSE(probeExclusive(pty.slave()));
    EXPECT_TRUE(second.OpenPort(nullptr, kPort, 9600, 'N', 8, 1, kStandardPortEvents, 512));

    // Another program's lock counts as well.
    PtyPair other(10);
    int held = ::open(other.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(first.OpenPort(nullptr, 10, 9600, 'N', 8, 1, kStandardPortEvents, 512));
    EXPECT_EQ(first.LastOpenError(), EBUSY);
    ::close(held);
}

TEST(CommPort, PeerClosingMidTransferIsReportedOnceAndEndsTheWatcher)
{
    PtyPair pty(kPort);
    CCommPort port;
    Reports reports;
    port.SetFailureReporter(reports.reporter());
    const auto data = patternBytes(1 << 20);
    BlockSend send(port, data);
    ASSERT_TRUE(openWatching(port, &send));
    {
        PeerReader reader(pty.master());
        send.start();
        ASSERT_TRUE(pumpUntil([&] { return reader.size() > 64 * 1024; }, 30s));
    }
    pty.hangUp();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    ASSERT_TRUE(pumpUntil([&] { return !port.IsWatching(); }, 10s));
    // No second report, and no spinning watcher starving the event loop: the ticker keeps
    // firing. Counted in ticks rather than a fixed time, so a loaded machine cannot fail it.
    ticks = 0;
    ASSERT_TRUE(pumpUntil([&] { return ticks >= 20; }, 10s));
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_TRUE(SerialDevice::isGoneError(reports.list[0].error) || reports.list[0].error == ENODEV);
    EXPECT_EQ(reports.list[0].kind, PortErrorKind::DeviceLost);
    EXPECT_TRUE(send.lost());
    EXPECT_FALSE(send.ok());
    EXPECT_FALSE(port.IsOpen());
}

TEST(CommPort, PeerClosingWhileIdleIsReportedOnce)
{
    PtyPair pty(kPort);
    CCommPort port;
    Reports reports;
    port.SetFailureReporter(reports.reporter());
    Recorder owner;
    ASSERT_TRUE(openWatching(port, &owner, 512));
    pumpFor(20ms);
    pty.hangUp();
    ASSERT_TRUE(pumpUntil([&] { return !port.IsWatching(); }));
    pumpFor(100ms);
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_EQ(reports.list[0].step, "read()");
    EXPECT_EQ(reports.list[0].kind, PortErrorKind::DeviceLost);
    EXPECT_EQ(owner.count(WM_PORT_LOST), 1);
}

TEST(CommPort, ThousandOpenCloseCyclesLeakNothing)
{
    PtyPair pty(kPort);
    PeerReader reader(pty.master());
    Recorder owner;
    const int fdsBefore = countEntries("/proc/self/fd");
    const int threadsBefore = countEntries("/proc/self/task");
    {
        CCommPort port;
        for (int i = 0; i < 1000; ++i) {
            ASSERT_TRUE(port.OpenPort(&owner, kPort, 9600, 'N', 8, 1, kStandardPortEvents, 512));
            if (i % 2 == 0) {
                ASSERT_TRUE(port.StartWatcher());
            }
        }
    }
    EXPECT_EQ(countEntries("/proc/self/fd"), fdsBefore);
    EXPECT_EQ(countEntries("/proc/self/task"), threadsBefore);
}

TEST(CommPort, StopHandshakeHoldsUnderANotificationStorm)
{
    PtyPair pty(kPort);
    CCommPort port;
    Recorder owner;
    ASSERT_TRUE(openWatching(port, &owner, 512));
    std::atomic<bool> flooding{true};
    ::fcntl(pty.master(), F_SETFL, ::fcntl(pty.master(), F_GETFL) | O_NONBLOCK);
    std::thread flood([&] {
        const std::string burst(256, 'x');
        while (flooding) {
            if (::write(pty.master(), burst.data(), burst.size()) < 0)
                std::this_thread::sleep_for(1ms);
        }
    });
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(pumpUntil([&] { return owner.count(WM_PORT_BYTE) > 0; }));
        // The watcher is now blocked handing the next byte to this very thread.
        std::this_thread::sleep_for(2ms);
        {
            Watchdog dog(10s, "stop during a notification storm");
            ASSERT_TRUE(openWatching(port, &owner, 512));
        }
        owner.notes.clear();
    }
    {
        Watchdog dog(10s, "reopen without watcher during a storm");
        ASSERT_TRUE(port.OpenPort(&owner, kPort, 9600, 'N', 8, 1, kStandardPortEvents, 512));
    }
    flooding = false;
    flood.join();
    // Notifications that were on their way when the watcher stopped are dropped.
    owner.notes.clear();
    pumpFor(30ms);
    EXPECT_TRUE(owner.notes.empty());
}

TEST(CommPort, StopFromInsideAReportBoxDoesNotDeadlock)
{
    // A message box runs an event loop; a timer firing there may reopen the port while the
    // watcher still waits for that box to close.
    PtyPair pty(kPort);
    CCommPort port;
    Recorder owner;
    int reports = 0;
    bool reopened = false;
    port.SetFailureReporter([&](const PortFailure&) {
        ++reports;
        Watchdog dog(10s, "reopen inside a report");
        reopened = !port.OpenPort(&owner, kPort, 9600, 'N', 8, 1, kStandardPortEvents, 512);
    });
    ASSERT_TRUE(openWatching(port, &owner, 512));
    pty.hangUp();
    ASSERT_TRUE(pumpUntil([&] { return reopened; }));
    EXPECT_FALSE(port.IsWatching());
    EXPECT_EQ(reports, 1);
}

TEST(CommPort, DestroyingWhileTheWatcherDeliversReturns)
{
    PtyPair pty(kPort);
    Recorder owner;
    auto port = std::make_unique<CCommPort>();
    ASSERT_TRUE(openWatching(*port, &owner, 512));
    pty.send(std::string(512, 'y'));
    ASSERT_TRUE(pumpUntil([&] { return owner.count(WM_PORT_BYTE) > 0; }));
    Watchdog dog(10s, "destruction while delivering");
    port.reset();
}

TEST(CommPort, NotificationsToADestroyedOwnerAreDropped)
{
    PtyPair pty(kPort);
    CCommPort port;
    auto owner = std::make_unique<Recorder>();
    ASSERT_TRUE(openWatching(port, owner.get(), 512));
    owner.reset();
    pty.send("dropped");
    PeerReader reader(pty.master());
    const std::string text = "still writing";
    ASSERT_TRUE(port.StageWrite(text.data(), text.size()));
    ASSERT_TRUE(pumpUntil([&] { return reader.size() >= text.size(); }));
    EXPECT_TRUE(port.IsWatching());
}

// The engine lives until after main(): its watcher must be gone by the time the
// QApplication is, and its destruction afterwards must not hang. Checked in a child run of
// this program, so the shared application of the other tests stays untouched.
TEST(CommPort, ProgramExitAfterTheApplicationEndsCleanly)
{
    if (std::getenv("KORVANE_EXIT_CHILD")) {
        static PtyPair pty(kPort);
        static Recorder* owner = new Recorder;
        ASSERT_TRUE(openWatching(theCommPort(), owner, 512));
        pty.send("bytes the watcher is handing over");
        pumpFor(20ms);
        destroyTestApplication();
        std::exit(theCommPort().IsWatching() ? 4 : 0);
    }
    char self[] = "/proc/self/exe";
    char filter[] = "--gtest_filter=CommPort.ProgramExitAfterTheApplicationEndsCleanly";
    char* argv[] = {self, filter, nullptr};
    std::vector<std::string> env = {"KORVANE_EXIT_CHILD=1", "QT_QPA_PLATFORM=offscreen"};
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "the program did not end";
        }
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A receiver that takes nothing: the write of a staged byte waits for room until its
// deadline (1 s + 1 s a byte), then counts as a timeout, and the owner pacing the transfer
// is still told the write was issued, as failed.
TEST(CommPort, WriteThatFindsNoRoomTimesOutWithItsKind)
{
    PtyPair pty(kPort);
    CCommPort port;
    Reports reports;
    port.SetFailureReporter(reports.reporter());
    Recorder owner;
    ASSERT_TRUE(openWatching(port, &owner, 512));
    // Fill the terminal's queue through the fixture's own descriptor of the same terminal.
    const int flags = ::fcntl(pty.slave(), F_GETFL);
    ::fcntl(pty.slave(), F_SETFL, flags | O_NONBLOCK);
    // The kernel moves bytes on to the other end's line discipline in the background, which
    // makes room again: fill until a pause leaves no room at all.
    const std::vector<std::uint8_t> filler(4096, 0x55);
    for (bool tookSome = true; tookSome;) {
        tookSome = false;
        while (::write(pty.slave(), filler.data(), filler.size()) > 0)
            tookSome = true;
        std::this_thread::sleep_for(50ms);
    }
    ::fcntl(pty.slave(), F_SETFL, flags);

    const std::uint8_t byte = 0x42;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(port.StageWrite(&byte, 1));
    ASSERT_TRUE(pumpUntil([&] { return owner.count(WM_PORT_WRITE_STARTED) == 1; }, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1900ms);
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_EQ(reports.list[0].kind, PortErrorKind::Timeout);
    EXPECT_EQ(reports.list[0].error, ETIME);
    EXPECT_EQ(owner.notes.back(), (Note{WM_PORT_WRITE_STARTED, 1, kPort}));
    EXPECT_TRUE(port.IsWatching());  // a timeout is no lost device
}
