#pragma once

#include "views/ZoomMath.h"

#include <QAbstractScrollArea>
#include <QCursor>

#include <cstdint>
#include <optional>

class QPainter;

enum ZoomTool : std::int32_t { NoTool = 0, ZoomInTool = 1, ZoomOutTool = 2 };

// A scrolling view that shows a fixed logical canvas at any magnification: the canvas is
// stretched onto a device rectangle of canvas size times the zoom factor, centred where
// it is smaller than the client and scrolled where it is larger. Offers the zoom-in tool
// (click or drag a box), the zoom-out tool and zoom to fit. Derived views paint the
// canvas in OnDraw through the mapping handed to them.
class CZoomView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CZoomView(QWidget* parent = nullptr);
    ~CZoomView() override;

    // Set-up: canvas, page step and line step in logical units. The device size becomes
    // the canvas size (one pixel per unit); the zoom factor is left as it is.
    void SetZoomScrollSizes(QSize canvas, QSize page, QSize line);
    void RecalcScrollSteps();

    // Without a point, the client centre.
    void ZoomInAt(std::optional<QPoint> logical = std::nullopt, float factor = 2.0f);
    void ZoomOutAt(std::optional<QPoint> logical = std::nullopt, float factor = 2.0f);
    void ZoomToRect(BoxRect logicalBox);
    void ZoomToFit();
    void SetZoomTool(ZoomTool tool);

    void CenterOnLogical(QPoint logical);
    QPoint GetLogicalCenter() const;
    void ToLogical(QPoint* points, int count) const;
    void ToDevice(QPoint* points, int count) const;
    static void KeepAspect(QSize source, QSize& target, QSize& leftover);
    // Draws the box's four sides; with `xorMode` dashed and inverting what is below, so
    // drawing it over the same picture twice gives the picture back.
    static void DrawZoomBox(QPainter& painter, const QRect& deviceBox, bool xorMode);

    // The mapping a paint of the client area uses (scroll position and centring).
    zoom::Mapping screenMapping() const;
    // The mapping for a printed page of `pagePixels`.
    zoom::Mapping printMapping(QSize pagePixels) const;

    ZoomTool zoomTool() const { return m_zoomTool; }
    float zoomFactor() const { return m_zoomFactor; }
    QSize canvasSize() const { return m_canvasSize; }
    QSize deviceSize() const { return m_deviceSize; }
    QPoint scrollPosition() const;
    // The client area in device pixels, with the scroll bars the device size needs.
    QSize clientSize() const;
    zoom::ScrollSteps scrollStepsInPixels() const { return m_steps; }
    bool isDragging() const { return m_dragging; }
    BoxRect zoomBox() const { return m_zoomBox; }

protected:
    // Paints `deviceClip` (client coordinates) of the canvas.
    virtual void OnDraw(QPainter& painter, const zoom::Mapping& mapping, const QRect& deviceClip) = 0;
    virtual void OnZoomChanged() {}

    // The zoom view's own mouse handling; derived views call these when they pass a
    // message on.
    void zoomMousePress(QMouseEvent* event);
    void zoomMouseMove(QMouseEvent* event);
    void zoomMouseRelease(QMouseEvent* event);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyDeviceSize(QSize device);
    void updateScrollBars();
    void updateCursor();
    void showZoomBox(bool shown);
    QRect deviceZoomBox() const;
    void onScrollAction(Qt::Orientation orientation, int action);

    ZoomTool m_zoomTool = NoTool;
    bool m_dragging = false;
    bool m_boxShown = false;
    BoxRect m_zoomBox;
    QSize m_baseDeviceSize{0, 0};
    QSize m_basePageStep{0, 0};
    QSize m_baseLineStep{0, 0};
    QCursor m_zoomInCursor;
    QCursor m_zoomOutCursor;
    float m_zoomFactor = 2.0f;

    QSize m_canvasSize{0, 0};
    QSize m_deviceSize{0, 0};
    zoom::ScrollSteps m_steps;
    QSize m_clientSize{0, 0};
};
