// A picture as the workspace's generation and source: the files it writes, the commands that
// read it again, batch export of its tiles, and the text taking over again.
#include "tests/support/PaneTestHost.h"

#include "core/Gbk.h"
#include "core/GlyphWorkspace.h"
#include "kit/MessageBox.h"
#include "views/CPictureConvertDialog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QtTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A GBK file as UTF-8 text with LF line breaks.
QString gbkText(const QString& path)
{
    return QString::fromStdString(gbk::toUtf8(readAll(path).toStdString()));
}

// 16 x 8, two 8 x 8 tiles: tile 0 has its top row and its bottom-left pixel, tile 1 its left
// column.
QImage twoTiles()
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 8; ++x)
        image.setPixel(x, 0, qRgb(0, 0, 0));
    image.setPixel(0, 7, qRgb(0, 0, 0));
    for (int y = 0; y < 8; ++y)
        image.setPixel(8, y, qRgb(0, 0, 0));
    return image;
}

PictureSettings tiles()
{
    PictureSettings s;
    s.mode = PictureMode::Tiles;
    return s;
}

// What the conversion dialog hands over for `path` with `settings`, at the workspace's size.
PictureResult converted(const QString& path, const PictureSettings& settings)
{
    const GlyphWorkspace& ws = theWorkspace();
    CPictureConvertDialog dialog(path, ws.m_dotWidth, ws.m_dotHeight);
    dialog.setSettings(settings);
    QDeadlineTimer deadline(30000);
    while (dialog.isConverting() && !deadline.hasExpired())
        QTest::qWait(5);
    return dialog.result();
}

const QByteArray kHorizontal = QByteArray::fromHex("FF00000000000080" "8080808080808080");

} // namespace

class PictureSourceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pictureBecomesTheGeneration();
    void regeneratingCommandsReadThePictureAgain();
    void batchExportNamesEveryTile();
    void typedTextIsTheSourceAgain();
    void pictureThatIsGoneChangesNothing();
    void dotSizeChangeTakesEffectAtTheNextRegeneration();
    void windowAndCommandLineWriteTheSameFiles_data();
    void windowAndCommandLineWriteTheSameFiles();

private:
    QString picturePath(const QString& name = QStringLiteral("pic.png"));
    // A host with the two-tile picture generated at 8 x 8.
    void generateTwoTiles(PaneTestHost& host);

    QTemporaryDir m_dir;
    QList<kit::MessageRecord> m_messages;
};

void PictureSourceTest::init()
{
    theWorkspace() = GlyphWorkspace{};
    m_messages.clear();
    kit::setMessageInterceptor([this](const kit::MessageRecord& r) {
        m_messages << r;
        return QMessageBox::Ok;
    });
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path() + QStringLiteral("/out"));
}

void PictureSourceTest::cleanup()
{
    kit::setMessageInterceptor({});
}

QString PictureSourceTest::picturePath(const QString& name)
{
    const QString path = m_dir.filePath(name);
    if (!QFile::exists(path))
        twoTiles().save(path, "PNG");
    return path;
}

void PictureSourceTest::generateTwoTiles(PaneTestHost& host)
{
    theWorkspace().setDotSize(8);
    QVERIFY(host.prepare(m_dir.filePath(QStringLiteral("out"))));
    QVERIFY(host.text->GeneratePicture(converted(picturePath(), tiles())));
}

