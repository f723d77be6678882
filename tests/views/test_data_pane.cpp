// The data pane: the current character's bytes as A51 or C51 text, its commands and flags.
#include "tests/support/PaneTestHost.h"

#include "core/GlyphWorkspace.h"
#include "kit/CommandIds.h"
#include "kit/MessageBox.h"

#include <QTemporaryDir>
#include <QtTest>

// Qt Test calls init before every test function, so the shared workspace is reset each time and
// settings such as dot size, scan mode, bit order or a picture source never carry from one test
// into the next.
class DataPaneTest : public QObject {
    Q_OBJECT
private slots:
    void init() { theWorkspace() = GlyphWorkspace{}; }
    void followsGenerationAndFormatFlips();
    void browseBeforeAnyGenerationShowsTheInitialBlock();
    void onlyTheUsersEditsMarkTheDocument();
    void commandsAndStates();
    void applyDataReadsTheTextBack();
    void applyDataTakesAColourPicturesOwnValues();
};

void DataPaneTest::followsGenerationAndFormatFlips()
{
    QTemporaryDir dir;
    // The dot size is set before the host is built and prepared, so the generation below works at
    // 16×16.
    theWorkspace().setDotSize(16);
    PaneTestHost host;
    QVERIFY(host.prepare(dir.path(), unifont16()));
    host.text->setPlainText(QStringLiteral("中文"));

    // Generating selects character 0; in A51 form each byte is three hex digits with an H suffix,
    // eight bytes to a DB line, so its 32 bytes take four lines.
    host.text->OnGenerate();
    // Character 0, unifont 4E2D.
    QCOMPARE(host.data->toPlainText(),
             QStringLiteral(";你输入的字为:   宽×高=16×16\n"
                            "DB  001H, 000H, 001H, 000H, 001H, 000H, 001H, 000H\n"
                            "DB  03FH, 0F8H, 021H, 008H, 021H, 008H, 021H, 008H\n"
                            "DB  021H, 008H, 021H, 008H, 03FH, 0F8H, 021H, 008H\n"
                            "DB  001H, 000H, 001H, 000H, 001H, 000H, 001H, 000H\n"));

    QVERIFY(host.text->onCommand(cmd::FormatA51)); // A51 in force: flips to C51
    // The same bytes in C51 form: 0x-prefixed, each followed by a comma and a space, under an
    // unchanged header line.
    QCOMPARE(host.data->toPlainText(),
             QStringLiteral(";你输入的字为:   宽×高=16×16\n"
                            "0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, \n"
                            "0x3F, 0xF8, 0x21, 0x08, 0x21, 0x08, 0x21, 0x08, \n"
                            "0x21, 0x08, 0x21, 0x08, 0x3F, 0xF8, 0x21, 0x08, \n"
                            "0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, \n"));

    QVERIFY(host.data->onCommand(cmd::FormatA51)); // the data pane's own flip: back to A51
    // The flip is kept in the workspace, not only in the pane's text, so other panes see the
    // format in force.
    QCOMPARE(theWorkspace().m_dataFormat, DataFormat::A51);
    QVERIFY(host.data->toPlainText().contains(QStringLiteral("DB  03FH, 0F8H, 021H, 008H")));
}

void DataPaneTest::browseBeforeAnyGenerationShowsTheInitialBlock()
{
    // A bare pane with no host and no generation: BrowseData still fills it with the initial
    // block.
    CFolderListView pane;
    QVERIFY(pane.onCommand(cmd::BrowseData));
    const QStringList lines = pane.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One header line plus 256 data lines: a 128×128 block at 1 bit is 16 bytes a row times 128
    // rows, 2048 bytes, and 2048 / 8 bytes a line = 256.
    QCOMPARE(lines.size(), 1 + 256);
    QCOMPARE(lines.first(), QStringLiteral(";你输入的字为:   宽×高=128×128"));
    QCOMPARE(lines.last(), QStringLiteral("DB  000H, 000H, 000H, 000H, 000H, 000H, 000H, 000H"));
    QCOMPARE(pane.lineWrapMode(), QPlainTextEdit::NoWrap);
}

