#pragma once

#include "core/json_fwd.h"
#include "data/request_session.h"

#include <QCoroTask>

#include <optional>

// The answer of the check, made while a sign-up waits for its code, whether the account was suspended.
struct SuspensionCheck {
    bool isSuspended = false; // only a JSON true counts; any other answer is no suspension

    static SuspensionCheck fromJson(const Json &reply);
};

// The account's service calls, one method per endpoint, all through ApiClient. The one instance
// belongs to the session holder; it remembers for the run that "/account-status" does not exist.
class AuthService {
public:
    // Public calls; each reply must be a map.
    QCoro::Task<Json> login(QString username, QString password);
    QCoro::Task<Json> registerOwner(QString ownerPhone, QString password, QString passwordConfirmation);
    QCoro::Task<Json> registerCustomer(QString phone, QString password, QString passwordConfirmation);
    QCoro::Task<Json> verifyOtp(QString identifier, QString otp);
    QCoro::Task<Json> resendOtp(QString identifier);
    // POST "/check-account-status" with the user name, without a session.
    QCoro::Task<SuspensionCheck> checkSuspension(QString userName);
    QCoro::Task<Json> forgotPassword(QString identifier);
    QCoro::Task<Json> resetPassword(QString identifier, QString otp, QString password, QString confirmation);

    // Signed-in calls.
    QCoro::Task<Json>
    getAccountStatus(RequestSession session); // the "user" map, or the profile after the fallback
    QCoro::Task<Json> getProfile(RequestSession session);
    QCoro::Task<Json> completeProfile(QString businessName, QString ownerName, QString genderFocus,
                                      QString signboardPath, RequestSession session);
    QCoro::Task<Json> uploadSignboard(QString signboardPath, RequestSession session);
    QCoro::Task<Json> requestManualVerification(RequestSession session);
    QCoro::Task<Json> updateProfile(Json body, RequestSession session, QString idempotencyKey = {});
    QCoro::Task<Json> requestAccountDeletion(RequestSession session);
    QCoro::Task<Json> cancelAccountDeletion(RequestSession session);
    QCoro::Task<> logout(RequestSession session); // never fails

    bool accountStatusUnsupported() const { return accountStatusUnsupported_; }

private:
    bool accountStatusUnsupported_ = false;
};
