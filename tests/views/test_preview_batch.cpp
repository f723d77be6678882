// Batch export from the text pane: the files, the viewer, and edits that survive it.
#include "tests/support/PaneTestHost.h"
#include "tests/support/QtFiles.h"

#include "core/Gbk.h"
#include "core/GlyphWorkspace.h"
#include "kit/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads a written file back as UTF-8 text for comparison; a file that cannot be opened yields
// "<missing>", so a QCOMPARE shows the absent file in its output rather than an empty string.
QString readGbk(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    // The file is read as raw bytes and decoded from GBK, then every LF becomes CR LF, which is
    // the form the expected strings below are written in.
    return QString::fromStdString(gbk::toUtf8(f.readAll().toStdString())).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

// Each test runs the batch export command on the text pane, then checks the files left in one
// temporary folder, the paths handed to the viewer and the message texts.
class PreviewBatchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void c51FilesAreIdenticalAndOpened();
    void a51TextFileLeavesOutThePrefix();
    void gridEditsSurviveOneExport();
    void characterOutsideGbkWritesNothing();
    void textWithoutCellsKeepsTheFilesAndSaysSo();
    void aDeletedCurrentFolderIsAWriteFailureInABox();

private:
    PaneTestHost* makeHost(const QString& text);

    // Shared by all tests and emptied again in init, so existence checks see only the current
    // test's output.
    QTemporaryDir m_dir;
    // Paths the pane asks to open, collected in place of a real viewer.
    QStringList m_opened;
    QStringList m_messages;
    // Held here so cleanup can destroy the host while the message interceptor is still installed.
    std::unique_ptr<PaneTestHost> m_host;
};

void PreviewBatchTest::init()
{
    // The workspace is global: resetting it stops a format, scan mode or reversed bit order from
    // an earlier test carrying over. Dot size 16 matches the 16-pixel font.
    theWorkspace() = GlyphWorkspace{};
    theWorkspace().setDotSize(16);
    m_opened.clear();
    m_messages.clear();
    CPreviewPane::setTextFileOpener([this](const QString& path) { m_opened << path; });
    // Every message box is recorded and answered Ok without being shown, so a test never blocks on
    // a dialog.
    kit::setMessageInterceptor([this](const kit::MessageRecord& r) {
        m_messages << r.text;
        return QMessageBox::Ok;
    });
    emptyFolder(m_dir.path());
}

void PreviewBatchTest::cleanup()
{
    // The host goes first, so the interceptor is still in place while the pane is torn down.
    m_host.reset();
    kit::setMessageInterceptor({});
}

// Replaces any earlier host. It returns null when prepare fails, which callers catch with QVERIFY,
// and sets the text only after the folder and font are in place.
PaneTestHost* PreviewBatchTest::makeHost(const QString& text)
{
    m_host = std::make_unique<PaneTestHost>();
    if (!m_host->prepare(m_dir.path(), unifont16()))
        return nullptr;
    m_host->text->setPlainText(text);
    return m_host.get();
}

