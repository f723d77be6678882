/*
 * Shows a logical canvas scaled to a device size inside a scroll area, with zoom in, zoom out,
 * zoom to fit and zoom to a dragged box. SetZoomScrollSizes sets the canvas, the base device size
 * and the base scroll steps. Each zoom clamps a factor, scales the base size by it, recomputes the
 * steps and bars, recentres and calls OnZoomChanged. screenMapping joins canvas, device size and
 * an origin from the scroll position; every conversion and paint goes through it. The mouse
 * handlers drive the zoom tool: a left drag draws an inverted box that a release zooms to, and a
 * right click cancels the drag or drops the tool.
 */
#include "views/CZoomView.h"

#include "res/Cursors.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

CZoomView::CZoomView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_zoomInCursor(zoomInCursor())
    , m_zoomOutCursor(zoomOutCursor())
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every paint covers its whole clip, so nothing needs erasing first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::ArrowCursor);
    // actionTriggered comes before the bar moves, which lets onScrollAction replace the page step
    // amount.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { onScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { onScrollAction(Qt::Vertical, action); });
}

CZoomView::~CZoomView() = default;

void CZoomView::SetZoomScrollSizes(QSize canvas, QSize page, QSize line)
{
    m_canvasSize = canvas;
    m_deviceSize = canvas;
    // Later zooms scale from this base, not from the current device size, so factors never
    // compound rounding.
    m_baseDeviceSize = m_deviceSize;
    m_basePageStep = page;
    m_baseLineStep = line;
    // Steps and bars are up to date before OnZoomChanged runs.
    RecalcScrollSteps();
    OnZoomChanged();
}

void CZoomView::RecalcScrollSteps()
{
    // The base page and line steps are scaled to the current device size.
    m_steps = zoom::scrollSteps(m_basePageStep, m_baseLineStep, m_deviceSize);
    updateScrollBars();
    viewport()->update();
}

void CZoomView::applyDeviceSize(QSize device)
{
    m_deviceSize = device;
    RecalcScrollSteps();
}

void CZoomView::ZoomInAt(std::optional<QPoint> logical, float factor)
{
    // Without a point, the zoom keeps the logical point under the client centre in the middle.
    const QPoint p = logical.value_or(GetLogicalCenter());
    m_zoomFactor = zoom::clampFactor(m_zoomFactor * factor, m_baseDeviceSize);
    applyDeviceSize(zoom::deviceSizeFor(m_baseDeviceSize, m_zoomFactor));
    // Centring must follow applyDeviceSize, because the scroll bar ranges have only just changed.
    CenterOnLogical(p);
    OnZoomChanged();
}

void CZoomView::ZoomOutAt(std::optional<QPoint> logical, float factor)
{
    const QPoint p = logical.value_or(GetLogicalCenter());
    m_zoomFactor = zoom::clampFactor(m_zoomFactor / factor, m_baseDeviceSize);
    applyDeviceSize(zoom::deviceSizeFor(m_baseDeviceSize, m_zoomFactor));
    CenterOnLogical(p);
    OnZoomChanged();
}

void CZoomView::ZoomToRect(BoxRect logicalBox)
{
    const BoxRect box = logicalBox.normalized();
    const QPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    const zoom::Mapping map = screenMapping();
    const std::int64_t dw = map.toDeviceX(box.right) - map.toDeviceX(box.left);
    const std::int64_t dh = map.toDeviceY(box.bottom) - map.toDeviceY(box.top);
    // A box under 10 device pixels both ways counts as a click: a box from (100,100) to (104,106)
    // zooms in twice about (102,103).
    if (std::max(dw, dh) < 10) {
        // A click rather than a drag.
        ZoomInAt(centre, 2.0f);
        return;
    }
    // boxFactor picks the factor at which the box fills the client; the clamp still applies.
    m_zoomFactor = zoom::clampFactor(zoom::boxFactor(box, clientSize()), m_baseDeviceSize);
    applyDeviceSize(zoom::deviceSizeFor(m_baseDeviceSize, m_zoomFactor));
    CenterOnLogical(centre);
    OnZoomChanged();
}

void CZoomView::ZoomToFit()
{
    // fitToClient yields both the device size and the factor that fit the canvas into the
    // viewport.
    const zoom::Fit fit = zoom::fitToClient(m_canvasSize, m_baseDeviceSize, maximumViewportSize(),
                                            m_zoomFactor);
    m_deviceSize = fit.device;
    m_zoomFactor = fit.factor;
    // The scroll steps keep the amounts of the previous zoom.
    updateScrollBars();
    viewport()->update();
    OnZoomChanged();
}

void CZoomView::SetZoomTool(ZoomTool tool)
{
    // Choosing the current tool again leaves the cursor as it is.
    if (tool == m_zoomTool)
        return;
    m_zoomTool = tool;
    updateCursor();
}

void CZoomView::updateCursor()
{
    switch (m_zoomTool) {
    case ZoomInTool:
        viewport()->setCursor(m_zoomInCursor);
        break;
    case ZoomOutTool:
        viewport()->setCursor(m_zoomOutCursor);
        break;
    default:
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    }
}

