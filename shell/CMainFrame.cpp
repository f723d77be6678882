#include "shell/CMainFrame.h"

#include "comm/PortSettings.h"
#include "core/GlyphWorkspace.h"
#include "kit/CommandIds.h"
#include "kit/FlatSplitter.h"
#include "kit/LockKeys.h"
#include "kit/StatusBar.h"
#include "shell/CFrameToolBar.h"
#include "kit/PickOnlyComboBox.h"
#include "shell/CTestDoc.h"
#include "shell/CommandTable.h"
#include "views/CContainerView.h"
#include "views/CFolderListView.h"
#include "views/CPreviewPane.h"
#include "views/CTestView.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QTimerEvent>

namespace {
const QString kTitle = QStringLiteral("Korvane1.0");

// Icons 104..112: the program icon, then the eight shortcut items.
const char* const kShortcutIcons[] = {
    ":/icons/app.svg",
    ":/icons/items/move_left.svg",
    ":/icons/items/move_right.svg",
    ":/icons/items/move_up.svg",
    ":/icons/items/move_down.svg",
    ":/icons/items/stop.svg",
    ":/icons/items/reset.svg",
    ":/icons/items/port_settings.svg",
    ":/icons/items/send.svg",
};

struct ShortcutItem {
    int folder;
    const char* label;
    int image;
    int command;
};
constexpr ShortcutItem kShortcutItems[] = {
    {0, "左移", 1, cmd::MoveLeft},      {0, "右移", 2, cmd::MoveRight},
    {0, "上移", 3, cmd::MoveUp},        {0, "下移", 4, cmd::MoveDown},
    {0, "停止", 5, cmd::StopMoving},    {0, "复位", 6, cmd::ResetPosition},
    {1, "设置", 7, cmd::PortSettings},  {1, "通讯", 8, cmd::SendData},
};

// The grid view's animation operations, by position in the first folder.
constexpr void (CTestView::*kAnimationOps[])() = {
    &CTestView::MoveLeft, &CTestView::MoveRight,  &CTestView::MoveUp,
    &CTestView::MoveDown, &CTestView::StopMoving, &CTestView::ResetPosition,
};

QIcon loadIcon(const char* path)
{
    QIcon icon(QString::fromLatin1(path));
    // A missing resource yields an icon without sizes; keep a blank one in its place.
    if (icon.availableSizes().isEmpty() && icon.pixmap(32).isNull()) {
        QPixmap blank(32, 32);
        blank.fill(Qt::transparent);
        return QIcon(blank);
    }
    return icon;
}
} // namespace

CMainFrame::CMainFrame(CTestDoc* document, CommandTarget* application)
    : m_document(document)
{
    m_router.setDocument(document);
    m_router.setFrame(this);
    m_router.setApplication(application);
}

CMainFrame::~CMainFrame()
{
    OnDestroy();
    if (FrameServices::main() == this)
        FrameServices::setMain(nullptr);
}

std::span<const CommandEntry<CMainFrame>> CMainFrame::commandTable()
{
    static const CommandEntry<CMainFrame> table[] = {
        {cmd::ToggleTextPane, &CMainFrame::OnToggleTextPaneCommand},
        {cmd::ClearAll, &CMainFrame::OnClearAll},
        {cmd::ViewToolBar, &CMainFrame::OnViewToolBar, &CMainFrame::OnUpdateViewToolBar},
        {cmd::ViewStatusBar, &CMainFrame::OnViewStatusBar, &CMainFrame::OnUpdateViewStatusBar},
    };
    return table;
}

bool CMainFrame::Create()
{
    // The title never carries the document's name.
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    // The normal size and place, which the window returns to when it is not maximised.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        const QSize normal = avail.size() * 4 / 5;
        setGeometry(QRect(avail.topLeft() + QPoint(avail.width() - normal.width(),
                                                    avail.height() - normal.height()) / 2,
                          normal));
    }
    if (!OnCreateClient() || !CreateBars())
        return false;
    CreateMenus();
    FrameServices::setMain(this);

    m_iconAnimator.Create(QStringLiteral(":/anim/frames.png"), kIconFrames);
    m_iconAnimator.m_timerId = startTimer(kIconTimerPeriod);

    connect(&m_router, &kit::CommandRouter::idle, this, &CMainFrame::UpdateIndicators);
    m_router.updateCommandUi();
    showMaximized();
    return true;
}

bool CMainFrame::OnCreateClient()
{
    m_wndSplitter = new kit::FlatSplitter(1, 2, this);
    // Panes start a little below the tool bar.
    m_wndSplitter->setContentsMargins(0, 5, 0, 0);
    auto* container = new CContainerView(m_wndSplitter);
    m_wndShortcutBar = new kit::ShortcutBar(m_wndSplitter);
    m_wndShortcutBar->setOwner(this);
    FillShortcutBar();
    setCentralWidget(m_wndSplitter);

    // The shortcut bar gets a seventh of the window; the container the rest.
    const int w = width();
    m_wndSplitter->setPane(0, 1, container, w / 5);
    m_wndSplitter->setPane(0, 0, m_wndShortcutBar, w / 7);

    m_router.registerPane(container, container);
    m_router.registerPane(container->dataPane(), container->dataPane());
    m_router.registerPane(container->gridView(), container->gridView());
    m_router.registerPane(container->textPane(), container->textPane());
    return container->dataPane() && container->gridView() && container->textPane();
}

