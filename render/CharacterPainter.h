#pragma once

#include "core/TightGlyph.h"
#include "render/GlyphAdvances.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <memory>
#include <vector>

// One character at a time, drawn as the text pane draws a text of just that character: the
// W x H window at the top-left corner of the display, black on white, QImage::Format_RGB32.
//
// A character the font has, and that no font shapes on its own (CJK, Latin, Greek,
// Cyrillic, kana, symbols, ...), is drawn as the font's glyph at the pane's pen position
// straight from a QRawFont, without laying any text out. Every other character (one the
// font lacks, a mark, a control, a character that takes another form when alone) and every
// character of an underlined, struck-out or re-cased font is laid out and drawn by Qt's text
// layout, as the pane does it, fallback font included.
//
// With a chain of fonts (a QFont of several families, or a font file's, see FontChain), a
// character is drawn from the first of them that has it, on the baseline Qt's layout gives
// it; one that none has is drawn empty.
//
// The window may be placed elsewhere on the display: with an origin, the display's top-left
// corner lies at that point of the window, so that a glyph's ink left of its pen or above the
// line is kept. Each draw() tells where it put the character (placement()): the pen, the
// baseline and the advance, so the glyph can be taken tight.
//
// One painter belongs to one thread; the font it is given must not be shared with another
// thread (see threadFontOf).
class CharacterPainter {
public:
    // `font`: the pane's font, withPaneRendering() applied.
    CharacterPainter(const QFont& font, int width, int height, QPoint origin = {});
    ~CharacterPainter();
    CharacterPainter(const CharacterPainter&) = delete;
    CharacterPainter& operator=(const CharacterPainter&) = delete;

    // Whether the font itself (a font of its chain) has a glyph for the character; Qt draws
    // the others from another font, or, for a chain, they stay empty.
    bool hasGlyph(char32_t c) const;
    // Which font of the chain (the QFont's families, in order) draws the character: its
    // place, or -1 when none has a glyph for it.
    int fontOf(char32_t c) const;

    // The character's window; drawn over by the next call.
    const QImage& draw(char32_t c);
    // Where the last draw() put its character in the window: the pen on the baseline the
    // pane's line gave it, and the pen's advance, rounded to whole pixels as the dots fall.
    const GlyphPlacement& placement() const { return m_placement; }
    // Whether draw() measures the pen's advance (on by default); without it placement()'s
    // advance is 0. A glyph drawn straight from a font is measured by GlyphAdvances, which for
    // some fonts asks Qt, and Qt loads the glyph from the font a second time: a library of
    // fixed cells never looks at the advance.
    void setMeasuresAdvance(bool measures) { m_measuresAdvance = measures; }

private:
    void place(qreal baseline, qreal advance);
    int advanceOf(int link, quint32 glyph);

    QFont m_font;
    QRawFont m_raw;
    qreal m_ascent;
    std::vector<QRawFont> m_chain; // the chain's other fonts, after m_raw
    std::vector<std::unique_ptr<GlyphAdvances>> m_advances; // m_raw's, then the chain's; on first use
    bool m_plainFont;
    bool m_systemFallback;
    QPoint m_origin;
    bool m_measuresAdvance = true;
    GlyphPlacement m_placement;
    QImage m_image;
    QPainter m_painter;
};

// A copy of `font` for another thread, built from its description and families so that the
// two share no font data: Qt keeps a font's engines per thread.
QFont threadFontOf(const QString& description, const QStringList& families, bool kerning,
                   QFont::HintingPreference hinting);

// Whether a text of just this character is the character's glyph at the pen position:
// no shaping, no mark, no control or separator.
bool drawsAsItsGlyph(char32_t c);
