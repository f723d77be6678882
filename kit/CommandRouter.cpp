#include "kit/CommandRouter.h"

#include "kit/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>

namespace kit {

CommandRouter::CommandRouter(QObject* parent)
    : QObject(parent)
{
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &CommandRouter::updateCommandUi);
    // State can also change without input (timers, the serial engine): look again now and then.
    m_idleTick.setInterval(500);
    connect(&m_idleTick, &QTimer::timeout, this, &CommandRouter::updateCommandUi);
    m_idleTick.start();
    qApp->installEventFilter(this);
}

CommandRouter::~CommandRouter()
{
    qApp->removeEventFilter(this);
}

QAction* CommandRouter::action(int id)
{
    if (QAction* a = m_actions.value(id))
        return a;
    auto* a = new QAction(this);
    a->setData(id);
    a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, id] { execute(id); });
    m_actions.insert(id, a);
    return a;
}

QAction* CommandRouter::findAction(int id) const
{
    return m_actions.value(id);
}

void CommandRouter::registerPane(QWidget* pane, CommandTarget* target)
{
    m_panes.append(Pane{pane, target});
}

void CommandRouter::setActivePane(QWidget* pane)
{
    if (pane && !paneOf(pane))
        return;
    if (m_activePane == pane)
        return;
    m_activePane = pane;
    emit activePaneChanged(pane);
    scheduleUpdate();
}

const CommandRouter::Pane* CommandRouter::paneOf(const QWidget* w) const
{
    for (; w; w = w->parentWidget()) {
        for (const Pane& p : m_panes) {
            if (p.widget == w)
                return &p;
        }
    }
    return nullptr;
}

bool CommandRouter::execute(int id)
{
    CommandState state;
    bool handled = false;
    state = queryState(id, &handled);
    if (!handled || !state.enabled)
        return false;
    emit commandStarting(id);
    routeTo(id, nullptr, true);
    scheduleUpdate();
    return true;
}

CommandState CommandRouter::queryState(int id, bool* handled)
{
    CommandState state;
    const bool h = routeTo(id, &state, false);
    if (handled)
        *handled = h;
    return state;
}

bool CommandRouter::routeTo(int id, CommandState* state, bool run)
{
    auto ask = [&](CommandTarget* t) {
        if (!t)
            return false;
        return run ? t->onCommand(id) : t->onUpdateCommand(id, *state);
    };
    if (const Pane* pane = paneOf(m_activePane)) {
        if (ask(pane->target) || viewCommand(id, run) || ask(m_document))
            return true;
    }
    return ask(m_frame) || ask(m_application);
}

bool CommandRouter::viewCommand(int id, bool run)
{
    if (id != cmd::NextPane && id != cmd::PrevPane)
        return false;
    if (run)
        activateNeighbour(id == cmd::NextPane ? 1 : -1);
    return true;
}

QWidget* CommandRouter::firstPaneIn(QWidget* w, int step) const
{
    if (!w || w->isHidden())
        return nullptr;
    if (const Pane* p = paneOf(w); p && p->widget == w)
        return w;
    if (auto* splitter = qobject_cast<QSplitter*>(w)) {
        const int n = splitter->count();
        for (int i = 0; i < n; ++i) {
            if (QWidget* found = firstPaneIn(splitter->widget(step > 0 ? i : n - 1 - i), step))
                return found;
        }
    }
    return nullptr;
}

void CommandRouter::activateNeighbour(int step)
{
    QWidget* pane = m_activePane;
    auto* splitter = pane ? qobject_cast<QSplitter*>(pane->parentWidget()) : nullptr;
    if (!splitter)
        return;
    const int n = splitter->count();
    const int at = splitter->indexOf(pane);
    for (int k = 1; k <= n; ++k) {
        QWidget* candidate = firstPaneIn(splitter->widget(((at + step * k) % n + n) % n), step);
        if (candidate) {
            setActivePane(candidate);
            candidate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void CommandRouter::updateCommandUi()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        bool handled = false;
        const CommandState state = queryState(it.key(), &handled);
        QAction* a = it.value();
        a->setEnabled(handled && state.enabled);
        if (handled && state.checked) {
            a->setCheckable(true);
            a->setChecked(*state.checked);
        } else if (a->isCheckable()) {
            a->setChecked(false);
            a->setCheckable(false);
        }
    }
    emit idle();
}

void CommandRouter::scheduleUpdate()
{
    if (!m_soon.isActive())
        m_soon.start();
}

void CommandRouter::watchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, &CommandRouter::updateCommandUi);
}

bool CommandRouter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType()) {
            // Only the widget that was hit counts: an unaccepted press travels on to the
            // parents, and the container around a pane must not take over then.
            auto* w = static_cast<QWidget*>(watched);
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QWidget* child = w->childAt(at);
            // Dragging a splitter bar leaves the active pane as it is.
            const bool splitterBar = qobject_cast<QSplitterHandle*>(w) != nullptr;
            if (!splitterBar && (!child || child->testAttribute(Qt::WA_TransparentForMouseEvents))) {
                if (const Pane* p = paneOf(w))
                    setActivePane(p->widget);
            }
        }
        scheduleUpdate();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
        scheduleUpdate();
        break;
    default:
        break;
    }
    return false;
}

} // namespace kit
