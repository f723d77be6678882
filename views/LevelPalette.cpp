#include "views/LevelPalette.h"

#include "views/GridPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kMargin = 3;
constexpr int kNumberHeight = 16;
constexpr int kMaxSwatch = 22;
} // namespace

LevelPalette::LevelPalette(QWidget* parent)
    : QWidget(parent)
{
    setToolTip(tr("修改点阵时点击格子所设的灰度级; 右键点击格子清除"));
    setAccessibleName(tr("灰度级"));
}

void LevelPalette::setDepth(unsigned bits)
{
    const bool kept = bits == m_bits;
    m_bits = std::clamp(bits, 1u, 8u);
    if (!kept)
        m_level = maxLevel();
    update();
}

void LevelPalette::setLevel(unsigned level)
{
    m_level = std::min(level, maxLevel());
    update();
    emit levelChosen(m_level);
}

std::vector<unsigned> LevelPalette::shownLevels() const
{
    const unsigned top = maxLevel();
    std::vector<unsigned> levels;
    if (top < 16) {
        for (unsigned v = 0; v <= top; ++v)
            levels.push_back(v);
        return levels;
    }
    for (unsigned k = 0; k < 16; ++k)
        levels.push_back(k * top / 15);
    return levels;
}

QRect LevelPalette::swatchRect(std::size_t k) const
{
    const std::size_t count = shownLevels().size();
    const int room = height() - 2 * kMargin - kNumberHeight;
    const int side = std::clamp(room / int(std::max<std::size_t>(count, 1)), 4, kMaxSwatch);
    return {kMargin + 2, kMargin + int(k) * side, width() - 2 * kMargin - 4, side - 1};
}

void LevelPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const std::vector<unsigned> levels = shownLevels();
    int bottom = kMargin;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const QRect r = swatchRect(k);
        painter.fillRect(r, QColor::fromRgb(levels[k] == 0 ? grid::kCellColour : grid::levelColour(levels[k], maxLevel())));
        if (levels[k] == m_level) {
            painter.setPen(QPen(palette().highlight().color(), 2));
            painter.drawRect(r.adjusted(-1, -1, 0, 0));
        }
        bottom = r.bottom() + 1;
    }
    painter.setPen(palette().windowText().color());
    painter.drawText(QRect(0, bottom + 2, width(), kNumberHeight), Qt::AlignHCenter | Qt::AlignTop,
                     QString::number(m_level));
}

void LevelPalette::mousePressEvent(QMouseEvent* event)
{
    const std::vector<unsigned> levels = shownLevels();
    for (std::size_t k = 0; k < levels.size(); ++k) {
        if (swatchRect(k).adjusted(-2, 0, 2, 1).contains(event->position().toPoint())) {
            setLevel(levels[k]);
            return;
        }
    }
}

void LevelPalette::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // Down the column is darker: the wheel turned towards the user goes down.
    setLevel(unsigned(std::clamp(int(m_level) - steps, 0, int(maxLevel()))));
}
