#pragma once

#include <QObject>

#include <functional>

// Work the program starts with but that the first frame does not need (reading the keyring, watching
// the network): held until the window's first frame has been painted, so that the window shows
// without waiting for it. Nothing is held unless the program said that a frame is coming
// (`expectFirstFrame`): a holder built on its own, as in a test, runs its work at once.
namespace first_frame {

// The program is about to build and show its window.
void expect();
// The first frame has been painted (or will not come): held work runs from the event loop, in the
// order it was held.
void shown();
// Runs `work` now when no frame is expected; otherwise from the event loop once the first frame has
// been painted. Work whose `context` is destroyed first does not run.
void runWhenShown(QObject *context, std::function<void()> work);

// Back to the state before `expect()`, dropping held work (for tests).
void resetForTesting();

} // namespace first_frame
