#pragma once

#include "data/account/branch.h"

#include <QString>

#include <optional>

// The page catalogue's keys of the sign-up, password recovery, account state and branch pages
// (ui/navigation/page_catalogue.h), and the
// function that registers their pages (account_pages.cpp).

namespace pages {

struct Registration {
    static constexpr const char *route = "RegistrationScreen";
};
struct OtpVerification {
    static constexpr const char *route = "OtpVerificationScreen";
    QString userName;
};
struct ForgotPassword {
    static constexpr const char *route = "ForgotPasswordScreen";
};
struct ResetPassword {
    static constexpr const char *route = "ResetPasswordScreen";
    QString phone;
};
struct VerificationRejected {
    static constexpr const char *route = "VerificationRejectedScreen";
    QString reason;
};
struct VerificationPending {
    static constexpr const char *route = "VerificationPendingScreen";
};
struct Status {
    static constexpr const char *route = "StatusScreen";
    QString message;
};
struct Suspended {
    static constexpr const char *route = "SuspendedScreen";
};
struct BranchList {
    static constexpr const char *route = "BranchListScreen";
};
struct AddEditBranch {
    static constexpr const char *route = "AddEditBranchScreen";
    std::optional<Branch> branch; // none: a new branch
};

} // namespace pages

void registerAccountPages();
