// On a screen scaled by 2 one font pixel is still one dot.
#include "tests/support/PaneTestHost.h"

#include "core/GlyphWorkspace.h"

#include <QTemporaryDir>
#include <QtTest>

// Before QTEST_MAIN builds the application: every screen scaled by 2.
static const bool kScaledScreen = qputenv("QT_SCALE_FACTOR", "2");

class PreviewHiDpiTest : public QObject {
    Q_OBJECT
private slots:
    void oneFontPixelIsOneDot();
};

void PreviewHiDpiTest::oneFontPixelIsOneDot()
{
    QVERIFY(kScaledScreen);
    QTemporaryDir dir;
    theWorkspace().setDotSize(16);
    PaneTestHost host;
    QVERIFY(host.prepare(dir.path(), unifont16()));
    QCOMPARE(host.text->devicePixelRatioF(), 2.0);
    host.text->setPlainText(QStringLiteral("中"));

    host.text->OnGenerate();

    // unifont 4E2D: 01000100010001003FF8210821082108210821083FF821080100010001000100
    const QByteArray expected = QByteArray::fromHex("01000100010001003FF8210821082108210821083FF821080100010001000100");
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(theWorkspace().m_currentDots.data()), 32).toHex(),
             expected.toHex());
}

QTEST_MAIN(PreviewHiDpiTest)
#include "test_preview_hidpi.moc"
