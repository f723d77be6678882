/*
 * Checks the serial-port lister against a fake /sys and /dev tree, then the COMn device mapping
 * driven by KORVANE_COMn variables, display names, and the table and JSON forms of a port list.
 * The fixture's SetUp builds the tree under `roots`, and each test hands those roots to
 * listSerialPorts or comNumberForDevice. TearDown clears KORVANE_COM1 through KORVANE_COM12 so
 * that a mapping set in one test cannot leak into the next. The format tests need no tree and use
 * the fixed three-entry list from sampleList.
 */
#include "serial/PortDiscovery.h"
#include "serial/PortListFormat.h"
#include "tests/support/FakeSysTree.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The /sys and /dev the lister reads here: two USB adapters (one a CDC port), on-board UARTs as old and new kernels show them, phantom
// 8250 slots of both kinds, a virtual terminal, and a USB port whose node is missing.
class FakeTree : public ::testing::Test, protected FakeSysTree {
protected:
    // Of the entries built here, five are expected in a listing (ttyACM0, ttyS0, ttyS2, ttyS10,
    // ttyUSB0); every other tty lacks a node, a device or a nonzero type.
    void SetUp() override
    {
        const fs::path usb = "devices/pci0000:00/0000:00:14.0/usb1";
        // A CH340 adapter: USB device, interface (ch341), usb-serial port (ch341-uart).
        usbDevice(usb / "1-2", "1a86", "7523", "USB-SERIAL CH340", "", "");
        const fs::path ch340 = usb / "1-2/1-2:1.0/ttyUSB0";
        bindDriver(usb / "1-2/1-2:1.0", "bus/usb/drivers/ch341");
        // The listing expects driver "ch341-uart", so the usb-serial port's own binding wins over
        // the interface's "ch341" binding above.
        bindDriver(ch340, "bus/usb-serial/drivers/ch341-uart");
        tty(ch340, "ttyUSB0");
        node("ttyUSB0");
        byId("usb-1a86_USB_Serial-if00-port0", "ttyUSB0");
        // A board's CDC port: no product string, a manufacturer and a serial number.
        usbDevice(usb / "1-3", "2341", "0043", "", "Arduino (www.arduino.cc)", "75830333238351F0E1A1");
        bindDriver(usb / "1-3/1-3:1.0", "bus/usb/drivers/cdc_acm");
        // The tty sits directly on the interface, and the product string is empty, so the expected
        // description falls back to the manufacturer string.
        tty(usb / "1-3/1-3:1.0", "ttyACM0");
        node("ttyACM0");
        byId("usb-Arduino__www.arduino.cc__0043_75830333238351F0E1A1-if00", "ttyACM0");
        // Unplugged a moment ago: sysfs still has it, /dev no longer does.
        usbDevice(usb / "1-4", "0403", "6001", "FT232R USB UART", "FTDI", "A50285BI");
        bindDriver(usb / "1-4/1-4:1.0/ttyUSB1", "bus/usb-serial/drivers/ftdi_sio");
        // No node() call, so this tty must be left out of the listing.
        tty(usb / "1-4/1-4:1.0/ttyUSB1", "ttyUSB1");

        // On-board UARTs. Older kernels: the tty's device is the UART's own device.
        bindDriver("devices/pnp0/00:01", "bus/pnp/drivers/serial");
        tty("devices/pnp0/00:01", "ttyS0", "4");
        node("ttyS0");
        bindDriver("devices/platform/serial8250", "bus/platform/drivers/serial8250");
        tty("devices/platform/serial8250", "ttyS10", "4");
        node("ttyS10");
        // ... and the slots the 8250 driver reserved without finding a UART: type 0.
        for (const char* name : {"ttyS1", "ttyS3"}) {
            tty("devices/platform/serial8250", name, "0");
            node(name);
        }
        // Newer kernels put the serial core's controller and port devices in between, and
        // give empty slots no device at all.
        bindDriver("devices/pnp0/00:02", "bus/pnp/drivers/serial");
        // The expected driver for ttyS2 is "serial", so the lister must climb past the serial-base
        // port and ctrl bindings to the pnp device.
        bindDriver("devices/pnp0/00:02/00:02:0", "bus/serial-base/drivers/ctrl");
        bindDriver("devices/pnp0/00:02/00:02:0/00:02:0.0", "bus/serial-base/drivers/port");
        tty("devices/pnp0/00:02/00:02:0/00:02:0.0", "ttyS2", "4");
        node("ttyS2");
        // Has a node but no device, so it must be left out like an empty slot.
        tty({}, "ttyS4");
        node("ttyS4");
        // A virtual terminal and the console: no device.
        tty({}, "tty0");
        tty({}, "console");
        node("tty0");
    }
    void TearDown() override
    {
        for (int n = 1; n <= 12; ++n)
            ::unsetenv(("KORVANE_COM" + std::to_string(n)).c_str());
    }
};

} // namespace

