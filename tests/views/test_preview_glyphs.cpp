// Generation through the real text pane reproduces a bitmap font's published glyph bits.
#include "tests/support/PaneTestHost.h"

#include "core/GlyphWorkspace.h"

#include <QPalette>
#include <QTemporaryDir>
#include <QtTest>

class PreviewGlyphsTest : public QObject {
    Q_OBJECT
private slots:
    void blocksEqualUnifontBits_data();
    void blocksEqualUnifontBits();
    void textStartingWithALineBreakKeepsTheCellWidth();
};

void PreviewGlyphsTest::blocksEqualUnifontBits_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QByteArray>("expected");

    // The text "中字文AB": four cells, the last one holding the two 8 x 16 letters.
    // Horizontal, bit order not reversed, is exactly the font's published bitmap, copied
    // from /usr/share/unifont/unifont.hex:
    //   4E2D:01000100010001003FF8210821082108210821083FF821080100010001000100
    //   5B57:020001007FFE400280041FE0004000800100FFFE010001000100010005000200
    //   6587:020001000100FFFE10101010082008200440028001000280044008203018C006
    //   0041:0000000018242442427E424242420000
    //   0042:000000007C4242427C424242427C0000
    // The other rows are the same bitmaps taken column by column and / or with the first
    // pixel of each byte in bit 0.
    QTest::newRow("horizontal") << false << false
        << QByteArray::fromHex("01000100010001003FF8210821082108210821083FF821080100010001000100"
                               "020001007FFE400280041FE0004000800100FFFE010001000100010005000200"
                               "020001000100FFFE10101010082008200440028001000280044008203018C006"
                               "0000000000000000187C244224424242427C7E42424242424242427C00000000");
    QTest::newRow("horizontal reversed") << false << true
        << QByteArray::fromHex("8000800080008000FC1F84108410841084108410FC1F84108000800080008000"
                               "40008000FE7F02400120F807000200018000FF7F8000800080008000A0004000"
                               "400080008000FF7F08080808100410042002400180004001200210040C180360"
                               "0000000000000000183E244224424242423E7E42424242424242423E00000000");
    QTest::newRow("vertical") << true << false
        << QByteArray::fromHex("000000000FF00820082008200820FFFF08200820082008200FF0000000000000"
                               "084030402040244024402442A44164FE25402640244020402040284030400000"
                               "1001100110021C0213041088905070201050108813041C021002100110010000"
                               "000001FC064008400840064001FC000000000FFC088408840884088407780000");
    QTest::newRow("vertical reversed") << true << true
        << QByteArray::fromHex("00000000F00F1004100410041004FFFF1004100410041004F00F000000000000"
                               "10020C0204022402240224422582267FA402640224020402040214020C020000"
                               "0880088008403840C8200811090A0E04080A0811C82038400840088008800000"
                               "0000803F6002100210026002803F00000000F03F1021102110211021E01E0000");
}

void PreviewGlyphsTest::blocksEqualUnifontBits()
{
    QFETCH(bool, vertical);
    QFETCH(bool, reversed);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    GlyphWorkspace& ws = theWorkspace();
    ws = GlyphWorkspace{};
    ws.setDotSize(16);
    if (vertical)
        ws.flipScanMode();
    ws.m_reverseBits = reversed;

    PaneTestHost host;
    host.text->setOutputDirectory(dir.path().toStdString());
    host.text->SetPaneFont(unifont16());
    // What the desktop does around the text must not reach the dots: a right-to-left
    // desktop, a dark theme, the whole text selected and the caret in the pane.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QPalette dark = host.text->palette();
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Highlight, Qt::darkBlue);
    host.text->setPalette(dark);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.text->setPlainText(QStringLiteral("中字文AB"));
    host.text->setFocus();
    host.text->selectAll();

    host.text->OnGenerate();

    QCOMPARE(ws.m_charCount, 4);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(ws.m_allDots.data()), int(ws.m_allDots.size())).toHex(),
             expected.toHex());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(ws.m_currentDots.data()), 32), expected.left(32));
}

void PreviewGlyphsTest::textStartingWithALineBreakKeepsTheCellWidth()
{
    // Line 0 is empty, so the first two bytes are CR LF, which Qt measures as 0 pixels
    // wide: every cell of line 1 would be read at x = 0 and come out as its first
    // character. The cells must stay one character wide: 中 then 文.
    QTemporaryDir dir;
    GlyphWorkspace& ws = theWorkspace();
    ws = GlyphWorkspace{};
    ws.setDotSize(16);

    PaneTestHost host;
    QVERIFY(host.prepare(dir.path(), unifont16()));
    host.text->setPlainText(QStringLiteral("\n中文"));
    host.text->OnGenerate();

    QVERIFY(ws.m_allDots.size() >= 64);
    const QByteArray blocks(reinterpret_cast<const char*>(ws.m_allDots.data()), 64);
    QCOMPARE(blocks.toHex(),
             QByteArray("01000100010001003ff8210821082108210821083ff821080100010001000100"
                        "020001000100fffe10101010082008200440028001000280044008203018c006"));
}

QTEST_MAIN(PreviewGlyphsTest)
#include "test_preview_glyphs.moc"
