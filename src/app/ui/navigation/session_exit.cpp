/*
 * Ends a session through a clean-up callback set from outside, and builds the account router page
 * from the catalogue. signOut awaits the provider's logout first and then runs forceLogout, which
 * only logs a warning when no callback is set.
 */
#include "ui/navigation/session_exit.h"

#include "data/account/auth_provider.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

namespace {
std::function<QCoro::Task<>()> &sessionExit() {
    static std::function<QCoro::Task<>()> exit;
    return exit;
}
} // namespace

void setSessionExit(std::function<QCoro::Task<>()> exit) { sessionExit() = std::move(exit); }

QCoro::Task<> forceLogout() {
    if (sessionExit())
        co_await sessionExit()();
    else
        qWarning("forceLogout: no session clean-up is set");
}

QCoro::Task<> signOut(QPointer<AuthProvider> auth) {
    try {
        // The provider may already be destroyed; then only the local clean-up runs.
        if (auth)
            co_await auth->logout();
    } catch (...) {
        // The service's sign-out may fail; the local clean-up runs whatever happened.
    }
    co_await forceLogout();
}

QWidget *makeAccountRouter() {
    if (!PageCatalogue::has<pages::AccountRouter>())
        return nullptr;
    return PageCatalogue::make(pages::AccountRouter{});
}
