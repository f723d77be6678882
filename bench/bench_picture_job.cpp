// What cancelling or closing a running picture conversion costs the window: the time
// cancel() takes to return (the job's outcome is known then: no result will come), and the
// time destroying the controller of a running conversion takes, each on a 4000 x 4000 PNG in
// 16 x 16 tiles caught mid-conversion. Both must stay far below 100 ms whatever the picture.
#include "jobs/BackgroundThreads.h"
#include "jobs/PictureConversionJob.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const QString& largePicture()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage large(4000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < large.height(); ++y)
            for (int x = 0; x < large.width(); ++x)
                large.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (x * y) & 0xFF));
        const QString file = dir.filePath(QStringLiteral("large.png"));
        large.save(file, "PNG", 0);
        return file;
    }();
    return path;
}

PictureSettings tiles16()
{
    PictureSettings s;
    s.dotWidth = s.dotHeight = 16;
    s.mode = PictureMode::Tiles;
    return s;
}

void recordMs(benchmark::State& state, Clock::duration d)
{
    state.SetIterationTime(std::chrono::duration<double>(d).count());
}

// The conversion is given a moment to be well under way before it is stopped.
constexpr auto kUnderWay = std::chrono::milliseconds(150);

void CancelWhileConverting(benchmark::State& state)
{
    const QString& path = largePicture();
    for (auto _ : state) {
        PictureConversionJob job;
        job.start(path, tiles16());
        std::this_thread::sleep_for(kUnderWay);
        const auto t0 = Clock::now();
        job.cancel();
        recordMs(state, Clock::now() - t0);
        if (job.isRunning())
            state.SkipWithError("still running after cancel()");
    }
    jobs::waitForThreads();
}

void CloseWhileConverting(benchmark::State& state)
{
    const QString& path = largePicture();
    for (auto _ : state) {
        auto job = std::make_unique<PictureConversionJob>();
        job->start(path, tiles16());
        std::this_thread::sleep_for(kUnderWay);
        const auto t0 = Clock::now();
        job.reset();
        recordMs(state, Clock::now() - t0);
    }
    jobs::waitForThreads();
}

BENCHMARK(CancelWhileConverting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CloseWhileConverting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
