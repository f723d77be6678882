#include "views/FixedPitchLayout.h"

#include "views/PaneCapture.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

FixedPitchLayout::FixedPitchLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document)
{
}

int FixedPitchLayout::linePitch() const
{
    return cellHeightOf(document()->defaultFont());
}

// The base layout includes the leading in every line; a pinned line does not, which is
// also how a pinned block is told from one the base class has just laid out again.
static bool isPinned(const QTextLayout* layout)
{
    return layout->lineCount() == 0 || !layout->lineAt(0).leadingIncluded();
}

void FixedPitchLayout::pinLines(const QTextBlock& block) const
{
    QTextLayout* layout = block.layout();
    if (isPinned(layout))
        return;
    const qreal margin = document()->documentMargin();
    // Every line of a block gets the same width from the base class.
    const qreal available = layout->lineAt(0).width();
    const int pitch = linePitch();

    // Same width, same text, same options: the lines break where the base class broke them.
    layout->beginLayout();
    for (int n = 0;; ++n) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(false);
        line.setLineWidth(available);
        line.setPosition(QPointF(margin, qreal(n) * pitch));
    }
    layout->endLayout();
}

QRectF FixedPitchLayout::blockBoundingRect(const QTextBlock& block) const
{
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isValid() || !block.isVisible())
        return rect;
    pinLines(block);
    rect.setHeight(qreal(block.layout()->lineCount()) * linePitch());
    if (!block.next().isValid())
        rect.adjust(0, 0, 0, document()->documentMargin());
    return rect;
}

void FixedPitchLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    // Pin the blocks the base class has just laid out, so code that reads their lines
    // before asking for a bounding rectangle already sees the fixed pitch.
    QTextDocument* doc = document();
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= from + charsAdded;
         b = b.next()) {
        if (b.layout()->lineCount() > 0)
            pinLines(b);
    }
}
