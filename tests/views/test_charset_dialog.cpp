// "字库生成…": the dialog starts from the pane's font and the settings, previews glyphs as the
// library draws them, gives every labelled field its Alt key, shows a job's progress and
// outcome, explains bad input, reads list files away from its own thread, and answers "取消"
// and closing at once with nothing written.
#include "tests/support/QtFiles.h"

#include "core/GlyphWorkspace.h"
#include "jobs/BackgroundThreads.h"
#include "kit/MessageBox.h"
#include "render/FontChain.h"
#include "render/PaneFont.h"
#include "views/CCharsetDialog.h"
#include "views/CGlyphSamples.h"
#include "render/CharacterPainter.h"
#include "render/GlyphPacking.h"
#include "../formats/UnifontHex.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Every test builds the dialog's starting font this way: a family at a pixel size, passed through
// withPaneRendering. The depth test uses the same call when it paints its expected block.
QFont paneFont(const QString& family, int px)
{
    QFont font(family);
    font.setPixelSize(px);
    return withPaneRendering(font);
}

// The dialog's controls, found as a user's tools find them: by name.
template <class W>
W* part(const CCharsetDialog& d, const char* name)
{
    // findChild searches children at any depth by objectName. A name that isn't found aborts the
    // whole run with qFatal instead of returning null, so a renamed control stops the tests at
    // once and no null pointer reaches a later call.
    W* w = d.findChild<W*>(QLatin1String(name));
    if (!w)
        qFatal("no control named %s", name);
    return w;
}

void chooseSet(CCharsetDialog& d, const char* setName)
{
    // The set combo is chosen by each entry's data key ("unicode:", "list:", "scan:",
    // "gb2312-hanzi", "gbk", "ascii"), not by its shown text. An unknown key makes findData return
    // -1, and setCurrentIndex(-1) leaves no entry selected.
    auto* set = part<QComboBox>(d, "set");
    set->setCurrentIndex(set->findData(QString::fromLatin1(setName)));
}

// "u8g2", "Adafruit GFX", "LVGL" or "Korvane 字库".
void chooseOutput(CCharsetDialog& d, const char* name)
{
    auto* target = part<QComboBox>(d, "target");
    // Matching only the start of the shown text lets a short name pick a longer label. A failed
    // QVERIFY here returns only from this helper: the calling test goes on, but it is already
    // marked failed.
    const int index = target->findText(QString::fromUtf8(name), Qt::MatchStartsWith);
    QVERIFY(index >= 0);
    target->setCurrentIndex(index);
}

QByteArray hexOf(const std::vector<std::uint8_t>& block)
{
    // The bytes are wrapped as they are and hex-encoded in upper case, so a block compares
    // directly with the literals below; for example bytes 0x01, 0xFF give "01FF".
    return QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())).toHex().toUpper();
}

const std::vector<CGlyphSamples::Sample>& samples(const CCharsetDialog& d)
{
    // This returns a reference into the preview's own vector. The tests call it again after each
    // settings change instead of keeping an older reference.
    return part<CGlyphSamples>(d, "preview")->samples();
}

QString textOf(const CCharsetDialog& d, const char* label)
{
    return part<QLabel>(d, label)->text();
}

} // namespace

class TestCharsetDialog : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves the whole test object. init empties it before every test
    // function and every data row, so files() sees only what the current test wrote.
    QTemporaryDir m_dir;
    // Each message box the dialog would have shown during the current test, in order, recorded by
    // the interceptor that init installs.
    QList<kit::MessageRecord> m_messages;

    // Hidden files too, so a temporary file left behind shows; the folder's lock file stays
    // by design.
    QStringList files() const
    {
        // Directories are listed too, so a leftover subfolder would show. Sorting by name fixes
        // the order the literal lists must follow, e.g. "hz.bin", "hz.c", "hz.h".
        QStringList names =
            QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        names.removeAll(QStringLiteral(".korvane.lock"));
        return names;
    }
    // Unifont 16 at 16 x 16, horizontal: the settings the tests start from.
    static GlyphWorkspace settings()
    {
        // setDotSize with one argument gives a square cell; the range test below expects a prefix
        // ending in "16x16".
        GlyphWorkspace ws;
        ws.setDotSize(16);
        return ws;
    }
    void generate(CCharsetDialog& d, const QString& prefix)
    {
        // This clicks "生成" as a user would and returns without waiting. A caller that needs the
        // outcome creates its QSignalSpy on jobFinished before calling it.
        part<QLineEdit>(d, "folder")->setText(m_dir.path());
        part<QLineEdit>(d, "prefix")->setText(prefix);
        QTest::mouseClick(part<QPushButton>(d, "generate"), Qt::LeftButton);
    }

