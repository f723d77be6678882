// What reaches korvane-cli: files read through one reader (regular files only, bounded),
// names as bytes, raw dots that happen to look like letters, and the exit statuses when the
// output or the current folder is gone.
#include "tests/support/RawCliRun.h"

#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 中 and 丰 in GBK: names as Chinese archives unpack them, not UTF-8.
const std::string kGbkName = "\xD6\xD0";
// Never written to disk, so it names missing files in the error-message checks.
const std::string kOtherGbkName = "\xD6\xD1";

// An 8 x 8 checkerboard, as `image` makes dot.bin from one.
const std::string kChecker = "\x55\xAA\x55\xAA\x55\xAA\x55\xAA";
// The same as a picture: a plain PBM, 1 for black.
const std::string kCheckerPicture = "P1\n8 8\n0 1 0 1 0 1 0 1\n1 0 1 0 1 0 1 0\n0 1 0 1 0 1 0 1\n1 0 1 0 1 0 1 0\n"
                                    "0 1 0 1 0 1 0 1\n1 0 1 0 1 0 1 0\n0 1 0 1 0 1 0 1\n1 0 1 0 1 0 1 0\n";
// One character per dot, '#' set and '.' clear, leftmost bit first: 0x55 is 01010101, so the first
// row reads .#.#.#.#.
const std::string kCheckerDrawn = ".#.#.#.#\n#.#.#.#.\n.#.#.#.#\n#.#.#.#.\n"
                                  ".#.#.#.#\n#.#.#.#.\n.#.#.#.#\n#.#.#.#.\n";

} // namespace

// Lets std::string serve as a QTest data column and as a QFETCH type.
Q_DECLARE_METATYPE(std::string)

class CliInputTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void rawDotsAreDrawnWhateverTheyLookLike_data();
    void rawDotsAreDrawnWhateverTheyLookLike();
    void anOverflowingHeaderSizeIsRefused();
    void onlyRegularFilesWithinTheirMaximumAreRead_data();
    void onlyRegularFilesWithinTheirMaximumAreRead();
    void namesInGbkWorkInEveryCommand();
    void aDeletedCurrentFolderIsUnwritable();
    void everyCommandThatCannotWriteItsOutputExitsFour_data();
    void everyCommandThatCannotWriteItsOutputExitsFour();
    void aLeadingPlusIsNoNumber_data();
    void aLeadingPlusIsNoNumber();

private:
    // Runs korvane-cli with std::string arguments, so GBK bytes reach it unconverted; the folder
    // defaults to m_dir when the options leave it empty.
    RawRun run(const std::vector<std::string>& args, RawRunOptions o = {});
    void write(const std::string& name, const std::string& bytes);
    // Plain byte concatenation, so GBK names reach the standard library and POSIX calls unchanged.
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }

    QTemporaryDir m_dir;
    // A second temporary folder handed to every run; init wipes only m_dir, never this one.
    QTemporaryDir m_scratch;
};

void CliInputTest::init()
{
    // Qt cannot name the GBK files to remove them; the standard library takes names as bytes.
    std::filesystem::remove_all(m_dir.path().toStdString());
    // Recreated empty because runs use it as their folder and tests write their inputs into it.
    std::filesystem::create_directory(m_dir.path().toStdString());
}

void CliInputTest::cleanupTestCase()
{
    // Clears the GBK-named files left by the last test as well, since init only runs before each
    // test.
    std::filesystem::remove_all(m_dir.path().toStdString());
}

RawRun CliInputTest::run(const std::vector<std::string>& args, RawRunOptions o)
{
    if (o.folder.empty())
        o.folder = m_dir.path().toStdString();
    return runCliRaw(args, o, m_scratch.path().toStdString());
}

void CliInputTest::write(const std::string& name, const std::string& bytes)
{
    // Binary mode keeps the bytes as given. The unnamed stream is closed at the end of the
    // statement, before any command runs.
    std::ofstream(path(name), std::ios::binary) << bytes;
}

