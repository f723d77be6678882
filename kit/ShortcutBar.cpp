/*
 * Draws a bar of folders, each shown as a header button; only the selected folder's items show, as
 * a column of large icons with labels below its header. Headers up to and including the selected
 * one stack from the top and the rest from the bottom; a folder change slides the headers over
 * eight timer steps, during which items are neither drawn nor hit. Mouse and keyboard share one
 * hot item (raised frame), and the keyboard also keeps a current item (dotted frame). Clicks,
 * drags, hot changes and folder changes reach the owner through notify. Accessibility parts number
 * the folders first, then the selected folder's items.
 */
#include "kit/ShortcutBar.h"

#include "kit/Edge.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace kit {
namespace {
constexpr int kHeaderHeight = 22;
// Each item takes a 66-pixel-high cell. With folder 0 selected the items start at 22 + 6 = 28, so
// item 2 spans 160 to 226.
constexpr int kItemCell = 66;
constexpr int kItemsTopGap = 6;
constexpr int kIconSize = 32;
// At the 20 ms interval set in the constructor, a folder slide lasts about 160 ms.
constexpr int kAnimSteps = 8;
} // namespace

ShortcutBar::ShortcutBar(QWidget* parent)
    : QWidget(parent)
{
    installAccessibleParts();
    setMouseTracking(true);
    // Tab reaches the bar; a click leaves the keyboard where it was (in the text pane).
    setFocusPolicy(Qt::TabFocus);
    // paintEvent fills the whole rect itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    m_animTimer.setInterval(20);
    connect(&m_animTimer, &QTimer::timeout, this, &ShortcutBar::animationStep);
    // While an item is hot, checkHot runs every 200 ms and drops a hot item the mouse chose once
    // the cursor is outside the bar and no press is held.
    m_hotTimer.setInterval(200);
    connect(&m_hotTimer, &QTimer::timeout, this, &ShortcutBar::checkHot);
}

void ShortcutBar::setLargeIcons(const QList<QIcon>& icons)
{
    m_largeIcons = icons;
    update();
}

int ShortcutBar::addFolder(const QString& label, qintptr data)
{
    m_folders.append(Folder{label, data, {}});
    // The first folder added becomes the selected one; later folders leave the selection alone.
    if (m_selected < 0)
        m_selected = 0;
    update();
    return int(m_folders.size()) - 1;
}

int ShortcutBar::insertItem(int folder, int position, const QString& label, int image,
                            qintptr data)
{
    if (folder < 0 || folder >= m_folders.size())
        return -1;
    QList<Item>& items = m_folders[folder].items;
    // A position out of range, -1 for example, appends at the end; the return value is where the
    // item actually went.
    if (position < 0 || position > items.size())
        position = int(items.size());
    items.insert(position, Item{label, image, data});
    update();
    return position;
}

QString ShortcutBar::folderLabel(int folder) const
{
    // An out-of-range folder gives an empty label here, and 0 data in folderData.
    return folder >= 0 && folder < m_folders.size() ? m_folders[folder].label : QString();
}

qintptr ShortcutBar::folderData(int folder) const
{
    return folder >= 0 && folder < m_folders.size() ? m_folders[folder].data : 0;
}

int ShortcutBar::itemCount(int folder) const
{
    return folder >= 0 && folder < m_folders.size() ? int(m_folders[folder].items.size()) : 0;
}

QString ShortcutBar::itemLabel(int folder, int position) const
{
    return position >= 0 && position < itemCount(folder) ? m_folders[folder].items[position].label
                                                         : QString();
}

int ShortcutBar::itemImage(int folder, int position) const
{
    return position >= 0 && position < itemCount(folder) ? m_folders[folder].items[position].image
                                                         : -1;
}

qintptr ShortcutBar::itemData(int folder, int position) const
{
    return position >= 0 && position < itemCount(folder) ? m_folders[folder].items[position].data
                                                         : 0;
}

void ShortcutBar::setSelectedFolder(int folder, bool animate)
{
    // An out-of-range or already selected folder does nothing, so Left on the first folder or
    // Right on the last is a no-op.
    if (folder < 0 || folder >= m_folders.size() || folder == m_selected)
        return;
    setHot(-1);
    // m_selected keeps naming the old folder until the last step, so headerRect can place the
    // headers between the two layouts meanwhile.
    if (animate && isVisible()) {
        m_animTarget = folder;
        m_animStep = 0;
        m_animTimer.start();
        return;
    }
    // Without animation the change takes effect at once and, unlike animationStep, sends no
    // SCN_FOLDER_CHANGED.
    m_selected = folder;
    resetCurrent();
    update();
}

