#include "views/ZoomMath.h"

#include <algorithm>
#include <cmath>

BoxRect BoxRect::normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

namespace zoom {

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

namespace {
std::int64_t toDevice1(std::int64_t l, int canvas, int device, int origin)
{
    if (canvas <= 0 || device <= 0)
        return l + origin;
    return floorDiv(l * device, canvas) + origin;
}

std::int64_t toLogical1(std::int64_t d, int canvas, int device, int origin)
{
    d -= origin;
    if (canvas <= 0 || device <= 0)
        return d;
    // Largest l with floor(l * device / canvas) <= d, i.e. l * device < (d + 1) * canvas.
    return floorDiv((d + 1) * canvas - 1, device);
}

int clampExtent(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, kMinDeviceExtent, kMaxDeviceExtent));
}
} // namespace

std::int64_t Mapping::toDeviceX(std::int64_t lx) const
{
    return toDevice1(lx, canvas.width(), device.width(), origin.x());
}

std::int64_t Mapping::toDeviceY(std::int64_t ly) const
{
    return toDevice1(ly, canvas.height(), device.height(), origin.y());
}

std::int64_t Mapping::toLogicalX(std::int64_t dx) const
{
    return toLogical1(dx, canvas.width(), device.width(), origin.x());
}

std::int64_t Mapping::toLogicalY(std::int64_t dy) const
{
    return toLogical1(dy, canvas.height(), device.height(), origin.y());
}

QPoint Mapping::toDevice(QPoint l) const
{
    return {int(toDeviceX(l.x())), int(toDeviceY(l.y()))};
}

QPoint Mapping::toLogical(QPoint d) const
{
    return {int(toLogicalX(d.x())), int(toLogicalY(d.y()))};
}

float clampFactor(float factor, QSize base)
{
    if (base.width() <= 0 || base.height() <= 0)
        return factor;
    const double hi = double(kMaxDeviceExtent) / std::max(base.width(), base.height());
    const double lo = std::min(hi, double(kMinDeviceExtent) / std::min(base.width(), base.height()));
    if (!(factor > 0.0f)) // zero, negative or not a number
        return float(lo);
    return float(std::clamp(double(factor), lo, hi));
}

QSize deviceSizeFor(QSize base, float factor)
{
    if (base.width() <= 0 || base.height() <= 0)
        return {0, 0};
    const double f = clampFactor(factor, base);
    return {clampExtent(std::int64_t(base.width() * f)), clampExtent(std::int64_t(base.height() * f))};
}

ScrollSteps scrollSteps(QSize basePage, QSize baseLine, QSize device)
{
    QSize page(basePage.width(), std::abs(basePage.height()));
    QSize line(baseLine.width(), std::abs(baseLine.height()));
    if (page.width() == 0)
        page.setWidth(device.width() / 10);
    if (page.height() == 0)
        page.setHeight(device.height() / 10);
    if (line.width() == 0)
        line.setWidth(page.width() / 10);
    if (line.height() == 0)
        line.setHeight(page.height() / 10);
    return {page, line};
}

QPoint screenOrigin(QSize device, QSize client, QPoint scroll)
{
    QPoint o(-scroll.x(), -scroll.y());
    if (device.width() < client.width())
        o.setX((client.width() - device.width()) / 2);
    if (device.height() < client.height())
        o.setY((client.height() - device.height()) / 2);
    return o;
}

QSize clientWithBars(QSize full, QSize device, int vbarWidth, int hbarHeight)
{
    bool h = device.width() > full.width();
    bool v = device.height() > full.height();
    // One bar takes room from the other axis, which may then need its bar too.
    if (h && !v)
        v = device.height() > full.height() - hbarHeight;
    if (v && !h)
        h = device.width() > full.width() - vbarWidth;
    return {std::max(0, full.width() - (v ? vbarWidth : 0)),
            std::max(0, full.height() - (h ? hbarHeight : 0))};
}

QPoint centredScroll(QPoint p, QSize client, QPoint limit)
{
    const int x = p.x() - client.width() / 2;
    const int y = p.y() - client.height() / 2;
    return {std::clamp(x, 0, std::max(0, limit.x())), std::clamp(y, 0, std::max(0, limit.y()))};
}

void keepAspect(QSize source, QSize& target, QSize& leftover)
{
    leftover = {0, 0};
    if (source.isEmpty() || target.isEmpty())
        return;
    const float rs = float(source.width()) / float(source.height());
    const float rt = float(target.width()) / float(target.height());
    if (rs > rt) {
        const int h = int(float(target.width()) / rs);
        leftover = {0, target.height() - h};
        target.setHeight(h);
    } else if (rs < rt) {
        const int w = int(float(target.height()) * rs);
        leftover = {target.width() - w, 0};
        target.setWidth(w);
    }
}

float boxFactor(const BoxRect& box, QSize client)
{
    const double fx = box.width() > 0 ? double(client.width() + 1) / box.width() : 0.0;
    const double fy = box.height() > 0 ? double(client.height() + 1) / box.height() : 0.0;
    if (fx == 0.0)
        return float(fy);
    if (fy == 0.0)
        return float(fx);
    return float(std::min(fx, fy));
}

Fit fitToClient(QSize canvas, QSize base, QSize client, float currentFactor)
{
    QSize device = client;
    QSize leftover;
    keepAspect(canvas, device, leftover);
    if (base.width() <= 0 || base.height() <= 0)
        return {device, currentFactor};
    const float factor = float(device.width()) / float(base.width());
    if (device.width() < kMinDeviceExtent || device.height() < kMinDeviceExtent
        || device.width() > kMaxDeviceExtent || device.height() > kMaxDeviceExtent) {
        const float f = clampFactor(factor, base);
        return {deviceSizeFor(base, f), f};
    }
    return {device, factor};
}

Mapping printMapping(QSize canvas, QSize page)
{
    QSize extent = page;
    QSize leftover;
    keepAspect(canvas, extent, leftover);
    return {canvas, extent, QPoint(leftover.width(), leftover.height())};
}

} // namespace zoom
