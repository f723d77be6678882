// The text pane: display geometry, the capture generation reads, commands and their states.
#include "tests/support/PaneTestHost.h"
#include "tests/support/QtFiles.h"

#include "core/GlyphWorkspace.h"
#include "kit/MessageBox.h"
#include "views/PaneCapture.h"

#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QPalette>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

QFont zenHei24()
{
    QFont f(QStringLiteral("WenQuanYi Zen Hei"));
    f.setPixelSize(24);
    return f;
}

// Rows [top, top + h) and columns [0, w) of an image.
QImage band(const QImage& image, int top, int w, int h)
{
    return image.copy(0, top, w, h);
}

bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

class PreviewPaneTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linesSitOneCellHeightApartDespiteLeading();
    void captureShowsWhatThePaneDisplays();
    void commandStatesFollowTheUsersText();
    void reverseBitsOnEmptyTextAsksForText();
    void commandsFlipAndRegenerate();
    void clearAllKeepsTextEmptyAndGeneratesBlank();
    void characterOutsideGbkChangesNothing();
    void fileWriteFailureIsReportedAndResultKept();
    void fontDialogChangesTheFont();
    void hiddenPaneStillRendersItsText();
    void mouseMoveShowsTheHint();
    void generationWarnsOfBlankCellsAndFallbackGlyphs();

private:
    QList<kit::MessageRecord> m_messages;
    QTemporaryDir m_dir;
};

void PreviewPaneTest::init()
{
    theWorkspace() = GlyphWorkspace{};
    m_messages.clear();
    kit::setMessageInterceptor([this](const kit::MessageRecord& r) {
        m_messages << r;
        return QMessageBox::Ok;
    });
    QVERIFY(m_dir.isValid());
    emptyFolder(m_dir.path());
}

void PreviewPaneTest::cleanup()
{
    kit::setMessageInterceptor({});
}

void PreviewPaneTest::linesSitOneCellHeightApartDespiteLeading()
{
    // WenQuanYi Zen Hei at 24 px: ascent 23, descent 7 and a leading of 2 that an
    // ordinary layout adds to every line (33 px apart). Generation cuts lines at 30.
    PaneTestHost host({80, 200});
    host.text->SetPaneFont(zenHei24());
    host.text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const int cy = cellHeightOf(host.text->font());
    QCOMPARE(cy, 30);

    // Three 中 a line at 80 px: the first text line wraps after the third character.
    host.text->setPlainText(QStringLiteral("中中中中\n中"));
    const QImage shot = host.text->CaptureDisplay();
    const QImage first = band(shot, 0, 24, cy);
    QVERIFY(hasInk(first));
    QCOMPARE(band(shot, cy, 24, cy), first);     // the wrapped part of line 0
    QCOMPARE(band(shot, 2 * cy, 24, cy), first); // text line 1
    QVERIFY(!hasInk(band(shot, 3 * cy, shot.width(), shot.height() - 3 * cy)));

    // Clicks and the caret follow the same lines: y = 62 is on the third display line
    // (text line 1), which an ordinary layout would still count as the second.
    QCOMPARE(host.text->cursorForPosition(QPoint(5, 62)).blockNumber(), 1);
    QTextCursor end = host.text->textCursor();
    end.movePosition(QTextCursor::End);
    host.text->setTextCursor(end);
    QCOMPARE(host.text->cursorRect().top(), 2 * cy);
}

void PreviewPaneTest::captureShowsWhatThePaneDisplays()
{
    // In plain black on white, with no caret and no selection, the pane's own painting and
    // the capture must agree pixel for pixel: the capture is the display, not a re-layout.
    PaneTestHost host({300, 120});
    QPalette plain = host.text->palette();
    plain.setColor(QPalette::Base, Qt::white);
    plain.setColor(QPalette::Text, Qt::black);
    host.text->setPalette(plain);
    host.text->SetPaneFont(zenHei24());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.text->setPlainText(QStringLiteral("中文AB字\n点阵"));
    host.data->setFocus();

    const QImage shown = host.text->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage captured = host.text->CaptureDisplay();
    QCOMPARE(captured.size(), host.text->viewport()->size());
    QCOMPARE(shown, captured);
    // No antialiasing: only the two colours appear.
    for (int y = 0; y < captured.height(); ++y)
        for (int x = 0; x < captured.width(); ++x) {
            const QRgb p = captured.pixel(x, y);
            QVERIFY2(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255), "grey pixel");
        }
}

