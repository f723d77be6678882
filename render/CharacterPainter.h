#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRawFont>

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
// One painter belongs to one thread; the font it is given must not be shared with another
// thread (see threadFontOf).
class CharacterPainter {
public:
    // `font`: the pane's font, withPaneRendering() applied.
    CharacterPainter(const QFont& font, int width, int height);
    ~CharacterPainter();
    CharacterPainter(const CharacterPainter&) = delete;
    CharacterPainter& operator=(const CharacterPainter&) = delete;

    // Whether the font itself has a glyph for the character; Qt draws the others from
    // another font.
    bool hasGlyph(char32_t c) const;

    // The character's window; drawn over by the next call.
    const QImage& draw(char32_t c);

private:
    QFont m_font;
    QRawFont m_raw;
    qreal m_ascent;
    bool m_plainFont;
    QImage m_image;
    QPainter m_painter;
};

// A copy of `font` for another thread, built from its description so that the two share
// no font data: Qt keeps a font's engines per thread.
QFont threadFontOf(const QString& description, bool kerning, QFont::HintingPreference hinting);

// Whether a text of just this character is the character's glyph at the pen position:
// no shaping, no mark, no control or separator.
bool drawsAsItsGlyph(char32_t c);
