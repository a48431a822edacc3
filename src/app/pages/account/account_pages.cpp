#include "pages/account/account_pages.h"

#include "pages/account/branch_screens.h"
#include "pages/account/otp_verification_screen.h"
#include "pages/account/password_recovery_screens.h"
#include "pages/account/registration_screen.h"
#include "pages/account/status_screen.h"
#include "pages/account/verification_notice_screens.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerAccountPages() {
    PageCatalogue::add<pages::Registration>(
        [](const pages::Registration &) { return new RegistrationScreen; });
    PageCatalogue::add<pages::OtpVerification>(
        [](const pages::OtpVerification &key) { return new OtpVerificationScreen(key.userName); });
    PageCatalogue::add<pages::ForgotPassword>(
        [](const pages::ForgotPassword &) { return new ForgotPasswordScreen; });
    PageCatalogue::add<pages::ResetPassword>(
        [](const pages::ResetPassword &key) { return new ResetPasswordScreen(key.phone); });
    PageCatalogue::add<pages::VerificationRejected>(
        [](const pages::VerificationRejected &key) { return new VerificationRejectedScreen(key.reason); });
    PageCatalogue::add<pages::VerificationPending>(
        [](const pages::VerificationPending &) { return new VerificationPendingScreen; });
    PageCatalogue::add<pages::Status>([](const pages::Status &key) { return new StatusScreen(key.message); });
    PageCatalogue::add<pages::Suspended>([](const pages::Suspended &) { return new SuspendedScreen; });
    PageCatalogue::add<pages::BranchList>([](const pages::BranchList &) { return new BranchListScreen; });
    PageCatalogue::add<pages::AddEditBranch>(
        [](const pages::AddEditBranch &key) { return new AddEditBranchScreen(key.branch); });
}
