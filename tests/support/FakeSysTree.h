#pragma once

// A temporary folder shaped like the parts of /sys and /dev the serial port lister reads,
// with the pieces the kernel puts there: USB devices and their attributes, bound drivers,
// tty class entries, device nodes and by-id links.

#include "serial/PortDiscovery.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <string>

class FakeSysTree {
public:
    FakeSysTree()
    {
        roots.sysClassTty = (m_root.path() / "sys/class/tty").string();
        roots.serialById = (m_root.path() / "dev/serial/by-id").string();
        roots.dev = (m_root.path() / "dev").string();
        std::filesystem::create_directories(roots.sysClassTty);
        std::filesystem::create_directories(roots.serialById);
    }

    std::string dev(const std::string& name) const { return roots.dev + "/" + name; }
    std::filesystem::path sys(const std::filesystem::path& p) const { return m_root.path() / "sys" / p; }

    // A USB device's attributes; empty strings are left out, as the kernel leaves them.
    void usbDevice(const std::filesystem::path& dir, const char* vid, const char* pid, const std::string& product,
                   const std::string& manufacturer, const std::string& serial)
    {
        write(sys(dir) / "idVendor", vid);
        write(sys(dir) / "idProduct", pid);
        if (!product.empty())
            write(sys(dir) / "product", product);
        if (!manufacturer.empty())
            write(sys(dir) / "manufacturer", manufacturer);
        if (!serial.empty())
            write(sys(dir) / "serial", serial);
    }
    void bindDriver(const std::filesystem::path& dir, const std::filesystem::path& driver)
    {
        std::filesystem::create_directories(sys(dir));
        std::filesystem::create_directories(sys(driver));
        std::filesystem::create_symlink(sys(driver), sys(dir) / "driver");
    }
    // The tty's class entry below `device` (or among the virtual ones), linked from
    // /sys/class/tty as the kernel does.
    void tty(const std::filesystem::path& device, const std::string& name, const std::string& type = {})
    {
        const std::filesystem::path entry =
            device.empty() ? sys("devices/virtual/tty") / name : sys(device) / "tty" / name;
        std::filesystem::create_directories(entry);
        if (!device.empty())
            std::filesystem::create_symlink(sys(device), entry / "device");
        if (!type.empty())
            write(entry / "type", type);
        write(entry / "dev", "188:0");
        std::filesystem::create_symlink(entry, std::filesystem::path(roots.sysClassTty) / name);
    }
    void node(const std::string& name) { std::ofstream(dev(name)); }
    void byId(const std::string& name, const std::string& target)
    {
        std::filesystem::create_symlink("../../" + target, std::filesystem::path(roots.serialById) / name);
    }

    DiscoveryRoots roots;

private:
    static void write(const std::filesystem::path& file, const std::string& value)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << value << '\n';
    }

    TempDir m_root;
};
