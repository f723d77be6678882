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
#include <stdexcept>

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
    void chunksComeInOrderWithNoMoreInFlightThanTheRing();
    void everyThreadGetsManyChunks_data();
    void everyThreadGetsManyChunks();
    void drawingStopsAtOnce_data();
    void drawingStopsAtOnce();
    void packingMatchesTheLayoutDotByDot();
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
    // Font files: a bitmap font alone; a Latin font, then a CJK one whose glyphs sit on the
    // first one's lower baseline; what neither has stays empty.
    QTest::newRow("bitmap font file, 16 dots") << fileChainFont({kBitmapFontFile}, 16) << 16;
    QTest::newRow("chain of font files, 20 dots") << fileChainFont({kLatinFontFile, kBitmapFontFile}, 16) << 20;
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

namespace {

// Records what the drawing hands over; `stopAt` chunk: refuse it, throw while preparing it, or
// set the cancel flag when it is consumed.
class Recorder final : public LibraryChunkConsumer {
public:
    enum class Stop { Never, Refuse, Throw, Cancel };
    Recorder(Stop stop, std::size_t stopAt, std::atomic<bool>* cancel = nullptr)
        : m_stop(stop), m_stopAt(stopAt), m_cancel(cancel)
    {
    }
    std::size_t preparedCount() const override { return 1; }
    void prepare(const LibraryChunk& chunk, std::vector<std::string>& prepared) const override
    {
        if (m_stop == Stop::Throw && chunk.first == m_stopAt * m_perChunk)
            throw std::runtime_error("no room for the text");
        prepared[0] = std::to_string(chunk.first);
        const std::size_t ahead = ++m_ahead;
        std::size_t seen = m_mostAhead.load();
        while (ahead > seen && !m_mostAhead.compare_exchange_weak(seen, ahead)) {
        }
    }
    bool consume(const LibraryChunk& chunk, const std::vector<std::string>& prepared) override
    {
        --m_ahead;
        const std::size_t index = consumed.size();
        consumed.push_back(chunk.first);
        QTest::qSleep(index % 8 == 0 ? 2 : 0); // a slow writer now and then: the drawing runs ahead
        if (prepared[0] != std::to_string(chunk.first))
            badText = true;
        if (index == m_stopAt && m_stop == Stop::Refuse)
            return false;
        if (index == m_stopAt && m_stop == Stop::Cancel)
            *m_cancel = true;
        return true;
    }
    std::size_t mostAhead() const { return m_mostAhead.load(); }
    void setChunkSlots(std::size_t perChunk) { m_perChunk = perChunk; }

    std::vector<std::size_t> consumed;
    bool badText = false;

private:
    Stop m_stop;
    std::size_t m_stopAt;
    std::atomic<bool>* m_cancel;
    std::size_t m_perChunk = 1;
    mutable std::atomic<std::size_t> m_ahead{0};
    mutable std::atomic<std::size_t> m_mostAhead{0};
};

} // namespace

void LibraryEngineTest::chunksComeInOrderWithNoMoreInFlightThanTheRing()
{
    const charset::ParseResult set = charset::parse("gb2312-hanzi");
    QVERIFY(set.set);
    const std::atomic<bool> cancel{false};
    Recorder recorder(Recorder::Stop::Never, 0);
    const LibraryChunking chunking{7, 3, 4};
    const LibraryDrawing drawing = drawLibrary(paneFont("Unifont", 16), set.set->characters(),
                                               BlockLayout{16, 16, ScanMode::Horizontal, false}, cancel, recorder,
                                               chunking);
    QVERIFY(drawing.complete());
    QCOMPARE(recorder.consumed.size(), std::size_t((6768 + 6) / 7));
    for (std::size_t i = 0; i < recorder.consumed.size(); ++i)
        QCOMPARE(recorder.consumed[i], i * 7);
    QVERIFY(!recorder.badText);
    // Drawn and waiting, at most the ring's three: the memory the drawing holds.
    QVERIFY(recorder.mostAhead() >= 1);
    QVERIFY2(recorder.mostAhead() <= 3, qPrintable(QString::number(recorder.mostAhead())));
}

void LibraryEngineTest::everyThreadGetsManyChunks_data()
{
    QTest::addColumn<qulonglong>("slotCount");
    QTest::addColumn<qulonglong>("bytesPerSlot");
    QTest::addColumn<qulonglong>("leastChunks");
    // The GB2312 hanzi at 16 x 16 with only PREFIX.bin, and as C51 text; GBK at 128 x 128.
    QTest::newRow("hanzi 16 bin") << 6768ull << 32ull << 64ull;
    QTest::newRow("hanzi 16 text") << 6768ull << 700ull << 64ull;
    QTest::newRow("gbk 128 bin") << 23940ull << 2048ull << 64ull;
}

