#include "pages/account/account_pages.h"

#include "pages/account/otp_verification_screen.h"
#include "pages/account/password_recovery_screens.h"
#include "pages/account/registration_screen.h"
#include "pages/account/status_screen.h"
#include "pages/account/verification_notice_screens.h"
#include "ui/page_catalogue.h"

namespace {
QString textArgument(const PageArgs &args) {
    const auto *text = std::any_cast<QString>(&args);
    return text ? *text : QString();
}
} // namespace

void registerAccountPages() {
    PageCatalogue::add(QStringLiteral("RegistrationScreen"),
                       [](const PageArgs &) { return new RegistrationScreen; });
    PageCatalogue::add(QStringLiteral("OtpVerificationScreen"),
                       [](const PageArgs &args) { return new OtpVerificationScreen(textArgument(args)); });
    PageCatalogue::add(QStringLiteral("ForgotPasswordScreen"),
                       [](const PageArgs &) { return new ForgotPasswordScreen; });
    PageCatalogue::add(QStringLiteral("ResetPasswordScreen"),
                       [](const PageArgs &args) { return new ResetPasswordScreen(textArgument(args)); });
    PageCatalogue::add(QStringLiteral("VerificationRejectedScreen"), [](const PageArgs &args) {
        return new VerificationRejectedScreen(textArgument(args));
    });
    PageCatalogue::add(QStringLiteral("VerificationPendingScreen"),
                       [](const PageArgs &) { return new VerificationPendingScreen; });
    PageCatalogue::add(QStringLiteral("StatusScreen"),
                       [](const PageArgs &args) { return new StatusScreen(textArgument(args)); });
    PageCatalogue::add(QStringLiteral("SuspendedScreen"),
                       [](const PageArgs &) { return new SuspendedScreen; });
}
