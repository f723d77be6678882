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

        emit box.activated(2); // what a pick from the list reports
        QCOMPARE(picks.count(), 1);
        QCOMPARE(picks.at(0).at(0).toInt(), 2);
    }
};

QTEST_MAIN(PickOnlyComboBoxTest)
#include "PickOnlyComboBoxTest.moc"
