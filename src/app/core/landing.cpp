/*
 * Keeps callbacks in a shared list while the count of holds is above zero, and queues them on the
 * event loop in arrival order when the last hold ends.
 */
#include "core/landing.h"

#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace landing {
namespace {

struct HeldWork {
    QPointer<QObject> context;
    std::function<void()> work;
};

struct State {
    int holds = 0;
    std::vector<HeldWork> held;
};

State &state() {
    static State instance;
    return instance;
}

void post(HeldWork entry) {
    // Covers a context destroyed while its work was held; after this, the timer drops the work if
    // the context goes.
    if (!entry.context)
        return;
    QObject *context = entry.context;
    QTimer::singleShot(0, context, std::move(entry.work));
}

} // namespace

void Hold::take() {
    if (taken_)
        return;
    taken_ = true;
    ++state().holds;
}

void Hold::release() {
    if (!taken_)
        return;
    taken_ = false;
    State &s = state();
    // With two holds taken, the first release leaves 1 and returns; the second reaches 0 and
    // posts.
    if (--s.holds > 0)
        return;
    std::vector<HeldWork> held = std::exchange(s.held, {});
    for (HeldWork &entry : held)
        post(std::move(entry));
}

void runWhenLanded(QObject *context, std::function<void()> work) {
    State &s = state();
    if (s.holds > 0)
        s.held.push_back({context, std::move(work)});
    else
        post({context, std::move(work)});
}

} // namespace landing
