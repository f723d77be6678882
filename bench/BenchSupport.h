#pragma once

#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

// What the benchmark programs share: a scratch folder that cleans up after itself, wall and
// CPU time of the work timed, and a main() that runs the benchmarks inside a Qt application
// drawing offscreen.

// The tests' scratch folder, under the name the benchmarks know it by.
using ScratchDir = TempDir;

// This process's CPU seconds so far, user and system, every thread's.
inline double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall and CPU seconds of the calls it times, summed over the benchmark's iterations.
struct Spent {
    double wall = 0, cpu = 0;
    template <class Work>
    void time(Work work)
    {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        work();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += cpuSeconds() - c0;
    }
};

// Benchmarks never show a window; the application takes none of the benchmark's arguments.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

template <class Application>
int runBenchmarksIn(int argc, char** argv)
{
    preferOffscreen();
    int qtArgc = 1;
    Application app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
