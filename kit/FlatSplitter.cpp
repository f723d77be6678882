/*
 * Lays out a QSplitter of fixed places, one per row or per column, each first filled with an empty
 * placeholder that setPane later swaps for a real pane. Each place keeps a first extent, and
 * applyExtents turns these into sizes, with the last place taking what remains. It does so once on
 * the first resize that gives a real size; after that the user's drags decide. One place at a time
 * can be hidden, and the sizes from before the hide are kept so that showing it puts them back.
 */
#include "kit/FlatSplitter.h"

#include <QPainter>

namespace kit {
namespace {
// Handle painted as a plain fill in the palette's button brush, with no grip and no frame.
class FlatHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
    }
};
} // namespace

FlatSplitter::FlatSplitter(int rows, int cols, QWidget* parent)
    : QSplitter(rows > 1 ? Qt::Vertical : Qt::Horizontal, parent)
    , m_rows(rows)
    , m_cols(cols)
{
    setHandleWidth(4);
    setChildrenCollapsible(false);
    setOpaqueResize(true);
    // Rows take precedence: with rows > 1 the splitter is vertical and is indexed by row whatever
    // cols says, which matches placeOf.
    const int n = rows > 1 ? rows : cols;
    m_extents.fill(0, n);
    for (int i = 0; i < n; ++i)
        addWidget(new QWidget(this)); // place holders until the panes are set
}

void FlatSplitter::setPane(int row, int col, QWidget* pane, int extent)
{
    const int i = placeOf(row, col);
    if (i < 0 || i >= count())
        return;
    // A pane built as our child was already appended; take it out before it takes its place.
    if (pane->parentWidget() == this && indexOf(pane) != i)
        pane->setParent(nullptr);
    // The replaced widget (the placeholder on first use) is deleted later. Putting a pane back in
    // its own place deletes nothing.
    QWidget* old = replaceWidget(i, pane);
    if (old && old != pane)
        old->deleteLater();
    m_extents[i] = extent;
    // The last pane stretches; the others keep their width when the splitter grows.
    for (int k = 0; k < count(); ++k)
        setStretchFactor(k, k == count() - 1 ? 1 : 0);
    // Called on every setPane; before the first real size the total is 0, so resizeEvent applies
    // the extents again once it has one.
    applyExtents();
}

QWidget* FlatSplitter::pane(int row, int col) const
{
    const int i = placeOf(row, col);
    return i >= 0 && i < count() ? widget(i) : nullptr;
}

void FlatSplitter::applyExtents()
{
    // Example: three columns with extents 200 and 150, handle 4 and width 800 give sizes 200, 150
    // and 800 - (204 + 154) = 442.
    const int total = orientation() == Qt::Horizontal ? width() : height();
    QList<int> sizes;
    int used = 0;
    for (int k = 0; k < count() - 1; ++k) {
        sizes.append(m_extents[k]);
        used += m_extents[k] + handleWidth();
    }
    // std::max keeps the last size from going negative when the splitter is narrower than the
    // earlier extents.
    sizes.append(std::max(0, total - used));
    setSizes(sizes);
}

void FlatSplitter::hideIndex(int index)
{
    // Only one place can be hidden at a time. A second hide is ignored, so the saved sizes stay
    // those from before the first hide.
    if (index < 0 || index >= count() || m_hiddenIndex >= 0)
        return;
    m_sizesBeforeHide = sizes();
    m_hiddenIndex = index;
    widget(index)->hide();
}

void FlatSplitter::showHidden()
{
    if (m_hiddenIndex < 0)
        return;
    widget(m_hiddenIndex)->show();
    // Restores the neighbours to where they were before the hide, not to the first extents.
    setSizes(m_sizesBeforeHide);
    m_hiddenIndex = -1;
}

void FlatSplitter::hideColumn(int col)
{
    // Only a splitter with more than one column hides columns.
    if (m_cols > 1)
        hideIndex(col);
}

void FlatSplitter::showColumn()
{
    if (m_cols > 1)
        showHidden();
}

void FlatSplitter::hideRow(int row)
{
    // Only a splitter with more than one row hides rows.
    if (m_rows > 1)
        hideIndex(row);
}

void FlatSplitter::showRow()
{
    if (m_rows > 1)
        showHidden();
}

bool FlatSplitter::isPaneHidden(int row, int col) const
{
    const QWidget* w = pane(row, col);
    // A place out of range has no widget and counts as not hidden.
    return w && w->isHidden();
}

void FlatSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    // The first extents count from the first real size; after that the user's drags rule.
    if (!m_laidOut && (orientation() == Qt::Horizontal ? width() : height()) > 0) {
        // m_laidOut makes this happen once; later resizes leave the sizes to QSplitter.
        m_laidOut = true;
        applyExtents();
    }
}

QSplitterHandle* FlatSplitter::createHandle()
{
    // Every handle this splitter creates is the flat kind.
    return new FlatHandle(orientation(), this);
}

} // namespace kit