void PreviewPaneTest::commandStatesFollowTheUsersText()
{
    PaneTestHost host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    CPreviewPane* pane = host.text;
    const auto state = [&](int id) { return PaneTestHost::stateOf(pane, id); };
    const int needText[] = {cmd::Generate, cmd::BatchExport, cmd::FormatA51, cmd::FormatC51,
                            cmd::ScanHorizontal, cmd::ScanVertical};

    for (int id : needText)
        QVERIFY2(!state(id).enabled, qPrintable(QString::number(id)));
    QVERIFY(state(cmd::ReverseBits).enabled);
    QVERIFY(state(cmd::ChooseFont).enabled);
    QVERIFY(state(cmd::OpenBitmap).enabled);
    QVERIFY(!state(cmd::BrowseData).enabled); // the data pane's command

    pane->setFocus();
    QTest::keyClicks(pane, QStringLiteral(" "));
    QVERIFY(!theWorkspace().m_textEmpty); // a space is text
    for (int id : needText)
        QVERIFY2(state(id).enabled, qPrintable(QString::number(id)));
    QCOMPARE(state(cmd::FormatA51).checked, std::optional<bool>(true));
    QCOMPARE(state(cmd::FormatC51).checked, std::optional<bool>(false));
    QCOMPARE(state(cmd::ScanHorizontal).checked, std::optional<bool>(true));
    QCOMPARE(state(cmd::ScanVertical).checked, std::optional<bool>(false));
    QCOMPARE(state(cmd::ReverseBits).checked, std::optional<bool>(false));
    QVERIFY(state(cmd::EditUndo).enabled);
    QVERIFY(!state(cmd::EditCopy).enabled);
    pane->selectAll();
    QVERIFY(state(cmd::EditCopy).enabled);
    QVERIFY(state(cmd::EditCut).enabled);

    QTest::keyClick(pane, Qt::Key_Backspace);
    QVERIFY(theWorkspace().m_textEmpty);
    for (int id : needText)
        QVERIFY2(!state(id).enabled, qPrintable(QString::number(id)));

    // Text the program puts in, and a font change, leave the flag alone.
    pane->SetTextByProgram(QStringLiteral("  "));
    pane->SetPaneFont(unifont16());
    QVERIFY(theWorkspace().m_textEmpty);
    QVERIFY(!state(cmd::Generate).enabled);
}

void PreviewPaneTest::reverseBitsOnEmptyTextAsksForText()
{
    PaneTestHost host;
    host.text->setOutputDirectory(m_dir.path().toStdString());
    QVERIFY(host.text->onCommand(cmd::ReverseBits));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("请在文字编辑区中输入字符！"));
    QCOMPARE(m_messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m_messages[0].icon, QMessageBox::NoIcon);
    QVERIFY(!theWorkspace().m_reverseBits);
    QVERIFY(!theWorkspace().m_generated);
    QVERIFY(QDir(m_dir.path()).isEmpty());
}