// A thread that gets one or two chunks of a set ends its share long before or after the
// others: the set's time is that of the slowest thread while the rest wait.
void LibraryEngineTest::everyThreadGetsManyChunks()
{
    QFETCH(qulonglong, slotCount);
    QFETCH(qulonglong, bytesPerSlot);
    QFETCH(qulonglong, leastChunks);
    const LibraryChunking c = libraryChunking(slotCount, bytesPerSlot, 8);
    QCOMPARE(c.threads, 8u);
    QVERIFY2((slotCount + c.slotsPerChunk - 1) / c.slotsPerChunk >= leastChunks,
             qPrintable(QStringLiteral("%1 slots a chunk").arg(c.slotsPerChunk)));
}

void LibraryEngineTest::drawingStopsAtOnce_data()
{
    QTest::addColumn<int>("stop");
    QTest::newRow("the consumer refuses chunk 3") << int(Recorder::Stop::Refuse);
    QTest::newRow("preparing chunk 3 throws") << int(Recorder::Stop::Throw);
    QTest::newRow("cancelled while chunk 3 is consumed") << int(Recorder::Stop::Cancel);
}

void LibraryEngineTest::drawingStopsAtOnce()
{
    QFETCH(int, stop);
    const charset::ParseResult set = charset::parse("gb2312");
    QVERIFY(set.set);
    std::atomic<bool> cancel{false};
    Recorder recorder(Recorder::Stop(stop), 3, &cancel);
    recorder.setChunkSlots(16);
    const LibraryDrawing drawing = drawLibrary(paneFont("Unifont", 16), set.set->characters(),
                                               BlockLayout{16, 16, ScanMode::Horizontal, false}, cancel, recorder,
                                               LibraryChunking{16, 4, 3});
    QVERIFY(!drawing.complete());
    switch (Recorder::Stop(stop)) {
    case Recorder::Stop::Refuse:
        QVERIFY(drawing.stopped);
        QCOMPARE(recorder.consumed.size(), std::size_t(4));
        break;
    case Recorder::Stop::Throw:
        QCOMPARE(drawing.error, std::string("no room for the text"));
        QVERIFY(recorder.consumed.size() <= 3); // the drawing stops at once, whatever was ready

        break;
    case Recorder::Stop::Cancel:
        QVERIFY(drawing.cancelled);
        QCOMPARE(recorder.consumed.size(), std::size_t(4));
        break;
    case Recorder::Stop::Never:
        break;
    }
}

void LibraryEngineTest::packingMatchesTheLayoutDotByDot()
{
    // Pixels either side of the line between dark and light in each colour, on images of
    // every awkward size; the block each layout makes, against setting its dots one by one.
    const QRgb shades[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(229, 229, 229), qRgb(230, 0, 0),
                           qRgb(0, 230, 0), qRgb(0, 0, 230), qRgb(229, 0, 229), qRgb(100, 240, 20)};
    const QSize sizes[] = {{1, 1}, {7, 9}, {8, 8}, {13, 5}, {16, 16}, {17, 31}, {33, 8}, {64, 3}, {256, 17}};
    std::uint32_t seed = 12345;
    for (const QSize& size : sizes) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                seed = seed * 1103515245u + 12345u;
                image.setPixel(x, y, shades[(seed >> 16) % 8]);
            }
        for (const ScanMode scan : {ScanMode::Horizontal, ScanMode::Vertical, ScanMode::Page, ScanMode::Band})
            for (const bool reverse : {false, true})
                for (const bool invert : {false, true}) {
                    const BlockLayout layout{unsigned(size.width()), unsigned(size.height()), scan, reverse, invert};
                    std::vector<std::uint8_t> expected(layout.blockBytes()), actual(layout.blockBytes(), 0x5A);
                    layout.clear(expected.data());
                    for (int y = 0; y < size.height(); ++y)
                        for (int x = 0; x < size.width(); ++x)
                            if (isDotPixel(image.pixel(x, y)))
                                layout.setDot(expected.data(), unsigned(x), unsigned(y), true);
                    packGlyph(image, layout, actual.data());
                    QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1x%2 scan %3 reverse %4 invert %5")
                                                                .arg(size.width())
                                                                .arg(size.height())
                                                                .arg(int(scan))
                                                                .arg(reverse)
                                                                .arg(invert)));
                }
    }
}

QTEST_MAIN(LibraryEngineTest)
#include "test_library_engine.moc"
