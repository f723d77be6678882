#include "test_grid_support.h"

#include "kit/CommandIds.h"

#include <QTest>

#include <memory>

namespace {

struct Animated {
    // The view shows 500 x 400 pixels; the canvas is set up at `setUpSize` dots.
    explicit Animated(unsigned setUpSize = 128)
    {
        ws.setDotSize(setUpSize);
        frame = std::make_unique<RecordingFrame>(ws, QSize(500, 400));
        frame->show();
        view = frame->view;
        view->OnInitialUpdate();
        clientPicture(view); // a paint records the canvas the step comes from
    }
    GlyphWorkspace ws;
    std::unique_ptr<RecordingFrame> frame;
    CTestView* view = nullptr;
};

bool enabled(CTestView& v, int id)
{
    CommandState s;
    v.onUpdateCommand(id, s);
    return s.enabled;
}

} // namespace

class AnimationTest : public QObject {
    Q_OBJECT
private slots:
    void leftRunEndsAtTheClientWidth()
    {
        Animated a;
        QCOMPARE(a.view->clientSize(), QSize(500, 400));
        a.view->onCommand(cmd::MoveLeft);
        QCOMPARE(a.view->runningTimer(), 1);
        QVERIFY(!enabled(*a.view, cmd::MoveLeft));
        QVERIFY(enabled(*a.view, cmd::MoveRight));
        for (int i = 0; i < 250; ++i)
            a.view->OnTimer(1);
        QCOMPARE(a.view->offset(), QPoint(-500, 0));
        QCOMPARE(a.view->runningTimer(), 1);
        a.view->OnTimer(1);
        QCOMPARE(a.view->offset(), QPoint(-500, 0));
        QCOMPARE(a.view->runningTimer(), 0);
        QVERIFY(enabled(*a.view, cmd::MoveLeft));
        // Stays shifted until reset.
        a.view->OnTimer(1);
        QCOMPARE(a.view->offset(), QPoint(-500, 0));
        a.view->ResetPosition();
        QCOMPARE(a.view->offset(), QPoint(0, 0));
    }

    void otherIdentifiersChangeNothing()
    {
        Animated a;
        a.view->MoveDown();
        a.view->OnTimer(0);
        a.view->OnTimer(5);
        QCOMPARE(a.view->offset(), QPoint(0, 0));
        a.view->OnTimer(4);
        QCOMPARE(a.view->offset(), QPoint(0, 2));
    }

    void directionChangesFromWhereTheDotsAre()
    {
        Animated a;
        a.view->MoveLeft();
        for (int i = 0; i < 10; ++i)
            a.view->OnTimer(1);
        a.view->MoveRight();
        QCOMPARE(a.view->runningTimer(), 2);
        QVERIFY(enabled(*a.view, cmd::MoveLeft));
        QVERIFY(!enabled(*a.view, cmd::MoveRight));
        for (int i = 0; i < 3; ++i)
            a.view->OnTimer(2);
        QCOMPARE(a.view->offset(), QPoint(-14, 0));
        a.view->MoveUp();
        a.view->OnTimer(3);
        QCOMPARE(a.view->offset(), QPoint(-14, -2));
        // The shortcut bar may start the running direction again: its flag flips back
        // while the movement goes on.
        a.view->MoveUp();
        QVERIFY(enabled(*a.view, cmd::MoveUp));
        QCOMPARE(a.view->runningTimer(), 3);
        a.view->onCommand(cmd::StopMoving);
        QCOMPARE(a.view->runningTimer(), 0);
        QCOMPARE(a.view->offset(), QPoint(-14, -2));
    }

    void resetMidRunStartsOverFromTheOrigin()
    {
        Animated a;
        a.view->MoveLeft();
        for (int i = 0; i < 5; ++i)
            a.view->OnTimer(1);
        a.view->onCommand(cmd::ResetPosition);
        QCOMPARE(a.view->offset(), QPoint(0, 0));
        QCOMPARE(a.view->runningTimer(), 1);
        // Until the next paint records the canvas, a tick moves by nothing.
        a.view->OnTimer(1);
        QCOMPARE(a.view->offset(), QPoint(0, 0));
        clientPicture(a.view);
        a.view->OnTimer(1);
        QCOMPARE(a.view->offset(), QPoint(-2, 0));
    }

    void stepFollowsTheCanvas_data()
    {
        QTest::addColumn<unsigned>("setUpSize");
        QTest::addColumn<int>("step");
        QTest::newRow("56: none") << 56u << 0;
        QTest::newRow("64") << 64u << 1;
        QTest::newRow("256") << 256u << 4;
    }
    void stepFollowsTheCanvas()
    {
        QFETCH(unsigned, setUpSize);
        QFETCH(int, step);
        Animated a(setUpSize);
        a.view->MoveRight();
        for (int i = 0; i < 3; ++i)
            a.view->OnTimer(2);
        QCOMPARE(a.view->offset(), QPoint(3 * step, 0));
        QCOMPARE(a.view->runningTimer(), 2);
    }

    void realTimerDrivesTheRun()
    {
        Animated a;
        a.view->MoveUp();
        QTRY_VERIFY_WITH_TIMEOUT(a.view->offset().y() <= -4, 2000);
        a.view->StopMoving();
    }
};

QTEST_MAIN(AnimationTest)
#include "test_animation.moc"
