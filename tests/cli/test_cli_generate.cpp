// `korvane-cli generate`: files, standard output, exit codes and messages of the real program.
#include "tests/support/CliRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each slot runs the real korvane-cli program through runCli, with m_dir as its working folder.
// Every check on files therefore reads what that run wrote into m_dir, or into the folder named by
// --dir.
class CliGenerateTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and before each data row, so files left by one
    // run can never satisfy the checks of the next.
    void init();
    void writesFilesAndPrintsCharacterZero();
    void batchAndTextFile();
    void pageOrderInvertedBinaryDeclared();
    void characterCellsTakeEveryLetter();
    void longLinesDoNotWrap();
    void characterCellsStartWhereTheirCharacterIs();
    void badOptionsExitTwoWithUsage_data();
    void badOptionsExitTwoWithUsage();
    void unreadableTextFileExitsTwoInOneLine_data();
    void unreadableTextFileExitsTwoInOneLine();
    void textFromStandardInput();
    void characterOutsideGbkExitsThree();
    void nothingToGenerateExitsTwoAndKeepsTheFiles_data();
    void nothingToGenerateExitsTwoAndKeepsTheFiles();
    void unwritableFileExitsFour();
    void unwritableStandardOutputExitsFour();
    void helpGoesToStandardOutput();
    void frontVersionHelpAndUnknownCommands();
    void showDrawsDotBinAndByteText();
    void levelsAreWrittenAndShownAtEveryDepth();

private:
    // run puts "generate" in front of the arguments. runCli passes them unchanged, so the same
    // helpers also drive show, help, ports and --version.
    CliRun run(QStringList args, const QByteArray& input = {});
    CliRun runCli(const QStringList& args, const QByteArray& input = {});

    // A single QTemporaryDir serves the whole test object. init empties it rather than replacing
    // it, so every run uses the same path.
    QTemporaryDir m_dir;
};

void CliGenerateTest::init()
{
    emptyFolder(m_dir.path());
}

// args is taken by value so that prepend changes only this copy, never the caller's list.
CliRun CliGenerateTest::run(QStringList args, const QByteArray& input)
{
    args.prepend(QStringLiteral("generate"));
    return runCli(args, input);
}

// The leading :: picks the free runCli helper; without it, name lookup would find this member and
// call itself forever.
CliRun CliGenerateTest::runCli(const QStringList& args, const QByteArray& input)
{
    // As on servers and CI runners: Qt notes the missing runtime folder, and the command
    // line must keep that off standard error, which carries its own messages only.
    return ::runCli(args, {.folder = m_dir.path(), .input = input, .withoutRuntimeDir = true});
}

