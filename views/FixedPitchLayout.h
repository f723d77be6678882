#pragma once

#include <QPlainTextDocumentLayout>

// A plain-text layout whose display lines sit exactly one cell height apart, the cell
// height being QFontMetrics::height() of the document's font (ascent plus descent,
// without the font's leading). Generation cuts the displayed text into cells of that
// height, so a font whose metrics carry a leading must not push the lines further apart.
//
// The base class lays a block out whenever it likes; every geometry request comes
// through blockBoundingRect(), which moves the lines of a freshly laid-out block onto
// the fixed pitch before answering.
class FixedPitchLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    explicit FixedPitchLayout(QTextDocument* document);

    QRectF blockBoundingRect(const QTextBlock& block) const override;
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

    // Distance in pixels between two display lines.
    int linePitch() const;

private:
    void pinLines(const QTextBlock& block) const;
};
