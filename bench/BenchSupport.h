#pragma once

#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

// What the benchmark programs share: a scratch folder that cleans up after itself, and a
// main() that runs the benchmarks inside a Qt application drawing offscreen.

// The tests' scratch folder, under the name the benchmarks know it by.
using ScratchDir = TempDir;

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
