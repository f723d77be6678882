#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

class QWidget;

namespace kit {

// A widget that paints parts of its own (the shortcut bar's folders and items, the status
// bar's panes) implements this to show each part to assistive technology as a child with a
// role, a name, a place and, where it has one, a press action. The widget class calls
// installAccessibleParts() once, e.g. in its constructor.
class AccessibleParts {
public:
    virtual ~AccessibleParts() = default;

    virtual QAccessible::Role accessibleRole() const = 0;
    virtual int accessiblePartCount() const = 0;
    virtual QAccessible::Role accessiblePartRole(int part) const = 0;
    virtual QString accessiblePartName(int part) const = 0;
    // In the widget's coordinates; an empty rectangle marks a part not shown now.
    virtual QRect accessiblePartRect(int part) const = 0;
    virtual QAccessible::State accessiblePartState(int part) const { return {}; }
    virtual bool accessiblePartPressable(int part) const { return false; }
    virtual void accessiblePartPress(int part) {}
    // The part that has the keyboard focus while the widget has it, or -1.
    virtual int accessibleFocusPart() const { return -1; }
};

void installAccessibleParts();

// Tell assistive technology (when one listens) that `part` of `widget` now has the focus,
// or that its name changed.
void notifyAccessiblePartFocus(QWidget* widget, int part);
void notifyAccessiblePartName(QWidget* widget, int part);

} // namespace kit
