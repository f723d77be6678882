#include "kit/ShortcutBar.h"

#include <QtTest>

namespace {
struct Owner : kit::ShortcutBarOwner {
    QList<QPair<int, qintptr>> calls;
    QList<kit::ShortcutDragRecord> drags;
    qintptr moveAnswer = 1;
    qintptr OnShortcutNotify(int code, qintptr value) override
    {
        if (code == kit::SCN_ITEM_MOVED) {
            drags.append(*reinterpret_cast<const kit::ShortcutDragRecord*>(value));
            calls.append({code, 0});
            return moveAnswer;
        }
        calls.append({code, value});
        return 0;
    }
    QList<qintptr> valuesOf(int code) const
    {
        QList<qintptr> out;
        for (const auto& c : calls) {
            if (c.first == code)
                out.append(c.second);
        }
        return out;
    }
};

void drag(QWidget* w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // Several moves, as a real drag delivers them.
    for (int i = 1; i <= 4; ++i) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / 4, w->mapToGlobal(from + (to - from) * i / 4),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}
} // namespace

class ShortcutBarTest : public QObject {
    Q_OBJECT

    kit::ShortcutBar* bar = nullptr;
    Owner* owner = nullptr;

    QStringList labels(int folder) const
    {
        QStringList out;
        for (int i = 0; i < bar->itemCount(folder); ++i)
            out << bar->itemLabel(folder, i);
        return out;
    }

private slots:
    void init()
    {
        owner = new Owner;
        bar = new kit::ShortcutBar;
        bar->setOwner(owner);
        bar->resize(120, 600);
        bar->addFolder("first", 0);
        bar->addFolder("second", 1);
        for (const char* label : {"a", "b", "c", "d"})
            bar->insertItem(0, -1, label, 1, 0);
        bar->insertItem(1, -1, "x", 2, 0);
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar));
    }
    void cleanup()
    {
        delete bar;
        delete owner;
    }

    void clickReportsThePositionRightButtonNothing()
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->itemIconRect(2).center());
        QTest::mouseClick(bar, Qt::RightButton, {}, bar->itemIconRect(1).center());
        QCOMPARE(owner->valuesOf(kit::SCN_ITEM_CLICKED), QList<qintptr>({2}));
        // Empty room beside the items answers nothing.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, bar->itemRect(3).bottom() + 40));
        QCOMPARE(owner->valuesOf(kit::SCN_ITEM_CLICKED).size(), 1);
    }

    void headerClickAnimatesToTheFolderAndClicksNothing()
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->headerRect(1).center());
        QVERIFY(bar->isAnimating());
        QCOMPARE(bar->selectedFolder(), 0);
        QTRY_COMPARE(bar->selectedFolder(), 1);
        QCOMPARE(owner->valuesOf(kit::SCN_FOLDER_CHANGED), QList<qintptr>({1}));
        QVERIFY(owner->valuesOf(kit::SCN_ITEM_CLICKED).isEmpty());
        QCOMPARE(bar->headerRect(1).top(), bar->headerRect(0).bottom() + 1);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->itemIconRect(0).center());
        QCOMPARE(owner->valuesOf(kit::SCN_ITEM_CLICKED), QList<qintptr>({0}));
    }

    void dragMovesTheItemWhenTheOwnerAccepts_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("gap"); // drop above item `gap`, or below the last
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("last to first") << 3 << 0 << 0 << QStringList{"d", "a", "b", "c"};
        QTest::newRow("first below last") << 0 << 4 << 3 << QStringList{"b", "c", "d", "a"};
        QTest::newRow("down one") << 1 << 3 << 2 << QStringList{"a", "c", "b", "d"};
    }
    void dragMovesTheItemWhenTheOwnerAccepts()
    {
        QFETCH(int, from);
        QFETCH(int, gap);
        QFETCH(int, to);
        QFETCH(QStringList, after);
        const QPoint target = gap < 4 ? QPoint(60, bar->itemRect(gap).top() + 2)
                                      : QPoint(60, bar->itemRect(3).bottom() + 20);
        drag(bar, bar->itemIconRect(from).center(), target);
        QCOMPARE(labels(0), after);
        QCOMPARE(owner->drags.size(), 1);
        QCOMPARE(owner->drags[0].from, from);
        QCOMPARE(owner->drags[0].to, to);
        QVERIFY(owner->valuesOf(kit::SCN_ITEM_CLICKED).isEmpty());
    }

    void refusedOrNoOpDragLeavesTheOrder()
    {
        owner->moveAnswer = 0;
        drag(bar, bar->itemIconRect(3).center(), QPoint(60, bar->itemRect(0).top() + 2));
        QCOMPARE(labels(0), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(owner->drags.size(), 1);
        owner->moveAnswer = 1;
        // Dropped right below itself: no move, no notification.
        drag(bar, bar->itemIconRect(1).center(), QPoint(60, bar->itemRect(2).top() + 2));
        QCOMPARE(owner->drags.size(), 1);
    }

    void hotItemFollowsTheMouse()
    {
        QTest::mouseMove(bar, bar->itemIconRect(1).center());
        QTRY_COMPARE(bar->hotItem(), 1);
        QTest::mouseMove(bar, bar->itemIconRect(2).center());
        QTRY_COMPARE(bar->hotItem(), 2);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(bar, &leave);
        QCOMPARE(bar->hotItem(), -1);
        QCOMPARE(owner->valuesOf(kit::SCN_HOT_ITEM), QList<qintptr>({1, 2, -1}));
    }
};

QTEST_MAIN(ShortcutBarTest)
#include "ShortcutBarTest.moc"
