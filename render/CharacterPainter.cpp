#include "render/CharacterPainter.h"

#include "render/FontChain.h"
#include "render/PaneFont.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTextOption>

bool drawsAsItsGlyph(char32_t c)
{
    if (c == 0xFFFC) // the object replacement character: the layout draws nothing for it
        return false;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        break;
    }
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    case QChar::Script_Hangul:
        return c >= 0xAC00 && c <= 0xD7A3; // syllables; jamo combine
    default:
        return false;
    }
}

QFont threadFontOf(const QString& description, const QStringList& families, bool kerning,
                   QFont::HintingPreference hinting)
{
    QFont font;
    font.fromString(description);
    if (families.size() > 1)
        font.setFamilies(families);
    font.setKerning(kerning);
    font.setHintingPreference(hinting);
    return font;
}

CharacterPainter::CharacterPainter(const QFont& font, int width, int height, QPoint origin)
    : m_font(font),
      m_raw(QRawFont::fromFont(font)),
      m_ascent(m_raw.ascent()),
      m_plainFont(!font.underline() && !font.overline() && !font.strikeOut() &&
                  font.capitalization() == QFont::MixedCase),
      m_systemFallback(FontChain::fallsBackToSystem(font)),
      m_origin(origin),
      m_image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)
{
    const QStringList families = font.families();
    for (qsizetype i = 1; i < families.size(); ++i) {
        QFont link = font;
        // As Qt's fallback asks for a later family: the first one's request, another family.
        link.setFamilies({families[i]});
        m_chain.push_back(QRawFont::fromFont(link));
    }
    m_image.setDevicePixelRatio(1);
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::TextAntialiasing, drawsAntialiased(font));
    m_painter.setPen(Qt::black);
}

CharacterPainter::~CharacterPainter() = default;

int CharacterPainter::fontOf(char32_t c) const
{
    if (m_raw.supportsCharacter(uint(c)))
        return 0;
    for (std::size_t i = 0; i < m_chain.size(); ++i)
        if (m_chain[i].supportsCharacter(uint(c)))
            return int(i + 1);
    return -1;
}

void CharacterPainter::place(qreal baseline, qreal advance)
{
    // The raster engine puts a glyph's baseline on the nearest pixel boundary: the first row
    // below the baseline is the rounded baseline.
    m_placement = {m_origin.x(), m_origin.y() + qRound(baseline), qRound(advance)};
}

int CharacterPainter::advanceOf(int link, quint32 glyph)
{
    if (m_advances.empty())
        m_advances.resize(m_chain.size() + 1);
    std::unique_ptr<GlyphAdvances>& advances = m_advances[std::size_t(link)];
    if (!advances)
        advances = std::make_unique<GlyphAdvances>(link == 0 ? m_raw : m_chain[std::size_t(link - 1)]);
    return advances->advanceOf(glyph);
}

bool CharacterPainter::hasGlyph(char32_t c) const
{
    return fontOf(c) >= 0;
}

const QImage& CharacterPainter::draw(char32_t c)
{
    m_painter.fillRect(m_image.rect(), Qt::white);
    const QString text = QString::fromUcs4(&c, 1);
    const int link = fontOf(c);
    // A chain draws nothing from fonts the user did not name.
    if (link < 0 && !m_systemFallback) {
        place(m_ascent, 0);
        return m_image;
    }
    if (m_plainFont && drawsAsItsGlyph(c) && link >= 0) {
        const QRawFont& raw = link == 0 ? m_raw : m_chain[std::size_t(link - 1)];
        quint32 glyph = 0;
        int count = 1;
        if (raw.glyphIndexesForChars(text.constData(), int(text.size()), &glyph, &count) && count == 1 &&
            glyph != 0) {
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes({glyph});
            // The pane's first line: its top at 0, its baseline the font's ascent, or a later
            // font's when that is taller, as Qt's layout lowers a line for a fallback font.
            const qreal baseline = link == 0 ? m_ascent : std::max(m_ascent, raw.ascent());
            run.setPositions({QPointF(0, baseline)});
            m_painter.drawGlyphRun(m_origin, run);
            place(baseline, m_measuresAdvance ? advanceOf(link, glyph) : 0);
            return m_image;
        }
    }
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(false);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    layout.draw(&m_painter, m_origin);
    place(line.ascent(), line.horizontalAdvance());
    return m_image;
}
