// A picture never makes Korvane read another file, and nothing that is not a regular file
// is read as a picture.
#include "tests/support/QtFiles.h"

#include "picture/PictureLoader.h"
#include "picture/SvgReferences.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <zlib.h>

namespace {

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray svgAround(const QByteArray& body, const QByteArray& prologue = {})
{
    return prologue +
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\" fill=\"white\"/>" +
           body + "</svg>";
}

QByteArray gzip(const QByteArray& bytes)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(bytes.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace

class TestPictureSafety : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        writeAll(path, bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QImage black(8, 8, QImage::Format_RGB32);
        black.fill(Qt::black);
        write(QStringLiteral("black.png"), pngBytes(black));
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    }

    void svgReferencesOutsideTheDrawingAreRefused_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("reference"); // empty: the drawing is self-contained
        const QString black = m_dir.filePath(QStringLiteral("black.png"));
        const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
        const QByteArray blackUrl = "data:image/png;base64," + pngBytes(QImage(QSize(2, 2), QImage::Format_RGB32)).toBase64();

        QTest::newRow("absolute xlink:href") << svgAround("<image xlink:href=\"" + black.toUtf8() + "\" width=\"8\" height=\"8\"/>") << black;
        QTest::newRow("relative href") << svgAround("<image href=\"black.png\" width=\"8\" height=\"8\"/>") << "black.png";
        QTest::newRow("a FIFO") << svgAround("<image xlink:href=\"" + fifo.toUtf8() + "\" width=\"8\" height=\"8\"/>") << fifo;
        QTest::newRow("file URL") << svgAround("<image href=\"file:///etc/hostname\"/>") << "file:///etc/hostname";
        QTest::newRow("other prefix") << svgAround("<image xmlns:l=\"http://www.w3.org/1999/xlink\" l:href=\" x.png \"/>") << "x.png";
        QTest::newRow("use of another file") << svgAround("<use xlink:href=\"other.svg#shape\"/>") << "other.svg#shape";
        QTest::newRow("style attribute") << svgAround("<rect width=\"8\" height=\"8\" style=\"fill: URL( 'pat.svg#p' )\"/>") << "pat.svg#p";
        QTest::newRow("fill attribute") << svgAround("<rect width=\"8\" height=\"8\" fill=\"url(p.svg#g)\"/>") << "p.svg#g";
        QTest::newRow("style element") << svgAround("<style><![CDATA[ rect { fill: url(\"/tmp/g.svg#a\") } ]]></style>") << "/tmp/g.svg#a";
        QTest::newRow("import") << svgAround("<style>@import 'sheet.css';</style>") << "sheet.css";
        QTest::newRow("style sheet instruction") << svgAround({}, "<?xml-stylesheet type=\"text/css\" href=\"s.css\"?>") << "s.css";
        QTest::newRow("external entity")
            << svgAround("<text>&e;</text>", "<!DOCTYPE svg [<!ENTITY e SYSTEM \"/etc/hostname\">]>") << "/etc/hostname";
        QTest::newRow("inside an embedded drawing")
            << svgAround("<image width=\"8\" height=\"8\" href=\"data:image/svg+xml;base64," +
                         svgAround("<image href=\"inner.png\"/>").toBase64() + "\"/>")
            << "inner.png";

        QTest::newRow("fragments and data are fine")
            << svgAround("<defs><linearGradient id=\"g\"/></defs><rect width=\"8\" height=\"8\" fill=\"url(#g)\"/>"
                         "<use href=\"#g\"/><image width=\"2\" height=\"2\" xlink:href=\"" + blackUrl + "\"/>")
            << QString();
    }

    void svgReferencesOutsideTheDrawingAreRefused()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, reference);
        for (const bool compressed : {false, true}) {
            const QString path = write(compressed ? QStringLiteral("drawing.svgz") : QStringLiteral("drawing.svg"),
                                       compressed ? gzip(svg) : svg);
            QElapsedTimer timer;
            timer.start();
            const LoadedPicture p = loadPicture(path);
            QVERIFY(timer.elapsed() < 10000); // the FIFO is never opened
            if (reference.isEmpty()) {
                QVERIFY2(p.ok(), qPrintable(p.error));
                continue;
            }
            QVERIFY(!p.ok());
            QCOMPARE(p.error, QStringLiteral("无法读取图片 \"%1\": SVG 引用了图片以外的文件 \"%2\", 不会去读它")
                                  .arg(path, reference));
        }
    }

    void anEmbeddedPictureMeetsTheSizeLimit()
    {
        // A PNG header claiming 20000 x 20000, and nothing else worth decoding.
        QByteArray huge = pngBytes(QImage(QSize(1, 1), QImage::Format_RGB32));
        huge[16] = 0, huge[17] = 0, huge[18] = char(0x4E), huge[19] = char(0x20);
        huge[20] = 0, huge[21] = 0, huge[22] = char(0x4E), huge[23] = char(0x20);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.constData() + 12), 17);
        for (int i = 0; i < 4; ++i)
            huge[29 + i] = char(crc >> (24 - 8 * i));
        const QString path = write(QStringLiteral("embeds.svg"),
                                   svgAround("<image width=\"8\" height=\"8\" href=\"data:image/png;base64," +
                                             huge.toBase64() + "\"/>"));
        QCOMPARE(svgReferenceProblem(QByteArray()), QStringLiteral("SVG 不是完好的 XML (Premature end of document., 第 1 行)"));
        const LoadedPicture p = loadPicture(path);
        QVERIFY(!p.ok());
        QVERIFY2(p.error.endsWith(QStringLiteral("SVG 里嵌入的图片: 图片太大: 20000×20000 像素, 最大 16384×16384 像素")),
                 qPrintable(p.error));
    }

    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << m_dir.filePath(QStringLiteral("fifo")) << "这不是普通文件";
        QTest::newRow("device") << "/dev/zero" << "这不是普通文件";
        QTest::newRow("folder") << m_dir.path() << "这是一个文件夹, 不是图片";
    }

    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QElapsedTimer timer;
        timer.start();
        const LoadedPicture p = loadPicture(path);
        QVERIFY(timer.elapsed() < 10000);
        QVERIFY(!p.ok());
        QVERIFY2(p.error.startsWith(QStringLiteral("无法读取图片 \"%1\": %2").arg(path, reason)), qPrintable(p.error));
    }
};

QTEST_MAIN(TestPictureSafety)
#include "test_picture_safety.moc"