void CliInputTest::rawDotsAreDrawnWhateverTheyLookLike_data()
{
    // bytes go into dot.bin unchanged, layout holds the show options, and drawn is the exact
    // expected standard output.
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<std::string>("drawn");
    // 55 AA reads as "U\xAA": a letter and a byte that is no text.
    QTest::newRow("checkerboard") << kChecker << QStringList{"--dots", "8"} << kCheckerDrawn;
    std::string black;
    for (int row = 0; row < 8; ++row)
        black += "########\n";
    // Eight bytes of 0xFF: with --dots 8 every dot is set, so every row is eight '#'.
    QTest::newRow("all black") << std::string(8, '\xFF') << QStringList{"--dots", "8"} << black;
    // unifont.hex 0041 ('A': 00 00 00 00 18 24 24 42 42 7E 42 42 42 42 00 00), inverted.
    const std::string invertedA = "\xFF\xFF\xFF\xFF\xE7\xDB\xDB\xBD\xBD\x81\xBD\xBD\xBD\xBD\xFF\xFF";
    const std::string a = "........\n........\n........\n........\n...##...\n..#..#..\n..#..#..\n.#....#.\n"
                          ".#....#.\n.######.\n.#....#.\n.#....#.\n.#....#.\n.#....#.\n........\n........\n";
    // --invert flips every dot, turning the inverted bytes back into the plain A drawing.
    QTest::newRow("inverted, rows") << invertedA << QStringList{"--dots", "8x16", "--invert"} << a;
    // The same drawing is expected when the bytes are read in band order.
    QTest::newRow("inverted, bands") << invertedA << QStringList{"--dots", "8x16", "--invert", "--scan", "band"} << a;
}

void CliInputTest::rawDotsAreDrawnWhateverTheyLookLike()
{
    QFETCH(std::string, bytes);
    QFETCH(QStringList, layout);
    QFETCH(std::string, drawn);
    // Written fresh for each row, since init has removed the previous one.
    write("dot.bin", bytes);
    std::vector<std::string> args{"show", "dot.bin", "--ascii"};
    for (const QString& a : layout)
        args.push_back(a.toStdString());
    const RawRun r = run(args);
    // An empty error and exit 0 show the bytes were taken as dots, not rejected as a malformed
    // text file.
    QCOMPARE(r.err, std::string());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, drawn);
}

void CliInputTest::anOverflowingHeaderSizeIsRefused()
{
    // The width has twenty digits, about 1e20, beyond any 64-bit integer (at most about 1.8e19).
    // The test expects the range message rather than a wrapped-around size.
    write("big.txt", ";宽×高=99999999999999999999×1\n0x01\n");
    const RawRun r = run({"show", "big.txt"});
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err, std::string("korvane-cli show: big.txt: the header names a size outside 1 to 256\n"));
    // Nothing may be drawn once the header is refused.
    QCOMPARE(r.out, std::string());
}

void CliInputTest::onlyRegularFilesWithinTheirMaximumAreRead_data()
{
    // args is the command line, input is what the command gets on standard input, and message is
    // its whole error output without the final newline.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    // Passed as one --dots=16 argument, so these rows also use the option=value form.
    const QString font = QStringLiteral("--dots=16");
    // /dev/zero is a character device, refused by its type, though reading it would never reach an
    // end.
    QTest::newRow("show, a device") << QStringList{"show", "/dev/zero"} << "/dev/null"
                                    << "korvane-cli show: cannot read '/dev/zero': a character device, not a regular file";
    QTest::newRow("text, a FIFO") << QStringList{"generate", "--text-file", "pipe"} << "/dev/null"
                                  << "korvane-cli generate: cannot read 'pipe': a FIFO, not a regular file";
    QTest::newRow("list, a device") << QStringList{"charset", "--set", "list:/dev/zero", "--out", "x", font}
                                    << "/dev/null"
                                    << "korvane-cli charset: list file '/dev/zero' is a character device, not a "
                                       "regular file";
    QTest::newRow("list, a FIFO") << QStringList{"charset", "--set", "list:pipe", "--out", "x", font} << "/dev/null"
                                  << "korvane-cli charset: list file 'pipe' is a FIFO, not a regular file";
    // /proc/self/mem is a regular file to stat, but on Linux reading it from the start fails, so
    // the error text comes from the system.
    QTest::newRow("list, unreadable") << QStringList{"charset", "--set", "list:/proc/self/mem", "--out", "x", font}
                                      << "/dev/null"
                                      << "korvane-cli charset: cannot read list file '/proc/self/mem': Input/output "
                                         "error";
    // data.bin and text.txt are made in the test function, each one byte over its limit.
    QTest::newRow("show, too large") << QStringList{"show", "data.bin"} << "/dev/null"
                                     << "korvane-cli show: cannot read 'data.bin': larger than 256 MiB, the most it "
                                        "takes";
    QTest::newRow("text, too large") << QStringList{"generate", "--text-file", "text.txt"} << "/dev/null"
                                     << "korvane-cli generate: cannot read 'text.txt': larger than 16 MiB, the most "
                                        "it takes";
    QTest::newRow("list, too large") << QStringList{"charset", "--set", "list:text.txt", "--out", "x", font}
                                     << "/dev/null"
                                     << "korvane-cli charset: list file 'text.txt' is larger than 16 MiB, the most a "
                                        "list takes";
    // /dev/zero on standard input never ends, so the size limit has to stop the read itself: 256
    // MiB for show, 16 MiB for a text file.
    QTest::newRow("standard input, endless") << QStringList{"show", "-"} << "/dev/zero"
                                             << "korvane-cli show: cannot read standard input: larger than 256 MiB, "
                                                "the most it takes";
    QTest::newRow("text on standard input, endless")
        << QStringList{"generate", "--text-file", "-"} << "/dev/zero"
        << "korvane-cli generate: cannot read standard input: larger than 16 MiB, the most it takes";
}