void PictureSourceTest::pictureBecomesTheGeneration()
{
    PaneTestHost host;
    generateTwoTiles(host);
    const GlyphWorkspace& ws = theWorkspace();

    QVERIFY(ws.m_generated);
    QCOMPARE(ws.m_charCount, 2);
    QCOMPARE(ws.m_currentIndex, 0);
    QCOMPARE(ws.m_allDotsBlockSize, std::size_t(8));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(ws.m_allDots.data()), qsizetype(ws.m_allDots.size())), kHorizontal);
    QCOMPARE(ws.m_currentDots, (std::vector<std::uint8_t>{0xFF, 0, 0, 0, 0, 0, 0, 0x80}));
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("out/dot.bin"))), kHorizontal);
    QCOMPARE(gbkText(m_dir.filePath(QStringLiteral("out/abc1.txt"))),
             QStringLiteral("■■■■■■■■\n□□□□□□□□\n□□□□□□□□\n□□□□□□□□\n□□□□□□□□\n□□□□□□□□\n□□□□□□□□\n■□□□□□□□\n"
                            "■□□□□□□□\n■□□□□□□□\n■□□□□□□□\n■□□□□□□□\n■□□□□□□□\n■□□□□□□□\n■□□□□□□□\n■□□□□□□□\n"));
    QCOMPARE(host.refreshes, QList<int>{REFRESH_AFTER_FORMAT});
    QCOMPARE(host.viewUpdates, 1);
    QCOMPARE(host.data->toPlainText(), QStringLiteral(";你输入的字为:   宽×高=8×8\nDB  0FFH, 000H, 000H, 000H, 000H, 000H, 000H, 080H\n"));
    QVERIFY(m_messages.isEmpty());

    // The text pane is empty, yet everything that works on the generation is enabled;
    // generating from the text still needs text.
    QVERIFY(ws.m_textEmpty);
    for (int id : {cmd::ScanHorizontal, cmd::ScanVertical, cmd::ScanPage, cmd::ScanBand, cmd::FormatA51,
                   cmd::FormatC51, cmd::BatchExport, cmd::ReverseBits, cmd::InvertDots})
        QVERIFY2(PaneTestHost::stateOf(host.text, id).enabled, qPrintable(QString::number(id)));
    QVERIFY(!PaneTestHost::stateOf(host.text, cmd::Generate).enabled);
    QCOMPARE(PaneTestHost::stateOf(host.text, cmd::ScanHorizontal).checked, std::optional<bool>(true));
}

void PictureSourceTest::regeneratingCommandsReadThePictureAgain()
{
    PaneTestHost host;
    generateTwoTiles(host);
    const QString dot = m_dir.filePath(QStringLiteral("out/dot.bin"));
    host.refreshes.clear();

    QVERIFY(host.text->onCommand(cmd::ScanHorizontal)); // in force: switches to columns
    QCOMPARE(theWorkspace().m_scanMode, ScanMode::Vertical);
    QCOMPARE(readAll(dot), QByteArray::fromHex("8180808080808080" "FF00000000000000"));
    QVERIFY(host.text->onCommand(cmd::ReverseBits)); // no reminder to type: the picture is the source
    QCOMPARE(readAll(dot), QByteArray::fromHex("8101010101010101" "FF00000000000000"));
    QVERIFY(host.text->onCommand(cmd::InvertDots));
    QCOMPARE(readAll(dot), QByteArray::fromHex("7EFEFEFEFEFEFEFE" "00FFFFFFFFFFFFFF"));
    QVERIFY(host.text->onCommand(cmd::ScanPage));
    QCOMPARE(readAll(dot), QByteArray::fromHex("7EFEFEFEFEFEFEFE" "00FFFFFFFFFFFFFF"));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(theWorkspace().m_charCount, 2);
    QCOMPARE(host.refreshes, QList<int>(4, REFRESH_AFTER_FORMAT));
}

void PictureSourceTest::batchExportNamesEveryTile()
{
    PaneTestHost host;
    theWorkspace().setDotSize(8);
    QVERIFY(host.prepare(m_dir.filePath(QStringLiteral("out"))));
    // 图 is in GBK, the emoji is not.
    QVERIFY(host.text->GeneratePicture(converted(picturePath(QStringLiteral("图😀.png")), tiles())));
    theWorkspace().m_textOptions.glyphComments = true;

    const PaneBatchResult r = host.text->ExportBatch();
    QCOMPARE(r.outcome.error, std::string());
    QVERIFY(r.pictureError.isEmpty());
    QCOMPARE(r.outcome.unitsExported, std::size_t(2));
    const QString expected = QStringLiteral(
        ";源文件 / 文字 :图?.png 行1列1,  宽×高=8×8\n"
        "; 图?.png 行1列1 R1C1\n"
        "DB  0FFH, 000H, 000H, 000H, 000H, 000H, 000H, 080H\n\n\n"
        ";源文件 / 文字 :图?.png 行1列2,  宽×高=8×8\n"
        "; 图?.png 行1列2 R1C2\n"
        "DB  080H, 080H, 080H, 080H, 080H, 080H, 080H, 080H\n\n\n");
    QCOMPARE(gbkText(m_dir.filePath(QStringLiteral("out/DotA.ASM"))), expected);
    QCOMPARE(gbkText(m_dir.filePath(QStringLiteral("out/DotT.TXT"))), QString(expected).remove(QStringLiteral("DB  ")));
}

