// `korvane-cli charset`: whole character libraries from the real program. Blocks are checked
// against unifont.hex's published bits and against what `generate` makes of each character
// alone; the header is checked by a gcc program that finds blocks through it.
#include "tests/support/CliRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// A QtTest suite that runs korvane-cli's charset command as a child process in one temporary
// folder. Each slot compares exit codes, standard output and standard error word for word, then
// inspects the files left behind. Slots run in the order declared below, and each one starts from
// an emptied folder.
class CliCharsetTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void gb2312IsTheClassicFontFileOfGenerateBlocks();
    void listFoundThroughItsHeaderByAProgram();
    void emptySlotsAreEmptyInTheirPolarity();
    void levelsAreTheBlocksGenerateMakes();
    void missingGlyphsAreSummedUpAndStrictWritesNothing();
    // Supplies one row per bad command line; the slot below runs each row against the same
    // fixtures and expects the same outcome: exit 2, one message and no files.
    void badInputExitsTwoWritingNothing_data();
    void badInputExitsTwoWritingNothing();
    void unwritableFolderExitsFour();
    void tooLittleSpaceExitsFourBeforeDrawing();
    void failureMidwayKeepsTheOldFiles();
    void stoppedBySignalKeepsTheOldFiles();

private:
    // Every call runs a new process. Its output and error text come back in a CliRun value for the
    // caller to check.
    CliRun run(QStringList args);
    // The block `generate` makes of `character` alone, in Unifont 16 at 16 x 16.
    QByteArray generated(const QString& character, const QStringList& extra = {});
    QStringList files(const QString& dir = QString()) const;

    // The suite's shared folder. It lives as long as the test object, so every slot works in the
    // same path, and init clears it between slots.
    QTemporaryDir m_dir;
};

// Runs before every slot, and before every data row. Files from an earlier slot would otherwise
// appear in the names that files() returns and break its exact comparisons.
void CliCharsetTest::init()
{
    emptyFolder(m_dir.path());
}

// Puts the subcommand in front of the caller's arguments and uses m_dir as the working folder.
// Relative --out prefixes, list: files and the folder named in messages therefore resolve inside
// it.
CliRun CliCharsetTest::run(QStringList args)
{
    args.prepend(QStringLiteral("charset"));
    return runCli(args, {.folder = m_dir.path()});
}

// Runs generate in a temporary folder of its own, so its dot.bin never mixes with the files under
// test in m_dir. On a failed run it returns an empty array, and the callers' size checks then fail
// before any block comparison.
QByteArray CliCharsetTest::generated(const QString& character, const QStringList& extra)
{
    QTemporaryDir dir;
    const CliRun r = runCli(QStringList{"generate", "--font", "Unifont", "--font-px", "16", "--dots", "16"} + extra +
                                QStringList{character},
                            {.folder = dir.path()});
    if (r.exitCode != 0)
        return {};
    return readAll(dir.filePath(QStringLiteral("dot.bin")));
}

// Lists names in m_dir, or in its subfolder dir, sorted by name. Folders are included, so a
// leftover folder also breaks an exact comparison.
QStringList CliCharsetTest::files(const QString& dir) const
{
    // Hidden files too, so a temporary file left behind shows; the folder's lock file stays
    // by design.
    QStringList names = QDir(m_dir.filePath(dir)).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                                             QDir::Name);
    names.removeAll(QStringLiteral(".korvane.lock"));
    return names;
}

