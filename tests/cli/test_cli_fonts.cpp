// Fonts from files and chains of fonts on the command line, and character sets from source
// code: the real korvane-cli, each run a fresh process (no font in use before the files are
// read), checked against the same fonts by family and against literal reports.
#include "tests/support/CliRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The three fonts are read from fixed system paths. initTestCase skips the whole suite when any of
// them is absent.
const QString kWqy12 = QStringLiteral("/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf");
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kUnifont = QStringLiteral("/usr/share/fonts/opentype/unifont/unifont.otf");

// Rows of a block of `width` (a multiple of 8) dots a row, from row `from` on.
QByteArray rows(const QByteArray& block, int width, int from, int count)
{
    // A row is width / 8 bytes. For example, rows(block, 16, 1, 19) returns bytes 2 through 39 of
    // a 40-byte block.
    return block.mid(from * width / 8, count * width / 8);
}

} // namespace

// Runs korvane-cli's generate and charset commands on fonts given as files and as chains of
// --font-file and --font options, and on a scan: set built from source files. Every run is a new
// process in m_dir, checked against the same fonts by family and against literal report files.
class CliFontsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any slot. A missing font skips the suite instead of failing it.
    void initTestCase();
    void init();
    void outlineFontByPathEqualsItsFamily();
    void webFontsDrawAsTheirTtf();
    void fileDrawsItsOwnFaceOverAnInstalledFamily();
    void chainDrawsEachCharacterFromItsFirstFont();
    void strictRefusesWhatNoFontHasAndStillReports();
    void badFontFilesExitTwoWritingNothing_data();
    void badFontFilesExitTwoWritingNothing();
    void scanSetReportsFirstUsesAndSkippedFiles();

private:
    CliRun run(const QStringList& args);
    // Any path relative to the suite's folder. Reports and outputs are read through it.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList files() const;

    QTemporaryDir m_dir;
};

void CliFontsTest::initTestCase()
{
    for (const QString& font : {kWqy12, kDejaVu, kUnifont})
        if (!QFile::exists(font))
            QSKIP(qPrintable(font + QStringLiteral(" is not installed (bash dev.sh test installs it)")));
}

void CliFontsTest::init()
{
    // Empties the folder before every slot and every data row. badFontFilesExitTwoWritingNothing
    // can then make its FIFO again without mkfifo failing.
    emptyFolder(m_dir.path());
}

CliRun CliFontsTest::run(const QStringList& args)
{
    // generate writes into an existing folder
    const qsizetype dir = args.indexOf(QStringLiteral("--dir"));
    if (dir >= 0 && dir + 1 < args.size())
        QDir().mkpath(path(args[dir + 1]));
    // Each run may take up to 120 seconds before runCli gives up on it.
    return runCli(args, {.folder = m_dir.path(), .timeoutMs = 120000});
}

QStringList CliFontsTest::files() const
{
    QStringList names;
    // Walks subfolders and returns each file's path relative to m_dir, such as a/dot.bin. System
    // entries are included, so the FIFO fixture shows. Folders themselves never appear.
    QDirIterator it(m_dir.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(m_dir.path()).relativeFilePath(it.next());
        // The lock a folder's writers share while they put files in place.
        if (!name.endsWith(QLatin1String(".korvane.lock")))
            names << name;
    }
    names.sort();
    return names;
}

