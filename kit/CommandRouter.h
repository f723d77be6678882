#pragma once

#include "kit/CommandTarget.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAction;
class QMenu;
class QWidget;

namespace kit {

// One QAction per command id, shared by menu items, tool bar buttons and accelerators.
// A command runs along the route active pane -> document -> frame -> application; the first
// target with a handler runs it. The same route answers the enable/check state, asked when
// the program goes idle and whenever a menu opens; a command nobody handles is disabled.
//
// The document is reached only through a pane: before the user has clicked into a pane (or
// moved to one with F6 / Shift+F6) none is active, and only frame and application commands
// work, even when some pane already holds the keyboard focus.
class CommandRouter : public QObject {
    Q_OBJECT
public:
    explicit CommandRouter(QObject* parent = nullptr);
    ~CommandRouter() override;

    // The action of `id`, created on first use; triggering it routes the command.
    QAction* action(int id);
    QAction* findAction(int id) const;
    const QMap<int, QAction*>& actions() const { return m_actions; }

    // A view that can become the active pane; `target` may be null (a view without commands
    // of its own still leads to the document).
    void registerPane(QWidget* pane, CommandTarget* target);
    void setDocument(CommandTarget* doc) { m_document = doc; }
    void setFrame(CommandTarget* frame) { m_frame = frame; }
    void setApplication(CommandTarget* app) { m_application = app; }

    QWidget* activePane() const { return m_activePane; }
    void setActivePane(QWidget* pane);

    // Runs the first handler on the route. False when nobody handles `id` or it is disabled.
    bool execute(int id);
    // The state the route gives `id`; `handled` tells whether anybody handles it at all.
    CommandState queryState(int id, bool* handled = nullptr);

    // Asks every action's state now.
    void updateCommandUi();
    // Asks soon, once the events being handled now are done.
    void scheduleUpdate();
    // Asks whenever `menu` is about to open.
    void watchMenu(QMenu* menu);

signals:
    void activePaneChanged(QWidget* pane);
    // A command is about to run (menu, button, accelerator).
    void commandStarting(int id);
    // After every state update: the frame refreshes what else it shows on idle.
    void idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        QPointer<QWidget> widget;
        CommandTarget* target = nullptr;
    };
    const Pane* paneOf(const QWidget* w) const;
    // The commands every view has: F6 / Shift+F6 move to the next / previous pane.
    bool viewCommand(int id, bool run);
    void activateNeighbour(int step);
    QWidget* firstPaneIn(QWidget* w, int step) const;
    bool routeTo(int id, CommandState* state, bool run);

    QMap<int, QAction*> m_actions;
    QList<Pane> m_panes;
    QPointer<QWidget> m_activePane;
    CommandTarget* m_document = nullptr;
    CommandTarget* m_frame = nullptr;
    CommandTarget* m_application = nullptr;
    QTimer m_soon;
    QTimer m_idleTick;
};

} // namespace kit
