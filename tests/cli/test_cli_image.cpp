// `korvane-cli image`: files, standard output, exit codes and messages of the real program.
#include "tests/support/CliRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// 16 x 8 as plain PBM: tile 0 has its top row and its bottom-left pixel, tile 1 its left column.
const QByteArray kTwoTiles = "P1\n16 8\n"
                             "1 1 1 1 1 1 1 1 1 0 0 0 0 0 0 0\n"
                             "0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"
                             "0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"
                             "0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"
                             "0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"
                             "0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"
                             "0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"
                             "1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n";

} // namespace

// Each slot runs the real korvane-cli image command in m_dir, which init empties before every
// function and data row.
class CliImageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesTheTilesAndPrintsTileZero();
    void badOptionsExitTwoWithUsage_data();
    void badOptionsExitTwoWithUsage();
    void unwritableDirectoryExitsFour();
    void badPictureExitsSixWithTheReason_data();
    void badPictureExitsSixWithTheReason();
    void aDrawingThatReadsAnotherFileExitsSix();
    void aDeletedCurrentFolderExitsFour();

private:
    CliRun run(const QStringList& args);
    QString write(const char* name, const QByteArray& content);

    QTemporaryDir m_dir;
};

void CliImageTest::init()
{
    emptyFolder(m_dir.path());
}

// Writes content into m_dir and returns the full path, ready to pass to the program.
QString CliImageTest::write(const char* name, const QByteArray& content)
{
    QFile f(m_dir.filePath(QLatin1String(name)));
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return f.fileName();
}

// Unlike the generate tests, no standard input is given and the runtime folder setting is left as
// it is.
CliRun CliImageTest::run(const QStringList& args)
{
    return runCli(QStringList{"image"} + args, {.folder = m_dir.path()});
}

void CliImageTest::writesTheTilesAndPrintsTileZero()
{
    const QString picture = write("two.pbm", kTwoTiles);
    // --tiles cuts the 16×8 picture into two 8×8 tiles. In vertical scan each column is one byte
    // with the top row in bit 7. Tile 0's column 0 holds rows 0 and 7, giving 0x81; column 1 holds
    // only row 0, giving 0x80.
    const CliRun r = run({picture, "--tiles", "--dots", "8", "--scan", "v", "--batch"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral(";你输入的字为:   宽×高=8×8\nDB  081H, 080H, 080H, 080H, 080H, 080H, 080H, 080H\n"));
    QFile dot(m_dir.filePath(QStringLiteral("dot.bin")));
    QVERIFY(dot.open(QIODevice::ReadOnly));
    // Tile 1 follows tile 0: its full left column gives 0xFF, and every other column is empty.
    QCOMPARE(dot.readAll().toHex().toUpper(), QByteArray("8180808080808080FF00000000000000"));
    // 2 tiles × 8 columns × (2 × 8 + 2) bytes, which mirrors the generate test's layout of
    // abc1.txt.
    QCOMPARE(QFileInfo(m_dir.filePath(QStringLiteral("abc1.txt"))).size(), 2 * 8 * (2 * 8 + 2));
    // The default format is a51, so the batch writes DotA.ASM.
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("DotA.ASM"))));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("DotT.TXT"))));
}

void CliImageTest::badOptionsExitTwoWithUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << QStringList{"--tiles"} << "no FILE given";
    QTest::newRow("two files") << QStringList{"a.png", "b.png"} << "more than one FILE given";
    QTest::newRow("dots, zero side") << QStringList{"a.png", "--dots", "0x5"}
                                     << "--dots wants N or WxH with sides from 1 to 256, not '0x5'";
    QTest::newRow("dots, too large") << QStringList{"a.png", "--dots", "257"} << "--dots wants N or WxH";
    QTest::newRow("dots, three sides") << QStringList{"a.png", "--dots", "8x8x8"} << "--dots wants N or WxH";
    QTest::newRow("scan") << QStringList{"a.png", "--scan", "diagonal"} << "--scan wants h, v, page or band, not 'diagonal'";
    QTest::newRow("format") << QStringList{"a.png", "--format", "asm"} << "--format wants a51 or c51, not 'asm'";
    QTest::newRow("radix") << QStringList{"a.png", "--radix", "oct"} << "--radix wants hex, dec or bin, not 'oct'";
    QTest::newRow("per line") << QStringList{"a.png", "--per-line", "65"} << "--per-line wants 1 to 64, not '65'";
    QTest::newRow("array") << QStringList{"a.png", "--array", "9lives"} << "--array wants a C identifier, not '9lives'";
    QTest::newRow("qualifier") << QStringList{"a.png", "--qualifier", "code;"} << "--qualifier wants letters";
    QTest::newRow("threshold") << QStringList{"a.png", "--threshold", "256"} << "--threshold wants a luminance from 0 to 255";
    QTest::newRow("threshold and dither") << QStringList{"a.png", "--threshold", "9", "--dither"}
                                          << "give either --threshold or --dither, not both";
    QTest::newRow("two fits") << QStringList{"a.png", "--fit", "--actual"} << "give only one of --fit, --stretch and --actual";
    QTest::newRow("tiles centred") << QStringList{"a.png", "--tiles", "--center"} << "--tiles takes the picture at 1:1";
    // An empty value after "=" is still a value, and it is rejected as no directory.
    QTest::newRow("empty dir") << QStringList{"a.png", "--dir="} << "--dir wants a directory";
    // --char-cells belongs to generate only.
    QTest::newRow("unknown") << QStringList{"a.png", "--char-cells"} << "unknown option --char-cells";
}

