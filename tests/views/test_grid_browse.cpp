/*
 * Checks the dot grid's First, Previous, Next and Last commands over generated blocks.
 * generateThree fakes a generation of three 8×8 characters, RecordingFrame records the refreshes
 * each step asks for, and flagsOf reads the four can-step flags. Before any generation a step
 * shows a message box and nothing else. Stepping copies a block into the current dots and writes
 * the current edits back into the held blocks. Once the dot size no longer matches the held
 * blocks, every step does nothing.
 */
#include "test_grid_support.h"

#include "kit/CommandIds.h"
#include "kit/MessageBox.h"

#include <QTest>

namespace {

// Three generated 8 x 8 characters whose first byte is 0xA0, 0xA1, 0xA2.
void generateThree(GlyphWorkspace& ws)
{
    // 8×8 at 1 bit is 8 bytes a block, so three blocks take 24 bytes.
    ws.setDotSize(8);
    ws.m_generated = true;
    ws.m_charCount = 3;
    ws.m_allDotsBlockSize = 8;
    ws.m_allDots.assign(24, 0);
    for (int k = 0; k < 3; ++k)
        ws.m_allDots[size_t(k) * 8] = std::uint8_t(0xA0 + k);
    ws.m_currentIndex = 0;
    // The current dots start as a copy of block 0.
    ws.m_currentDots.assign(ws.m_allDots.begin(), ws.m_allDots.begin() + 8);
}

struct Flags {
    bool first, previous, next, last;
    // A defaulted equality lets QCOMPARE compare the four flags at once.
    bool operator==(const Flags&) const = default;
};

Flags flagsOf(const CTestView& v)
{
    return {v.canFirst(), v.canPrevious(), v.canNext(), v.canLast()};
}

} // namespace

class GridBrowseTest : public QObject {
    Q_OBJECT
private:
    std::vector<kit::MessageRecord> boxes;

private slots:
    void init()
    {
        boxes.clear();
        kit::setMessageInterceptor([this](const kit::MessageRecord& r) {
            boxes.push_back(r);
            return QMessageBox::Ok;
        });
    }

    void beforeGenerationShowsTheMessage()
    {
        GlyphWorkspace ws;
        RecordingFrame frame(ws);
        frame.view->onCommand(cmd::Next);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text,
                 QStringLiteral("当前没有点阵数据可以预览,请在文字编辑区输入\n字符然后产生点阵数据!"));
        QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(frame.refreshes.empty());
        QVERIFY(!ws.m_gridTouched);
        // Next and Last stay enabled before generation, so the command is reachable and answers
        // with the message.
        QCOMPARE(flagsOf(*frame.view), (Flags{false, false, true, true}));
    }

    void stepsThroughThreeCharacters()
    {
        GlyphWorkspace ws;
        RecordingFrame frame(ws);
        generateThree(ws);
        CTestView& v = *frame.view;

        v.onCommand(cmd::Next);
        QCOMPARE(ws.m_currentIndex, 1);
        QCOMPARE(ws.m_currentDots[0], 0xA1);
        QCOMPARE(flagsOf(v), (Flags{true, true, true, true}));
        v.onCommand(cmd::Next);
        QCOMPARE(ws.m_currentIndex, 2);
        QCOMPARE(flagsOf(v), (Flags{true, true, false, false}));
        CommandState s;
        // At the last block the Next command's update state is disabled as well.
        QVERIFY(v.onUpdateCommand(cmd::Next, s));
        QVERIFY(!s.enabled);

        v.onCommand(cmd::First);
        QCOMPARE(ws.m_currentDots[0], 0xA0);
        QCOMPARE(flagsOf(v), (Flags{false, false, true, true}));
        v.onCommand(cmd::Last);
        QCOMPARE(ws.m_currentIndex, 2);
        QCOMPARE(ws.m_currentDots[0], 0xA2);
        v.onCommand(cmd::Previous);
        QCOMPARE(ws.m_currentIndex, 1);
        QCOMPARE(ws.m_currentDots[0], 0xA1);
        QCOMPARE(flagsOf(v), (Flags{true, true, true, true}));
        v.onCommand(cmd::Previous);
        QCOMPARE(flagsOf(v), (Flags{false, false, true, true}));
        // Each of the six steps asked for exactly one refresh after an edit.
        QCOMPARE(frame.refreshes, std::vector<int>(6, REFRESH_AFTER_EDIT));
        QVERIFY(ws.m_gridTouched);
        QVERIFY(boxes.empty());
    }

    void anEditSurvivesNextAndPrevious()
    {
        GlyphWorkspace ws;
        RecordingFrame frame(ws);
        generateThree(ws);
        ws.m_currentDots[7] = 0x5A; // as an edit click would
        frame.view->onCommand(cmd::Next);
        // Byte 7 of block 1 is 0; the edit went back into block 0 on leaving it, and returns when
        // Previous reloads that block.
        QCOMPARE(ws.m_currentDots[7], 0x00);
        frame.view->onCommand(cmd::Previous);
        QCOMPARE(ws.m_currentDots[0], 0xA0);
        QCOMPARE(ws.m_currentDots[7], 0x5A);
        QCOMPARE(ws.m_allDots[7], 0x5A);
    }

    void stepsOutsideTheGeneratedBlocksDoNothing()
    {
        GlyphWorkspace ws;
        RecordingFrame frame(ws);
        generateThree(ws);
        CTestView& v = *frame.view;
        // Previous at position 0 while its command is still enabled.
        ws.m_currentIndex = 0;
        v.onCommand(cmd::Previous);
        QCOMPARE(ws.m_currentIndex, 0);

        // After a dot-size change the blocks have another size: every step does nothing,
        // and the held blocks are not touched.
        v.onCommand(cmd::Next);
        // The current dots become 16×16 / 8 = 32 bytes while the held blocks are still 8 bytes
        // each.
        ws.setDotSize(16);
        const std::vector<std::uint8_t> held = ws.m_allDots;
        const Flags before = flagsOf(v);
        for (int id : {cmd::First, cmd::Previous, cmd::Next, cmd::Last})
            v.onCommand(id);
        QCOMPARE(ws.m_allDots, held);
        QCOMPARE(ws.m_currentDots, std::vector<std::uint8_t>(32, 0));
        QCOMPARE(ws.m_currentIndex, 1);
        QCOMPARE(flagsOf(v), before);
        // Only the Next before the size change asked for a refresh.
        QCOMPARE(frame.refreshes.size(), size_t(1));
        QVERIFY(boxes.empty());
    }
};

QTEST_MAIN(GridBrowseTest)
#include "test_grid_browse.moc"
