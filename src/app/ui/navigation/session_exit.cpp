#include "ui/navigation/session_exit.h"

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

QWidget *makeAccountRouter() {
    if (!PageCatalogue::has<pages::AccountRouter>())
        return nullptr;
    return PageCatalogue::make(pages::AccountRouter{});
}