// The same OpenType file read by path or found by its family: the same bytes, for a whole set
// and for a text.
void CliFontsTest::outlineFontByPathEqualsItsFamily()
{
    // gb2312-hanzi gives 6768 characters. At 16 x 16, each block is 32 bytes, so each library is
    // 216,576 bytes.
    const QStringList common{QStringLiteral("charset"), QStringLiteral("--set"), QStringLiteral("gb2312-hanzi"),
                             QStringLiteral("--font-px"), QStringLiteral("16"), QStringLiteral("--dots"),
                             QStringLiteral("16")};
    CliRun r = run(common + QStringList{QStringLiteral("--font-file"), kUnifont, QStringLiteral("--out"), QStringLiteral("file")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = run(common + QStringList{QStringLiteral("--font"), QStringLiteral("Unifont"), QStringLiteral("--out"), QStringLiteral("family")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QByteArray byFile = readAll(path("file.bin"));
    QCOMPARE(byFile.size(), 6768 * 32);
    QVERIFY(byFile == readAll(path("family.bin")));

    // The text holds hanzi, a space, a line break and Latin letters with descenders, so layout as
    // well as glyph shapes must match.
    const QString text = QStringLiteral("中文 ABC\n字模 gqy");
    r = run({QStringLiteral("generate"), QStringLiteral("--font-file"), kUnifont, QStringLiteral("--font-px"),
             QStringLiteral("16"), QStringLiteral("--dots"), QStringLiteral("16"), QStringLiteral("--dir"),
             QStringLiteral("a"), text});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = run({QStringLiteral("generate"), QStringLiteral("--font"), QStringLiteral("Unifont"), QStringLiteral("--font-px"),
             QStringLiteral("16"), QStringLiteral("--dots"), QStringLiteral("16"), QStringLiteral("--dir"),
             QStringLiteral("b"), text});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // Checking for a non-empty file first keeps two failed, empty outputs from passing as equal.
    QVERIFY(!readAll(path("a/dot.bin")).isEmpty());
    QVERIFY(readAll(path("a/dot.bin")) == readAll(path("b/dot.bin")));
}

// WOFF and WOFF2, made from a TTF at test time, draw as the TTF itself.
void CliFontsTest::webFontsDrawAsTheirTtf()
{
    QProcess python;
    // fontTools saves DejaVuSans.woff and DejaVuSans.woff2 beside the path prefix given as the
    // second argument. The test skips if either cannot be made.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nfor flavor in ('woff', 'woff2'):\n"
                                 "    f = TTFont(sys.argv[1])\n    f.flavor = flavor\n    f.save(sys.argv[2] + '.' + flavor)\n"),
                  kDejaVu, path(QStringLiteral("DejaVuSans"))});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        QSKIP("python3-fonttools (with brotli for WOFF2) is not installed (bash dev.sh test installs it)");
    QByteArray expected;
    for (const QString& font : {kDejaVu, path(QStringLiteral("DejaVuSans.woff")), path(QStringLiteral("DejaVuSans.woff2"))}) {
        const CliRun r = run({QStringLiteral("generate"), QStringLiteral("--font-file"), font, QStringLiteral("--font-px"),
                           QStringLiteral("16"), QStringLiteral("--dots"), QStringLiteral("16"), QStringLiteral("--dir"),
                           QStringLiteral("out"), QStringLiteral("Ag")});
        QVERIFY2(r.exitCode == 0, qPrintable(font + QLatin1Char(' ') + r.err));
        const QByteArray dots = readAll(path(QStringLiteral("out/dot.bin")));
        // The first font, the TTF itself, sets the expected bytes.
        if (expected.isEmpty())
            expected = dots;
        // At least one byte must be non-zero, so a blank drawing cannot pass as equal.
        QVERIFY(dots.count('\0') < dots.size());
        QCOMPARE(dots, expected);
    }
}

// A copy of DejaVu Sans whose "A" is its "B", family name unchanged, read in a process that has
// the installed DejaVu Sans too: "AA" comes out as the installed font's "BB".
void CliFontsTest::fileDrawsItsOwnFaceOverAnInstalledFamily()
{
    const QString edited = path("fonts/DejaVuSans.ttf");
    QDir().mkpath(path("fonts"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                                 "f['glyf']['A'] = f['glyf']['B']\nf['hmtx']['A'] = f['hmtx']['B']\nf.save(sys.argv[2])\n"),
                  kDejaVu, edited});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        QSKIP("python3-fonttools is not installed (bash dev.sh test installs it)");

    const auto generate = [&](const QStringList& font, const QString& text, const QString& dir) {
        const CliRun r = run(QStringList{QStringLiteral("generate")} + font +
                          QStringList{QStringLiteral("--font-px"), QStringLiteral("32"), QStringLiteral("--dots"),
                                      QStringLiteral("32"), QStringLiteral("--dir"), dir, text});
        return r.exitCode == 0 ? readAll(path(dir + QStringLiteral("/dot.bin"))) : QByteArray();
    };
    const QByteArray fromFile = generate({QStringLiteral("--font-file"), edited}, QStringLiteral("AA"), QStringLiteral("f"));
    const QByteArray installedB = generate({QStringLiteral("--font"), QStringLiteral("DejaVu Sans")}, QStringLiteral("BB"), QStringLiteral("b"));
    const QByteArray installedA = generate({QStringLiteral("--font"), QStringLiteral("DejaVu Sans")}, QStringLiteral("AA"), QStringLiteral("a"));
    // 128 bytes is 32 x 32 dots at one bit each.
    QCOMPARE(fromFile.size(), 128);
    // The installed A and B must differ. Otherwise the match with B below would prove nothing
    // about which face drew the text.
    QVERIFY(installedA != installedB);
    QVERIFY(fromFile == installedB);
}

