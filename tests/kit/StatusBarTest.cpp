#include "kit/StatusBar.h"

#include <QAccessible>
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

    void aScreenReaderReadsThePanes()
    {
        kit::StatusBar bar;
        bar.setIndicators({{}, {}, {}, "CAP", "NUM", "SCRL"});
        bar.resize(1000, 24);
        bar.show();
        bar.setPaneText(1, "STATUS:COM1 OPEN,9600,N,8,1");
        bar.setPaneText(3, "CAP");
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&bar);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::StatusBar);
        QCOMPARE(iface->childCount(), 6);
        QStringList texts;
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(iface->child(i)->role(), QAccessible::StaticText);
            texts << iface->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(texts, QStringList({"Ready", "STATUS:COM1 OPEN,9600,N,8,1", "", "CAP", "", ""}));
        QCOMPARE(iface->child(1)->rect(),
                 QRect(bar.mapToGlobal(bar.paneRect(1).topLeft()), bar.paneRect(1).size()));
        // A new text is read at once: the children ask the bar.
        bar.showMessage("prompt");
        QCOMPARE(iface->child(0)->text(QAccessible::Name), QString("prompt"));
    }
};

QTEST_MAIN(StatusBarTest)
#include "StatusBarTest.moc"
