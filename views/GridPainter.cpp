#include "views/GridPainter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace grid {

using zoom::floorDiv;
using i64 = std::int64_t;

namespace {

// The fewest device pixels a cell of `cell` logical units covers on an axis: the mapping
// floors, so a cell covers floor(cell * device / canvas) pixels or one more.
i64 narrowestCell(i64 cell, int canvas, int device)
{
    if (canvas <= 0 || device <= 0)
        return cell; // mapped one to one
    return cell * device / canvas;
}

} // namespace

QRgb levelColour(std::uint32_t level, std::uint32_t maxLevel)
{
    if (level >= maxLevel)
        return kDotColour;
    const auto mix = [&](int empty, int full) {
        return int(empty + (std::int64_t(full) - empty) * std::int64_t(level) / std::int64_t(maxLevel));
    };
    return qRgb(mix(qRed(kCellColour), qRed(kDotColour)), mix(qGreen(kCellColour), qGreen(kDotColour)),
                mix(qBlue(kCellColour), qBlue(kDotColour)));
}

QRgb valueColour(ColourFormat format, std::uint32_t value, const Palette* palette)
{
    static const Palette none;
    const std::uint32_t shown = shownColour(format, value, palette ? *palette : none);
    const std::uint32_t alpha = shown >> 24;
    if (alpha == 255)
        return QRgb(shown);
    const auto over = [&](int channel, int cell) { return int((channel * alpha + cell * (255 - alpha) + 127) / 255); };
    return qRgb(over(qRed(shown), qRed(kCellColour)), over(qGreen(shown), qGreen(kCellColour)),
                over(qBlue(shown), qBlue(kCellColour)));
}

Geometry Geometry::make(const zoom::Mapping& map, const BlockLayout& layout, QPoint offset, ColourFormat colour,
                        const Palette* palette)
{
    Geometry g{map, layout, 0, 0, offset};
    g.colour = colour;
    g.palette = palette;
    if (layout.width > 0 && layout.height > 0) {
        // Dots stay square when W and H differ: both sides take the smaller cell. For a square
        // matrix on its square canvas that is exactly canvas / W.
        const unsigned across = unsigned(std::max(0, map.canvas.width())) / layout.width;
        const unsigned down = unsigned(std::max(0, map.canvas.height())) / layout.height;
        g.cellWidth = g.cellHeight = int(std::min(across, down));
    }
    // One decision for the whole grid, so it never shows outlines on some cells only.
    g.lattice = narrowestCell(g.cellWidth, map.canvas.width(), map.device.width()) >= kMinLatticeCell
                && narrowestCell(g.cellHeight, map.canvas.height(), map.device.height()) >= kMinLatticeCell;
    return g;
}

bool Geometry::hasArea() const
{
    return cellWidth > 0 && cellHeight > 0 && layout.width > 0 && layout.height > 0;
}

bool Geometry::cellAt(QPoint p, int& column, int& row) const
{
    if (!hasArea())
        return false;
    const i64 i = floorDiv(p.x(), cellWidth);
    const i64 j = floorDiv(p.y(), cellHeight);
    if (i < 0 || j < 0 || i >= i64(layout.width) || j >= i64(layout.height))
        return false;
    column = int(i);
    row = int(j);
    return true;
}

ImageSink::ImageSink(QImage& image, QPoint origin)
    : m_image(image)
    , m_origin(origin)
{
}

void ImageSink::fill(const QRect& deviceRect, QRgb colour)
{
    const QRect r = deviceRect.translated(-m_origin).intersected(m_image.rect());
    if (r.isEmpty())
        return;
    const qsizetype stride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb* row = reinterpret_cast<QRgb*>(m_image.bits()) + r.top() * stride + r.left();
    for (int y = 0; y < r.height(); ++y, row += stride)
        std::fill_n(row, r.width(), colour);
}

