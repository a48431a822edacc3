/*
 * Backs each one-shot wait with a heap-allocated QTimer owned through a handle, so destroying the
 * handle that start() returns stops the wait.
 */
#include "core/one_shot_clock.h"

#include <QPointer>
#include <QTimer>

namespace {

class EventLoopTimer : public OneShotClock::Timer {
public:
    EventLoopTimer(std::chrono::milliseconds delay, std::function<void()> fire) : timer_(new QTimer) {
        timer_->setSingleShot(true);
        // The QTimer is its own context object, so the callback stored in the connection lives
        // until deleteLater() takes effect, not just until the handle goes.
        QObject::connect(timer_, &QTimer::timeout, timer_, [fire = std::move(fire)] { fire(); });
        timer_->start(delay);
    }
    // The callback may destroy its own timer: the QTimer goes once its timeout has been delivered.
    ~EventLoopTimer() override {
        if (timer_) {
            timer_->stop();
            timer_->deleteLater();
        }
    }
    bool isPending() const override { return timer_ && timer_->isActive(); }

private:
    // Turns null if the QTimer is deleted elsewhere, hence the checks in the destructor and
    // isPending().
    QPointer<QTimer> timer_;
};

class EventLoopClock : public OneShotClock {
public:
    std::unique_ptr<Timer> start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        return std::make_unique<EventLoopTimer>(delay, std::move(fire));
    }
};

} // namespace

std::shared_ptr<OneShotClock> OneShotClock::system() {
    static const auto clock = std::make_shared<EventLoopClock>();
    return clock;
}