void CliInputTest::onlyRegularFilesWithinTheirMaximumAreRead()
{
    QFETCH(QStringList, args);
    QFETCH(QString, input);
    QFETCH(QString, message);
    // A FIFO that nobody writes to: a blocking open for reading would wait forever, so the
    // expected refusal must come without waiting for a writer. It is made in each row because init
    // empties the folder.
    QCOMPARE(::mkfifo(path("pipe").c_str(), 0600), 0);
    // One byte past each maximum, without taking the space.
    write("data.bin", "");
    // 256 * 1024 * 1024 + 1 is 268435457 bytes; truncate leaves a sparse file that takes almost no
    // disk space.
    QCOMPARE(::truncate(path("data.bin").c_str(), 256 * 1024 * 1024 + 1), 0);
    write("text.txt", "");
    // 16 * 1024 * 1024 + 1 is 16777217 bytes, one over the text limit.
    QCOMPARE(::truncate(path("text.txt").c_str(), 16 * 1024 * 1024 + 1), 0);

    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    RawRunOptions o;
    // Standard input for this row: /dev/null for the file rows, /dev/zero for the endless ones.
    o.input = input.toStdString();
    const RawRun r = run(argv, o);
    QCOMPARE(r.exitCode, 2);
    // The whole error output is compared, so nothing else may be printed before or after the one
    // line.
    QCOMPARE(r.err, message.toStdString() + "\n");
    QCOMPARE(r.out, std::string());
}

void CliInputTest::namesInGbkWorkInEveryCommand()
{
    // The name is GBK while the content is UTF-8, so names and contents are decoded separately.
    write(kGbkName + ".txt", "\xE4\xB8\xAD"); // 中, in UTF-8
    write(kGbkName + ".bin", kChecker);
    write(kGbkName + ".pbm", kCheckerPicture);

    // One 16 px Unifont glyph at 16 x 16 dots: sixteen rows of two bytes, 32 bytes.
    RawRun r = run({"generate", "--font", "Unifont", "--font-px", "16", "--dots", "16", "--text-file", kGbkName + ".txt"});
    QCOMPARE(r.err, std::string());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(slurp(path("dot.bin")), std::string("\x01\x00\x01\x00\x01\x00\x01\x00\x3F\xF8\x21\x08\x21\x08\x21\x08"
                                                 "\x21\x08\x21\x08\x3F\xF8\x21\x08\x01\x00\x01\x00\x01\x00\x01\x00",
                                                 32)); // unifont 4E2D

    r = run({"show", kGbkName + ".bin", "--dots", "8", "--ascii"});
    QCOMPARE(r.err, std::string());
    QCOMPARE(r.out, kCheckerDrawn);

    // image --batch on the PBM gives back kChecker's bytes, so a 1 in the picture becomes a set
    // bit.
    r = run({"image", kGbkName + ".pbm", "--dots", "8", "--batch"});
    QCOMPARE(r.err, std::string());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(slurp(path("dot.bin")), std::string("\x55\xAA\x55\xAA\x55\xAA\x55\xAA"));

    r = run({"charset", "--set", "list:" + kGbkName + ".txt", "--out", "lib", "--font", "Unifont", "--font-px", "16",
             "--dots", "16"});
    QCOMPARE(r.err, std::string());
    QCOMPARE(r.exitCode, 0);
    // One character in the list and one 16 x 16 glyph, so lib.bin is 32 bytes.
    QCOMPARE(slurp(path("lib.bin")).size(), std::size_t(32));

    // Named in messages with their bytes escaped: never raw bytes on the terminal.
    r = run({"show", kOtherGbkName + ".bin"});
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err, std::string("korvane-cli show: cannot read '\\xD6\\xD1.bin': No such file or directory\n"));
    r = run({"image", kOtherGbkName + ".png"});
    // A missing picture exits 6, unlike show and generate, which exit 2 for a missing input.
    QCOMPARE(r.exitCode, 6);
    // The escaped name is wrapped in double quotes here, where show and generate use single
    // quotes.
    QCOMPARE(r.err, std::string("korvane-cli image: 无法读取图片 \"\\xD6\\xD1.png\": 文件不存在\n"));
    r = run({"generate", "--text-file", kOtherGbkName + ".txt"});
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err, std::string("korvane-cli generate: cannot read '\\xD6\\xD1.txt': No such file or directory\n"));
}

