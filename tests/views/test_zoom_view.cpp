#include "res/Resources.h"
#include "views/CZoomView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

namespace {

// The zoom view with a plain canvas.
class PlainView : public CZoomView {
public:
    explicit PlainView(QSize client)
    {
        resize(client);
        show();
        SetZoomScrollSizes(QSize(256, 256), QSize(0, 0), QSize(16, 16));
    }
    int zoomChanges = 0;

protected:
    void OnDraw(QPainter& painter, const zoom::Mapping&, const QRect& clip) override
    {
        painter.fillRect(clip, Qt::white);
    }
    void OnZoomChanged() override { ++zoomChanges; }
};

void mouse(CZoomView& v, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(p), v.viewport()->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &e);
}

} // namespace

class ZoomViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { korvaneInitResources(); }

    void setUpShowsOnePixelPerUnitCentred()
    {
        PlainView v(QSize(600, 400));
        QCOMPARE(v.deviceSize(), QSize(256, 256));
        QCOMPARE(v.zoomFactor(), 2.0f);
        QCOMPARE(v.screenMapping().origin, QPoint(172, 72));
        QCOMPARE(v.GetLogicalCenter(), QPoint(128, 128));
        QCOMPARE(v.scrollStepsInPixels().page, QSize(25, 25));
        QCOMPARE(v.horizontalScrollBar()->maximum(), 0);
    }

    void zoomInAndOutAtTheCentre()
    {
        PlainView v(QSize(600, 400));
        v.ZoomInAt();
        QCOMPARE(v.zoomFactor(), 4.0f);
        QCOMPARE(v.deviceSize(), QSize(1024, 1024));
        QCOMPARE(v.GetLogicalCenter(), QPoint(128, 128));
        QCOMPARE(v.horizontalScrollBar()->maximum(), 1024 - v.clientSize().width());
        QTRY_COMPARE(v.viewport()->size(), v.clientSize()); // Qt lays the bars out later

        PlainView w(QSize(600, 400));
        w.ZoomOutAt();
        QCOMPARE(w.zoomFactor(), 1.0f);
        QCOMPARE(w.deviceSize(), QSize(256, 256));
        QCOMPARE(w.zoomChanges, 2);
    }

    void clickWithZoomInToolCentresThePoint()
    {
        PlainView v(QSize(600, 400));
        v.SetZoomTool(ZoomInTool);
        QVERIFY(v.viewport()->cursor().shape() != Qt::ArrowCursor);
        const QPoint p = v.screenMapping().toDevice(QPoint(100, 60));
        QCOMPARE(p, QPoint(272, 132));
        mouse(v, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(v.isDragging());
        QCOMPARE(v.viewport()->cursor().shape(), Qt::CrossCursor);
        mouse(v, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!v.isDragging());
        QCOMPARE(v.zoomFactor(), 4.0f);
        QCOMPARE(v.GetLogicalCenter(), QPoint(100, 60));
        QCOMPARE(v.zoomTool(), ZoomInTool);
    }

    void draggedBoxFillsTheClient()
    {
        PlainView v(QSize(511, 511));
        v.SetZoomTool(ZoomInTool);
        const zoom::Mapping m = v.screenMapping();
        mouse(v, QEvent::MouseButtonPress, m.toDevice({50, 50}), Qt::LeftButton, Qt::LeftButton);
        mouse(v, QEvent::MouseMove, m.toDevice({80, 70}), Qt::NoButton, Qt::LeftButton);
        mouse(v, QEvent::MouseMove, m.toDevice({114, 82}), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(v.zoomBox(), (BoxRect{50, 50, 114, 82}));
        mouse(v, QEvent::MouseButtonRelease, m.toDevice({114, 82}), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(v.zoomFactor(), 8.0f);
        QCOMPARE(v.deviceSize(), QSize(2048, 2048));
        QCOMPARE(v.GetLogicalCenter(), QPoint(82, 66));
    }

    void rightButtonCancelsTheDragThenDropsTheTool()
    {
        PlainView v(QSize(600, 400));
        v.SetZoomTool(ZoomInTool);
        mouse(v, QEvent::MouseButtonPress, {200, 100}, Qt::LeftButton, Qt::LeftButton);
        mouse(v, QEvent::MouseMove, {300, 200}, Qt::NoButton, Qt::LeftButton);
        mouse(v, QEvent::MouseButtonPress, {300, 200}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        QVERIFY(!v.isDragging());
        QCOMPARE(v.zoomTool(), ZoomInTool);
        mouse(v, QEvent::MouseButtonRelease, {300, 200}, Qt::LeftButton, Qt::RightButton);
        QCOMPARE(v.zoomFactor(), 2.0f); // no zoom
        mouse(v, QEvent::MouseButtonPress, {300, 200}, Qt::RightButton, Qt::RightButton);
        QCOMPARE(v.zoomTool(), NoTool);
        QCOMPARE(v.viewport()->cursor().shape(), Qt::ArrowCursor);
    }

    void zoomOutToolZoomsOnRelease()
    {
        PlainView v(QSize(600, 400));
        v.SetZoomTool(ZoomOutTool);
        mouse(v, QEvent::MouseButtonRelease, {300, 200}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(v.zoomFactor(), 1.0f);
        QCOMPARE(v.deviceSize(), QSize(256, 256));
    }

    void fitCentresTheCanvas()
    {
        PlainView v(QSize(600, 400));
        v.ZoomInAt();
        v.ZoomToFit();
        QCOMPARE(v.deviceSize(), QSize(400, 400));
        QCOMPARE(v.zoomFactor(), 1.5625f);
        QCOMPARE(v.screenMapping().origin, QPoint(100, 0));
        QCOMPARE(v.horizontalScrollBar()->maximum(), 0);
    }

    void repeatedZoomStaysDrawable()
    {
        PlainView v(QSize(300, 300));
        for (int i = 0; i < 40; ++i)
            v.ZoomInAt(QPoint(255, 255));
        QCOMPARE(v.deviceSize(), QSize(zoom::kMaxDeviceExtent, zoom::kMaxDeviceExtent));
        QCOMPARE(v.GetLogicalCenter(), QPoint(255, 255));
        for (int i = 0; i < 40; ++i)
            v.ZoomOutAt();
        QCOMPARE(v.deviceSize(), QSize(1, 1));
        v.ZoomInAt();
        QCOMPARE(v.deviceSize(), QSize(2, 2));
    }

    void xorBoxDrawnTwiceLeavesThePicture()
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(qRgb(200, 200, 255));
        img.setPixel(5, 5, qRgb(50, 50, 50));
        const QImage before = img.copy();
        {
            QPainter p(&img);
            CZoomView::DrawZoomBox(p, QRect(5, 5, 20, 10), true);
        }
        QCOMPARE(img.pixel(5, 5), qRgb(205, 205, 205));
        QCOMPARE(img.pixel(6, 5), qRgb(55, 55, 0));
        QCOMPARE(img.pixel(20, 20), qRgb(200, 200, 255));
        {
            QPainter p(&img);
            CZoomView::DrawZoomBox(p, QRect(5, 5, 20, 10), true);
        }
        QCOMPARE(img, before);
    }
};

QTEST_MAIN(ZoomViewTest)
#include "test_zoom_view.moc"