void CZoomView::CenterOnLogical(QPoint logical)
{
    const zoom::Mapping map = screenMapping();
    const QPoint scroll = scrollPosition();
    // The mapping gives client coordinates; adding the scroll position gives a place in the whole
    // device picture.
    const QPoint absolute(int(map.toDeviceX(logical.x())) + scroll.x(),
                          int(map.toDeviceY(logical.y())) + scroll.y());
    // centredScroll picks the scroll values that bring that place to the client middle, kept
    // between 0 and each bar's maximum.
    const QPoint target = zoom::centredScroll(
        absolute, clientSize(),
        QPoint(horizontalScrollBar()->maximum(), verticalScrollBar()->maximum()));
    horizontalScrollBar()->setValue(target.x());
    verticalScrollBar()->setValue(target.y());
}

QPoint CZoomView::GetLogicalCenter() const
{
    const QSize client = clientSize();
    return screenMapping().toLogical(QPoint(client.width() / 2, client.height() / 2));
}

void CZoomView::ToLogical(QPoint* points, int count) const
{
    const zoom::Mapping map = screenMapping();
    for (int i = 0; i < count; ++i)
        points[i] = map.toLogical(points[i]);
}

void CZoomView::ToDevice(QPoint* points, int count) const
{
    const zoom::Mapping map = screenMapping();
    for (int i = 0; i < count; ++i)
        points[i] = map.toDevice(points[i]);
}

void CZoomView::KeepAspect(QSize source, QSize& target, QSize& leftover)
{
    zoom::keepAspect(source, target, leftover);
}

void CZoomView::DrawZoomBox(QPainter& painter, const QRect& deviceBox, bool xorMode)
{
    painter.save();
    // A width of 0 is a cosmetic pen: one pixel wide whatever the painter's transform.
    QPen pen(Qt::black, 0, xorMode ? Qt::DashLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (xorMode) // black pen: not (source xor destination) inverts the destination
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    const QPoint tl = deviceBox.topLeft();
    // The right and bottom corners use left + width and top + height, one past QRect's own right
    // and bottom: left 10 and width 5 give corners at x 10 and 15.
    const QPoint tr(deviceBox.left() + deviceBox.width(), deviceBox.top());
    const QPoint br(tr.x(), deviceBox.top() + deviceBox.height());
    const QPoint bl(deviceBox.left(), br.y());
    // Each side leaves out its last pixel, so corners are not inverted twice.
    const QLine sides[] = {{tl, tr}, {tr, br}, {br, bl}, {bl, tl}};
    for (const QLine& s : sides) {
        // A side of zero length (a box with no width or height) is skipped, since subtracting its
        // step would draw it backwards.
        if (s.p1() == s.p2())
            continue;
        // The step is the side's direction in signs: a side from (10,4) to (15,4) has step (1,0)
        // and is drawn from x 10 to 14.
        const QPoint step((s.dx() > 0) - (s.dx() < 0), (s.dy() > 0) - (s.dy() < 0));
        painter.drawLine(s.p1(), s.p2() - step);
    }
    painter.restore();
}

zoom::Mapping CZoomView::screenMapping() const
{
    return {m_canvasSize, m_deviceSize, zoom::screenOrigin(m_deviceSize, clientSize(), scrollPosition())};
}

zoom::Mapping CZoomView::printMapping(QSize pagePixels) const
{
    return zoom::printMapping(m_canvasSize, pagePixels);
}

QPoint CZoomView::scrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QSize CZoomView::clientSize() const
{
    return m_clientSize;
}

void CZoomView::updateScrollBars()
{
    // The bars Qt will show follow from the ranges set here, so the client size can be
    // known now rather than after the next layout pass.
    m_clientSize = zoom::clientWithBars(maximumViewportSize(), m_deviceSize,
                                        verticalScrollBar()->sizeHint().width(),
                                        horizontalScrollBar()->sizeHint().height());
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // A bar's range is what the device picture overhangs the client: a device width of 1200 on a
    // client of 800 gives 0 to 400, and 0 to 0 when it fits.
    h->setRange(0, std::max(0, m_deviceSize.width() - m_clientSize.width()));
    v->setRange(0, std::max(0, m_deviceSize.height() - m_clientSize.height()));
    // The page step of a bar also sizes its thumb: keep it the visible part; page clicks
    // move by the view's own page step (onScrollAction).
    h->setPageStep(std::max(1, m_clientSize.width()));
    v->setPageStep(std::max(1, m_clientSize.height()));
    // Line steps come from the zoomed steps and stay at least 1 so arrows always move.
    h->setSingleStep(std::max(1, m_steps.line.width()));
    v->setSingleStep(std::max(1, m_steps.line.height()));
}

void CZoomView::onScrollAction(Qt::Orientation orientation, int action)
{
    // Only page clicks are taken over; arrows and dragging use the bar's own moves.
    if (action != QAbstractSlider::SliderPageStepAdd && action != QAbstractSlider::SliderPageStepSub)
        return;
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int page = std::max(1, orientation == Qt::Horizontal ? m_steps.page.width() : m_steps.page.height());
    const int from = bar->value();
    // Set inside actionTriggered, the slider position replaces the move the bar was about to make;
    // the bar keeps it within its range.
    bar->setSliderPosition(action == QAbstractSlider::SliderPageStepAdd ? from + page : from - page);
}

void CZoomView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const zoom::Mapping map = screenMapping();
    // The mapping is computed once and OnDraw runs once per rectangle of the region, clipped to
    // it.
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        OnDraw(painter, map, r);
    }
    if (m_boxShown) {
        // The box is drawn after all content in the whole region, so its inverting pen flips each
        // freshly painted pixel only once.
        painter.setClipRegion(event->region());
        DrawZoomBox(painter, deviceZoomBox(), true);
    }
}

