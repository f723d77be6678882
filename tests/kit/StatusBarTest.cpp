#include "kit/StatusBar.h"

#include <QtTest>

class StatusBarTest : public QObject {
    Q_OBJECT
private slots:
    void fixedPartsHoldUntilTheWidthChanges()
    {
        kit::StatusBar bar;
        bar.setIndicators({{}, {}, {}, "CAP", "NUM", "SCRL"});
        bar.resize(1000, 24);
        bar.show();
        bar.setParts({628, 828, 888, 920, 952, 984});
        QCOMPARE(bar.paneRect(0).right() + 1, 628);
        QCOMPARE(bar.paneRect(5).right() + 1, 984);
        QVERIFY(bar.paneRect(1).left() > 628);

        // Laid out again at another width: pane 0 stretches, the indicators are narrow.
        bar.resize(1200, 24);
        QCOMPARE(bar.paneRect(5).right() + 1, 1200);
        QVERIFY(bar.paneRect(3).width() < 60);
        QVERIFY(bar.paneRect(0).width() > 0);
    }

    void panesTakeTextByIndexAndPromptsGoToPaneZero()
    {
        kit::StatusBar bar;
        bar.setIndicators({{}, {}, {}, "CAP", "NUM", "SCRL"});
        QCOMPARE(bar.paneText(0), QString("Ready"));
        bar.setPaneText(1, "STATUS:COM1 OPEN,9600,N,8,1");
        bar.setPaneText(9, "ignored");
        QCOMPARE(bar.paneText(1), QString("STATUS:COM1 OPEN,9600,N,8,1"));
        bar.showMessage("prompt");
        QCOMPARE(bar.paneText(0), QString("prompt"));
        bar.clearMessage();
        QCOMPARE(bar.paneText(0), QString("Ready"));
        QCOMPARE(bar.paneText(2), QString());
    }
};

QTEST_MAIN(StatusBarTest)
#include "StatusBarTest.moc"
