#pragma once

#include "core/one_shot_clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace testing {

// One-shot timers that fire only when the test moves the time on, so that a wait of seconds is
// checked at once and exactly: nothing before its time, then at its time.
class ManualClock : public OneShotClock {
public:
    using ms = std::chrono::milliseconds;

    std::unique_ptr<Timer> start(ms delay, std::function<void()> fire) override {
        auto entry = std::make_shared<Entry>(Entry{now_ + delay, std::move(fire)});
        entries_.push_back(entry);
        return std::make_unique<ManualTimer>(entry);
    }

    // Fires every timer that falls due within `by`, in order of their times.
    void advance(ms by) {
        const ms target = now_ + by;
        for (;;) {
            std::shared_ptr<Entry> next;
            for (const auto &entry : entries_)
                if (entry->pending && entry->due <= target && (!next || entry->due < next->due))
                    next = entry;
            if (!next)
                break;
            now_ = next->due;
            next->pending = false;
            next->fire();
        }
        now_ = target;
    }

    int pendingCount() const {
        int count = 0;
        for (const auto &entry : entries_)
            count += entry->pending ? 1 : 0;
        return count;
    }

private:
    struct Entry {
        ms due;
        std::function<void()> fire;
        bool pending = true;
    };
    class ManualTimer : public Timer {
    public:
        explicit ManualTimer(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        ~ManualTimer() override { entry_->pending = false; }
        bool isPending() const override { return entry_->pending; }

    private:
        std::shared_ptr<Entry> entry_;
    };

    ms now_{0};
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace testing
