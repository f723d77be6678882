// Qt's file dialog, opened and closed as the window opens it, leaves nothing in a fresh home:
// no QtProject.conf, no folder.
#include "shell/QtDialogState.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class QtDialogStateTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QStringList below() const
    {
        QStringList names;
        QDirIterator it(m_home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(m_home.path()).relativeFilePath(it.next());
        return names;
    }

    // Closes whatever dialog is open once the event loop runs it.
    static void closeSoon()
    {
        QTimer::singleShot(100, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Where Qt would put its settings, read when the first settings path is wanted.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toLocal8Bit());
        discardQtDialogState();
    }

    void fileDialogsLeaveNothing()
    {
        {
            QFileDialog dialog(nullptr, QStringLiteral("打开"), m_home.path());
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            closeSoon();
            dialog.exec();
        }
        closeSoon();
        QFileDialog::getSaveFileName(nullptr, QStringLiteral("另存为"), m_home.path());
        QCOMPARE(below(), QStringList());
    }
};

QTEST_MAIN(QtDialogStateTest)
#include "QtDialogStateTest.moc"
