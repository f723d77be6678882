// Glyphs taken tight from the library's drawing: placed at their offsets they give the fixed
// cell's dots, glyphs that stand on the baseline end on it whatever fraction the font's ascent
// has, the default box clips nothing, and a character without dots keeps its advance.
#include "RenderTestSupport.h"

#include "core/Generation.h"
#include "render/CharacterPainter.h"
#include "render/FontChain.h"
#include "render/TightGlyphs.h"

#include <QFontMetricsF>
#include <QtTest>

class TightGlyphsTest : public QObject {
    Q_OBJECT
private slots:
    void placedAtItsOffsetsItIsTheFixedCell_data();
    void placedAtItsOffsetsItIsTheFixedCell();
    void capitalsStandOnTheBaselineAndDescendersGoBelow_data();
    void capitalsStandOnTheBaselineAndDescendersGoBelow();
    void theDefaultBoxClipsNothing();
    void aCharacterWithoutDotsKeepsItsAdvance();
};

namespace {

const char32_t kCharacters[] = {U'H', U'g', U'j', U'Å', U'W', U'中', U'字'};

void addFonts()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("Unifont 16") << paneFont("Unifont", 16);
    // Ascents of 12.06, 15.78 and 11.56 pixels: the baseline falls inside a pixel.
    QTest::newRow("DejaVu Sans 13") << paneFont("DejaVu Sans", 13);
    QTest::newRow("DejaVu Sans 17") << paneFont("DejaVu Sans", 17);
    QTest::newRow("WenQuanYi Zen Hei 12") << paneFont("WenQuanYi Zen Hei", 12);
    QTest::newRow("WenQuanYi Bitmap Song 16") << paneFont("WenQuanYi Bitmap Song", 16);
    QTest::newRow("DejaVu Serif italic 20") << paneFont("DejaVu Serif", 20, true);
}

// Fonts read from files, alone and chained: each character from the first that has it, on
// the baseline the chain gives it. Kept for the whole run: their fonts live as long as they.
void addChains()
{
    static std::vector<FontChain> chains;
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string bitmap = "/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf";
    const struct {
        const char* name;
        std::vector<FontSource> sources;
    } rows[] = {
        {"bitmap font file", {{FontSource::Kind::File, bitmap}}},
        {"outline file, then bitmap file", {{FontSource::Kind::File, dejavu}, {FontSource::Kind::File, bitmap}}},
    };
    chains.reserve(std::size(rows));
    for (const auto& row : rows) {
        FontChain chain;
        if (!loadFontChain(row.sources, 16, paneDefaultFont(), chain).empty())
            continue; // a font file this system lacks
        chains.push_back(std::move(chain));
        QTest::newRow(row.name) << chains.back().font();
    }
}

} // namespace

void TightGlyphsTest::placedAtItsOffsetsItIsTheFixedCell_data()
{
    addFonts();
    addChains();
}

void TightGlyphsTest::placedAtItsOffsetsItIsTheFixedCell()
{
    QFETCH(QFont, font);
    const int side = 48;
    CharacterPainter cell(font, side, side);
    const GlyphBox box = glyphBoxOf(font);
    CharacterPainter boxed(font, box.width, box.height, box.origin);
    for (char32_t c : kCharacters) {
        const QImage& fixed = cell.draw(c);
        const GlyphPlacement at = cell.placement();
        QCOMPARE(at.penX, 0);
        const TightGlyph glyph = cropDrawn(c, boxed.draw(c), boxed.placement());
        QCOMPARE(glyph.advance, at.advance);
        // The tight dots at pen 0 on the cell's baseline, clipped to the cell as it is.
        QImage placed(side, side, QImage::Format_RGB32);
        placed.fill(Qt::white);
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x) {
                const QPoint p(glyph.xOffset + x, at.baselineY + glyph.yOffset + y);
                if (glyph.dot(x, y) && placed.rect().contains(p))
                    placed.setPixel(p, qRgb(0, 0, 0));
            }
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                QVERIFY2(isDotPixel(fixed.pixel(x, y)) == isDotPixel(placed.pixel(x, y)),
                         qPrintable(QStringLiteral("U+%1 at (%2, %3)").arg(uint(c), 4, 16).arg(x).arg(y)));
    }
}

void TightGlyphsTest::capitalsStandOnTheBaselineAndDescendersGoBelow_data()
{
    addFonts();
}

void TightGlyphsTest::capitalsStandOnTheBaselineAndDescendersGoBelow()
{
    QFETCH(QFont, font);
    const GlyphBox box = glyphBoxOf(font);
    CharacterPainter painter(font, box.width, box.height, box.origin);
    const QFontMetricsF metrics(font);
    for (char32_t c : {U'H', U'E', U'x'}) {
        const TightGlyph g = cropDrawn(c, painter.draw(c), painter.placement());
        QCOMPARE(g.yOffset + g.height, 0); // the last row just above the baseline
        QVERIFY(g.xOffset >= 0);
        QCOMPARE(g.advance, qRound(metrics.horizontalAdvance(QString(QChar(c)))));
    }
    const TightGlyph g = cropDrawn(U'g', painter.draw(U'g'), painter.placement());
    QVERIFY(g.yOffset + g.height > 0);
    QVERIFY(g.yOffset + g.height <= qCeil(metrics.descent()));
}

void TightGlyphsTest::theDefaultBoxClipsNothing()
{
    // Ink left of the pen (j's hook in the bitmap font, the italic's slant) and above the line.
    const QFont fonts[] = {paneFont("WenQuanYi Bitmap Song", 16), paneFont("DejaVu Serif", 20, true),
                           paneFont("DejaVu Sans", 17), paneFont("Unifont", 16)};
    for (const QFont& font : fonts) {
        const GlyphBox box = glyphBoxOf(font);
        CharacterPainter painter(font, box.width, box.height, box.origin);
        for (char32_t c : {U'j', U'f', U'Å', U'Ç', U'中', U'W', U'_'}) {
            const QImage& image = painter.draw(c);
            for (int x = 0; x < box.width; ++x)
                QVERIFY(!isDotPixel(image.pixel(x, 0)) && !isDotPixel(image.pixel(x, box.height - 1)));
            for (int y = 0; y < box.height; ++y)
                QVERIFY(!isDotPixel(image.pixel(0, y)) && !isDotPixel(image.pixel(box.width - 1, y)));
        }
    }
}

void TightGlyphsTest::aCharacterWithoutDotsKeepsItsAdvance()
{
    const QFont font = paneFont("Unifont", 16);
    CharacterPainter painter(font, 16, 16);
    for (const auto& [c, advance] : {std::pair{U' ', 8}, {U'\u3000', 16}}) {
        const TightGlyph g = cropDrawn(c, painter.draw(c), painter.placement());
        QCOMPARE(g.width, 0);
        QCOMPARE(g.height, 0);
        QCOMPARE(g.xOffset, 0);
        QCOMPARE(g.yOffset, 0);
        QVERIFY(g.rows.empty());
        QCOMPARE(g.advance, advance);
    }
}

QTEST_MAIN(TightGlyphsTest)
#include "test_tight_glyphs.moc"