void PreviewBatchTest::c51FilesAreIdenticalAndOpened()
{
    // The default is A51, so one flip selects C51.
    theWorkspace().flipDataFormat();
    PaneTestHost* host = makeHost(QStringLiteral("中字"));
    QVERIFY(host);
    QVERIFY(host->text->onCommand(cmd::BatchExport));

    // Each character is 32 bytes, eight per line over four lines, then two blank lines; 中 starts
    // 0x01, 0x00, matching the font's bitmap 0100.
    const QString expected = QStringLiteral(
        "/* 源文件 / 文字 :中,  宽×高=16×16 */\r\n"
        "0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, \r\n"
        "0x3F, 0xF8, 0x21, 0x08, 0x21, 0x08, 0x21, 0x08, \r\n"
        "0x21, 0x08, 0x21, 0x08, 0x3F, 0xF8, 0x21, 0x08, \r\n"
        "0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, \r\n"
        "\r\n\r\n"
        "/* 源文件 / 文字 :字,  宽×高=16×16 */\r\n"
        "0x02, 0x00, 0x01, 0x00, 0x7F, 0xFE, 0x40, 0x02, \r\n"
        "0x80, 0x04, 0x1F, 0xE0, 0x00, 0x40, 0x00, 0x80, \r\n"
        "0x01, 0x00, 0xFF, 0xFE, 0x01, 0x00, 0x01, 0x00, \r\n"
        "0x01, 0x00, 0x01, 0x00, 0x05, 0x00, 0x02, 0x00, \r\n"
        "\r\n\r\n");
    QCOMPARE(readGbk(m_dir.filePath(QStringLiteral("DotC.C"))), expected);
    QCOMPARE(readGbk(m_dir.filePath(QStringLiteral("DotT.TXT"))), expected);
    // C51 writes the C file and the text file with the same content, but no assembler file.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("DotA.ASM"))));
    // Only the text file goes to the viewer, once per export.
    QCOMPARE(m_opened, QStringList{m_dir.filePath(QStringLiteral("DotT.TXT"))});
    QVERIFY(m_messages.isEmpty());
}

void PreviewBatchTest::a51TextFileLeavesOutThePrefix()
{
    PaneTestHost* host = makeHost(QStringLiteral("中"));
    QVERIFY(host);
    QVERIFY(host->text->onCommand(cmd::BatchExport));

    // In A51 the assembler lines carry the "DB  " prefix, while the text file has the same lines
    // without it.
    QCOMPARE(readGbk(m_dir.filePath(QStringLiteral("DotA.ASM"))),
             QStringLiteral(";源文件 / 文字 :中,  宽×高=16×16\r\n"
                            "DB  001H, 000H, 001H, 000H, 001H, 000H, 001H, 000H\r\n"
                            "DB  03FH, 0F8H, 021H, 008H, 021H, 008H, 021H, 008H\r\n"
                            "DB  021H, 008H, 021H, 008H, 03FH, 0F8H, 021H, 008H\r\n"
                            "DB  001H, 000H, 001H, 000H, 001H, 000H, 001H, 000H\r\n"
                            "\r\n\r\n"));
    QCOMPARE(readGbk(m_dir.filePath(QStringLiteral("DotT.TXT"))),
             QStringLiteral(";源文件 / 文字 :中,  宽×高=16×16\r\n"
                            "001H, 000H, 001H, 000H, 001H, 000H, 001H, 000H\r\n"
                            "03FH, 0F8H, 021H, 008H, 021H, 008H, 021H, 008H\r\n"
                            "021H, 008H, 021H, 008H, 03FH, 0F8H, 021H, 008H\r\n"
                            "001H, 000H, 001H, 000H, 001H, 000H, 001H, 000H\r\n"
                            "\r\n\r\n"));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("DotC.C"))));
}

void PreviewBatchTest::gridEditsSurviveOneExport()
{
    GlyphWorkspace& ws = theWorkspace();
    PaneTestHost* host = makeHost(QStringLiteral("中"));
    QVERIFY(host);
    // Fills the current dots with 中 so there is something for the simulated grid edit to change.
    host->text->OnGenerate();
    ws.m_currentDots[0] = 0xFF; // what a dot edit in the grid view leaves behind
    ws.m_gridTouched = true;

    QVERIFY(host->text->onCommand(cmd::BatchExport));
    // The leading CR LF anchors the match to the start of the first data line, right after the
    // header.
    QVERIFY(readGbk(m_dir.filePath(QStringLiteral("DotT.TXT"))).contains(QStringLiteral("\r\n0FFH, 000H, 001H")));
    // The export consumes the edit flag, so the edit is used only once.
    QVERIFY(!ws.m_gridTouched);

    QVERIFY(host->text->onCommand(cmd::BatchExport)); // renders the text again: the edit is gone
    QVERIFY(readGbk(m_dir.filePath(QStringLiteral("DotT.TXT"))).contains(QStringLiteral("\r\n001H, 000H, 001H")));
    // Each export opens the text file once.
    QCOMPARE(m_opened.size(), 2);
}

