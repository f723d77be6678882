// Whole character sets drawn on every core: each glyph as the text pane draws that character
// alone, blocks in slot order, missing glyphs counted, progress reported, cancel honoured.
#include "RenderTestSupport.h"

#include "core/Charset.h"
#include "core/GlyphWorkspace.h"
#include "render/CharacterPainter.h"
#include "render/LibraryEngine.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

class LibraryEngineTest : public QObject {
    Q_OBJECT
private slots:
    void characterAloneEqualsThePane_data();
    void characterAloneEqualsThePane();
    void blocksEqualGenerationOfEachCharacterAlone_data();
    void blocksEqualGenerationOfEachCharacterAlone();
    void gb2312HanziEqualsUnifontsPublishedBits();
    void invertedBlocksStartEmptyInTheirPolarity();
    void countsMissingGlyphsOfAssignedSlots();
    void reportsProgressToTheEnd();
    void cancelStopsTheWorkers();
};

namespace {

QByteArray bytes(const std::vector<std::uint8_t>& v, std::size_t from, std::size_t count)
{
    return QByteArray(reinterpret_cast<const char*>(v.data() + from), qsizetype(count));
}

} // namespace

void LibraryEngineTest::characterAloneEqualsThePane_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("dots");
    QTest::newRow("Unifont 16") << paneFont("Unifont", 16) << 16;
    QTest::newRow("WenQuanYi Zen Hei 24, 32 dots") << paneFont("WenQuanYi Zen Hei", 24) << 32;
    QTest::newRow("bitmap 12, 16 dots") << paneFont("WenQuanYi Zen Hei Sharp", 12) << 16;
    // No CJK: those come from Qt's fallback font, whose ascent moves the baseline.
    QTest::newRow("DejaVu Sans 32") << paneFont("DejaVu Sans", 32) << 32;
    QTest::newRow("DejaVu Serif italic 20, 24 dots") << paneFont("DejaVu Serif", 20, true) << 24;
    // Slanted and emboldened by Qt itself: the font has neither face.
    QTest::newRow("WenQuanYi Zen Hei oblique 24, 32 dots") << paneFont("WenQuanYi Zen Hei", 24, true) << 32;
    QFont bold = paneFont("WenQuanYi Zen Hei", 24);
    bold.setBold(true);
    QTest::newRow("WenQuanYi Zen Hei bold 24, 24 dots") << bold << 24;
    QFont underlined = paneFont("WenQuanYi Zen Hei", 16);
    underlined.setUnderline(true);
    QTest::newRow("underlined, 16 dots") << underlined << 16;
}

void LibraryEngineTest::characterAloneEqualsThePane()
{
    QFETCH(QFont, font);
    QFETCH(int, dots);
    // CJK, Latin with a descender, full-width, kana, a symbol; and characters a layout
    // draws differently alone: a combining mark, an Arabic letter, a zero width space, a
    // private-use character, a tab and one beyond the first plane.
    const char32_t characters[] = {U'中', U'g', U'Ｗ', U'あ', U'※', U'\u0301', U'\u0628',
                                   U'\u200B', U'\uE000', U'\t', U'\U00020000'};
    CharacterPainter painter(font, dots, dots);
    for (char32_t c : characters) {
        const QString text = QString::fromUcs4(&c, 1);
        const QImage expected = windowOf(captureWholeText(font, text, unsigned(dots)), 0, 0, dots, dots);
        const QImage& actual = painter.draw(c);
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("U+%1 differs\npane:\n%2\npainter:\n%3")
                                 .arg(uint(c), 4, 16)
                                 .arg(QString::fromLatin1(picture(expected)), QString::fromLatin1(picture(actual)))));
    }
}

void LibraryEngineTest::blocksEqualGenerationOfEachCharacterAlone_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("dots");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("reversed");
    QTest::newRow("Unifont 16, h") << paneFont("Unifont", 16) << 16 << false << false;
    QTest::newRow("WenQuanYi Zen Hei 24, 24 dots, v reversed") << paneFont("WenQuanYi Zen Hei", 24) << 24 << true
                                                                << true;
    QTest::newRow("DejaVu Sans 16, 16 dots, v") << paneFont("DejaVu Sans", 16) << 16 << true << false;
}

