#include "views/ZoomMath.h"

#include <QTest>

using namespace zoom;

Q_DECLARE_METATYPE(BoxRect)

class ZoomMathTest : public QObject {
    Q_OBJECT
private slots:
    void firstZoomInQuadruplesTheSetUpSize()
    {
        // Set-up leaves the factor at 2 while showing factor 1: the first zoom in doubles 2.
        const float f = clampFactor(2.0f * 2.0f, QSize(256, 256));
        QCOMPARE(f, 4.0f);
        QCOMPARE(deviceSizeFor(QSize(256, 256), f), QSize(1024, 1024));
        QCOMPARE(deviceSizeFor(QSize(256, 256), 2.0f / 2.0f), QSize(256, 256));
    }

    void boxFactorTakesTheSmallerRatio_data()
    {
        QTest::addColumn<BoxRect>("box");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<float>("factor");
        QTest::newRow("64x32 in 511x511") << BoxRect{10, 20, 74, 52} << QSize(511, 511) << 8.0f;
        QTest::newRow("flat box uses its width") << BoxRect{0, 5, 128, 5} << QSize(511, 300) << 4.0f;
        QTest::newRow("thin box uses its height") << BoxRect{5, 0, 5, 64} << QSize(100, 255) << 4.0f;
    }
    void boxFactorTakesTheSmallerRatio()
    {
        QFETCH(BoxRect, box);
        QFETCH(QSize, client);
        QFETCH(float, factor);
        QCOMPARE(boxFactor(box, client), factor);
    }

    void fitKeepsTheAspect()
    {
        const Fit fit = fitToClient(QSize(256, 256), QSize(256, 256), QSize(600, 400), 2.0f);
        QCOMPARE(fit.device, QSize(400, 400));
        QCOMPARE(fit.factor, 1.5625f);
        // A client of no size cannot make the canvas vanish.
        const Fit none = fitToClient(QSize(256, 256), QSize(256, 256), QSize(0, 0), 2.0f);
        QCOMPARE(none.device, QSize(1, 1));
    }

    void printFillsThePageWidthAndSitsOnItsBottom()
    {
        const Mapping m = printMapping(QSize(256, 256), QSize(4800, 6600));
        QCOMPARE(m.device, QSize(4800, 4800));
        QCOMPARE(m.origin, QPoint(0, 1800));
        const Mapping landscape = printMapping(QSize(256, 256), QSize(6600, 4800));
        QCOMPARE(landscape.device, QSize(4800, 4800));
        QCOMPARE(landscape.origin, QPoint(1800, 0));
        const Mapping square = printMapping(QSize(256, 256), QSize(3000, 3000));
        QCOMPARE(square.origin, QPoint(0, 0));
    }

    void keepAspectTruncates()
    {
        QSize target(100, 100);
        QSize leftover;
        keepAspect(QSize(3, 2), target, leftover);
        QCOMPARE(target, QSize(100, 66));
        QCOMPARE(leftover, QSize(0, 34));
        target = QSize(0, 50);
        keepAspect(QSize(3, 2), target, leftover);
        QCOMPARE(target, QSize(0, 50));
        QCOMPARE(leftover, QSize(0, 0));
    }

    void zoomStaysInsideItsLimits()
    {
        const QSize base(256, 256);
        float f = 2.0f;
        for (int i = 0; i < 40; ++i)
            f = clampFactor(f * 2.0f, base);
        QCOMPARE(f, 4096.0f);
        QCOMPARE(deviceSizeFor(base, f), QSize(kMaxDeviceExtent, kMaxDeviceExtent));
        for (int i = 0; i < 80; ++i)
            f = clampFactor(f / 2.0f, base);
        QCOMPARE(deviceSizeFor(base, f), QSize(1, 1));
        // Back up from the floor in as many steps as it took to get there from 1 pixel.
        QCOMPARE(deviceSizeFor(base, clampFactor(f * 2.0f, base)), QSize(2, 2));
        // A factor of 0 or not a number becomes the smallest one.
        QCOMPARE(deviceSizeFor(base, clampFactor(0.0f, base)), QSize(1, 1));
        QCOMPARE(deviceSizeFor(QSize(16, 512), clampFactor(1.0e9f, QSize(16, 512))),
                 QSize(32768, kMaxDeviceExtent));
    }

    void scrollStepsFallBackToTenths()
    {
        const ScrollSteps s = scrollSteps(QSize(0, 0), QSize(16, 16), QSize(1024, 1024));
        QCOMPARE(s.page, QSize(102, 102));
        QCOMPARE(s.line, QSize(16, 16));
        const ScrollSteps t = scrollSteps(QSize(4, -4), QSize(0, 0), QSize(256, 256));
        QCOMPARE(t.page, QSize(4, 4));
        QCOMPARE(t.line, QSize(0, 0));
    }

    void originCentresOrScrolls()
    {
        QCOMPARE(screenOrigin(QSize(256, 256), QSize(601, 400), QPoint(0, 0)), QPoint(172, 72));
        QCOMPARE(screenOrigin(QSize(1024, 256), QSize(600, 400), QPoint(100, 0)), QPoint(-100, 72));
    }

    void barsTakeRoomFromEachOther()
    {
        // Only the width overflows, but the horizontal bar then makes the height overflow.
        QCOMPARE(clientWithBars(QSize(500, 400), QSize(600, 395), 15, 15), QSize(485, 385));
        QCOMPARE(clientWithBars(QSize(500, 400), QSize(600, 300), 15, 15), QSize(500, 385));
        QCOMPARE(clientWithBars(QSize(500, 400), QSize(500, 400), 15, 15), QSize(500, 400));
    }

    void centredScrollIsClamped()
    {
        QCOMPARE(centredScroll(QPoint(512, 512), QSize(400, 300), QPoint(624, 724)), QPoint(312, 362));
        QCOMPARE(centredScroll(QPoint(10, 2000), QSize(400, 300), QPoint(624, 724)), QPoint(0, 724));
        QCOMPARE(centredScroll(QPoint(500, 500), QSize(400, 300), QPoint(0, 0)), QPoint(0, 0));
    }

    void mappingRoundTrips()
    {
        // 256 units on 400 pixels: unit 1 starts at pixel 1, unit 2 at pixel 3.
        const Mapping m{QSize(256, 256), QSize(400, 400), QPoint(100, 0)};
        QCOMPARE(m.toDevice(QPoint(1, 2)), QPoint(101, 3));
        QCOMPARE(m.toLogical(QPoint(101, 2)), QPoint(1, 1));
        QCOMPARE(m.toLogical(QPoint(102, 3)), QPoint(1, 2));
        QCOMPARE(m.toLogical(QPoint(99, -1)), QPoint(-1, -1));
        QCOMPARE(m.toDevice(QPoint(-1, 0)), QPoint(98, 0));
        // Zoomed out, several units share a pixel: the last of them is reported.
        const Mapping half{QSize(256, 256), QSize(128, 128), QPoint(0, 0)};
        QCOMPARE(half.toLogical(QPoint(5, 5)), QPoint(11, 11));
        QCOMPARE(half.toDevice(QPoint(11, 10)), QPoint(5, 5));
        // No canvas yet: one to one.
        const Mapping none{QSize(0, 0), QSize(0, 0), QPoint(3, 4)};
        QCOMPARE(none.toLogical(QPoint(10, 10)), QPoint(7, 6));
    }
};


QTEST_MAIN(ZoomMathTest)
#include "test_zoom_math.moc"