void PictureSourceTest::typedTextIsTheSourceAgain()
{
    PaneTestHost host;
    generateTwoTiles(host);
    host.text->SetPaneFont(unifont16());
    GlyphWorkspace& ws = theWorkspace();

    host.text->setFocus();
    // Typed as an input method or a keyboard layout delivers it: a key with its text.
    QTest::sendKeyEvent(QTest::Press, host.text, Qt::Key_unknown, QStringLiteral("中"), Qt::NoModifier);
    QVERIFY(!ws.m_pictureSource);
    QVERIFY(host.text->onCommand(cmd::ScanHorizontal));
    // One cell of the text: the top left 8 x 8 of 中 in unifont, column by column.
    QCOMPARE(ws.m_charCount, 1);
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("out/dot.bin"))), QByteArray::fromHex("00000F08080808FF"));

    // With the text gone again, nothing is there to generate from.
    QTest::keyClick(host.text, Qt::Key_Backspace);
    QVERIFY(!PaneTestHost::stateOf(host.text, cmd::ScanHorizontal).enabled);
    QVERIFY(!PaneTestHost::stateOf(host.text, cmd::BatchExport).enabled);
    QVERIFY(host.text->onCommand(cmd::ReverseBits));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("请在文字编辑区中输入字符！"));
}

void PictureSourceTest::pictureThatIsGoneChangesNothing()
{
    PaneTestHost host;
    generateTwoTiles(host);
    const GlyphWorkspace before = theWorkspace();
    QVERIFY(QFile::remove(picturePath()));
    host.refreshes.clear();

    for (int id : {cmd::ScanVertical, cmd::ReverseBits, cmd::InvertDots, cmd::BatchExport}) {
        m_messages.clear();
        QVERIFY(host.text->onCommand(id));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].text.contains(QStringLiteral("文件不存在")), qPrintable(m_messages[0].text));
    }
    const GlyphWorkspace& ws = theWorkspace();
    QCOMPARE(ws.m_scanMode, before.m_scanMode);
    QCOMPARE(ws.m_reverseBits, before.m_reverseBits);
    QCOMPARE(ws.m_invert, before.m_invert);
    QCOMPARE(ws.m_allDots, before.m_allDots);
    QVERIFY(ws.m_pictureSource == before.m_pictureSource);
    QVERIFY(host.refreshes.isEmpty());
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("out/dot.bin"))), kHorizontal);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("out/DotA.ASM"))));
}

void PictureSourceTest::dotSizeChangeTakesEffectAtTheNextRegeneration()
{
    PaneTestHost host;
    generateTwoTiles(host);
    GlyphWorkspace& ws = theWorkspace();

    ws.setDotSize(16);
    QCOMPARE(ws.m_charCount, 2); // a size change alone does not regenerate
    host.text->OnRegenerate();
    // The whole 16 x 8 picture is one 16 x 16 tile now.
    QCOMPARE(ws.m_charCount, 1);
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("out/dot.bin"))),
             QByteArray::fromHex("FF80" "0080" "0080" "0080" "0080" "0080" "0080" "8080" "0000000000000000"
                                 "0000000000000000"));
    QCOMPARE(ws.m_pictureSource->settings.dotWidth, 16u);
    QCOMPARE(ws.m_pictureSource->settings.mode, PictureMode::Tiles);
}

