// 字体文件…: a chain of font files made in the dialog (add, remove, order) and drawn by the
// text pane, the caption naming the files; a file that is no font changes nothing.
#include "tests/support/PaneTestHost.h"

#include "kit/CaptionStrip.h"
#include "kit/MessageBox.h"
#include "render/PaneFont.h"
#include "views/CContainerView.h"
#include "views/CFontFilesDialog.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fixed system paths; initTestCase skips the whole test case when either file is absent.
const QString kBitmap = QStringLiteral("/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf");
const QString kLatin = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

} // namespace

class FontFilesDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chainIsMadeInTheListsOrder();
    void fileThatIsNoFontChangesNothing();
    void paneDrawsTheChainAndTheCaptionNamesTheFiles();

private:
    QList<kit::MessageRecord> m_messages;
    QTemporaryDir m_dir;
};

void FontFilesDialogTest::initTestCase()
{
    // QSKIP in initTestCase skips every test function in the class, not only this one.
    for (const QString& font : {kBitmap, kLatin})
        if (!QFile::exists(font))
            QSKIP(qPrintable(font + QStringLiteral(" is not installed (bash dev.sh test installs it)")));
}

void FontFilesDialogTest::init()
{
    m_messages.clear();
    // Each test gets a fresh record of message boxes, answered with Ok; cleanup removes the
    // interceptor again.
    kit::setMessageInterceptor([this](const kit::MessageRecord& r) {
        m_messages << r;
        return QMessageBox::Ok;
    });
}

void FontFilesDialogTest::cleanup()
{
    kit::setMessageInterceptor({});
}

void FontFilesDialogTest::chainIsMadeInTheListsOrder()
{
    // An empty file list with a starting size of 20 px; OK stays disabled until a file is added.
    CFontFilesDialog dialog({}, 20, nullptr);
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("fonts"));
    auto* size = dialog.findChild<QSpinBox*>(QStringLiteral("pixelSize"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
    QVERIFY(list && size && ok);
    QVERIFY(!ok->isEnabled());

    QVERIFY(dialog.addFile(kBitmap));
    QCOMPARE(size->value(), 16); // the bitmap font's only size
    QVERIFY(dialog.addFile(kLatin));
    // Adding the same file twice is accepted, giving three rows.
    QVERIFY(dialog.addFile(kLatin));
    QCOMPARE(list->count(), 3);
    dialog.findChild<QPushButton*>(QStringLiteral("remove"))->click(); // the last one
    QCOMPARE(list->count(), 2);
    // Moving row 1 up puts the Latin font first, and the selection follows it to row 0.
    list->setCurrentRow(1);
    dialog.findChild<QPushButton*>(QStringLiteral("up"))->click();
    QCOMPARE(list->currentRow(), 0);

    ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(m_messages.isEmpty());
    // The chain keeps the list's order; the description joins the file names with " + " and
    // appends the pixel size.
    const FontChain& chain = dialog.chain();
    QCOMPARE(chain.links().size(), std::size_t(2));
    QCOMPARE(chain.links()[0].source.given, kLatin.toStdString());
    QCOMPARE(chain.links()[1].source.given, kBitmap.toStdString());
    QCOMPARE(chain.description(), QStringLiteral("DejaVuSans.ttf + wenquanyi_12pt.pcf 16px"));
    QCOMPARE(chain.nameOf(chain.linkFor(U'A')), kLatin.toStdString());
    // A character the first font lacks falls through to the next link in the chain.
    QCOMPARE(chain.nameOf(chain.linkFor(U'中')), kBitmap.toStdString());

    // The bitmap font has no 15 px: refused, the dialog stays open.
    CFontFilesDialog again({kBitmap.toStdString()}, 16, nullptr);
    again.findChild<QSpinBox*>(QStringLiteral("pixelSize"))->setValue(15);
    again.findChild<QPushButton*>(QStringLiteral("ok"))->click();
    // The refused size leaves the dialog unaccepted, with one message naming the bitmap file.
    QCOMPARE(again.result(), int(QDialog::Rejected));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.front().text.contains(QStringLiteral("wenquanyi_12pt.pcf")), qPrintable(m_messages.front().text));
}

void FontFilesDialogTest::fileThatIsNoFontChangesNothing()
{
    // A file with a font suffix but plain text content.
    const QString text = m_dir.filePath(QStringLiteral("notes.ttf"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a font\n");
    f.close();

    CFontFilesDialog dialog({kBitmap.toStdString()}, 16, nullptr);
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("fonts"));
    // Three bad inputs (a text file, a directory, a missing file): each returns false, shows one
    // message containing the path, and leaves the single listed font.
    for (const QString& bad : {text, m_dir.path(), m_dir.filePath(QStringLiteral("gone.pcf"))}) {
        m_messages.clear();
        QVERIFY(!dialog.addFile(bad));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.front().text.contains(bad), qPrintable(m_messages.front().text));
        QCOMPARE(list->count(), 1);
    }
}

void FontFilesDialogTest::paneDrawsTheChainAndTheCaptionNamesTheFiles()
{
    CContainerView container;
    CPreviewPane* pane = container.textPane();
    FontChain chain;
    // loadFontChain reports success as an empty string.
    QCOMPARE(loadFontChain({{FontSource::Kind::File, kBitmap.toStdString()}}, 0, paneDefaultFont(), chain), std::string());
    pane->SetFontChain(chain);
    QCOMPARE(container.caption()->note(), QStringLiteral("文字编辑区字体: wenquanyi_12pt.pcf 16px"));
    QVERIFY(pane->PaneFontChain());

    // 中 as the bitmap font has it, on its baseline 14 rows down; a character the font lacks
    // stays empty (no glyph from another font, no box).
    pane->resize(200, 60);
    pane->show();
    pane->SetTextByProgram(QStringLiteral("中\u0F00"));
    const QImage display = pane->CaptureDisplay();
    // A pixel counts as dark when its red channel is below 128.
    const auto dark = [&](int x, int y) { return qRed(display.pixel(x, y)) < 128; };
    for (int y = 0; y < 16; ++y)
        QVERIFY(dark(7, y)); // the middle stroke, top to bottom
    // The second character's cell, to the right of the 16-pixel glyph, must stay light throughout.
    for (int y = 0; y < 18; ++y)
        for (int x = 16; x < 40; ++x)
            QVERIFY2(!dark(x, y), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));

    // An installed font chosen again ends the chain.
    pane->SetPaneFont(paneDefaultFont());
    QVERIFY(!pane->PaneFontChain());
    QVERIFY(!container.caption()->note().contains(QStringLiteral("pcf")));
}

QTEST_MAIN(FontFilesDialogTest)
#include "test_font_files_dialog.moc"
