#pragma once

#include "core/BlockLayout.h"
#include "core/ColourFormat.h"
#include "views/ZoomMath.h"

#include <QRect>
#include <QRgb>

#include <cstdint>

class QImage;
class QPainter;

// The dot grid as device pixels: every cell a rectangle one logical unit larger than the
// cell on the right and at the bottom, so neighbouring outlines meet, filled with the
// cell colour inside a one-pixel white outline; every dot that is on the same with the
// dot colour (at more than 1 bit, the colour of its level; in a colour format, the colour the
// panel shows), shifted by the animation offset. Rectangles follow the usual raster rules:
// the outline takes the outermost pixels, right and bottom edges are exclusive, the fill
// is what lies inside (nothing for a rectangle two pixels across). Later rectangles
// cover earlier ones: rows top to bottom, each left to right, then the dots.
//
// Cells narrower or lower than kMinLatticeCell device pixels have no room for that lattice:
// at 2 pixels a dot would be all outline, white, and the glyph would read as a negative; at 1
// pixel nothing but white would show. There the grid is drawn without outlines: a plain
// field of the cell colour with the dots solid on it, so a glyph shows at every size and zoom.
//
// Painting and hit testing both derive every pixel from the same device edges, so the
// colour the dot editor decides on is exactly the colour on the screen at any zoom.
namespace grid {

inline constexpr int kMinLatticeCell = 4;

inline constexpr QRgb kBackground = 0xffffffffu;
inline constexpr QRgb kOutline = 0xffffffffu;
inline constexpr QRgb kCellColour = 0xffc8c8ffu; // (200, 200, 255)
inline constexpr QRgb kDotColour = 0xff323232u;  // (50, 50, 50)

// At more than 1 bit a pixel a dot shows its level: the full level in the dot colour, the
// others between the cell colour and it in proportion, so a faint level is a faint dot.
QRgb levelColour(std::uint32_t level, std::uint32_t maxLevel);

// What a pixel of a colour format shows in the grid: the panel's colour, and a colour that is
// partly transparent (argb8888) laid over the cell colour, so that nothing shows as an empty cell.
QRgb valueColour(ColourFormat format, std::uint32_t value, const Palette* palette);

struct Geometry {
    zoom::Mapping map;
    BlockLayout layout;
    // Logical units per dot: the smaller of canvas width / W and canvas height / H, on both
    // axes, so dots stay square.
    int cellWidth = 0;
    int cellHeight = 0;
    QPoint offset;      // shift of the dots in logical units
    // A colour picture's pixels: every pixel a dot in its colour (argb8888: but the wholly
    // transparent), indices looked up in `palette`. None: dots, or levels of ink.
    ColourFormat colour = ColourFormat::None;
    const Palette* palette = nullptr;
    // Outlines around cells and dots: every cell is at least kMinLatticeCell device
    // pixels on both axes.
    bool lattice = true;

    static Geometry make(const zoom::Mapping& map, const BlockLayout& layout, QPoint offset,
                         ColourFormat colour = ColourFormat::None, const Palette* palette = nullptr);

    // Cells of no size (a canvas smaller than the matrix) leave the grid out.
    bool hasArea() const;
    // The grid cell (column, row) under logical point `p`, if it lies on the grid.
    bool cellAt(QPoint p, int& column, int& row) const;
};

// Receives the rectangles a paint produces, already clipped.
class RectSink {
public:
    virtual ~RectSink() = default;
    virtual void fill(const QRect& deviceRect, QRgb colour) = 0;
};

// Writes straight into an RGB32 image whose pixel (0, 0) is device point `origin`.
class ImageSink : public RectSink {
public:
    ImageSink(QImage& image, QPoint origin);
    void fill(const QRect& deviceRect, QRgb colour) override;

private:
    QImage& m_image;
    QPoint m_origin;
};

// Fills through a painter in device coordinates (printing). A stripe one device pixel
// across is drawn as a cosmetic line: on paper it is the same pixel row or column, and a
// scaled-down rendering of the page (print preview, a PDF viewer) still shows it as a
// line, where a filled sliver a fraction of a screen pixel wide would vanish.
class PainterSink : public RectSink {
public:
    explicit PainterSink(QPainter& painter) : m_painter(painter) {}
    void fill(const QRect& deviceRect, QRgb colour) override;

private:
    QPainter& m_painter;
};

// Paints the part of the grid inside `clip` (device pixels): background, grid, dots.
// `dots` holds one block of g.layout, or is null to leave the dots out.
void paint(const Geometry& g, const std::uint8_t* dots, const QRect& clip, RectSink& sink);

// The colour `paint` puts at device pixel `p`.
QRgb colourAt(const Geometry& g, const std::uint8_t* dots, QPoint p);

// What `paint` puts at device pixel `p`: a white outline or the background around the grid, an
// empty cell's fill or a dot's fill. A dot can be white itself (a white pixel of a colour
// picture), so where colours cannot tell, this can.
enum class Hit { Background, Outline, Cell, Dot };
Hit hitAt(const Geometry& g, const std::uint8_t* dots, QPoint p);

} // namespace grid
