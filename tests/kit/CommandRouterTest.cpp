#include "kit/CommandIds.h"
#include "kit/CommandRouter.h"
#include "kit/FlatSplitter.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A target that handles the ids it is given and records what ran.
class Target : public CommandTarget {
public:
    Target(QString name, QList<int> ids, QStringList* log)
        : m_name(std::move(name)), m_ids(std::move(ids)), m_log(log)
    {
    }
    bool onCommand(int id) override
    {
        if (!m_ids.contains(id))
            return false;
        m_log->append(m_name + ":" + QString::number(id));
        return true;
    }
    bool onUpdateCommand(int id, CommandState& state) override
    {
        if (!m_ids.contains(id))
            return false;
        if (id == disabledId)
            state.enabled = false;
        if (id == checkedId)
            state.checked = true;
        return true;
    }
    int disabledId = 0;
    int checkedId = 0;

private:
    QString m_name;
    QList<int> m_ids;
    QStringList* m_log;
};

class Pane : public QPlainTextEdit, public Target {
public:
    Pane(QString name, QList<int> ids, QStringList* log)
        : Target(std::move(name), std::move(ids), log)
    {
    }
};
} // namespace

class CommandRouterTest : public QObject {
    Q_OBJECT

    QStringList log;

private slots:
    void init() { log.clear(); }

    void routesToTheFirstHandlerAlongPaneDocumentFrameApplication()
    {
        kit::CommandRouter router;
        Pane pane("pane", {1}, &log);
        Target doc("doc", {1, 2}, &log), frame("frame", {1, 2, 3}, &log),
            app("app", {1, 2, 3, 4}, &log);
        router.registerPane(&pane, &pane);
        router.setDocument(&doc);
        router.setFrame(&frame);
        router.setApplication(&app);

        // No pane active yet: the document is out of reach, frame and application answer.
        for (int id : {1, 2, 3, 4, 5})
            router.execute(id);
        QCOMPARE(log, QStringList({"frame:1", "frame:2", "frame:3", "app:4"}));

        log.clear();
        router.setActivePane(&pane);
        for (int id : {1, 2, 3, 4, 5})
            router.execute(id);
        QCOMPARE(log, QStringList({"pane:1", "doc:2", "frame:3", "app:4"}));
    }

    void actionStateFollowsTheRouteAndUnhandledIsDisabled()
    {
        kit::CommandRouter router;
        Target frame("frame", {1, 2, 3}, &log);
        frame.disabledId = 2;
        frame.checkedId = 3;
        router.setFrame(&frame);
        QAction* a1 = router.action(1);
        QAction* a2 = router.action(2);
        QAction* a3 = router.action(3);
        QAction* a9 = router.action(9);
        router.updateCommandUi();
        QVERIFY(a1->isEnabled());
        QVERIFY(!a2->isEnabled());
        QVERIFY(a3->isEnabled() && a3->isCheckable() && a3->isChecked());
        QVERIFY(!a9->isEnabled());

        // A disabled command does not run, not even when asked directly.
        QVERIFY(!router.execute(2));
        QVERIFY(!router.execute(9));
        a1->trigger();
        QCOMPARE(log, QStringList({"frame:1"}));
    }

    void menuOpeningAsksForStates()
    {
        kit::CommandRouter router;
        Target frame("frame", {1}, &log);
        router.setFrame(&frame);
        QMenu menu;
        menu.addAction(router.action(1));
        router.watchMenu(&menu);
        QVERIFY(!router.action(1)->isEnabled());
        emit menu.aboutToShow();
        QVERIFY(router.action(1)->isEnabled());
    }

    void clickingIntoAPaneMakesItActiveFocusAloneDoesNot()
    {
        kit::CommandRouter router;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* a = new Pane("a", {}, &log);
        auto* b = new Pane("b", {}, &log);
        layout->addWidget(a);
        layout->addWidget(b);
        router.registerPane(a, a);
        router.registerPane(b, b);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        b->setFocus();
        QVERIFY(!router.activePane());
        QTest::mouseClick(b->viewport(), Qt::LeftButton);
        QCOMPARE(router.activePane(), b);
        QTest::mouseClick(a->viewport(), Qt::LeftButton);
        QCOMPARE(router.activePane(), a);
    }

    void splitterBarsDoNotChangeTheActivePane()
    {
        kit::CommandRouter router;
        kit::FlatSplitter splitter(1, 2);
        auto* a = new Pane("a", {}, &log);
        auto* b = new Pane("b", {}, &log);
        splitter.setPane(0, 0, a, 100);
        splitter.setPane(0, 1, b, 0);
        router.registerPane(&splitter, nullptr); // a view around the splitter
        router.registerPane(a, a);
        router.registerPane(b, b);
        splitter.resize(300, 200);
        splitter.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splitter));
        QTest::mouseClick(b->viewport(), Qt::LeftButton);
        QTest::mouseClick(splitter.handle(1), Qt::LeftButton);
        QCOMPARE(router.activePane(), b);
    }

    void nextAndPreviousPaneStayInTheActivePanesSplitter()
    {
        // outer: [left | inner], inner: [top / bottom]
        kit::CommandRouter router;
        kit::FlatSplitter outer(1, 2);
        auto* left = new Pane("left", {}, &log);
        auto* inner = new kit::FlatSplitter(2, 1);
        auto* top = new Pane("top", {}, &log);
        auto* bottom = new Pane("bottom", {}, &log);
        outer.setPane(0, 0, left, 100);
        outer.setPane(0, 1, inner, 0);
        inner->setPane(0, 0, top, 100);
        inner->setPane(1, 0, bottom, 0);
        for (Pane* p : {left, top, bottom})
            router.registerPane(p, p);
        outer.show();

        QVERIFY(!router.execute(cmd::NextPane)); // nothing active: nobody handles it
        router.setActivePane(top);
        QVERIFY(router.execute(cmd::NextPane));
        QCOMPARE(router.activePane(), bottom);
        router.execute(cmd::NextPane);
        QCOMPARE(router.activePane(), top);
        router.execute(cmd::PrevPane);
        QCOMPARE(router.activePane(), bottom);

        router.setActivePane(left);
        router.execute(cmd::NextPane);
        QCOMPARE(router.activePane(), top); // into the nested splitter, first pane
        router.setActivePane(left);
        router.execute(cmd::PrevPane);
        QCOMPARE(router.activePane(), bottom);

        // A hidden pane is skipped.
        inner->hideRow(1);
        router.setActivePane(top);
        router.execute(cmd::NextPane);
        QCOMPARE(router.activePane(), top);
    }
};

QTEST_MAIN(CommandRouterTest)
#include "CommandRouterTest.moc"
