// No coordinate limit: the cells at the far end of a line of 600,000 characters are drawn
// exactly like the same characters alone in the pane. At 16 px the line is 9.6 million
// pixels wide, beyond what one image of the text could hold; at 64 px it is 38.4 million,
// beyond Qt's 26.6 fixed-point positions (33,554,432 px).
#include "RenderTestSupport.h"

#include "render/GlyphRenderer.h"

#include <QHash>
#include <QtTest>

class RendererLongLineTest : public QObject {
    Q_OBJECT
private slots:
    void farCellsEqualTheirCharacterAlone_data();
    void farCellsEqualTheirCharacterAlone();
};

void RendererLongLineTest::farCellsEqualTheirCharacterAlone_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("16 px") << 16;
    QTest::newRow("64 px") << 64;
}

void RendererLongLineTest::farCellsEqualTheirCharacterAlone()
{
    QFETCH(int, pixelSize);
    const int count = 600000;
    // Unifont's CJK glyphs are exactly one em wide: character k starts at k * size.
    const QFont font = paneFont(QStringLiteral("Unifont"), pixelSize);
    QString line;
    line.reserve(count);
    for (int k = 0; k < count; ++k)
        line += QChar(char16_t(0x4E00 + (k * 37) % 20902));
    GlyphRenderer renderer(font, {line});

    QList<int> sample;
    for (int k = count - 24; k < count; ++k)
        sample << k;
    // Around the pixel where Qt's own positions would overflow.
    const int overflowCell = (1 << 25) / pixelSize;
    if (overflowCell < count)
        sample << overflowCell - 1 << overflowCell << overflowCell + 1;
    sample << count / 2;

    QHash<QChar, QImage> alone;
    for (int k : sample) {
        const QChar c = line[k];
        if (!alone.contains(c))
            alone.insert(c, windowOf(captureWholeText(font, QString(c), unsigned(pixelSize)), 0, 0, pixelSize, pixelSize));
        const QImage& expected = alone[c];
        QVERIFY(picture(expected).contains('#'));
        const QImage& actual = renderer.render((long long)k * pixelSize, 0, pixelSize, pixelSize);
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("cell %1 (U+%2) differs\nalone:\n%3\nin the line:\n%4")
                                 .arg(k).arg(c.unicode(), 4, 16)
                                 .arg(QString::fromLatin1(picture(expected)), QString::fromLatin1(picture(actual)))));
    }
}

QTEST_MAIN(RendererLongLineTest)
#include "test_renderer_long_line.moc"
