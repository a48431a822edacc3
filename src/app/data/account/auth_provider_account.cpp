// The session holder's account operations: sign-in, sign-up, code check, password recovery and
// lockouts; profile, deletion request and the current branch.
#include "data/account/auth_provider.h"
#include "data/account/secure_keys.h"

#include "core/api_client.h"
#include "core/field_errors.h"
#include "core/json.h"
#include "core/reply_shape_error.h"
#include <platform/app_events.h>
#include <platform/secure_store.h>

#include <QDebug>
#include <QPointer>

#include <stdexcept>

namespace {
const QString loginLockoutKey = QStringLiteral("login_lockout_until");
const QString registerLockoutKey = QStringLiteral("register_lockout_until");
const QString connectionBrokenText =
    QStringLiteral("Xiriirka server-ka waa jabay. Fadlan isku day mar kale.");
const QString missingTokenText = QStringLiteral("Token lama helin kadib soo gelidda.");

std::optional<int> integerText(const Json &value) {
    bool ok = false;
    const int n = json::text(value).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// One value per field: the first message of a non-empty list, else the value's own text.
Json flattened(const Json &fieldErrors) {
    Json out = Json::object();
    for (const FieldError &error : fieldErrorsOf(fieldErrors))
        out[json::toStd(error.field)] = json::toStd(error.messages.front());
    return out;
}

// Every message of each field joined with line breaks.
Json joined(const Json &fieldErrors) {
    Json out = Json::object();
    for (const FieldError &error : fieldErrorsOf(fieldErrors))
        out[json::toStd(error.field)] = json::toStd(error.messages.join(u'\n'));
    return out;
}

QString storedTime(const QDateTime &time) { return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

std::optional<QDateTime> parsedTime(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(*text, Qt::ISODate);
    return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

QString messageOr(const Json &reply, const QString &fallback) {
    const QString message = json::text(reply, "message");
    return json::has(reply, "message") ? message : fallback;
}

// Writes a secret; false when there is no store or the store refused it.
QCoro::Task<bool> writeSecret(QString key, QString value) {
    const auto store = secureStore();
    if (!store)
        co_return false;
    const bool written = co_await store->write(key, value);
    if (!written)
        qWarning().noquote() << "the secure store did not keep" << key;
    co_return written;
}

struct AuthFailure {
    std::optional<AuthException> auth;
    std::exception_ptr other;
};

AuthFailure classify(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &e) {
        return {e, nullptr};
    } catch (...) {
        return {std::nullopt, failure};
    }
}
} // namespace

// ---- lockouts ---------------------------------------------------------------------------------

QCoro::Task<> AuthProvider::initLockoutState() {
    QPointer<AuthProvider> self(this);
    const auto store = secureStore();
    if (!store)
        co_return;
    // A lock taken or lifted while the keyring answers is newer than what it answers.
    const int loginMark = loginLockoutChanges_;
    const int registerMark = registerLockoutChanges_;
    const std::optional<QString> login = co_await store->read(loginLockoutKey);
    const std::optional<QString> signUp = co_await store->read(registerLockoutKey);
    if (!self || self->disposed_)
        co_return;
    if (loginLockoutChanges_ == loginMark)
        loginLockoutUntil_ = parsedTime(login);
    if (registerLockoutChanges_ == registerMark)
        registerLockoutUntil_ = parsedTime(signUp);
    notifyListeners();
}

bool AuthProvider::isLoginLocked() const {
    return loginLockoutUntil_ && QDateTime::currentDateTime() < *loginLockoutUntil_;
}

bool AuthProvider::isRegisterLocked() const {
    return registerLockoutUntil_ && QDateTime::currentDateTime() < *registerLockoutUntil_;
}

QCoro::Task<> AuthProvider::clearLoginLockout() {
    QPointer<AuthProvider> self(this);
    loginLockoutUntil_.reset();
    ++loginLockoutChanges_;
    attemptsLeft_.reset();
    if (const auto store = secureStore()) {
        const bool removed = co_await store->remove(loginLockoutKey);
        if (!removed)
            qWarning("the secure store did not remove login_lockout_until");
    }
    if (self)
        notifyListeners();
}

QCoro::Task<bool> AuthProvider::handleAuthFailure(AuthException failure, FailureType type) {
    QPointer<AuthProvider> self(this);
    if (!failure.errors || !failure.errors->is_object() || failure.errors->empty()) {
        errors_ = Json{{"general", failure.message.toStdString()}};
        co_return true;
    }
    const Json fieldErrors = *failure.errors;
    bool lockTaken = false;
    bool lockKept = true;
    if (fieldErrors.contains("attempts_left")) {
        attemptsLeft_ = integerText(fieldErrors["attempts_left"]);
        if (attemptsLeft_ == 0) {
            QDateTime until = QDateTime::currentDateTime();
            if (fieldErrors.contains("retry_after_minutes"))
                until = until.addSecs(60LL * integerText(fieldErrors["retry_after_minutes"]).value_or(10));
            else if (fieldErrors.contains("retry_after_hours"))
                until = until.addSecs(3600LL * integerText(fieldErrors["retry_after_hours"]).value_or(1));
            else
                until = until.addSecs(600);
            const bool signUp = type == FailureType::Register;
            (signUp ? registerLockoutUntil_ : loginLockoutUntil_) = until;
            ++(signUp ? registerLockoutChanges_ : loginLockoutChanges_);
            lockTaken = true;
            lockKept = co_await writeSecret(signUp ? registerLockoutKey : loginLockoutKey, storedTime(until));
            if (!self)
                co_return lockKept;
        }
    }
    // A lock the store did not keep holds until the program ends; the map says so first.
    Json errors = Json::object();
    if (!lockKept)
        errors["general"] = SecureStoreFailure::text.toStdString();
    const Json fields = flattened(fieldErrors);
    for (const auto &[key, value] : fields.items())
        errors[key] = value;
    errors_ = std::move(errors);
    // The write may have ended after the operation did: the listeners learn of the map now.
    if (lockTaken)
        notifyListeners();
    co_return lockKept;
}

// A failure that is not the service's own (a broken reply, a missing secure store): it still ends the
// operation's loading state and shows in the "general" entry.
void AuthProvider::failWithoutAuthException(std::exception_ptr failure) {
    QString text = QStringLiteral("Qalad lama filaan ah. Fadlan dib u isku day.");
    try {
        std::rethrow_exception(failure);
    } catch (const ReplyShapeError &) {
        text = ApiClient::unusualAnswerText;
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    errors_ = Json{{"general", text.toStdString()}};
    stopLoading();
}

// The common frame of an account operation: loading state on, the call, and on failure the error map
// (and a lockout when no attempts are left), loading state off and the error raised again. On success
// the loading state stays on for the operation's own step.
QCoro::Task<Json> AuthProvider::accountCall(std::function<QCoro::Task<Json>()> call,
                                            FailureHandling handling) {
    QPointer<AuthProvider> self(this);
    startLoading();
    std::exception_ptr failure;
    Json reply;
    try {
        reply = co_await call();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self)
        co_return reply;
    const AuthFailure kind = classify(failure);
    if (!kind.auth) {
        failWithoutAuthException(failure);
        std::rethrow_exception(failure);
    }
    switch (handling) {
    case FailureHandling::SignUpLockout: {
        const bool kept = co_await handleAuthFailure(*kind.auth, FailureType::Register);
        if (!self)
            std::rethrow_exception(failure);
        if (!kept) {
            stopLoading();
            throw SecureStoreFailure();
        }
        break;
    }
    case FailureHandling::SignInLockout:
        handleAuthFailure(*kind.auth, FailureType::Login); // not waited for
        break;
    case FailureHandling::JoinedFieldErrors:
        if (kind.auth->errors && kind.auth->errors->is_object() && !kind.auth->errors->empty())
            errors_ = joined(*kind.auth->errors);
        break;
    }
    if (self)
        stopLoading();
    std::rethrow_exception(failure);
}

// ---- sign-in and sign-up --------------------------------------------------------------------

QCoro::Task<> AuthProvider::handleAuthSuccess(Json reply) {
    QPointer<AuthProvider> self(this);
    // Nothing of a reply without a token is installed.
    const Json &tokenValue = json::field(reply, "access_token");
    if (!tokenValue.is_string() || tokenValue.get_ref<const std::string &>().empty())
        throw AuthException(missingTokenText);
    const QString token = json::text(tokenValue);
    const Json user = json::object(json::field(reply, "user"));
    // The token is kept first: a session the store refused would be lost at the next start, so it is
    // not installed at all.
    const bool kept = co_await writeSecret(securekeys::authToken, token);
    if (!self)
        co_return;
    if (!kept)
        throw SecureStoreFailure();
    sessionRevoked_ = false;
    ++sessionGeneration_;
    user_ = user;
    token_ = token;
    resolveAccess();
    lastCheckFailed_ = false;
    startGlobalPolling();
    if (status_ == AuthStatus::Authenticated && role() == Role::Owner && !requiresAccessScreen()) {
        co_await fetchBranches();
        if (self)
            notifyListeners();
        co_return;
    }
    selectedBranchId_ = SessionUser::fromJson(user_).branchId;
    notifyListeners();
}

QCoro::Task<> AuthProvider::login(QString username, QString password) {
    QPointer<AuthProvider> self(this);
    startLoading();
    std::exception_ptr failure;
    try {
        const Json reply = co_await authService_.login(std::move(username), std::move(password));
        if (!self)
            co_return;
        co_await handleAuthSuccess(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        const AuthFailure kind = classify(failure);
        if (kind.auth) {
            co_await handleAuthFailure(*kind.auth, FailureType::Login);
            if (!self)
                co_return;
        } else {
            bool storeFailed = false;
            try {
                std::rethrow_exception(failure);
            } catch (const SecureStoreFailure &) {
                storeFailed = true;
            } catch (...) {
            }
            const QString text = storeFailed ? SecureStoreFailure::text : connectionBrokenText;
            errors_ = Json{{"general", text.toStdString()}};
            qDebug("sign-in failed without a service error");
        }
    }
    stopLoading();
}

QCoro::Task<QString> AuthProvider::registerOwner(QString ownerPhone, QString password, QString confirmation) {
    QPointer<AuthProvider> self(this);
    // A named local: GCC 12 destroys a temporary in a co_await expression twice.
    std::function<QCoro::Task<Json>()> call = [this, ownerPhone, password, confirmation] {
        return authService_.registerOwner(ownerPhone, password, confirmation);
    };
    const Json reply = co_await accountCall(std::move(call), FailureHandling::SignUpLockout);
    if (self)
        stopLoading();
    co_return messageOr(reply, QStringLiteral("Diiwaangelin guulaysatay."));
}

QCoro::Task<QString> AuthProvider::registerCustomer(QString password, QString confirmation, QString phone) {
    QPointer<AuthProvider> self(this);
    // A named local: GCC 12 destroys a temporary in a co_await expression twice.
    std::function<QCoro::Task<Json>()> call = [this, phone, password, confirmation] {
        return authService_.registerCustomer(phone, password, confirmation);
    };
    const Json reply = co_await accountCall(std::move(call), FailureHandling::SignUpLockout);
    if (self)
        stopLoading();
    co_return messageOr(reply, QStringLiteral("Diiwaangelin guulaysatay."));
}

QCoro::Task<> AuthProvider::verifyOtp(QString identifier, QString code) {
    QPointer<AuthProvider> self(this);
    startLoading();
    std::exception_ptr failure;
    try {
        const Json reply = co_await authService_.verifyOtp(identifier, std::move(code));
        if (!self)
            co_return;
        co_await handleAuthSuccess(reply);
        if (!self)
            co_return;
        // The events name the kind of account only: no phone number, name or other personal value.
        const QString userType =
            role() == Role::Owner ? QStringLiteral("Tailor") : QStringLiteral("Customer");
        const auto events = appEvents();
        if (!events->logEvent(QStringLiteral("fb_mobile_complete_registration"),
                              {{QStringLiteral("fb_registration_method"), QStringLiteral("phone")},
                               {QStringLiteral("user_type"), userType}}))
            qDebug("registration event not sent");
        if (!events->logEvent(QStringLiteral("CompleteRegistration"),
                              {{QStringLiteral("content_name"), QStringLiteral("Quorvane ") + userType},
                               {QStringLiteral("user_type"), userType}}))
            qDebug("registration event not sent");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        const AuthFailure kind = classify(failure);
        if (!kind.auth) {
            failWithoutAuthException(failure);
            std::rethrow_exception(failure);
        }
        handleAuthFailure(*kind.auth, FailureType::Login); // not waited for
        stopLoading();
        std::rethrow_exception(failure);
    }
    stopLoading();
}

QCoro::Task<QString> AuthProvider::resendOtp(QString identifier) {
    QPointer<AuthProvider> self(this);
    // A named local: GCC 12 destroys a temporary in a co_await expression twice.
    std::function<QCoro::Task<Json>()> call = [this, identifier] {
        return authService_.resendOtp(identifier);
    };
    const Json reply = co_await accountCall(std::move(call), FailureHandling::SignInLockout);
    if (self)
        stopLoading();
    co_return messageOr(reply, QStringLiteral("OTP waa la diray."));
}

QCoro::Task<QString> AuthProvider::forgotPassword(QString identifier) {
    QPointer<AuthProvider> self(this);
    // A named local: GCC 12 destroys a temporary in a co_await expression twice.
    std::function<QCoro::Task<Json>()> call = [this, identifier] {
        return authService_.forgotPassword(identifier);
    };
    const Json reply = co_await accountCall(std::move(call), FailureHandling::SignInLockout);
    if (self)
        stopLoading();
    co_return messageOr(reply, QStringLiteral("Koodhka waa la diray."));
}

QCoro::Task<QString> AuthProvider::resetPassword(QString identifier, QString code, QString password,
                                                 QString confirmation) {
    QPointer<AuthProvider> self(this);
    // A named local: GCC 12 destroys a temporary in a co_await expression twice.
    std::function<QCoro::Task<Json>()> call = [this, identifier, code, password, confirmation] {
        return authService_.resetPassword(identifier, code, password, confirmation);
    };
    const Json reply = co_await accountCall(std::move(call), FailureHandling::SignInLockout);
    if (!self)
        co_return QString();
    co_await clearLoginLockout();
    if (self)
        stopLoading();
    co_return messageOr(reply, QStringLiteral("Furaha waa la beddelay."));
}

// ---- the signed-in account's own changes -------------------------------------------------------

QString AuthProvider::requireToken(const char *missingTokenText) const {
    if (!token_)
        throw std::runtime_error(missingTokenText);
    return *token_;
}

QCoro::Task<ProfileCheck> AuthProvider::completeProfile(QString businessName, QString genderFocus,
                                                        QString ownerName, QString signboardPath) {
    const QString token = requireToken("Fadlan soo gal.");
    QPointer<AuthProvider> self(this);
    // A named local: GCC 12 destroys a temporary in a co_await expression twice.
    std::function<QCoro::Task<Json>()> call = [this, businessName, ownerName, genderFocus, signboardPath,
                                               token] {
        return authService_.completeProfile(businessName, ownerName, genderFocus, signboardPath, token);
    };
    const Json reply = co_await accountCall(std::move(call), FailureHandling::JoinedFieldErrors);
    if (!self)
        co_return ProfileCheck();
    const ProfileCheck result = ProfileCheck::fromReply(reply);
    takeUserFromProfileReply(reply);
    stopLoading();
    co_return result;
}

QCoro::Task<> AuthProvider::uploadSignboard(QString signboardPath) {
    const QString token = requireToken("Fadlan soo gal.");
    QPointer<AuthProvider> self(this);
    // A named local: GCC 12 destroys a temporary in a co_await expression twice.
    std::function<QCoro::Task<Json>()> call = [this, signboardPath, token] {
        return authService_.uploadSignboard(signboardPath, token);
    };
    const Json reply = co_await accountCall(std::move(call), FailureHandling::JoinedFieldErrors);
    if (!self)
        co_return;
    takeUserFromProfileReply(reply);
    stopLoading();
}

// A reply without the record keeps the one held: the upload itself succeeded.
void AuthProvider::takeUserFromProfileReply(const Json &reply) {
    if (!user_.is_null() && json::field(reply, "user").is_object()) {
        user_ = json::field(reply, "user");
        updateAuthStatus();
    }
    notifyListeners();
}

QCoro::Task<QString> AuthProvider::requestManualVerification() {
    const QString token = requireToken("Fadlan soo gal.");
    QPointer<AuthProvider> self(this);
    // A named local: GCC 12 destroys a temporary in a co_await expression twice.
    std::function<QCoro::Task<Json>()> call = [this, token] {
        return authService_.requestManualVerification(token);
    };
    const Json reply = co_await accountCall(std::move(call), FailureHandling::SignInLockout);
    if (!self)
        co_return QString();
    if (!user_.is_null()) {
        if (!user_["business"].is_object())
            user_["business"] = Json::object();
        user_["business"]["status"] = "pending_verification";
        status_ = AuthStatus::PendingVerification;
    }
    notifyListeners();
    stopLoading();
    co_return messageOr(reply, QStringLiteral("Dalabkaaga waa la gudbiyay."));
}

QCoro::Task<> AuthProvider::updateProfile(Json fields) {
    const QString token = requireToken("Fadlan soo gal si aad profile-kaaga u beddesho.");
    QPointer<AuthProvider> self(this);
    // A named local: GCC 12 destroys a temporary in a co_await expression twice.
    const std::shared_ptr<ActionKeys> keys = writeKeys_;
    AuthService *service = &authService_;
    std::function<QCoro::Task<Json>()> call = [keys, service, fields, token] {
        return sendAction<Json>(keys, QStringLiteral("profile|") + json::dumpText(fields),
                                [service, fields, token](QString key) {
                                    return service->updateProfile(fields, token, std::move(key));
                                });
    };
    const Json reply = co_await accountCall(std::move(call), FailureHandling::SignInLockout);
    if (!self)
        co_return;
    if (!user_.is_null()) {
        if (reply.contains("business"))
            user_["business"] = reply["business"];
        const Json &fullName = json::field(json::field(reply, "user"), "full_name");
        if (!fullName.is_null())
            user_["full_name"] = fullName;
    }
    errors_.reset();
    stopLoading();
}

QCoro::Task<QString> AuthProvider::deletionRequest(bool request) {
    const QString token = requireToken("Fadlan soo gal.");
    QPointer<AuthProvider> self(this);
    // A named local: GCC 12 destroys a temporary in a co_await expression twice.
    std::function<QCoro::Task<Json>()> call = [this, token, request] {
        return request ? authService_.requestAccountDeletion(token)
                       : authService_.cancelAccountDeletion(token);
    };
    const Json reply = co_await accountCall(std::move(call), FailureHandling::SignInLockout);
    if (!self)
        co_return QString();
    if (!user_.is_null())
        user_["deletion_requested_at"] = request ? json::field(reply, "deletion_requested_at") : Json();
    notifyListeners();
    stopLoading();
    co_return messageOr(reply, request ? QStringLiteral("Codsi tirtiris waa la gudbiyay.")
                                       : QStringLiteral("Codsi tirtiris waa laga noqday."));
}

QCoro::Task<QString> AuthProvider::requestAccountDeletion() { return deletionRequest(true); }

QCoro::Task<QString> AuthProvider::cancelAccountDeletion() { return deletionRequest(false); }

void AuthProvider::selectBranch(qint64 branchId) {
    if (selectedBranchId_ == branchId)
        return;
    selectedBranchId_ = branchId;
    notifyListeners();
}