void PainterSink::fill(const QRect& deviceRect, QRgb colour)
{
    if (deviceRect.width() == 1 || deviceRect.height() == 1) {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(QColor::fromRgb(colour), 0);
        pen.setCapStyle(Qt::SquareCap);
        m_painter.setPen(pen);
        m_painter.drawLine(deviceRect.topLeft(), deviceRect.bottomRight());
        m_painter.restore();
        return;
    }
    m_painter.fillRect(deviceRect, QColor::fromRgb(colour));
}

namespace {

// Device edges of one axis. Cells run from i * c to i * c + c + 1 (one unit over, so
// outlines meet); dots from offset + i * c to offset + i * c + c.
struct Axis {
    i64 (zoom::Mapping::*toDevice)(i64) const;
    i64 (zoom::Mapping::*toLogical)(i64) const;
    const zoom::Mapping* map;
    i64 cell;
    i64 count;
    i64 offset;

    i64 dev(i64 l) const { return (map->*toDevice)(l); }
    i64 logical(i64 d) const { return (map->*toLogical)(d); }
    i64 cellStart(i64 i) const { return dev(i * cell); }
    i64 cellEnd(i64 i) const { return dev(i * cell + cell + 1); }
    // Where the cells end without the lattice's extra unit.
    i64 fieldEnd() const { return dev(count * cell); }
    // A later cell covers the rest of this one: its pixels end where the next begins.
    i64 ownedEnd(i64 i) const { return i + 1 < count ? cellStart(i + 1) : cellEnd(i); }
    i64 dotStart(i64 i) const { return dev(offset + i * cell); }
    i64 dotEnd(i64 i) const { return dev(offset + i * cell + cell); }
    // The cell that owns device coordinate d (clamped to the grid).
    i64 cellOwning(i64 d) const { return std::clamp<i64>(floorDiv(logical(d), cell), 0, count - 1); }
    // The dot column whose rectangle holds d, unclamped.
    i64 dotHolding(i64 d) const { return floorDiv(logical(d) - offset, cell); }

    // Whether device coordinate d is inside the fill of the cell that owns it.
    bool cellInterior(i64 d) const
    {
        const i64 i = cellOwning(d);
        return d != cellStart(i) && d < cellEnd(i) - 1;
    }
};

Axis xAxis(const Geometry& g)
{
    return {&zoom::Mapping::toDeviceX, &zoom::Mapping::toLogicalX, &g.map, g.cellWidth,
            i64(g.layout.width), g.offset.x()};
}

Axis yAxis(const Geometry& g)
{
    return {&zoom::Mapping::toDeviceY, &zoom::Mapping::toLogicalY, &g.map, g.cellHeight,
            i64(g.layout.height), g.offset.y()};
}

class ClippedFill {
public:
    ClippedFill(const QRect& clip, RectSink& sink)
        : m_l(clip.left()), m_t(clip.top()), m_r(i64(clip.left()) + clip.width()),
          m_b(i64(clip.top()) + clip.height()), m_sink(sink)
    {
    }
    void operator()(i64 l, i64 t, i64 r, i64 b, QRgb colour) const
    {
        l = std::max(l, m_l);
        t = std::max(t, m_t);
        r = std::min(r, m_r);
        b = std::min(b, m_b);
        if (l < r && t < b)
            m_sink.fill(QRect(int(l), int(t), int(r - l), int(b - t)), colour);
    }

private:
    i64 m_l, m_t, m_r, m_b;
    RectSink& m_sink;
};

// What each dot shows: whether it is on, and its fill. At 1 bit every dot that is on has the
// dot colour; at more, the colour of its level; in a colour format every pixel is a dot in the
// colour it stands for, but a wholly transparent one, which is an empty cell.
struct DotLook {
    const BlockLayout& layout;
    const std::uint8_t* dots;
    ColourFormat format;
    const Palette* palette;

    DotLook(const Geometry& g, const std::uint8_t* d) : layout(g.layout), dots(d), format(g.colour), palette(g.palette) {}

