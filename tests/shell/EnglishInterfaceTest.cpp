// The window with its English translation loaded: no visible text of the main window, its
// menus, tool bar, shortcut bar, status bar and every dialog is left in Chinese, and every
// label, button and box is wide enough for its English text. The data the window shows
// (the A51/C51 text, the text pane's characters) is no text of the window's own.
#include "ShellFixture.h"

#include "core/Gbk.h"
#include "core/Generation.h"
#include "core/GlyphWorkspace.h"
#include "core/PictureDots.h"
#include "kit/AccessibleParts.h"
#include "kit/CaptionStrip.h"
#include "kit/CommandIds.h"
#include "kit/StatusBar.h"
#include "picture/CoreMessage.h"
#include "shell/CCustomSizeDlg.h"
#include "shell/COutputFormatDlg.h"
#include "shell/InterfaceLanguage.h"
#include "views/CBitmapPreviewDialog.h"
#include "views/CCharsetDialog.h"
#include "views/CFolderListView.h"
#include "views/CFontFilesDialog.h"
#include "views/CPictureConvertDialog.h"
#include "views/CPortConfigDlg.h"
#include "views/CPreviewPane.h"
#include "views/CSendDataDlg.h"
#include "views/CTestView.h"
#include "views/LevelPalette.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include <functional>

namespace {

bool hasChinese(const QString& text)
{
    // CJK ideographs and the full-width punctuation that comes with them.
    static const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return chinese.match(text).hasMatch();
}

// A widget's name for a message: its class and object name.
QString nameOf(const QObject* o)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName());
}

// Every text the user can see or hear of `root` and its children, each with where it is.
QList<QPair<QString, QString>> visibleTexts(QWidget* root)
{
    QList<QPair<QString, QString>> out;
    const auto add = [&out](const QObject* where, const QString& what, const QString& text) {
        if (!text.isEmpty())
            out.append({nameOf(where) + QStringLiteral(" ") + what, text});
    };
    // An action and, where it opens a menu, the menu's items and their submenus.
    const std::function<void(const QObject*, const QAction*)> addAction = [&](const QObject* where, const QAction* a) {
        add(where, QStringLiteral("action"), a->text());
        add(where, QStringLiteral("action tip"), a->toolTip());
        add(where, QStringLiteral("action prompt"), a->statusTip());
        if (const QMenu* menu = a->menu()) {
            add(menu, QStringLiteral("title"), menu->title());
            for (const QAction* item : menu->actions())
                addAction(menu, item);
        }
    };
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // What the user typed or the program generated is data, not the window's words.
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            continue;
        if (w->isWindow())
            add(w, QStringLiteral("title"), w->windowTitle());
        add(w, QStringLiteral("tool tip"), w->toolTip());
        add(w, QStringLiteral("prompt"), w->statusTip());
        add(w, QStringLiteral("accessible name"), w->accessibleName());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(w, QStringLiteral("text"), label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, QStringLiteral("text"), button->text());
        if (auto* group = qobject_cast<QGroupBox*>(w))
            add(w, QStringLiteral("title"), group->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(w, QStringLiteral("placeholder"), edit->placeholderText());
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                add(w, QStringLiteral("item"), combo->itemText(i));
        }
        if (auto* caption = qobject_cast<kit::CaptionStrip*>(w)) {
            add(w, QStringLiteral("caption"), caption->text());
            add(w, QStringLiteral("note"), caption->note());
        }
        if (auto* parts = dynamic_cast<kit::AccessibleParts*>(w)) {
            for (int i = 0; i < parts->accessiblePartCount(); ++i)
                add(w, QStringLiteral("part"), parts->accessiblePartName(i));
        }
        for (const QAction* a : w->actions())
            addAction(w, a);
    }
    return out;
}

// The width `w` needs to show its text whole, or 0 where it shows none of ours.
int widthForText(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->wordWrap() || label->text().isEmpty() ? 0 : label->minimumSizeHint().width();
    if (auto* push = qobject_cast<const QPushButton*>(w)) {
        // Not the style's smallest button, only the text and a little room on each side.
        const QString text = QString(push->text()).remove(u'&');
        return text.isEmpty() ? 0 : push->fontMetrics().horizontalAdvance(text) + 2 * push->fontMetrics().averageCharWidth();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text().isEmpty() ? 0 : button->sizeHint().width();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        // The path box of the file list follows the folder, whatever the language.
        if (combo->objectName() == QLatin1String("lookInCombo") || combo->currentText().isEmpty())
            return 0;
        return combo->fontMetrics().horizontalAdvance(combo->currentText()) + 2 * combo->fontMetrics().averageCharWidth();
    }
    return 0;
}

// Labels, buttons and boxes whose width is below what their text needs.
QStringList cutShort(QWidget* root)
{
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (const int needed = widthForText(w); w->width() < needed)
            out << QStringLiteral("%1 in %2: %3 < %4").arg(nameOf(w), nameOf(root)).arg(w->width()).arg(needed);
    }
    return out;
}

} // namespace

class EnglishInterfaceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<StartedProgram> program;

    // `data`: characters the window shows as the user's data, wherever they appear.
    void verifyEnglish(QWidget* root, const QString& data = {})
    {
        QStringList left;
        for (auto [where, text] : visibleTexts(root)) {
            for (const QChar c : data)
                text.remove(c);
            if (hasChinese(text))
                left << where + QStringLiteral(": ") + text;
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    // Shows `dialog` over the frame as the user would see it, then checks its texts.
    void verifyDialog(QDialog* dialog)
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        verifyEnglish(dialog);
        const QStringList cut = cutShort(dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        dialog->reject();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(installEnglishInterface(*QCoreApplication::instance()));
        program = std::make_unique<StartedProgram>();
        QVERIFY(program->started);
        program->frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(program->frame()));
    }

    void theMainWindowIsEnglish()
    {
        CMainFrame* frame = program->frame();
        QCOMPARE(frame->menuBar()->actions().front()->text(), QString("File"));
        verifyEnglish(frame);
        const QStringList cut = cutShort(frame);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void theDialogsAreEnglish()
    {
        CMainFrame* frame = program->frame();
        GlyphWorkspace& ws = theWorkspace();
        {
            CPortConfigDlg dialog(frame);
            verifyDialog(&dialog);
        }
        {
            CSendDataDlg dialog(frame);
            verifyDialog(&dialog);
        }
        {
            CCustomSizeDlg dialog(ws.m_dotWidth, ws.m_dotHeight, frame);
            verifyDialog(&dialog);
        }
        {
            COutputFormatDlg dialog(ws.m_textOptions, frame);
            verifyDialog(&dialog);
        }
        {
            CCharsetDialog dialog(frame->font(), ws, frame);
            verifyDialog(&dialog);
        }
        {
            CFontFilesDialog dialog({}, 16, frame);
            verifyDialog(&dialog);
        }
        const QString picture = program->dir.filePath(QStringLiteral("logo.png"));
        QImage image(40, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(picture));
        {
            CPictureConvertDialog dialog(picture, 16, 16, frame);
            verifyDialog(&dialog);
        }
        {
            CBitmapPreviewDialog dialog(frame, 16, 16);
            verifyDialog(&dialog);
        }
    }

    void messagesAreEnglish()
    {
        // Browsing before anything was generated asks for characters.
        program->messages.clear();
        program->frame()->gridView()->OnFirst();
        QVERIFY(!program->messages.isEmpty());
        for (const kit::MessageRecord& m : program->messages) {
            QVERIFY2(!hasChinese(m.text), qPrintable(m.text));
            QVERIFY2(!hasChinese(m.title), qPrintable(m.title));
        }
    }

    // Characters generated at 4 bits: the panes hold Chinese data (the text, the header line
    // other tools read), the window's own words around them stay English, the level palette's
    // included.
    void theWindowAroundChineseDataIsEnglish()
    {
        CMainFrame* frame = program->frame();
        program->messages.clear();
        frame->textPane()->setPlainText(QStringLiteral("中文"));
        frame->textPane()->OnGenerate();
        kit::CommandRouter& router = frame->router();
        router.setActivePane(frame->gridView());
        QVERIFY(router.execute(cmd::Depth4));
        QVERIFY(frame->gridView()->levelPalette()->isVisible());
        QVERIFY(frame->dataPane()->toPlainText().startsWith(QStringLiteral(";你输入的字为:")));
        QCOMPARE(frame->textPane()->toPlainText(), QStringLiteral("中文"));
        for (const kit::MessageRecord& m : program->messages)
            QVERIFY2(!hasChinese(m.text), qPrintable(m.text));
        verifyEnglish(frame, QStringLiteral("中文"));
        const QStringList cut = cutShort(frame);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        QVERIFY(router.execute(cmd::Depth1));
    }

    // Core writes its messages in Chinese: the window words each in English, keeping the
    // values, the messages inside them too.
    void coresMessagesAreEnglish()
    {
        const gbk::EncodeResult unencodable = gbk::fromUtf8("ab\xF0\x9F\x98\x80");
        QVERIFY(unencodable.error);
        const QStringList made = {
            QString::fromStdString(kNothingToGenerate),
            QString::fromStdString(pictureSizeProblem(0, 5, nullptr)),
            QString::fromStdString(pictureSizeProblem(100000, 20, nullptr)),
            QString::fromStdString(unencodable.error->message),
            QStringLiteral("无法锁定文件夹 \"/tmp/out\": 另一个程序正在其中替换文件, 已等待 5.0 秒"),
        };
        for (const QString& message : made) {
            const QString english = coreMessage(message);
            QVERIFY2(!hasChinese(english), qPrintable(message + QStringLiteral(" -> ") + english));
        }
        QCOMPARE(coreMessage(made[2]), QString("The picture is too large: 100000×20 pixels, at most %1 pixels")
                                           .arg(QString::fromStdString(pictureSizeProblem(100000, 20, nullptr))
                                                    .section(QStringLiteral("最大 "), 1)
                                                    .section(u' ', 0, 0)));
        QCOMPARE(coreMessage(made[4]),
                 QString("Cannot lock the folder \"/tmp/out\": another program is replacing files in it; waited 5.0 s"));
        // Not core's: shown as it came.
        QCOMPARE(coreMessage(std::string("Permission denied")), QString("Permission denied"));
    }

    void cleanupTestCase() { program.reset(); }
};

QTEST_MAIN(EnglishInterfaceTest)
#include "EnglishInterfaceTest.moc"
