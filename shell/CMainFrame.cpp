#include "shell/CMainFrame.h"

#include "serial/PortSettings.h"
#include "views/PortFeedback.h"
#include "core/GlyphWorkspace.h"
#include "kit/CommandIds.h"
#include "kit/FlatSplitter.h"
#include "kit/LockKeys.h"
#include "kit/DisplayFlush.h"
#include "shell/CCustomSizeDlg.h"
#include "shell/COutputFormatDlg.h"
#include "kit/MenuStyle.h"
#include "kit/StatusBar.h"
#include "kit/TabOrder.h"
#include "shell/CFrameToolBar.h"
#include "kit/PickOnlyComboBox.h"
#include "shell/CTestDoc.h"
#include "shell/CommandTable.h"
#include "views/CBitmapPreviewDialog.h"
#include "views/CCharsetDialog.h"
#include "views/CContainerView.h"
#include "views/CFolderListView.h"
#include "views/CPreviewPane.h"
#include "views/CTestView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QActionGroup>
#include <QTimerEvent>

namespace {
const QString kTitle = QStringLiteral("Korvane1.0");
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
    // The bar outlives this object's own part while QWidget deletes the children, and tells
    // its owner when its hot item goes (focus leaving it): nobody is there to answer then.
    if (m_wndShortcutBar)
        m_wndShortcutBar->setOwner(nullptr);
    OnDestroy();
    if (FrameServices::main() == this)
        FrameServices::setMain(nullptr);
}

