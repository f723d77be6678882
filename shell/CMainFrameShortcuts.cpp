// The shortcut bar of the main frame: its folders, items and icons, and what a click on an
// item does.
#include "shell/CMainFrame.h"

#include "kit/CommandIds.h"
#include "shell/CTestDoc.h"
#include "views/CTestView.h"

#include <QIcon>
#include <QPixmap>

namespace {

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
    {0, QT_TRANSLATE_NOOP("CMainFrame", "左移"), 1, cmd::MoveLeft},      {0, QT_TRANSLATE_NOOP("CMainFrame", "右移"), 2, cmd::MoveRight},
    {0, QT_TRANSLATE_NOOP("CMainFrame", "上移"), 3, cmd::MoveUp},        {0, QT_TRANSLATE_NOOP("CMainFrame", "下移"), 4, cmd::MoveDown},
    {0, QT_TRANSLATE_NOOP("CMainFrame", "停止"), 5, cmd::StopMoving},    {0, QT_TRANSLATE_NOOP("CMainFrame", "复位"), 6, cmd::ResetPosition},
    {1, QT_TRANSLATE_NOOP("CMainFrame", "设置"), 7, cmd::PortSettings},  {1, QT_TRANSLATE_NOOP("CMainFrame", "通讯"), 8, cmd::SendData},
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

void CMainFrame::FillShortcutBar()
{
    for (const char* path : kShortcutIcons) {
        const QIcon icon = loadIcon(path);
        m_largeIcons.append(icon);
        m_smallIcons.append(icon);
    }
    m_wndShortcutBar->setLargeIcons(m_largeIcons);
    m_wndShortcutBar->setSmallIcons(m_smallIcons);
    m_wndShortcutBar->setAccessibleName(tr("快捷栏"));
    m_wndShortcutBar->setAnimationPause(20);
    m_wndShortcutBar->setHighlightPeriod(200);
    m_wndShortcutBar->addFolder(tr("模拟动画"), 0);
    m_wndShortcutBar->addFolder(tr("串口通信"), 1);
    for (const ShortcutItem& item : kShortcutItems)
        m_wndShortcutBar->insertItem(item.folder, -1, tr(item.label), item.image, 0);
    m_wndShortcutBar->setSelectedFolder(0);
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