void CMainFrame::FillShortcutBar()
{
    for (const char* path : kShortcutIcons) {
        const QIcon icon = loadIcon(path);
        m_largeIcons.append(icon);
        m_smallIcons.append(icon);
    }
    m_wndShortcutBar->setLargeIcons(m_largeIcons);
    m_wndShortcutBar->setSmallIcons(m_smallIcons);
    m_wndShortcutBar->setAnimationPause(20);
    m_wndShortcutBar->setHighlightPeriod(200);
    m_wndShortcutBar->addFolder(QStringLiteral("模拟动画"), 0);
    m_wndShortcutBar->addFolder(QStringLiteral("串口通信"), 1);
    for (const ShortcutItem& item : kShortcutItems)
        m_wndShortcutBar->insertItem(item.folder, -1, QString::fromUtf8(item.label), item.image, 0);
    m_wndShortcutBar->setSelectedFolder(0);
}

bool CMainFrame::CreateBars()
{
    m_wndToolBar = new CFrameToolBar(m_router, this);
    m_sizeCombo = m_wndToolBar->m_sizeCombo;
    m_portCombo = m_wndToolBar->m_portCombo;
    m_baudCombo = m_wndToolBar->m_baudCombo;
    if (!m_sizeCombo || !m_portCombo || !m_baudCombo)
        return false;
    // "Choosing" is picking from the list (or stepping with the arrow keys), never typing.
    connect(m_wndToolBar->m_sizeCombo, &kit::PickOnlyComboBox::picked, this, &CMainFrame::OnDotSizeSelected);
    connect(m_wndToolBar->m_portCombo, &kit::PickOnlyComboBox::picked, this, &CMainFrame::OnPortSelected);
    connect(m_wndToolBar->m_baudCombo, &kit::PickOnlyComboBox::picked, this, &CMainFrame::OnBaudSelected);
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);

    m_wndStatusBar = new kit::StatusBar(this);
    m_wndStatusBar->setIndicators({QString(), QString(), QString(), QStringLiteral("CAP"),
                                   QStringLiteral("NUM"), QStringLiteral("SCRL")});
    setStatusBar(m_wndStatusBar);
    return true;
}

void CMainFrame::CreateMenus()
{
    QHash<int, QList<QKeySequence>> keys;
    for (const commands::Accelerator& a : commands::accelerators())
        keys[a.id].append(QKeySequence(a.keys));

    for (const commands::Menu& m : commands::menuBar()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.title));
        m_router.watchMenu(menu);
        for (const commands::MenuItem& item : m.items) {
            QAction* action = m_router.action(item.id);
            action->setText(QString::fromUtf8(item.text));
            action->setStatusTip(commands::promptOf(item.id));
            menu->addAction(action);
        }
    }
    // Accelerators work everywhere in the window, also for commands without a menu item.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        QAction* action = m_router.action(it.key());
        action->setShortcuts(it.value());
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void CMainFrame::InitialUpdate()
{
    if (CTestView* grid = gridView())
        grid->OnInitialUpdate();
    if (CPreviewPane* text = textPane())
        text->OnInitialUpdate();
}

CContainerView* CMainFrame::GetContainerView() const
{
    return m_wndSplitter ? qobject_cast<CContainerView*>(m_wndSplitter->pane(0, 1)) : nullptr;
}

CFolderListView* CMainFrame::dataPane() const
{
    CContainerView* c = GetContainerView();
    return c ? c->dataPane() : nullptr;
}

CTestView* CMainFrame::gridView() const
{
    CContainerView* c = GetContainerView();
    return c ? c->gridView() : nullptr;
}

CPreviewPane* CMainFrame::textPane() const
{
    CContainerView* c = GetContainerView();
    return c ? c->textPane() : nullptr;
}

int CMainFrame::refreshDotData(int code)
{
    if (code == REFRESH_REGENERATE) {
        if (CPreviewPane* text = textPane())
            text->OnGenerate();
    } else if (CFolderListView* data = dataPane()) {
        data->FormatDataText();
    }
    return 1;
}

void CMainFrame::setStatusPaneText(int pane, const QString& text)
{
    if (m_wndStatusBar)
        m_wndStatusBar->setPaneText(pane, text);
}

void CMainFrame::setMessageText(const QString& text)
{
    setStatusPaneText(0, text);
}

void CMainFrame::updateAllViews(QWidget* sender)
{
    const QList<QWidget*> views = {dataPane(), gridView(), textPane()};
    for (QWidget* view : views) {
        if (!view || view == sender)
            continue;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
            area->viewport()->update();
        else
            view->update();
    }
}

