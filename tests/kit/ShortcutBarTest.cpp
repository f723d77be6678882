#include "kit/ShortcutBar.h"

#include <QAccessible>
#include <QLineEdit>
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

    // The bar beside an edit field that holds the keyboard focus, as the text pane does in
    // the window.
    QWidget* host = nullptr;
    QLineEdit* edit = nullptr;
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
        host = new QWidget;
        host->resize(240, 600);
        bar = new kit::ShortcutBar(host);
        bar->setOwner(owner);
        bar->setGeometry(0, 0, 120, 600);
        edit = new QLineEdit(host);
        edit->setGeometry(130, 0, 100, 24);
        edit->setFocus();
        bar->addFolder("first", 0);
        bar->addFolder("second", 1);
        for (const char* label : {"a", "b", "c", "d"})
            bar->insertItem(0, -1, label, 1, 0);
        bar->insertItem(1, -1, "x", 2, 0);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
    }
    void cleanup()
    {
        delete host;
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

    // ---- keyboard and assistive technology ----

    void aClickLeavesTheFocusWhereItWasTabReachesTheBar()
    {
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        QVERIFY(edit->hasFocus());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->itemIconRect(0).center());
        QVERIFY(edit->hasFocus());
        QCOMPARE(bar->currentItem(), -1);
        QVERIFY(focusBar());
    }

    void arrowsMoveTheHotItemEnterClicksIt()
    {
        QVERIFY(focusBar());
        // Focus puts the keyboard on the first item, hot and framed.
        QCOMPARE(bar->currentItem(), 0);
        QCOMPARE(bar->hotItem(), 0);
        QTest::keyClick(bar, Qt::Key_Up); // stays at the top
        QTest::keyClick(bar, Qt::Key_Down);
        QTest::keyClick(bar, Qt::Key_Down);
        QCOMPARE(bar->hotItem(), 2);
        QCOMPARE(owner->valuesOf(kit::SCN_HOT_ITEM), QList<qintptr>({0, 1, 2}));
        QTest::keyClick(bar, Qt::Key_Return);
        QTest::keyClick(bar, Qt::Key_End);
        QTest::keyClick(bar, Qt::Key_Down); // stays at the bottom
        QTest::keyClick(bar, Qt::Key_Space);
        QTest::keyClick(bar, Qt::Key_Home);
        QTest::keyClick(bar, Qt::Key_Enter);
        QCOMPARE(owner->valuesOf(kit::SCN_ITEM_CLICKED), QList<qintptr>({2, 3, 0}));

        // The keyboard's hot item stays while the mouse is elsewhere.
        QCursor::setPos(bar->mapToGlobal(QPoint(-50, -50)));
        QTest::qWait(bar->highlightPeriod() + 100);
        QCOMPARE(bar->hotItem(), 0);

        // Right and Left open the next and previous folder, with the keyboard on its first item.
        QTest::keyClick(bar, Qt::Key_Right);
        QTRY_COMPARE(bar->selectedFolder(), 1);
        QCOMPARE(bar->currentItem(), 0);
        QTest::keyClick(bar, Qt::Key_Return);
        QCOMPARE(owner->valuesOf(kit::SCN_ITEM_CLICKED).last(), qintptr(0));
        QTest::keyClick(bar, Qt::Key_PageUp);
        QTRY_COMPARE(bar->selectedFolder(), 0);
        QCOMPARE(owner->valuesOf(kit::SCN_FOLDER_CHANGED), QList<qintptr>({1, 0}));
    }

    void theFocusedItemIsFramed()
    {
        const QRect item = QRect(bar->mapFromGlobal(child(2 + 1)->rect().topLeft()),
                                 child(2 + 1)->rect().size());
        const auto whiteOnTopEdge = [&] {
            const QImage shot = bar->grab().toImage();
            int white = 0;
            for (int x = item.left(); x <= item.right(); ++x)
                white += shot.pixel(x, item.top() - 1) == qRgb(255, 255, 255) ? 1 : 0;
            return white;
        };
        QCOMPARE(whiteOnTopEdge(), 0);
        QVERIFY(focusBar());
        QTest::keyClick(bar, Qt::Key_Down);
        QVERIFY(whiteOnTopEdge() > item.width() / 4);
    }

    void assistiveTechnologySeesFoldersAndItems()
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ToolBar);
        QCOMPARE(iface->childCount(), 2 + 4);
        QStringList names;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* c = iface->child(i);
            names << c->text(QAccessible::Name);
            QCOMPARE(c->role(), i < 2 ? QAccessible::PageTab : QAccessible::Button);
            QCOMPARE(iface->indexOfChild(c), i);
            QCOMPARE(c->parent(), iface);
            QCOMPARE(iface->childAt(c->rect().center().x(), c->rect().center().y()), c);
        }
        QCOMPARE(names, QStringList({"first", "second", "a", "b", "c", "d"}));
        QVERIFY(iface->child(0)->state().selected);
        QVERIFY(iface->child(2)->rect().contains(
            bar->mapToGlobal(bar->itemIconRect(0).center())));

        // Pressing an item clicks it; pressing a folder opens it.
        QAccessibleActionInterface* press = iface->child(3)->actionInterface();
        QVERIFY(press);
        QCOMPARE(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        press->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(owner->valuesOf(kit::SCN_ITEM_CLICKED), QList<qintptr>({1}));
        iface->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(bar->selectedFolder(), 1);
        QCOMPARE(iface->childCount(), 2 + 1);
        QCOMPARE(iface->child(2)->text(QAccessible::Name), QString("x"));
        QVERIFY(!iface->child(5) || !iface->child(5)->isValid());

        // The keyboard's item is the focused child.
        QVERIFY(focusBar());
        QCOMPARE(iface->focusChild(), iface->child(2));
        QVERIFY(iface->child(2)->state().focused);
    }

private:
    bool focusBar()
    {
        host->activateWindow();
        if (!QTest::qWaitForWindowActive(host))
            return false;
        // Tab from the edit field, as a keyboard user reaches the bar.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab);
        return bar->hasFocus();
    }
    QAccessibleInterface* child(int index)
    {
        return QAccessible::queryAccessibleInterface(bar)->child(index);
    }
};

QTEST_MAIN(ShortcutBarTest)
#include "ShortcutBarTest.moc"
