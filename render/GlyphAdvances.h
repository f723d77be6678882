#pragma once

#include <QRawFont>

#include <cstdint>
#include <memory>
#include <unordered_set>

// The pen's advance after a glyph of one font, in whole pixels: QRawFont's advance, rounded.
//
// Qt measures an advance by loading the glyph from the font again, even just after drawing it,
// and for a glyph of an outline font that costs about as much as drawing it. When the font's
// engine uses design metrics (its hinting is none or vertical only), Qt's advance is the
// outline's advance from the font's 'hmtx' table scaled to the size, nothing from the glyph
// itself; that is computed here from the table, with FreeType's own fixed-point steps. Whether
// the engine uses design metrics is asked of Qt once, at other sizes of the same engine, where
// an advance that is not whole pixels tells them apart, and each distinct advance of the table
// is checked against Qt's the first time it is met. Any other font (a bitmap font, hinted
// metrics, a variable font, a table that disagrees) is measured by Qt, glyph by glyph.
//
// One object belongs to the thread of its font.
class GlyphAdvances {
public:
    explicit GlyphAdvances(const QRawFont& font);

    int advanceOf(quint32 glyph);
    // Whether advances come from the font's table (for tests and benchmarks).
    bool fromTable() const { return m_fromTable; }

private:
    int measuredByQt(quint32 glyph) const;

    QRawFont m_font;
    bool m_fromTable = false;
    std::shared_ptr<const QByteArray> m_hmtx; // the font's 'hmtx', shared by the threads that draw it
    int m_longMetrics = 0;
    std::int64_t m_xScale = 0;          // 16.16, font units to 26.6 pixels, as FreeType sets it
    std::unordered_set<std::uint16_t> m_checked; // advances in units found equal to Qt's
};