private slots:
    void init()
    {
        emptyFolder(m_dir.path());
        m_messages.clear();
        // Every message box is answered with Ok without being shown, so no modal box blocks a
        // test, and each one is recorded so tests can count and read them.
        kit::setMessageInterceptor([this](const kit::MessageRecord& r) {
            m_messages << r;
            return QMessageBox::Ok;
        });
    }
    void cleanup()
    {
        jobs::waitForThreads(); // jobs a test left running finish before the next test looks
        kit::setMessageInterceptor({});
    }

    void startsFromThePaneAndTheSettings()
    {
        GlyphWorkspace ws;
        ws.setDotSize(24, 12);
        ws.m_scanMode = ScanMode::Page;
        ws.m_reverseBits = true;
        ws.m_invert = true;
        ws.m_dataFormat = DataFormat::C51;
        // Every field below comes from the font and workspace given to the constructor: the 24 x
        // 12 cell, page scan shown as "列行式", reversed and inverted bits, and C51 as the second
        // form entry.
        CCharsetDialog d(paneFont("Unifont", 16), ws);
        QCOMPARE(textOf(d, "fontText"), QStringLiteral("Unifont 12pt = 16px"));
        QCOMPARE(part<QSpinBox>(d, "width")->value(), 24);
        QCOMPARE(part<QSpinBox>(d, "height")->value(), 12);
        QCOMPARE(part<QComboBox>(d, "scan")->currentText(), QStringLiteral("列行式"));
        QVERIFY(part<QCheckBox>(d, "reverse")->isChecked());
        QVERIFY(part<QCheckBox>(d, "invert")->isChecked());
        QCOMPARE(part<QComboBox>(d, "form")->currentIndex(), 1); // C51
        // With no set chosen yet, the prefix joins the starting set's name and the cell size. The
        // preview already holds three samples.
        QCOMPARE(part<QLineEdit>(d, "prefix")->text(), QStringLiteral("gb2312_24x12"));
        // The output folder starts as the process's current directory.
        QCOMPARE(part<QLineEdit>(d, "folder")->text(), QDir::currentPath());
        QCOMPARE(samples(d).size(), std::size_t(3));
        // "取消" stays disabled until a job runs.
        QVERIFY(!part<QPushButton>(d, "cancel")->isEnabled());
    }

    void previewDrawsTheLibrarysGlyphs()
    {
        CCharsetDialog d(paneFont("Unifont", 16), settings());
        chooseSet(d, "unicode:");
        part<QLineEdit>(d, "first")->setText(QStringLiteral("4E2D"));
        part<QLineEdit>(d, "last")->setText(QStringLiteral("4E2D"));
        // The prefix follows the range as soon as it is typed: "unicode_", the first code, the
        // last code, then the cell size.
        QCOMPARE(part<QLineEdit>(d, "prefix")->text(), QStringLiteral("unicode_4E2D_4E2D_16x16"));
        QCOMPARE(samples(d).size(), std::size_t(1));
        // unifont.hex 4E2D.
        QCOMPARE(hexOf(samples(d)[0].block), QByteArray("01000100010001003FF8210821082108210821083FF821080100010001000100"));
        // In the range set, a sample's code is the code point in hex.
        QCOMPARE(samples(d)[0].code, QStringLiteral("4E2D"));
        // Inverted, eight rows of a column to a byte: the settings take effect at once.
        part<QCheckBox>(d, "invert")->setChecked(true);
        part<QSpinBox>(d, "height")->setValue(8);
        part<QComboBox>(d, "scan")->setCurrentIndex(part<QComboBox>(d, "scan")->findText(QStringLiteral("逐列式")));
        // No button is pressed: invert, an 8-row height and column scan apply at once. Sixteen
        // columns, each 8 rows packed into one byte, give this 16-byte block.
        QCOMPARE(hexOf(samples(d)[0].block), QByteArray("FFFFF0F7F7F7F700F7F7F7F7F0FFFFFF"));
        // The info line multiplies positions by bytes per glyph: 1 × 16 = 16.
        QCOMPARE(textOf(d, "info"), QStringLiteral("1 个位置，其中 1 个字符；每字 16 字节，共 16 字节。"));
    }

    void levelsAtTheDepthChosen()
    {
        GlyphWorkspace ws = settings();
        ws.setBitsPerPixel(4);
        CCharsetDialog d(paneFont("WenQuanYi Zen Hei", 16), ws);
        auto* depth = part<QComboBox>(d, "depth");
        // A workspace at 4 bits per pixel opens with the 16-level depth entry selected.
        QCOMPARE(depth->currentText(), QStringLiteral("4 位 (16 级灰度)"));
        chooseSet(d, "unicode:");
        part<QLineEdit>(d, "first")->setText(QStringLiteral("4E2D"));
        part<QLineEdit>(d, "last")->setText(QStringLiteral("4E2D"));
        // 16 pixels × 4 bits = 8 bytes a row, and 16 rows make 128 bytes.
        QCOMPARE(samples(d)[0].block.size(), std::size_t(128)); // 8 bytes a row
        QCOMPARE(textOf(d, "info"), QStringLiteral("1 个位置，其中 1 个字符；每字 128 字节，共 128 字节。"));

        // Page order gives way to columns, and is no choice while levels are.
        auto* scan = part<QComboBox>(d, "scan");
        // The depth combo's data is the bit count. At 1 bit, page order ("列行式") can be chosen;
        // switching to 2 bits must move the scan to columns ("逐列式").
        depth->setCurrentIndex(depth->findData(1));
        scan->setCurrentIndex(scan->findText(QStringLiteral("列行式")));
        depth->setCurrentIndex(depth->findData(2));
        QCOMPARE(scan->currentText(), QStringLiteral("逐列式"));
        QCOMPARE(samples(d)[0].block.size(), std::size_t(16 * 4)); // 16 columns of 16 two-bit pixels
        // The expected block is built apart from the dialog: the same settings with vertical scan
        // and 2 bits, painted by CharacterPainter through withPaneRendering given 2, and packed
        // with packGlyph. The preview must match it byte for byte.
        QCOMPARE(samples(d)[0].block, [&] {
            GlyphWorkspace cli = settings();
            cli.m_scanMode = ScanMode::Vertical;
            cli.setBitsPerPixel(2);
            const BlockLayout layout = BlockLayout::of(cli);
            // The buffer is sized from the layout: 16 × 16 pixels × 2 bits / 8 = 64 bytes, the
            // size checked just above.
            std::vector<std::uint8_t> block(layout.blockBytes());
            CharacterPainter painter(withPaneRendering(paneFont("WenQuanYi Zen Hei", 16), 2), 16, 16);
            packGlyph(painter.draw(U'中'), layout, block.data());
            return block;
        }());

        // An LVGL font at the chosen depth; compressing takes single dots only.
        chooseOutput(d, "LVGL");
        // The spy is created before the click, so an emission during the click is still counted.
        QSignalSpy finished(&d, &CCharsetDialog::jobFinished);
        generate(d, QStringLiteral("zh"));
        // wait returns true only for an emission while it waits. If jobFinished already fired,
        // wait times out and the spy's count of one still passes.
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        // The LVGL source carries the depth chosen in the dialog, 2 bits.
        QVERIFY(readAll(m_dir.filePath(QStringLiteral("zh.c"))).contains("    .bpp = 2,\n"));
        chooseOutput(d, "Korvane");
        part<QCheckBox>(d, "compress")->setChecked(true);
        // Clearing drops the LVGL run's summary, so the count below sees only the refusal.
        m_messages.clear();
        generate(d, QStringLiteral("packed"));
        // Compressing at 2 bits is refused with one message before any job starts, and packed.bin
        // is never created.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QStringLiteral("压缩字库只能每点 1 位: 请选择每点 1 位, 或不压缩。"));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("packed.bin"))));
    }

    void everyLabelGivesItsAltKeyToItsField_data()
    {
        // Each row gives a label's exact text with its "&", the objectName of the field it should
        // focus, and the letter after the "&".
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        QTest::addColumn<char>("key");
        QTest::newRow("set") << "字符集(&S):" << "set" << 'S';
        QTest::newRow("range") << "Unicode 范围(&U):" << "first" << 'U';
        QTest::newRow("list") << "字符列表文件(&L):" << "listFile" << 'L';
        QTest::newRow("sources") << "源代码文件夹(&D):" << "scanFolder" << 'D';
        QTest::newRow("font") << "字体(&F):" << "fontButton" << 'F';
        QTest::newRow("size") << "点阵 宽×高(&W):" << "width" << 'W';
        QTest::newRow("folder") << "输出文件夹(&O):" << "folder" << 'O';
        QTest::newRow("prefix") << "文件名前缀(&P):" << "prefix" << 'P';
        QTest::newRow("output") << "输出格式(&E):" << "target" << 'E';
    }

    void everyLabelGivesItsAltKeyToItsField()
    {
        QFETCH(QString, label);
        QFETCH(QString, field);
        QFETCH(char, key);
        CCharsetDialog d(paneFont("Unifont", 16), settings());
        // The list and folder fields are checked with their own set chosen. Every other row uses
        // the Unicode range set.
        chooseSet(d, field == QLatin1String("listFile") ? "list:" : field == QLatin1String("scanFolder") ? "scan:" : "unicode:");
        QLabel* shown = nullptr;
        // The label is matched by its full text, "&" included. If two labels matched, the last one
        // found would be used.
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->text() == label)
                shown = l;
        QVERIFY(shown);
        // A label with a buddy shows its "&" as the underlined key, not as a character.
        QCOMPARE(shown->buddy(), d.findChild<QWidget*>(field));
        d.show();
        // Alt shortcuts reach only the active window, so the test waits until the dialog is active
        // before pressing keys.
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Focus starts on "close", so focus can reach the field only through the shortcut.
        part<QPushButton>(d, "close")->setFocus();
        // The values of Qt::Key_A to Key_Z equal the upper-case ASCII letters, so 'S' converts to
        // Qt::Key_S.
        QTest::keyClick(&d, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), d.findChild<QWidget*>(field));
    }

    void finishedRunWritesTheFilesAndSumsUp()
    {
        GlyphWorkspace ws = settings();
        ws.m_dataFormat = DataFormat::C51;
        CCharsetDialog d(paneFont("Unifont", 16), ws);
        // A whole preset set is run to the end with the C51 text form.
        chooseSet(d, "gb2312-hanzi");
        QSignalSpy finished(&d, &CCharsetDialog::jobFinished);
        generate(d, QStringLiteral("hz"));
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        // By the time jobFinished has fired, isRunning is false again.
        QVERIFY(!d.isRunning());

        // files() includes hidden entries, so the library, source and header must be the only
        // things left: no temporary file remains.
        QCOMPARE(files(), (QStringList{"hz.bin", "hz.c", "hz.h"}));
        const QByteArray library = readAll(m_dir.filePath(QStringLiteral("hz.bin")));
        // 6768 positions × 32 bytes (16 × 16 dots at one bit each) = 216,576, the figure the
        // summary prints with thousands separators.
        QCOMPARE(library.size(), 6768 * 32);
        // 啊 B0A1, the first slot: unifont.hex 554A.
        QCOMPARE(library.left(32).toHex().toUpper(),
                 QByteArray("00000EFCEA08AA08AAE8AAA8ACA8AAA8AAA8AAA8EAE8AAA80C08080808280810"));
        // The progress bar counts positions and ends full: value equals maximum.
        QCOMPARE(part<QProgressBar>(d, "progress")->value(), 6768);
        QCOMPARE(part<QProgressBar>(d, "progress")->maximum(), 6768);
        QCOMPARE(textOf(d, "status"), QStringLiteral("已生成。"));

        QCOMPARE(m_messages.size(), 1);
        const QString summary = m_messages[0].text;
        // The summary starts with the counts (6768 positions, 6763 of them characters, none
        // missing) and then the file list. On failure, QVERIFY2 prints the whole summary.
        QVERIFY2(summary.startsWith(QStringLiteral("字库已生成。\n\n字数: 6768 个位置 (其中 6763 个字符)\n缺字: 0 个\n\n文件:\n")), qPrintable(summary));
        QVERIFY(summary.contains(m_dir.filePath(QStringLiteral("hz.bin")) + QStringLiteral("    216,576 字节\n")));
        QVERIFY(summary.contains(m_dir.filePath(QStringLiteral("hz.h"))));
        QVERIFY(summary.contains(m_dir.filePath(QStringLiteral("hz.c"))));
        // The summary must end with the elapsed time in seconds, given to two decimals.
        QVERIFY(summary.contains(QRegularExpression(QStringLiteral("\n\n用时: \\d+\\.\\d\\d 秒$"))));
    }

    void aDisplayFontPreviewsTightGlyphsAndWritesItsOneFile()
    {
        // The expected glyph is read from unifont.hex, so the test is skipped where that file is
        // absent.
        if (!unifont::available())
            QSKIP("unifont.hex is not installed");
        CCharsetDialog d(paneFont("Unifont", 16), settings());
        chooseSet(d, "unicode:");
        part<QLineEdit>(d, "first")->setText(QStringLiteral("4E2D"));
        part<QLineEdit>(d, "last")->setText(QStringLiteral("4E2D"));
        chooseOutput(d, "u8g2");
        // A font output names the prefix after the pixel size ("16px") instead of a cell size.
        QCOMPARE(part<QLineEdit>(d, "prefix")->text(), QStringLiteral("unicode_4E2D_4E2D_u8g2_16px"));
        // The cell's size, layout and text form mean nothing to a font; nor does compressing.
        for (const char* cellOnly : {"width", "height", "scan", "reverse", "invert", "form", "compress"})
            QVERIFY2(!d.findChild<QWidget*>(QLatin1String(cellOnly))->isEnabled(), cellOnly);
        // Each preview glyph must equal the one read from unifont.hex in width, height, offsets,
        // advance and rows.
        const auto& tight = part<CGlyphSamples>(d, "preview")->tightSamples();
        QCOMPARE(tight.size(), std::size_t(1));
        const TightGlyph expected = unifont::tightGlyph(U'中');
        QCOMPARE(tight[0].glyph.width, expected.width);
        QCOMPARE(tight[0].glyph.height, expected.height);
        QCOMPARE(tight[0].glyph.xOffset, expected.xOffset);
        QCOMPARE(tight[0].glyph.yOffset, expected.yOffset);
        QCOMPARE(tight[0].glyph.advance, expected.advance);
        QVERIFY(tight[0].glyph.rows == expected.rows);
        // One glyph stays within u8g2's limits, so the limit label is hidden.
        QVERIFY(!part<QLabel>(d, "limit")->isVisibleTo(&d));

        QSignalSpy finished(&d, &CCharsetDialog::jobFinished);
        generate(d, QStringLiteral("zh"));
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        // A display font produces only a header.
        QCOMPARE(files(), QStringList{"zh.h"});
        // The header opens with a comment holding the equivalent command line, followed by the
        // array named after the prefix.
        QVERIFY(readAll(m_dir.filePath(QStringLiteral("zh.h")))
                    .startsWith("/*\n * korvane-cli charset --set unicode:4E2D-4E2D --font Unifont --font-px 16 --for "
                                "u8g2\n */\nconst uint8_t zh[] U8G2_FONT_SECTION(\"zh\") ="));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].text.contains(QStringLiteral("\nu8g2 字体: 1 个字形，在 32 位目标的内存中占 ")),
                 qPrintable(m_messages[0].text));
    }

    void theLimitAChoiceBreaksShowsInRedBeforeGeneratingAndTheJobRefusesIt()
    {
        CCharsetDialog d(paneFont("Unifont", 16), settings());
        chooseSet(d, "gb2312-hanzi");
        auto* limit = part<QLabel>(d, "limit");
        chooseOutput(d, "Adafruit GFX");
        // The estimate appears as soon as the output is chosen, before anything runs. Its byte
        // figure is approximate, so only the start and end of the text are checked.
        QVERIFY(limit->isVisibleTo(&d));
        QVERIFY2(limit->text().startsWith(QStringLiteral("预计: Adafruit GFX 的位图最多 65,535 字节，这些字形约需 ")) &&
                     limit->text().endsWith(QStringLiteral("字节。请缩小范围，或选 u8g2 / LVGL。")),
                 qPrintable(limit->text()));
        chooseOutput(d, "u8g2");
        // u8g2 can take the whole set, so the label hides again.
        QVERIFY(!limit->isVisibleTo(&d));
        chooseSet(d, "unicode:");
        part<QLineEdit>(d, "first")->setText(QStringLiteral("1F600"));
        part<QLineEdit>(d, "last")->setText(QStringLiteral("1F64F"));
        // u8g2 is limited by code point: a range ending at 1F64F breaks it, and the message names
        // that code point.
        QCOMPARE(limit->text(), QStringLiteral("u8g2 字体只能容纳 U+FFFF 以内的字符，U+1F64F 超出了。请缩小范围，或选 LVGL。"));
        chooseOutput(d, "LVGL");
        QVERIFY(!limit->isVisibleTo(&d));
        // TFT_eSPI's smooth fonts hold levels of alpha: previewed at 8 bits, within its codes.
        part<QLineEdit>(d, "first")->setText(QStringLiteral("4E2D"));
        part<QLineEdit>(d, "last")->setText(QStringLiteral("4E2D"));
        chooseOutput(d, "TFT_eSPI");
        QVERIFY(!limit->isVisibleTo(&d));
        // 8u keeps both sides of QCOMPARE the same unsigned type; QCOMPARE fails to compile when
        // the argument types differ.
        QCOMPARE(part<CGlyphSamples>(d, "preview")->tightSamples().at(0).glyph.bitsPerPixel, 8u);
        chooseOutput(d, "Korvane");
        QVERIFY(!limit->isVisibleTo(&d));

        // The estimate only warns: the job itself counts the bytes and refuses, writing nothing.
        chooseSet(d, "gb2312-hanzi");
        chooseOutput(d, "Adafruit GFX");
        QSignalSpy finished(&d, &CCharsetDialog::jobFinished);
        generate(d, QStringLiteral("hz"));
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        jobs::waitForThreads(); // told at once, the job removes its temporary file after
        // The folder must be completely empty, with not even a temporary file left.
        QCOMPARE(files(), QStringList());
        QCOMPARE(m_messages.size(), 1);
        // The job gives the exact size, 197,166 bytes, where the label only estimated.
        QCOMPARE(m_messages[0].text, QStringLiteral("Adafruit GFX 的位图最多 65,535 字节，这些字形需要 197,166 字节。"
                                                     "请缩小范围，或选 u8g2 / LVGL。"));
        QCOMPARE(textOf(d, "status"), QStringLiteral("生成失败，未写入任何文件。"));
    }

    void aCompressedLibraryComesWithItsDecoderAndItsRatio()
    {
        GlyphWorkspace ws = settings();
        ws.m_dataFormat = DataFormat::C51;
        CCharsetDialog d(paneFont("Unifont", 16), ws);
        chooseSet(d, "gb2312-hanzi");
        part<QCheckBox>(d, "compress")->setChecked(true);
        QSignalSpy finished(&d, &CCharsetDialog::jobFinished);
        generate(d, QStringLiteral("hz"));
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        // Compressing adds a fourth file, the decoder source.
        QCOMPARE(files(), (QStringList{"hz.bin", "hz.c", "hz.h", "hz_decode.c"}));
        const QByteArray packed = readAll(m_dir.filePath(QStringLiteral("hz.bin")));
        // The length 4 is passed explicitly, so every byte of the literal is compared, including
        // the last.
        QVERIFY(packed.startsWith(QByteArray("KVZ\x01", 4)));
        QCOMPARE(m_messages.size(), 1);
        // The compressed size is formatted with English separators (216576 becomes "216,576"). The
        // "0." checks only that the ratio to 216,576 is below one.
        QVERIFY2(m_messages[0].text.contains(QStringLiteral("\n压缩: %1 字节，未压缩 216,576 字节，压缩比 0.")
                                                 .arg(QLocale(QLocale::English).toString(packed.size()))),
                 qPrintable(m_messages[0].text));
    }

    void cancelShowsItAtOnceAndWritesNothing()
    {
        // Old files carry the names this run would write, and both must survive the cancel
        // unchanged.
        writeAll(m_dir.filePath(QStringLiteral("big.bin")), "old bin");
        writeAll(m_dir.filePath(QStringLiteral("big.h")), "old header");
        GlyphWorkspace ws;
        ws.setDotSize(256);
        // With 256 × 256 dots and the Unicode set's starting range, the job is still running when
        // the checks below look.
        CCharsetDialog d(paneFont("WenQuanYi Zen Hei", 256), ws);
        chooseSet(d, "unicode:");
        QSignalSpy finished(&d, &CCharsetDialog::jobFinished);
        generate(d, QStringLiteral("big"));
        auto* cancel = part<QPushButton>(d, "cancel");
        // The click returns with the job started: isRunning is true at once, and "生成" is disabled
        // until the job ends.
        QVERIFY(d.isRunning());
        QVERIFY(cancel->isEnabled());
        QVERIFY(!part<QPushButton>(d, "generate")->isEnabled());
        // The window keeps answering: the progress bar moves while the job runs.
        QTRY_VERIFY_WITH_TIMEOUT(part<QProgressBar>(d, "progress")->value() > 0, 20000);

        QTest::mouseClick(cancel, Qt::LeftButton);
        // The status changes at the click, before the job stops, and cancel greys out so it can't
        // be pressed twice.
        QCOMPARE(textOf(d, "status"), QStringLiteral("正在取消…"));
        QVERIFY(!cancel->isEnabled());
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        QVERIFY(!d.isRunning());
        QVERIFY(part<QPushButton>(d, "generate")->isEnabled());
        QCOMPARE(textOf(d, "status"), QStringLiteral("已取消，未写入任何文件。"));
        // A cancelled run resets the bar to 0 and shows no message box.
        QCOMPARE(part<QProgressBar>(d, "progress")->value(), 0);
        QVERIFY(m_messages.isEmpty());
        jobs::waitForThreads(); // told at once, the job removes its temporary files after
        QCOMPARE(readAll(m_dir.filePath(QStringLiteral("big.bin"))), QByteArray("old bin"));
        QCOMPARE(readAll(m_dir.filePath(QStringLiteral("big.h"))), QByteArray("old header"));
        // Only the two old files remain, with their old contents.
        QCOMPARE(files(), (QStringList{"big.bin", "big.h"}));
    }

    void closingDuringAJobLeavesEverythingAsItWas()
    {
        // The file is named as the default prefix would name it, gbk at 256x256, so a run that
        // wrote anything would replace it.
        writeAll(m_dir.filePath(QStringLiteral("gbk_256x256.bin")), "old bin");
        GlyphWorkspace ws;
        ws.setDotSize(256);
        // The dialog is made on the heap so it can be deleted while its job still runs.
        auto* d = new CCharsetDialog(paneFont("WenQuanYi Zen Hei", 256), ws);
        chooseSet(*d, "gbk");
        d->show();
        part<QLineEdit>(*d, "folder")->setText(m_dir.path());
        QTest::mouseClick(part<QPushButton>(*d, "generate"), Qt::LeftButton);
        QVERIFY(d->isRunning());
        QTest::mouseClick(part<QPushButton>(*d, "close"), Qt::LeftButton);
        // "close" hides the dialog at once, without waiting for the job.
        QVERIFY(!d->isVisible());
        delete d; // the job goes on stopping in the background; nobody hears from it
        // qWait runs the event loop for 20 ms, so any signal the job had queued is delivered now.
        // None of them may turn into a message box.
        QTest::qWait(20);
        jobs::waitForThreads();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(files(), QStringList{"gbk_256x256.bin"});
        QCOMPARE(readAll(m_dir.filePath(QStringLiteral("gbk_256x256.bin"))), QByteArray("old bin"));
    }

    void aListFileIsReadWhenTypingPausesAndAgainForGenerate()
    {
        const QString list = m_dir.filePath(QStringLiteral("chars.txt"));
        writeAll(list, "\xE4\xB8\xAD"); // 中
        CCharsetDialog d(paneFont("Unifont", 16), settings());
        chooseSet(d, "list:");
        // keyClicks types the path one character at a time, and each keystroke changes the text.
        // The file is read only once typing pauses.
        QTest::keyClicks(part<QLineEdit>(d, "listFile"), list);
        // Straight after typing, the info line shows that the read is pending.
        QCOMPARE(textOf(d, "info"), QStringLiteral("正在读取字符列表文件…"));
        // QTRY_COMPARE keeps the event loop running until the read finishes or its timeout passes.
        QTRY_COMPARE(samples(d).size(), std::size_t(1));
        // The list set shows this sample's code as D6D0, not the 4E2D the range set shows for the
        // same character.
        QCOMPARE(samples(d)[0].code, QStringLiteral("D6D0"));

        // Changed behind the preview's back: "生成" reads what the file holds now.
        writeAll(list, "\xE4\xB8\xAD\xE6\x96\x87"); // 中文
        QSignalSpy finished(&d, &CCharsetDialog::jobFinished);
        generate(d, QStringLiteral("list"));
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        // Two characters × 32 bytes: "生成" read the file again rather than using the preview's
        // single character.
        QCOMPARE(readAll(m_dir.filePath(QStringLiteral("list.bin"))).size(), 2 * 32);
        QCOMPARE(textOf(d, "info"), QStringLiteral("2 个位置，其中 2 个字符；每字 32 字节，共 64 字节。"));
    }

    // The characters of a source tree's strings, drawn by a chain of font files: the summary
    // counts what each font drew.
    void aSourceFolderIsScannedAndEachFontCounted()
    {
        // System font files are used, and the test is skipped where either one is absent.
        const QString latin = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        const QString cjk = QStringLiteral("/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf");
        if (!QFile::exists(latin) || !QFile::exists(cjk))
            QSKIP("the font files are not installed (bash dev.sh test installs them)");
        FontChain chain;
        // loadFontChain returns an empty string on success, so a failure's error text shows in the
        // comparison.
        QCOMPARE(loadFontChain({{FontSource::Kind::File, latin.toStdString()}, {FontSource::Kind::File, cjk.toStdString()}},
                               16, paneDefaultFont(), chain),
                 std::string());
        QDir().mkpath(m_dir.filePath(QStringLiteral("src")));
        // The source holds a string with two three-byte UTF-8 characters, a space and "A", and a
        // line comment with one more quoted character. Four positions are expected, so the
        // comment's character is not counted.
        writeAll(m_dir.filePath(QStringLiteral("src/main.c")), "lcd_puts(\"\xE4\xBD\xA0\xE5\xA5\xBD A\"); // \"\xE6\xB3\xA8\"\n");
        CCharsetDialog d(chain.font(), settings());
        // A chain of files is shown as their names joined with " + ", followed by the pixel size.
        QCOMPARE(textOf(d, "fontText"), QStringLiteral("DejaVuSans.ttf + wenquanyi_12pt.pcf 16px"));
        chooseSet(d, "scan:");
        QTest::keyClicks(part<QLineEdit>(d, "scanFolder"), m_dir.filePath(QStringLiteral("src")));
        QCOMPARE(textOf(d, "info"), QStringLiteral("正在扫描源代码…"));
        QTRY_COMPARE(textOf(d, "info"), QStringLiteral("4 个位置，其中 4 个字符；每字 32 字节，共 128 字节。"));

        QSignalSpy finished(&d, &CCharsetDialog::jobFinished);
        generate(d, QStringLiteral("src"));
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].text.contains(QStringLiteral("(其中 4 个字符)\n    DejaVuSans.ttf: 2 个\n"
                                                            "    wenquanyi_12pt.pcf: 2 个\n缺字: 0 个")),
                 qPrintable(m_messages[0].text));
    }

    void badInputIsExplained_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("message");
        // Each row fills only the fields its set reads. "DIR" is replaced with the temporary
        // folder's path when the row runs.
        QTest::newRow("reversed") << "unicode:" << "9FA5" << "4E00" << "" << "" << "u"
                                  << "Unicode 范围颠倒了: 终止码位在起始码位之前。";
        QTest::newRow("empty range") << "unicode:" << "" << "9FA5" << "" << "" << "u"
                                     << "请填写 Unicode 范围的起止码位(十六进制)。";
        QTest::newRow("past 10FFFF") << "unicode:" << "10FFFF" << "110000" << "" << "" << "u"
                                     << "Unicode 范围超出了最后一个码位 10FFFF。";
        QTest::newRow("no list") << "list:" << "" << "" << "" << "" << "l" << "请选择字符列表文件。";
        // The system's error text follows the colon.
        QTest::newRow("list missing") << "list:" << "" << "" << "none.txt" << "" << "l"
                                      << "无法读取字符列表文件“none.txt”: No such file or directory";
        QTest::newRow("list a folder") << "list:" << "" << "" << "DIR" << "" << "l" << "“DIR”是文件夹，不是字符列表文件。";
        QTest::newRow("list not UTF-8") << "list:" << "" << "" << "DIR/gbk.txt" << "" << "l"
                                        << "字符列表文件“DIR/gbk.txt”不是 UTF-8 编码。";
        QTest::newRow("list empty") << "list:" << "" << "" << "DIR/empty.txt" << "" << "l"
                                    << "字符列表文件“DIR/empty.txt”中没有字符。";
        // Nobody writes into the pipe: reading it would never end.
        QTest::newRow("list a FIFO") << "list:" << "" << "" << "DIR/pipe" << "" << "l"
                                     << "“DIR/pipe”不是普通文件，不能作为字符列表文件。";
        QTest::newRow("no source folder") << "scan:" << "" << "" << "" << "" << "s" << "请选择源代码文件夹。";
        QTest::newRow("sources without strings") << "scan:" << "" << "" << "DIR" << "" << "s"
                                                 << "源代码文件夹“DIR”中没有含字符的字符串。";
        QTest::newRow("folder missing") << "ascii" << "" << "" << "" << "DIR/missing" << "a"
                                        << "无法写入文件夹“DIR/missing”: No such file or directory";
        QTest::newRow("prefix a dot") << "ascii" << "" << "" << "" << "" << "." << "请填写文件名前缀(不含“/”)。";
    }

    void badInputIsExplained()
    {
        QFETCH(QString, set);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, list);
        QFETCH(QString, folder);
        QFETCH(QString, prefix);
        QFETCH(QString, message);
        const QString dir = m_dir.path();
        // Each row rebuilds its inputs: bytes that aren't valid UTF-8, a file with only a line
        // break, and a FIFO. mkfifo must succeed on every row, so init has to have cleared the
        // previous row's pipe.
        writeAll(dir + QStringLiteral("/gbk.txt"), "\xD6\xD0");
        writeAll(dir + QStringLiteral("/empty.txt"), "\r\n");
        QVERIFY(::mkfifo(QFile::encodeName(dir + QStringLiteral("/pipe")).constData(), 0600) == 0);
        CCharsetDialog d(paneFont("Unifont", 16), settings());
        chooseSet(d, set.toLatin1().constData());
        part<QLineEdit>(d, "first")->setText(first);
        part<QLineEdit>(d, "last")->setText(last);
        // Both fields get the list column; only the field of the chosen set matters.
        part<QLineEdit>(d, "listFile")->setText(QString(list).replace(QStringLiteral("DIR"), dir));
        part<QLineEdit>(d, "scanFolder")->setText(QString(list).replace(QStringLiteral("DIR"), dir));
        part<QLineEdit>(d, "folder")->setText(folder.isEmpty() ? dir : QString(folder).replace(QStringLiteral("DIR"), dir));
        part<QLineEdit>(d, "prefix")->setText(prefix);
        QTest::mouseClick(part<QPushButton>(d, "generate"), Qt::LeftButton);
        // QTRY waits because a list may be read off the GUI thread, so the message can come after
        // the click returns.
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY(!d.isRunning());
        QVERIFY(part<QPushButton>(d, "generate")->isEnabled());
        // The expected text gets the same "DIR" replacement as the fields, so the message must
        // name the full path.
        QCOMPARE(m_messages[0].text, QString(message).replace(QStringLiteral("DIR"), dir));
        QCOMPARE(files(), (QStringList{"empty.txt", "gbk.txt"})); // the pipe is no file QDir lists
    }
};

// QTEST_MAIN creates the QApplication the widgets need. The .moc include follows because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestCharsetDialog)
#include "test_charset_dialog.moc"
