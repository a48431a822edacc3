#include "pages/account/account_pages.h"

#include "pages/account/branch_screens.h"
#include "pages/account/otp_verification_screen.h"
#include "pages/account/password_recovery_screens.h"
#include "pages/account/registration_screen.h"
#include "pages/account/status_screen.h"
#include "pages/account/verification_notice_screens.h"
#include "ui/navigation/page_catalogue.h"

#include "data/account/branch.h"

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
    PageCatalogue::add(QStringLiteral("BranchListScreen"),
                       [](const PageArgs &) { return new BranchListScreen; });
    PageCatalogue::add(QStringLiteral("AddEditBranchScreen"), [](const PageArgs &args) {
        const Branch *branch = std::any_cast<Branch>(&args);
        return new AddEditBranchScreen(branch ? std::optional<Branch>(*branch) : std::nullopt);
    });
    // The business settings hub is still a placeholder: it leads on to the branches.
    PageCatalogue::addPlaceholderLink(QStringLiteral("SettingsScreen"), QStringLiteral("Maaree Laamaha"),
                                      QStringLiteral("BranchListScreen"));
}
