// Text files into the text pane: "导入文本…" and a dropped .txt file.
#include "tests/support/PaneTestHost.h"

#include "core/GlyphWorkspace.h"
#include "kit/MessageBox.h"
#include "kit/CaptionStrip.h"
#include "views/CContainerView.h"
#include "views/TextFileImport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Records the frame's message text as well, which is where a font choice is reported.
struct ImportHost : PaneTestHost {
    void setMessageText(const QString& t) override { status << "0:" + t; }
};
} // namespace

class TextImportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void importReplacesTheTextAsAUserChange_data();
    void importReplacesTheTextAsAUserChange();
    void bigFilesAreLoadedOnlyWhenTheUserAgrees();
    void whatIsNoTextIsRefusedWithAMessage_data();
    void whatIsNoTextIsRefusedWithAMessage();
    void aDroppedTxtFileIsImported();
    void otherDragsAreOrdinaryTextDrops();
    void theFontsPixelSizeIsShown();

private:
    QString write(const QString& name, const QByteArray& bytes);
    bool drop(QMimeData& mime);

    QTemporaryDir m_dir;
    QList<kit::MessageRecord> m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
    ImportHost* m_host = nullptr;
};

void TextImportTest::init()
{
    theWorkspace() = GlyphWorkspace{};
    m_messages.clear();
    m_answer = QMessageBox::Ok;
    kit::setMessageInterceptor([this](const kit::MessageRecord& r) {
        m_messages << r;
        return m_answer;
    });
    m_host = new ImportHost;
}

void TextImportTest::cleanup()
{
    delete m_host;
    kit::setMessageInterceptor({});
}

QString TextImportTest::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TextImportTest::importReplacesTheTextAsAUserChange_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("\xE4\xB8\xAD\xE6\x96\x87\r\nAB") << QString("中文\nAB");
    QTest::newRow("GBK") << QByteArray("\xD6\xD0\xCE\xC4\r\nAB") << QString("中文\nAB");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TextImportTest::importReplacesTheTextAsAUserChange()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    CPreviewPane* pane = m_host->text;
    QTest::keyClicks(pane, "old");
    QVERIFY(!theWorkspace().m_textEmpty);

    QVERIFY(pane->ImportTextFile(write("in.txt", bytes)));
    QCOMPARE(pane->toPlainText(), text);
    QCOMPARE(theWorkspace().m_textEmpty, text.isEmpty());
    QVERIFY(m_messages.isEmpty());
    // One step of undo brings the typed text back.
    pane->undo();
    QCOMPARE(pane->toPlainText(), QString("old"));
    QVERIFY(!theWorkspace().m_textEmpty);
}

void TextImportTest::bigFilesAreLoadedOnlyWhenTheUserAgrees()
{
    // The window's locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    CPreviewPane* pane = m_host->text;
    QByteArray line(63, 'a');
    line += '\n';
    const QByteArray limit = line.repeated(int(textimport::kAskAboveBytes / line.size()));
    QCOMPARE(limit.size(), textimport::kAskAboveBytes);

    // Exactly 1 MiB: loaded without a question.
    QVERIFY(pane->ImportTextFile(write("limit.txt", limit)));
    QVERIFY(m_messages.isEmpty());

    // One byte more: asked first; "No" leaves the text alone.
    pane->setPlainText("kept");
    const QString big = write("big.txt", limit + "b");
    m_answer = QMessageBox::No;
    QVERIFY(!pane->ImportTextFile(big));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QString("“big.txt” 有 1.00 MiB，载入文字编辑区可能很慢。\n仍要导入吗？"));
    QCOMPARE(m_messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(pane->toPlainText(), QString("kept"));

    m_answer = QMessageBox::Yes;
    QVERIFY(pane->ImportTextFile(big));
    QCOMPARE(pane->document()->characterCount() - 1, limit.size() + 1);
    QVERIFY(pane->toPlainText().endsWith("\nb"));
}

