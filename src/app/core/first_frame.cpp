#include "core/first_frame.h"

#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace first_frame {
namespace {

struct HeldWork {
    QPointer<QObject> context;
    std::function<void()> work;
};

struct State {
    bool expected = false;
    bool shown = false;
    std::vector<HeldWork> held;
};

State &state() {
    static State instance;
    return instance;
}

} // namespace

void expect() {
    State &s = state();
    if (!s.shown)
        s.expected = true;
}

void shown() {
    State &s = state();
    if (s.shown)
        return;
    s.shown = true;
    std::vector<HeldWork> held = std::exchange(s.held, {});
    if (held.empty())
        return;
    // From the event loop: the frame being painted is flushed first.
    QTimer::singleShot(0, [held = std::move(held)] {
        for (const HeldWork &entry : held)
            if (entry.context)
                entry.work();
    });
}

void runWhenShown(QObject *context, std::function<void()> work) {
    State &s = state();
    if (!s.expected) {
        work();
        return;
    }
    if (s.shown) {
        // Never inside the caller, which may be finishing the frame's own work.
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    s.held.push_back({context, std::move(work)});
}

void resetForTesting() { state() = State{}; }

} // namespace first_frame