// A Latin-only TTF, then a CJK bitmap font: ASCII from the first, hanzi from the second, a
// character neither has empty; the report says which font drew each, in set order.
void CliFontsTest::chainDrawsEachCharacterFromItsFirstFont()
{
    // The file lists 中, A, U+0F00 in that order. The report below lists them by code point:
    // U+0041, U+0F00, U+4E2D.
    QVERIFY(writeAll(path("chars.txt"), QStringLiteral("中A\u0F00").toUtf8()));
    const QStringList layout{QStringLiteral("--set"), QStringLiteral("list:chars.txt"), QStringLiteral("--dots"),
                             QStringLiteral("16x20")};
    CliRun r = run(QStringList{QStringLiteral("charset")} + layout +
                QStringList{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("--font-file"), kWqy12,
                            QStringLiteral("--font-px"), QStringLiteral("16"), QStringLiteral("--out"),
                            QStringLiteral("chain"), QStringLiteral("--font-report"), QStringLiteral("fonts.txt")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(readAll(path("fonts.txt")), (QStringLiteral("U+0041\tA\t") + kDejaVu + QStringLiteral("\n") +
                                          QStringLiteral("U+0F00\t\u0F00\tmissing\n") +
                                          QStringLiteral("U+4E2D\t中\t") + kWqy12 + QStringLiteral("\n")).toUtf8());
    QVERIFY2(r.err.contains(QStringLiteral("1 of 3 characters: \u0F00")), qPrintable(r.err));

    r = run(QStringList{QStringLiteral("charset")} + layout +
            QStringList{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("--font-px"), QStringLiteral("16"),
                        QStringLiteral("--out"), QStringLiteral("latin")});
    QCOMPARE(r.exitCode, 0);
    // No --font-px here: the bitmap font's own size is used, which the data rows below give as 16
    // px.
    r = run(QStringList{QStringLiteral("charset")} + layout +
            QStringList{QStringLiteral("--font-file"), kWqy12, QStringLiteral("--out"), QStringLiteral("cjk")});
    QCOMPARE(r.exitCode, 0);
    // Sixteen dots make 2 bytes a row, and 20 rows make 40 bytes a block.
    const int block = 2 * 20;
    const QByteArray chain = readAll(path("chain.bin")), latin = readAll(path("latin.bin")), cjk = readAll(path("cjk.bin"));
    QCOMPARE(chain.size(), 3 * block);
    QCOMPARE(chain.mid(0, block), latin.mid(0, block));        // A
    QCOMPARE(chain.mid(block, block), QByteArray(block, '\0')); // U+0F00, in neither font
    // 中 on the chain's baseline: DejaVu Sans at 16 px rises 15 px above it, the bitmap font 14.
    const QByteArray hanzi = chain.mid(2 * block, block), alone = cjk.mid(2 * block, block);
    QVERIFY(alone.count('\0') < block);
    // The chain's baseline sits one row lower than the bitmap font's own, so row 0 of the chain is
    // empty. Chain rows 1 to 19 equal rows 0 to 18 drawn by the bitmap font alone, and the alone
    // drawing's last row falls out of the cell.
    QCOMPARE(rows(hanzi, 16, 0, 1), QByteArray(2, '\0'));
    QCOMPARE(rows(hanzi, 16, 1, 19), rows(alone, 16, 0, 19));

    // The text pane draws the chain as the library does.
    r = run({QStringLiteral("generate"), QStringLiteral("--font-file"), kDejaVu, QStringLiteral("--font-file"), kWqy12,
             QStringLiteral("--font-px"), QStringLiteral("16"), QStringLiteral("--dots"), QStringLiteral("16x20"),
             QStringLiteral("--dir"), QStringLiteral("g"), QStringLiteral("中")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // generate draws the same 16 x 20 cell for 中 with the same chain, byte for byte.
    QCOMPARE(readAll(path("g/dot.bin")), hanzi);
}

// --strict: exit 5 naming the characters, no dot or library file, and the font report written.
void CliFontsTest::strictRefusesWhatNoFontHasAndStillReports()
{
    CliRun r = run({QStringLiteral("generate"), QStringLiteral("--font-file"), kDejaVu, QStringLiteral("--font-px"),
                 QStringLiteral("16"), QStringLiteral("--strict"), QStringLiteral("--font-report"),
                 QStringLiteral("report.txt"), QStringLiteral("Ab中文")});
    // Exit 5 because DejaVu Sans lacks both hanzi. The message lists them in text order after
    // their count.
    QCOMPARE(r.exitCode, 5);
    QVERIFY2(r.err.contains(QStringLiteral("2 characters: 中 文")), qPrintable(r.err));
    // Only the font report is written: no dot file and no other output.
    QCOMPARE(files(), QStringList{QStringLiteral("report.txt")});
    // Each report line gives the code point, the character and the font file's path, or "missing".
    QCOMPARE(readAll(path("report.txt")), (QStringLiteral("U+0041\tA\t%1\nU+0062\tb\t%1\nU+4E2D\t中\tmissing\n"
                                                          "U+6587\t文\tmissing\n")
                                               .arg(kDejaVu)
                                               .toUtf8()));

    QVERIFY(writeAll(path("chars.txt"), QStringLiteral("A中").toUtf8()));
    // A family first, then a file. The first font that has a character draws it, so Unifont draws
    // both characters, and the report names it by family rather than by a path.
    r = run({QStringLiteral("charset"), QStringLiteral("--set"), QStringLiteral("list:chars.txt"), QStringLiteral("--font"),
             QStringLiteral("Unifont"), QStringLiteral("--font-file"), kDejaVu, QStringLiteral("--font-px"),
             QStringLiteral("16"), QStringLiteral("--strict"), QStringLiteral("--out"), QStringLiteral("lib"),
             QStringLiteral("--font-report"), QStringLiteral("lib.txt")});
    QCOMPARE(r.exitCode, 0); // Unifont has both
    QCOMPARE(readAll(path("lib.txt")), QByteArray("U+0041\tA\tUnifont\nU+4E2D\t中\tUnifont\n"));
}

void CliFontsTest::badFontFilesExitTwoWritingNothing_data()
{
    // Per row: the font options, the path the message must quote, and a word or phrase of the
    // reason.
    QTest::addColumn<QStringList>("font");
    QTest::addColumn<QString>("named"); // the path the message names
    QTest::addColumn<QString>("reason");
    const QStringList px{QStringLiteral("--font-px"), QStringLiteral("16")};
    QTest::newRow("missing") << (QStringList{QStringLiteral("--font-file"), QStringLiteral("none.ttf")} + px)
                             << QStringLiteral("none.ttf") << QStringLiteral("No such file");
    QTest::newRow("folder") << (QStringList{QStringLiteral("--font-file"), QStringLiteral("dir")} + px)
                            << QStringLiteral("dir") << QStringLiteral("Is a directory");
    QTest::newRow("FIFO") << (QStringList{QStringLiteral("--font-file"), QStringLiteral("fifo")} + px)
                          << QStringLiteral("fifo") << QStringLiteral("a FIFO");
    QTest::newRow("device") << (QStringList{QStringLiteral("--font-file"), QStringLiteral("/dev/zero")} + px)
                            << QStringLiteral("/dev/zero") << QStringLiteral("a character device");
    QTest::newRow("empty") << (QStringList{QStringLiteral("--font-file"), QStringLiteral("empty.ttf")} + px)
                           << QStringLiteral("empty.ttf") << QStringLiteral("empty");
    QTest::newRow("not a font") << (QStringList{QStringLiteral("--font-file"), QStringLiteral("text.ttf")} + px)
                                << QStringLiteral("text.ttf") << QStringLiteral("not a font");
    QTest::newRow("unreadable gzip") << (QStringList{QStringLiteral("--font-file"), QStringLiteral("bad.pcf.gz")} + px)
                                     << QStringLiteral("bad.pcf.gz") << QStringLiteral("gzip");
    // The #1 suffix asks for face index 1. The message shows that the file holds only face #0.
    QTest::newRow("face out of range") << (QStringList{QStringLiteral("--font-file"), kDejaVu + QStringLiteral("#1")} + px)
                                       << kDejaVu << QStringLiteral("1 face (#0), not #1");
    // A file with an outline font needs --font-px, and the message names that option.
    QTest::newRow("outline without a size") << QStringList{QStringLiteral("--font-file"), kDejaVu} << kDejaVu
                                            << QStringLiteral("--font-px");
    // This bitmap font offers only 16 px, so 12 px is refused.
    QTest::newRow("bitmap without the size")
        << QStringList{QStringLiteral("--font-file"), kWqy12, QStringLiteral("--font-px"), QStringLiteral("12")} << kWqy12
        << QStringLiteral("its sizes are 16 px");
    // With no --font-px, the message shows the size as 12 px, and the later bitmap font in the
    // chain has no strike of that size.
    QTest::newRow("chain with a later bitmap font of another size")
        << QStringList{QStringLiteral("--font-file"), QStringLiteral("/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf"),
                       QStringLiteral("--font-file"), kWqy12}
        << kWqy12 << QStringLiteral("no 12 px strike");
}

// One line naming the path and the reason, exit 2, nothing written, never a hang.
void CliFontsTest::badFontFilesExitTwoWritingNothing()
{
    QFETCH(QStringList, font);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    QDir().mkpath(path("dir"));
    QVERIFY(::mkfifo(path("fifo").toLocal8Bit().constData(), 0600) == 0);
    QVERIFY(writeAll(path("empty.ttf"), {}));
    QVERIFY(writeAll(path("text.ttf"), "just some text\n"));
    // The gzip magic bytes are followed by junk. The length 12 also takes in the literal's
    // terminating zero byte.
    QVERIFY(writeAll(path("bad.pcf.gz"), QByteArray("\x1f\x8b\x08\x00garbage", 12)));
    // The snapshot includes every fixture, so any file a failing run writes, including r.txt,
    // breaks the comparison.
    const QStringList before = files();
    for (const QString& command : {QStringLiteral("generate"), QStringLiteral("charset")}) {
        const QStringList rest = command == QLatin1String("generate")
                                     ? QStringList{QStringLiteral("中")}
                                     : QStringList{QStringLiteral("--set"), QStringLiteral("ascii"), QStringLiteral("--out"),
                                                   QStringLiteral("lib")};
        // Both commands ask for a font report. Unlike a --strict refusal, a bad font file leaves
        // no report behind.
        const CliRun r = run(QStringList{command} + font + QStringList{QStringLiteral("--font-report"), QStringLiteral("r.txt")} + rest);
        QCOMPARE(r.exitCode, 2);
        // Exactly one newline, so the error is a single line.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(QLatin1Char('\'') + named + QLatin1Char('\'')) && r.err.contains(reason), qPrintable(r.err));
        QCOMPARE(files(), before);
    }
}

// scan: over a tree of UTF-8 and GBK sources: the set report gives each character's first use
// in path order; a file that is no text is named on standard error and skipped.
void CliFontsTest::scanSetReportsFirstUsesAndSkippedFiles()
{
    QVERIFY(writeAll(path("src/main.c"), "// \"\xE6\xB3\xA8\" is a comment\n"
                                         "const char *t = \"\xE6\xB8\xA9\xE5\xBA\xA6\\x41\";\n"
                                         "lcd_puts(\"\xE4\xB8\xAD\");\n"));
    QVERIFY(writeAll(path("src/gbk/menu.c"), "char *m = \"\xB2\xCB\xB5\xA5\"; /* \xD6\xD0 */\n"));
    QVERIFY(writeAll(path("src/blob.c"), QByteArray("\x7F" "ELF\0\0\x01\x02", 8)));
    const QStringList common{QStringLiteral("charset"), QStringLiteral("--set"), QStringLiteral("scan:src"),
                             QStringLiteral("--font"), QStringLiteral("Unifont"), QStringLiteral("--font-px"),
                             QStringLiteral("16"), QStringLiteral("--dots"), QStringLiteral("16"), QStringLiteral("--out"),
                             QStringLiteral("lib")};
    CliRun r = run(common + QStringList{QStringLiteral("--set-report"), QStringLiteral("set.txt")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(readAll(path("set.txt")), QStringLiteral("U+83DC\t菜\tsrc/gbk/menu.c:1\n"
                                                      "U+5355\t单\tsrc/gbk/menu.c:1\n"
                                                      "U+6E29\t温\tsrc/main.c:2\n"
                                                      "U+5EA6\t度\tsrc/main.c:2\n"
                                                      "U+0041\tA\tsrc/main.c:2\n"
                                                      "U+4E2D\t中\tsrc/main.c:3\n")
                                           .toUtf8());
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The skipped file is the only line on standard error, and the run still exits 0.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.front().contains(QStringLiteral("src/blob.c")), qPrintable(r.err));
    // Six characters at 32 bytes each make 192 bytes.
    QCOMPARE(readAll(path("lib.bin")).size(), 6 * 32);

    // This run gives no font option and ends with exit 2, and the set report is then not written.
    r = run({QStringLiteral("charset"), QStringLiteral("--set"), QStringLiteral("ascii"), QStringLiteral("--out"),
             QStringLiteral("x"), QStringLiteral("--set-report"), QStringLiteral("set2.txt")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(!QFile::exists(path("set2.txt")));

    // A FIFO or a device as a scan path: one line naming it, nothing written, no hang.
    QVERIFY(::mkfifo(path("fifo").toLocal8Bit().constData(), 0600) == 0);
    for (const QString& bad : {QStringLiteral("fifo"), QStringLiteral("/dev/zero")}) {
        // A comma separates scan paths. The good folder src comes first, and the bad path still
        // stops the whole run.
        r = run({QStringLiteral("charset"), QStringLiteral("--set"), QStringLiteral("scan:src,") + bad,
                 QStringLiteral("--out"), QStringLiteral("y"), QStringLiteral("--set-report"), QStringLiteral("set3.txt")});
        QCOMPARE(r.exitCode, 2);
        // The message ends with the path in quotes and the reason. Neither the set report nor the
        // library is written.
        QVERIFY2(r.err.endsWith(QLatin1Char('\'') + bad + QStringLiteral("': not a regular file or folder\n")), qPrintable(r.err));
        QVERIFY(!QFile::exists(path("set3.txt")) && !QFile::exists(path("y.bin")));
    }
}

// Builds main, which runs the private slots in the order they are declared, calling init before
// each.
QTEST_MAIN(CliFontsTest)
#include "test_cli_fonts.moc"
