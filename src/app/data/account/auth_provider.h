#pragma once

#include "core/action_keys.h"
#include "core/api_errors.h"
#include "core/json_fwd.h"
#include "data/account/auth_service.h"
#include "data/account/branch.h"
#include "data/account/branch_service.h"
#include "data/account/profile_completion.h"
#include "data/account/user.h"
#include "data/holder_call.h"

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The account state, in this order.
enum class AuthStatus {
    Unauthenticated,
    Authenticated,
    Suspended,
    PendingVerification,
    Rejected,
    ConnectionRequired
};
Q_DECLARE_METATYPE(AuthStatus)

// The secure store did not keep a secret (the session token or a lockout time).
class SecureStoreFailure : public std::runtime_error {
public:
    static const QString text;
    SecureStoreFailure() : std::runtime_error(text.toStdString()) {}
};

// A running single-flight operation that several callers may wait on.
class PendingFlight : public QObject {
    Q_OBJECT
public:
    bool done = false;
    void complete() {
        done = true;
        emit finished();
    }
signals:
    void finished();
};

// The signed-in session: token, the user record as the service returns it, the account state, the
// owner's branches and the current branch. Re-checks the account every 15 seconds while the program
// is in the foreground and learns of sign-outs and suspensions from ApiClient's hooks.
class AuthProvider : public QObject {
    Q_OBJECT
public:
    explicit AuthProvider(QObject *parent = nullptr);
    ~AuthProvider() override;

    static constexpr std::chrono::milliseconds pollInterval{15000};

