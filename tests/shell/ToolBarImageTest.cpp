// The tool bar's pictures stay sharp on a screen scaled by 2: the icon holds a picture drawn
// at 32 pixels, not the 16-pixel one blown up.
#include "res/Resources.h"
#include "shell/CFrameToolBar.h"

#include <QtTest>

class ToolBarImageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { korvaneInitResources(); }

    void eachButtonHasBothSizes()
    {
        const QImage small = QImage(":/toolbar/toolbar.png").convertToFormat(QImage::Format_ARGB32);
        const QImage big = QImage(":/toolbar/toolbar@2x.png").convertToFormat(QImage::Format_ARGB32);
        for (int i = 0; i < 28; ++i) {
            const QIcon icon = CFrameToolBar::buttonImage(i);
            const QPixmap at1 = icon.pixmap(QSize(16, 16), 1.0);
            const QPixmap at2 = icon.pixmap(QSize(16, 16), 2.0);
            QCOMPARE(at1.size(), QSize(16, 16));
            QCOMPARE(at2.size(), QSize(32, 32));
            QCOMPARE(at2.devicePixelRatio(), 2.0);
            QCOMPARE(at1.toImage().convertToFormat(QImage::Format_ARGB32), small.copy(i * 16, 0, 16, 16));
            QCOMPARE(at2.toImage().convertToFormat(QImage::Format_ARGB32), big.copy(i * 32, 0, 32, 32));
        }
    }
};

QTEST_MAIN(ToolBarImageTest)
#include "ToolBarImageTest.moc"
