#include "views/CTestView.h"

#include "core/BlockLayout.h"
#include "core/GlyphWorkspace.h"
#include "core/PicturePixels.h"
#include "kit/CommandIds.h"
#include "kit/FrameServices.h"
#include "kit/MessageBox.h"
#include "views/GridPainter.h"
#include "views/LevelPalette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {
const char* const kNothingToBrowse = QT_TRANSLATE_NOOP(
    "CTestView", "当前没有点阵数据可以预览,请在文字编辑区输入\n字符然后产生点阵数据!");
const QString kZoomInPrompt = QStringLiteral("Click to zoom in on point or drag a zoom box.");
const QString kZoomOutPrompt = QStringLiteral("Click to zoom out on point.");
} // namespace

CTestView::CTestView(QWidget* parent)
    : CTestView(theWorkspace(), parent)
{
}

CTestView::CTestView(GlyphWorkspace& workspace, QWidget* parent)
    : CZoomView(parent)
    , m_ws(workspace)
{
    BlockLayout::of(m_ws).clear(m_ws.m_currentDots.data());
    m_ws.m_currentIndex = 0;
    // The status text follows the mouse even with no button down.
    viewport()->setMouseTracking(true);
    m_palette = new LevelPalette(this);
    m_palette->hide();
    DepthChanged();
}

CTestView::~CTestView() = default;

std::span<const CommandEntry<CTestView>> CTestView::commandTable()
{
    using V = CTestView;
    static const CommandEntry<V> table[] = {
        {cmd::ZoomIn, &V::OnZoomInTool, &V::checkedBy<&V::m_zoomInTool>},
        {cmd::ZoomInAlt, &V::OnZoomInTool, &V::checkedBy<&V::m_zoomInTool>},
        {cmd::ZoomOut, &V::OnZoomOutTool, &V::checkedBy<&V::m_zoomOutTool>},
        {cmd::ZoomOutAlt, &V::OnZoomOutTool, &V::checkedBy<&V::m_zoomOutTool>},
        {cmd::ZoomFit, &V::OnZoomFit},
        {cmd::ZoomFitAlt, &V::OnZoomFit},
        {cmd::EditDots, &V::OnEditMode, &V::checkedBy<&V::m_editMode>},
        {cmd::First, &V::OnFirst, &V::enabledBy<&V::m_canFirst>},
        {cmd::Previous, &V::OnPrevious, &V::enabledBy<&V::m_canPrevious>},
        {cmd::Next, &V::OnNext, &V::enabledBy<&V::m_canNext>},
        {cmd::Last, &V::OnLast, &V::enabledBy<&V::m_canLast>},
        {cmd::ScanHorizontal, &V::OnScanHorizontal, &V::updateScanHorizontal},
        {cmd::ScanVertical, &V::OnScanVertical, &V::updateScanVertical},
        {cmd::ScanPage, &V::OnScanPage, &V::updateScanPage},
        {cmd::ScanBand, &V::OnScanBand, &V::updateScanBand},
        {cmd::FormatA51, &V::OnFormatA51, &V::updateFormatA51},
        {cmd::FormatC51, &V::OnFormatC51, &V::updateFormatC51},
        {cmd::ToggleDataPane, &V::OnToggleDataPane},
        {cmd::MoveLeft, &V::MoveLeft, &V::enabledBy<&V::m_canLeft>},
        {cmd::MoveRight, &V::MoveRight, &V::enabledBy<&V::m_canRight>},
        {cmd::MoveUp, &V::MoveUp, &V::enabledBy<&V::m_canUp>},
        {cmd::MoveDown, &V::MoveDown, &V::enabledBy<&V::m_canDown>},
        {cmd::StopMoving, &V::StopMoving},
        {cmd::ResetPosition, &V::ResetPosition},
        {cmd::Print, &V::OnFilePrint},
        {cmd::PrintPreview, &V::OnFilePrintPreview},
    };
    return table;
}

// ---- set-up and drawing -------------------------------------------------------------

void CTestView::OnInitialUpdate()
{
    const unsigned w = m_ws.m_dotWidth;
    // The page step keeps one cell of the previous canvas at the current zoom.
    const int page = w ? int(float(unsigned(canvasSize().width()) / w) * zoomFactor()) : 0;
    OnUpdate();
    const QSize canvas(int(2 * m_ws.m_dotWidth), int(2 * m_ws.m_dotHeight));
    SetZoomScrollSizes(canvas, QSize(page, page), QSize(16, 16));
}