void LibraryEngineTest::blocksEqualGenerationOfEachCharacterAlone()
{
    QFETCH(QFont, font);
    QFETCH(int, dots);
    QFETCH(bool, vertical);
    QFETCH(bool, reversed);

    const std::vector<char32_t> characters = {U'啊', U'中', charset::kNoCharacter, U'齄', U'Ａ', U'、', U'ぁ', U'Ω'};
    GlyphWorkspace& ws = theWorkspace();
    ws = GlyphWorkspace{};
    ws.setDotSize(unsigned(dots));
    if (vertical)
        ws.flipScanMode();
    ws.m_reverseBits = reversed;
    const BlockLayout layout = BlockLayout::of(ws);

    const std::atomic<bool> cancel{false};
    const LibraryGlyphs library = renderLibrary(font, characters, layout, cancel, {}, 3);
    QVERIFY(!library.cancelled);
    const std::size_t B = layout.blockBytes();
    QCOMPARE(library.blocks.size(), characters.size() * B);

    QTemporaryDir dir;
    CPreviewPane pane;
    pane.setOutputDirectory(dir.path().toStdString());
    pane.SetPaneFont(font);
    pane.resize(dots * 4, dots * 4);
    pane.show();
    for (std::size_t slot = 0; slot < characters.size(); ++slot) {
        if (characters[slot] == charset::kNoCharacter) {
            QCOMPARE(bytes(library.blocks, slot * B, B), QByteArray(qsizetype(B), '\0'));
            continue;
        }
        pane.SetTextByProgram(QString::fromUcs4(&characters[slot], 1));
        const PaneGenerationResult r = pane.Generate();
        QVERIFY(r.outcome.generated);
        QCOMPARE(ws.m_charCount, 1);
        QCOMPARE(bytes(library.blocks, slot * B, B).toHex(), bytes(ws.m_allDots, 0, B).toHex());
        QVERIFY(bytes(ws.m_allDots, 0, B) != QByteArray(qsizetype(B), '\0'));
    }
}

void LibraryEngineTest::gb2312HanziEqualsUnifontsPublishedBits()
{
    const charset::ParseResult set = charset::parse("gb2312-hanzi");
    QVERIFY(set.set);
    const std::atomic<bool> cancel{false};
    const LibraryGlyphs library =
        renderLibrary(paneFont("Unifont", 16), set.set->characters(), BlockLayout{16, 16, ScanMode::Horizontal, false}, cancel);
    QCOMPARE(library.blocks.size(), std::size_t(6768 * 32));
    QCOMPARE(library.missingCount, std::size_t(0));
    // From /usr/share/unifont/unifont.hex.
    const struct {
        std::uint32_t code;
        const char* bits;
    } sample[] = {
        {0xB0A1, "00000EFCEA08AA08AAE8AAA8ACA8AAA8AAA8AAA8EAE8AAA80C08080808280810"}, // 啊 554A
        {0xD6D0, "01000100010001003FF8210821082108210821083FF821080100010001000100"}, // 中 4E2D
        {0xD7D6, "020001007FFE400280041FE0004000800100FFFE010001000100010005000200"}, // 字 5B57
        {0xD7F9, "010000803FFE20802490249024902AA831C420802FF8208040804080BFFE0000"}, // 座 5EA7
        {0xBFD5, "020001007FFE400288241010200800001FF0010001000100010001007FFC0000"}, // 空 7A7A
        {0xF7FE, "10103E1022FE3E3822543E9200007F7C49447F7C49447F7C0044FF8022FE4200"}, // 齄 9F44
        {0xD7FA, "0000000000000000000000000000000000000000000000000000000000000000"}, // no character
    };
    for (const auto& s : sample) {
        const std::size_t slot = std::size_t(set.set->slotOf(s.code));
        QCOMPARE(bytes(library.blocks, slot * 32, 32).toHex().toUpper(), QByteArray(s.bits));
    }
}