// Without a variable, ttySn maps to COM(n+1), which gives ttyS10 COM11. ttyUSB0 is named by both
// COM2 and COM5 and expects 2, the lower number. The expected order puts ttyS2 before ttyS10, so
// names compare numerically rather than as plain text.
TEST_F(FakeTree, ListsRealDevicesWithTheirDetailsInNaturalOrder)
{
    ::setenv("KORVANE_COM2", (roots.serialById + "/usb-1a86_USB_Serial-if00-port0").c_str(), 1);
    ::setenv("KORVANE_COM5", dev("ttyUSB0").c_str(), 1);  // a higher COMn for the same device
    const std::vector<PortInfo> ports = listSerialPorts(roots);

    struct Expected {
        const char* name;
        const char* description;
        const char* vidPid;
        const char* serial;
        const char* byId;
        const char* driver;
        unsigned com;
    };
    const Expected expected[] = {
        {"ttyACM0", "Arduino (www.arduino.cc)", "2341:0043", "75830333238351F0E1A1",
         "usb-Arduino__www.arduino.cc__0043_75830333238351F0E1A1-if00", "cdc_acm", 0},
        {"ttyS0", "serial", "", "", "", "serial", 1},
        {"ttyS2", "serial", "", "", "", "serial", 3},
        {"ttyS10", "serial8250", "", "", "", "serial8250", 11},
        {"ttyUSB0", "USB-SERIAL CH340", "1a86:7523", "", "usb-1a86_USB_Serial-if00-port0", "ch341-uart", 2},
    };
    ASSERT_EQ(ports.size(), std::size(expected));
    for (std::size_t i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(ports[i].name, expected[i].name);
        EXPECT_EQ(ports[i].device, dev(expected[i].name));
        EXPECT_EQ(ports[i].description, expected[i].description);
        EXPECT_EQ(ports[i].vidPid, expected[i].vidPid);
        EXPECT_EQ(ports[i].serialNumber, expected[i].serial);
        // A port with no by-id link expects an empty string; otherwise it expects the link's full
        // path under the fake by-id directory.
        EXPECT_EQ(ports[i].byId, *expected[i].byId ? roots.serialById + "/" + expected[i].byId : "");
        EXPECT_EQ(ports[i].driver, expected[i].driver);
        EXPECT_EQ(ports[i].comNumber, expected[i].com);
    }
}