void CliGenerateTest::writesFilesAndPrintsCharacterZero()
{
    // Vertical scan with --reverse: each 16-dot column becomes two bytes. Standard output shows
    // only the first character, as 4 DB lines of 8 values, which are the same 32 bytes that
    // dot.bin holds below.
    const CliRun r = run({"--font", "Unifont", "--font-px", "16", "--dots", "16", "--scan", "v", "--reverse",
                       QStringLiteral("中A")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // unifont 4E2D taken column by column, first pixel in bit 0.
    QCOMPARE(r.out, QStringLiteral(";你输入的字为:   宽×高=16×16\n"
                                   "DB  000H, 000H, 000H, 000H, 0F0H, 00FH, 010H, 004H\n"
                                   "DB  010H, 004H, 010H, 004H, 010H, 004H, 0FFH, 0FFH\n"
                                   "DB  010H, 004H, 010H, 004H, 010H, 004H, 010H, 004H\n"
                                   "DB  0F0H, 00FH, 000H, 000H, 000H, 000H, 000H, 000H\n"));
    QFile dot(m_dir.filePath(QStringLiteral("dot.bin")));
    QVERIFY(dot.open(QIODevice::ReadOnly));
    // 64 hex digits are 32 bytes, so dot.bin holds exactly one 16×16 cell: 256 dots at 8 dots a
    // byte.
    QCOMPARE(dot.readAll().toHex().toUpper(), QByteArray("00000000F00F1004100410041004FFFF1004100410041004F00F000000000000"));
    // 16 columns of 16 symbols of two bytes, each column ended by CR LF.
    QCOMPARE(QFileInfo(m_dir.filePath(QStringLiteral("abc1.txt"))).size(), 16 * (2 * 16 + 2));
}

// Text from a UTF-8 file with a byte order mark, written to another folder with --dir. With
// --format c51 the batch run writes DotC.C instead of DotA.ASM.
void CliGenerateTest::batchAndTextFile()
{
    QFile text(m_dir.filePath(QStringLiteral("in.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("\xEF\xBB\xBF\xE4\xB8\xAD\n\xE5\xAD\x97"); // byte order mark, 中 LF 字
    text.close();
    const QString out = m_dir.filePath(QStringLiteral("out"));
    // The --dir folder must exist before the run; unwritableFileExitsFour shows that a missing one
    // is not created.
    QDir().mkpath(out);

    // The --name=value spelling is accepted as well as a separate value word.
    const CliRun r = run({"--text-file", text.fileName(), "--font=Unifont", "--font-px=16", "--dots=16",
                       "--format", "c51", "--batch", "--dir", out});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral(";你输入的字为:   宽×高=16×16\n0x01, 0x00, 0x01, 0x00,")));
    QFile dot(out + QStringLiteral("/dot.bin"));
    QVERIFY(dot.open(QIODevice::ReadOnly));
    // The line break is no cell: 中 from line 0, 字 from line 1.
    QCOMPARE(dot.readAll().toHex().toUpper(),
             QByteArray("01000100010001003FF8210821082108210821083FF821080100010001000100"
                        "020001007FFE400280041FE0004000800100FFFE010001000100010005000200"));
    QVERIFY(QFile::exists(out + QStringLiteral("/DotC.C")));
    QVERIFY(QFile::exists(out + QStringLiteral("/DotT.TXT")));
    QVERIFY(!QFile::exists(out + QStringLiteral("/DotA.ASM")));
    // With --dir, nothing lands in the working folder.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("dot.bin"))));
}

void CliGenerateTest::pageOrderInvertedBinaryDeclared()
{
    // unifont 4E2D in pages of 8 rows, a byte per column, worked out from unifont.hex's rows
    // 0100 x4, 3FF8, 2108 x5, 3FF8, 2108, 0100 x4.
    CliRun r = run({"--font", "Unifont", "--font-px", "16", "--dots", "16x16", "--scan", "page", "--format", "c51",
                 "--per-line", "16", QStringLiteral("中")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral(";你输入的字为:   宽×高=16×16\n"
                                   "0x00, 0x00, 0x0F, 0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08, 0x0F, 0x00, 0x00, 0x00, \n"
                                   "0x00, 0x00, 0xF0, 0x20, 0x20, 0x20, 0x20, 0xFF, 0x20, 0x20, 0x20, 0x20, 0xF0, 0x00, 0x00, 0x00, \n"));

    // The same glyph inverted, in binary; with a declaration in the batch file.
    r = run({"--font", "Unifont", "--font-px", "16", "--dots", "16", "--scan", "page", "--invert", "--radix", "bin",
             "--per-line", "4", "--array", "glyphs", "--qualifier", "__code", "--format", "c51", "--batch",
             QStringLiteral("中")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral("\n0b11111111, 0b11111111, 0b11110000, 0b11110111, \n")));
    QFile c(m_dir.filePath(QStringLiteral("DotC.C")));
    QVERIFY(c.open(QIODevice::ReadOnly));
    const QByteArray text = c.readAll();
    QVERIFY(text.startsWith("unsigned char __code glyphs[] = {\r\n/* "));
    // The batch file ends each line with CR LF and closes the array with "};".
    QVERIFY(text.endsWith("0b00001111, 0b11111111, 0b11111111, 0b11111111, \r\n\r\n\r\n};\r\n"));
}

void CliGenerateTest::characterCellsTakeEveryLetter()
{
    // unifont.hex 0041 to 0044, and 4E2D's left half.
    const QByteArray a = "0000000018242442427E424242420000", b = "000000007C4242427C424242427C0000",
                     c = "000000003C42424040404042423C0000", d = "00000000784442424242424244780000";
    // dot.bin is read again after each run. A missing file gives an empty array, so the comparison
    // fails instead of the read.
    const auto dots = [&] {
        QFile f(m_dir.filePath("dot.bin"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toHex().toUpper() : QByteArray();
    };
    QCOMPARE(run({"--font", "Unifont", "--font-px", "16", "--dots", "8x16", "ABCD"}).exitCode, 0);
    QCOMPARE(dots(), a + c); // a cell per two bytes: A and C
    // With --char-cells the cells follow the characters rather than the raster. The line break
    // gives no cell, so A, B, C, 中 and D give five blocks.
    QCOMPARE(run({"--font", "Unifont", "--font-px", "16", "--dots", "8x16", "--char-cells", "--format", "c51",
                  "--batch", QStringLiteral("AB\nC中D")})
                 .exitCode,
             0);
    // 中 is 16 dots wide but contributes only one 8×16 block: its left half.
    QCOMPARE(dots(), a + b + c + QByteArray("010101013F21212121213F2101010101") + d);
    QFile batch(m_dir.filePath("DotC.C"));
    QVERIFY(batch.open(QIODevice::ReadOnly));
    const QByteArray text = batch.readAll();
    // Each block is headed by its own character: one byte for a letter, two for 中.
    QVERIFY(text.startsWith("/* \xD4\xB4\xCE\xC4\xBC\xFE / \xCE\xC4\xD7\xD6 :A,  "));
    QVERIFY(text.contains(":\xD6\xD0,  "));
    // Five block headers, one for each cell written to dot.bin.
    QCOMPARE(text.count("/* \xD4\xB4"), 5);
}

void CliGenerateTest::longLinesDoNotWrap()
{
    // 120 characters a line: far wider than any default window, so a pane that wrapped
    // would leave the later cells blank.
    const QString line = QString(120, QChar(0x4E2D));
    const CliRun r = run({"--font", "Unifont", "--font-px", "16", "--dots", "16", line + QLatin1Char('\n') + line});
    QCOMPARE(r.exitCode, 0);
    QFile dot(m_dir.filePath(QStringLiteral("dot.bin")));
    QVERIFY(dot.open(QIODevice::ReadOnly));
    const QByteArray all = dot.readAll();
    // 2 lines × 120 characters = 240 cells of 32 bytes each; the line break between them adds
    // none.
    QCOMPARE(all.size(), 240 * 32);
    const QByteArray glyph = QByteArray::fromHex("01000100010001003FF8210821082108210821083FF821080100010001000100");
    // Cells 119 and 239 are the last of each line, the ones a wrapped pane would leave blank.
    QCOMPARE(all.mid(119 * 32, 32).toHex(), glyph.toHex());
    QCOMPARE(all.mid(239 * 32, 32).toHex(), glyph.toHex());
}

void CliGenerateTest::characterCellsStartWhereTheirCharacterIs()
{
    // 'A' is 8 pixels wide in Unifont, so 中's cell starts at x = 8: 8 x 16 windows hold the
    // letter and then the left half of the hanzi (unifont.hex 0041, and 4E2D's first bytes).
    const CliRun r = run({"--font", "Unifont", "--font-px", "16", "--dots", "8x16", "--char-cells", QStringLiteral("A中")});
    QCOMPARE(r.exitCode, 0);
    QFile dot(m_dir.filePath(QStringLiteral("dot.bin")));
    QVERIFY(dot.open(QIODevice::ReadOnly));
    // Two blocks of 16 bytes, each one byte per row of 8 dots: A first, then the left half of 中.
    QCOMPARE(dot.readAll().toHex().toUpper(), QByteArray("0000000018242442427E424242420000"
                                                         "010101013F21212121213F2101010101"));
}

void CliGenerateTest::badOptionsExitTwoWithUsage_data()
{
    // message is matched only as the start of standard error, so rows that stop short leave the
    // rest of the message unchecked.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no text") << QStringList{"--dots", "16"} << "no TEXT given";
    // An empty argument counts as a TEXT, so it gets its own message rather than "no TEXT given".
    QTest::newRow("empty text") << QStringList{""} << "the text is empty";
    QTest::newRow("dot size") << QStringList{"--dots", "0", "x"} << "--dots wants N or WxH with sides from 1 to 256, not '0'";
    QTest::newRow("dot width") << QStringList{"--dots=257x8", "x"} << "--dots wants N or WxH";
    QTest::newRow("dot height") << QStringList{"--dots=8x", "x"} << "--dots wants N or WxH";
    QTest::newRow("scan") << QStringList{"--scan", "d", "x"} << "--scan wants h, v, page or band, not 'd'";
    QTest::newRow("radix") << QStringList{"--radix", "oct", "x"} << "--radix wants hex, dec or bin";
    QTest::newRow("depth") << QStringList{"--bpp", "3", "x"} << "--bpp wants 1, 2, 4 or 8, not '3'";
    QTest::newRow("depth in page order")
        << QStringList{"--scan", "page", "--bpp=2", "x"}
        << "--bpp 2 packs levels along rows or columns: --scan page keeps 8 single dots a byte and works at --bpp 1 "
           "only; use --scan h or v";
    QTest::newRow("depth in band order") << QStringList{"--bpp", "8", "--scan", "band", "x"} << "--bpp 8 packs levels";
    QTest::newRow("per line") << QStringList{"--per-line", "65", "x"} << "--per-line wants 1 to 64";
    QTest::newRow("array") << QStringList{"--array", "2dots", "x"} << "--array wants a C identifier";
    QTest::newRow("format") << QStringList{"--format", "asm", "x"} << "--format wants a51 or c51";
    QTest::newRow("pixel size") << QStringList{"--font-px", "0", "x"} << "--font-px wants";
    QTest::newRow("font") << QStringList{"--font", "No Such Family 42", "x"} << "unknown font family";
    QTest::newRow("unknown") << QStringList{"--colour", "x"} << "unknown option --colour";
    // Options after the TEXT are still parsed.
    QTest::newRow("unknown, last") << QStringList{"x", "--bogus"} << "unknown option --bogus";
    QTest::newRow("unknown, single dash") << QStringList{"-colour", "x"} << "unknown option -colour";
    QTest::newRow("flag with value") << QStringList{"--reverse=yes", "x"} << "option --reverse takes no value";
    // --dir as the last word has nothing left to take as its value.
    QTest::newRow("missing value") << QStringList{"x", "--dir"} << "option --dir needs a value";
    QTest::newRow("two texts") << QStringList{"x", "y"} << "more than one TEXT";
    QTest::newRow("text and file") << QStringList{"x", "--text-file", "f"} << "give either TEXT or --text-file";
}

// Every bad option must give exit code 2, the prefixed message, the usage line on standard error,
// nothing on standard output and no file written.
void CliGenerateTest::badOptionsExitTwoWithUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun r = run(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("korvane-cli generate: ") + message), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("\nusage: korvane-cli generate [options] TEXT\n")));
    QCOMPARE(r.out, QString());
    // QDir::Files lists only files, so this proves that the rejected run created no output file
    // before failing.
    QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

void CliGenerateTest::unreadableTextFileExitsTwoInOneLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    // The expected reasons are the system's error texts, and these rows use Linux paths under /
    // and /proc.
    QTest::newRow("missing") << "/nonexistent/t.txt" << "No such file or directory";
    QTest::newRow("directory") << "/tmp" << "Is a directory";
    QTest::newRow("read fails") << "/proc/self/mem" << "Input/output error";
}

void CliGenerateTest::unreadableTextFileExitsTwoInOneLine()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const CliRun r = run({"--text-file", file});
    QCOMPARE(r.exitCode, 2);
    // The whole standard error is compared: one line, with no usage appended, unlike the option
    // errors above.
    QCOMPARE(r.err, QStringLiteral("korvane-cli generate: cannot read '%1': %2\n").arg(file, reason));
    QCOMPARE(r.out, QString());
}

void CliGenerateTest::textFromStandardInput()
{
    // "-" as --text-file reads the text from standard input; here that is 中 in UTF-8 with no byte
    // order mark.
    const CliRun r = run({"--text-file", "-", "--font", "Unifont", "--font-px=16", "--dots=16", "--format=c51"},
                      "\xE4\xB8\xAD");
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral(";你输入的字为:   宽×高=16×16\n0x01, 0x00, 0x01, 0x00,")));
}

