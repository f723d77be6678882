// The window in Chinese whatever the desktop's language: Qt's own dialogs and buttons
// follow; the program's spelled-out framework texts stay as they are.
#include "ShellFixture.h"

#include "kit/StatusBar.h"
#include "shell/ChineseInterface.h"

#include <QFontDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

class ChineseInterfaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As on a desktop set to English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                           + QStringLiteral("/qtbase_zh_CN.qm");
        if (!QFile::exists(qm))
            QSKIP("Qt's Chinese translations (qt6-translations-l10n) are not installed");
        QVERIFY(installChineseInterface(*QCoreApplication::instance()));
    }

    void qtsDialogsAndButtonsAreChinese()
    {
        QCOMPARE(QLocale().name(), QString("zh_CN"));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("是(&Y)"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QString("否(&N)"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("取消"));
        QFontDialog fonts;
        QCOMPARE(fonts.windowTitle(), QString("选择字体"));
        QPrinter printer;
        QPrintPreviewDialog preview(&printer);
        QCOMPARE(preview.windowTitle(), QString("打印预览"));
    }

    void theProgramsOwnTextsStay()
    {
        StartedProgram program;
        QVERIFY(program.started);
        QCOMPARE(program.frame()->windowTitle(), QString("Korvane1.0"));
        QCOMPARE(program.frame()->statusPanes()->paneText(0), QString("Ready"));
        QCOMPARE(program.frame()->menuBar()->actions().front()->text(), QString("文件"));
    }
};

QTEST_MAIN(ChineseInterfaceTest)
#include "ChineseInterfaceTest.moc"
