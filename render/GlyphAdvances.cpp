#include "render/GlyphAdvances.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// FreeType's fixed-point steps (ftcalc.c), for the non-negative values met here: a quotient
// rounded to nearest.
std::int64_t ftDivFix(std::int64_t a, std::int64_t b)
{
    return ((a << 16) + (b >> 1)) / b;
}

std::int64_t ftMulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    return (a * b + (c >> 1)) / c;
}

quint16 be16(const QByteArray& table, int offset)
{
    return qFromBigEndian<quint16>(table.constData() + offset);
}

// Whether the font's engine gives design metrics: its unrounded, unhinted advances. The
// engine's hinting is kept by a copy at another size, where an advance that is not whole
// pixels shows it: hinted metrics are always whole pixels.
bool usesDesignMetrics(const QRawFont& font, quint32 glyph)
{
    const qreal size = font.pixelSize();
    for (const qreal other : {size + 0.25, size + 0.75, size * 1.5 + 0.3, size * 2 + 0.1}) {
        QRawFont probe = font;
        probe.setPixelSize(other);
        if (!probe.isValid())
            return false;
        QPointF design, plain;
        if (!probe.advancesForGlyphIndexes(&glyph, &design, 1, QRawFont::UseDesignMetrics) ||
            !probe.advancesForGlyphIndexes(&glyph, &plain, 1))
            return false;
        if (design.x() != std::floor(design.x()))
            return plain.x() == design.x();
    }
    return false;
}

} // namespace

GlyphAdvances::GlyphAdvances(const QRawFont& font) : m_font(font)
{
    if (!font.isValid())
        return;
    const QByteArray head = font.fontTable("head");
    const QByteArray hhea = font.fontTable("hhea");
    if (head.size() < 54 || hhea.size() < 36 || !font.fontTable("fvar").isEmpty())
        return;
    const int unitsPerEm = be16(head, 18);
    const int longMetrics = be16(hhea, 34);
    const QByteArray hmtx = font.fontTable("hmtx");
    if (unitsPerEm <= 0 || longMetrics <= 0 || hmtx.size() < 4 * longMetrics)
        return;
    m_units.resize(std::size_t(longMetrics));
    int probe = -1; // a glyph that moves the pen
    for (int i = 0; i < longMetrics; ++i) {
        m_units[std::size_t(i)] = be16(hmtx, 4 * i);
        if (probe < 0 && m_units[std::size_t(i)] != 0)
            probe = i;
    }
    if (probe < 0 || !usesDesignMetrics(font, quint32(probe)))
        return;

    // The size Qt asks FreeType for, in 26.6 pixels, and FreeType's scale for it. (TrueType's
    // whole pixels per em are for hinting only: the linear advance keeps the size asked for.)
    m_xScale = ftDivFix(qRound(font.pixelSize() * 64), unitsPerEm);
    m_fromTable = m_xScale > 0;
}

int GlyphAdvances::measuredByQt(quint32 glyph) const
{
    QPointF advance;
    m_font.advancesForGlyphIndexes(&glyph, &advance, 1);
    return qRound(advance.x());
}

int GlyphAdvances::advanceOf(quint32 glyph)
{
    if (!m_fromTable)
        return measuredByQt(glyph);
    const std::uint16_t units = m_units[std::min<std::size_t>(glyph, m_units.size() - 1)];
    // FT_Load_Glyph's linear advance, 16.16; Qt keeps it as 26.6 and the pen rounds it.
    const std::int64_t linear = ftMulDiv(units, m_xScale, 64) >> 10;
    const int pixels = int((linear + 32) >> 6);
    if (m_checked.contains(units))
        return pixels;
    const int qt = measuredByQt(glyph);
    if (qt != pixels) {
        m_fromTable = false; // a font this does not describe: Qt measures from now on
        return qt;
    }
    m_checked.insert(units);
    return pixels;
}
