#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Starts one-shot timers. The program's clock runs them on the event loop; a test's clock fires them
// when the test moves its time on, so that waits of minutes are checked at once.
class OneShotClock {
public:
    // A started timer. Destroying it cancels it; a timer that has fired or been cancelled is no longer
    // pending.
    class Timer {
    public:
        virtual ~Timer() = default;
        virtual bool isPending() const = 0;
    };

    virtual ~OneShotClock() = default;
    // Calls `fire` once, `delay` from now, unless the timer is destroyed first. `fire` runs from the
    // event loop, never inside start().
    virtual std::unique_ptr<Timer> start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;

    // The event loop's clock.
    static std::shared_ptr<OneShotClock> system();
};