void PreviewPaneTest::commandsFlipAndRegenerate()
{
    GlyphWorkspace& ws = theWorkspace();
    ws.setDotSize(16);
    PaneTestHost host;
    QVERIFY(host.prepare(m_dir.path(), unifont16()));
    host.text->setPlainText(QStringLiteral("中"));

    QVERIFY(host.text->onCommand(cmd::ScanHorizontal)); // checked: switches to vertical
    QCOMPARE(ws.m_scanMode, ScanMode::Vertical);
    QCOMPARE(PaneTestHost::stateOf(host.text, cmd::ScanVertical).checked, std::optional<bool>(true));
    QCOMPARE(ws.m_currentDots[0], std::uint8_t(0x00)); // column 0 of 中 is empty
    QCOMPARE(ws.m_currentDots[4], std::uint8_t(0x0F)); // column 2, rows 0-7
    QCOMPARE(host.refreshes, QList<int>{REFRESH_AFTER_FORMAT});
    QCOMPARE(host.viewUpdates, 2); // the font, then the generation

    QVERIFY(host.text->onCommand(cmd::ReverseBits));
    QVERIFY(ws.m_reverseBits);
    QCOMPARE(ws.m_currentDots[4], std::uint8_t(0xF0));

    host.refreshes.clear();
    QVERIFY(host.text->onCommand(cmd::FormatC51));
    QCOMPARE(ws.m_dataFormat, DataFormat::C51);
    QCOMPARE(host.refreshes, QList<int>{REFRESH_AFTER_FORMAT});
    QVERIFY(host.data->toPlainText().contains(QStringLiteral("0xF0, ")));
}

void PreviewPaneTest::clearAllKeepsTextEmptyAndGeneratesBlank()
{
    // What the frame's clear-all does with the pane: two spaces by program, then generate.
    GlyphWorkspace& ws = theWorkspace();
    PaneTestHost host;
    QVERIFY(host.prepare(m_dir.path()));

    host.text->SetTextByProgram(QStringLiteral("  "));
    host.text->OnGenerate();

    QVERIFY(ws.m_textEmpty);
    QVERIFY(ws.m_generated);
    QCOMPARE(ws.m_charCount, 1);
    QCOMPARE(ws.m_currentDots, std::vector<std::uint8_t>(2048, 0));
    QFile dot(m_dir.filePath(QStringLiteral("dot.bin")));
    QVERIFY(dot.open(QIODevice::ReadOnly));
    QCOMPARE(dot.readAll(), QByteArray(2048, '\0'));
    QVERIFY(host.data->toPlainText().startsWith(QStringLiteral(";你输入的字为:   宽×高=128×128\nDB  000H, ")));
    QVERIFY(!PaneTestHost::stateOf(host.text, cmd::Generate).enabled);
    QVERIFY(m_messages.isEmpty());
}

void PreviewPaneTest::characterOutsideGbkChangesNothing()
{
    GlyphWorkspace& ws = theWorkspace();
    PaneTestHost host;
    QVERIFY(host.prepare(m_dir.path()));
    host.text->setPlainText(QStringLiteral("中€😀字"));

    for (int id : {cmd::Generate, cmd::ScanVertical, cmd::ReverseBits, cmd::BatchExport}) {
        m_messages.clear();
        QVERIFY(host.text->onCommand(id));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].text.contains(QStringLiteral("😀")), qPrintable(m_messages[0].text));
    }
    QVERIFY(!ws.m_generated);
    QCOMPARE(ws.m_charCount, -1);
    QCOMPARE(ws.m_scanMode, ScanMode::Horizontal);
    QVERIFY(!ws.m_reverseBits);
    QVERIFY(host.refreshes.isEmpty());
    QVERIFY(QDir(m_dir.path()).isEmpty());
}

void PreviewPaneTest::fileWriteFailureIsReportedAndResultKept()
{
    PaneTestHost host;
    QVERIFY(host.prepare(m_dir.filePath(QStringLiteral("missing"))));
    host.text->setPlainText(QStringLiteral("中"));
    host.text->OnGenerate();

    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].text.contains(QStringLiteral("dot.bin")), qPrintable(m_messages[0].text));
    QVERIFY2(m_messages[0].text.contains(QStringLiteral("No such file or directory")), qPrintable(m_messages[0].text));
    QCOMPARE(theWorkspace().m_charCount, 1);
    QCOMPARE(host.refreshes, QList<int>{REFRESH_AFTER_FORMAT});
}