std::span<const CommandEntry<CMainFrame>> CMainFrame::commandTable()
{
    static const CommandEntry<CMainFrame> table[] = {
        {cmd::ToggleTextPane, &CMainFrame::OnToggleTextPaneCommand},
        {cmd::ClearAll, &CMainFrame::OnClearAll},
        {cmd::OutputFormat, &CMainFrame::OnOutputFormat},
        {cmd::PictureToDots, &CMainFrame::OnPictureToDots},
        {cmd::CharsetLibrary, &CMainFrame::OnCharsetLibrary},
        {cmd::SaveSettings, &CMainFrame::OnSaveSettings},
        {cmd::LoadSettings, &CMainFrame::OnLoadSettings},
        {cmd::Depth1, &CMainFrame::OnDepth<1>, &CMainFrame::OnUpdateDepth<1>},
        {cmd::Depth2, &CMainFrame::OnDepth<2>, &CMainFrame::OnUpdateDepth<2>},
        {cmd::Depth4, &CMainFrame::OnDepth<4>, &CMainFrame::OnUpdateDepth<4>},
        {cmd::Depth8, &CMainFrame::OnDepth<8>, &CMainFrame::OnUpdateDepth<8>},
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
    connect(&m_router, &kit::CommandRouter::commandStarting, this, [this] {
        if (m_wndStatusBar)
            m_wndStatusBar->clearNotice();
    });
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
    // From the tool bar's last box, Tab goes on to the shortcut bar in the left column.
    QWidget::setTabOrder(m_baudCombo, m_wndShortcutBar);

    m_wndStatusBar = new kit::StatusBar(this);
    m_wndStatusBar->setAccessibleName(tr("状态栏"));
    m_wndStatusBar->setIndicators({QString(), QString(), QString(), QStringLiteral("CAP"),
                                   QStringLiteral("NUM"), QStringLiteral("SCRL")});
    setStatusBar(m_wndStatusBar);
    return true;
}

void CMainFrame::CreateMenus()
{
    m_menuStyle = new kit::MenuStyle;
    m_menuStyle->setParent(this);
    QHash<int, QList<QKeySequence>> keys;
    for (const commands::Accelerator& a : commands::accelerators())
        keys[a.id].append(QKeySequence(a.keys));

    for (const commands::Menu& m : commands::menuBar()) {
        QMenu* menu = menuBar()->addMenu(commands::text(m.title));
        menu->setStyle(m_menuStyle);
        m_router.watchMenu(menu);
        for (const commands::MenuItem& item : m.items) {
            if (!item.submenu.empty()) {
                QMenu* sub = menu->addMenu(commands::text(item.text));
                sub->setStyle(m_menuStyle);
                m_router.watchMenu(sub);
                auto* group = new QActionGroup(sub);
                for (const commands::MenuItem& subItem : item.submenu) {
                    QAction* action = m_router.action(subItem.id);
                    action->setText(commands::text(subItem.text));
                    action->setStatusTip(commands::promptOf(subItem.id));
                    sub->addAction(action);
                    group->addAction(action);
                }
                continue;
            }
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = m_router.action(item.id);
            action->setText(commands::text(item.text));
            action->setStatusTip(commands::promptOf(item.id));
            menu->addAction(action);
        }
    }
    // The scan orders show as one radio group; which one is checked comes from the workspace.
    auto* scanOrders = new QActionGroup(this);
    for (int id : {cmd::ScanHorizontal, cmd::ScanVertical, cmd::ScanPage, cmd::ScanBand})
        scanOrders->addAction(m_router.action(id));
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

void CMainFrame::ChooseDepth(unsigned bits)
{
    // The text pane draws the levels, so it makes the choice and generates again.
    if (CPreviewPane* text = textPane())
        text->SetBitsPerPixel(bits);
    if (CTestView* grid = gridView())
        grid->DepthChanged();
}

void CMainFrame::UpdateDepth(unsigned bits, CommandState& state)
{
    state.enabled = true;
    state.checked = theWorkspace().m_bitsPerPixel == bits;
}

int CMainFrame::refreshDotData(int code)
{
    if (code == REFRESH_REGENERATE) {
        if (CPreviewPane* text = textPane())
            text->OnRegenerate();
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

void CMainFrame::showNotice(const QString& text)
{
    if (m_wndStatusBar)
        m_wndStatusBar->setNotice(text);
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
        // The grid also follows what it is drawing: levels, or a colour picture's palette.
        if (auto* grid = qobject_cast<CTestView*>(view))
            grid->OnUpdate();
        else if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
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
    GlyphWorkspace& ws = theWorkspace();
    const QString chosen = m_sizeCombo->itemText(m_sizeCombo->currentIndex());
    if (chosen == CFrameToolBar::customSizeText()) {
        CCustomSizeDlg dialog(ws.m_dotWidth, ws.m_dotHeight, this);
        if (dialog.exec() != QDialog::Accepted) {
            // Nothing chosen: the box shows the size in force again.
            ShowDotSize(ws.m_dotWidth, ws.m_dotHeight);
            return;
        }
        ws.setDotSize(dialog.dotWidth(), dialog.dotHeight());
        ShowDotSize(ws.m_dotWidth, ws.m_dotHeight);
    } else {
        const qsizetype match = CFrameToolBar::sizeTexts().indexOf(chosen);
        const QStringList sides = chosen.split(QChar(0xD7));
        if (match >= 0)
            ws.setDotSize(GlyphWorkspace::kDotSizes[match]);
        else if (sides.size() == 2)
            ws.setDotSize(sides[0].toUInt(), sides[1].toUInt()); // the custom size's own item
        else
            ws.setDotSize(0); // an unknown text keeps the size but still starts an empty block
    }
    if (CTestView* grid = gridView())
        grid->viewport()->update();
}

void CMainFrame::ShowDotSize(unsigned width, unsigned height)
{
    const QString text = QStringLiteral("%1×%2").arg(width).arg(height);
    const int tenSizes = int(CFrameToolBar::sizeTexts().size());
    int index = m_sizeCombo->findText(text);
    if (index < 0 || index > tenSizes) {
        // One item of its own for the custom size, replaced by the next custom size.
        const int custom = m_sizeCombo->count() - 1;
        if (custom > tenSizes)
            m_sizeCombo->setItemText(tenSizes, text);
        else
            m_sizeCombo->insertItem(tenSizes, text);
        index = tenSizes;
    }
    m_sizeCombo->setCurrentIndex(index);
}

void CMainFrame::OnOutputFormat()
{
    GlyphWorkspace& ws = theWorkspace();
    COutputFormatDlg dialog(ws.m_textOptions, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ws.m_textOptions = dialog.options();
    refreshDotData(REFRESH_AFTER_FORMAT);
}

void CMainFrame::OnPictureToDots()
{
    const GlyphWorkspace& ws = theWorkspace();
    CPreviewPane* text = textPane();
    if (const std::optional<PictureResult> picture =
            showBitmapPreview(this, ws.m_dotWidth, ws.m_dotHeight, PreviewFilter::AllPictures);
        picture && text)
        text->GeneratePicture(*picture);
}

void CMainFrame::OnCharsetLibrary()
{
    const CPreviewPane* pane = textPane();
    CCharsetDialog dialog(pane ? pane->font() : QFont(), theWorkspace(), this);
    dialog.exec();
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

bool CMainFrame::focusNextPrevChild(bool next)
{
    // Going back, the shortcut bar comes before the tool bar's boxes: Shift+Tab from the size
    // box reaches it just as Tab from the baud box does, and every stop stays reachable.
    if (!next) {
        if (QWidget* to = kit::backtabTarget(this, QApplication::focusWidget(), m_wndShortcutBar, m_sizeCombo)) {
            to->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QMainWindow::focusNextPrevChild(next);
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (m_iconAnimator.Step(this))
        kit::flushWindowSystem();
    QMainWindow::timerEvent(event);
}

void CMainFrame::changeEvent(QEvent* event)
{
    // Nobody sees the icon of a minimised window: the animation rests until it is shown
    // again, and the closed frame (timer id 0 after OnDestroy) never restarts it.
    if (event->type() == QEvent::WindowStateChange && !m_closed) {
        if (isMinimized() && m_iconAnimator.m_timerId != 0) {
            killTimer(m_iconAnimator.m_timerId);
            m_iconAnimator.m_timerId = 0;
        } else if (!isMinimized() && m_iconAnimator.m_timerId == 0) {
            m_iconAnimator.m_timerId = startTimer(kIconTimerPeriod);
        }
    }
    QMainWindow::changeEvent(event);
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
    m_closed = true;
    if (m_iconAnimator.m_timerId != 0) {
        killTimer(m_iconAnimator.m_timerId);
        m_iconAnimator.m_timerId = 0;
    }
}
