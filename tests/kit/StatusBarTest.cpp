#include "kit/StatusBar.h"

#include <QAccessible>
#include <QtTest>

class StatusBarTest : public QObject {
    Q_OBJECT
private slots:
    void fixedPartsFollowEveryWidth()
    {
        kit::StatusBar bar;
        bar.setIndicators({{}, {}, {}, "CAP", "NUM", "SCRL"});
        bar.resize(1000, 24);
        bar.show();
        bar.setParts({628, 828, 888, 920, 952, 984});
        QCOMPARE(bar.paneRect(0).right() + 1, 628);
        QCOMPARE(bar.paneRect(5).right() + 1, 984);
        QVERIFY(bar.paneRect(1).left() > 628);

        // Wider, narrower, and back: the panes keep their distances from the right end and
        // pane 0 takes the rest, whatever width the edges were last laid out for.
        for (int w : {1600, 1280, 1600, 1000}) {
            bar.resize(w, 24);
            QList<int> edges;
            for (int i = 0; i < 6; ++i)
                edges << bar.paneRect(i).right() + 1;
            QCOMPARE(edges, (QList<int>{w - 372, w - 172, w - 112, w - 80, w - 48, w - 16}));
        }
        // Hidden while resized: laid out when shown again.
        bar.hide();
        bar.resize(1280, 24);
        bar.show();
        QCOMPARE(bar.paneRect(1).right() + 1, 1280 - 172);
    }

    void aNoticeOutlastsHintsAndPrompts()
    {
        kit::StatusBar bar;
        bar.setIndicators({{}, {}, {}, "CAP", "NUM", "SCRL"});
        bar.setNotice("14 blank");
        bar.setPaneText(0, "文字编辑区"); // a pane's mouse-move hint
        QCOMPARE(bar.paneText(0), QString("14 blank"));
        bar.showMessage("prompt"); // a menu item's prompt shows while highlighted
        QCOMPARE(bar.paneText(0), QString("prompt"));
        bar.clearMessage();
        QCOMPARE(bar.paneText(0), QString("14 blank"));
        bar.clearNotice();
        QCOMPARE(bar.paneText(0), QString("Ready"));
        bar.setPaneText(0, "文字编辑区");
        QCOMPARE(bar.paneText(0), QString("文字编辑区"));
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
