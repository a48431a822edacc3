#pragma once

#include <QPointer>

#include <QCoroTask>

#include <functional>

class AuthProvider;
class QWidget;

// The way out of a session as pages ask for it. The clean-up itself (toasts, preferences, the return to
// the account-state router) belongs to the composition root, which sets it here.
void setSessionExit(std::function<QCoro::Task<>()> exit);
// The business sign-out's local clean-up once the session is dropped; nothing while none is set.
QCoro::Task<> forceLogout();
// The sign-out a page starts without waiting for it: the session holder's sign-out (the session is
// dropped on the machine first, then the service is told), then the clean-up above, whatever the
// service answered.
QCoro::Task<> signOut(QPointer<AuthProvider> auth);

// A new account-state router page (the catalogue's pages::AccountRouter), or null while none is
// registered.
QWidget *makeAccountRouter();