// GB2312 as a 94 x 94 table. Rows A1 through F7 make 87 rows of 94 cells, 8178 slots in all, and
// each slot takes 32 bytes at 16 x 16 dots, so the .bin holds 261,696 bytes.
void CliCharsetTest::gb2312IsTheClassicFontFileOfGenerateBlocks()
{
    // The lib folder must exist first. unwritableFolderExitsFour shows that a missing output
    // folder is refused with exit 4.
    QDir().mkpath(m_dir.filePath(QStringLiteral("lib")));
    const CliRun r = run({"--set", "gb2312", "--font", "Unifont", "--font-px", "16", "--dots", "16", "--format", "c51",
                       "--out", "lib/hzk16"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // The .h and .c sizes are read back from the files on disk, so only the .bin size is fixed
    // here. The report lists the three files in the order .bin, .h, .c.
    QCOMPARE(r.out, QStringLiteral("lib/hzk16.bin  261696 bytes\nlib/hzk16.h  %1 bytes\nlib/hzk16.c  %2 bytes\n")
                        .arg(QFileInfo(m_dir.filePath("lib/hzk16.h")).size())
                        .arg(QFileInfo(m_dir.filePath("lib/hzk16.c")).size()));
    // Only the library: no dot.bin or abc1.txt, here or there.
    QCOMPARE(files(), QStringList{"lib"});
    QCOMPARE(files("lib"), (QStringList{"hzk16.bin", "hzk16.c", "hzk16.h"}));

    const QByteArray library = readAll(m_dir.filePath(QStringLiteral("lib/hzk16.bin")));
    QCOMPARE(library.size(), 8178 * 32);
    const auto block = [&](unsigned code) {
        // Turns a two-byte code into a slot offset. The high byte minus A1 picks the row of 94
        // cells, and the low byte minus A1 picks the cell. For D6D0: (0xD6 - 0xA1) = 53 and (0xD0
        // - 0xA1) = 47, so the offset is (53 * 94 + 47) * 32 = 5029 * 32 = 160,928.
        return library.mid((((code >> 8) - 0xA1) * 94 + ((code & 0xFF) - 0xA1)) * 32, 32);
    };
    // The classic file: 啊 B0A1, the first hanzi, at ((B0 - A1) * 94 + 0) * 32, unifont.hex 554A.
    QCOMPARE(library.mid((0xB0 - 0xA1) * 94 * 32, 32).toHex().toUpper(),
             QByteArray("00000EFCEA08AA08AAE8AAA8ACA8AAA8AAA8AAA8EAE8AAA80C08080808280810"));
    // D6D0 is the slot that levelsAreTheBlocksGenerateMakes pairs with 中. It is checked here
    // against a fixed hexadecimal string.
    QCOMPARE(block(0xD6D0).toHex().toUpper(), QByteArray("01000100010001003FF8210821082108210821083FF821080100010001000100"));
    // A2A1 is no GB2312 character: an empty glyph keeps every later block in its place.
    QCOMPARE(block(0xA2A1), QByteArray(32, '\0'));

    // Each block is what `generate` makes of its character alone.
    const struct {
        unsigned code;
        const char16_t* character;
    } sample[] = {{0xA1A2, u"、"}, {0xA3E1, u"ａ"}, {0xA4A1, u"ぁ"}, {0xA6B8, u"Ω"}, {0xD7D6, u"字"}, {0xF7FE, u"齄"}};
    for (const auto& s : sample) {
        const QByteArray expected = generated(QString::fromUtf16(s.character));
        // A 32-byte result shows that generate succeeded at 16 x 16. A failed run returns an empty
        // array and stops the test here, before the slot comparison.
        QCOMPARE(expected.size(), 32);
        QCOMPARE(block(s.code).toHex(), expected.toHex());
    }

    // The source text: a comment naming each glyph, then its lines.
    const QByteArray source = readAll(m_dir.filePath(QStringLiteral("lib/hzk16.c")));
    // The comment before each slot holds the slot's own two code bytes, unconverted, followed by
    // the code in hexadecimal. Lines end in CR LF.
    QVERIFY(source.startsWith("/* \xA1\xA1 A1A1 */\r\n0x00, 0x00,"));
    QVERIFY(source.contains("/* \xB0\xA1 B0A1 */\r\n0x00, 0x00, 0x0E, 0xFC, 0xEA, 0x08, 0xAA, 0x08, \r\n"));
    // A slot with no character gets a comment of another form: text in parentheses comes before
    // its code, so empty slots can be told apart in the source.
    QVERIFY(source.contains("/* (\xBF\xD5) A2A1 */\r\n"));
}

// A list set in the a51 format must give a header through which a strict C99 program finds each
// block. The prefix glyphs becomes the GLYPHS_BLOCK_BYTES macro and the glyphs_offset function
// that lookup.c uses.
void CliCharsetTest::listFoundThroughItsHeaderByAProgram()
{
    if (QStandardPaths::findExecutable(QStringLiteral("cc")).isEmpty())
        QSKIP("no C compiler");
    writeAll(m_dir.filePath(QStringLiteral("chars.txt")), "字库\n中文A\n");
    const CliRun r = run({"--set", "list:chars.txt", "--font", "Unifont", "--font-px", "16", "--dots", "16", "--format",
                       "a51", "--out", "glyphs"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // The a51 format writes an .asm source where c51 writes a .c. The list file stays, and nothing
    // else is added.
    QCOMPARE(files(), (QStringList{"chars.txt", "glyphs.asm", "glyphs.bin", "glyphs.h"}));

    // Looks each GBK code up through the header and prints its block in hexadecimal.
    writeAll(m_dir.filePath(QStringLiteral("lookup.c")), R"(#include <stdio.h>
#include <stdlib.h>
#include "glyphs.h"

int main(int argc, char **argv)
{
    FILE *f = fopen("glyphs.bin", "rb");
    unsigned char block[GLYPHS_BLOCK_BYTES];
    int i, k;
    if (!f)
        return 2;
    for (i = 1; i < argc; ++i) {
        long offset = glyphs_offset(strtoul(argv[i], NULL, 16));
        if (offset < 0) {
            printf("-1\n");
            continue;
        }
        if (fseek(f, offset, SEEK_SET) != 0 || fread(block, 1, sizeof block, f) != sizeof block)
            return 3;
        for (k = 0; k < GLYPHS_BLOCK_BYTES; ++k)
            printf("%02X", block[k]);
        printf("\n");
    }
    return 0;
}
)");
    QProcess cc;
    cc.setWorkingDirectory(m_dir.path());
    // With -Wall, -Wextra, -pedantic-errors and -Werror, any warning that the generated header
    // causes fails the compile. cc's standard error then becomes the failure message.
    cc.start(QStringLiteral("cc"), {"-std=c99", "-pedantic-errors", "-Wall", "-Wextra", "-Werror", "-o", "lookup", "lookup.c"});
    QVERIFY(cc.waitForFinished(60000));
    QVERIFY2(cc.exitCode() == 0, cc.readAllStandardError().constData());
    QProcess lookup;
    lookup.setWorkingDirectory(m_dir.path());
    // 字 库 中 文 by their GBK codes, A by its byte, and 啊, which the list lacks.
    lookup.start(m_dir.filePath(QStringLiteral("lookup")), {"D7D6", "BFE2", "D6D0", "CEC4", "41", "B0A1"});
    QVERIFY(lookup.waitForFinished(60000));
    QCOMPARE(lookup.exitCode(), 0);
    const QList<QByteArray> found = lookup.readAllStandardOutput().split('\n');
    // Six codes print six lines. The output's final newline leaves an empty seventh piece after
    // the split.
    QCOMPARE(found.size(), 7);
    QCOMPARE(found[0], generated(QStringLiteral("字")).toHex().toUpper());
    QCOMPARE(found[1], generated(QStringLiteral("库")).toHex().toUpper());
    QCOMPARE(found[2], generated(QStringLiteral("中")).toHex().toUpper());
    QCOMPARE(found[3], generated(QStringLiteral("文")).toHex().toUpper());
    // A letter alone is a cell of its own only with --char-cells.
    QCOMPARE(found[4], generated(QStringLiteral("A"), {"--char-cells"}).toHex().toUpper());
    // unifont.hex 0041 in the left half.
    QCOMPARE(found[4], QByteArray("0000000000000000180024002400420042007E00420042004200420000000000"));
    // glyphs_offset returned a negative offset for B0A1, which the list lacks, and the program
    // printed -1 for it.
    QCOMPARE(found[5], QByteArray("-1"));
}

// Twelve dots a row pad to 16 bits, which is two bytes a row and 24 bytes for 12 rows. With
// --invert, FFF0 in each row is 12 set bits followed by 4 clear padding bits.
void CliCharsetTest::emptySlotsAreEmptyInTheirPolarity()
{
    // 12 x 12 inverted: every dot bit 1, the four padding bits of each row 0.
    const CliRun r = run({"--set", "gb2312", "--font", "Unifont", "--font-px", "16", "--dots", "12", "--invert", "--out", "inv"});
    QCOMPARE(r.exitCode, 0);
    const QByteArray library = readAll(m_dir.filePath(QStringLiteral("inv.bin")));
    QCOMPARE(library.size(), 8178 * 24);
    // A2A1 is the first cell of the second row. It starts after 94 slots of 24 bytes, at offset
    // 2256.
    const int a2a1 = (0xA2 - 0xA1) * 94 * 24;
    QCOMPARE(library.mid(a2a1, 24).toHex().toUpper(), QByteArray("FFF0").repeated(12));
    QVERIFY(readAll(m_dir.filePath(QStringLiteral("inv.h"))).contains("polarity: inverted, dot = 0 and empty = 1"));
}

// At 4 bits per pixel, 16 dots take 8 bytes a row, so 16 rows take 128 bytes. The whole library is
// 8178 * 128 bytes.
void CliCharsetTest::levelsAreTheBlocksGenerateMakes()
{
    // 4 bits at 16 x 16: 8 bytes a row, 128 a block.
    CliRun r = run({"--set", "gb2312", "--font", "Unifont", "--font-px", "16", "--dots", "16", "--bpp", "4", "--out", "g4"});
    QCOMPARE(r.exitCode, 0);
    const QByteArray library = readAll(m_dir.filePath(QStringLiteral("g4.bin")));
    QCOMPARE(library.size(), 8178 * 128);
    for (const auto& [code, character] : {std::pair{0xD6D0u, u"中"}, std::pair{0xB0A1u, u"啊"}}) {
        const QByteArray expected = generated(QString::fromUtf16(character), {"--bpp", "4"});
        QCOMPARE(expected.size(), 128);
        // The same slot arithmetic as in the first test, with 128 bytes a slot. Each slot must
        // equal generate's output with --bpp 4.
        QCOMPARE(library.mid(int((((code >> 8) - 0xA1) * 94 + ((code & 0xFF) - 0xA1)) * 128), 128).toHex(),
                 expected.toHex());
    }
    const QByteArray header = readAll(m_dir.filePath(QStringLiteral("g4.h")));
    // The header names the block size and the depth, with the macro prefix taken from the --out
    // name g4.
    QVERIFY(header.contains("#define G4_BLOCK_BYTES 128\n#define G4_BITS_PER_PIXEL 4\n"));

    // Columns of 2-bit pixels, inverted: an empty 16 x 10 glyph is every used field 3, the
    // column's last four bits padding.
    r = run({"--set", "gb2312", "--font", "Unifont", "--font-px", "16", "--dots", "16x10", "--bpp", "2", "--scan", "v",
             "--invert", "--out", "g2"});
    QCOMPARE(r.exitCode, 0);
    const QByteArray inverted = readAll(m_dir.filePath(QStringLiteral("g2.bin")));
    // In a 16-wide, 10-high glyph scanned by columns, each column of 10 two-bit pixels is 20 bits,
    // padded to 24 bits, or 3 bytes. Sixteen columns give 48 bytes a slot.
    QCOMPARE(inverted.size(), 8178 * 48);
    // Offset 94 * 48 is the A2A1 slot, which holds no character. FFFFF0 is 20 set bits and 4 clear
    // bits for each of the 16 columns.
    QCOMPARE(inverted.mid(94 * 48, 48).toHex().toUpper(), QByteArray("FFFFF0").repeated(16));
}

void CliCharsetTest::missingGlyphsAreSummedUpAndStrictWritesNothing()
{
    // DejaVu Sans has no hanzi: 25 missing, the first 20 named.
    QString first20;
    // Builds the first 20 code points from 4E00, each after a space, the way the messages list
    // them. The range 4E00-4E18 includes both ends, so it holds 0x19 = 25 characters.
    for (char16_t c = 0x4E00; c < 0x4E00 + 20; ++c)
        first20 += QLatin1Char(' ') + QChar(c);
    const QStringList args = {"--set", "unicode:4E00-4E18", "--font", "DejaVu Sans", "--font-px", "16", "--dots", "16",
                              "--format", "c51", "--out", "lib"};
    // With --strict, the missing glyphs end the run with exit 5, nothing on standard output and no
    // file written. Without it, the same count comes as a warning, the run exits 0 and all three
    // files are written.
    CliRun r = run(args + QStringList{"--strict"});
    QCOMPARE(r.exitCode, 5);
    QCOMPARE(r.err, QStringLiteral("korvane-cli charset: --strict: the font has no glyph for 25 of 25 characters:%1 ...;"
                                   " nothing written\n").arg(first20));
    QCOMPARE(r.out, QString());
    QCOMPARE(files(), QStringList());

    r = run(args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringLiteral("korvane-cli charset: the font has no glyph for 25 of 25 characters:%1 ..."
                                   " (drawn from other fonts, as the pane draws them)\n").arg(first20));
    QCOMPARE(files(), (QStringList{"lib.bin", "lib.c", "lib.h"}));
}

// Each row gives the arguments and the start of the expected message. Rows ending in "usage:" are
// option errors followed by the usage text. The other rows are errors found in the set, checked
// before any font is loaded.
void CliCharsetTest::badInputExitsTwoWritingNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QStringList good = {"--font", "Unifont", "--font-px", "16", "--dots", "16", "--out", "lib"};
    QTest::newRow("unknown set") << (QStringList{"--set", "big5"} + good)
                                 << "unknown character set 'big5': use gb2312, gb2312-hanzi, gbk, ascii, unicode:XXXX-YYYY, list:FILE or scan:PATH\n";
    QTest::newRow("reversed range") << (QStringList{"--set", "unicode:9FA5-4E00"} + good)
                                    << "the range of 'unicode:9FA5-4E00' is reversed: 4E00 comes before 9FA5\n";
    QTest::newRow("empty range") << (QStringList{"--set", "unicode:"} + good)
                                 << "the range of 'unicode:' is empty: give it as unicode:XXXX-YYYY\n";
    QTest::newRow("range past 10FFFF") << (QStringList{"--set", "unicode:10FF00-110000"} + good)
                                       << "the range of 'unicode:10FF00-110000' goes past 10FFFF, the last Unicode code point\n";
    QTest::newRow("list missing") << (QStringList{"--set", "list:none.txt"} + good)
                                  << "cannot read list file 'none.txt': No such file or directory\n";
    QTest::newRow("list directory") << (QStringList{"--set", "list:sub"} + good) << "list file 'sub' is a directory\n";
    QTest::newRow("list not UTF-8") << (QStringList{"--set", "list:gbk.txt"} + good)
                                    << "list file 'gbk.txt' is not UTF-8 (byte 1)\n";
    QTest::newRow("list empty") << (QStringList{"--set", "list:empty.txt"} + good)
                                << "list file 'empty.txt' holds no characters\n";
    QTest::newRow("unknown font") << QStringList{"--set", "ascii", "--font", "No Such Family 42", "--out", "lib"}
                                  << "unknown font family 'No Such Family 42'\nusage:";
    QTest::newRow("width 0") << QStringList{"--set", "ascii", "--dots", "0x16", "--out", "lib"}
                             << "--dots wants N or WxH with sides from 1 to 256, not '0x16'\nusage:";
    QTest::newRow("height 257") << QStringList{"--set", "ascii", "--dots", "16x257", "--out", "lib"}
                                << "--dots wants N or WxH with sides from 1 to 256, not '16x257'\nusage:";
    QTest::newRow("no set") << QStringList{"--out", "lib"} << "no --set given\nusage:";
    QTest::newRow("no out") << QStringList{"--set", "ascii"} << "no --out PREFIX given\nusage:";
    // "sub/" alone would make the hidden files sub/.bin and sub/.h.
    for (const char* folderOnly : {"sub/", "sub/.", "sub/.."})
        QTest::newRow(folderOnly) << QStringList{"--set", "ascii", "--out", folderOnly}
                                  << QStringLiteral("--out '%1' ends in a folder: give the files' name after it, as in "
                                                    "lib/hzk16\nusage:").arg(QLatin1String(folderOnly));
}

void CliCharsetTest::badInputExitsTwoWritingNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // These fixtures serve the list rows: sub is a folder, gbk.txt holds four bytes that fail as
    // UTF-8 at byte 1, and empty.txt holds only line ends, which count as no characters.
    QDir().mkpath(m_dir.filePath(QStringLiteral("sub")));
    writeAll(m_dir.filePath(QStringLiteral("gbk.txt")), "\xD6\xD0\xCE\xC4");
    writeAll(m_dir.filePath(QStringLiteral("empty.txt")), "\n\r\n");
    const CliRun r = run(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("korvane-cli charset: ") + message), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    // After the run, the folder holds exactly the three fixtures, so no library file and no
    // temporary file was left.
    QCOMPARE(files(), (QStringList{"empty.txt", "gbk.txt", "sub"}));
}

// Exit 4 when the folder in --out does not exist, and again when a path part is an ordinary file.
// The message names the folder and the system's reason.
void CliCharsetTest::unwritableFolderExitsFour()
{
    CliRun r = run({"--set", "ascii", "--out", "missing/lib"});
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(r.err, QStringLiteral("korvane-cli charset: cannot write into the folder 'missing': No such file or directory\n"));
    writeAll(m_dir.filePath(QStringLiteral("file")), "x");
    r = run({"--set", "ascii", "--out", "file/lib"});
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(r.err, QStringLiteral("korvane-cli charset: cannot write into the folder 'file': Not a directory\n"));
    QCOMPARE(files(), QStringList{"file"});
}

void CliCharsetTest::tooLittleSpaceExitsFourBeforeDrawing()
{
    // Every code point at 256 x 256, each byte on a line of its own in binary: 1,114,112 slots
    // of 8,192 bytes, and 14 bytes of text a byte ("0b00000000, " CR LF), besides a comment a
    // slot and the header.
    const double least = 1114112.0 * 8192 * (1 + 14);
    const QStorageInfo storage(m_dir.path());
    if (double(storage.bytesAvailable()) > least)
        QSKIP("the temporary folder has room for the whole library");
    const CliRun r = run({"--set", "unicode:0-10FFFF", "--font", "Unifont", "--font-px", "16", "--dots", "256",
                       "--format", "c51", "--radix", "bin", "--per-line", "1", "--out", "lib"});
    QCOMPARE(r.exitCode, 4);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^korvane-cli charset: not enough space in \\.: (\\d+) bytes needed, (\\d+) free\n$"))
            .match(r.err);
    QVERIFY2(m.hasMatch(), qPrintable(r.err));
    const double needed = m.captured(1).toDouble(), free = m.captured(2).toDouble();
    // The needed count must lie above that floor and below it plus 64 bytes a slot, which leaves
    // room for each slot's comment and for the header.
    QVERIFY(needed > least && needed < least + 1114112.0 * 64);
    QVERIFY(free < needed);
    QCOMPARE(r.out, QString());
    // The space check comes before any drawing: exit 4, nothing on standard output and no file at
    // all.
    QCOMPARE(files(), QStringList());
}

// A folder with a file inside stands where lib.c is to go, so putting lib.c in place fails. The
// old lib.bin and lib.h keep their contents, and the new ones are not put in place either.
void CliCharsetTest::failureMidwayKeepsTheOldFiles()
{
    // lib.c cannot replace the folder of that name, after lib.bin and lib.h were written.
    writeAll(m_dir.filePath(QStringLiteral("lib.bin")), "old bin");
    writeAll(m_dir.filePath(QStringLiteral("lib.h")), "old header");
    QDir().mkpath(m_dir.filePath(QStringLiteral("lib.c/inside")));
    const CliRun r = run({"--set", "ascii", "--font", "Unifont", "--font-px", "16", "--dots", "8x16", "--format", "c51",
                       "--out", "lib"});
    QCOMPARE(r.exitCode, 4);
    // The text after the prefix is a translated message. Only its start, which names lib.c, is
    // checked.
    QVERIFY2(r.err.startsWith(QStringLiteral("korvane-cli charset: 无法写入文件 \"lib.c\": ")), qPrintable(r.err));
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("lib.bin"))), QByteArray("old bin"));
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("lib.h"))), QByteArray("old header"));
    QCOMPARE(files(), (QStringList{"lib.bin", "lib.c", "lib.h"})); // no temporary file left
}

