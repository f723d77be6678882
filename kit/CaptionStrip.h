#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QWidget>

namespace kit {

// A title strip: a 3-D framed band whose inner area (inset pixels in) is filled with the
// fill colour, the text on one line 10 pixels from the inner left edge, vertically centred,
// and a small icon at the right end.
class CaptionStrip : public QWidget {
    Q_OBJECT
public:
    explicit CaptionStrip(const QString& text, QWidget* parent = nullptr);

    // `accent` is kept for the strip's button, which this program does not show.
    void setColours(const QColor& accent, const QColor& fill, const QColor& text);
    void setAppearance(int inset, const QFont& font, const QString& text, const QIcon& icon);

    QString text() const { return m_text; }
    // A second, smaller text at the right end, left of the icon; empty shows none.
    void setNote(const QString& note);
    QString note() const { return m_note; }
    QRect noteRect() const;
    int inset() const { return m_inset; }
    QColor fillColour() const { return m_fill; }
    QColor textColour() const { return m_textColour; }
    QColor accentColour() const { return m_accent; }
    QFont captionFont() const { return m_font; }
    // Where the text and the icon are drawn, for the current size.
    QRect innerRect() const;
    QRect iconRect() const;
    QPoint textOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QString m_note;
    QColor m_accent{0, 100, 100};
    QColor m_fill{200, 200, 200};
    QColor m_textColour{50, 50, 50};
    int m_inset = 4;
    QFont m_font;
    QIcon m_icon;
};

} // namespace kit