void DataPaneTest::onlyTheUsersEditsMarkTheDocument()
{
    PaneTestHost host;
    host.show();
    // The window must be exposed before the key clicks below reach the pane.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // FormatDataText and SetTextByProgram are writes by the program; the host's modified counter
    // must stay at 0 after both, and only the typed key below may raise it.
    host.data->FormatDataText();
    host.data->SetTextByProgram(QStringLiteral("  "));
    QCOMPARE(host.modified, 0);
    host.data->setFocus();
    QTest::keyClicks(host.data, QStringLiteral("x"));
    QCOMPARE(host.modified, 1);
}

void DataPaneTest::commandsAndStates()
{
    PaneTestHost host;
    // Asks the host for the update state the data pane reports for a command id.
    const auto state = [&](int id) { return PaneTestHost::stateOf(host.data, id); };
    // After init the workspace's text is empty, so the format commands are disabled while browsing
    // and toggling the pane stay enabled.
    QVERIFY(!state(cmd::FormatA51).enabled);
    QVERIFY(!state(cmd::FormatC51).enabled);
    QVERIFY(state(cmd::BrowseData).enabled);
    QVERIFY(state(cmd::ToggleDataPane).enabled);
    QVERIFY(!state(cmd::Generate).enabled); // the text pane's command

    // Once text is present the format commands carry a checked state, A51 being the format in
    // force after the reset.
    theWorkspace().m_textEmpty = false;
    QCOMPARE(state(cmd::FormatA51).checked, std::optional<bool>(true));
    QCOMPARE(state(cmd::FormatC51).checked, std::optional<bool>(false));

    // The pane handles the toggle and passes it on to the host, which counts it once.
    QVERIFY(host.data->onCommand(cmd::ToggleDataPane));
    QCOMPARE(host.dataToggles, 1);

    // A move with no button pressed over the viewport makes the pane put its status text into the
    // host's status list.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), host.data->viewport()->mapToGlobal(QPointF(3, 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host.data->viewport(), &move);
    QCOMPARE(host.status, QStringList{QStringLiteral("0:点阵数据区")});
}

void DataPaneTest::applyDataReadsTheTextBack()
{
    QTemporaryDir dir;
    GlyphWorkspace& ws = theWorkspace();
    // Page scan, reversed bits and 12×12 dots: a block of 24 bytes, as the third error message
    // states.
    ws.m_scanMode = ScanMode::Page;
    ws.m_reverseBits = true;
    ws.setDotSize(12, 12);
    PaneTestHost host;
    QVERIFY(host.prepare(dir.path()));
    QList<kit::MessageRecord> boxes;
    // Every message box is recorded and answered with Ok, so the test never blocks on a dialog.
    kit::setMessageInterceptor([&](const kit::MessageRecord& m) {
        boxes << m;
        return QMessageBox::Ok;
    });

    // Errors name the line and column, and change nothing.
    const std::vector<std::uint8_t> before = ws.m_currentDots;
    const struct {
        const char* text;
        const char* message;
    } errors[] = {
        {"0x01, 0x02,\n0x03, 0xG1", "第 2 行第 7 列: 无法识别“0xG1”，点阵未改变。"},
        {"unsigned char code dots[] = {\n1, 2, 300 };", "第 2 行第 7 列: 数值“300”超过 255，点阵未改变。"},
        {"DB  001H, 002H\n", "第 2 行第 1 列: 数据不足: 一个 12×12 的字需要 24 个字节，只读到 2 个，点阵未改变。"},
    };
    // ApplyData returns true even when it refuses, since the command was handled; the refusal
    // shows only as a box.
    for (const auto& e : errors) {
        host.data->setPlainText(QString::fromUtf8(e.text));
        QVERIFY(host.data->onCommand(cmd::ApplyData));
        QCOMPARE(boxes.last().text, QString::fromUtf8(e.message));
        QCOMPARE(ws.m_currentDots, before);
    }

    // Before any generation at this size: the current block only, and the notice says so.
    QString text = QStringLiteral("const unsigned char dots[] PROGMEM = {\n");
    // 26 values, 0 to 25, in a C-style declaration: two more than a 24-byte block takes.
    for (int i = 0; i < 26; ++i)
        text += QString::number(i) + ", ";
    text += QStringLiteral("};");
    host.data->setPlainText(text);
    QVERIFY(host.data->onCommand(cmd::ApplyData));
    // With no generation at this size only the current block is filled, with values 0 to 23; the
    // grid is not marked touched, and the notice names the 2 surplus bytes.
    QCOMPARE(ws.m_currentDots.size(), std::size_t(24));
    QCOMPARE(ws.m_currentDots[23], std::uint8_t(23));
    QVERIFY(!ws.m_gridTouched);
    QCOMPARE(host.notices.last(),
             QStringLiteral("已应用到当前字; 尚未按当前点阵大小生成，批量数据中没有可写入此字的位置; 多余的 2 个字节已忽略"));
    // The pane shows the block in the form in force.
    QVERIFY(host.data->toPlainText().startsWith(QStringLiteral(";你输入的字为:   宽×高=12×12\nDB  000H, 001H,")));

    // After a generation the block is the current character's, kept by batch export.
    ws.m_allDots.assign(48, 0);
    ws.m_allDotsBlockSize = 24;
    ws.m_charCount = 2;
    ws.m_currentIndex = 1;
    // Exactly one block of 0xFF, so nothing is surplus.
    host.data->setPlainText(QString("0xFF ").repeated(24));
    QVERIFY(host.data->onCommand(cmd::ApplyData));
    QCOMPARE(ws.m_currentDots, std::vector<std::uint8_t>(24, 0xFF));
    QVERIFY(ws.m_gridTouched);
    // Index 1 is counted from one in the notice, hence the 2nd character.
    QCOMPARE(host.notices.last(), QStringLiteral("已应用到第 2 个字"));
    // Removes the interceptor set above.
    kit::setMessageInterceptor({});
}

