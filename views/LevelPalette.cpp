#include "views/LevelPalette.h"

#include "views/GridPainter.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kMargin = 3;
constexpr int kNumberHeight = 16;
constexpr int kMaxSwatch = 22;
constexpr std::size_t kMostShown = 16;

// What a panel of red, green and blue is most often painted with, black first, white last.
constexpr std::uint32_t kCommonColours[] = {
    0x000000, 0x808080, 0xC0C0C0, 0xFF0000, 0x800000, 0xFFFF00, 0xFF8000, 0x00FF00,
    0x008000, 0x00FFFF, 0x008080, 0x0000FF, 0x000080, 0xFF00FF, 0x800080, 0xFFFFFF,
};
} // namespace

LevelPalette::LevelPalette(QWidget* parent)
    : QWidget(parent)
{
    setDepth(4);
}

void LevelPalette::setChoices(std::vector<std::uint32_t> choices)
{
    m_choices = std::move(choices);
    if (m_choices.empty())
        m_choices.push_back(0);
    if (std::find(m_choices.begin(), m_choices.end(), m_level) == m_choices.end())
        m_level = m_choices.back();
    update();
}

void LevelPalette::setDepth(unsigned bits)
{
    const bool kept = bits == m_bits && m_format == ColourFormat::None;
    m_bits = std::clamp(bits, 1u, 8u);
    m_format = ColourFormat::None;
    setToolTip(tr("修改点阵时点击格子所设的灰度级; 右键点击格子清除"));
    setAccessibleName(tr("灰度级"));
    if (!kept)
        m_level = (1u << m_bits) - 1;
    std::vector<std::uint32_t> levels;
    for (std::uint32_t v = 0; v < (1u << m_bits); ++v)
        levels.push_back(v);
    setChoices(std::move(levels));
}

void LevelPalette::setColours(ColourFormat format, const Palette& palette)
{
    const bool kept = format == m_format;
    m_format = format;
    m_bits = colourBits(format);
    m_colourPalette = palette;
    setToolTip(tr("修改点阵时点击格子所设的颜色; 右键点击格子设为背景色"));
    setAccessibleName(tr("颜色"));
    std::vector<std::uint32_t> values;
    if (isIndexed(format)) {
        const std::size_t entries = std::min<std::size_t>(palette.size(), std::size_t(1) << m_bits);
        for (std::uint32_t k = 0; k < entries; ++k)
            values.push_back(k);
    } else if (isGrey(format)) {
        for (std::uint32_t v = 0; v < (1u << m_bits); ++v)
            values.push_back(v);
    } else {
        for (std::uint32_t rgb : kCommonColours)
            values.push_back(encodeColour(format, rgb));
    }
    if (!kept)
        m_level = values.empty() ? 0 : values.back();
    setChoices(std::move(values));
}

void LevelPalette::setLevel(std::uint32_t level)
{
    // A value that is not offered takes the nearest one offered (levels: the full one).
    if (std::find(m_choices.begin(), m_choices.end(), level) == m_choices.end())
        level = m_format == ColourFormat::None ? std::min(level, m_choices.back()) : m_choices.back();
    m_level = level;
    update();
    emit levelChosen(m_level);
}

std::size_t LevelPalette::chosenIndex() const
{
    const auto at = std::find(m_choices.begin(), m_choices.end(), m_level);
    return at == m_choices.end() ? m_choices.size() - 1 : std::size_t(at - m_choices.begin());
}

std::vector<std::uint32_t> LevelPalette::shownLevels() const
{
    if (m_choices.size() <= kMostShown)
        return m_choices;
    std::vector<std::uint32_t> shown;
    const std::size_t last = m_choices.size() - 1;
    for (std::size_t k = 0; k < kMostShown; ++k)
        shown.push_back(m_choices[k * last / (kMostShown - 1)]);
    return shown;
}

QRgb LevelPalette::swatchColour(std::uint32_t level) const
{
    if (m_format != ColourFormat::None)
        return grid::valueColour(m_format, level, &m_colourPalette);
    return level == 0 ? grid::kCellColour : grid::levelColour(level, (1u << m_bits) - 1);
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
    const std::vector<std::uint32_t> levels = shownLevels();
    int bottom = kMargin;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const QRect r = swatchRect(k);
        painter.fillRect(r, QColor::fromRgb(swatchColour(levels[k])));
        if (levels[k] == m_level) {
            painter.setPen(QPen(palette().highlight().color(), 2));
            painter.drawRect(r.adjusted(-1, -1, 0, 0));
        }
        bottom = r.bottom() + 1;
    }
    // Colours of 16 bits and more are read as the hexadecimal words the data pane shows.
    const bool word = m_format != ColourFormat::None && colourBits(m_format) >= 16;
    painter.setPen(palette().windowText().color());
    const QString number = word ? QString::number(m_level, 16).toUpper() : QString::number(m_level);
    // Eight hexadecimal digits are wider than the column: the font shrinks until they fit.
    QFont small = font();
    if (word)
        small.setPointSizeF(small.pointSizeF() * 0.75);
    while (QFontMetrics(small).horizontalAdvance(number) > width() - 2 && small.pointSizeF() > 4)
        small.setPointSizeF(small.pointSizeF() - 0.5);
    painter.setFont(small);
    painter.drawText(QRect(0, bottom + 2, width(), kNumberHeight), Qt::AlignHCenter | Qt::AlignTop, number);
}

void LevelPalette::mousePressEvent(QMouseEvent* event)
{
    const std::vector<std::uint32_t> levels = shownLevels();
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
    const int at = std::clamp(int(chosenIndex()) - steps, 0, int(m_choices.size()) - 1);
    setLevel(m_choices[std::size_t(at)]);
}
