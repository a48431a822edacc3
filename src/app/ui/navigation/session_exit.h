#pragma once

#include <QCoroTask>

#include <functional>

class QWidget;

// The way out of a session as pages ask for it. The clean-up itself (toasts, preferences, the return to
// the account-state router) belongs to the composition root, which sets it here.
void setSessionExit(std::function<QCoro::Task<>()> exit);
// The business sign-out's local clean-up once the session is dropped; nothing while none is set.
QCoro::Task<> forceLogout();

// A new account-state router page (the catalogue's pages::AccountRouter), or null while none is
// registered.
QWidget *makeAccountRouter();
