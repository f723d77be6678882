// Pasting or dropping data that carries no text must leave both text panes as they were.
// An X clipboard nobody owns hands out data with no formats at all; Qt's text control took
// the first format of such data unchecked and crashed.
#include "tests/support/PaneTestHost.h"

#include "core/GlyphWorkspace.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QtTest>

#include <functional>

class PasteGuardTest : public QObject {
    Q_OBJECT
private slots:
    void init() { theWorkspace() = GlyphWorkspace{}; }
    void pasteKeysWithoutText_data();
    void pasteKeysWithoutText();
    void dropWithoutText_data();
    void dropWithoutText();
};

namespace {

using MimeMaker = std::function<QMimeData*()>;

void addMimeRows()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<MimeMaker>("mime");
    const MimeMaker empty = [] { return new QMimeData; };
    const MimeMaker image = [] {
        auto* m = new QMimeData;
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        m->setImageData(img);
        return m;
    };
    for (int pane : {0, 1}) {
        const char* name = pane == 0 ? "text pane" : "data pane";
        QTest::addRow("%s, no formats", name) << pane << empty;
        QTest::addRow("%s, image only", name) << pane << image;
    }
}

QPlainTextEdit* paneOf(PaneTestHost& host, int pane)
{
    return pane == 0 ? static_cast<QPlainTextEdit*>(host.text) : static_cast<QPlainTextEdit*>(host.data);
}

} // namespace

Q_DECLARE_METATYPE(MimeMaker)

void PasteGuardTest::pasteKeysWithoutText_data()
{
    addMimeRows();
}

void PasteGuardTest::pasteKeysWithoutText()
{
    QFETCH(int, pane);
    QFETCH(MimeMaker, mime);
    PaneTestHost host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPlainTextEdit* edit = paneOf(host, pane);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("abc"));

    for (const auto& [key, modifiers] : {std::pair{Qt::Key_V, Qt::ControlModifier},
                                         std::pair{Qt::Key_Insert, Qt::ShiftModifier}}) {
        QGuiApplication::clipboard()->setMimeData(mime());
        QTest::keyClick(edit, key, modifiers);
        QCOMPARE(edit->toPlainText(), QStringLiteral("abc"));
    }
    QGuiApplication::clipboard()->setMimeData(mime());
    edit->paste(); // the menu's 粘贴
    QCOMPARE(edit->toPlainText(), QStringLiteral("abc"));
}

void PasteGuardTest::dropWithoutText_data()
{
    addMimeRows();
}

void PasteGuardTest::dropWithoutText()
{
    QFETCH(int, pane);
    QFETCH(MimeMaker, mime);
    PaneTestHost host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QPlainTextEdit* edit = paneOf(host, pane);
    edit->setPlainText(QStringLiteral("abc"));

    QScopedPointer<QMimeData> data(mime());
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit->viewport(), &drop);
    QCOMPARE(edit->toPlainText(), QStringLiteral("abc"));
}

QTEST_MAIN(PasteGuardTest)
#include "test_paste_guard.moc"
