// `korvane-cli image --color` and `--bpp`: the files of the real program for pictures of known
// colours, and the options that clash with a colour format.
#include "tests/support/CliRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class CliImageColourTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void knownColoursGiveTheirWords_data();
    void knownColoursGiveTheirWords();
    void theBatchTextNamesTheFormatAndHoldsThePalette();
    void aPaletteFileIsUsedAsItStands();
    void showReadsTheFormatFromTheHeader();
    void everyFrameOfAnAnimationIsAGlyph();
    void clashingOptionsExitTwo_data();
    void clashingOptionsExitTwo();

private:
    CliRun run(const QStringList& args, const QString& command = QStringLiteral("image"));
    QString knownPicture();
    QByteArray file(const char* name) const;

    QTemporaryDir m_dir;
};

// Empties the shared folder before every test, so a dot.bin or palette.bin left by an earlier row
// cannot pass for this run's output. The palette.bin existence check and the one-file listing in
// clashingOptionsExitTwo both depend on it.
void CliImageColourTest::init()
{
    emptyFolder(m_dir.path());
}

CliRun CliImageColourTest::run(const QStringList& args, const QString& command)
{
    // The command name goes first, then the test's arguments. The run uses m_dir as its folder, so
    // relative names such as bw.txt or pixels.txt resolve there, and outputs land where file()
    // reads them.
    return runCli(QStringList{command} + args, {.folder = m_dir.path()});
}

// 4 x 2: red, green, blue, white; black, grey 80, nothing (alpha 0), red at alpha 80.
QString CliImageColourTest::knownPicture()
{
    // ARGB32 keeps the alpha channel, so the transparent pixel and the alpha 80 red reach the PNG
    // with their alpha intact.
    QImage image(4, 2, QImage::Format_ARGB32);
    const QRgb pixels[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                           0xFF000000u, 0xFF808080u, 0x00123456u, 0x80FF0000u};
    // Pixel i goes to column i % 4, row i / 4: i = 6, the alpha 0 pixel, lands at column 2 of row
    // 1.
    for (int i = 0; i < 8; ++i)
        image.setPixel(i % 4, i / 4, pixels[i]);
    // Written afresh on each call; each test calls this after init has emptied the folder.
    const QString path = m_dir.filePath(QStringLiteral("known.png"));
    image.save(path);
    return path;
}

QByteArray CliImageColourTest::file(const char* name) const
{
    QFile f(m_dir.filePath(QLatin1String(name)));
    // A missing file yields the text (missing) rather than empty bytes, so a failed comparison
    // shows that the file was never written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Each row gives extra options, the expected dot.bin as uppercase hex, and the part of the first
// output line that follows the size. All rows share the 4 x 2 picture, so every row covers the
// same eight pixels.
void CliImageColourTest::knownColoursGiveTheirWords_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("dots");
    QTest::addColumn<QString>("header");
    // Read as 16-bit words, eight of them for the eight pixels. The le row below holds the same
    // words with their bytes swapped, F800 becoming 00F8 and 8410 becoming 1084. The transparent
    // pixel comes out FFFF like white here, while the rgb332 row with --background 000000 gives 00
    // for it.
    QTest::newRow("rgb565") << QStringList{"--color", "rgb565"} << QByteArray("F80007E0001FFFFF00008410FFFFFBEF")
                            << "位深=16   颜色=rgb565";
    QTest::newRow("rgb565 le") << QStringList{"--color", "rgb565", "--byte-order", "le"}
                               << QByteArray("00F8E0071F00FFFF00001084FFFFEFFB") << "位深=16   颜色=rgb565   字节序=le";
    // --scan v walks down each column, so the order is red, black, green, grey, blue, transparent,
    // white, alpha 80 red. le reverses all three bytes of a pixel, so red reads 0000FF and blue
    // reads FF0000.
    QTest::newRow("rgb888 le, columns") << QStringList{"--color", "rgb888", "--byte-order", "le", "--scan", "v"}
                                        << QByteArray("0000FF00000000FF00808080FF0000FFFFFFFFFFFF7F7FFF")
                                        << "位深=24   颜色=rgb888   字节序=le";
    // The words repeat the pixel values in order, alpha byte first, except the transparent pixel,
    // whose 00123456 comes out as 00000000.
    QTest::newRow("argb8888") << QStringList{"--color", "argb8888"}
                              << QByteArray("FFFF0000FF00FF00FF0000FFFFFFFFFFFF000000FF8080800000000080FF0000")
                              << "位深=32   颜色=argb8888";
    // One byte per pixel, so eight bytes.
    QTest::newRow("rgb332 on black") << QStringList{"--color", "rgb332", "--background", "000000"}
                                     << QByteArray("E01C03FF00920080") << "位深=8   颜色=rgb332";
    // Half a byte per pixel: eight pixels in four bytes.
    QTest::newRow("gray4") << QStringList{"--color", "gray4"} << QByteArray("491F08FA") << "位深=4   颜色=gray4";
    // With --bpp and no --color, the header stops after 位深, without a 颜色 field.
    QTest::newRow("ink levels") << QStringList{"--bpp", "4"} << QByteArray("A8D0F705") << "位深=4";
    // Two bits a pixel packs eight pixels into two bytes.
    QTest::newRow("ink levels, inverted") << QStringList{"--bpp", "2", "--invert"} << QByteArray("532E") << "位深=2";
    // Four-bit indices into palette.bin. The first byte 42 gives red index 4 and green index 2,
    // matching the fifth and third entries of the palette checked in the test.
    QTest::newRow("index4") << QStringList{"--color", "index4"} << QByteArray("42160365") << "位深=4   颜色=index4";
}

