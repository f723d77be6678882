// Listing the serial devices from a fake sysfs and /dev tree of N USB adapters (each with a
// by-id name), and formatting the list as JSON. The listing reads a few small attributes per
// device and resolves every COMn once per listing, so it grows with N from a fixed start.

#include "serial/PortDiscovery.h"
#include "serial/PortListFormat.h"
#include "tests/support/FakeSysTree.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// N CH340 adapters, each with its by-id name.
class FakeTree : public FakeSysTree {
public:
    explicit FakeTree(int adapters)
    {
        for (int i = 0; i < adapters; ++i) {
            const std::string name = "ttyUSB" + std::to_string(i);
            const fs::path usb = fs::path("devices/usb1") / ("1-" + std::to_string(i));
            const fs::path port = usb / "1-x:1.0" / name;
            usbDevice(usb, "1a86", "7523", "USB-SERIAL CH340", "", "A" + std::to_string(i));
            bindDriver(port, "bus/usb-serial/drivers/ch341-uart");
            tty(port, name);
            node(name);
            byId("usb-1a86_" + std::to_string(i) + "-port0", name);
        }
    }
};

void BM_ListSerialPorts(benchmark::State& state)
{
    const FakeTree tree(int(state.range(0)));
    for (auto _ : state) {
        auto ports = listSerialPorts(tree.roots);
        if (ports.size() != std::size_t(state.range(0)))
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(ports);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListSerialPorts)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_FormatPortsJson(benchmark::State& state)
{
    const FakeTree tree(int(state.range(0)));
    const auto ports = listSerialPorts(tree.roots);
    for (auto _ : state)
        benchmark::DoNotOptimize(formatPortsJson(ports));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FormatPortsJson)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