TEST_F(FakeTree, ListingNeverOpensADevice)
{
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    // Watching the directory reports opens and reads of the nodes inside it, and the listing has
    // to cause none.
    ASSERT_GE(::inotify_add_watch(watcher, roots.dev.c_str(), IN_OPEN | IN_ACCESS), 0);
    EXPECT_EQ(listSerialPorts(roots).size(), 5u);

    alignas(inotify_event) char buffer[4096];
    std::vector<std::string> opened;
    // The descriptor is non-blocking, so the loop ends once read finds no more queued events.
    for (ssize_t n; (n = ::read(watcher, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (!(e->mask & IN_ISDIR))
                opened.push_back(e->len ? e->name : "?");
            // Each record is the fixed header followed by `len` bytes of padded name.
            p += sizeof(inotify_event) + e->len;
        }
    }
    ::close(watcher);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty vector.
    EXPECT_TRUE(opened.empty()) << opened.front();
}

TEST_F(FakeTree, AMissingTreeListsNothing)
{
    // Both roots now name directories that do not exist; the lister must return an empty list
    // rather than fail.
    roots.sysClassTty += "-gone";
    roots.serialById += "-gone";
    EXPECT_TRUE(listSerialPorts(roots).empty());
}

TEST_F(FakeTree, ComNumbersCompareRealPaths)
{
    ::setenv("KORVANE_COM4", (roots.serialById + "/usb-1a86_USB_Serial-if00-port0").c_str(), 1);
    ::setenv("KORVANE_COM1", dev("ttyACM0").c_str(), 1);  // COM1 no longer names ttyS0
    // COM4 is set through the by-id link yet matches the plain node, so both sides resolve to real
    // paths before comparing.
    EXPECT_EQ(comNumberForDevice(dev("ttyUSB0"), roots.dev), 4u);
    EXPECT_EQ(comNumberForDevice(roots.serialById + "/usb-1a86_USB_Serial-if00-port0", roots.dev), 4u);
    EXPECT_EQ(comNumberForDevice(dev("ttyACM0"), roots.dev), 1u);
    // With COM1 redirected to ttyACM0, ttyS0 loses its default number and gets 0, while ttyS2
    // keeps its default of 3.
    EXPECT_EQ(comNumberForDevice(dev("ttyS0"), roots.dev), 0u);
    EXPECT_EQ(comNumberForDevice(dev("ttyS2"), roots.dev), 3u);
    EXPECT_EQ(comNumberForDevice(dev("no-such-node"), roots.dev), 0u);
}

TEST(PortNames, MappingAndDisplayNames)
{
    ::unsetenv("KORVANE_COM3");
    EXPECT_EQ(comPortDevice(1), "/dev/ttyS0");
    // The second argument replaces the /dev root in the default ttyS path.
    EXPECT_EQ(comPortDevice(3, "/x/dev"), "/x/dev/ttyS2");
    ::setenv("KORVANE_COM3", "", 1);  // empty counts as unset
    EXPECT_EQ(comPortDevice(3), "/dev/ttyS2");
    ::setenv("KORVANE_COM3", "/dev/ttyUSB0", 1);
    EXPECT_EQ(comPortDevice(3), "/dev/ttyUSB0");
    ::unsetenv("KORVANE_COM3");

    const std::pair<const char*, const char*> names[] = {
        {"/dev/ttyUSB0", "ttyUSB0"},
        {"/dev/pts/3", "pts/3"},
        {"/tmp/korvane-a", "korvane-a"},
        {"ttyACM0", "ttyACM0"},
    };
    // Only a leading /dev/ is stripped, which keeps "pts/3". Other paths keep their last
    // component, and a bare name is unchanged.
    for (const auto& [path, name] : names)
        EXPECT_EQ(portDisplayName(path), name) << path;

    // Only a bare name gains the /dev/ prefix. Any argument containing a slash, relative or
    // absolute, is used as given.
    EXPECT_EQ(devicePathForArgument("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(devicePathForArgument("/dev/serial/by-id/usb-x"), "/dev/serial/by-id/usb-x");
    EXPECT_EQ(devicePathForArgument("./pty"), "./pty");
}

namespace {

// The last entry has no name and carries hostile text in its description and serial number, for
// testing the escaping.
std::vector<PortInfo> sampleList()
{
    PortInfo usb;
    usb.device = "/dev/ttyUSB0";
    usb.name = "ttyUSB0";
    usb.description = "USB-SERIAL CH340";
    usb.vidPid = "1a86:7523";
    usb.byId = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";
    usb.comNumber = 2;
    PortInfo board;
    board.device = "/dev/ttyS0";
    board.name = "ttyS0";
    board.description = "serial";
    PortInfo odd;  // what a device may report: quotes, a tab, a line break, bytes that are not UTF-8
    odd.device = "/dev/ttyACM0";
    odd.description = "Board \"X\"\t\\ 串口\nrev\x01";
    odd.serialNumber = "A\xff" "B\xc3";
    odd.vidPid = "2341:0043";
    return {usb, board, odd};
}

} // namespace

TEST(PortListFormat, TableHasOneTabSeparatedLinePerDevice)
{
    // Each line has five tab-separated columns: device, description, vid:pid, by-id and COMn. The
    // serial number is not shown. Tabs and line breaks in a field become spaces, which keeps one
    // line per device, and the control byte passes through.
    EXPECT_EQ(formatPortsTable(sampleList()),
              "/dev/ttyUSB0\tUSB-SERIAL CH340\t1a86:7523\t/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0\tCOM2\n"
              "/dev/ttyS0\tserial\t\t\t\n"
              "/dev/ttyACM0\tBoard \"X\" \\ 串口 rev\x01\t2341:0043\t\t\n");
    EXPECT_EQ(formatPortsTable({}), "");
}

TEST(PortListFormat, JsonHasFixedKeysAndIsAlwaysValid)
{
    EXPECT_EQ(formatPortsJson(sampleList()),
              "[\n"
              "  {\"device\": \"/dev/ttyUSB0\", \"description\": \"USB-SERIAL CH340\", \"vidpid\": \"1a86:7523\", "
              "\"serial\": null, \"by_id\": \"/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0\", \"com\": \"COM2\"},\n"
              "  {\"device\": \"/dev/ttyS0\", \"description\": \"serial\", \"vidpid\": null, "
              "\"serial\": null, \"by_id\": null, \"com\": null},\n"
              "  {\"device\": \"/dev/ttyACM0\", \"description\": \"Board \\\"X\\\"\\t\\\\ 串口\\nrev\\u0001\", "
              "\"vidpid\": \"2341:0043\", \"serial\": \"A\\ufffdB\\ufffd\", \"by_id\": null, \"com\": null}\n"
              "]\n");
    // An empty list still yields a valid JSON array.
    EXPECT_EQ(formatPortsJson({}), "[]\n");
}