    bool on(i64 i, i64 j) const
    {
        if (format == ColourFormat::None)
            return layout.dot(dots, unsigned(i), unsigned(j));
        return format != ColourFormat::Argb8888 || (level(i, j) >> 24) != 0;
    }
    std::uint32_t level(i64 i, i64 j) const { return layout.level(dots, unsigned(i), unsigned(j)); }
    QRgb colour(i64 i, i64 j) const
    {
        if (format != ColourFormat::None)
            return valueColour(format, level(i, j), palette);
        return layout.bitsPerPixel == 1 ? kDotColour : levelColour(level(i, j), layout.maxLevel());
    }
    // Whether dot (i, j) looks like dot (k, j): both on, and of one level.
    bool same(i64 i, i64 k, i64 j) const
    {
        return on(k, j) && (layout.bitsPerPixel == 1 || level(i, j) == level(k, j));
    }
};

// Cells too small for outlines: the field of cells, then every run of neighbouring dots
// of one look in a row as one solid rectangle.
void paintSolid(const Geometry& g, const Axis& ax, const Axis& ay, const std::uint8_t* dots, const QRect& clip,
                const ClippedFill& fill)
{
    fill(ax.cellStart(0), ay.cellStart(0), ax.fieldEnd(), ay.fieldEnd(), kCellColour);
    if (!dots)
        return;
    const DotLook look(g, dots);
    const i64 i0 = std::max<i64>(ax.dotHolding(clip.left()), 0);
    const i64 i1 = std::min<i64>(ax.dotHolding(clip.right()), ax.count - 1);
    const i64 j0 = std::max<i64>(ay.dotHolding(clip.top()), 0);
    const i64 j1 = std::min<i64>(ay.dotHolding(clip.bottom()), ay.count - 1);
    for (i64 j = j0; j <= j1; ++j) {
        for (i64 i = i0; i <= i1; ++i) {
            if (!look.on(i, j))
                continue;
            i64 end = i;
            while (end + 1 <= i1 && look.same(i, end + 1, j))
                ++end;
            fill(ax.dotStart(i), ay.dotStart(j), ax.dotEnd(end), ay.dotEnd(j), look.colour(i, j));
            i = end;
        }
    }
}

} // namespace

void paint(const Geometry& g, const std::uint8_t* dots, const QRect& clip, RectSink& sink)
{
    const ClippedFill fill(clip, sink);
    fill(clip.left(), clip.top(), i64(clip.left()) + clip.width(), i64(clip.top()) + clip.height(),
         kBackground);
    if (!g.hasArea() || clip.isEmpty())
        return;
    const Axis ax = xAxis(g);
    const Axis ay = yAxis(g);
    if (!g.lattice) {
        paintSolid(g, ax, ay, dots, clip, fill);
        return;
    }
    const i64 gx0 = ax.cellStart(0), gx1 = ax.cellEnd(ax.count - 1);
    const i64 gy0 = ay.cellStart(0), gy1 = ay.cellEnd(ay.count - 1);

    // The grid is separable: a pixel shows the cell fill exactly when it is inside the
    // fill of its owning column and of its owning row. So: one fill of the whole grid,
    // then the white outline columns and rows as full-length stripes.
    fill(gx0, gy0, gx1, gy1, kCellColour);
    for (i64 i = ax.cellOwning(clip.left()), last = ax.cellOwning(clip.right()); i <= last; ++i) {
        const i64 start = ax.cellStart(i), owned = ax.ownedEnd(i);
        if (start >= owned)
            continue;
        fill(start, gy0, start + 1, gy1, kOutline);
        fill(std::max(start + 1, ax.cellEnd(i) - 1), gy0, owned, gy1, kOutline);
    }
    for (i64 j = ay.cellOwning(clip.top()), last = ay.cellOwning(clip.bottom()); j <= last; ++j) {
        const i64 start = ay.cellStart(j), owned = ay.ownedEnd(j);
        if (start >= owned)
            continue;
        fill(gx0, start, gx1, start + 1, kOutline);
        fill(gx0, std::max(start + 1, ay.cellEnd(j) - 1), gx1, owned, kOutline);
    }

    if (!dots)
        return;
    const i64 i0 = std::max<i64>(ax.dotHolding(clip.left()), 0);
    const i64 i1 = std::min<i64>(ax.dotHolding(clip.right()), ax.count - 1);
    const i64 j0 = std::max<i64>(ay.dotHolding(clip.top()), 0);
    const i64 j1 = std::min<i64>(ay.dotHolding(clip.bottom()), ay.count - 1);
    // A dot is its white outline (one pixel on each side) around its fill. No two of
    // these rectangles overlap, so they can go in any order: all fills first, then all
    // outlines as one-pixel stripes, runs of neighbouring dots sharing their top and
    // bottom sides. A printed page, scaled down, then still shows every outline on top.
    const DotLook look(g, dots);
    for (const bool outlines : {false, true}) {
        for (i64 j = j0; j <= j1; ++j) {
            const i64 top = ay.dotStart(j), bottom = ay.dotEnd(j);
            if (top >= bottom)
                continue;
            for (i64 i = i0; i <= i1; ++i) {
                if (!look.on(i, j))
                    continue;
                i64 end = i;
                while (end + 1 <= i1 && look.on(end + 1, j))
                    ++end;
                if (outlines) {
                    const i64 runLeft = ax.dotStart(i), runRight = ax.dotEnd(end);
                    fill(runLeft, top, runRight, top + 1, kOutline);
                    fill(runLeft, std::max(top + 1, bottom - 1), runRight, bottom, kOutline);
                }
                for (i64 k = i; k <= end; ++k) {
                    const i64 left = ax.dotStart(k), right = ax.dotEnd(k);
                    if (left >= right)
                        continue;
                    if (!outlines) {
                        fill(left + 1, top + 1, right - 1, bottom - 1, look.colour(k, j));
                        continue;
                    }
                    fill(left, top + 1, left + 1, bottom - 1, kOutline);
                    if (right - 1 > left)
                        fill(right - 1, top + 1, right, bottom - 1, kOutline);
                }
                i = end;
            }
        }
    }
}

