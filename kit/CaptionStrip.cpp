#include "kit/CaptionStrip.h"

#include "kit/Edge.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace kit {
namespace {
constexpr int kTextIndent = 10;
constexpr int kIconSize = 16;
} // namespace

CaptionStrip::CaptionStrip(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CaptionStrip::setColours(const QColor& accent, const QColor& fill, const QColor& text)
{
    m_accent = accent;
    m_fill = fill;
    m_textColour = text;
    update();
}

void CaptionStrip::setAppearance(int inset, const QFont& font, const QString& text,
                                 const QIcon& icon)
{
    m_inset = inset;
    m_font = font;
    if (!text.isNull())
        m_text = text;
    m_icon = icon;
    update();
}

QRect CaptionStrip::innerRect() const
{
    return rect().adjusted(m_inset, m_inset, -m_inset, -m_inset);
}

QRect CaptionStrip::iconRect() const
{
    const QRect in = innerRect();
    return QRect(in.right() - kIconSize - 2, in.top() + (in.height() - kIconSize) / 2, kIconSize,
                 kIconSize);
}

void CaptionStrip::setNote(const QString& note)
{
    m_note = note;
    update();
}

QRect CaptionStrip::noteRect() const
{
    const QRect in = innerRect();
    const int width = fontMetrics().horizontalAdvance(m_note);
    const int right = iconRect().left() - kTextIndent;
    return QRect(right - width, in.top(), width, in.height());
}

QPoint CaptionStrip::textOrigin() const
{
    const QRect in = innerRect();
    const QFontMetrics fm(m_font);
    return QPoint(in.left() + kTextIndent, in.top() + (in.height() - fm.height()) / 2 + fm.ascent());
}

void CaptionStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    // A raised 3-D edge around the whole strip, like a window frame.
    drawEdge(p, rect().adjusted(0, 0, -1, -1), palette().light().color(),
             palette().dark().color());

    const QRect in = innerRect();
    p.fillRect(in, m_fill);
    p.setClipRect(in);
    p.setFont(m_font);
    p.setPen(m_textColour);
    p.drawText(textOrigin(), m_text);
    if (!m_note.isEmpty()) {
        p.setFont(font());
        p.drawText(noteRect(), Qt::AlignRight | Qt::AlignVCenter, m_note);
    }
    if (!m_icon.isNull())
        m_icon.paint(&p, iconRect());
}

} // namespace kit
