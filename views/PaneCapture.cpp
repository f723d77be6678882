#include "views/PaneCapture.h"

ImagePixels::ImagePixels(const QImage& image)
    : m_image(image)
{
    Q_ASSERT(image.isNull() || image.format() == QImage::Format_RGB32);
}

const std::uint32_t* ImagePixels::row(int y) const
{
    return reinterpret_cast<const std::uint32_t*>(m_image.constScanLine(y));
}
