#include "kit/StatusBar.h"

#include "kit/Edge.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

namespace kit {
namespace {
constexpr int kPaneGap = 2;
constexpr int kTextPad = 6;
} // namespace

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    installAccessibleParts();
    setSizeGripEnabled(false);
    // Menu and tool bar prompts arrive as the bar's message; they belong in pane 0.
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& text) {
        const QString shown = !text.isEmpty() ? text : !m_notice.isEmpty() ? m_notice : idleText();
        if (m_texts.isEmpty() || m_texts[0] == shown)
            return;
        m_texts[0] = shown;
        update(paneRect(0));
    });
}

void StatusBar::setIndicators(const QStringList& indicators)
{
    m_indicators = indicators;
    m_texts = QStringList(indicators.size());
    if (!m_texts.isEmpty())
        m_texts[0] = idleText();
    m_rightOffsets.clear();
    layOutPanes();
    update();
}

void StatusBar::setNotice(const QString& text)
{
    m_notice = text;
    if (!m_texts.isEmpty()) {
        m_texts[0] = text.isEmpty() ? idleText() : text;
        update(paneRect(0));
    }
}

void StatusBar::clearNotice()
{
    if (m_notice.isEmpty())
        return;
    setNotice(QString());
}

void StatusBar::setPaneText(int pane, const QString& text)
{
    if (pane == 0 && !m_notice.isEmpty())
        return;
    if (pane < 0 || pane >= m_texts.size() || m_texts[pane] == text)
        return;
    m_texts[pane] = text;
    update(paneRect(pane));
    notifyAccessiblePartName(this, pane);
}

QString StatusBar::paneText(int pane) const
{
    return pane >= 0 && pane < m_texts.size() ? m_texts[pane] : QString();
}

void StatusBar::setParts(const QList<int>& rightEdges)
{
    m_rightOffsets.clear();
    for (int edge : rightEdges)
        m_rightOffsets.append(width() - edge);
    layOutPanes();
}

void StatusBar::layOutPanes()
{
    if (m_rightOffsets.isEmpty()) {
        sizeOwnParts();
    } else {
        // A bar narrower than the fixed panes squeezes them from the left, never below 0.
        m_rightEdges.clear();
        int previous = 0;
        for (int offset : m_rightOffsets) {
            previous = std::max(previous, width() - offset);
            m_rightEdges.append(previous);
        }
    }
    update();
}

QRect StatusBar::paneRect(int pane) const
{
    if (pane < 0 || pane >= m_rightEdges.size())
        return {};
    const int left = pane == 0 ? 0 : m_rightEdges[pane - 1] + kPaneGap;
    return QRect(left, 0, std::max(0, m_rightEdges[pane] - left), height());
}

int StatusBar::spanForText(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text) + kTextPad + kPaneGap;
}

void StatusBar::sizeOwnParts()
{
    const int n = int(m_indicators.size());
    const QFontMetrics fm(font());
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int quarter = screen ? screen->geometry().width() / 4 : 200;
    QList<int> widths(n, 0);
    int fixed = 0;
    for (int i = 1; i < n; ++i) {
        widths[i] = m_indicators[i].isEmpty() ? quarter
                                              : fm.horizontalAdvance(m_indicators[i]) + 2 * kTextPad;
        fixed += widths[i] + kPaneGap;
    }
    if (n > 0)
        widths[0] = std::max(0, width() - fixed);
    m_rightEdges.clear();
    int x = 0;
    for (int i = 0; i < n; ++i) {
        x += (i ? kPaneGap : 0) + widths[i];
        m_rightEdges.append(x);
    }
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    layOutPanes();
}

void StatusBar::showEvent(QShowEvent* event)
{
    QStatusBar::showEvent(event);
    layOutPanes();
}

QSize StatusBar::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 8);
}

QSize StatusBar::minimumSizeHint() const
{
    return sizeHint();
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    for (int i = 0; i < m_texts.size(); ++i) {
        const QRect r = paneRect(i).adjusted(0, 2, 0, -1);
        if (r.width() <= 0)
            continue;
        drawEdge(p, r, palette().mid().color(), palette().light().color()); // sunken
        p.setPen(palette().windowText().color());
        const QRect textRect = r.adjusted(kTextPad / 2, 1, -kTextPad / 2, -1);
        const Qt::Alignment align =
            Qt::AlignVCenter | (m_indicators.value(i).isEmpty() ? Qt::AlignLeft : Qt::AlignHCenter);
        p.drawText(textRect, int(align),
                   p.fontMetrics().elidedText(m_texts[i], Qt::ElideRight, textRect.width()));
    }
}

} // namespace kit
