// The grid view's printing and its animation: the dots moving left, right, up and down.
#include "views/CTestView.h"

#include "core/BlockLayout.h"
#include "core/GlyphWorkspace.h"
#include "core/PicturePixels.h"
#include "kit/CommandIds.h"
#include "kit/FrameServices.h"
#include "kit/MessageBox.h"
#include "views/GridPainter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimerEvent>

#include <algorithm>

namespace {
const char* const kPrintFailed = QT_TRANSLATE_NOOP("CTestView", "无法打印: 打印机或文件打不开。");
// Each tick of the running direction moves the offset by one step, so a run advances about a
// hundred steps a second.
constexpr int kMoveIntervalMs = 10;
// The ids 1 to 4 are the ids OnTimer switches on; each also indexes m_moveTimers as id - 1.
constexpr int kLeftTimer = 1;
constexpr int kRightTimer = 2;
constexpr int kUpTimer = 3;
constexpr int kDownTimer = 4;
} // namespace

// ---- printing -----------------------------------------------------------------------

void CTestView::PrintPage(QPainter& painter, QSize pagePixels)
{
    // The print mapping puts the whole canvas on the page, so the animation's step below is then
    // derived from the printed canvas.
    const zoom::Mapping map = printMapping(pagePixels);
    m_drawnExtent = map.canvas;
    const grid::Geometry g = geometry(map);
    grid::PainterSink sink(painter);
    grid::paint(g, currentBlock(), QRect(QPoint(0, 0), pagePixels), sink);
}

void CTestView::PrintTo(QPrinter& printer)
{
    QPainter painter;
    // begin fails when the printer or its output file cannot be opened; the message replaces any
    // output.
    if (!painter.begin(&printer)) {
        kit::messageBox(this, tr(kPrintFailed));
        return;
    }
    // One page: the whole canvas.
    PrintPage(painter, printer.pageRect(QPrinter::DevicePixel).size().toSize());
    painter.end();
}

void CTestView::OnFilePrint()
{
    // At high resolution the page has the printer's own device pixels, so the grid is drawn at
    // full printer detail.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}

void CTestView::OnFilePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for the page whenever it needs it; each request paints the page again into
    // the preview's printer.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { PrintTo(*p); });
    preview.exec();
}

// ---- animation ----------------------------------------------------------------------

void CTestView::startMoving(int id)
{
    // The flags are taken in id order, so enabled[d - 1] is the button of direction d.
    std::array<bool*, 4> enabled = {&m_canLeft, &m_canRight, &m_canUp, &m_canDown};
    for (int d = 1; d <= 4; ++d) {
        if (d == id) {
            // Normally true to false, so the running direction shows disabled.
            *enabled[d - 1] = !*enabled[d - 1];
        } else {
            *enabled[d - 1] = true;
            // Stopping the other directions keeps at most one timer running, which runningTimer
            // and OnTimer rely on.
            m_moveTimers[d - 1].stop();
        }
    }
    // Starting a running timer again restarts its interval.
    m_moveTimers[id - 1].start(kMoveIntervalMs, this);
}

void CTestView::MoveLeft()
{
    startMoving(kLeftTimer);
}

void CTestView::MoveRight()
{
    startMoving(kRightTimer);
}

void CTestView::MoveUp()
{
    startMoving(kUpTimer);
}

void CTestView::MoveDown()
{
    startMoving(kDownTimer);
}

void CTestView::StopMoving()
{
    // With no run left, every direction's button shows enabled again.
    m_canLeft = m_canRight = m_canUp = m_canDown = true;
    for (QBasicTimer& t : m_moveTimers)
        t.stop();
}

void CTestView::ResetPosition()
{
    m_offsetX = 0;
    m_offsetY = 0;
    // The step stays 0 until the next paint records the canvas again.
    m_drawnExtent = m_savedExtent;
    viewport()->update();
}

int CTestView::runningTimer() const
{
    for (int d = 0; d < 4; ++d) {
        if (m_moveTimers[d].isActive())
            return d + 1;
    }
    return 0;
}

void CTestView::OnTimer(int id)
{
    if (id < kLeftTimer || id > kDownTimer)
        return;
    // Offsets are logical units, the end of a run is the client size in pixels.
    const QSize client = clientSize();
    // The step comes from the last drawn canvas width: 1024 gives 1024 / 16 = 64, then 64 / 8 = 8
    // units a tick. Below 128 the step is 0, and the offset then stays put until the run is
    // stopped.
    const int step = (m_drawnExtent.width() / 16) / 8;
    switch (id) {
    case kLeftTimer:
        // A run ends once the offset has gone a whole client width past zero: with a client 800
        // pixels wide, moving left ticks until the offset is -800 or less.
        if (m_offsetX > -client.width())
            m_offsetX -= step;
        else
            StopMoving();
        break;
    case kRightTimer:
        if (m_offsetX < client.width())
            m_offsetX += step;
        else
            StopMoving();
        break;
    case kUpTimer:
        if (m_offsetY > -client.height())
            m_offsetY -= step;
        else
            StopMoving();
        break;
    case kDownTimer:
        if (m_offsetY < client.height())
            m_offsetY += step;
        else
            StopMoving();
        break;
    }
    // The tick that stops the run also repaints, so the last offset is shown.
    viewport()->update();
}

void CTestView::timerEvent(QTimerEvent* event)
{
    for (int d = 0; d < 4; ++d) {
        // Only the four move timers are handled here; any other timer id goes on to the base
        // class.
        if (m_moveTimers[d].timerId() == event->timerId()) {
            OnTimer(d + 1);
            return;
        }
    }
    CZoomView::timerEvent(event);
}
