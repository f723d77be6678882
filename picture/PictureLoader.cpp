#include "picture/PictureLoader.h"

#include "picture/PictureCompleteness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// The reader's allocation limit, in MiB: the largest picture accepted, at the widest pixel
// a plugin may decode into (16-bit RGBA, 8 bytes). Qt's default of 128 MiB would refuse
// pictures well inside the size cap.
constexpr int kAllocationLimitMiB =
    int((long long)kMaxPictureSide * kMaxPictureSide * 8 / (1024 * 1024));

QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("无法读取图片 \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

LoadedPicture loadPicture(const QString& path, const PictureSettings* settings)
{
    LoadedPicture out;
    const QFileInfo info(path);
    if (!info.exists())
        return {{}, failure(path, QStringLiteral("文件不存在")), {}};
    if (info.isDir())
        return {{}, failure(path, QStringLiteral("这是一个文件夹, 不是图片")), {}};
    if (info.size() == 0)
        return {{}, failure(path, QStringLiteral("文件是空的")), {}};

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMiB);
    if (!reader.canRead())
        return {{}, failure(path, QStringLiteral("不是能识别的图片格式 (%1)").arg(reader.errorString())), {}};
    out.format = reader.format();

    // From the header only: a huge picture is refused before any memory goes to it.
    QSize size = reader.size();
    if (size.isValid()) {
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        const std::string problem = pictureSizeProblem(size.width(), size.height(), settings);
        if (!problem.empty())
            return {{}, failure(path, QString::fromStdString(problem)), out.format};
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, failure(path, file.errorString()), out.format};
    const QString incomplete = incompletePictureReason(file, out.format);
    if (!incomplete.isEmpty())
        return {{}, failure(path, incomplete), out.format};

    QImage image = reader.read();
    if (image.isNull())
        return {{}, failure(path, QStringLiteral("图片已损坏或无法解码 (%1)").arg(reader.errorString())), out.format};
    // A plugin that could not tell the size beforehand is held to the same limits now.
    const std::string problem = pictureSizeProblem(image.width(), image.height(), settings);
    if (!problem.empty())
        return {{}, failure(path, QString::fromStdString(problem)), out.format};

    out.image = std::move(image).convertToFormat(QImage::Format_ARGB32);
    if (out.image.isNull())
        out.error = failure(path, QStringLiteral("内存不足"));
    return out;
}

PixelView pixelsOf(const QImage& argb32)
{
    if (argb32.format() != QImage::Format_ARGB32)
        return {};
    return {reinterpret_cast<const std::uint32_t*>(argb32.constBits()), argb32.width(), argb32.height(),
            std::size_t(argb32.bytesPerLine()) / sizeof(std::uint32_t)};
}

PictureConversion convertImage(const QImage& image, const PictureSettings& settings)
{
    if (image.format() == QImage::Format_ARGB32)
        return convertPicture(pixelsOf(image), settings);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    return convertPicture(pixelsOf(argb), settings);
}

QStringList pictureNamePatterns()
{
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    return patterns;
}