void CliInputTest::aDeletedCurrentFolderIsUnwritable()
{
    write("picture.pbm", kCheckerPicture);
    // Both commands write into their current folder, one from text and one from a picture.
    for (const auto& [args, command] :
         {std::pair{std::vector<std::string>{"generate", "--dots", "16", "中"}, std::string("generate")},
          std::pair{std::vector<std::string>{"image", path("picture.pbm"), "--dots", "8"}, std::string("image")}}) {
        // Recreated on each pass, since the run removes it.
        QVERIFY(QDir().mkpath(QString::fromStdString(path("gone"))));
        RawRunOptions o;
        o.folder = path("gone");
        // The folder is removed for the run, so the command finds its current folder gone and gets
        // the system's No such file or directory.
        o.removeFolder = true;
        const RawRun r = run(args, o);
        // Exit 4 is the status for output that cannot be written, the same as in the /dev/full
        // rows below.
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(r.err, "korvane-cli " + command + ": 无法写入当前文件夹: No such file or directory\n");
        QCOMPARE(r.out, std::string());
    }
}

// Commands whose only output goes to standard output: version, help in each form, show drawing its
// dots, and ports listing as JSON.
void CliInputTest::everyCommandThatCannotWriteItsOutputExitsFour_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("who");
    QTest::newRow("--version") << QStringList{"--version"} << "korvane-cli";
    QTest::newRow("--help") << QStringList{"--help"} << "korvane-cli";
    QTest::newRow("help") << QStringList{"help"} << "korvane-cli";
    QTest::newRow("help COMMAND") << QStringList{"help", "show"} << "korvane-cli";
    QTest::newRow("COMMAND --help") << QStringList{"send", "--help"} << "korvane-cli send";
    QTest::newRow("show") << QStringList{"show", "dot.bin", "--dots", "8"} << "korvane-cli show";
    QTest::newRow("ports") << QStringList{"ports", "--json"} << "korvane-cli ports";
}

void CliInputTest::everyCommandThatCannotWriteItsOutputExitsFour()
{
    QFETCH(QStringList, args);
    QFETCH(QString, who);
    write("dot.bin", kChecker);
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    RawRunOptions o;
    // Every write to /dev/full fails with ENOSPC, so the command's standard output cannot be
    // written.
    o.output = "/dev/full";
    const RawRun r = run(argv, o);
    QCOMPARE(r.exitCode, 4);
    // ports also says when it finds none, before its empty list.
    const std::string expected = who.toStdString() + ": cannot write standard output: No space left on device\n";
    // Compares only the tail of err, so earlier lines do not affect the result.
    QVERIFY2(r.err.size() >= expected.size() && r.err.substr(r.err.size() - expected.size()) == expected, r.err.c_str());
}

// Each row puts a plus sign before an otherwise valid number; std::strtol would accept such a
// sign, but each command here must refuse it.
void CliInputTest::aLeadingPlusIsNoNumber_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("send --com") << QStringList{"send", "dot.bin", "--com", "+1"}
                                << "korvane-cli send: bad value '+1' for --com";
    QTest::newRow("show --dots") << QStringList{"show", "dot.bin", "--dots", "+8"}
                                 << "korvane-cli show: --dots wants N or WxH with sides from 1 to 256, not '+8'";
    QTest::newRow("generate --font-px") << QStringList{"generate", "--font-px", "+16", "x"}
                                        << "korvane-cli generate: --font-px wants a pixel size from 1 to 1024, not '+16'";
    QTest::newRow("image --threshold") << QStringList{"image", "dot.png", "--threshold", "+5"}
                                       << "korvane-cli image: --threshold wants a luminance from 0 to 255, not '+5'";
}

void CliInputTest::aLeadingPlusIsNoNumber()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // dot.bin exists so the show and send rows fail on the value, not on a missing file. dot.png
    // is never written, so the image row is refused on --threshold before any picture is read,
    // which would otherwise end with exit 6.
    write("dot.bin", kChecker);
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    const RawRun r = run(argv);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.starts_with(message.toStdString() + "\n"), r.err.c_str());
}

QTEST_MAIN(CliInputTest)
#include "test_cli_input.moc"
