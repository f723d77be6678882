#include "kit/MessageBox.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

struct Seen {
    QRect geometry;
    Qt::WindowFlags flags;
    QWidget* parent = nullptr;
};

// Shows kit::messageBox(owner, …) and records the box as it is on screen, then closes it.
Seen showAndLook(QWidget* owner, const QString& title)
{
    Seen seen;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() && QApplication::activeModalWidget()->isVisible());
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = {box->frameGeometry(), box->windowFlags(), box->parentWidget()};
        box->accept();
    });
    kit::messageBox(owner, QStringLiteral("没有发现此串口"), title);
    return seen;
}

// A dialog that, as the send dialog does, shows a box while it is being set up.
class AsksWhileShowing : public QDialog {
public:
    using QDialog::QDialog;
    Seen seen;

protected:
    void showEvent(QShowEvent* event) override
    {
        if (!event->spontaneous())
            seen = showAndLook(this, kit::kAppTitle);
        QDialog::showEvent(event);
    }
};

} // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

    QWidget m_main;

private slots:
    void initTestCase()
    {
        m_main.setGeometry(300, 200, 900, 600);
        m_main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_main));
    }

    void centredOnTheOwnersWindowWithACloseButtonOnly()
    {
        auto* pane = new QLabel(&m_main);
        pane->setGeometry(10, 10, 50, 50);
        const Seen seen = showAndLook(pane, QStringLiteral("Application Error"));
        QCOMPARE(seen.parent, &m_main);
        QVERIFY2(qAbs(seen.geometry.center().x() - m_main.frameGeometry().center().x()) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(seen.geometry.x()).arg(seen.geometry.width())));
        QVERIFY(qAbs(seen.geometry.center().y() - m_main.frameGeometry().center().y()) <= 1);
        QVERIFY(seen.flags.testFlag(Qt::WindowCloseButtonHint) && seen.flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!seen.flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!seen.flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Wide enough for its title beside the title bar's icon and buttons, though its
        // text alone is narrower.
        QVERIFY(seen.geometry.width() >= kit::titleRoom("Application Error"));
        QVERIFY(kit::titleRoom("Application Error") > QFontMetrics(QApplication::font()).horizontalAdvance("没有发现此串口") + 60);
        delete pane;
    }

    void aDialogNotShownYetHasItsBoxOverItsParent()
    {
        AsksWhileShowing dialog(&m_main);
        dialog.resize(200, 150);
        dialog.open();
        QVERIFY(dialog.seen.geometry.isValid());
        QCOMPARE(dialog.seen.parent, &m_main);
        QVERIFY(qAbs(dialog.seen.geometry.center().x() - m_main.frameGeometry().center().x()) <= 1);
        QVERIFY(qAbs(dialog.seen.geometry.center().y() - m_main.frameGeometry().center().y()) <= 1);
        dialog.reject();
    }

    void interceptedBoxesAreRecordedNotShown()
    {
        QList<kit::MessageRecord> seen;
        kit::setMessageInterceptor([&](const kit::MessageRecord& r) {
            seen.append(r);
            return QMessageBox::No;
        });
        QCOMPARE(kit::messageBox(&m_main, "text", "title", QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No),
                 QMessageBox::No);
        kit::setMessageInterceptor({});
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("title"));
        QCOMPARE(seen[0].text, QStringLiteral("text"));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