void CTestView::OnUpdate()
{
    // A depth chosen elsewhere (settings read from a file), or a colour picture generated, is
    // followed at the next redraw.
    if (m_paletteFor != PaletteChoices{BlockLayout::of(m_ws).bitsPerPixel, m_ws.colourFormat(), m_ws.m_palette})
        DepthChanged();
    viewport()->update();
}

grid::Geometry CTestView::geometry(const zoom::Mapping& mapping) const
{
    return grid::Geometry::make(mapping, BlockLayout::of(m_ws), QPoint(m_offsetX, m_offsetY), m_ws.colourFormat(),
                                &m_ws.m_palette);
}

void CTestView::DepthChanged()
{
    m_paletteFor = {BlockLayout::of(m_ws).bitsPerPixel, m_ws.colourFormat(), m_ws.m_palette};
    const unsigned bits = m_paletteFor.bits;
    // At 1 bit the grid keeps its whole width, exactly as ever; a colour picture of 1 bit
    // (index1) still has its two colours to choose from.
    if (editsValues()) {
        if (m_paletteFor.colour != ColourFormat::None)
            m_palette->setColours(m_paletteFor.colour, m_paletteFor.palette);
        else
            m_palette->setDepth(bits);
        setViewportMargins(0, 0, LevelPalette::kWidth, 0);
        m_palette->show();
    } else {
        m_palette->hide();
        setViewportMargins(0, 0, 0, 0);
    }
    layoutPalette();
    viewport()->update();
}

void CTestView::layoutPalette()
{
    const QRect v = viewport()->geometry();
    m_palette->setGeometry(v.right() + 1, v.top(), LevelPalette::kWidth, v.height());
}

void CTestView::resizeEvent(QResizeEvent* event)
{
    CZoomView::resizeEvent(event);
    layoutPalette();
}

bool CTestView::editsValues() const
{
    return BlockLayout::of(m_ws).bitsPerPixel > 1 || m_ws.colourFormat() != ColourFormat::None;
}

std::uint32_t CTestView::clearedValue() const
{
    // A colour picture's empty places are its background (an indexed one's nearest entry,
    // argb8888's transparency), as the conversion fills them; levels of ink are empty at 0.
    if (m_ws.colourFormat() == ColourFormat::None)
        return 0;
    ValueCoder coder(m_ws.m_pictureSource->settings, 1);
    coder.setPalette(m_ws.m_palette);
    return coder.clearValue();
}

const std::uint8_t* CTestView::currentBlock() const
{
    // A block of another size (never expected) is left undrawn rather than overread.
    return m_ws.m_currentDots.size() >= m_ws.blockSize() ? m_ws.m_currentDots.data() : nullptr;
}

void CTestView::OnDraw(QPainter& painter, const zoom::Mapping& mapping, const QRect& deviceClip)
{
    m_drawnExtent = mapping.canvas;
    if (m_backBuffer.width() < deviceClip.width() || m_backBuffer.height() < deviceClip.height()) {
        m_backBuffer = QImage(std::max(m_backBuffer.width(), deviceClip.width()),
                              std::max(m_backBuffer.height(), deviceClip.height()), QImage::Format_RGB32);
    }
    grid::ImageSink sink(m_backBuffer, deviceClip.topLeft());
    const grid::Geometry g = geometry(mapping);
    grid::paint(g, currentBlock(), deviceClip, sink);
    painter.drawImage(deviceClip.topLeft(), m_backBuffer, QRect(QPoint(0, 0), deviceClip.size()));
}

QRgb CTestView::colourAtClient(QPoint p) const
{
    return grid::colourAt(geometry(screenMapping()), currentBlock(), p);
}

// ---- mouse ------------------------------------------------------------------------