void CliImageColourTest::knownColoursGiveTheirWords()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, dots);
    QFETCH(QString, header);
    // The dot size 4x2 matches the picture, so the header reports 宽×高=4×2 and dot.bin holds all
    // eight pixels as one glyph.
    const CliRun r = run(QStringList{knownPicture(), "--dots", "4x2", "--actual", "--format", "c51"} + options);
    // Checked before the exit code, so a failing run shows the program's own message first.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(file("dot.bin").toHex().toUpper(), dots);
    // Only the first line is checked. The rest of standard output is the dot text itself, which
    // showReadsTheFormatFromTheHeader feeds back into show.
    QVERIFY2(r.out.startsWith(QStringLiteral(";你输入的字为:   宽×高=4×2   ") + header + "\n"), qPrintable(r.out));
    // The palette beside the indices, red, green and blue bytes.
    QCOMPARE(QFile::exists(m_dir.filePath(QStringLiteral("palette.bin"))), options.contains(QStringLiteral("index4")));
    // palette.bin holds seven three-byte entries in ascending order. The eight pixels reduce to
    // seven colours because the transparent pixel becomes white and merges with the white one.
    if (options.contains(QStringLiteral("index4")))
        QCOMPARE(file("palette.bin").toHex().toUpper(), QByteArray("0000000000FF00FF00808080FF0000FF7F7FFFFFFF"));
}

void CliImageColourTest::theBatchTextNamesTheFormatAndHoldsThePalette()
{
    const CliRun r = run({knownPicture(), "--tiles", "--dots", "2x2", "--color", "index8", "--format", "c51", "--batch",
                       "--array", "logo", "--per-line", "16"});
    QCOMPARE(r.exitCode, 0);
    // DotC.C is written in GBK, so the checks below use GBK byte escapes for the Chinese header
    // words.
    const QByteArray gbk = file("DotC.C");
    QVERIFY(gbk.contains("unsigned char code logo[] = {\r\n"));
    // 颜色=index8 in GBK, in every tile's header.
    QCOMPARE(gbk.count(",  \xCE\xBB\xC9\xEE=8,  \xD1\xD5\xC9\xAB=index8 */\r\n"), 2);
    // The first tile's four indices in row order: red 4, green 2, black 0, grey 3.
    QVERIFY(gbk.contains("0x04, 0x02, 0x00, 0x03, \r\n"));
    // ";调色板: 7 色 (R, G, B)" then its own array, three bytes a colour.
    QVERIFY(gbk.endsWith("/* \xB5\xF7\xC9\xAB\xB0\xE5: 7 \xC9\xAB (R, G, B) */\r\n"
                         "unsigned char code logo_palette[] = {\r\n"
                         "0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0x80, 0x80, 0xFF, 0x00, 0x00, 0xFF, \r\n"
                         "0x7F, 0x7F, 0xFF, 0xFF, 0xFF, \r\n"
                         "};\r\n"));
}