void PreviewBatchTest::characterOutsideGbkWritesNothing()
{
    // 😀 is outside GBK; the whole export is refused, so even the encodable 中 is not written.
    PaneTestHost* host = makeHost(QStringLiteral("中😀"));
    QVERIFY(host);
    QVERIFY(host->text->onCommand(cmd::BatchExport));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains(QStringLiteral("😀")));
    // Not even dot.bin is written.
    QVERIFY(QDir(m_dir.path()).isEmpty());
    QVERIFY(m_opened.isEmpty());
}

// A text of line breaks only: neither generation nor export writes anything, the status
// notice says why, and the last generation stays in the workspace and on disk.
void PreviewBatchTest::textWithoutCellsKeepsTheFilesAndSaysSo()
{
    GlyphWorkspace& ws = theWorkspace();
    PaneTestHost* host = makeHost(QStringLiteral("中"));
    QVERIFY(host);
    // A first export leaves exactly these four files, whose bytes are then kept as the baseline.
    QVERIFY(host->text->onCommand(cmd::BatchExport));
    const QStringList names{"DotA.ASM", "DotT.TXT", "abc1.txt", "dot.bin"};
    QMap<QString, QByteArray> before;
    for (const QString& name : names) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        before[name] = f.readAll();
    }
    const std::vector<std::uint8_t> dots = ws.m_allDots;
    m_opened.clear();

    host->text->setPlainText(QStringLiteral("\n"));
    // A line break counts as text, so both commands stay enabled, yet the text has no character
    // cells.
    QVERIFY(!ws.m_textEmpty);
    QVERIFY(host->text->onCommand(cmd::Generate));
    QVERIFY(host->text->onCommand(cmd::BatchExport));

    for (const QString& name : names) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.readAll() == before[name], qPrintable(name));
    }
    // Comparing the sorted file list proves that no file was added beside the four.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name), names);
    QVERIFY(ws.m_allDots == dots);
    // The character count still holds the one character from the first export.
    QCOMPARE(ws.m_charCount, 1);
    QVERIFY(host->notices.size() >= 2);
    for (const QString& notice : host->notices)
        QCOMPARE(notice, QStringLiteral("没有可生成的字符"));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_messages.isEmpty());
}

void PreviewBatchTest::aDeletedCurrentFolderIsAWriteFailureInABox()
{
    // No output folder chosen: the files go to the current folder, which has gone away.
    m_host = std::make_unique<PaneTestHost>();
    QVERIFY(m_host->prepare(QString(), unifont16()));
    m_host->text->setPlainText(QStringLiteral("中"));
    const QString before = QDir::currentPath();
    const QString gone = m_dir.filePath(QStringLiteral("gone"));
    // The folder is created, made current and then removed, so the process's current folder no
    // longer exists.
    QVERIFY(QDir().mkpath(gone));
    QVERIFY(QDir::setCurrent(gone));
    QVERIFY(QDir().rmdir(gone));

    m_host->text->OnGenerate();
    QVERIFY(m_host->text->onCommand(cmd::BatchExport));
    // The current folder is restored before any check can return early and leave later tests in a
    // deleted folder.
    QVERIFY(QDir::setCurrent(before));
    const QString failure = QStringLiteral("无法写入文件 \"dot.bin\": No such file or directory");
    // One failure comes from generation and one from export, and both fail on dot.bin; startsWith
    // allows for text after the system's error message.
    QCOMPARE(m_messages.size(), 2);
    QVERIFY2(m_messages[0].startsWith(failure), qPrintable(m_messages[0]));
    QVERIFY2(m_messages[1].startsWith(failure), qPrintable(m_messages[1]));
    QVERIFY(m_opened.isEmpty());
}

QTEST_MAIN(PreviewBatchTest)
#include "test_preview_batch.moc"
