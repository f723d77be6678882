// "字库生成…": the dialog starts from the pane's font and the settings, previews glyphs as the
// library draws them, writes a finished library with a summary, explains bad input, and
// answers "取消" quickly with nothing written.
#include "core/GlyphWorkspace.h"
#include "kit/MessageBox.h"
#include "render/PaneFont.h"
#include "views/CCharsetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QFont paneFont(const QString& family, int px)
{
    QFont font(family);
    font.setPixelSize(px);
    return withPaneRendering(font);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void chooseSet(CCharsetDialog& d, const char* setName)
{
    d.m_set->setCurrentIndex(d.m_set->findData(QString::fromLatin1(setName)));
}

QByteArray hexOf(const std::vector<std::uint8_t>& block)
{
    return QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())).toHex().toUpper();
}

} // namespace

class TestCharsetDialog : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QList<kit::MessageRecord> m_messages;

    QStringList files() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Unifont 16 at 16 x 16, horizontal: the settings the tests start from.
    static GlyphWorkspace settings()
    {
        GlyphWorkspace ws;
        ws.setDotSize(16);
        return ws;
    }

private slots:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_messages.clear();
        kit::setMessageInterceptor([this](const kit::MessageRecord& r) {
            m_messages << r;
            return QMessageBox::Ok;
        });
    }
    void cleanup() { kit::setMessageInterceptor({}); }

    void startsFromThePaneAndTheSettings()
    {
        GlyphWorkspace ws;
        ws.setDotSize(24, 12);
        ws.m_scanMode = ScanMode::Page;
        ws.m_reverseBits = true;
        ws.m_invert = true;
        ws.m_dataFormat = DataFormat::C51;
        CCharsetDialog d(paneFont("Unifont", 16), ws);
        QCOMPARE(d.m_fontText->text(), QStringLiteral("Unifont 12pt = 16px"));
        QCOMPARE(d.m_width->value(), 24);
        QCOMPARE(d.m_height->value(), 12);
        QCOMPARE(d.m_scan->currentText(), QStringLiteral("列行式"));
        QVERIFY(d.m_reverse->isChecked());
        QVERIFY(d.m_invert->isChecked());
        QCOMPARE(d.m_form->currentIndex(), 1); // C51
        QCOMPARE(d.m_prefix->text(), QStringLiteral("gb2312_24x12"));
        QCOMPARE(d.m_folder->text(), QDir::currentPath());
        QCOMPARE(d.m_preview->samples().size(), std::size_t(3));
        QVERIFY(!d.m_cancel->isEnabled());
    }

    void previewDrawsTheLibrarysGlyphs()
    {
        CCharsetDialog d(paneFont("Unifont", 16), settings());
        chooseSet(d, "unicode:");
        d.m_first->setText(QStringLiteral("4E2D"));
        d.m_last->setText(QStringLiteral("4E2D"));
        QCOMPARE(d.m_prefix->text(), QStringLiteral("unicode_4E2D_4E2D_16x16"));
        QCOMPARE(d.m_preview->samples().size(), std::size_t(1));
        // unifont.hex 4E2D.
        QCOMPARE(hexOf(d.m_preview->samples()[0].block),
                 QByteArray("01000100010001003FF8210821082108210821083FF821080100010001000100"));
        QCOMPARE(d.m_preview->samples()[0].code, QStringLiteral("4E2D"));
        // Inverted, eight rows of a column to a byte: the settings take effect at once.
        d.m_invert->setChecked(true);
        d.m_height->setValue(8);
        d.m_scan->setCurrentIndex(d.m_scan->findText(QStringLiteral("逐列式")));
        QCOMPARE(hexOf(d.m_preview->samples()[0].block), QByteArray("FFFFF0F7F7F7F700F7F7F7F7F0FFFFFF"));
        QCOMPARE(d.m_info->text(), QStringLiteral("1 个位置，其中 1 个字符；每字 16 字节，共 16 字节。"));
    }

    void finishedRunWritesTheFilesAndSumsUp()
    {
        GlyphWorkspace ws = settings();
        ws.m_dataFormat = DataFormat::C51;
        const GlyphWorkspace before = ws;
        CCharsetDialog d(paneFont("Unifont", 16), ws);
        chooseSet(d, "gb2312-hanzi");
        d.m_folder->setText(m_dir.path());
        d.m_prefix->setText(QStringLiteral("hz"));
        QSignalSpy finished(&d, &CCharsetDialog::jobFinished);
        QTest::mouseClick(d.m_generate, Qt::LeftButton);
        QVERIFY(d.isRunning() || finished.size() == 1);
        QVERIFY(finished.wait(20000) || finished.size() == 1);
        QVERIFY(!d.isRunning());
        QCOMPARE(d.lastOutcome()->status, LibraryOutcome::Status::Written);

        QCOMPARE(files(), (QStringList{"hz.bin", "hz.c", "hz.h"}));
        const QByteArray library = readAll(m_dir.filePath(QStringLiteral("hz.bin")));
        QCOMPARE(library.size(), 6768 * 32);
        // 啊 B0A1, the first slot: unifont.hex 554A.
        QCOMPARE(library.left(32).toHex().toUpper(),
                 QByteArray("00000EFCEA08AA08AAE8AAA8ACA8AAA8AAA8AAA8EAE8AAA80C08080808280810"));
        QCOMPARE(d.m_progress->value(), 6768);
        QCOMPARE(d.m_progress->maximum(), 6768);

        QCOMPARE(m_messages.size(), 1);
        const QString summary = m_messages[0].text;
        QVERIFY2(summary.startsWith(QStringLiteral("字库已生成。\n\n字数: 6768 个位置 (其中 6763 个字符)\n缺字: 0 个\n\n文件:\n")), qPrintable(summary));
        QVERIFY(summary.contains(m_dir.filePath(QStringLiteral("hz.bin")) + QStringLiteral("    216,576 字节\n")));
        QVERIFY(summary.contains(m_dir.filePath(QStringLiteral("hz.h"))));
        QVERIFY(summary.contains(m_dir.filePath(QStringLiteral("hz.c"))));
        QVERIFY(summary.contains(QRegularExpression(QStringLiteral("\n\n用时: \\d+\\.\\d\\d 秒$"))));
        // The settings it started from are the dialog's own copy.
        QCOMPARE(ws.m_dotWidth, before.m_dotWidth);
        QVERIFY(ws.m_textOptions == before.m_textOptions);
    }

    void cancelAnswersQuicklyAndWritesNothing()
    {
        writeAll(m_dir.filePath(QStringLiteral("big.bin")), "old bin");
        writeAll(m_dir.filePath(QStringLiteral("big.h")), "old header");
        GlyphWorkspace ws;
        ws.setDotSize(256);
        CCharsetDialog d(paneFont("WenQuanYi Zen Hei", 256), ws);
        chooseSet(d, "unicode:");
        d.m_folder->setText(m_dir.path());
        d.m_prefix->setText(QStringLiteral("big"));
        QSignalSpy finished(&d, &CCharsetDialog::jobFinished);
        QTest::mouseClick(d.m_generate, Qt::LeftButton);
        QVERIFY(d.isRunning());
        QVERIFY(d.m_cancel->isEnabled());
        QVERIFY(!d.m_generate->isEnabled());
        // The window keeps answering: the progress bar moves while the job runs.
        QTRY_VERIFY_WITH_TIMEOUT(d.m_progress->value() > 0, 10000);
        QVERIFY(d.isRunning());

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(d.m_cancel, Qt::LeftButton);
        QVERIFY(finished.wait(5000));
        const qint64 answered = clock.elapsed();
        qInfo("cancel: the job ended %lld ms after the click, the dialog heard of it after %lld ms",
              d.lastCancelMilliseconds(), answered);
        QVERIFY(answered < 2000); // a generous bound; the real figure is printed above
        QCOMPARE(d.lastOutcome()->status, LibraryOutcome::Status::Cancelled);
        QVERIFY(!d.isRunning());
        QVERIFY(d.m_generate->isEnabled());
        QCOMPARE(d.m_status->text(), QStringLiteral("已取消，未写入任何文件。"));
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(readAll(m_dir.filePath(QStringLiteral("big.bin"))), QByteArray("old bin"));
        QCOMPARE(readAll(m_dir.filePath(QStringLiteral("big.h"))), QByteArray("old header"));
        QCOMPARE(files(), (QStringList{"big.bin", "big.h"}));
    }

    void closingStopsARunningJob()
    {
        GlyphWorkspace ws;
        ws.setDotSize(256);
        auto* d = new CCharsetDialog(paneFont("WenQuanYi Zen Hei", 256), ws);
        chooseSet(*d, "gbk");
        d->m_folder->setText(m_dir.path());
        QTest::mouseClick(d->m_generate, Qt::LeftButton);
        QVERIFY(d->isRunning());
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(d->m_close, Qt::LeftButton);
        QVERIFY(!d->isRunning());
        QVERIFY(clock.elapsed() < 2000);
        delete d;
        QTest::qWait(20); // a late word from the job must find nobody
        QCOMPARE(files(), QStringList());
    }

    void badInputIsExplained_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("reversed") << "unicode:" << "9FA5" << "4E00" << "" << ""
                                  << "Unicode 范围颠倒了: 终止码位在起始码位之前。";
        QTest::newRow("empty range") << "unicode:" << "" << "9FA5" << "" << ""
                                     << "请填写 Unicode 范围的起止码位(十六进制)。";
        QTest::newRow("past 10FFFF") << "unicode:" << "10FFFF" << "110000" << "" << ""
                                     << "Unicode 范围超出了最后一个码位 10FFFF。";
        QTest::newRow("no list") << "list:" << "" << "" << "" << "" << "请选择字符列表文件。";
        QTest::newRow("list missing") << "list:" << "" << "" << "none.txt" << ""
                                      << "无法读取字符列表文件“none.txt”: No such file or directory";
        QTest::newRow("list a folder") << "list:" << "" << "" << "DIR" << "" << "“DIR”是文件夹，不是字符列表文件。";
        QTest::newRow("list not UTF-8") << "list:" << "" << "" << "DIR/gbk.txt" << ""
                                        << "字符列表文件“DIR/gbk.txt”不是 UTF-8 编码。";
        QTest::newRow("list empty") << "list:" << "" << "" << "DIR/empty.txt" << ""
                                    << "字符列表文件“DIR/empty.txt”中没有字符。";
        QTest::newRow("folder missing") << "ascii" << "" << "" << "" << "DIR/missing"
                                        << "无法写入文件夹“DIR/missing”: No such file or directory";
    }

    void badInputIsExplained()
    {
        QFETCH(QString, set);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, list);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        const QString dir = m_dir.path();
        writeAll(dir + QStringLiteral("/gbk.txt"), "\xD6\xD0");
        writeAll(dir + QStringLiteral("/empty.txt"), "\r\n");
        CCharsetDialog d(paneFont("Unifont", 16), settings());
        chooseSet(d, set.toLatin1().constData());
        d.m_first->setText(first);
        d.m_last->setText(last);
        d.m_listFile->setText(QString(list).replace(QStringLiteral("DIR"), dir));
        d.m_folder->setText(folder.isEmpty() ? dir : QString(folder).replace(QStringLiteral("DIR"), dir));
        QTest::mouseClick(d.m_generate, Qt::LeftButton);
        QVERIFY(!d.isRunning());
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QString(message).replace(QStringLiteral("DIR"), dir));
        QCOMPARE(files(), (QStringList{"empty.txt", "gbk.txt"}));
    }
};

QTEST_MAIN(TestCharsetDialog)
#include "test_charset_dialog.moc"