void CZoomView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // After Qt resizes the viewport, the client size and the bar ranges are computed again.
    updateScrollBars();
}

void CZoomView::scrollContentsBy(int, int)
{
    // The deltas are not used: the mapping reads the bar values, so a full repaint shows the new
    // position.
    viewport()->update();
}

QRect CZoomView::deviceZoomBox() const
{
    const zoom::Mapping map = screenMapping();
    const QPoint a = map.toDevice({m_zoomBox.left, m_zoomBox.top});
    const QPoint b = map.toDevice({m_zoomBox.right, m_zoomBox.bottom});
    // A box dragged up or left gives a negative width or height; DrawZoomBox and the outline in
    // showZoomBox both cope with that.
    return QRect(a, QSize(b.x() - a.x(), b.y() - a.y()));
}

void CZoomView::showZoomBox(bool shown)
{
    // Only the pixels under the outline change: repaint the old and the new sides.
    auto outline = [](QRect box) {
        const QRect n = box.normalized();
        QRegion region;
        // Each strip is 3 pixels thick around one side, and the + 3 also takes in the corner at
        // left + width where DrawZoomBox puts it.
        region += QRect(n.left() - 1, n.top() - 1, n.width() + 3, 3);
        region += QRect(n.left() - 1, n.top() + n.height() - 1, n.width() + 3, 3);
        region += QRect(n.left() - 1, n.top() - 1, 3, n.height() + 3);
        region += QRect(n.left() + n.width() - 1, n.top() - 1, 3, n.height() + 3);
        return region;
    };
    // Repaints run later with the flag's new value, so the old outline's pixels are painted
    // without the box and the new one's with it.
    if (m_boxShown)
        viewport()->update(outline(deviceZoomBox()));
    m_boxShown = shown;
    if (m_boxShown)
        viewport()->update(outline(deviceZoomBox()));
}

void CZoomView::zoomMousePress(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (m_dragging) {
            m_dragging = false;
            // Only the zoom-in tool shows a box, so only then is there a box to take away.
            if (m_zoomTool == ZoomInTool)
                showZoomBox(false);
            updateCursor();
        } else {
            // A right click outside a drag drops the tool, which returns the cursor to the arrow.
            m_zoomTool = NoTool;
            updateCursor();
        }
        return;
    }
    if (event->button() != Qt::LeftButton || m_zoomTool != ZoomInTool)
        return;
    m_dragging = true;
    const QPoint l = screenMapping().toLogical(event->position().toPoint());
    // The box is kept in logical units, starting at the press point, so it stays on the same part
    // of the canvas.
    m_zoomBox = {l.x(), l.y(), l.x(), l.y()};
    viewport()->setCursor(Qt::CrossCursor);
}

void CZoomView::zoomMouseMove(QMouseEvent* event)
{
    if (!m_dragging || m_zoomTool != ZoomInTool)
        return;
    // The old box is hidden before the corner moves, so its pixels are the ones repainted.
    showZoomBox(false);
    const QPoint l = screenMapping().toLogical(event->position().toPoint());
    m_zoomBox.right = l.x();
    m_zoomBox.bottom = l.y();
    showZoomBox(true);
}

void CZoomView::zoomMouseRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_zoomTool == ZoomInTool) {
        // A release with no drag begun by a left press does nothing.
        if (!m_dragging)
            return;
        m_dragging = false;
        viewport()->setCursor(m_zoomInCursor);
        showZoomBox(false);
        ZoomToRect(m_zoomBox);
    } else if (m_zoomTool == ZoomOutTool) {
        viewport()->setCursor(m_zoomOutCursor);
        // The zoom-out tool halves the factor and centres on the clicked point.
        ZoomOutAt(screenMapping().toLogical(event->position().toPoint()), 2.0f);
    }
}

void CZoomView::mousePressEvent(QMouseEvent* event)
{
    zoomMousePress(event);
}

void CZoomView::mouseMoveEvent(QMouseEvent* event)
{
    zoomMouseMove(event);
}

void CZoomView::mouseReleaseEvent(QMouseEvent* event)
{
    zoomMouseRelease(event);
}
