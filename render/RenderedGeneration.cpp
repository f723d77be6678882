#include "render/RenderedGeneration.h"

#include "core/Gbk.h"
#include "render/PaneFont.h"

RendererWindows::RendererWindows(GlyphRenderer& renderer)
    : m_renderer(renderer)
{
}

WindowSource::Window RendererWindows::window(std::int64_t left, std::int64_t top, unsigned width, unsigned height)
{
    const QImage& image = m_renderer.render(left, top, int(width), int(height));
    return {reinterpret_cast<const std::uint32_t*>(image.constBits()), std::size_t(image.bytesPerLine()) / 4};
}

QStringList paneLines(const std::string& gbkText)
{
    // toUtf8 turns every CR LF into LF, the pane's only line break.
    return QString::fromStdString(gbk::toUtf8(gbkText)).split(QLatin1Char('\n'));
}

GenerationOutcome generateRendered(GlyphWorkspace& ws, const std::string& gbkText, const QFont& font,
                                   const std::filesystem::path& dir, qreal tabStopDistance)
{
    GlyphRenderer renderer(font, paneLines(gbkText), tabStopDistance);
    RendererWindows windows(renderer);
    const QSize cell = measureCell(font, gbkText);
    return generate(ws, gbkText, cell.width(), cell.height(), windows, dir);
}