void CliGenerateTest::characterOutsideGbkExitsThree()
{
    // 😀 has no GBK form. Its position is counted from 1, so it is character 2, and the run exits 3
    // before any file is written.
    const CliRun r = run({QStringLiteral("中😀")});
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(r.err, QStringLiteral("korvane-cli generate: 第 2 个字符“😀”(U+1F600)无法用 GBK 编码表示\n"));
    QCOMPARE(r.out, QString());
    QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

// Each row is a text that yields no character cell at --dots 32.
void CliGenerateTest::nothingToGenerateExitsTwoAndKeepsTheFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("line break") << QStringList{"\n"};
    QTest::newRow("line break, batch") << QStringList{"--batch", "\n"};
    QTest::newRow("one letter, batch") << QStringList{"--batch", "A"};
    QTest::newRow("line breaks, character cells") << QStringList{"--char-cells", "--batch", "\r\n\n"};
}

void CliGenerateTest::nothingToGenerateExitsTwoAndKeepsTheFiles()
{
    QFETCH(QStringList, args);
    // The first run fills the folder. Without --format, the batch writes DotA.ASM rather than
    // DotC.C.
    const CliRun first = run({"--dots", "32", "--batch", QStringLiteral("中")});
    QCOMPARE(first.exitCode, 0);
    const QStringList names{"DotA.ASM", "DotT.TXT", "abc1.txt", "dot.bin"};
    QMap<QString, QByteArray> before;
    for (const QString& name : names) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        before[name] = f.readAll();
        // A non-empty file makes the later equality prove the content was kept, not that both
        // reads were empty.
        QVERIFY(!before[name].isEmpty());
    }

    const CliRun r = run(QStringList{"--dots", "32"} + args);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err, QStringLiteral("korvane-cli generate: nothing to generate: the text has no character cell\n"));
    QCOMPARE(r.out, QString());
    for (const QString& name : names) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.readAll() == before[name], qPrintable(name));
    }
    // No extra file appears either.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name), names);
}

