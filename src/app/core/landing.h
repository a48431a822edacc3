#pragma once

#include <QObject>

#include <functional>

// Work a session starts with but that the signed-in user's first look does not need (telling the
// service of this device, say): held while the page the user lands on is still getting its first
// figures, and run from the event loop once that page has painted them (or its error). The landing
// page takes a `landing::Hold` while its first load is on its way; with no hold taken, work runs on
// the next turn of the event loop.
namespace landing {

// Taken by a landing page for its first load; released by `release()` or when it goes.
class Hold {
public:
    Hold() = default;
    ~Hold() { release(); }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

    void take();
    void release();

private:
    bool taken_ = false;
};

// Runs `work` from the event loop once no landing page holds (never inside the caller). Work whose
// `context` is destroyed first does not run.
void runWhenLanded(QObject *context, std::function<void()> work);

} // namespace landing
