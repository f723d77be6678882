#pragma once

#include <QPoint>
#include <QSize>

#include <cstdint>

// Arithmetic of the zooming view, kept free of widgets so it can be checked on its own.
//
// Coordinates: the view draws on a logical canvas that is stretched onto a device
// rectangle ("device size") placed at a viewport origin. All conversions truncate the
// way integer pixel arithmetic does (floor, so a shape looks the same on both sides of 0).

// A rectangle given by its edges; right and bottom are the far edges, not the last
// pixel inside (unlike QRect::right()). Used for the dragged zoom box.
struct BoxRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // Left <= right and top <= bottom.
    BoxRect normalized() const;
    bool operator==(const BoxRect&) const = default;
};

namespace zoom {

// Limits of the device size. Zooming stops where either side of the stretched canvas
// would leave this range: below 1 pixel the canvas would vanish and its cells could no
// longer be told apart from the background; above 2^20 pixels a device coordinate times
// a logical one (up to a few thousand) stays far inside 64-bit products and every
// scroll position and paint coordinate stays inside 32-bit integers.
constexpr int kMinDeviceExtent = 1;
constexpr int kMaxDeviceExtent = 1 << 20;

std::int64_t floorDiv(std::int64_t a, std::int64_t b);

// The stretch of the canvas onto the device: device = logical * device / canvas + origin.
// An empty canvas or device maps one to one.
struct Mapping {
    QSize canvas;
    QSize device;
    QPoint origin;

    std::int64_t toDeviceX(std::int64_t lx) const;
    std::int64_t toDeviceY(std::int64_t ly) const;
    // The logical unit whose device pixels contain device coordinate dx: the largest
    // logical x with toDeviceX(x) <= dx. Mapping the result back gives the top-left
    // pixel of that unit.
    std::int64_t toLogicalX(std::int64_t dx) const;
    std::int64_t toLogicalY(std::int64_t dy) const;

    QPoint toDevice(QPoint logical) const;
    QPoint toLogical(QPoint device) const;
};

// The factor kept within the device size limits for a canvas of size `base` at factor 1.
float clampFactor(float factor, QSize base);

// base * factor, each side truncated, kept within the limits.
QSize deviceSizeFor(QSize base, float factor);

// Scroll amounts in pixels: zero parts fall back to a tenth of the device size (page)
// or of the page (line); heights are made non-negative first.
struct ScrollSteps {
    QSize page;
    QSize line;
};
ScrollSteps scrollSteps(QSize basePage, QSize baseLine, QSize device);

// Where the canvas starts in the client area: scrolled, or centred on an axis where the
// device size is smaller than the client.
QPoint screenOrigin(QSize device, QSize client, QPoint scroll);

// The client area left once the scroll bars that the device size needs are shown.
// `full` is the area without any bar; a bar appears on an axis whose device size exceeds
// the room left on that axis.
QSize clientWithBars(QSize full, QSize device, int vbarWidth, int hbarHeight);

// The scroll position that brings absolute device point `p` (inside the device size) to
// the middle of the client, clamped to 0 ... `limit` (the scroll range) on each axis.
QPoint centredScroll(QPoint p, QSize client, QPoint limit);

// Shrinks `target` to the aspect of `source`, keeping its full width or height, and
// reports what is left over on the other axis. Empty sizes leave the target as it is.
void keepAspect(QSize source, QSize& target, QSize& leftover);

// The factor that makes the normalised logical box fill the client: the smaller of
// (client + 1) / box on each axis; an empty side of the box is left out.
float boxFactor(const BoxRect& box, QSize client);

// Zoom to fit: the canvas with its aspect kept inside the client, and the factor
// against the canvas' size at factor 1 (`base`).
struct Fit {
    QSize device;
    float factor;
};
Fit fitToClient(QSize canvas, QSize base, QSize client, float currentFactor);

// Printing: the canvas fills the page's width or height with its aspect kept and sits
// where the leftover puts it.
Mapping printMapping(QSize canvas, QSize page);

} // namespace zoom
