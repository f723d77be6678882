// One full repaint of the dot grid view in an 800 x 800 viewport, through the widget's
// own paint path (off-screen composition and the copy to the window). The animation
// repaints every 10 ms, so a repaint must stay well below that.
// `fills` counts the rectangles one repaint hands to the raster, `cells` the grid cells
// that meet the viewport.
#include "core/BlockLayout.h"
#include "core/GlyphWorkspace.h"
#include "views/CTestView.h"
#include "views/GridPainter.h"

#include <QApplication>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

class CountingSink : public grid::RectSink {
public:
    void fill(const QRect&, QRgb) override { ++count; }
    long count = 0;
};

struct Scene {
    // `zoomIns` 0 fits the canvas to the viewport; n zooms in n times from the start.
    // `colour`: a picture's rgb565 pixels instead, every one a colour of its own (the worst case:
    // no run of equal dots to fill at once).
    Scene(unsigned dots, int zoomIns, ColourFormat colour = ColourFormat::None)
    {
        if (colour != ColourFormat::None) {
            PictureSettings s;
            s.colour = colour;
            ws.m_pictureSource = PictureSource{"photo.png", s, 1};
        }
        ws.setDotSize(dots);
        view = std::make_unique<CTestView>(ws);
        view->resize(800, 800);
        view->show();
        view->OnInitialUpdate();
        if (zoomIns == 0)
            view->ZoomToFit();
        for (int i = 0; i < zoomIns; ++i)
            view->ZoomInAt(QPoint(int(dots), int(dots)));
        // Strokes of a typical glyph: about a third of the dots on, in runs.
        for (size_t k = 0; k < ws.m_currentDots.size(); ++k)
            ws.m_currentDots[k] = colour != ColourFormat::None ? std::uint8_t((k * 2654435761u) >> 13)
                                                               : std::uint8_t((k * 2654435761u) >> 13) & 0x6E;
        QApplication::processEvents();
    }

    void count(benchmark::State& state)
    {
        const QRect clip(QPoint(0, 0), view->viewport()->size());
        const grid::Geometry g = grid::Geometry::make(view->screenMapping(), BlockLayout::of(ws), view->offset(),
                                                      ws.colourFormat(), &ws.m_palette);
        CountingSink sink;
        grid::paint(g, ws.m_currentDots.data(), clip, sink);
        state.counters["fills"] = double(sink.count);
        const int c = g.cellWidth ? g.cellWidth : 1;
        const auto cols = (g.map.toLogicalX(clip.right()) / c) - (g.map.toLogicalX(clip.left()) / c) + 1;
        const auto rows = (g.map.toLogicalY(clip.bottom()) / c) - (g.map.toLogicalY(clip.top()) / c) + 1;
        state.counters["cells"] = double(std::min<long long>(cols, ws.m_dotWidth) * std::min<long long>(rows, ws.m_dotHeight));
        state.counters["device_px"] = double(view->deviceSize().width());
    }

    GlyphWorkspace ws;
    std::unique_ptr<CTestView> view;
};

void repaint(benchmark::State& state, unsigned dots, int zoomIns, ColourFormat colour = ColourFormat::None)
{
    Scene scene(dots, zoomIns, colour);
    for (auto _ : state)
        scene.view->viewport()->repaint();
    scene.count(state);
}

void BM_FitZoom128(benchmark::State& state) { repaint(state, 128, 0); }
void BM_FitZoom256(benchmark::State& state) { repaint(state, 256, 0); }
void BM_Zoom16x128(benchmark::State& state) { repaint(state, 128, 3); }

void BM_FitZoom256Rgb565(benchmark::State& state) { repaint(state, 256, 0, ColourFormat::Rgb565); }
void BM_Zoom16x128Rgb565(benchmark::State& state) { repaint(state, 128, 3, ColourFormat::Rgb565); }

BENCHMARK(BM_FitZoom128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitZoom256Rgb565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zoom16x128Rgb565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitZoom256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zoom16x128)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksIn<QApplication>(argc, argv);
}