// The same contract as for generate: exit code 2, the prefixed message, usage on standard error,
// and no output or files.
void CliImageTest::badOptionsExitTwoWithUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun r = run(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("korvane-cli image: ") + message), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("\nusage: korvane-cli image FILE [options]\n")));
    QCOMPARE(r.out, QString());
    QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

void CliImageTest::unwritableDirectoryExitsFour()
{
    const QString picture = write("two.pbm", kTwoTiles);
    const QString dir = m_dir.filePath(QStringLiteral("missing"));
    // The missing folder is not created. The failures for dot.bin and the batch files share a
    // single line of standard error.
    const CliRun r = run({picture, "--batch", "--dir", dir});
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(r.err.startsWith(QStringLiteral("korvane-cli image: 无法写入文件 \"%1/dot.bin\": No such file or directory; ")
                                  .arg(dir)),
             qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("DotT.TXT")));
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    QCOMPARE(r.out, QString());
}

void CliImageTest::badPictureExitsSixWithTheReason_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the path names a file that does not exist
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("reason");

    // For this row no file is written, so the path names a file that does not exist.
    QTest::newRow("missing") << QByteArray() << QStringList{} << "文件不存在";
    QTest::newRow("not a picture") << QByteArray("hello, world\n") << QStringList{} << "不是能识别的图片格式";
    // A PNG cut off inside its header.
    QTest::newRow("truncated") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18) << QStringList{} << "";
    // Sizes from the header alone: no pixel data follows.
    QTest::newRow("too large") << QByteArray("P4\n20000 1\n") << QStringList{} << "图片太大: 20000×1 像素, 最大 16384×16384 像素";
    // 1001 × 1000 pixels in 1×1 tiles give 1001000 tiles, one thousand over the cap.
    QTest::newRow("too many tiles") << QByteArray("P4\n1001 1000\n") << QStringList{"--tiles", "--dots", "1"}
                                    << "图片 1001×1000 像素按 1×1 分块有 1001000 块, 最多 1000000 块";
}

void CliImageTest::badPictureExitsSixWithTheReason()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QString, reason);
    const QString picture = content.isEmpty() ? m_dir.filePath(QStringLiteral("gone.png")) : write("picture", content);
    const CliRun r = run(QStringList{picture} + options);
    QCOMPARE(r.exitCode, 6);
    const QString prefix = QStringLiteral("korvane-cli image: 无法读取图片 \"%1\": ").arg(picture);
    QVERIFY2(r.err.startsWith(prefix + reason), qPrintable(r.err));
    QVERIFY2(r.err.endsWith(QLatin1Char('\n')) && r.err.count(QLatin1Char('\n')) == 1, qPrintable(r.err));
    QCOMPARE(r.out, QString());
    // Only the written picture may remain in the folder; no output file appears.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), content.isEmpty() ? QStringList{} : QStringList{"picture"});
}

// An SVG that points at another file, by absolute path, by relative name or at a FIFO, is refused
// without reading that file, exits 6 and writes no dot.bin.
void CliImageTest::aDrawingThatReadsAnotherFileExitsSix()
{
    const QString secret = write("two.pbm", kTwoTiles);
    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    // Needs the mkfifo program, which must exit 0. Opening a FIFO for reading blocks until a
    // writer appears, so a refusal must come without opening it.
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    for (const QString& target : {secret, QStringLiteral("two.pbm"), fifo}) {
        const QString drawing = write("drawing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"16\" "
                                                     "height=\"8\"><image width=\"16\" height=\"8\" xlink:href=\"" +
                                                         target.toUtf8() + "\"/></svg>");
        const CliRun r = run({drawing, "--tiles", "--dots", "8"});
        QCOMPARE(r.exitCode, 6);
        QCOMPARE(r.err, QStringLiteral("korvane-cli image: 无法读取图片 \"%1\": SVG 引用了图片以外的文件 \"%2\", 不会去读它\n")
                            .arg(drawing, target));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("dot.bin"))));
    }
    // The FIFO itself as the picture is refused at once too.
    const CliRun r = run({fifo});
    QCOMPARE(r.exitCode, 6);
    QVERIFY2(r.err.contains(QStringLiteral("这不是普通文件")), qPrintable(r.err));
}

void CliImageTest::aDeletedCurrentFolderExitsFour()
{
    const QString picture = write("two.pbm", kTwoTiles);
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("gone")));
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    // sh enters gone, removes it, then execs korvane-cli with $0 as the program and $1 as the
    // picture. The program thus starts in a deleted folder, while the picture's absolute path
    // stays readable.
    p.start(QStringLiteral("sh"), {"-c", "cd gone && rmdir ../gone && exec \"$0\" image \"$1\"",
                                   QCoreApplication::applicationDirPath() + QStringLiteral("/korvane-cli"), picture});
    QVERIFY(p.waitForFinished(60000));
    // NormalExit means the program reported the failure itself, with exit code 4, rather than
    // crashing.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 4);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.startsWith(QStringLiteral("korvane-cli image: 无法写入当前文件夹: ")), qPrintable(err));
}

QTEST_MAIN(CliImageTest)
#include "test_cli_image.moc"
