#include "DialogPty.h"

#include "comm/CCommPort.h"
#include "comm/CSendDataDlg.h"
#include "comm/PortSettings.h"
#include "kit/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kPort = 7;

QByteArray pattern(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        out[i] = char((i * 7 + i / 256) & 0xff);
    return out;
}

} // namespace

class SendDataDlgTest : public QObject {
    Q_OBJECT

    QList<kit::MessageRecord> m_boxes;
    QTemporaryDir m_dir;
    QString m_startDir;

    template <typename T>
    static T* control(CSendDataDlg& dlg, int id)
    {
        return dlg.findChild<T*>(QString::number(id));
    }
    static QString stateText(CSendDataDlg& dlg)
    {
        return control<QLineEdit>(dlg, CSendDataDlg::IDC_STATE)->text();
    }
    static void click(CSendDataDlg& dlg, int id)
    {
        QTest::mouseClick(dlg.findChild<QAbstractButton*>(QString::number(id)), Qt::LeftButton);
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(m_dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_startDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        g_portSettings.m_portNumber = kPort;
        g_portSettings.m_portText = QStringLiteral("COM7");
        kit::setMessageInterceptor([this](const kit::MessageRecord& r) {
            m_boxes.append(r);
            return QMessageBox::Ok;
        });
    }
    void cleanupTestCase()
    {
        kit::setMessageInterceptor({});
        QDir::setCurrent(m_startDir);
    }
    void cleanup()
    {
        m_boxes.clear();
        CSendDataDlg::SetFilePicker({});
    }

    void opensWithTheCurrentContentSelected()
    {
        DialogPty pty(kPort);
        CSendDataDlg dlg;
        dlg.open();
        QVERIFY(control<QRadioButton>(dlg, CSendDataDlg::IDC_SEND_CURRENT)->isChecked());
        QVERIFY(!control<QRadioButton>(dlg, CSendDataDlg::IDC_SEND_FILE)->isChecked());
        QVERIFY(control<QRadioButton>(dlg, CSendDataDlg::IDC_MODE_HEX)->isChecked());
        QVERIFY(!control<QRadioButton>(dlg, CSendDataDlg::IDC_MODE_ASCII)->isChecked());
        QVERIFY(!control<QPushButton>(dlg, CSendDataDlg::IDC_CHOOSE_FILE)->isEnabled());
        QVERIFY(control<QPushButton>(dlg, CSendDataDlg::IDC_SEND)->isEnabled());
        QCOMPARE(stateText(dlg), QStringLiteral("dot.bin"));
        QVERIFY(theCommPort().IsWatching());
        QVERIFY(m_boxes.isEmpty());

        click(dlg, CSendDataDlg::IDC_SEND_FILE);
        QVERIFY(!control<QRadioButton>(dlg, CSendDataDlg::IDC_SEND_CURRENT)->isChecked());
        QVERIFY(control<QPushButton>(dlg, CSendDataDlg::IDC_CHOOSE_FILE)->isEnabled());
        QCOMPARE(stateText(dlg), QStringLiteral(" "));
        click(dlg, CSendDataDlg::IDC_MODE_ASCII);
        QVERIFY(!control<QRadioButton>(dlg, CSendDataDlg::IDC_MODE_HEX)->isChecked());
        click(dlg, CSendDataDlg::IDC_SEND_CURRENT);
        QVERIFY(!control<QPushButton>(dlg, CSendDataDlg::IDC_CHOOSE_FILE)->isEnabled());
        QCOMPARE(stateText(dlg), QStringLiteral("dot.bin"));
        dlg.reject();
    }

    void missingPortDisablesSend()
    {
        qputenv("KORVANE_COM7", "/dev/korvane-no-such-port");
        CSendDataDlg dlg;
        dlg.open();
        qunsetenv("KORVANE_COM7");
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].text, QStringLiteral("没有发现此串口"));
        QVERIFY(!control<QPushButton>(dlg, CSendDataDlg::IDC_SEND)->isEnabled());
        QCOMPARE(stateText(dlg), QStringLiteral("dot.bin"));
        dlg.reject();
    }

    void sendsAChosenFileAndReturnsToIdle()
    {
        DialogPty pty(kPort);
        const QByteArray data = pattern(2500);
        const QString path = writeFile(QStringLiteral("chosen.txt"), data);
        CSendDataDlg::SetFilePicker([&](QWidget*) { return path; });
        CSendDataDlg dlg;
        dlg.open();
        click(dlg, CSendDataDlg::IDC_SEND_FILE);
        click(dlg, CSendDataDlg::IDC_CHOOSE_FILE);
        QCOMPARE(stateText(dlg), path);
        click(dlg, CSendDataDlg::IDC_SEND);
        QCOMPARE(stateText(dlg), QStringLiteral("正在发送......"));
        QVERIFY(!control<QPushButton>(dlg, CSendDataDlg::IDC_SEND)->isEnabled());
        QTRY_COMPARE(stateText(dlg), QStringLiteral("发送完毕!"));
        QVERIFY(dlg.endTimer()->isActive());
        QCOMPARE(dlg.endTimer()->interval(), 3000);
        QTRY_COMPARE(pty.received(), data);

        QTRY_COMPARE_WITH_TIMEOUT(dlg.state(), CSendDataDlg::State::Idle, 6000);
        QCOMPARE(stateText(dlg), path);
        QVERIFY(control<QPushButton>(dlg, CSendDataDlg::IDC_SEND)->isEnabled());
        QVERIFY(theCommPort().IsWatching());
        QVERIFY(m_boxes.isEmpty());
        dlg.reject();

        // Shown again: the current content is selected, the chosen path is remembered.
        dlg.open();
        QCOMPARE(stateText(dlg), QStringLiteral("dot.bin"));
        QVERIFY(control<QRadioButton>(dlg, CSendDataDlg::IDC_SEND_CURRENT)->isChecked());
        QCOMPARE(dlg.sourcePath(), path);
        dlg.reject();
    }

    void sendsDotBinFromTheCurrentFolder()
    {
        DialogPty pty(kPort);
        const QByteArray data = pattern(1000);
        writeFile(QStringLiteral("dot.bin"), data);
        CSendDataDlg dlg;
        dlg.open();
        click(dlg, CSendDataDlg::IDC_SEND);
        QTRY_COMPARE(stateText(dlg), QStringLiteral("发送完毕!"));
        QTRY_COMPARE(pty.received(), data);
        QCOMPARE(dlg.sourcePath(), QStringLiteral("dot.bin"));
        dlg.reject();
        QVERIFY(!dlg.endTimer()->isActive());
        QFile::remove(m_dir.filePath(QStringLiteral("dot.bin")));
    }

    void unreadableOrEmptySources()
    {
        DialogPty pty(kPort);
        CSendDataDlg dlg;
        dlg.open();
        // Choosing a file was never done in this dialog: nothing to open.
        click(dlg, CSendDataDlg::IDC_SEND_FILE);
        click(dlg, CSendDataDlg::IDC_SEND);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].text, QStringLiteral("Open file failed!"));

        const QString empty = writeFile(QStringLiteral("empty.bin"), {});
        CSendDataDlg::SetFilePicker([&](QWidget*) { return empty; });
        click(dlg, CSendDataDlg::IDC_CHOOSE_FILE);
        click(dlg, CSendDataDlg::IDC_SEND);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(dlg.state(), CSendDataDlg::State::Idle);
        QVERIFY(control<QPushButton>(dlg, CSendDataDlg::IDC_SEND)->isEnabled());
        QCOMPARE(stateText(dlg), empty);
        QTest::qWait(50);
        QVERIFY(pty.received().isEmpty());
        dlg.reject();
    }

    void deviceGoingAwayFailsTheTransfer()
    {
        DialogPty pty(kPort);
        pty.hangUpAfter(64 * 1024);
        const QByteArray data = pattern(1 << 20);
        writeFile(QStringLiteral("dot.bin"), data);
        CSendDataDlg dlg;
        dlg.open();
        click(dlg, CSendDataDlg::IDC_SEND);
        QTRY_COMPARE_WITH_TIMEOUT(stateText(dlg), QStringLiteral("发送失败!"), 20000);
        QCOMPARE(dlg.state(), CSendDataDlg::State::Failed);
        QTRY_VERIFY(!theCommPort().IsWatching());
        QTest::qWait(50);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].title, QStringLiteral("Application Error"));
        QVERIFY(m_boxes[0].text.startsWith(QStringLiteral("WARNING:  ")));
        QVERIFY(m_boxes[0].text.endsWith(QStringLiteral("\nPort: 7\n")));
        dlg.reject();
        QFile::remove(m_dir.filePath(QStringLiteral("dot.bin")));
    }
};

QTEST_MAIN(SendDataDlgTest)
#include "SendDataDlgTest.moc"
