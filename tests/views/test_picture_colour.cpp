// A colour picture through 图片取模's dialog: the preview in the target's colours, and the
// window's generation writing what korvane-cli image --color writes.
#include "tests/support/PaneTestHost.h"

#include "core/GlyphWorkspace.h"
#include "kit/MessageBox.h"
#include "views/CPictureConvertDialog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// 4 x 2: red, green, blue, white; black, grey 80, nothing, red at alpha 80.
QString writeKnown(const QString& path)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    const QRgb pixels[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                           0xFF000000u, 0xFF808080u, 0x00123456u, 0x80FF0000u};
    for (int i = 0; i < 8; ++i)
        image.setPixel(i % 4, i / 4, pixels[i]);
    image.save(path, "PNG");
    return path;
}

PictureResult converted(CPictureConvertDialog& dialog, const PictureSettings& settings)
{
    dialog.setSettings(settings);
    QDeadlineTimer deadline(30000);
    while (dialog.isConverting() && !deadline.hasExpired())
        QTest::qWait(5);
    return dialog.result();
}

} // namespace

class PictureColourTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void previewShowsTheTargetsColours();
    void windowAndCommandLineWriteTheSameColours_data();
    void windowAndCommandLineWriteTheSameColours();

private:
    QTemporaryDir m_dir;
};

void PictureColourTest::init()
{
    theWorkspace() = GlyphWorkspace{};
    kit::setMessageInterceptor([](const kit::MessageRecord&) { return QMessageBox::Ok; });
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path() + QStringLiteral("/out"));
}

void PictureColourTest::cleanup()
{
    kit::setMessageInterceptor({});
}

void PictureColourTest::previewShowsTheTargetsColours()
{
    const QString path = writeKnown(m_dir.filePath(QStringLiteral("known.png")));
    CPictureConvertDialog dialog(path, 4, 2);
    PictureSettings s;
    s.fit = PictureFit::Actual;
    s.colour = ColourFormat::Rgb565;
    const PictureResult r = converted(dialog, s);
    QVERIFY(r.conversion.ok());
    QCOMPARE(r.settings.colour, ColourFormat::Rgb565);
    // The grey 80 as the panel shows it after RGB565: 84 82 84; the half red FF 7D 7B.
    const QImage& shown = dialog.dotsView()->dotsImage();
    QCOMPARE(shown.pixel(0, 0), qRgb(0xFF, 0, 0));
    QCOMPARE(shown.pixel(1, 1), qRgb(0x84, 0x82, 0x84));
    QCOMPARE(shown.pixel(3, 1), qRgb(0xFF, 0x7D, 0x7B));
    // Two grey levels: the grey is one of 4 greys.
    s.colour = ColourFormat::Gray2;
    converted(dialog, s);
    QCOMPARE(dialog.dotsView()->dotsImage().pixel(1, 1), qRgb(0xAA, 0xAA, 0xAA));
}

void PictureColourTest::windowAndCommandLineWriteTheSameColours_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("littleEndian");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("rgb565 le, batch") << "rgb565" << true << QStringList{"dot.bin", "abc1.txt", "DotA.ASM", "DotT.TXT"};
    QTest::newRow("index2, palette") << "index2" << false
                                    << QStringList{"dot.bin", "abc1.txt", "palette.bin", "DotA.ASM", "DotT.TXT"};
}

void PictureColourTest::windowAndCommandLineWriteTheSameColours()
{
    QFETCH(QString, format);
    QFETCH(bool, littleEndian);
    QFETCH(QStringList, files);
    const QString picture = writeKnown(m_dir.filePath(QStringLiteral("known.png")));
    GlyphWorkspace& ws = theWorkspace();
    ws.setDotSize(4, 2);
    PictureSettings s;
    s.fit = PictureFit::Actual;
    s.colour = *colourNamed(format.toStdString());
    s.littleEndian = littleEndian;
    CPictureConvertDialog dialog(picture, 4, 2);
    const QString windowDir = m_dir.filePath(QStringLiteral("out"));
    PaneTestHost host;
    QVERIFY(host.prepare(windowDir));
    QVERIFY(host.text->GeneratePicture(converted(dialog, s)));
    QCOMPARE(host.text->ExportBatch().outcome.error, std::string());

    const QString cliDir = m_dir.filePath(QStringLiteral("cli"));
    QVERIFY(QDir().mkpath(cliDir));
    QProcess cli;
    QStringList args{"image", picture, "--batch", "--dir", cliDir, "--dots", "4x2", "--actual", "--color", format};
    if (littleEndian)
        args << "--byte-order" << "le";
    cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/korvane-cli"), args);
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), host.data->toPlainText());
    QVERIFY(host.data->toPlainText().contains(QStringLiteral("颜色=") + format));
    QCOMPARE(QDir(cliDir).entryList(QDir::Files, QDir::Name), QDir(windowDir).entryList(QDir::Files, QDir::Name));
    for (const QString& name : files)
        QVERIFY2(readAll(cliDir + QLatin1Char('/') + name) == readAll(windowDir + QLatin1Char('/') + name),
                 qPrintable(name));
}

QTEST_MAIN(PictureColourTest)
#include "test_picture_colour.moc"