void ShortcutBar::animationStep()
{
    // Step 8 ends the slide: the target becomes selected, the current item resets, and the owner
    // learns of the new folder.
    if (++m_animStep >= kAnimSteps) {
        m_animTimer.stop();
        m_selected = m_animTarget;
        m_animTarget = -1;
        resetCurrent();
        update();
        notify(SCN_FOLDER_CHANGED, m_selected);
        return;
    }
    update();
}

int ShortcutBar::headerTop(int folder, int selected) const
{
    const int n = int(m_folders.size());
    // Example with 4 folders, selected 1 and height 300: folders 0 and 1 sit at 0 and 22, folder 2
    // at 300 - 2 * 22 = 256, and folder 3 at 278.
    return folder <= selected ? folder * kHeaderHeight : height() - (n - folder) * kHeaderHeight;
}

QRect ShortcutBar::headerRect(int folder) const
{
    if (folder < 0 || folder >= m_folders.size())
        return {};
    int top = headerTop(folder, m_selected);
    if (m_animTimer.isActive()) {
        const int to = headerTop(folder, m_animTarget);
        // During a slide each header moves linearly from its place under the old selection toward
        // its place under the target; at step 4 of 8 it is halfway.
        top += (to - top) * m_animStep / kAnimSteps;
    }
    return QRect(0, top, width(), kHeaderHeight);
}

QRect ShortcutBar::itemRect(int position) const
{
    if (m_selected < 0 || position < 0 || position >= itemCount(m_selected))
        return {};
    const int top = (m_selected + 1) * kHeaderHeight + kItemsTopGap + position * kItemCell;
    return QRect(0, top, width(), kItemCell);
}

QRect ShortcutBar::itemIconRect(int position) const
{
    const QRect cell = itemRect(position);
    if (cell.isNull())
        return {};
    // The icon is centred on the cell (one pixel to the right) and sits 4 pixels below the cell's
    // top.
    return QRect(cell.center().x() - kIconSize / 2 + 1, cell.top() + 4, kIconSize, kIconSize);
}

std::pair<QRect, QRect> ShortcutBar::itemZones(int position) const
{
    // The icon and its label answer, not the empty room beside them.
    const QRect icon = itemIconRect(position).adjusted(-3, -3, 3, 3);
    // An empty rect means there is no such item, and both zones come back empty.
    if (icon.isEmpty())
        return {};
    const QFontMetrics fm(font());
    const int labelWidth = fm.horizontalAdvance(itemLabel(m_selected, position)) + 8;
    // The label zone is the text width plus 8, centred on the bar, and starts on the bottom row of
    // the padded icon.
    const QRect label(width() / 2 - labelWidth / 2, icon.bottom(), labelWidth, fm.height() + 6);
    return {icon, label};
}

QRect ShortcutBar::itemHitRect(int position) const
{
    const auto [icon, label] = itemZones(position);
    // The union is kept one pixel in from the bar's left and right edges.
    return icon.united(label).intersected(rect().adjusted(1, 0, -1, 0));
}

int ShortcutBar::itemAt(const QPoint& pos) const
{
    // Nothing counts as an item during a slide, or under a header, and the bottom headers can lie
    // over items.
    if (m_animTimer.isActive() || headerAt(pos) >= 0)
        return -1;
    for (int i = 0; i < itemCount(m_selected); ++i) {
        const auto [icon, label] = itemZones(i);
        if (icon.contains(pos) || label.contains(pos))
            return i;
    }
    return -1;
}

int ShortcutBar::headerAt(const QPoint& pos) const
{
    for (int f = 0; f < m_folders.size(); ++f) {
        if (headerRect(f).contains(pos))
            return f;
    }
    return -1;
}

qintptr ShortcutBar::notify(int code, qintptr value)
{
    // Without an owner every notice answers 0, and for SCN_ITEM_MOVED that refuses the move.
    return m_owner ? m_owner->OnShortcutNotify(code, value) : 0;
}

void ShortcutBar::setHot(int position, bool byKeyboard)
{
    // The keyboard flag is set even when the hot item is unchanged, so hovering the mouse over the
    // keyboard's item clears it.
    m_hotByKeyboard = byKeyboard && position >= 0;
    if (position == m_hot)
        return;
    const int old = m_hot;
    m_hot = position;
    if (old >= 0)
        update(itemRect(old));
    if (m_hot >= 0) {
        update(itemRect(m_hot));
        // The poll timer runs only while something is hot.
        m_hotTimer.start();
    } else {
        m_hotTimer.stop();
    }
    // The owner hears of every change, with -1 when no item is hot.
    notify(SCN_HOT_ITEM, m_hot);
}

void ShortcutBar::checkHot()
{
    // A hot item the keyboard chose stays while the mouse is elsewhere.
    if (!m_hotByKeyboard && !rect().contains(mapFromGlobal(QCursor::pos())) && m_pressed < 0)
        setHot(-1);
}