void CliGenerateTest::unwritableFileExitsFour()
{
    const QString dir = m_dir.filePath(QStringLiteral("missing"));
    // No --batch here, so only dot.bin and abc1.txt are attempted. Both failures are reported on
    // one line, joined by "; ", and the run exits 4.
    const CliRun r = run({"--dots", "16", "--dir", dir, QStringLiteral("中")});
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(r.err, QStringLiteral("korvane-cli generate: 无法写入文件 \"%1/dot.bin\": No such file or directory; "
                                   "无法写入文件 \"%1/abc1.txt\": No such file or directory\n").arg(dir));
    QCOMPARE(r.out, QString());
}

void CliGenerateTest::unwritableStandardOutputExitsFour()
{
    // The binary is started directly because standard output must be a file. /dev/full accepts the
    // open, but every write to it fails with "No space left on device".
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/korvane-cli"),
            {QStringLiteral("generate"), QStringLiteral("--dots"), QStringLiteral("8"), QStringLiteral("中")});
    // The wait is capped at 60000 ms so that a hung program fails the test instead of blocking it.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 4);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             QStringLiteral("korvane-cli generate: cannot write standard output: No space left on device\n"));
}

void CliGenerateTest::helpGoesToStandardOutput()
{
    // Help asked for is no error: exit code 0 and usage on standard output, while option errors
    // put usage on standard error.
    const CliRun r = run({"--help"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("usage: korvane-cli generate [options] TEXT\n")));
    QCOMPARE(r.err, QString());
}

