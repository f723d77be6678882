#include "kit/PickOnlyComboBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class PickOnlyComboBoxTest : public QObject {
    Q_OBJECT
private slots:
    void typedTextNeverChoosesButAPickDoes()
    {
        QWidget window;
        kit::PickOnlyComboBox box(&window);
        QLineEdit other(&window);
        box.addItems({"COM1", "COM2", "COM3"});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy picks(&box, &kit::PickOnlyComboBox::picked);

        // Enter, then leaving the field, with an item's text typed in.
        box.setFocus();
        box.lineEdit()->clear();
        QTest::keyClicks(box.lineEdit(), "COM3");
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        box.lineEdit()->setText("COM2");
        other.setFocus();
        QTRY_VERIFY(other.hasFocus());
        QCOMPARE(picks.count(), 0);
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.currentText(), QStringLiteral("COM1"));

        // Text that names no item never shows beside the choice in force.
        box.setFocus();
        QTest::keyClicks(box.lineEdit(), "8x8");
        QCOMPARE(box.lineEdit()->text(), QStringLiteral("COM1"));
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        other.setFocus();
        QTRY_VERIFY(other.hasFocus());
        QCOMPARE(box.lineEdit()->text(), QStringLiteral("COM1"));
        QCOMPARE(picks.count(), 0);

        // The arrow keys pick, as the list does.
        box.setFocus();
        QTest::keyClick(box.lineEdit(), Qt::Key_Down);
        QCOMPARE(picks.count(), 1);
        QCOMPARE(box.lineEdit()->text(), QStringLiteral("COM2"));

        emit box.activated(2); // what a pick from the list reports
        QCOMPARE(picks.count(), 2);
        QCOMPARE(picks.at(1).at(0).toInt(), 2);
    }
};

QTEST_MAIN(PickOnlyComboBoxTest)
#include "PickOnlyComboBoxTest.moc"