bool CTestView::editDotAt(QPoint clientPoint, bool clear)
{
    m_ws.m_gridTouched = true;
    const zoom::Mapping map = screenMapping();
    const QPoint logical = map.toLogical(clientPoint);
    // The decision follows what is shown at the top-left pixel of the logical unit under
    // the mouse: white (an outline or the background) means no change.
    const grid::Geometry g = geometry(map);
    const QPoint shown = map.toDevice(logical);
    // A colour picture's pixel can itself be white: what is under the mouse is asked of the
    // drawing, not of its colour, once pixels are more than dots.
    const int red = qRed(colourAtClient(shown));
    const grid::Hit hit = grid::hitAt(g, currentBlock(), shown);
    const bool white = editsValues() ? hit == grid::Hit::Outline || hit == grid::Hit::Background
                                                 : red == 255;
    int column = 0;
    int row = 0;
    // A shifted dot can show outside the grid; there is no bit to change under it.
    if (white || !currentBlock() || !g.cellAt(logical, column, row))
        return false;
    if (editsValues()) {
        // Levels and colours: any cell, empty or not, takes the palette's value; a right click
        // sets it to 0.
        g.layout.setLevel(m_ws.m_currentDots.data(), unsigned(column), unsigned(row),
                          clear ? clearedValue() : m_palette->level());
    } else if (red == 50)
        g.layout.setDot(m_ws.m_currentDots.data(), unsigned(column), unsigned(row), false);
    else if (red == 200)
        g.layout.setDot(m_ws.m_currentDots.data(), unsigned(column), unsigned(row), true);
    requestRefresh(REFRESH_AFTER_EDIT);
    return true;
}

void CTestView::mousePressEvent(QMouseEvent* event)
{
    // At more than 1 bit a right click in edit mode empties the cell under it.
    if (event->button() == Qt::RightButton && m_editMode && editsValues() &&
        editDotAt(event->position().toPoint(), true)) {
        m_rightCleared = true;
        viewport()->update();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        zoomMousePress(event);
        return;
    }
    // A click on white in edit mode changes nothing, redraws nothing and is not zoomed.
    if (m_editMode && !editDotAt(event->position().toPoint()))
        return;
    viewport()->update();
    if (m_zoomInTool || m_zoomOutTool)
        zoomMousePress(event);
}

void CTestView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (FrameServices* frame = FrameServices::of(this)) {
        const QRgb c = colourAtClient(p);
        frame->setStatusPaneText(0, QStringLiteral("(%1, %2) (R=%3, G=%4, B=%5)")
                                        .arg(p.x())
                                        .arg(p.y())
                                        .arg(qRed(c))
                                        .arg(qGreen(c))
                                        .arg(qBlue(c)));
    }
    zoomMouseMove(event);
}

void CTestView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && m_rightCleared) {
        m_rightCleared = false;
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_editMode = false;
        m_zoomInTool = false;
        m_zoomOutTool = false;
        return;
    }
    // The release belongs to the same click as the press: an edit click must not reach
    // the zoom tool left in force, or every edit would zoom out. A box drag already under
    // way is always finished.
    if (event->button() == Qt::LeftButton && m_editMode && !isDragging())
        return;
    zoomMouseRelease(event);
}

void CTestView::requestRefresh(int code)
{
    if (FrameServices* frame = FrameServices::of(this))
        frame->refreshDotData(code);
}

// ---- tools ------------------------------------------------------------------------

void CTestView::chooseZoomTool(bool& flag, ZoomTool tool, const QString& prompt)
{
    flag = !flag;
    if (flag) {
        m_zoomInTool = &flag == &m_zoomInTool;
        m_zoomOutTool = &flag == &m_zoomOutTool;
        m_editMode = false;
    }
    // The tool in force, not the check mark, decides whether this switches it off.
    const bool off = zoomTool() == tool;
    SetZoomTool(off ? NoTool : tool);
    if (FrameServices* frame = FrameServices::of(this))
        frame->setMessageText(off ? QString() : prompt);
}

void CTestView::OnZoomInTool()
{
    chooseZoomTool(m_zoomInTool, ZoomInTool, kZoomInPrompt);
}

void CTestView::OnZoomOutTool()
{
    chooseZoomTool(m_zoomOutTool, ZoomOutTool, kZoomOutPrompt);
}

void CTestView::OnZoomFit()
{
    ZoomToFit();
}

void CTestView::OnEditMode()
{
    m_editMode = !m_editMode;
    if (m_editMode) {
        m_zoomInTool = false;
        m_zoomOutTool = false;
    }
}

// ---- browsing -----------------------------------------------------------------------