void PreviewPaneTest::fontDialogChangesTheFont()
{
    theWorkspace().setDotSize(16);
    PaneTestHost host;
    QVERIFY(host.prepare(m_dir.path()));
    host.text->setPlainText(QStringLiteral("中"));

    bool answered = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setCurrentFont(unifont16());
        dialog->accept();
        answered = true;
    });
    QVERIFY(host.text->onCommand(cmd::ChooseFont));
    QVERIFY(answered);

    QVERIFY(host.text->PaneFont().has_value());
    QCOMPARE(host.text->font().family(), QStringLiteral("Unifont"));
    QCOMPARE(QFontInfo(host.text->font()).pixelSize(), 16);
    QVERIFY(host.text->font().styleStrategy() & QFont::NoAntialias);
    QCOMPARE(host.viewUpdates, 1);
    QVERIFY(!theWorkspace().m_generated); // choosing a font does not generate

    host.text->OnGenerate();
    const std::vector<std::uint8_t> top = {0x01, 0x00, 0x01, 0x00}; // unifont 4E2D, rows 0-1
    QCOMPARE(std::vector<std::uint8_t>(theWorkspace().m_currentDots.begin(), theWorkspace().m_currentDots.begin() + 4), top);
}

void PreviewPaneTest::hiddenPaneStillRendersItsText()
{
    // The grid view's scan commands regenerate while the text pane may be hidden; the
    // characters must not come out blank then.
    theWorkspace().setDotSize(16);
    PaneTestHost host;
    QVERIFY(host.prepare(m_dir.path(), unifont16()));
    host.text->setPlainText(QStringLiteral("中"));
    host.text->hide();

    QCOMPARE(host.refreshDotData(REFRESH_REGENERATE), 1);

    const std::vector<std::uint8_t> rows4to5 = {0x3F, 0xF8, 0x21, 0x08}; // unifont 4E2D
    QCOMPARE(std::vector<std::uint8_t>(theWorkspace().m_currentDots.begin() + 8, theWorkspace().m_currentDots.begin() + 12), rows4to5);
}

void PreviewPaneTest::mouseMoveShowsTheHint()
{
    PaneTestHost host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QMouseEvent inside(QEvent::MouseMove, QPointF(5, 5), host.text->viewport()->mapToGlobal(QPointF(5, 5)),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host.text->viewport(), &inside);
    QMouseEvent outside(QEvent::MouseMove, QPointF(-5, 5), host.text->viewport()->mapToGlobal(QPointF(-5, 5)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.text->viewport(), &outside);
    QCOMPARE(host.status, (QStringList{QStringLiteral("0:文字编辑区"), QStringLiteral("0: ")}));
}

void PreviewPaneTest::generationWarnsOfBlankCellsAndFallbackGlyphs()
{
    theWorkspace().setDotSize(16);
    PaneTestHost host({640, 240}); // 40 cells of 16 px across, 15 lines down
    QVERIFY(host.prepare(m_dir.path(), unifont16()));
    host.text->setPlainText(QString(40, QChar(0x4E2D)));
    host.text->OnGenerate();
    QVERIFY(host.notices.isEmpty());

    // 10 cells past the right edge (wrapped), and lines 15 to 19 below the bottom. (No vertical
    // bar: it would take a cell's width off the display.)
    host.text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    host.text->setPlainText(QString(50, QChar(0x4E2D)) + QString("\n中").repeated(19));
    host.text->OnGenerate();
    QCOMPARE(host.notices.size(), 1);
    QCOMPARE(host.notices.last(),
             QStringLiteral("有 15 个字符超出文字编辑区的显示范围, 其点阵为空白; 请加宽窗口或减小字体"));

    // A Latin font draws 中 and 文 from another font.
    QFont latin(QStringLiteral("DejaVu Sans"));
    latin.setPixelSize(16);
    host.text->SetPaneFont(latin);
    host.text->setPlainText(QStringLiteral("中A文中"));
    host.text->OnGenerate();
    QCOMPARE(host.notices.last(), QStringLiteral("字体“DejaVu Sans”中没有 2 个字符的字形, 已由其他字体代替: 中文"));
}

QTEST_MAIN(PreviewPaneTest)
#include "test_preview_pane.moc"
