#include "res/Cursors.h"
#include "res/Resources.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtTest>

// Every picture the window loads by path must be in the resource file, at the size the
// code cuts it by, and must not be blank.
class TestResources : public QObject {
    Q_OBJECT

private:
    static int distinctColours(const QImage& image, QRect area)
    {
        QSet<QRgb> colours;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                colours.insert(image.pixel(x, y));
        return colours.size();
    }

private slots:
    void initTestCase() { korvaneInitResources(); }

    void images_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("cells");
        QTest::newRow("tool bar") << ":/toolbar/toolbar.png" << QSize(496, 16) << 23;
        QTest::newRow("tool bar, double size") << ":/toolbar/toolbar@2x.png" << QSize(992, 32) << 23;
        QTest::newRow("animation") << ":/anim/frames.png" << QSize(320, 16) << 20;
        QTest::newRow("zoom in cursor") << ":/cursors/zoom_in.png" << QSize(32, 32) << 1;
        QTest::newRow("zoom out cursor") << ":/cursors/zoom_out.png" << QSize(32, 32) << 1;
    }

    void images()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(int, cells);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        // Each 16-pixel cell (or the whole cursor) carries a real picture; on the tool bar,
        // also the three buttons after the boxes' five places.
        const int cell = size.height();
        QList<int> pictured;
        for (int i = 0; i < cells; ++i)
            pictured << i;
        if (path.startsWith(QStringLiteral(":/toolbar")))
            pictured << 28 << 29 << 30;
        for (int i : pictured)
            QVERIFY2(distinctColours(image, QRect(i * cell, 0, cell, cell)) >= 3,
                     qPrintable(QStringLiteral("%1 cell %2").arg(path).arg(i)));
    }

    void toolBarSpacersAreTransparent()
    {
        for (int size : {16, 32}) {
            const QImage image(size == 16 ? QStringLiteral(":/toolbar/toolbar.png")
                                          : QStringLiteral(":/toolbar/toolbar@2x.png"));
            for (int y = 0; y < size; ++y)
                for (int x = 23 * size; x < 28 * size; ++x)
                    QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }

    void doubleSizeToolBarShowsTheSamePictures()
    {
        // Each 32-pixel picture, shrunk by taking every other pixel, keeps most pixels of
        // its 16-pixel one: the two strips are in the same order.
        const QImage small(QStringLiteral(":/toolbar/toolbar.png"));
        const QImage big(QStringLiteral(":/toolbar/toolbar@2x.png"));
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 28, 29, 30}) {
            int same = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    same += small.pixel(i * 16 + x, y) == big.pixel(i * 32 + 2 * x, 2 * y) ? 1 : 0;
            QVERIFY2(same >= 256 * 6 / 10, qPrintable(QStringLiteral("button %1: %2").arg(i).arg(same)));
        }
    }

    void animationFramesDiffer()
    {
        // The frames loop: consecutive frames differ, including the wrap from 19 to 0.
        const QImage strip(QStringLiteral(":/anim/frames.png"));
        for (int f = 0; f < 20; ++f) {
            const QImage a = strip.copy(f * 16, 0, 16, 16);
            const QImage b = strip.copy(((f + 1) % 20) * 16, 0, 16, 16);
            QVERIFY2(a != b, qPrintable(QString::number(f)));
        }
    }

    void icons_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("extent");
        QTest::newRow("program") << ":/icons/app.svg" << 48;
        for (const char* name : {"move_left", "move_right", "move_up", "move_down", "stop",
                                 "reset", "port_settings", "send"})
            QTest::newRow(name) << QStringLiteral(":/icons/items/%1.svg").arg(QLatin1String(name))
                                << 32;
    }

    void icons()
    {
        QFETCH(QString, path);
        QFETCH(int, extent);
        const QIcon icon(path);
        const QImage image = icon.pixmap(extent, extent).toImage();
        QCOMPARE(image.size(), QSize(extent, extent));
        QVERIFY2(distinctColours(image, image.rect()) >= 3, qPrintable(path));
    }

    void cursorsUseTheirPictures()
    {
        for (const QCursor& cursor : {zoomInCursor(), zoomOutCursor()}) {
            QCOMPARE(cursor.shape(), Qt::BitmapCursor);
            QCOMPARE(cursor.hotSpot(), QPoint(12, 12));
        }
    }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"
