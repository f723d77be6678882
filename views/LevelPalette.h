#pragma once

#include "core/ColourFormat.h"

#include <QRgb>
#include <QWidget>

#include <cstdint>
#include <vector>

// The value an edit click sets in the dot grid at more than 1 bit a pixel: a column of
// swatches in the grid's own colours, the chosen one framed and its number written below.
//
// Levels of ink (setDepth): from empty at the top to full at the bottom; every level is
// offered at 2 and 4 bits, at 8 bits sixteen spaced levels are, and the mouse wheel steps
// through all 256 one at a time.
//
// A colour picture's pixels (setColours): the grey levels of a grey format, black to white; the
// entries of an indexed picture's palette; for the formats of red, green and blue, sixteen
// common colours, black to white, as the format stores them. Sixteen at most are shown, the
// wheel steps through every choice.
class LevelPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 34;

    explicit LevelPalette(QWidget* parent = nullptr);

    // 2^bits levels from now on; the chosen level stays if it still exists, else it is full.
    void setDepth(unsigned bits);
    unsigned depth() const { return m_bits; }
    // The values of `format` (not None); indices stand for the entries of `palette`. The chosen
    // value stays if it is still offered, else it is the last choice.
    void setColours(ColourFormat format, const Palette& palette);
    ColourFormat colourFormat() const { return m_format; }

    // The chosen level, or value of a colour format.
    std::uint32_t level() const { return m_level; }
    void setLevel(std::uint32_t level);
    // The levels (values) the swatches show, top to bottom.
    std::vector<std::uint32_t> shownLevels() const;
    // The swatch rectangle of the k-th shown level.
    QRect swatchRect(std::size_t k) const;
    // The colour a swatch of `level` shows.
    QRgb swatchColour(std::uint32_t level) const;

signals:
    void levelChosen(std::uint32_t level);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Every value that can be chosen, top to bottom.
    void setChoices(std::vector<std::uint32_t> choices);
    std::size_t chosenIndex() const;

    unsigned m_bits = 4;
    ColourFormat m_format = ColourFormat::None;
    Palette m_colourPalette;
    std::vector<std::uint32_t> m_choices;
    std::uint32_t m_level = 15;
};
