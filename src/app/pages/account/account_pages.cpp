/*
 * Ties the account page keys to the screens they open. Keys without data name their screen type
 * directly, while keys that carry a value use a small function that hands it to the screen's
 * constructor. The registration must have run before a page is looked up by one of these keys.
 */
#include "pages/account/account_keys.h"

#include "pages/account/branch_screens.h"
#include "pages/account/otp_verification_screen.h"
#include "pages/account/password_recovery_screens.h"
#include "pages/account/registration_screen.h"
#include "pages/account/status_screen.h"
#include "pages/account/verification_notice_screens.h"
#include "ui/navigation/page_catalogue.h"

void registerAccountPages() {
    PageCatalogue::add<pages::Registration, RegistrationScreen>();
    PageCatalogue::add<pages::OtpVerification>(
        [](const auto &key) { return new OtpVerificationScreen(key.userName); });
    PageCatalogue::add<pages::ForgotPassword, ForgotPasswordScreen>();
    PageCatalogue::add<pages::ResetPassword>(
        [](const auto &key) { return new ResetPasswordScreen(key.phone); });
    PageCatalogue::add<pages::VerificationRejected>(
        [](const auto &key) { return new VerificationRejectedScreen(key.reason); });
    PageCatalogue::add<pages::VerificationPending, VerificationPendingScreen>();
    PageCatalogue::add<pages::Status>([](const auto &key) { return new StatusScreen(key.message); });
    PageCatalogue::add<pages::Suspended, SuspendedScreen>();
    PageCatalogue::add<pages::BranchList, BranchListScreen>();
    // The optional branch is passed on as it is: an empty one opens the form for a new branch, a
    // filled one for editing.
    PageCatalogue::add<pages::AddEditBranch>(
        [](const auto &key) { return new AddEditBranchScreen(key.branch); });
}
