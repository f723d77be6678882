#include "kit/AccessibleParts.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace kit {
namespace {

AccessibleParts* partsOf(QWidget* w)
{
    return dynamic_cast<AccessibleParts*>(w);
}

// One painted part. It holds no state of its own: everything is asked of the widget, so
// it stays right while the widget's parts change (another folder opened, a pane's text).
class PartInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartInterface(QWidget* widget, int part)
        : m_widget(widget)
        , m_part(part)
    {
    }

    bool isValid() const override
    {
        return m_widget && m_part < parts()->accessiblePartCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_widget ? m_widget->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_widget ? QAccessible::queryAccessibleInterface(m_widget) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? parts()->accessiblePartName(m_part) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = parts()->accessiblePartRect(m_part);
        return r.isEmpty() ? QRect() : QRect(m_widget->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        return isValid() ? parts()->accessiblePartRole(m_part) : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s = parts()->accessiblePartState(m_part);
        if (parts()->accessiblePartRect(m_part).isEmpty() || !m_widget->isVisible())
            s.invisible = true;
        if (!m_widget->isEnabled())
            s.disabled = true;
        if (m_widget->focusPolicy() != Qt::NoFocus && parts()->accessiblePartPressable(m_part))
            s.focusable = true;
        if (m_widget->hasFocus() && parts()->accessibleFocusPart() == m_part)
            s.focused = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface && isValid()
            && parts()->accessiblePartPressable(m_part))
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() && parts()->accessiblePartPressable(m_part) ? QStringList{pressAction()}
                                                                     : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid() && parts()->accessiblePartPressable(m_part))
            parts()->accessiblePartPress(m_part);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    AccessibleParts* parts() const { return partsOf(m_widget); }

    QPointer<QWidget> m_widget;
    int m_part;
};

// The widget itself, with its parts as children. The part interfaces are made on first
// use, kept for the widget's life (so each part keeps one identity) and deleted with it.
class PartsWidgetInterface : public QAccessibleWidget {
public:
    explicit PartsWidgetInterface(QWidget* widget)
        : QAccessibleWidget(widget, partsOf(widget)->accessibleRole())
    {
    }
    ~PartsWidgetInterface() override
    {
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return parts()->accessiblePartCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (m_children.size() <= index) {
            auto* part = new PartInterface(widget(), int(m_children.size()));
            m_children.append(QAccessible::registerAccessibleInterface(part));
        }
        return QAccessible::accessibleInterface(m_children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        const qsizetype i = m_children.indexOf(id);
        return i < childCount() ? int(i) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (parts()->accessiblePartRect(i).contains(at))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const int part = parts()->accessibleFocusPart();
        return widget()->hasFocus() && part >= 0 ? child(part) : nullptr;
    }

private:
    AccessibleParts* parts() const { return partsOf(widget()); }

    mutable QList<QAccessible::Id> m_children;
};

QAccessibleInterface* partsFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    return partsOf(widget) ? new PartsWidgetInterface(widget) : nullptr;
}

void notify(QWidget* widget, int part, QAccessible::Event type)
{
    if (!QAccessible::isActive() || !widget)
        return;
    QAccessibleEvent event(widget, type);
    event.setChild(part);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void installAccessibleParts()
{
    static const bool once = [] {
        QAccessible::installFactory(partsFactory);
        return true;
    }();
    (void)once;
}

void notifyAccessiblePartFocus(QWidget* widget, int part)
{
    notify(widget, part, QAccessible::Focus);
}

void notifyAccessiblePartName(QWidget* widget, int part)
{
    notify(widget, part, QAccessible::NameChanged);
}

} // namespace kit