void ShortcutBar::setCurrent(int position)
{
    const int count = itemCount(m_selected);
    // Example with 3 items: Down from item 2 asks for 3 and stays at 2, and Up from 0 asks for -1
    // and stays at 0. An empty folder gives -1.
    position = count > 0 ? std::clamp(position, 0, count - 1) : -1;
    const int old = m_current;
    m_current = position;
    if (old >= 0)
        update(itemHitRect(old).adjusted(-2, -2, 2, 2));
    if (m_current >= 0)
        update(itemHitRect(m_current).adjusted(-2, -2, 2, 2));
    // The current item also becomes the hot one, flagged as chosen by the keyboard.
    setHot(m_current, true);
    if (hasFocus() && m_current >= 0 && m_current != old)
        notifyAccessiblePartFocus(this, folderCount() + m_current);
}

void ShortcutBar::resetCurrent()
{
    // After a folder change the old position means nothing. With focus the first item becomes
    // current; without focus none is, until focus arrives.
    m_current = -1;
    if (hasFocus())
        setCurrent(0);
}

void ShortcutBar::keyPressEvent(QKeyEvent* event)
{
    // Keys are swallowed during a slide, while m_selected still names the old folder.
    if (m_animTimer.isActive()) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrent(m_current - 1);
        break;
    case Qt::Key_Down:
        setCurrent(m_current + 1);
        break;
    case Qt::Key_Home:
        setCurrent(0);
        break;
    case Qt::Key_End:
        setCurrent(itemCount(m_selected) - 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        setSelectedFolder(m_selected - 1, true);
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        setSelectedFolder(m_selected + 1, true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current >= 0)
            notify(SCN_ITEM_CLICKED, m_current);
        break;
    default:
        // Other keys go to QWidget and are not accepted here, so Tab and the like keep working.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ShortcutBar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    setCurrent(m_current < 0 ? 0 : m_current);
    // setCurrent announces focus only when the current item changes, so this also announces
    // regaining focus on the same item.
    if (m_current >= 0)
        notifyAccessiblePartFocus(this, folderCount() + m_current);
}

void ShortcutBar::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Only a hot item the keyboard chose is dropped; one under the mouse stays.
    if (m_hotByKeyboard)
        setHot(-1);
    update();
}

int ShortcutBar::accessiblePartCount() const
{
    // During a slide only the folder headers are exposed as parts.
    return folderCount() + (m_animTimer.isActive() ? 0 : itemCount(m_selected));
}

QAccessible::Role ShortcutBar::accessiblePartRole(int part) const
{
    return part < folderCount() ? QAccessible::PageTab : QAccessible::Button;
}

QString ShortcutBar::accessiblePartName(int part) const
{
    return part < folderCount() ? folderLabel(part) : itemLabel(m_selected, part - folderCount());
}

QRect ShortcutBar::accessiblePartRect(int part) const
{
    return part < folderCount() ? headerRect(part) : itemHitRect(part - folderCount());
}

QAccessible::State ShortcutBar::accessiblePartState(int part) const
{
    QAccessible::State s;
    if (part < folderCount()) {
        s.selected = part == m_selected;
        s.selectable = true;
    } else {
        // Only item parts carry a state, hot tracking.
        s.hotTracked = part - folderCount() == m_hot;
    }
    return s;
}

void ShortcutBar::accessiblePartPress(int part)
{
    // Pressing a folder part slides to it; pressing an item part does nothing during a slide.
    if (part < folderCount())
        setSelectedFolder(part, true);
    else if (!m_animTimer.isActive())
        notify(SCN_ITEM_CLICKED, part - folderCount());
}

int ShortcutBar::accessibleFocusPart() const
{
    return m_current >= 0 && !m_animTimer.isActive() ? folderCount() + m_current : -1;
}

int ShortcutBar::dropGap(const QPoint& pos) const
{
    const int n = itemCount(m_selected);
    const int top = (m_selected + 1) * kHeaderHeight + kItemsTopGap;
    // Rounds to the nearest gap between cells. With folder 0 selected, y = 100 gives (100 - 28 +
    // 33) / 66 = 1, the gap after item 0. The clamp keeps the result between 0 and the item count.
    const int gap = (pos.y() - top + kItemCell / 2) / kItemCell;
    return std::clamp(pos.y() < top ? 0 : gap, 0, n);
}

QRect ShortcutBar::gapMarker(int gap) const
{
    const int top = (m_selected + 1) * kHeaderHeight + kItemsTopGap + gap * kItemCell;
    // A 4-pixel bar centred on the gap line, inset 6 pixels from each side.
    return QRect(6, top - 2, width() - 12, 4);
}