void LibraryEngineTest::invertedBlocksStartEmptyInTheirPolarity()
{
    // 12 x 12 rows of two bytes, the last four bits of each row padding: 0 in both polarities.
    const std::vector<char32_t> characters = {charset::kNoCharacter, U'中'};
    const std::atomic<bool> cancel{false};
    const LibraryGlyphs library = renderLibrary(paneFont("Unifont", 16), characters,
                                                BlockLayout{12, 12, ScanMode::Horizontal, false, true}, cancel);
    QCOMPARE(library.blocks.size(), std::size_t(2 * 24));
    QCOMPARE(bytes(library.blocks, 0, 24).toHex().toUpper(), QByteArray("FFF0").repeated(12));
    // unifont.hex 4E2D's first 12 rows, cut to 12 columns and inverted: 0100 x4, 3FF8,
    // 2108 x5, 3FF8, 2108.
    QCOMPARE(bytes(library.blocks, 24, 24).toHex().toUpper(),
             QByteArray("FEF0FEF0FEF0FEF0C000DEF0DEF0DEF0DEF0DEF0C000DEF0"));
}

void LibraryEngineTest::countsMissingGlyphsOfAssignedSlots()
{
    // DejaVu Sans has no CJK: 25 of them, between letters it has and empty slots.
    std::vector<char32_t> characters = {U'A', charset::kNoCharacter};
    for (char32_t c = 0x4E00; c < 0x4E00 + 25; ++c)
        characters.push_back(c);
    characters.push_back(U'B');
    characters.push_back(charset::kNoCharacter);
    const std::atomic<bool> cancel{false};
    const LibraryGlyphs library = renderLibrary(paneFont("DejaVu Sans", 16), characters,
                                                BlockLayout{16, 16, ScanMode::Horizontal, false}, cancel);
    QCOMPARE(library.missingCount, std::size_t(25));
    std::vector<char32_t> first20;
    for (char32_t c = 0x4E00; c < 0x4E00 + 20; ++c)
        first20.push_back(c);
    QVERIFY(library.firstMissing == first20);
    // Drawn from the fallback font all the same.
    QVERIFY(bytes(library.blocks, 2 * 32, 32) != QByteArray(32, '\0'));
}

void LibraryEngineTest::reportsProgressToTheEnd()
{
    const charset::ParseResult set = charset::parse("gbk");
    QVERIFY(set.set);
    QList<std::size_t> reports;
    std::size_t reportedTotal = 0;
    const std::atomic<bool> cancel{false};
    const LibraryGlyphs library =
        renderLibrary(paneFont("Unifont", 16), set.set->characters(), BlockLayout{16, 16, ScanMode::Horizontal, false},
                      cancel, [&](std::size_t done, std::size_t total) {
                          reports << done;
                          reportedTotal = total;
                      });
    QVERIFY(!library.cancelled);
    QCOMPARE(reportedTotal, std::size_t(23940));
    QVERIFY(!reports.isEmpty());
    QCOMPARE(reports.last(), std::size_t(23940));
    QVERIFY(std::is_sorted(reports.begin(), reports.end()));
}

void LibraryEngineTest::cancelStopsTheWorkers()
{
    // Large glyphs, so the set takes long enough to be stopped midway.
    const charset::ParseResult set = charset::parse("unicode:4E00-9FA5");
    QVERIFY(set.set);
    std::atomic<bool> cancel{false};
    std::size_t doneAtCancel = 0;
    const LibraryGlyphs library =
        renderLibrary(paneFont("WenQuanYi Zen Hei", 128), set.set->characters(),
                      BlockLayout{128, 128, ScanMode::Horizontal, false}, cancel,
                      [&](std::size_t done, std::size_t) {
                          if (!cancel) {
                              doneAtCancel = done;
                              cancel = true;
                          }
                      });
    QVERIFY(library.cancelled);
    QVERIFY(library.blocks.empty());
    QVERIFY(doneAtCancel < set.set->slotCount());
}

QTEST_MAIN(LibraryEngineTest)
#include "test_library_engine.moc"