void DataPaneTest::applyDataTakesAColourPicturesOwnValues()
{
    QTemporaryDir dir;
    GlyphWorkspace& ws = theWorkspace();
    PictureSettings picture;
    // A picture source with rgb565 colour fixes the block's layout at 16 bits a dot.
    picture.colour = ColourFormat::Rgb565;
    ws.m_pictureSource = PictureSource{"logo.png", picture, 1};
    ws.setDotSize(2, 2); // 8 bytes of rgb565, whatever 每点位数 says
    PaneTestHost host;
    QVERIFY(host.prepare(dir.path()));
    QList<kit::MessageRecord> boxes;
    kit::setMessageInterceptor([&](const kit::MessageRecord& m) {
        boxes << m;
        return QMessageBox::Ok;
    });

    // Its own text goes back in: red, green, blue, white.
    host.data->setPlainText(QStringLiteral(";你输入的字为:   宽×高=2×2   位深=16   颜色=rgb565\n"
                                           "0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0xFF, 0xFF, \n"));
    QVERIFY(host.data->onCommand(cmd::ApplyData));
    // The pane's own header and values are accepted without any message box and land byte for
    // byte.
    QVERIFY(boxes.isEmpty());
    QCOMPARE(ws.m_currentDots, (std::vector<std::uint8_t>{0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0xFF, 0xFF}));

    // Values of another format or byte order, or dots, would be other colours.
    const std::vector<std::uint8_t> before = ws.m_currentDots;
    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {";你输入的字为:   宽×高=2×2   位深=16   颜色=rgb565   字节序=le\n0 0 0 0 0 0 0 0",
         "数据的颜色格式为 rgb565 le, 当前的字为 rgb565 be, 点阵未改变。"},
        {";你输入的字为:   宽×高=2×2   位深=8   颜色=gray8\n0 0 0 0 0 0 0 0",
         "数据为每点 8 位, 当前为每点 16 位 (格式 > 每点位数), 点阵未改变。"},
        {";你输入的字为:   宽×高=2×2\n0 0 0 0 0 0 0 0", "数据为每点 1 位, 当前为每点 16 位 (格式 > 每点位数), 点阵未改变。"},
    };
    // Each refusal (other byte order, another depth, or a header with no depth, read as 1 bit)
    // shows one box and leaves the dots unchanged.
    for (const auto& r : refused) {
        host.data->setPlainText(QString::fromUtf8(r.text));
        QVERIFY(host.data->onCommand(cmd::ApplyData));
        QCOMPARE(boxes.last().text, QString::fromUtf8(r.message));
        QCOMPARE(ws.m_currentDots, before);
    }
    kit::setMessageInterceptor({});
}

QTEST_MAIN(DataPaneTest)
#include "test_data_pane.moc"