void PictureSourceTest::windowAndCommandLineWriteTheSameFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("tiles, pages, inverted, C51 with its declaration")
        << QStringList{"--tiles", "--dots", "8", "--scan", "page", "--invert", "--format", "c51", "--threshold",
                       "100", "--array", "logo", "--comments", "--radix", "bin", "--per-line", "3"}
        << QStringList{"dot.bin", "abc1.txt", "DotC.C", "DotT.TXT"};
    QTest::newRow("one glyph, stretched and centred, bands, reversed, A51")
        << QStringList{"--dots", "12x10", "--stretch", "--center", "--smooth", "--scan", "band", "--reverse",
                       "--dither", "--negative", "--radix", "dec"}
        << QStringList{"dot.bin", "abc1.txt", "DotA.ASM", "DotT.TXT"};
}

void PictureSourceTest::windowAndCommandLineWriteTheSameFiles()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, files);
    // A 21 x 13 picture with a grey ramp, a dark disc and a transparent corner.
    QImage image(21, 13, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = (x * 12) % 256;
            const bool disc = (x - 10) * (x - 10) + (y - 6) * (y - 6) < 20;
            image.setPixel(x, y, x + y < 4 ? qRgba(0, 0, 0, 0) : disc ? qRgb(30, 40, 50) : qRgb(grey, grey, 255 - grey));
        }
    const QString picture = m_dir.filePath(QStringLiteral("screen.png"));
    QVERIFY(image.save(picture, "PNG"));

    // The window: the options as the tool bar, menus and the conversion dialog set them.
    GlyphWorkspace& ws = theWorkspace();
    PictureSettings settings;
    const auto has = [&](const char* flag) { return args.contains(QLatin1String(flag)); };
    const auto after = [&](const char* flag) { return args.at(args.indexOf(QLatin1String(flag)) + 1); };
    const QStringList size = after("--dots").split(QLatin1Char('x'));
    ws.setDotSize(size.front().toUInt(), size.back().toUInt());
    ws.m_scanMode = after("--scan") == QLatin1String("page") ? ScanMode::Page : ScanMode::Band;
    ws.m_reverseBits = has("--reverse");
    ws.m_invert = has("--invert");
    if (has("--format"))
        ws.m_dataFormat = DataFormat::C51;
    ws.m_textOptions.radix = after("--radix") == QLatin1String("bin") ? Radix::Bin : Radix::Dec;
    if (has("--per-line"))
        ws.m_textOptions.perLine = 3;
    if (has("--array")) {
        ws.m_textOptions.declaration = true;
        ws.m_textOptions.arrayName = "logo";
    }
    ws.m_textOptions.glyphComments = has("--comments");
    settings.mode = has("--tiles") ? PictureMode::Tiles : PictureMode::SingleGlyph;
    settings.fit = has("--stretch") ? PictureFit::Stretch : PictureFit::Fit;
    settings.centre = has("--center");
    settings.smooth = has("--smooth");
    settings.rule = has("--dither") ? DotRule::Dither : DotRule::Threshold;
    settings.threshold = has("--threshold") ? after("--threshold").toInt() : 128;
    settings.negative = has("--negative");

    const QString windowDir = m_dir.filePath(QStringLiteral("out"));
    PaneTestHost host;
    QVERIFY(host.prepare(windowDir));
    QVERIFY(host.text->GeneratePicture(converted(picture, settings)));
    QCOMPARE(host.text->ExportBatch().outcome.error, std::string());

    const QString cliDir = m_dir.filePath(QStringLiteral("cli"));
    QVERIFY(QDir().mkpath(cliDir));
    QProcess cli;
    cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/korvane-cli"),
              QStringList{"image", picture, "--batch", "--dir", cliDir} + args);
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), QString());
    QCOMPARE(cli.exitCode(), 0);
    // It prints what the window's data pane shows.
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), host.data->toPlainText());

    QCOMPARE(QDir(cliDir).entryList(QDir::Files, QDir::Name), QDir(windowDir).entryList(QDir::Files, QDir::Name));
    for (const QString& name : files) {
        const QByteArray bytes = readAll(windowDir + QLatin1Char('/') + name);
        QVERIFY2(bytes.size() > 0, qPrintable(name));
        QVERIFY2(readAll(cliDir + QLatin1Char('/') + name) == bytes, qPrintable(name));
    }
}

QTEST_MAIN(PictureSourceTest)
#include "test_picture_source.moc"
