#include "picture/PictureGeneration.h"

#include "core/BlockLayout.h"
#include "picture/PictureLoader.h"

#include <QFileInfo>

#include <algorithm>

PreparedPicture preparePicture(const GlyphWorkspace& ws, const QString& path, PictureSettings settings)
{
    settings.dotWidth = ws.m_dotWidth;
    settings.dotHeight = ws.m_dotHeight;
    PreparedPicture prepared{path, settings, {}, {}};
    // The settings go to the loader so that too many tiles are refused before decoding.
    const LoadedPicture loaded = loadPicture(path, &settings);
    if (!loaded.ok()) {
        prepared.error = loaded.error;
        return prepared;
    }
    prepared.conversion = convertImage(loaded.image, settings);
    if (!prepared.conversion.ok())
        prepared.error = QStringLiteral("无法转换图片 \"%1\": %2")
                             .arg(path, QString::fromStdString(prepared.conversion.error));
    return prepared;
}

GenerationOutcome generatePicture(GlyphWorkspace& ws, const PreparedPicture& picture,
                                  const std::filesystem::path& dir, FileSet& files)
{
    GenerationOutcome outcome =
        generateBlocks(ws, packTiles(picture.conversion, BlockLayout::of(ws)), dir, files);
    ws.m_pictureSource = PictureSource{picture.path.toStdString(), picture.settings,
                                       std::max(picture.conversion.grid.columns, 1u)};
    return outcome;
}

std::vector<BatchLabel> pictureSourceLabels(const GlyphWorkspace& ws)
{
    if (!ws.m_pictureSource)
        return {};
    const PictureSource& source = *ws.m_pictureSource;
    const QString name = QFileInfo(QString::fromStdString(source.path)).fileName();
    return pictureLabels(name.toStdString(), source.settings.mode == PictureMode::Tiles, source.tileColumns,
                         ws.blocksHeld());
}
