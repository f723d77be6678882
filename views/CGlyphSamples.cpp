#include "views/CGlyphSamples.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>

CGlyphSamples::CGlyphSamples(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(120);
}

void CGlyphSamples::setSamples(const BlockLayout& layout, std::vector<Sample> samples)
{
    m_layout = layout;
    m_samples = std::move(samples);
    m_tight.clear();
    update();
}

void CGlyphSamples::setTightSamples(const FontMetrics& metrics, std::vector<TightSample> samples)
{
    m_metrics = metrics;
    m_tight = std::move(samples);
    m_samples.clear();
    update();
}

QSize CGlyphSamples::sizeHint() const
{
    return {3 * 150, 150};
}

void CGlyphSamples::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!m_tight.empty()) {
        paintTight(painter);
        return;
    }
    if (m_samples.empty())
        return;
    const int captionHeight = fontMetrics().height() + 4;
    const int slotWidth = width() / 3;
    const int room = std::max(8, std::min(slotWidth - 8, height() - captionHeight - 4));
    const int side = int(std::max(m_layout.width, m_layout.height));
    // Small glyphs grow by whole pixels a dot, so every dot is the same size; large ones are
    // shrunk to fit their box.
    const QSize box = side <= room ? QSize(int(m_layout.width), int(m_layout.height)) * (room / side)
                                   : QSize(int(m_layout.width), int(m_layout.height)).scaled(room, room, Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, side > room);
    for (std::size_t i = 0; i < m_samples.size() && i < 3; ++i) {
        const Sample& s = m_samples[i];
        QImage dots(int(m_layout.width), int(m_layout.height), QImage::Format_RGB32);
        dots.fill(Qt::white);
        for (unsigned y = 0; y < m_layout.height; ++y)
            for (unsigned x = 0; x < m_layout.width; ++x)
                if (m_layout.dot(s.block.data(), x, y))
                    dots.setPixel(int(x), int(y), qRgb(0, 0, 0));
        const QRect target(int(i) * slotWidth + (slotWidth - box.width()) / 2, 2, box.width(), box.height());
        painter.drawImage(target, dots);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(target.adjusted(-1, -1, 0, 0));
        painter.setPen(palette().color(QPalette::WindowText));
        const QString caption = QString::fromUcs4(&s.character, 1) + QLatin1Char(' ') + s.code;
        painter.drawText(QRect(int(i) * slotWidth, target.bottom() + 3, slotWidth, captionHeight),
                         Qt::AlignHCenter | Qt::AlignTop, caption);
    }
}

void CGlyphSamples::paintTight(QPainter& painter)
{
    // One frame for all three, in dots from the pen on the baseline: the line's ascent and
    // descent, the advances, and any ink beyond them, with a dot to spare around.
    int left = 0, right = 1, top = -m_metrics.ascent, bottom = m_metrics.descent;
    for (const TightSample& s : m_tight) {
        const TightGlyph& g = s.glyph;
        right = std::max(right, g.advance);
        if (g.width > 0) {
            left = std::min(left, g.xOffset);
            right = std::max(right, g.xOffset + g.width);
            top = std::min(top, g.yOffset);
            bottom = std::max(bottom, g.yOffset + g.height);
        }
    }
    left -= 1;
    right += 1;
    top -= 1;
    bottom += 1;
    const int wide = right - left, high = bottom - top;
    const int captionHeight = fontMetrics().height() + 4;
    const int slotWidth = width() / 3;
    const int room = std::max(8, std::min(slotWidth - 8, height() - captionHeight - 4));
    const int dot = std::max(1, room / std::max(wide, high));
    const QColor ink = palette().color(QPalette::WindowText);
    for (std::size_t i = 0; i < m_tight.size() && i < 3; ++i) {
        const TightSample& s = m_tight[i];
        const TightGlyph& g = s.glyph;
        const QRect frame(int(i) * slotWidth + (slotWidth - wide * dot) / 2, 2, wide * dot, high * dot);
        const QPoint pen(frame.left() - left * dot, frame.top() - top * dot); // the pen on the baseline
        painter.fillRect(frame, Qt::white);
        // Levels of grey as shades, from white (none) to black (full).
        const unsigned full = (1u << g.bitsPerPixel) - 1;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (const unsigned level = g.level(x, y)) {
                    const int shade = int(255 - 255 * level / full);
                    painter.fillRect(pen.x() + (g.xOffset + x) * dot, pen.y() + (g.yOffset + y) * dot, dot, dot,
                                     QColor(shade, shade, shade));
                }
        painter.setPen(QPen(QColor(220, 40, 40), 1));
        painter.drawLine(frame.left(), pen.y(), frame.right(), pen.y()); // the baseline
        painter.setPen(QPen(QColor(40, 90, 220), 1, Qt::DashLine));
        painter.drawLine(pen.x(), frame.top(), pen.x(), frame.bottom());
        painter.drawLine(pen.x() + g.advance * dot, frame.top(), pen.x() + g.advance * dot, frame.bottom());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame.adjusted(-1, -1, 0, 0));
        painter.setPen(ink);
        const QString caption = QString::fromUcs4(&g.code, 1) + QLatin1Char(' ') + s.code +
                                tr("  步进 %1").arg(g.advance);
        painter.drawText(QRect(int(i) * slotWidth, frame.bottom() + 3, slotWidth, captionHeight),
                         Qt::AlignHCenter | Qt::AlignTop, caption);
    }
}
