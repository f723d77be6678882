#include "render/GlyphAdvances.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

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

// The font's 'hmtx' table, read once for all the threads that draw with the font: each thread's
// copy of a large font's table (a quarter of a megabyte for Unifont) is memory touched anew.
// A font is known by its 'head' (its checksum, dates and box) and 'hhea' tables and its names.
std::shared_ptr<const QByteArray> sharedHmtx(const QRawFont& font, const QByteArray& head, const QByteArray& hhea)
{
    static std::mutex mutex;
    static std::map<QByteArray, std::weak_ptr<const QByteArray>> tables;
    const QByteArray key = head + hhea + font.familyName().toUtf8() + '\0' + font.styleName().toUtf8();
    std::lock_guard lock(mutex);
    std::weak_ptr<const QByteArray>& kept = tables[key];
    std::shared_ptr<const QByteArray> table = kept.lock();
    if (!table) {
        table = std::make_shared<const QByteArray>(font.fontTable("hmtx"));
        kept = table;
    }
    return table;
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
    m_longMetrics = be16(hhea, 34);
    m_hmtx = sharedHmtx(font, head, hhea);
    if (unitsPerEm <= 0 || m_longMetrics <= 0 || m_hmtx->size() < 4 * m_longMetrics)
        return;
    int probe = 0; // a glyph that moves the pen
    while (probe < m_longMetrics && be16(*m_hmtx, 4 * probe) == 0)
        ++probe;
    if (probe == m_longMetrics || !usesDesignMetrics(font, quint32(probe)))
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
    // Glyphs past the long metrics have the last one's advance.
    const std::uint16_t units = be16(*m_hmtx, 4 * int(std::min<quint32>(glyph, quint32(m_longMetrics - 1))));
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
