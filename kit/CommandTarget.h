#pragma once

#include <optional>
#include <span>

// What an update handler decides for one command: shown enabled or not, checked or not.
// `checked` stays empty when the handler leaves the check mark alone.
struct CommandState {
    bool enabled = true;
    std::optional<bool> checked;
};

// Something on the command route (active pane, document, frame, application).
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Runs this target's handler of `id`; false when it has none (the route goes on).
    virtual bool onCommand(int id) = 0;
    // Asks this target's update handler of `id`; false when it has no handler for `id`.
    // A target that handles a command without an update handler leaves it enabled.
    virtual bool onUpdateCommand(int id, CommandState& state) = 0;
};

// One row of a class's command table.
template <class T>
struct CommandEntry {
    int id;
    void (T::*handler)();
    void (T::*update)(CommandState&) = nullptr;
};

// Gives a class its command table in one place:
//   class CFoo : public QWidget, public CommandMap<CFoo> {
//   public:
//       static std::span<const CommandEntry<CFoo>> commandTable();
//   };
template <class T>
class CommandMap : public CommandTarget {
public:
    bool onCommand(int id) override
    {
        for (const CommandEntry<T>& e : T::commandTable()) {
            if (e.id == id && e.handler) {
                (self()->*e.handler)();
                return true;
            }
        }
        return false;
    }

    bool onUpdateCommand(int id, CommandState& state) override
    {
        for (const CommandEntry<T>& e : T::commandTable()) {
            if (e.id == id && e.handler) {
                if (e.update)
                    (self()->*e.update)(state);
                return true;
            }
        }
        return false;
    }

private:
    T* self() { return static_cast<T*>(this); }
};