void CliGenerateTest::frontVersionHelpAndUnknownCommands()
{
    CliRun r = runCli({"--version"});
    QCOMPARE(r.exitCode, 0);
    // The version line must be exactly "korvane-cli", a space, two dot-separated numbers and a
    // line break.
    QVERIFY2(QRegularExpression(QStringLiteral("^korvane-cli \\d+\\.\\d+\\n$")).match(r.out).hasMatch(), qPrintable(r.out));

    // "help send" and "send --help" must give the same usage.
    r = runCli({"help", "send"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("usage: korvane-cli send FILE")));
    r = runCli({"send", "--help"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("usage: korvane-cli send FILE")));

    r = runCli({"help", "frobnicate"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.startsWith(QStringLiteral("korvane-cli: unknown command 'frobnicate'\n")));
    r = runCli({"frobnicate"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.startsWith(QStringLiteral("korvane-cli: unknown command 'frobnicate'\n")));
    // Whatever this machine has, the list is well formed and its absence is no failure.
    r = runCli({"ports", "--json"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith("[") && r.out.endsWith("]\n"), qPrintable(r.out));
    // An extra word after ports is rejected with exit code 2.
    r = runCli({"ports", "extra"});
    QCOMPARE(r.exitCode, 2);

    // Without a command, the top-level usage goes to standard error with exit code 2.
    r = runCli({});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.startsWith(QStringLiteral("usage: korvane-cli COMMAND")));
}

void CliGenerateTest::showDrawsDotBinAndByteText()
{
    // unifont 4E2D, as unifont.hex draws it.
    const QString glyph = QStringLiteral(".......#........\n.......#........\n.......#........\n.......#........\n"
                                         "..###########...\n..#....#....#...\n..#....#....#...\n..#....#....#...\n"
                                         "..#....#....#...\n..#....#....#...\n..###########...\n..#....#....#...\n"
                                         ".......#........\n.......#........\n.......#........\n.......#........\n");
    // Raw bytes in every order and polarity, and the batch file's text with its header.
    for (const QStringList& layout : {QStringList{}, QStringList{"--scan=page", "--reverse", "--invert"},
                                      QStringList{"--scan=band", "--invert"}, QStringList{"--scan=v"}}) {
        QCOMPARE(run(QStringList{"--font", "Unifont", "--font-px", "16", "--dots", "16", "--format", "c51", "--batch",
                                 QStringLiteral("中中")} + layout).exitCode, 0);
        CliRun r = runCli(QStringList{"show", m_dir.filePath("dot.bin"), "--dots", "16", "--ascii"} + layout);
        QCOMPARE(r.err, QString());
        // Two 中 give two drawings separated by an empty line.
        QCOMPARE(r.out, glyph + "\n" + glyph);
        // No --dots here: the size comes from the header that the batch file carries.
        r = runCli(QStringList{"show", m_dir.filePath("DotC.C"), "--ascii"} + layout);
        QCOMPARE(r.out, glyph + "\n" + glyph);
    }

    QFile text(m_dir.filePath("bytes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // The values are 0x80, 0x01, 0xFF and 7, mixing commas, spaces, line breaks and a decimal
    // value.
    text.write("0x80, 0x01,\n0xFF 7");
    text.close();
    CliRun r = runCli({"show", text.fileName(), "--dots=8x2"});
    QCOMPARE(r.exitCode, 0);
    // With --dots=8x2, two blocks of 2 bytes. 0x80 sets only the left dot, 0x01 only the right
    // one, 0xFF all eight and 7 the last three.
    QCOMPARE(r.out, QStringLiteral("■□□□□□□□\n□□□□□□□■\n\n■■■■■■■■\n□□□□□■■■\n"));
    // 8×3 needs 3 bytes a block: 4 values give 1 block and 1 byte left over, reported on standard
    // error while the exit code stays 0.
    r = runCli({"show", text.fileName(), "--dots=8x3"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringLiteral("korvane-cli show: %1: 1 byte left over after 1 whole block of 3 bytes\n").arg(text.fileName()));

    QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    text.write("DB  001H, 002H\nDB  0FFH, 1FFH\n");
    text.close();
    // What does not read wholly as byte text is raw bytes (dots can look like letters); a
    // text that began as byte text says where it stopped.
    r = runCli({"show", text.fileName(), "--dots=8x3", "--ascii"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringLiteral("korvane-cli show: %1: line 2, column 11: value '1FFH' is over 255; drawn as raw bytes\n")
                        .arg(text.fileName()));
    QVERIFY(r.out.startsWith(QStringLiteral(".#...#..\n.#....#.\n..#.....\n\n"))); // "DB "
}

void CliGenerateTest::levelsAreWrittenAndShownAtEveryDepth()
{
    // A bitmap font has no partly covered pixel: every pixel of its 中 is empty or full.
    const QString font = QStringLiteral("/usr/share/fonts/X11/misc/wenquanyi_13px.pcf");
    // The test is skipped, not failed, on machines without this font file.
    if (!QFileInfo::exists(font))
        QSKIP("the WenQuanYi bitmap font is not installed");
    const QString glyph = QStringLiteral("......#.........\n......#.........\n.###########....\n.#....#....#....\n"
                                         ".#....#....#....\n.#....#....#....\n.###########....\n.#....#....#....\n"
                                         "......#.........\n......#.........\n......#.........\n......#.........\n"
                                         "......#.........\n................\n................\n................\n");
    // At --bpp 4 a 16-pixel row takes 16 × 4 / 8 = 8 bytes, which is why each printed line holds 8
    // values.
    CliRun r = run({"--font-file", font, "--dots", "16", "--bpp", "4", "--format", "c51", "--batch", QStringLiteral("中")});
    QCOMPARE(r.exitCode, 0);
    // Pixel 6 of the top row is the high half of the row's fourth byte.
    QVERIFY2(r.out.startsWith(QStringLiteral(";你输入的字为:   宽×高=16×16   位深=4\n"
                                             "0x00, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, \n")),
             qPrintable(r.out));
    // 16 rows × 8 bytes = 128 bytes.
    QCOMPARE(QFileInfo(m_dir.filePath("dot.bin")).size(), 16 * 8);
    // DotC.C's header gives the depth, so show needs no --bpp here.
    r = runCli({"show", m_dir.filePath("DotC.C"), "--ascii"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, glyph);
    // Depths 2 and 8, the second one also with vertical scan, reversed and inverted, must draw the
    // same glyph.
    for (const QStringList& layout : {QStringList{"--bpp=2"}, QStringList{"--bpp=8", "--scan=v", "--reverse", "--invert"}}) {
        QCOMPARE(run(QStringList{"--font-file", font, "--dots", "16", QStringLiteral("中")} + layout).exitCode, 0);
        r = runCli(QStringList{"show", m_dir.filePath("dot.bin"), "--dots", "16", "--ascii"} + layout);
        QCOMPARE(r.out, glyph);
    }

    // Levels between empty and full as shades: 0, 1, 2 and 3 of 3.
    QFile text(m_dir.filePath("levels.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // 0x1B is 00 01 10 11 in binary: four 2-bit pixels at levels 0, 1, 2 and 3, with the first
    // pixel in the high bits.
    text.write(";宽×高=4×1   位深=2\n0x1B\n");
    text.close();
    r = runCli({"show", text.fileName(), "--ascii"});
    QCOMPARE(r.out, QStringLiteral(".:*#\n"));
    r = runCli({"show", text.fileName()});
    QCOMPARE(r.out, QStringLiteral("□░▓■\n"));
    QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A header with a depth of 3 is refused with exit code 2.
    text.write(";宽×高=4×1   位深=3\n0x1B\n");
    text.close();
    r = runCli({"show", text.fileName()});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("the header names 3 bits a pixel")), qPrintable(r.err));
}

QTEST_MAIN(CliGenerateTest)
#include "test_cli_generate.moc"
