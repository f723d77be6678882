#include "views/PaneCapture.h"

#include "core/Gbk.h"

#include <QFontMetrics>

QFont withPaneRendering(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    font.setKerning(false);
    return font;
}

int cellHeightOf(const QFont& font)
{
    return QFontMetrics(font).height();
}

QSize measureCell(const QFont& font, const std::string& gbkText)
{
    const QString unit = QString::fromStdString(gbk::toUtf8(gbkText.substr(0, 2)));
    return {QFontMetrics(font).horizontalAdvance(unit), cellHeightOf(font)};
}

ImagePixels::ImagePixels(const QImage& image)
    : m_image(image)
{
    Q_ASSERT(image.isNull() || image.format() == QImage::Format_RGB32);
}

const std::uint32_t* ImagePixels::row(int y) const
{
    return reinterpret_cast<const std::uint32_t*>(m_image.constScanLine(y));
}