void ShortcutBar::mousePressEvent(QMouseEvent* event)
{
    // Only the left button acts, and nothing acts during a slide.
    if (event->button() != Qt::LeftButton || m_animTimer.isActive())
        return;
    const QPoint pos = event->position().toPoint();
    const int header = headerAt(pos);
    if (header >= 0) {
        // A header click selects that folder and starts no item press.
        setSelectedFolder(header, true);
        return;
    }
    // A press on empty room stores -1, so the later move and release do nothing with it.
    m_pressed = itemAt(pos);
    m_pressPos = pos;
    m_dragging = false;
    if (m_pressed >= 0)
        update(itemRect(m_pressed));
}

void ShortcutBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressed < 0) {
        // Hover tracking applies only while no button is held.
        if (!(event->buttons() & Qt::LeftButton))
            setHot(itemAt(pos));
        return;
    }
    // A drag starts once the cursor has moved the platform's drag distance (Manhattan length) from
    // the press.
    if (!m_dragging
        && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        setCursor(Qt::DragMoveCursor);
    }
    if (m_dragging) {
        const int gap = dropGap(pos);
        // The marker is repainted only when the gap changes.
        if (gap != m_dropGap) {
            m_dropGap = gap;
            update();
        }
    }
}

void ShortcutBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressed < 0)
        return;
    const int pressed = m_pressed;
    const bool dragging = m_dragging;
    const QPoint pos = event->position().toPoint();
    // Press and drag state is cleared before the owner is notified, so a click or a refused move
    // leaves the bar idle.
    m_pressed = -1;
    m_dragging = false;
    m_dropGap = -1;
    unsetCursor();
    update();
    if (dragging) {
        const int gap = dropGap(pos);
        // Dropping into the gap just before or after the item leaves it where it is.
        const int to = gap > pressed ? gap - 1 : gap;
        // Example: item 1 dropped in gap 3 (after item 2) gives to = 2 and lands after the old
        // item 2; dropped in gap 1 or 2 it stays put.
        if (to == pressed)
            return;
        ShortcutDragRecord record{m_selected, pressed, to};
        // The record lives on the stack, so its address is valid only during the call. Only a
        // nonzero answer moves the item here.
        if (notify(SCN_ITEM_MOVED, reinterpret_cast<qintptr>(&record)) != 0) {
            QList<Item>& items = m_folders[m_selected].items;
            items.move(pressed, to);
            setHot(-1);
            update();
        }
        return;
    }
    // A click counts only when released over the item it was pressed on.
    if (itemAt(pos) == pressed)
        notify(SCN_ITEM_CLICKED, pressed);
}

void ShortcutBar::leaveEvent(QEvent*)
{
    // A mouse-chosen hot item is dropped on leave unless a press is held.
    if (m_pressed < 0 && !m_hotByKeyboard)
        setHot(-1);
}

void ShortcutBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background is a fixed colour, not taken from the palette.
    const QColor background(58, 110, 165);
    p.fillRect(rect(), background);

    // No items are drawn during a slide.
    if (!m_animTimer.isActive() && m_selected >= 0) {
        const QFontMetrics fm(font());
        for (int i = 0; i < itemCount(m_selected); ++i) {
            const QRect icon = itemIconRect(i);
            const int image = itemImage(m_selected, i);
            // An image index outside the icon list skips the icon; the label is still drawn.
            if (image >= 0 && image < m_largeIcons.size())
                m_largeIcons[image].paint(&p, icon);
            const QRect frame = icon.adjusted(-3, -3, 2, 2);
            const bool pressed = i == m_pressed && !m_dragging;
            // No hot frame shows while any item is pressed, and the item being dragged is not
            // drawn sunken.
            if (pressed || (i == m_hot && m_pressed < 0)) {
                // Raised frame for the hot item, sunken while pressed.
                const QColor light(235, 235, 235), dark(30, 30, 30);
                drawEdge(p, frame, pressed ? dark : light, pressed ? light : dark);
            }
            // The label sits 4 pixels below the icon and is elided to the bar's width less 4.
            const QRect label(0, icon.bottom() + 4, width(), fm.height() + 2);
            p.setPen(Qt::white);
            p.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                       fm.elidedText(itemLabel(m_selected, i), Qt::ElideRight, width() - 4));
        }
        if (hasFocus() && m_current >= 0) {
            p.setPen(QPen(Qt::white, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(itemHitRect(m_current).adjusted(-1, -1, 0, 0));
        }
        if (m_dragging && m_dropGap >= 0)
            p.fillRect(gapMarker(m_dropGap), Qt::black);
    }

    // Headers are drawn after the items, so they cover items that reach under the bottom headers.
    for (int f = 0; f < m_folders.size(); ++f) {
        const QRect r = headerRect(f);
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.text = m_folders[f].label;
        opt.state |= QStyle::State_Raised;
        // initFrom copies the widget's focus, so it is cleared here to keep a focus frame off
        // every header.
        opt.state &= ~QStyle::State_HasFocus;
        style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
    }
}

} // namespace kit