    const std::optional<QString> &token() const { return token_; }
    // A session is open (a token is held).
    bool isSignedIn() const { return token_.has_value(); }
    const Json &user() const { return user_; } // the record as sent; null when none
    SessionUser currentUser() const { return SessionUser::fromJson(user_); }
    AuthStatus status() const { return status_; }
    const QList<Branch> &branches() const { return branches_; }
    std::optional<qint64> selectedBranchId() const { return selectedBranchId_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<Json> &errors() const { return errors_; }
    AccountErrors errorMessages() const { return AccountErrors::fromJson(errors_); }
    // The business map of the user record as the profile completion form starts from it.
    std::optional<BusinessProfileDraft> profileDraft() const { return BusinessProfileDraft::fromUser(user_); }
    std::optional<int> attemptsLeft() const { return attemptsLeft_; }
    const std::optional<QDateTime> &loginLockoutUntil() const { return loginLockoutUntil_; }
    const std::optional<QDateTime> &registerLockoutUntil() const { return registerLockoutUntil_; }
    bool lastCheckFailed() const { return lastCheckFailed_; }
    bool refreshing() const { return refreshing_; }
    bool sessionRevoked() const { return sessionRevoked_; }
    bool hasPendingRefresh() const { return pendingRefresh_ != nullptr; }
    bool isPolling() const { return pollTimer_.isActive(); }
    bool isDisposed() const { return disposed_; }
    AuthService &authService() { return authService_; }

    // The account's role, its text and the user's id as text (empty when unknown).
    Role role() const { return roleFromText(roleText()); }
    QString roleText() const;
    QString userId() const;
    // Changes whenever the signed-in account or its token changes.
    QString sessionIdentity() const;

    QCoro::Task<> refreshAccessStatus(bool fullProfile = false);
    QCoro::Task<> refreshUserProfile() { return refreshAccessStatus(true); }
    QCoro::Task<> checkAuthStatus();
    QCoro::Task<> forceLogout();
    QCoro::Task<> logout();
    bool requiresAccessScreen() const;
    void updateUser(Json user);
    void didChangeAppLifecycleState(bool resumed);
    void dispose();

    // Sign-in, sign-up, code check and password recovery. Progress in isLoading, failures in errors.
    QCoro::Task<> login(QString username, QString password); // never raises for a refused sign-in
    QCoro::Task<QString> registerOwner(QString ownerPhone, QString password, QString confirmation);
    QCoro::Task<QString> registerCustomer(QString password, QString confirmation, QString phone);
    QCoro::Task<> verifyOtp(QString identifier, QString code);
    QCoro::Task<QString> resendOtp(QString identifier);
    QCoro::Task<QString> forgotPassword(QString identifier);
    QCoro::Task<QString> resetPassword(QString identifier, QString code, QString password,
                                       QString confirmation);
    QCoro::Task<> clearLoginLockout();
    bool isLoginLocked() const;
    bool isRegisterLocked() const;
    // Empties the error map without telling the listeners (a page does this just before its call).
    void clearErrors();

    // The signed-in account's own changes.
    QCoro::Task<ProfileCheck> completeProfile(QString businessName, QString genderFocus, QString ownerName,
                                              QString signboardPath);
    QCoro::Task<> uploadSignboard(QString signboardPath);
    QCoro::Task<QString> requestManualVerification();
    // Saved: the held record takes the reply's business map and name. Never throws.
    QCoro::Task<WriteOutcome> updateProfile(Json fields);
    QCoro::Task<QString> requestAccountDeletion();
    QCoro::Task<QString> cancelAccountDeletion();
    void selectBranch(qint64 branchId);

signals:
    void changed();
    void refreshingChanged(bool refreshing);

protected:
    void notifyListeners();
    void startLoading();
    void stopLoading();
    void resolveAccess();
    void updateAuthStatus();
    void startGlobalPolling();
    void stopGlobalPolling();
    QCoro::Task<> fetchBranches();

    // The JSON session fields live on the heap so that this header needs only Json's name; the
    // references below name them.
    std::unique_ptr<Json> userStore_;
    std::unique_ptr<std::optional<Json>> errorsStore_;

    // Session fields the sign-in operations install.
    std::optional<QString> token_;
    Json &user_;
    AuthStatus status_ = AuthStatus::Unauthenticated;
    QList<Branch> branches_;
    std::optional<qint64> selectedBranchId_;
    bool isLoading_ = false;
    std::optional<Json> &errors_;
    std::optional<int> attemptsLeft_;
    std::optional<QDateTime> loginLockoutUntil_;
    std::optional<QDateTime> registerLockoutUntil_;
    bool sessionRevoked_ = false;
    bool lastCheckFailed_ = false;
    qint64 sessionGeneration_ = 0;
    bool disposed_ = false;

private:
    friend struct SessionHook;
    enum class FailureType { Login, Register };
    // Runs one request (or a wait of the holder's own) through the holder call: the owner guard and the
    // one catch. A request of the signed-in account takes the session's token; one that needs none
    // (sign-in, sign-up, the secure store) says so in its rules.
    template <typename Work>
    auto call(Work work, holder_call::Rules rules = {}) {
        std::optional<QString> token = rules.withoutSession ? std::optional<QString>(QString()) : token_;
        return holder_call::run(this, std::move(token), {}, std::move(work), std::move(rules));
    }
    // Awaits a task of the holder's own: false when the holder went meanwhile.
    QCoro::Task<bool> outlives(QCoro::Task<> task);
    // True while the session it was made in (token and sign-in) still stands and the holder is in use.
    std::function<bool()> sameSession() const;
    // Installs the session of a sign-in's reply: saved, or failed with why nothing was installed (no
    // token in the reply, a token the secure store did not keep); dropped when the holder went.
    QCoro::Task<Called<void>> handleAuthSuccess(Json reply);
    // Fills the error map (and takes a lockout when no attempts are left): whether the lockout was kept
    // in the secure store; none when the holder went meanwhile.
    QCoro::Task<std::optional<bool>> handleAuthFailure(AuthException failure, FailureType type);
    QCoro::Task<> initLockoutState();
    enum class FailureHandling { SignInLockout, SignUpLockout, JoinedFieldErrors };
    // `noSessionText` empty: the request needs no session; else the failure's text without one.
    QCoro::Task<Called<Json>> accountSend(std::function<QCoro::Task<Json>(RequestSession)> send,
                                          FailureHandling handling, QString noSessionText = {});
    QCoro::Task<Json> accountCall(std::function<QCoro::Task<Json>(RequestSession)> send,
                                  FailureHandling handling, QString noSessionText = {});
    QCoro::Task<QString> messageCall(std::function<QCoro::Task<Json>(RequestSession)> send,
                                     FailureHandling handling, QString fallback);
    void takeUserFromProfileReply(const Json &reply);
    void failWithoutAuthException(const QString &text);
    QCoro::Task<QString> deletionRequest(bool request);
    QCoro::Task<> runRefresh(std::shared_ptr<PendingFlight> flight, bool fullProfile);
    QCoro::Task<> refreshAccess(bool fullProfile);
    QCoro::Task<> runRestore(std::shared_ptr<PendingFlight> flight);
    QCoro::Task<> restoreSession();
    void onUnauthorized();
    void onSuspended();
    void onSuspensionRevoked();
    void setRefreshing(bool refreshing);

    AuthService authService_;
    BranchService branchService_;
    // The keys of the account's own writes (the profile).
    std::shared_ptr<ActionKeys> writeKeys_ = std::make_shared<ActionKeys>();
    bool isForeground_ = true;
    int loginLockoutChanges_ = 0; // counts the locks taken and lifted, for the start-up read
    int registerLockoutChanges_ = 0;
    bool refreshing_ = false;
    std::shared_ptr<PendingFlight> pendingRefresh_;
    std::shared_ptr<PendingFlight> pendingRestore_;
    QTimer pollTimer_;
};

// The token of `auth` for a request made on the session's behalf by a reader that is not a holder;
// raises AuthException (401, "Unauthenticated.") when no session is open.
inline QString requireSessionToken(const AuthProvider *auth) {
    if (!auth || !auth->token() || auth->token()->isEmpty())
        throw AuthException(QStringLiteral("Unauthenticated."), 401);
    return *auth->token();
}

// The user signed in on `auth`; the empty user (no role, no branch) when there is no session holder.
inline SessionUser signedInUser(const AuthProvider *auth) {
    return auth ? auth->currentUser() : SessionUser();
}