// The run is stopped with SIGTERM 300 ms after it starts, which depends on 20,902 glyphs (0x9FA5 -
// 0x4E00 + 1) still being drawn at that point. The old files must be unchanged, and no temporary
// file may remain.
void CliCharsetTest::stoppedBySignalKeepsTheOldFiles()
{
    writeAll(m_dir.filePath(QStringLiteral("big.bin")), "old bin");
    writeAll(m_dir.filePath(QStringLiteral("big.h")), "old header");
    // Seconds of work: 20,902 glyphs of 256 x 256.
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(korvaneCli(), {"charset", "--set", "unicode:4E00-9FA5", "--font", "WenQuanYi Zen Hei", "--font-px", "256",
                    "--dots", "256", "--format", "c51", "--out", "big"});
    QVERIFY(p.waitForStarted());
    QTest::qWait(300);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    // QProcess reports a process ended by a signal as CrashExit. This shows that SIGTERM ended the
    // run, not a normal exit.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("big.bin"))), QByteArray("old bin"));
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("big.h"))), QByteArray("old header"));
    QCOMPARE(files(), (QStringList{"big.bin", "big.h"}));
}

// Builds main. It creates the application object and runs the private slots in the order they are
// declared, calling init before each one.
QTEST_MAIN(CliCharsetTest)
#include "test_cli_charset.moc"