void CTestView::browse(Browse step)
{
    if (!m_ws.m_generated) {
        kit::messageBox(this, tr(kNothingToBrowse));
        return;
    }
    const std::int32_t current = m_ws.m_currentIndex;
    std::int32_t target = 0;
    switch (step) {
    case Browse::First: target = 0; break;
    case Browse::Previous: target = current - 1; break;
    case Browse::Next: target = current + 1; break;
    case Browse::Last: target = m_ws.m_charCount - 1; break;
    }
    // Both the block written back and the block shown must lie inside the generated
    // blocks of the size in force (not so after a dot-size change): else change nothing.
    if ((current >= 0 && !m_ws.holdsBlock(current)) || !m_ws.holdsBlock(target)
        || m_ws.m_currentDots.size() != m_ws.blockSize())
        return;

    m_ws.m_gridTouched = true;
    switch (step) {
    case Browse::First:
        m_canFirst = m_canPrevious = false;
        m_canNext = m_canLast = true;
        break;
    case Browse::Previous:
        m_canNext = m_canLast = true;
        if (target == 0)
            m_canFirst = m_canPrevious = false;
        break;
    case Browse::Next:
        m_canFirst = m_canPrevious = true;
        if (target == m_ws.m_charCount - 1)
            m_canNext = m_canLast = false;
        break;
    case Browse::Last:
        m_canFirst = m_canPrevious = true;
        m_canNext = m_canLast = false;
        break;
    }
    if (current >= 0)
        m_ws.writeBack();
    m_ws.loadBlock(target);
    requestRefresh(REFRESH_AFTER_EDIT);
    viewport()->update();
}

void CTestView::OnFirst()
{
    browse(Browse::First);
}

void CTestView::OnPrevious()
{
    browse(Browse::Previous);
}

void CTestView::OnNext()
{
    browse(Browse::Next);
}

void CTestView::OnLast()
{
    browse(Browse::Last);
}

// ---- scan mode, data format, data pane ----------------------------------------------

void CTestView::OnScanHorizontal()
{
    m_ws.applyScanCommand(ScanMode::Horizontal);
    requestRefresh(REFRESH_REGENERATE);
}

void CTestView::OnScanVertical()
{
    m_ws.applyScanCommand(ScanMode::Vertical);
    requestRefresh(REFRESH_REGENERATE);
}

void CTestView::OnScanPage()
{
    m_ws.m_scanMode = ScanMode::Page;
    requestRefresh(REFRESH_REGENERATE);
}

void CTestView::OnScanBand()
{
    m_ws.m_scanMode = ScanMode::Band;
    requestRefresh(REFRESH_REGENERATE);
}

void CTestView::OnFormatA51()
{
    m_ws.flipDataFormat();
    requestRefresh(REFRESH_AFTER_FORMAT);
}

void CTestView::OnFormatC51()
{
    m_ws.flipDataFormat();
    requestRefresh(REFRESH_AFTER_FORMAT);
}

namespace {
// Disabled with the check mark left alone while there is nothing to generate from (no text,
// no picture generation); else checked when the command's own mode or format is in force.
void updateByText(const GlyphWorkspace& ws, CommandState& state, bool inForce)
{
    state.enabled = ws.hasSource();
    if (state.enabled)
        state.checked = inForce;
}
} // namespace

void CTestView::updateScanHorizontal(CommandState& state)
{
    updateByText(m_ws, state, m_ws.m_scanMode == ScanMode::Horizontal);
}

void CTestView::updateScanVertical(CommandState& state)
{
    updateByText(m_ws, state, m_ws.m_scanMode == ScanMode::Vertical);
}

void CTestView::updateScanPage(CommandState& state)
{
    updateByText(m_ws, state, m_ws.m_scanMode == ScanMode::Page);
    // Page keeps 8 single dots a byte: no order for levels.
    state.enabled = state.enabled && m_ws.m_bitsPerPixel == 1;
}

void CTestView::updateScanBand(CommandState& state)
{
    updateByText(m_ws, state, m_ws.m_scanMode == ScanMode::Band);
    state.enabled = state.enabled && m_ws.m_bitsPerPixel == 1;
}

void CTestView::updateFormatA51(CommandState& state)
{
    updateByText(m_ws, state, m_ws.m_dataFormat == DataFormat::A51);
}

void CTestView::updateFormatC51(CommandState& state)
{
    updateByText(m_ws, state, m_ws.m_dataFormat == DataFormat::C51);
}

void CTestView::OnToggleDataPane()
{
    if (FrameServices* frame = FrameServices::of(this))
        frame->toggleDataPane();
}
