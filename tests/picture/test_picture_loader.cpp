#include "tests/support/QtFiles.h"

#include "picture/PictureLoader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace {

// 24 x 16, the left half black and the right half white: coarse enough to survive JPEG.
QImage halves()
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, 12, 16, Qt::black);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot write %s", format);
    return bytes;
}

// Qt writes no GIF, so the test writes its own: two colours (0 white, 1 black), LZW codes
// three bits wide, a clear code before every second pixel so the code table never grows.
QByteArray gifFrame(int w, int h, const std::function<bool(int, int)>& dark)
{
    QByteArray out;
    const auto u16 = [&](int v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    out.append(',');
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    out.append('\0');
    out.append(char(2)); // minimum code size
    QByteArray data;
    unsigned acc = 0;
    int bits = 0;
    const auto code = [&](unsigned c) {
        acc |= c << bits;
        for (bits += 3; bits >= 8; bits -= 8, acc >>= 8)
            data.append(char(acc & 0xFF));
    };
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++n) {
            if (n % 2 == 0)
                code(4);
            code(dark(x, y) ? 1 : 0);
        }
    code(5);
    if (bits)
        data.append(char(acc & 0xFF));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const qsizetype length = std::min<qsizetype>(255, data.size() - i);
        out.append(char(length));
        out.append(data.mid(i, length));
    }
    out.append('\0');
    return out;
}

QByteArray gif(int w, int h, const QList<QByteArray>& frames)
{
    QByteArray out("GIF89a");
    out.append(char(w & 0xFF)).append(char(w >> 8)).append(char(h & 0xFF)).append(char(h >> 8));
    out.append(char(0x80)).append('\0').append('\0'); // 2-entry colour table follows
    out.append("\xFF\xFF\xFF\x00\x00\x00", 6);
    for (const QByteArray& f : frames)
        out.append(f);
    out.append(';');
    return out;
}

QByteArray halvesGif()
{
    // A second, all-black frame: only the first one counts.
    return gif(24, 16, {gifFrame(24, 16, [](int x, int) { return x < 12; }),
                        gifFrame(24, 16, [](int, int) { return true; })});
}

const char kHalvesSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"16\">"
    "<rect width=\"24\" height=\"16\" fill=\"white\"/>"
    "<rect width=\"12\" height=\"16\" fill=\"black\"/></svg>";

std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray length(4, '\0'), crc(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), length.data());
    const QByteArray body = QByteArray(type) + data;
    qToBigEndian<quint32>(crc32(body), crc.data());
    return length + body + crc;
}

// An 8-bit RGB PNG of any size whose pixel rows are `rows` (already compressed by zlib).
QByteArray rgbPng(quint32 w, quint32 h, const QByteArray& zlibRows)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(w, header.data());
    qToBigEndian<quint32>(h, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlibRows) +
           pngChunk("IEND", {});
}

QByteArray blackRows(int w, int h)
{
    // qCompress puts a four-byte length before the zlib stream.
    return qCompress(QByteArray(qsizetype(h) * (1 + 3 * qsizetype(w)), '\0'), 1).mid(4);
}

} // namespace