void TextImportTest::whatIsNoTextIsRefusedWithAMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    QTest::newRow("picture") << "pic.txt" << png << "“pic.txt” 不是文本文件，未导入。";
    // Refused by its first bytes, before anybody is asked about its size.
    QTest::newRow("big binary") << "big.txt" << png.repeated(80000)
                                << "“big.txt” 不是文本文件，未导入。";
    QTest::newRow("UTF-16") << "wide.txt" << QByteArray("\xFF\xFEZ\0", 4)
                            << "“wide.txt” 不是文本文件，未导入。";
    QTest::newRow("neither encoding") << "odd.txt" << QByteArray("\x81 \x81 ")
                                      << "“odd.txt” 既不是 UTF-8 也不是 GBK 编码的文本，未导入。";
    QTest::newRow("missing") << "" << QByteArray() << "无法打开文件 “missing.txt”。";
    QTest::newRow("directory") << "." << QByteArray() << QString("无法打开文件 “%1”。");
    // Refused at once: reading would wait for a writer and stop the window.
    QTest::newRow("FIFO") << "|pipe.txt" << QByteArray() << "“pipe.txt” 不是普通文件，未导入。";
    QTest::newRow("over 16 MiB") << ">huge.txt" << QByteArray() << "“huge.txt” 超过 16 MiB，未导入。";
}

void TextImportTest::whatIsNoTextIsRefusedWithAMessage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QString path;
    if (name.isEmpty())
        path = m_dir.filePath("missing.txt");
    else if (name == ".")
        path = m_dir.path(), message = message.arg(QFileInfo(path).fileName());
    else if (name.startsWith('|')) {
        path = m_dir.filePath(name.mid(1));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (name.startsWith('>')) {
        path = write(name.mid(1), "a");
        QVERIFY(QFile::resize(path, 16 * 1024 * 1024 + 1));
    } else
        path = write(name, bytes);

    CPreviewPane* pane = m_host->text;
    QTest::keyClicks(pane, "kept");
    QVERIFY(!pane->ImportTextFile(path));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, message);
    QCOMPARE(pane->toPlainText(), QString("kept"));
}

bool TextImportTest::drop(QMimeData& mime)
{
    QWidget* target = m_host->text->viewport();
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

void TextImportTest::aDroppedTxtFileIsImported()
{
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    QTest::keyClicks(m_host->text, "old");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(write("Dropped.TXT", "\xD6\xD0\xCE\xC4"))});
    QVERIFY(drop(mime));
    QCOMPARE(m_host->text->toPlainText(), QString("中文"));
    QVERIFY(!theWorkspace().m_textEmpty);

    // A dropped file that is no text is refused like an imported one.
    mime.setUrls({QUrl::fromLocalFile(write("bin.txt", QByteArray("\0\1\2", 3)))});
    drop(mime);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_host->text->toPlainText(), QString("中文"));
}

void TextImportTest::otherDragsAreOrdinaryTextDrops()
{
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    const QString txt = write("a.txt", "file text");
    const QString png = write("a.png", "not looked at");
    // Other files, or several at once, are refused: their names never become text.
    for (const QList<QUrl>& urls : {QList<QUrl>{QUrl::fromLocalFile(png)},
                                    QList<QUrl>{QUrl::fromLocalFile(txt), QUrl::fromLocalFile(txt)}}) {
        QMimeData mime;
        mime.setUrls(urls);
        QVERIFY(!drop(mime));
    }
    QCOMPARE(m_host->text->toPlainText(), QString());
    // Dragged text, a web address included, is inserted as before.
    QMimeData text;
    text.setText("AB");
    QVERIFY(drop(text));
    QMimeData link;
    link.setUrls({QUrl("https://example.com/a.txt")});
    QVERIFY(drop(link));
    QString all = m_host->text->toPlainText();
    QVERIFY(all.contains("https://example.com/a.txt"));
    QCOMPARE(all.remove("https://example.com/a.txt"), QString("AB"));
    QVERIFY(m_messages.isEmpty());
}

void TextImportTest::theFontsPixelSizeIsShown()
{
    // The dialog speaks in points, the dots are pixels: 16 px Unifont is 12 pt at 96 dpi.
    CContainerView container;
    CPreviewPane* pane = container.textPane();
    QSignalSpy changes(pane, &CPreviewPane::paneFontChanged);
    pane->SetPaneFont(unifont16());
    QCOMPARE(pane->logicalDpiY(), 96);
    QCOMPARE(pane->FontDescription(), QString("Unifont 12pt = 16px"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(container.caption()->note(), QString("文字编辑区字体: Unifont 12pt = 16px"));

    // Status pane 0 tells it too, right after the choice.
    m_host->text->SetPaneFont(unifont16());
    QCOMPARE(m_host->status.last(), QString("0:Unifont 12pt = 16px"));
}

QTEST_MAIN(TextImportTest)
#include "test_text_import.moc"
