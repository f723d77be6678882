// The pen's advance read from a font's table equals Qt's own measure, rounded, for every glyph
// of Latin, kana and hanzi ranges: outline fonts of both kinds (TrueType and CFF), at whole and
// fractional sizes, with each hinting; a hinted or bitmap font is left to Qt.
#include "RenderTestSupport.h"

#include "render/FontChain.h"
#include "render/GlyphAdvances.h"

#include <QRawFont>
#include <QtTest>

class GlyphAdvancesTest : public QObject {
    Q_OBJECT
private slots:
    void everyGlyphHasQtsAdvance_data();
    void everyGlyphHasQtsAdvance();
};

namespace {

enum class Source { Table, Qt, Either };

QFont hinted(QFont font, QFont::HintingPreference hinting)
{
    font.setHintingPreference(hinting);
    return font;
}

QFont antialiased(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return withPaneRendering(font, 4);
}

} // namespace

void GlyphAdvancesTest::everyGlyphHasQtsAdvance_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<Source>("source");
    QTest::addColumn<qreal>("pixels"); // a size the font's engine is copied at, or 0
    const QFont unifont = paneFont("Unifont", 16);
    const QFont dejavu13 = paneFont("DejaVu Sans", 13);
    const QFont zenHei = paneFont("WenQuanYi Zen Hei", 16);
    // What the system's font configuration picks: Qt's hinting is asked, not assumed.
    QTest::newRow("Unifont 16 (CFF)") << unifont << Source::Either << 0.0;
    QTest::newRow("DejaVu Sans 13 (TrueType)") << dejavu13 << Source::Either << 0.0;
    QTest::newRow("WenQuanYi Zen Hei 16") << zenHei << Source::Either << 0.0;
    QTest::newRow("DejaVu Serif italic 20") << paneFont("DejaVu Serif", 20, true) << Source::Either << 0.0;
    QTest::newRow("antialiased DejaVu Sans 17") << antialiased("DejaVu Sans", 17) << Source::Either << 0.0;
    // Design metrics for certain: advances that are not whole pixels, rounded as the pen does.
    QTest::newRow("Unifont 16, no hinting") << hinted(unifont, QFont::PreferNoHinting) << Source::Table << 0.0;
    QTest::newRow("DejaVu Sans 13, vertical hinting") << hinted(dejavu13, QFont::PreferVerticalHinting) << Source::Table << 0.0;
    QTest::newRow("DejaVu Sans 15.4, no hinting") << hinted(dejavu13, QFont::PreferNoHinting) << Source::Table << 15.4;
    QTest::newRow("WenQuanYi Zen Hei 12.7, no hinting")
        << hinted(zenHei, QFont::PreferNoHinting) << Source::Table << 12.7;
    QTest::newRow("WenQuanYi Zen Hei 11, vertical hinting")
        << hinted(paneFont("WenQuanYi Zen Hei", 11), QFont::PreferVerticalHinting) << Source::Table << 0.0;
    // Hinted metrics come from each glyph's hinting: only Qt knows them.
    QTest::newRow("DejaVu Sans 13, full hinting") << hinted(dejavu13, QFont::PreferFullHinting) << Source::Qt << 0.0;
    QTest::newRow("Unifont 16, full hinting") << hinted(unifont, QFont::PreferFullHinting) << Source::Qt << 0.0;
    QTest::newRow("WenQuanYi Bitmap Song 16 (bitmap)") << paneFont("WenQuanYi Bitmap Song", 16) << Source::Qt << 0.0;
    QTest::newRow("bitmap font file") << fileChainFont({kBitmapFontFile}, 16) << Source::Qt << 0.0;
}

void GlyphAdvancesTest::everyGlyphHasQtsAdvance()
{
    QFETCH(QFont, font);
    QFETCH(Source, source);
    QFETCH(qreal, pixels);
    QRawFont raw = QRawFont::fromFont(font);
    if (pixels > 0)
        raw.setPixelSize(pixels);
    QVERIFY(raw.isValid());
    GlyphAdvances advances(raw);
    if (source != Source::Either)
        QCOMPARE(advances.fromTable(), source == Source::Table);

    const std::pair<char32_t, char32_t> ranges[] = {{0x20, 0x24F}, {0x3040, 0x30FF}, {0x4E00, 0x5FFF}, {0xFF01, 0xFF5E}};
    int measured = 0;
    for (const auto& [first, last] : ranges)
        for (char32_t c = first; c <= last; ++c) {
            const QString text = QString::fromUcs4(&c, 1);
            quint32 glyph = 0;
            int count = 1;
            if (!raw.glyphIndexesForChars(text.constData(), int(text.size()), &glyph, &count) || glyph == 0)
                continue;
            const int ours = advances.advanceOf(glyph);
            QPointF qt;
            QVERIFY(raw.advancesForGlyphIndexes(&glyph, &qt, 1));
            if (ours != qRound(qt.x()))
                QFAIL(qPrintable(QStringLiteral("U+%1: %2, Qt %3").arg(uint(c), 4, 16, QLatin1Char('0')).arg(ours).arg(qt.x())));
            ++measured;
        }
    QVERIFY(measured > 90);
    // Every distinct advance agreed with Qt's: the table was used to the end.
    if (source == Source::Table)
        QVERIFY(advances.fromTable());
}

QTEST_MAIN(GlyphAdvancesTest)
#include "test_glyph_advances.moc"
