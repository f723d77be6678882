// The data pane: the current character's bytes as A51 or C51 text, its commands and flags.
#include "PaneTestHost.h"

#include "core/GlyphWorkspace.h"

#include <QTemporaryDir>
#include <QtTest>

class DataPaneTest : public QObject {
    Q_OBJECT
private slots:
    void init() { theWorkspace() = GlyphWorkspace{}; }
    void followsGenerationAndFormatFlips();
    void browseBeforeAnyGenerationShowsTheInitialBlock();
    void onlyTheUsersEditsMarkTheDocument();
    void commandsAndStates();
};

void DataPaneTest::followsGenerationAndFormatFlips()
{
    QTemporaryDir dir;
    theWorkspace().setDotSize(16);
    PaneTestHost host;
    QVERIFY(host.prepare(dir.path(), unifont16()));
    host.text->setPlainText(QStringLiteral("中文"));

    host.text->OnGenerate();
    // Character 0, unifont 4E2D.
    QCOMPARE(host.data->toPlainText(),
             QStringLiteral(";你输入的字为:   宽×高=16×16\n"
                            "DB  001H, 000H, 001H, 000H, 001H, 000H, 001H, 000H\n"
                            "DB  03FH, 0F8H, 021H, 008H, 021H, 008H, 021H, 008H\n"
                            "DB  021H, 008H, 021H, 008H, 03FH, 0F8H, 021H, 008H\n"
                            "DB  001H, 000H, 001H, 000H, 001H, 000H, 001H, 000H\n"));

    QVERIFY(host.text->onCommand(cmd::FormatA51)); // A51 in force: flips to C51
    QCOMPARE(host.data->toPlainText(),
             QStringLiteral(";你输入的字为:   宽×高=16×16\n"
                            "0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, \n"
                            "0x3F, 0xF8, 0x21, 0x08, 0x21, 0x08, 0x21, 0x08, \n"
                            "0x21, 0x08, 0x21, 0x08, 0x3F, 0xF8, 0x21, 0x08, \n"
                            "0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, \n"));

    QVERIFY(host.data->onCommand(cmd::FormatA51)); // the data pane's own flip: back to A51
    QCOMPARE(theWorkspace().m_dataFormat, DataFormat::A51);
    QVERIFY(host.data->toPlainText().contains(QStringLiteral("DB  03FH, 0F8H, 021H, 008H")));
}

void DataPaneTest::browseBeforeAnyGenerationShowsTheInitialBlock()
{
    CFolderListView pane;
    QVERIFY(pane.onCommand(cmd::BrowseData));
    const QStringList lines = pane.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 256);
    QCOMPARE(lines.first(), QStringLiteral(";你输入的字为:   宽×高=128×128"));
    QCOMPARE(lines.last(), QStringLiteral("DB  000H, 000H, 000H, 000H, 000H, 000H, 000H, 000H"));
    QCOMPARE(pane.lineWrapMode(), QPlainTextEdit::NoWrap);
}

void DataPaneTest::onlyTheUsersEditsMarkTheDocument()
{
    PaneTestHost host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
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
    const auto state = [&](int id) { return PaneTestHost::stateOf(host.data, id); };
    QVERIFY(!state(cmd::FormatA51).enabled);
    QVERIFY(!state(cmd::FormatC51).enabled);
    QVERIFY(state(cmd::BrowseData).enabled);
    QVERIFY(state(cmd::ToggleDataPane).enabled);
    QVERIFY(!state(cmd::Generate).enabled); // the text pane's command

    theWorkspace().m_textEmpty = false;
    QCOMPARE(state(cmd::FormatA51).checked, std::optional<bool>(true));
    QCOMPARE(state(cmd::FormatC51).checked, std::optional<bool>(false));

    QVERIFY(host.data->onCommand(cmd::ToggleDataPane));
    QCOMPARE(host.dataToggles, 1);

    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), host.data->viewport()->mapToGlobal(QPointF(3, 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host.data->viewport(), &move);
    QCOMPARE(host.status, QStringList{QStringLiteral("0:点阵数据区")});
}

QTEST_MAIN(DataPaneTest)
#include "test_data_pane.moc"