namespace {

struct Shown {
    Hit hit;
    QRgb colour;
};

Shown shownAt(const Geometry& g, const std::uint8_t* dots, QPoint p)
{
    if (!g.hasArea())
        return {Hit::Background, kBackground};
    const Axis ax = xAxis(g);
    const Axis ay = yAxis(g);

    if (dots) {
        const i64 i = ax.dotHolding(p.x());
        const i64 j = ay.dotHolding(p.y());
        const DotLook look(g, dots);
        if (i >= 0 && j >= 0 && i < ax.count && j < ay.count && look.on(i, j)) {
            const bool edge = p.x() == ax.dotStart(i) || p.x() == ax.dotEnd(i) - 1
                              || p.y() == ay.dotStart(j) || p.y() == ay.dotEnd(j) - 1;
            if (edge && g.lattice)
                return {Hit::Outline, kOutline};
            return {Hit::Dot, look.colour(i, j)};
        }
    }
    if (!g.lattice) {
        const bool inField = p.x() >= ax.cellStart(0) && p.x() < ax.fieldEnd() && p.y() >= ay.cellStart(0)
                             && p.y() < ay.fieldEnd();
        return inField ? Shown{Hit::Cell, kCellColour} : Shown{Hit::Background, kBackground};
    }
    if (p.x() < ax.cellStart(0) || p.x() >= ax.cellEnd(ax.count - 1) || p.y() < ay.cellStart(0)
        || p.y() >= ay.cellEnd(ay.count - 1))
        return {Hit::Background, kBackground};
    return ax.cellInterior(p.x()) && ay.cellInterior(p.y()) ? Shown{Hit::Cell, kCellColour}
                                                             : Shown{Hit::Outline, kOutline};
}

} // namespace

QRgb colourAt(const Geometry& g, const std::uint8_t* dots, QPoint p)
{
    return shownAt(g, dots, p).colour;
}

Hit hitAt(const Geometry& g, const std::uint8_t* dots, QPoint p)
{
    return shownAt(g, dots, p).hit;
}

} // namespace grid