void CMainFrame::setDocumentModified()
{
    if (m_document)
        m_document->SetModifiedFlag(true);
}

bool CMainFrame::OnToggleTextPane()
{
    CContainerView* c = GetContainerView();
    if (m_textPaneShown)
        c->innerSplitter()->hideRow(1);
    else
        c->innerSplitter()->showRow();
    m_textPaneShown = !m_textPaneShown;
    return m_textPaneShown;
}

bool CMainFrame::ToggleDataPane()
{
    CContainerView* c = GetContainerView();
    if (m_dataPaneShown)
        c->outerSplitter()->hideColumn(0);
    else
        c->outerSplitter()->showColumn();
    m_dataPaneShown = !m_dataPaneShown;
    return m_dataPaneShown;
}

void CMainFrame::OnClearAll()
{
    CPreviewPane* text = textPane();
    text->SetTextByProgram(QStringLiteral("  "));
    text->OnGenerate();
    dataPane()->SetTextByProgram(QStringLiteral("  "));
}

void CMainFrame::OnDotSizeSelected()
{
    const QString chosen = m_sizeCombo->itemText(m_sizeCombo->currentIndex());
    const qsizetype match = CFrameToolBar::sizeTexts().indexOf(chosen);
    // An unknown text keeps the size but still starts an empty block.
    theWorkspace().setDotSize(match >= 0 ? GlyphWorkspace::kDotSizes[match] : 0);
    if (CTestView* grid = gridView())
        grid->viewport()->update();
}

void CMainFrame::OnPortSelected(int index)
{
    m_wndToolBar->m_portCombo->choose(index, g_portSettings);
    ApplyPortSettings(this, true);
}

void CMainFrame::OnBaudSelected(int index)
{
    g_portSettings.m_baudText = m_baudCombo->itemText(index);
    g_portSettings.m_baudRate = g_portSettings.m_baudText.toInt();
    ApplyPortSettings(this, true);
}

namespace {
void selectExact(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(-1);
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}
} // namespace

void CMainFrame::SyncPortCombo()
{
    // The dialog may have picked a device this box has not listed yet.
    m_wndToolBar->m_portCombo->refresh();
    selectExact(m_portCombo, g_portSettings.m_portText);
}

void CMainFrame::SyncBaudCombo()
{
    selectExact(m_baudCombo, g_portSettings.m_baudText);
}

void CMainFrame::OnViewToolBar()
{
    m_wndToolBar->setVisible(m_wndToolBar->isHidden());
}

void CMainFrame::OnViewStatusBar()
{
    m_wndStatusBar->setVisible(m_wndStatusBar->isHidden());
}

void CMainFrame::OnUpdateViewToolBar(CommandState& state)
{
    state.checked = !m_wndToolBar->isHidden();
}

void CMainFrame::OnUpdateViewStatusBar(CommandState& state)
{
    state.checked = !m_wndStatusBar->isHidden();
}

void CMainFrame::UpdateIndicators()
{
    const std::optional<kit::LockKeyState> locks = kit::readLockKeys();
    const auto show = [this](int pane, bool on, const char* text) {
        m_wndStatusBar->setPaneText(pane, on ? QString::fromLatin1(text) : QString());
    };
    show(3, locks && locks->caps, "CAP");
    show(4, locks && locks->num, "NUM");
    show(5, locks && locks->scroll, "SCRL");
}

int CMainFrame::shortcutCommand(int folder, int position)
{
    int index = 0;
    for (const ShortcutItem& item : kShortcutItems) {
        if (item.folder != folder)
            continue;
        if (index++ == position)
            return item.command;
    }
    return 0;
}

qintptr CMainFrame::OnShortcutNotify(int code, qintptr value)
{
    switch (code) {
    case kit::SCN_ITEM_CLICKED: {
        // The action belongs to the place that was clicked, whichever item sits there now,
        // and runs directly, whatever pane is active.
        const int folder = m_wndShortcutBar->selectedFolder();
        const int command = shortcutCommand(folder, int(value));
        if (command == 0)
            return 0;
        if (folder == 0) {
            if (CTestView* grid = gridView())
                (grid->*kAnimationOps[value])();
        } else if (command == cmd::PortSettings) {
            m_document->OnPortSettings();
        } else {
            m_document->OnSendData();
        }
        emit shortcutDispatched(command);
        return 0;
    }
    case kit::SCN_ITEM_LABEL_EDITED:
    case kit::SCN_FOLDER_LABEL_EDITED:
    case kit::SCN_ITEM_MOVED:
        return 1;
    default:
        return 0;
    }
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    m_iconAnimator.Step(this);
    QMainWindow::timerEvent(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    m_router.setActivePane(nullptr);
    if (m_document && !m_document->SaveModified()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    OnDestroy();
}

void CMainFrame::OnDestroy()
{
    if (m_iconAnimator.m_timerId != 0) {
        killTimer(m_iconAnimator.m_timerId);
        m_iconAnimator.m_timerId = 0;
    }
}