void CliImageColourTest::aPaletteFileIsUsedAsItStands()
{
    // A two-line palette listing white before black, the reverse of the ascending order the
    // program produces on its own.
    QFile palette(m_dir.filePath(QStringLiteral("bw.txt")));
    QVERIFY(palette.open(QIODevice::WriteOnly));
    palette.write("FFFFFF\n000000\n");
    palette.close();
    // With --palette, pixels are matched to these two entries instead of to a palette built from
    // the picture.
    const CliRun r = run({knownPicture(), "--dots", "4x2", "--actual", "--color", "index1", "--palette", "bw.txt"});
    QCOMPARE(r.err, QString());
    QCOMPARE(file("dot.bin").toHex().toUpper(), QByteArray("E080"));
    // palette.bin keeps the file's order, white first, so the given palette is neither sorted nor
    // rebuilt.
    QCOMPARE(file("palette.bin").toHex().toUpper(), QByteArray("FFFFFF000000"));
}

void CliImageColourTest::showReadsTheFormatFromTheHeader()
{
    // Low byte first, as the header says; colours drawn by how dark they are.
    const CliRun image = run({knownPicture(), "--dots", "4x2", "--actual", "--color", "rgb565", "--byte-order", "le"});
    QFile text(m_dir.filePath(QStringLiteral("pixels.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // image's standard output, header line included, becomes the text file that show reads.
    text.write(image.out.toUtf8());
    text.close();
    // Neither --color nor --byte-order is passed to show, so the expected drawing only comes out
    // if show takes both from the header line in image's output.
    const CliRun shown = run({"pixels.txt", "--ascii"}, QStringLiteral("show"));
    QCOMPARE(shown.err, QString());
    // Two rows of four characters, one per pixel: the white pixel and the transparent one both
    // draw as '.', and black draws as '#'.
    QCOMPARE(shown.out, QStringLiteral("*+*.\n#+.:\n"));
}

void CliImageColourTest::everyFrameOfAnAnimationIsAGlyph()
{
    // Two 2 x 2 frames: red with a blue bottom-right pixel for 100 ms, then green for 250 ms.
    static const char kGif[] =
        "\x47\x49\x46\x38\x39\x61\x02\x00\x02\x00\xF1\x00\x00\xFF\x00\x00\x00\x00\xFF\xFF"
        "\xFF\xFF\x00\x00\x00\x21\xF9\x04\x00\x0A\x00\x00\x00\x21\xFF\x0B\x4E\x45\x54\x53"
        "\x43\x41\x50\x45\x32\x2E\x30\x03\x01\x00\x00\x00\x21\xFF\x0B\x49\x6D\x61\x67\x65"
        "\x4D\x61\x67\x69\x63\x6B\x0D\x67\x61\x6D\x6D\x61\x3D\x30\x2E\x34\x35\x34\x35\x35"
        "\x00\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x02\x84\x53\x00\x21\xF9\x04\x00"
        "\x19\x00\x00\x00\x21\xFF\x0B\x49\x6D\x61\x67\x65\x4D\x61\x67\x69\x63\x6B\x0D\x67"
        "\x61\x6D\x6D\x61\x3D\x30\x2E\x34\x35\x34\x35\x35\x00\x2C\x00\x00\x00\x00\x02\x00"
        "\x02\x00\x80\x00\xFF\x00\xFF\xFF\xFF\x02\x02\x84\x51\x00\x3B";
    QFile gif(m_dir.filePath(QStringLiteral("anim.gif")));
    QVERIFY(gif.open(QIODevice::WriteOnly));
    // sizeof counts the literal's terminating NUL, so one byte less is written.
    gif.write(kGif, sizeof kGif - 1);
    gif.close();
    // --dots 2 gives 2 x 2 glyphs, the frame size, and each frame becomes one glyph in order.
    const CliRun r = run({"anim.gif", "--frames", "--dots", "2", "--color", "rgb565"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // Two frames of four rgb565 words each: three F800 and one 001F for the first, four 07E0 for
    // the second.
    QCOMPARE(file("dot.bin").toHex().toUpper(), QByteArray("F800F800F800001F07E007E007E007E0"));
    // One line per frame, the index and then the delay in milliseconds, with CRLF endings.
    QCOMPARE(file("frames.txt"), QByteArray("0 100\r\n1 250\r\n"));
    // Asking for tiles on top of --frames is refused with exit 2.
    const CliRun tiles = run({"anim.gif", "--frames", "--tiles", "--dots", "2"});
    QCOMPARE(tiles.exitCode, 2);
    QVERIFY2(tiles.err.startsWith(QStringLiteral("korvane-cli image: --frames makes each frame one glyph")),
             qPrintable(tiles.err));
}

// Each row's arguments follow the known picture; message is the text expected right after
// "korvane-cli image: ".
void CliImageColourTest::clashingOptionsExitTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // An unknown format name gets a message listing the eleven accepted names and quoting the
    // given one.
    QTest::newRow("format") << QStringList{"--color", "rgb666"}
                            << "--color wants one of rgb565, rgb888, rgb332, argb8888, gray2, gray4, gray8, index1, "
                               "index2, index4, index8, not 'rgb666'";
    QTest::newRow("bpp") << QStringList{"--color", "rgb565", "--bpp", "1"} << "--color rgb565 and --bpp clash";
    QTest::newRow("reverse") << QStringList{"--color", "gray4", "--reverse"} << "--color gray4 and --reverse clash";
    QTest::newRow("invert") << QStringList{"--color", "rgb888", "--invert"} << "--color rgb888 and --invert clash";
    QTest::newRow("page") << QStringList{"--color", "rgb565", "--scan", "page"} << "--color rgb565 and --scan page clash";
    QTest::newRow("band") << QStringList{"--color", "index2", "--scan", "band"} << "--color index2 and --scan band clash";
    QTest::newRow("threshold") << QStringList{"--color", "rgb565", "--threshold", "9"}
                               << "--color rgb565 and --threshold clash";
    QTest::newRow("levels and threshold") << QStringList{"--bpp", "4", "--threshold", "9"} << "--bpp 4 and --threshold clash";
    QTest::newRow("byte order") << QStringList{"--color", "rgb565", "--byte-order", "little"}
                                << "--byte-order wants be or le, not 'little'";
    // --byte-order without --color is refused even with a valid value.
    QTest::newRow("byte order alone") << QStringList{"--byte-order", "le"} << "--byte-order is for colour pixels";
    QTest::newRow("background") << QStringList{"--color", "rgb565", "--background", "fff"}
                                << "--background wants six hexadecimal digits RRGGBB, not 'fff'";
    QTest::newRow("palette, not indexed") << QStringList{"--color", "rgb565", "--palette", "p.txt"}
                                          << "--palette is for the index formats, not --color rgb565";
    QTest::newRow("lvgl without colour") << QStringList{"--for", "lvgl", "--out", "logo"}
                                         << "--for lvgl writes an LVGL image: give --color FORMAT too";
    QTest::newRow("lvgl without out") << QStringList{"--for", "lvgl", "--color", "rgb565"} << "--for lvgl wants --out PREFIX";
    QTest::newRow("lvgl in columns") << QStringList{"--for", "lvgl", "--color", "rgb565", "--out", "a", "--scan", "v"}
                                     << "--for lvgl and --scan v clash: LVGL images run along rows";
    QTest::newRow("lvgl high byte first") << QStringList{"--for", "lvgl", "--color", "rgb565", "--out", "a",
                                                         "--byte-order", "be"}
                                          << "--for lvgl and --byte-order be clash";
    QTest::newRow("lvgl with batch") << QStringList{"--for", "lvgl", "--color", "rgb565", "--out", "a", "--batch"}
                                     << "--for lvgl and --batch clash";
    // An unreadable palette file ends the same way as a clash, with exit 2; p.txt is never
    // created.
    QTest::newRow("palette missing") << QStringList{"--color", "index2", "--palette", "p.txt"} << "--palette: cannot read";
}

void CliImageColourTest::clashingOptionsExitTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun r = run(QStringList{knownPicture()} + args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("korvane-cli image: ") + message), qPrintable(r.err));
    // A refused run writes nothing: the folder still holds only known.png. This needs init to have
    // cleared earlier outputs.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"known.png"});
}

QTEST_MAIN(CliImageColourTest)
#include "test_cli_image_colour.moc"
