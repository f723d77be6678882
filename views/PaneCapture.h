#pragma once

#include "core/Generation.h"
#include "render/PaneFont.h"

#include <QImage>

// The pane's font and cell geometry (render/PaneFont.h) and its captured pixels.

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
