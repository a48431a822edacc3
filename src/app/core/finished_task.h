#pragma once

#include <QCoroTask>

// A task with nothing to do, finished as soon as it is awaited: what a read stands in for when there is
// no holder to run it.
inline QCoro::Task<> finishedTask() { co_return; }