class TestPictureLoader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        writeAll(path, bytes);
        return path;
    }

    static QByteArray sample(const QString& format)
    {
        if (format == QLatin1String("gif"))
            return halvesGif();
        if (format == QLatin1String("svg"))
            return kHalvesSvg;
        return encoded(halves(), format.toLatin1().constData());
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readsEveryInstalledFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        for (const char* f : {"bmp", "png", "jpg", "gif", "ico", "pbm", "pgm", "ppm", "xbm", "svg"})
            QTest::newRow(f) << QString::fromLatin1(f) << QStringLiteral("halves.") + QLatin1String(f);
        // The content decides, not the name.
        QTest::newRow("png named .bmp") << "png" << "really-a-png.bmp";
        QTest::newRow("gif with no suffix") << "gif" << "picture";
    }

    void readsEveryInstalledFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, name);
        if (!QImageReader::supportedImageFormats().contains(format.toLatin1()))
            QSKIP("no image plugin for this format here");
        const LoadedPicture p = loadPicture(write(name, sample(format)));
        QVERIFY2(p.ok(), qPrintable(p.error));
        QVERIFY(p.error.isEmpty());
        QCOMPARE(p.image.format(), QImage::Format_ARGB32);
        QCOMPARE(p.image.size(), QSize(24, 16));
        QVERIFY(qGray(p.image.pixel(3, 8)) < 64);
        QVERIFY(qGray(p.image.pixel(20, 8)) > 192);
        QCOMPARE(qAlpha(p.image.pixel(20, 8)), 255);
    }

    void keepsTransparencyAndConvertsIt()
    {
        QImage image(10, 3, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixel(2, 1, qRgba(0, 0, 0, 255));
        const LoadedPicture p = loadPicture(write(QStringLiteral("clear.png"), encoded(image, "png")));
        QVERIFY(p.ok());
        QCOMPARE(p.image.pixel(0, 0), qRgba(0, 0, 0, 0));

        PictureSettings s;
        s.dotWidth = 10;
        s.dotHeight = 3;
        s.fit = PictureFit::Actual;
        const PictureConversion c = convertImage(p.image, s);
        QVERIFY(c.ok());
        QCOMPARE(c.tiles.at(0).dots.dotCount(), std::size_t(1));
        QVERIFY(c.tiles.at(0).dots.at(2, 1));
        // Any format converts, with its row padding honoured (a 1-bit image pads to 32 bits).
        QImage opaque(10, 3, QImage::Format_RGB32);
        opaque.fill(Qt::white);
        opaque.setPixel(2, 1, qRgb(0, 0, 0));
        QCOMPARE(convertImage(opaque.convertToFormat(QImage::Format_Mono), s).tiles.at(0).dots, c.tiles.at(0).dots);
    }

    void refusesWhatIsNotAPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: do not create
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "gone.png" << QByteArray() << "文件不存在";
        QTest::newRow("empty") << "empty.png" << QByteArray("") << "文件是空的";
        QTest::newRow("text") << "notes.png" << QByteArray("just some words\n") << "不是能识别的图片格式";

        const struct {
            const char* format;
            QByteArray bytes;
        } sources[] = {{"png", encoded(halves(), "png")},
                       {"bmp", encoded(halves(), "bmp")},
                       {"gif", gif(24, 16, {gifFrame(24, 16, [](int x, int) { return x < 12; })})},
                       {"jpg", encoded(halves(), "jpg")},
                       {"xbm", encoded(halves(), "xbm")}};
        for (const auto& s : sources) {
            const qsizetype size = s.bytes.size();
            for (const qsizetype cut : {qsizetype(10), size / 2, size - 20}) {
                const QByteArray name = QByteArray(s.format) + " cut to " + QByteArray::number(cut);
                QTest::newRow(name.constData()) << QString::fromLatin1(name).replace(' ', '_') + "." + s.format
                                                << s.bytes.left(cut) << "";
            }
        }
    }

    void refusesWhatIsNotAPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = bytes.isNull() ? m_dir.filePath(name) : write(name, bytes);
        const LoadedPicture p = loadPicture(path);
        QVERIFY(!p.ok());
        QVERIFY2(p.error.startsWith(QStringLiteral("无法读取图片 \"%1\": ").arg(QDir::toNativeSeparators(path))),
                 qPrintable(p.error));
        QVERIFY2(p.error.contains(reason), qPrintable(p.error));
    }

    void refusesAFolder()
    {
        const LoadedPicture p = loadPicture(m_dir.path());
        QVERIFY(!p.ok());
        QVERIFY2(p.error.contains(QStringLiteral("文件夹")), qPrintable(p.error));
    }

    void theDecodersReasonIsPassedOn()
    {
        // Damage inside the pixel data, ahead of its checksum: libpng's own words end the
        // message, as Qt's do for the formats it reads.
        QByteArray bytes = encoded(halves(), "png");
        bytes.replace(bytes.size() - 22, 4, QByteArray(4, '\x55'));
        const LoadedPicture p = loadPicture(write(QStringLiteral("garbled.png"), bytes));
        QVERIFY(!p.ok());
        QVERIFY2(p.error.endsWith(QStringLiteral("图片已损坏或无法解码 (IDAT: CRC error)")), qPrintable(p.error));
        const LoadedPicture bmp = loadPicture(write(QStringLiteral("garbled.bmp"), QByteArray("BM") + QByteArray(60, '\x55')));
        QVERIFY(!bmp.ok());
        QVERIFY2(bmp.error.contains(QLatin1String("(")), qPrintable(bmp.error));
    }

    void onlyTheFirstGifFrameMustBeWhole()
    {
        const QByteArray bytes = halvesGif();
        const LoadedPicture p = loadPicture(write(QStringLiteral("second-frame-cut.gif"), bytes.left(bytes.size() - 20)));
        QVERIFY2(p.ok(), qPrintable(p.error));
        QVERIFY(qGray(p.image.pixel(20, 8)) > 192);
    }

    void bitFlippedFilesNeverCrash()
    {
        const struct {
            const char* format;
            QByteArray bytes;
        } sources[] = {{"png", encoded(halves(), "png")}, {"bmp", encoded(halves(), "bmp")}, {"gif", halvesGif()}};
        for (const auto& s : sources) {
            int refused = 0;
            for (qsizetype bit = 0; bit < s.bytes.size() * 8; bit += 5) {
                QByteArray bytes = s.bytes;
                bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
                const LoadedPicture p = loadPicture(write(QStringLiteral("flipped.") + QLatin1String(s.format), bytes));
                QCOMPARE(p.ok(), p.error.isEmpty());
                if (p.ok()) {
                    QCOMPARE(p.image.format(), QImage::Format_ARGB32);
                    QVERIFY(p.image.width() <= kMaxPictureSide && p.image.height() <= kMaxPictureSide);
                } else {
                    ++refused;
                }
            }
            // Every chunk of a PNG carries a checksum, so most flips there are caught.
            if (QByteArray(s.format) == "png")
                QVERIFY(refused > s.bytes.size() * 8 / 5 / 2);
        }
    }

    void refusesAHugePictureFromItsHeader()
    {
        // The header claims 20000 x 20000; the data is a few bytes, so only the header can
        // have told the size.
        const QString path = write(QStringLiteral("huge.png"), rgbPng(20000, 20000, blackRows(1, 1)));
        QImageReader probe(path);
        QCOMPARE(probe.size(), QSize(20000, 20000));
        const LoadedPicture p = loadPicture(path);
        QVERIFY(!p.ok());
        QVERIFY2(p.error.contains(QStringLiteral("图片太大: 20000×20000 像素, 最大 16384×16384 像素")),
                 qPrintable(p.error));
    }

    void refusesTooManyTiles()
    {
        const QString path = write(QStringLiteral("fine.png"), rgbPng(1001, 1000, blackRows(1001, 1000)));
        PictureSettings s;
        s.mode = PictureMode::Tiles;
        s.dotWidth = s.dotHeight = 1;
        const LoadedPicture refused = loadPicture(path, &s);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error.contains(QStringLiteral("1001×1000")) && refused.error.contains(QStringLiteral("1001000 块")),
                 qPrintable(refused.error));
        s.dotWidth = 2;
        QVERIFY(loadPicture(path, &s).ok());
        QVERIFY(loadPicture(path).ok());
    }

    void readsPicturesAboveQtsDefaultAllocationLimit()
    {
        // 5800 x 5800 decodes to 32-bit pixels, 128.3 MiB: just over Qt's default limit.
        const QString path = write(QStringLiteral("large.png"), rgbPng(5800, 5800, blackRows(5800, 5800)));
        const LoadedPicture p = loadPicture(path);
        QVERIFY2(p.ok(), qPrintable(p.error));
        QCOMPARE(p.image.size(), QSize(5800, 5800));
        QCOMPARE(p.image.pixel(5799, 5799), qRgb(0, 0, 0));
    }
};

QTEST_MAIN(TestPictureLoader)
#include "test_picture_loader.moc"
