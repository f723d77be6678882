// Picture files to dots, in the steps the command line and the window take: decoding a
// PNG row by row into grey, converting the grey picture in bands on every core, and both
// together. per_pixel must stay flat from the small picture to the large one.
#include "BenchSupport.h"

#include "core/PictureConvert.h"
#include "picture/PictureDecoder.h"
#include "picture/PictureGeneration.h"

#include <QGuiApplication>
#include <QImage>

#include <map>
#include <random>

namespace {

// A photograph-like PNG of side x side, written once per size.
const std::string& photoPng(int side)
{
    static ScratchDir dir;
    static std::map<int, std::string> written;
    auto& path = written[side];
    if (path.empty()) {
        QImage image(side, side, QImage::Format_RGB32);
        std::mt19937 random(11);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x) {
                const int v = std::clamp((x + y) * 255 / (2 * side) + int(random() % 48) - 24, 0, 255);
                row[x] = qRgb(v, 255 - v, v / 2);
            }
        }
        path = (dir.path() / ("photo" + std::to_string(side) + ".png")).string();
        image.save(QString::fromStdString(path), "PNG", 50);
    }
    return path;
}

PictureSettings tiles16()
{
    PictureSettings s;
    s.dotWidth = s.dotHeight = 16;
    s.mode = PictureMode::Tiles;
    s.rule = DotRule::Threshold;
    return s;
}

void perPixel(benchmark::State& state, int side)
{
    state.counters["per_pixel"] = benchmark::Counter(double(side) * side, benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}

void DecodePngToGrey(benchmark::State& state)
{
    const int side = int(state.range(0));
    const QString path = QString::fromStdString(photoPng(side));
    const PictureSettings s = tiles16();
    for (auto _ : state) {
        GreySink sink(greyReductionFor(s), &s);
        if (!decodePicture(path, sink, &s).ok())
            state.SkipWithError("cannot decode");
        benchmark::DoNotOptimize(sink.take());
    }
    perPixel(state, side);
}

void ConvertGreyInBands(benchmark::State& state)
{
    const int side = int(state.range(0));
    const PictureSettings s = tiles16();
    GreySink sink(greyReductionFor(s), &s);
    decodePicture(QString::fromStdString(photoPng(side)), sink, &s);
    const GreyPicture grey = sink.take();
    for (auto _ : state) {
        PictureConversion c = convertGrey(grey, s);
        benchmark::DoNotOptimize(c.tiles.data());
    }
    perPixel(state, side);
}

void PngFileToTiles(benchmark::State& state)
{
    const int side = int(state.range(0));
    const QString path = QString::fromStdString(photoPng(side));
    for (auto _ : state) {
        FileConversion c = convertPictureFile(path, tiles16());
        benchmark::DoNotOptimize(c.conversion.tiles.data());
    }
    perPixel(state, side);
}

} // namespace

BENCHMARK(DecodePngToGrey)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConvertGreyInBands)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PngFileToTiles)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// Dithering cannot be split across cores; it follows the decoder row by row instead.
void PngFileToDitheredTiles(benchmark::State& state)
{
    const int side = int(state.range(0));
    const QString path = QString::fromStdString(photoPng(side));
    PictureSettings s = tiles16();
    s.rule = DotRule::Dither;
    for (auto _ : state) {
        FileConversion c = convertPictureFile(path, s);
        benchmark::DoNotOptimize(c.conversion.tiles.data());
    }
    perPixel(state, side);
}
BENCHMARK(PngFileToDitheredTiles)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// A TFT panel's pixels: the whole picture at 1:1 in tiles of 256 x 256, as rgb565, plain and
// dithered to the panel's 5, 6 and 5 bits (bench/picture_colour.sh puts the command line beside
// ImageMagick on the same file).
PictureSettings rgb565Tiles(bool dither)
{
    PictureSettings s;
    s.dotWidth = s.dotHeight = 256;
    s.mode = PictureMode::Tiles;
    s.colour = ColourFormat::Rgb565;
    if (dither)
        s.rule = DotRule::Dither;
    return s;
}

void PngFileToRgb565(benchmark::State& state)
{
    const int side = int(state.range(0));
    const QString path = QString::fromStdString(photoPng(side));
    const PictureSettings s = rgb565Tiles(state.range(1) != 0);
    for (auto _ : state) {
        FileConversion c = convertPictureFile(path, s);
        if (!c.conversion.ok())
            state.SkipWithError("cannot convert");
        benchmark::DoNotOptimize(c.conversion.values.data());
    }
    perPixel(state, side);
}
BENCHMARK(PngFileToRgb565)
    ->ArgNames({"side", "dither"})
    ->ArgsProduct({{2048, 4096}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    return runBenchmarksIn<QGuiApplication>(argc, argv);
}
