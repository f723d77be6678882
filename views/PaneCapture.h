#pragma once

#include "core/Generation.h"

#include <QFont>
#include <QImage>
#include <QSize>

#include <string>

// Geometry and pixels shared by the text pane's display, its generation and the command line.

// The font as the text pane draws it: every pixel fully on or off (no antialiasing), so a
// displayed pixel is the font's own pixel, and no kerning, so a character's place depends
// on the characters before it only through their advances.
QFont withPaneRendering(QFont font);

// Height of a text cell: the font's ascent plus descent, its leading left out. The pane
// spaces its display lines by exactly this much.
int cellHeightOf(const QFont& font);

// cx, cy: the extent of the first two bytes of the GBK text in `font`. When those bytes
// have no width (a line break), cx is the extent of the first cell of the text.
QSize measureCell(const QFont& font, const std::string& gbkText);

// A captured pane (QImage::Format_RGB32) as generation's pixel source. The image must
// outlive the source.
class ImagePixels final : public PixelSource {
public:
    explicit ImagePixels(const QImage& image);
    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }
    const std::uint32_t* row(int y) const override;

private:
    const QImage& m_image;
};
