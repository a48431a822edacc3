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

#include <stdexcept>
#include <utility>

namespace {
// These names are used to write, read and remove the stored times. Under a changed name, a lock
// saved earlier would no longer be found at start-up.
const QString loginLockoutKey = QStringLiteral("login_lockout_until");
const QString registerLockoutKey = QStringLiteral("register_lockout_until");
const QString connectionBrokenText =
    QStringLiteral("Xiriirka server-ka waa jabay. Fadlan isku day mar kale.");
const QString missingTokenText = QStringLiteral("Token lama helin kadib soo gelidda.");

// The value is read through its text. Text that is not a whole number in int range, such as "3.5"
// or an empty text, gives none and not 0, so an unreadable attempts count cannot pass for "no
// attempts left".
std::optional<int> integerText(const Json &value) {
    bool ok = false;
    const int n = json::text(value).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// One value per field: the first message of a non-empty list, else the value's own text.
Json flattened(const Json &fieldErrors) {
    Json out = Json::object();
    // front() needs at least one message, so this relies on fieldErrorsOf giving no field with an
    // empty list.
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

// The text is written without a zone offset, for example 2030-01-02T10:15:00.000, and parsedTime
// reads such text back as local time. Both functions must change together.
QString storedTime(const QDateTime &time) { return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

// None stands for a missing entry as well as for text that neither ISO form can read, and the
// callers take none as no lock.
std::optional<QDateTime> parsedTime(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(*text, Qt::ISODate);
    return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

// The choice rests on the presence of the field as json::has tells it, not on whether its text is
// empty.
QString messageOr(const Json &reply, const QString &fallback) {
    const QString message = json::text(reply, "message");
    return json::has(reply, "message") ? message : fallback;
}

// Writes a secret; false when there is no store or the store refused it.
QCoro::Task<bool> writeSecret(QString key, QString value) {
    // The key and value are taken by value because the coroutine still needs them after it
    // suspends. Only the key goes to the log, never the secret.
    const auto store = secureStore();
    if (!store)
        co_return false;
    const bool written = co_await store->write(key, value);
    if (!written)
        qWarning().noquote() << "the secure store did not keep" << key;
    co_return written;
}

// How an account operation's failure that is not the service's own is told: a broken reply as such,
// another failure by its own text.
holder_call::Rules accountRules() {
    // The session is waived by default here. accountSend sets withoutSession again for each
    // request, while login and verifyOtp use these rules as they are.
    return {.prefix = ExceptionPrefix::kept,
            .unexpectedText = QStringLiteral("Qalad lama filaan ah. Fadlan dib u isku day."),
            .failureText =
                [](const std::exception &error) {
                    // The text of a malformed reply's exception is replaced by the general one, so
                    // it does not reach the error map. Other exceptions show their own what().
                    return dynamic_cast<const ReplyShapeError *>(&error) ? ApiClient::unusualAnswerText
                                                                         : QString::fromUtf8(error.what());
                },
            .withoutSession = true};
}

// The secure store as a call of the holder: it needs no session.
holder_call::Rules storeRules() { return {.withoutSession = true}; }
} // namespace

// ---- lockouts ---------------------------------------------------------------------------------

QCoro::Task<> AuthProvider::initLockoutState() {
    const auto store = secureStore();
    if (!store)
        co_return;
    // A lock taken or lifted while the keyring answers is newer than what it answers.
    const int loginMark = loginLockoutChanges_;
    // For example, the mark is 0 when the read starts and a refused sign-in then raises the
    // counter to 1. The values differ below, so the older stored time does not overwrite the new
    // lock.
    const int registerMark = registerLockoutChanges_;
    auto readingLogin = call([store](RequestSession) { return store->read(loginLockoutKey); }, storeRules());
    const Called<std::optional<QString>> login = co_await std::move(readingLogin);
    if (!login.ok())
        co_return;
    auto readingSignUp =
        call([store](RequestSession) { return store->read(registerLockoutKey); }, storeRules());
    const Called<std::optional<QString>> signUp = co_await std::move(readingSignUp);
    // Both reads must succeed before either field is set. If one fails, the two lock times stay as
    // they were and the listeners are not told.
    if (!signUp.ok() || disposed_)
        co_return;
    // A read that succeeds but finds no entry gives none, which clears the lock time held in
    // memory.
    if (loginLockoutChanges_ == loginMark)
        loginLockoutUntil_ = parsedTime(*login.value);
    if (registerLockoutChanges_ == registerMark)
        registerLockoutUntil_ = parsedTime(*signUp.value);
    notifyListeners();
}

// The lock ends by the device clock alone: at the stored moment itself the comparison is already
// false. An expired time stays in the field and does no harm there.
bool AuthProvider::isLoginLocked() const {
    return loginLockoutUntil_ && QDateTime::currentDateTime() < *loginLockoutUntil_;
}

bool AuthProvider::isRegisterLocked() const {
    return registerLockoutUntil_ && QDateTime::currentDateTime() < *registerLockoutUntil_;
}

// The lock in memory goes before the store is asked, so sign-in is open again even when the
// removal fails. The sign-up lock is left alone.
QCoro::Task<> AuthProvider::clearLoginLockout() {
    loginLockoutUntil_.reset();
    // Counted before the removal suspends, so that an initLockoutState still reading cannot bring
    // the lifted lock back.
    ++loginLockoutChanges_;
    attemptsLeft_.reset();
    if (const auto store = secureStore()) {
        auto removing =
            call([store](RequestSession) { return store->remove(loginLockoutKey); }, storeRules());
        const Called<bool> removed = co_await std::move(removing);
        if (removed.dropped())
            co_return;
        // A failed removal is only logged. The old time then stays stored, and a later
        // initLockoutState can take it up again if it has not passed.
        if (!removed.ok() || !*removed.value)
            qWarning("the secure store did not remove login_lockout_until");
    }
    notifyListeners();
}

// The result speaks only of the store: true also when no lock was due, false when a lock was taken
// but not written, none when the holder went. It does not say whether the operation was refused.
QCoro::Task<std::optional<bool>> AuthProvider::handleAuthFailure(AuthException failure, FailureType type) {
    // A refusal without field errors becomes a single "general" entry. It changes neither
    // attemptsLeft_ nor a lock.
    if (!failure.errors || !failure.errors->is_object() || failure.errors->empty()) {
        errors_ = Json{{"general", failure.message.toStdString()}};
        co_return true;
    }
    const Json fieldErrors = *failure.errors;
    bool lockTaken = false;
    bool lockKept = true;
    if (fieldErrors.contains("attempts_left")) {
        attemptsLeft_ = integerText(fieldErrors["attempts_left"]);
        // An empty optional does not equal 0, so a count that could not be read takes no lock.
        if (attemptsLeft_ == 0) {
            // Minutes win over hours when both are sent. A retry_after_minutes of 15 adds 60 * 15
            // = 900 seconds and a retry_after_hours of 2 adds 7200. An unreadable value counts as
            // 10 minutes or 1 hour, and with neither field the lock lasts 600 seconds.
            QDateTime until = QDateTime::currentDateTime();
            if (fieldErrors.contains("retry_after_minutes"))
                until = until.addSecs(60LL * integerText(fieldErrors["retry_after_minutes"]).value_or(10));
            else if (fieldErrors.contains("retry_after_hours"))
                until = until.addSecs(3600LL * integerText(fieldErrors["retry_after_hours"]).value_or(1));
            else
                until = until.addSecs(600);
            // The type picks the time, the counter and the store key together. All three must
            // belong to the same lock, or initLockoutState would compare the wrong mark.
            const bool signUp = type == FailureType::Register;
            (signUp ? registerLockoutUntil_ : loginLockoutUntil_) = until;
            // The time and the counter change before the write suspends, so the lock already holds
            // while the store is working.
            ++(signUp ? registerLockoutChanges_ : loginLockoutChanges_);
            lockTaken = true;
            const QString key = signUp ? registerLockoutKey : loginLockoutKey;
            auto writing = call([key, until](RequestSession) { return writeSecret(key, storedTime(until)); },
                                storeRules());
            const Called<bool> written = co_await std::move(writing);
            // The holder is gone, so no member may be touched from here on, and the error map is
            // left unfilled.
            if (written.dropped())
                co_return std::nullopt;
            lockKept = written.ok() && *written.value;
        }
    }
    // A lock the store did not keep holds until the program ends; the map says so first.
    Json errors = Json::object();
    if (!lockKept)
        errors["general"] = SecureStoreFailure::text.toStdString();
    // Kept in a named local because items() only refers to the object, and a temporary would be
    // destroyed before the loop runs. A service field called "general" replaces the store's text
    // set above.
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
void AuthProvider::failWithoutAuthException(const QString &text) {
    errors_ = Json{{"general", text.toStdString()}};
    stopLoading();
}

// The common frame of an account operation: loading state on, the call, and on failure the error map
// (and a lockout when no attempts are left) and loading state off. On success the loading state stays
// on for the operation's own step.
QCoro::Task<Called<Json>> AuthProvider::accountSend(std::function<QCoro::Task<Json>(RequestSession)> send,
                                                    FailureHandling handling, QString noSessionText) {
    holder_call::Rules rules = accountRules();
    // An empty text makes call() pass an empty token instead of the session's. A non-empty one
    // makes an open session a condition of sending.
    rules.withoutSession = noSessionText.isEmpty();
    rules.noSessionText = noSessionText;
    // Named locals, here and below: GCC 12 destroys the temporaries of a co_await expression twice.
    auto sending = call(
        [this, send](RequestSession session) {
            // Loading starts inside the work, so a request refused for want of a session does not
            // switch it on, and the early return below has nothing to switch off.
            startLoading();
            return send(std::move(session));
        },
        std::move(rules));
    Called<Json> sent = co_await std::move(sending);
    // Three outcomes leave here: success, with loading still on for the caller to end; no session,
    // which carries a text but no exception; and a holder that went.
    if (!sent.failure || sent.dropped())
        co_return sent;
    // Only an AuthException carries field errors and attempt counts. Other failures go into the
    // map as one text and can take no lock.
    const std::optional<AuthException> refusal = holder_call::refusalOf(sent.failure);
    if (!refusal) {
        failWithoutAuthException(sent.outcome.text);
        co_return sent;
    }
    switch (handling) {
    case FailureHandling::SignUpLockout: {
        QCoro::Task<std::optional<bool>> failing = handleAuthFailure(*refusal, FailureType::Register);
        const std::optional<bool> kept = co_await std::move(failing);
        // The outcome is turned into dropped so that the callers stop as well and leave the
        // members alone.
        if (!kept) {
            sent.outcome = WriteOutcome::dropped();
            co_return sent;
        }
        // The refusal gives way to the store's failure, so the caller hears that the lock will not
        // last. The field messages are still in the error map.
        if (!*kept) {
            sent.failure = std::make_exception_ptr(SecureStoreFailure());
            sent.outcome = WriteOutcome::failed(SecureStoreFailure::text);
        }
        break;
    }
    case FailureHandling::SignInLockout:
        // A QCoro task starts at once and runs on after its object is discarded. Without a lock
        // the map is therefore filled before stopLoading. With one, the map may follow once the
        // write ends, and handleAuthFailure then tells the listeners itself.
        handleAuthFailure(*refusal, FailureType::Login); // not waited for
        break;
    case FailureHandling::JoinedFieldErrors:
        // These operations take no lock. A refusal without field errors leaves the map as it was,
        // and its message reaches the caller through the failure.
        if (refusal->errors && refusal->errors->is_object() && !refusal->errors->empty())
            errors_ = joined(*refusal->errors);
        break;
    }
    stopLoading();
    co_return sent;
}

// As accountSend, the reply returned and the failure raised again (without a session: the text).
QCoro::Task<Json> AuthProvider::accountCall(std::function<QCoro::Task<Json>(RequestSession)> send,
                                            FailureHandling handling, QString noSessionText) {
    QCoro::Task<Called<Json>> sending = accountSend(std::move(send), handling, std::move(noSessionText));
    Called<Json> sent = co_await std::move(sending);
    // A missing session is the one outcome with neither a value nor an exception, so its text has
    // to be made into one here.
    if (!sent.failure && !sent.ok() && !sent.dropped())
        throw std::runtime_error(sent.outcome.text.toStdString()); // no session: nothing was sent
    co_return std::move(sent).take();
}

// An account operation that answers with a message: the message, else `fallback`.
QCoro::Task<QString> AuthProvider::messageCall(std::function<QCoro::Task<Json>(RequestSession)> send,
                                               FailureHandling handling, QString fallback) {
    // No text for a missing session is passed, so every operation that goes through here is sent
    // without the session's token.
    QCoro::Task<Json> sending = accountCall(std::move(send), handling);
    const Json reply = co_await std::move(sending);
    // Reached only on success. On failure accountSend has already ended the loading state, and the
    // exception passes this line by.
    stopLoading();
    co_return messageOr(reply, fallback);
}

// ---- sign-in and sign-up --------------------------------------------------------------------

QCoro::Task<Called<void>> AuthProvider::handleAuthSuccess(Json reply) {
    // A fresh Called counts as dropped. The early returns for a holder that went rely on this and
    // hand it back untouched.
    Called<void> installed;
    // Nothing of a reply without a token is installed.
    const Json &tokenValue = json::field(reply, "access_token");
    // The token must be a JSON string with at least one character. A number, null or a missing
    // field is refused before anything is stored.
    if (!tokenValue.is_string() || tokenValue.get_ref<const std::string &>().empty()) {
        installed.failure = std::make_exception_ptr(AuthException(missingTokenText));
        installed.outcome = WriteOutcome::failed(missingTokenText);
        co_return installed;
    }
    const QString token = json::text(tokenValue);
    const Json user = json::object(json::field(reply, "user"));
    // The token is kept first: a session the store refused would be lost at the next start, so it is
    // not installed at all.
    auto writing =
        call([token](RequestSession) { return writeSecret(securekeys::authToken, token); }, storeRules());
    const Called<bool> kept = co_await std::move(writing);
    if (kept.dropped())
        co_return installed;
    if (!kept.ok() || !*kept.value) {
        installed.failure = std::make_exception_ptr(SecureStoreFailure());
        installed.outcome = WriteOutcome::failed(SecureStoreFailure::text);
        co_return installed;
    }
    // From here to the branch request nothing suspends, so no other code on this thread sees the
    // new token beside the old user.
    sessionRevoked_ = false;
    // Raised for each installed session, so that work begun under an earlier sign-in can be told
    // apart from this one.
    ++sessionGeneration_;
    user_ = user;
    token_ = token;
    resolveAccess();
    lastCheckFailed_ = false;
    startGlobalPolling();
    // Only an owner with full access loads branches. Everyone else takes the current branch from
    // the user record, which may name none.
    if (status_ == AuthStatus::Authenticated && role() == Role::Owner && !requiresAccessScreen()) {
        QCoro::Task<bool> fetching = outlives(fetchBranches());
        if (!co_await std::move(fetching))
            co_return installed;
        notifyListeners();
    } else {
        selectedBranchId_ = SessionUser::fromJson(user_).branchId;
        notifyListeners();
    }
    // Value and outcome are set last, so success is reported only when every step before it went
    // through.
    installed.value.emplace();
    installed.outcome = WriteOutcome::saved();
    co_return installed;
}

QCoro::Task<> AuthProvider::login(QString username, QString password) {
    auto sending = call(
        [this, username, password](RequestSession) {
            startLoading();
            return authService_.login(username, password);
        },
        accountRules());
    const Called<Json> sent = co_await std::move(sending);
    if (sent.dropped())
        co_return;
    // Stays in its fresh state when the request failed. It is read below only when the request
    // succeeded.
    Called<void> installed;
    if (sent.ok()) {
        QCoro::Task<Called<void>> installing = handleAuthSuccess(*sent.value);
        installed = co_await std::move(installing);
        if (installed.dropped())
            co_return;
    }
    // One failure remains to be told: the install's when the service answered, else the request's.
    // A reply without a token arrives as an AuthException and so takes the refusal path.
    const std::exception_ptr failure = sent.ok() ? installed.failure : sent.failure;
    if (const std::optional<AuthException> refusal = holder_call::refusalOf(failure)) {
        QCoro::Task<std::optional<bool>> failing = handleAuthFailure(*refusal, FailureType::Login);
        // This tests whether there is a result, not its value. False, a lock that was not stored,
        // goes on to stopLoading, and only none returns here.
        if (!co_await std::move(failing))
            co_return;
    } else if (failure) {
        // Only the install fails on its own: the secure store did not keep the token.
        const QString text = sent.ok() ? SecureStoreFailure::text : connectionBrokenText;
        errors_ = Json{{"general", text.toStdString()}};
        qDebug("sign-in failed without a service error");
    }
    stopLoading();
}

// Sign-up installs no session and returns only the service's message. The session comes from
// verifyOtp. A refusal with no attempts left locks sign-up, not sign-in.
QCoro::Task<QString> AuthProvider::registerOwner(QString ownerPhone, QString password, QString confirmation) {
    return messageCall(
        [this, ownerPhone, password, confirmation](RequestSession) {
            return authService_.registerOwner(ownerPhone, password, confirmation);
        },
        FailureHandling::SignUpLockout, QStringLiteral("Diiwaangelin guulaysatay."));
}

QCoro::Task<QString> AuthProvider::registerCustomer(QString password, QString confirmation, QString phone) {
    return messageCall(
        [this, phone, password, confirmation](RequestSession) {
            // The service takes the phone first, while this method takes it last. All three are
            // QString, so the compiler would not notice a swap.
            return authService_.registerCustomer(phone, password, confirmation);
        },
        FailureHandling::SignUpLockout, QStringLiteral("Diiwaangelin guulaysatay."));
}

// Unlike login, a failure both fills the error map and is raised to the caller. accountSend is not
// used because its stage for failures would end before the install, which can fail too.
QCoro::Task<> AuthProvider::verifyOtp(QString identifier, QString code) {
    auto sending = call(
        [this, identifier, code](RequestSession) {
            startLoading();
            return authService_.verifyOtp(identifier, code);
        },
        accountRules());
    Called<Json> sent = co_await std::move(sending);
    if (sent.dropped())
        co_return;
    if (sent.ok()) {
        QCoro::Task<Called<void>> installing = handleAuthSuccess(*sent.value);
        const Called<void> installed = co_await std::move(installing);
        if (installed.dropped())
            co_return;
        // An install failure is copied into the request's result, so the block below handles both
        // kinds in one place.
        if (!installed.ok()) {
            sent.failure = installed.failure;
            sent.outcome = installed.outcome;
        }
    }
    if (sent.failure) {
        if (const std::optional<AuthException> refusal = holder_call::refusalOf(sent.failure)) {
            handleAuthFailure(*refusal, FailureType::Login); // not waited for
            stopLoading();
        } else {
            failWithoutAuthException(sent.outcome.text);
        }
        // Raised before the events, so a registration is logged only after the session is
        // installed.
        std::rethrow_exception(sent.failure);
    }
    // The events name the kind of account only: no phone number, name or other personal value.
    const QString userType = role() == Role::Owner ? QStringLiteral("Tailor") : QStringLiteral("Customer");
    const auto events = appEvents();
    if (!events->logEvent(QStringLiteral("fb_mobile_complete_registration"),
                          {{QStringLiteral("fb_registration_method"), QStringLiteral("phone")},
                           {QStringLiteral("user_type"), userType}}))
        qDebug("registration event not sent");
    if (!events->logEvent(QStringLiteral("CompleteRegistration"),
                          {{QStringLiteral("content_name"), QStringLiteral("Quorvane ") + userType},
                           {QStringLiteral("user_type"), userType}}))
        qDebug("registration event not sent");
    stopLoading();
}

// A refusal here counts against sign-in: with no attempts left it sets the login lock, as it does
// for forgotPassword and resetPassword.
QCoro::Task<QString> AuthProvider::resendOtp(QString identifier) {
    return messageCall([this, identifier](RequestSession) { return authService_.resendOtp(identifier); },
                       FailureHandling::SignInLockout, QStringLiteral("OTP waa la diray."));
}

QCoro::Task<QString> AuthProvider::forgotPassword(QString identifier) {
    return messageCall([this, identifier](RequestSession) { return authService_.forgotPassword(identifier); },
                       FailureHandling::SignInLockout, QStringLiteral("Koodhka waa la diray."));
}

QCoro::Task<QString> AuthProvider::resetPassword(QString identifier, QString code, QString password,
                                                 QString confirmation) {
    std::function<QCoro::Task<Json>(RequestSession)> send = [this, identifier, code, password,
                                                             confirmation](RequestSession) {
        return authService_.resetPassword(identifier, code, password, confirmation);
    };
    // A failed reset raises here, so the login lock is lifted only after the service has accepted
    // the new password.
    QCoro::Task<Json> sending = accountCall(std::move(send), FailureHandling::SignInLockout);
    const Json reply = co_await std::move(sending);
    QCoro::Task<bool> clearing = outlives(clearLoginLockout());
    // When the holder went during the clearing, loading is left alone. The message is still
    // returned, since the reply belongs to this coroutine.
    if (co_await std::move(clearing))
        stopLoading();
    co_return messageOr(reply, QStringLiteral("Furaha waa la beddelay."));
}

// ---- the signed-in account's own changes -------------------------------------------------------

QCoro::Task<ProfileCheck> AuthProvider::completeProfile(QString businessName, QString genderFocus,
                                                        QString ownerName, QString signboardPath) {
    std::function<QCoro::Task<Json>(RequestSession)> send = [this, businessName, ownerName, genderFocus,
                                                             signboardPath](RequestSession session) {
        // The service expects the owner's name before the gender focus, the reverse of this
        // method's own order. Both are QString, so a swap would compile.
        return authService_.completeProfile(businessName, ownerName, genderFocus, signboardPath,
                                            std::move(session));
    };
    QCoro::Task<Json> sending =
        accountCall(std::move(send), FailureHandling::JoinedFieldErrors, QStringLiteral("Fadlan soo gal."));
    const Json reply = co_await std::move(sending);
    const ProfileCheck result = ProfileCheck::fromReply(reply);
    takeUserFromProfileReply(reply);
    stopLoading();
    co_return result;
}

QCoro::Task<> AuthProvider::uploadSignboard(QString signboardPath) {
    std::function<QCoro::Task<Json>(RequestSession)> send = [this, signboardPath](RequestSession session) {
        return authService_.uploadSignboard(signboardPath, std::move(session));
    };
    QCoro::Task<Json> sending =
        accountCall(std::move(send), FailureHandling::JoinedFieldErrors, QStringLiteral("Fadlan soo gal."));
    const Json reply = co_await std::move(sending);
    takeUserFromProfileReply(reply);
    stopLoading();
}

// A reply without the record keeps the one held: the upload itself succeeded.
void AuthProvider::takeUserFromProfileReply(const Json &reply) {
    // The reply only replaces a record that is already held. When none is held, it does not
    // install one.
    if (!user_.is_null() && json::field(reply, "user").is_object()) {
        user_ = json::field(reply, "user");
        // The status is worked out again after the record is replaced, so that the two agree when
        // the listeners are told.
        updateAuthStatus();
    }
    notifyListeners();
}

QCoro::Task<QString> AuthProvider::requestManualVerification() {
    std::function<QCoro::Task<Json>(RequestSession)> send = [this](RequestSession session) {
        return authService_.requestManualVerification(std::move(session));
    };
    QCoro::Task<Json> sending =
        accountCall(std::move(send), FailureHandling::SignInLockout, QStringLiteral("Fadlan soo gal."));
    const Json reply = co_await std::move(sending);
    if (!user_.is_null()) {
        // Setting a key on a JSON string, number or array throws, so anything but an object is
        // replaced first. An existing business object keeps its other fields.
        if (!user_["business"].is_object())
            user_["business"] = Json::object();
        user_["business"]["status"] = "pending_verification";
        // The status is set by hand together with the record, so the change shows without waiting
        // for the next account check.
        status_ = AuthStatus::PendingVerification;
    }
    notifyListeners();
    stopLoading();
    co_return messageOr(reply, QStringLiteral("Dalabkaaga waa la gudbiyay."));
}

QCoro::Task<WriteOutcome> AuthProvider::updateProfile(Json fields) {
    // The send holds its own share of the keys, so they last as long as the request that uses
    // them.
    const std::shared_ptr<ActionKeys> keys = writeKeys_;
    AuthService *service = &authService_;
    std::function<QCoro::Task<Json>(RequestSession)> send = [keys, service, fields](RequestSession session) {
        // The action's name contains the fields themselves: the same fields give the same name,
        // and a different edit gets its own.
        return sendAction<Json>(keys, QStringLiteral("profile|") + json::dumpText(fields),
                                [service, fields, session](QString key) {
                                    return service->updateProfile(fields, session, std::move(key));
                                });
    };
    QCoro::Task<Called<Json>> sending =
        accountSend(std::move(send), FailureHandling::SignInLockout,
                    QStringLiteral("Fadlan soo gal si aad profile-kaaga u beddesho."));
    const Called<Json> sent = co_await std::move(sending);
    // The failure is returned as an outcome and not raised. For a refused or failed request
    // accountSend has already ended the loading state.
    if (!sent.ok())
        co_return sent.outcome;
    const Json &reply = *sent.value;
    if (!user_.is_null()) {
        // The two fields follow different rules. A business entry that is present is taken even
        // when null, while a null full_name leaves the held name as it is.
        if (reply.contains("business"))
            user_["business"] = reply["business"];
        const Json &fullName = json::field(json::field(reply, "user"), "full_name");
        if (!fullName.is_null())
            user_["full_name"] = fullName;
    }
    errors_.reset();
    stopLoading();
    co_return sent.outcome;
}

QCoro::Task<QString> AuthProvider::deletionRequest(bool request) {
    std::function<QCoro::Task<Json>(RequestSession)> send = [this, request](RequestSession session) {
        return request ? authService_.requestAccountDeletion(std::move(session))
                       : authService_.cancelAccountDeletion(std::move(session));
    };
    QCoro::Task<Json> sending =
        accountCall(std::move(send), FailureHandling::SignInLockout, QStringLiteral("Fadlan soo gal."));
    const Json reply = co_await std::move(sending);
    // A cancelled request sets the field to null, and a new one takes the time from the service's
    // reply. The rest of the record stays.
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
    // An empty selection equals no id, so the first choice goes through. Choosing the current
    // branch again tells no one.
    if (selectedBranchId_ == branchId)
        return;
    // The id is stored as given, without a look at branches_, and is kept in memory only.
    selectedBranchId_ = branchId;
    notifyListeners();
}
