#include "render/TightGlyphs.h"

#include "core/Generation.h"
#include "render/GlyphPacking.h"
#include "render/PaneFont.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <vector>
#include <cmath>

namespace {

constexpr int kMaxDotsWidth = 256; // what rowDots() reads of a row

// The glyph cut to the box of its dots, left..right by top..bottom of the drawn window: its
// size, its offsets from the pen on the baseline, and empty rows for its dots.
void cutToBox(TightGlyph& glyph, int left, int top, int right, int bottom, const GlyphPlacement& at)
{
    glyph.width = right - left + 1;
    glyph.height = bottom - top + 1;
    glyph.xOffset = left - at.penX;
    glyph.yOffset = top - at.baselineY;
    glyph.rows.assign(std::size_t(glyph.height) * std::size_t(glyph.stride()), 0);
}

// The same at 2, 4 or 8 bits: levels of coverage.
TightGlyph cropLevels(char32_t code, const QImage& rgb, const GlyphPlacement& at, unsigned bitsPerPixel)
{
    TightGlyph glyph;
    glyph.code = code;
    glyph.advance = at.advance;
    glyph.bitsPerPixel = bitsPerPixel;
    const int w = rgb.width(), h = rgb.height();
    const unsigned top = (1u << bitsPerPixel) - 1;
    std::vector<std::uint8_t> levels(std::size_t(w) * std::size_t(h));
    int left = w, right = -1, first = h, last = -1;
    for (int y = 0; y < h; ++y) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const unsigned level = levelOfCoverage(coverageOf(pixels[x]), top);
            levels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(level);
            if (level) {
                left = std::min(left, x);
                right = std::max(right, x);
                first = std::min(first, y);
                last = y;
            }
        }
    }
    if (right < 0)
        return glyph;
    cutToBox(glyph, left, first, right, last, at);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.setLevel(x, y, levels[std::size_t(first + y) * std::size_t(w) + std::size_t(left + x)]);
    return glyph;
}

} // namespace

TightGlyph cropDrawn(char32_t code, const QImage& image, const GlyphPlacement& at, unsigned bitsPerPixel)
{
    // Read in place: a copy of a window that a painter is drawing on is a deep copy.
    const bool isRgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    const QImage converted = isRgb ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    const QImage& rgb = isRgb ? image : converted;
    if (bitsPerPixel > 1)
        return cropLevels(code, rgb, at, bitsPerPixel);
    TightGlyph glyph;
    glyph.code = code;
    glyph.advance = at.advance;
    const int w = rgb.width(), h = rgb.height();
    const auto row = [&](int y) { return reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y)); };
    if (w <= kMaxDotsWidth) {
        // Each row's dots as bits, sixteen pixels at a time; the box from the first and last bits.
        constexpr int kWords = kMaxDotsWidth / 64;
        std::vector<std::uint64_t> dots(std::size_t(h) * kWords);
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y) {
            std::uint64_t* bits = dots.data() + std::size_t(y) * kWords;
            rowDots(row(y), unsigned(w), bits);
            for (int k = 0; k < kWords; ++k)
                if (bits[k]) {
                    left = std::min(left, 64 * k + std::countr_zero(bits[k]));
                    break;
                }
            for (int k = kWords - 1; k >= 0; --k)
                if (bits[k]) {
                    right = std::max(right, 64 * k + 63 - std::countl_zero(bits[k]));
                    top = std::min(top, y);
                    bottom = y;
                    break;
                }
        }
        if (right < 0)
            return glyph;
        cutToBox(glyph, left, top, right, bottom, at);
        for (int y = 0; y < glyph.height; ++y) {
            const std::uint64_t* bits = dots.data() + std::size_t(top + y) * kWords;
            for (int k = 0; k < kWords; ++k)
                for (std::uint64_t word = bits[k]; word; word &= word - 1)
                    glyph.setDot(64 * k + std::countr_zero(word) - left, y);
        }
        return glyph;
    }

    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* pixels = row(y);
        int first = 0;
        while (first < w && !isDotPixel(pixels[first]))
            ++first;
        if (first == w)
            continue;
        int last = w - 1;
        while (!isDotPixel(pixels[last]))
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return glyph;
    cutToBox(glyph, left, top, right, bottom, at);
    for (int y = 0; y < glyph.height; ++y) {
        const std::uint32_t* pixels = row(top + y) + left;
        for (int x = 0; x < glyph.width; ++x)
            if (isDotPixel(pixels[x]))
                glyph.setDot(x, y);
    }
    return glyph;
}

namespace {

// Extents around the pen on the baseline, in pixels: left and up negative.
struct Extent {
    int left = 0, right = 0, top = 0, bottom = 0;
};

Extent extentOf(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QFontMetricsF metrics(font);
    Extent e;
    e.left = std::min(0, int(std::floor(metrics.minLeftBearing())));
    e.right = int(std::ceil(metrics.maxWidth() - std::min<qreal>(0, metrics.minRightBearing())));
    e.top = -int(std::ceil(metrics.ascent()));
    e.bottom = int(std::ceil(metrics.descent()));
    // An outline font states the box of all its glyphs in its 'head' table. A bitmap font's
    // bearings are not told this way (a hook may reach left of the pen where the smallest
    // left bearing says 0): a quarter of the size around its lines keeps such ink.
    const QByteArray head = raw.fontTable("head");
    if (!raw.isValid() || head.size() < 54) {
        const int slack = int(std::ceil(raw.isValid() ? raw.pixelSize() / 4 : metrics.height() / 4));
        e.left -= slack;
        e.right += slack;
        e.top -= slack;
        e.bottom += slack;
    } else {
        const auto at = [&](int offset) { return qFromBigEndian<qint16>(head.constData() + offset); };
        const int unitsPerEm = qFromBigEndian<quint16>(head.constData() + 18);
        if (unitsPerEm > 0) {
            const qreal scale = raw.pixelSize() / unitsPerEm;
            e.left = std::min(e.left, int(std::floor(at(36) * scale)));
            e.right = std::max(e.right, int(std::ceil(at(40) * scale)));
            e.top = std::min(e.top, -int(std::ceil(at(42) * scale)));
            e.bottom = std::max(e.bottom, int(std::ceil(-at(38) * scale)));
        }
    }
    return e;
}

} // namespace

GlyphBox glyphBoxOf(const QFont& font)
{
    Extent e;
    const QStringList families = font.families();
    if (families.size() > 1) {
        for (const QString& family : families) {
            QFont link = font;
            link.setFamilies({family});
            const Extent one = extentOf(link);
            e = {std::min(e.left, one.left), std::max(e.right, one.right), std::min(e.top, one.top),
                 std::max(e.bottom, one.bottom)};
        }
    } else {
        e = extentOf(font);
    }
    // Hinting may move an outline's edge by a pixel.
    e.left -= 1;
    e.right += 1;
    e.top -= 1;
    e.bottom += 1;
    const int baseline = qRound(QRawFont::fromFont(font).ascent());
    GlyphBox box;
    box.origin = QPoint(-e.left, std::max(0, -e.top - baseline));
    box.width = std::max(1, box.origin.x() + e.right);
    box.height = std::max(1, box.origin.y() + baseline + e.bottom);
    return box;
}

FontMetrics fontMetricsOf(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    FontMetrics m;
    m.ascent = qRound(raw.ascent());
    m.descent = qRound(raw.descent());
    m.lineHeight = std::max(m.ascent + m.descent, cellHeightOf(font));
    return m;
}
