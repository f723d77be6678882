#pragma once

#include "kit/AccessibleParts.h"

#include <QIcon>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace kit {

// Notifications the shortcut bar sends to its owner, with what `value` carries.
enum ShortcutNotify {
    SCN_ITEM_CLICKED = 1,        // position of the clicked item in the selected folder
    SCN_ITEM_LABEL_EDITED = 2,   // (label editing is not offered by this bar)
    SCN_FOLDER_LABEL_EDITED = 3, // (ditto)
    SCN_ITEM_MOVED = 4,          // address of a ShortcutDragRecord; non-zero answer = move it
    SCN_FOLDER_CHANGED = 5,      // the new folder index
    SCN_HOT_ITEM = 6,            // position of the item under the mouse, or -1
};

struct ShortcutDragRecord {
    int folder;
    int from; // position of the dragged item
    int to;   // position it ends at
};

class ShortcutBarOwner {
public:
    virtual ~ShortcutBarOwner() = default;
    virtual qintptr OnShortcutNotify(int code, qintptr value) = 0;
};

// An outlook-style bar: folder headers stacked at the top and bottom, the open folder's
// items as large icons with labels between them. Clicking a header opens that folder with a
// short sliding animation; the item under the mouse is framed (the hot item); an item can be
// dragged to another place in its folder. Everything is reported to the owner, synchronously.
//
// Keyboard: the bar is reached with Tab. Up, Down, Home and End move the hot item, which
// then also has a dotted focus frame; Enter or Space clicks it; Left / Right (or Page Up /
// Page Down) open the previous / next folder. Assistive technology sees the folder headers
// (page tabs) and the open folder's items (buttons) as children that can be pressed.
class ShortcutBar : public QWidget, public AccessibleParts {
    Q_OBJECT
public:
    explicit ShortcutBar(QWidget* parent = nullptr);

    void setOwner(ShortcutBarOwner* owner) { m_owner = owner; }
    void setLargeIcons(const QList<QIcon>& icons);
    void setSmallIcons(const QList<QIcon>& icons) { m_smallIcons = icons; }
    void setAnimationPause(int ms) { m_animTimer.setInterval(ms); }
    void setHighlightPeriod(int ms) { m_hotTimer.setInterval(ms); }
    int animationPause() const { return m_animTimer.interval(); }
    int highlightPeriod() const { return m_hotTimer.interval(); }

    int addFolder(const QString& label, qintptr data);
    // Inserts at `position` (-1 or past the end: at the end); returns the position used.
    int insertItem(int folder, int position, const QString& label, int image, qintptr data);

    int folderCount() const { return int(m_folders.size()); }
    QString folderLabel(int folder) const;
    qintptr folderData(int folder) const;
    int itemCount(int folder) const;
    QString itemLabel(int folder, int position) const;
    int itemImage(int folder, int position) const;
    qintptr itemData(int folder, int position) const;

    int selectedFolder() const { return m_selected; }
    // Opens `folder`; with `animate` the headers slide there first.
    void setSelectedFolder(int folder, bool animate = false);
    bool isAnimating() const { return m_animTimer.isActive(); }
    int hotItem() const { return m_hot; }
    // The item the keyboard is on (framed while the bar has the focus), or -1.
    int currentItem() const { return m_current; }

    // Geometry for the current size (items of the selected folder).
    QRect headerRect(int folder) const;
    QRect itemRect(int position) const;
    QRect itemIconRect(int position) const;
    int itemAt(const QPoint& pos) const;
    int headerAt(const QPoint& pos) const;

    QSize sizeHint() const override { return QSize(110, 300); }

    // AccessibleParts: the folder headers, then the items of the open folder.
    QAccessible::Role accessibleRole() const override { return QAccessible::ToolBar; }
    int accessiblePartCount() const override;
    QAccessible::Role accessiblePartRole(int part) const override;
    QString accessiblePartName(int part) const override;
    QRect accessiblePartRect(int part) const override;
    QAccessible::State accessiblePartState(int part) const override;
    bool accessiblePartPressable(int) const override { return true; }
    void accessiblePartPress(int part) override;
    int accessibleFocusPart() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Item {
        QString label;
        int image;
        qintptr data;
    };
    struct Folder {
        QString label;
        qintptr data;
        QList<Item> items;
    };

    qintptr notify(int code, qintptr value);
    void setHot(int position, bool byKeyboard = false);
    // Puts the keyboard on `position` (clamped to the open folder), making it the hot item.
    void setCurrent(int position);
    // Where the keyboard starts in a newly opened folder.
    void resetCurrent();
    // The icon and the label of an item, which a click hits.
    std::pair<QRect, QRect> itemZones(int position) const;
    // Both together: what the focus frame surrounds.
    QRect itemHitRect(int position) const;
    void animationStep();
    void checkHot();
    int headerTop(int folder, int selected) const;
    int dropGap(const QPoint& pos) const;
    QRect gapMarker(int gap) const;

    ShortcutBarOwner* m_owner = nullptr;
    QList<QIcon> m_largeIcons;
    QList<QIcon> m_smallIcons;
    QList<Folder> m_folders;
    int m_selected = -1;
    int m_hot = -1;
    bool m_hotByKeyboard = false; // the keyboard, not the mouse, made the hot item
    int m_current = -1;
    int m_pressed = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
    int m_dropGap = -1;

    // Folder change animation: the headers move from one layout to the other in steps.
    QTimer m_animTimer;
    int m_animTarget = -1;
    int m_animStep = 0;
    // Clears the hot frame once the mouse has left, checked every highlight period.
    QTimer m_hotTimer;
};

} // namespace kit
