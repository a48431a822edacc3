/*
 * Keeps the signed-in session: token, user record, branches and the access status derived from
 * them. restoreSession takes the token from the secure store, refreshAccess reads the account, and
 * resolveAccess works out the status; a timer repeats the check in the foreground. Callers that
 * ask at the same time share one PendingFlight. The session generation goes up on logout,
 * revocation and disposal, so that answers to earlier requests are dropped. ApiClient reports
 * refusals through hooks that dispose takes out again.
 */
#include "data/account/auth_provider.h"
#include "data/account/secure_keys.h"

#include "core/api_client.h"
#include "core/app_lifecycle.h"
#include "core/first_frame.h"
#include "core/json.h"
#include <platform/secure_store.h>

#include <QCoroSignal>

#include <utility>

const QString SecureStoreFailure::text = QStringLiteral("Kaydinta qalabka way fashilantay. Dib u tijaabi.");

namespace {

QString idText(const Json &record) { return json::optText(json::field(record, "id")).value_or(QString()); }

QCoro::Task<> waitFor(std::shared_ptr<PendingFlight> flight) {
    // A flight that is already done will not signal again, so waiting for it would never end. The
    // pointer taken by value keeps the flight alive during the wait.
    if (!flight->done)
        co_await qCoro(flight.get(), &PendingFlight::finished);
}

enum class HookKind { Unauthorized, Suspended, Revoked };
} // namespace

// The functions installed into ApiClient's hook slots. A functor, not a lambda, so that dispose can
// tell its own hooks from those of another holder that took the slots over.
struct SessionHook {
    // Not owned: dispose empties the slots that still name this owner before it goes.
    AuthProvider *owner;
    HookKind kind;
    void operator()() const {
        switch (kind) {
        case HookKind::Unauthorized:
            owner->onUnauthorized();
            break;
        case HookKind::Suspended:
            owner->onSuspended();
            break;
        case HookKind::Revoked:
            owner->onSuspensionRevoked();
            break;
        }
    }
};

struct SessionTokenHook {
    AuthProvider *owner;
    std::optional<QString> operator()() const { return owner->token(); }
};

// user_ and errors_ are made from what the two stores hold, so the stores have to be initialised
// first.
AuthProvider::AuthProvider(QObject *parent)
    : QObject(parent), userStore_(std::make_unique<Json>()),
      errorsStore_(std::make_unique<std::optional<Json>>()), user_(*userStore_), errors_(*errorsStore_) {
    pollTimer_.setInterval(pollInterval);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { refreshAccessStatus(); });
    // The slots are static and shared by the program, so the holder made last receives the calls.
    ApiClient::onUnauthorized = SessionHook{this, HookKind::Unauthorized};
    ApiClient::onAccountSuspended = SessionHook{this, HookKind::Suspended};
    ApiClient::onSuspensionRevoked = SessionHook{this, HookKind::Revoked};
    ApiClient::sessionTokenProvider = SessionTokenHook{this};
    connect(AppLifecycle::instance(), &AppLifecycle::foregroundChanged, this,
            &AuthProvider::didChangeAppLifecycleState);
    // The keyring is not read before the window's first frame.
    first_frame::runWhenShown(this, [this] { initLockoutState(); });
}

void AuthProvider::clearErrors() { errors_.reset(); }

AuthProvider::~AuthProvider() {
    dispose();
    // Nobody waits for ever on an operation that can no longer finish.
    for (const auto &flight : {pendingRefresh_, pendingRestore_})
        if (flight && !flight->done)
            flight->complete();
}

QString AuthProvider::roleText() const { return json::text(user_, "role"); }

QString AuthProvider::userId() const { return idText(user_); }

// Changes when either the token or the user does: token "abc" with user "7" gives "abc|7".
// Account-scoped holders compare it to decide whether to drop their data.
QString AuthProvider::sessionIdentity() const { return token_.value_or(QString()) + u'|' + userId(); }

void AuthProvider::notifyListeners() {
    if (!disposed_)
        emit changed();
}

void AuthProvider::startLoading() {
    isLoading_ = true;
    errors_.reset();
    notifyListeners();
}

void AuthProvider::stopLoading() {
    isLoading_ = false;
    notifyListeners();
}

void AuthProvider::setRefreshing(bool refreshing) {
    if (refreshing_ == refreshing)
        return;
    refreshing_ = refreshing;
    emit refreshingChanged(refreshing);
}

// The order of the tests decides. A revoked session outranks everything, and the user's own
// suspension comes before the state of the business. A suspended business stops a global customer
// too, but a rejected or pending one does not. A status not named here, such as
// "incomplete_profile", ends as Authenticated and is left to requiresAccessScreen.
void AuthProvider::resolveAccess() {
    const Json &business = json::field(user_, "business");
    const QString userStatus = json::text(user_, "status");
    const QString businessStatus = json::text(business, "status");
    if (sessionRevoked_)
        status_ = AuthStatus::Suspended;
    else if (user_.is_null())
        status_ = AuthStatus::ConnectionRequired;
    else if (userStatus == u"suspended" || userStatus == u"inactive")
        status_ = AuthStatus::Suspended;
    else if (businessStatus == u"suspended")
        status_ = AuthStatus::Suspended;
    else if (role() == Role::GlobalCustomer)
        status_ = AuthStatus::Authenticated;
    else if (businessStatus == u"rejected")
        status_ = AuthStatus::Rejected;
    else if (businessStatus == u"pending_verification")
        status_ = AuthStatus::PendingVerification;
    else
        status_ = AuthStatus::Authenticated;
}

void AuthProvider::updateAuthStatus() {
    resolveAccess();
    startGlobalPolling();
}

bool AuthProvider::requiresAccessScreen() const {
    if (!token_)
        return false;
    if (sessionRevoked_ || status_ != AuthStatus::Authenticated)
        return true;
    const Role r = role();
    if (r == Role::GlobalCustomer)
        return false;
    const Json &business = json::field(user_, "business");
    const QString businessStatus = json::text(business, "status");
    // An owner is held back only by the listed states, while other staff need a business that is
    // exactly "active". With a status outside both lists, the owner passes this step and the
    // employee does not.
    if (r == Role::Owner) {
        if (json::text(user_, "status") == u"incomplete_profile" || !business.is_object() ||
            businessStatus == u"incomplete_profile" || businessStatus == u"ocr_rejected" ||
            businessStatus == u"ocr_failed_twice")
            return true;
    } else if (!business.is_object() || businessStatus != u"active") {
        return true;
    }
    // Whoever passed the tests above is still held back while the business has no signboard image.
    return json::field(business, "signboard_image").is_null();
}

void AuthProvider::startGlobalPolling() {
    // A running timer is left alone, because starting it again would begin its interval anew and
    // frequent calls could put the check off indefinitely.
    if (disposed_ || !isForeground_ || !token_ || pollTimer_.isActive())
        return;
    pollTimer_.start();
}

void AuthProvider::stopGlobalPolling() { pollTimer_.stop(); }

QCoro::Task<> AuthProvider::refreshAccessStatus(bool fullProfile) {
    if (disposed_ || !token_)
        co_return;
    std::shared_ptr<PendingFlight> flight = pendingRefresh_;
    // A caller that finds a refresh pending joins it and gets the kind of read the first caller
    // asked for.
    if (!flight) {
        flight = std::make_shared<PendingFlight>();
        pendingRefresh_ = flight;
        // Starts from the event loop, once the flight is registered. With `this` as context the
        // call is discarded if the provider goes first, and the destructor then completes the
        // flight.
        QTimer::singleShot(0, this, [this, flight, fullProfile] { runRefresh(flight, fullProfile); });
    }
    co_await waitFor(flight);
}

// Awaits the task and gives false when the wait was dropped. The provider may then be gone, so
// callers touch no member after false.
QCoro::Task<bool> AuthProvider::outlives(QCoro::Task<> task) {
    // Named locals: GCC 12 destroys the temporaries of a co_await expression twice.
    auto waiting = call([&task](RequestSession) { return std::move(task); }, {.withoutSession = true});
    const Called<void> waited = co_await std::move(waiting);
    co_return !waited.dropped();
}

// Copies the token and generation of this moment for comparison after a wait. The generation also
// catches a session that ended and came back with the same token.
std::function<bool()> AuthProvider::sameSession() const {
    return [this, token = token_, generation = sessionGeneration_] {
        return !disposed_ && token_ == token && sessionGeneration_ == generation;
    };
}

QCoro::Task<> AuthProvider::runRefresh(std::shared_ptr<PendingFlight> flight, bool fullProfile) {
    // A re-check ends in state changes, never in an error for its callers.
    QCoro::Task<bool> refreshing = outlives(refreshAccess(fullProfile));
    if (co_await std::move(refreshing) && pendingRefresh_ == flight) {
        // Cleared before complete(), so that a waiter who asks again on waking starts a new
        // refresh instead of joining the finished one.
        pendingRefresh_.reset();
        if (!disposed_)
            setRefreshing(false);
    }
    flight->complete();
}

QCoro::Task<> AuthProvider::refreshAccess(bool fullProfile) {
    const std::function<bool()> isCurrent = sameSession();
    if (!disposed_)
        setRefreshing(true);
    // The state before the read is noted so that a poll which changes nothing does not notify the
    // observers.
    const AuthStatus statusBefore = status_;
    const bool failedBefore = lastCheckFailed_;
    const QByteArray userBefore = json::dump(user_);

    // The short status reply is only merged into a profile already held, so without a user the
    // full profile is read.
    const bool readFull = fullProfile || user_.is_null();
    auto reading = holder_call::run(this, token_, isCurrent,
                                    [this, readFull](RequestSession session) {
                                        return readFull ? authService_.getProfile(std::move(session))
                                                        : authService_.getAccountStatus(std::move(session));
                                    },
                                    {});
    const Called<Json> read = co_await std::move(reading);
    // A dropped read returns without touching a member. A good answer is ignored too while the
    // session is revoked, so that it cannot lift the revocation.
    if (read.dropped() || (read.ok() && sessionRevoked_))
        co_return;
    const Json reply = read.value.value_or(Json());
    // A snapshot of another account counts as a failed check.
    const bool otherAccount = read.ok() && !user_.is_null() && !json::field(user_, "id").is_null() &&
                              (json::field(reply, "id").is_null() || idText(reply) != idText(user_));
    if (read.ok() && !otherAccount) {
        if (readFull || user_.is_null()) {
            user_ = json::object(reply);
        } else {
            // Keys missing from the short reply keep their values: a held name survives a reply
            // that brings only a new status.
            Json merged = user_;
            for (const auto &[key, value] : reply.items())
                merged[key] = value;
            const Json &oldBusiness = json::field(user_, "business");
            const Json &newBusiness = json::field(reply, "business");
            // The loop above replaced `business` as a whole, so its fields are merged one level
            // deeper to keep those the reply left out. user_ is assigned last because oldBusiness
            // still refers into it.
            if (oldBusiness.is_object() && newBusiness.is_object()) {
                Json business = oldBusiness;
                for (const auto &[key, value] : newBusiness.items())
                    business[key] = value;
                merged["business"] = std::move(business);
            }
            user_ = std::move(merged);
        }
        resolveAccess();
        lastCheckFailed_ = false;
        startGlobalPolling();
        if (status_ != statusBefore || failedBefore || json::dump(user_) != userBefore)
            notifyListeners();

        // Only an owner without branches gets here, and only on a full read or when access has
        // just opened, so a routine poll does not repeat the fetch for an owner who has none.
        if (status_ == AuthStatus::Authenticated && role() == Role::Owner && branches_.isEmpty() &&
            (fullProfile || statusBefore != AuthStatus::Authenticated) && !requiresAccessScreen()) {
            QCoro::Task<bool> fetching = outlives(fetchBranches());
            if (co_await std::move(fetching) && isCurrent())
                notifyListeners();
            co_return;
        }
        // Other roles cannot choose a branch; theirs follows the user record on each good check.
        if (role() != Role::Owner)
            selectedBranchId_ = SessionUser::fromJson(user_).branchId;
        co_return;
    }

    // Reached by a failed read and by a snapshot of another account; the user record held so far
    // is still untouched.
    const std::optional<AuthException> refusal = holder_call::refusalOf(read.failure);
    // A suspension is a clear answer and not a failed check. The token stays and polling goes on.
    if (refusal && refusal->statusCode == 403 && refusal->errorCode == QStringLiteral("ACCOUNT_SUSPENDED")) {
        if (refusal->sessionRevoked)
            sessionRevoked_ = true;
        status_ = AuthStatus::Suspended;
        lastCheckFailed_ = false;
        startGlobalPolling();
        notifyListeners();
        co_return;
    }
    // The token is no longer accepted, so the session ends here as in a logout.
    if (refusal && refusal->statusCode == 401) {
        co_await forceLogout();
        co_return;
    }
    const AuthStatus before = status_;
    // Other failures, such as a lost connection, keep the user and the status; only without a user
    // does the status become ConnectionRequired.
    lastCheckFailed_ = true;
    if (user_.is_null() && !sessionRevoked_)
        status_ = AuthStatus::ConnectionRequired;
    startGlobalPolling();
    // A second failure in a row with the same status is not announced again.
    if (!(failedBefore && status_ == before))
        notifyListeners();
}

QCoro::Task<> AuthProvider::fetchBranches() {
    auto reading = holder_call::run(
        this, token_, sameSession(),
        [this](RequestSession session) { return branchService_.getBranches(std::move(session)); }, {});
    Called<QList<Branch>> read = co_await std::move(reading);
    if (read.dropped())
        co_return;
    if (!read.ok()) {
        // A failed read empties the list instead of keeping the old one, so refreshAccess may
        // fetch it again later.
        branches_.clear();
        co_return;
    }
    branches_ = std::move(*read.value);
    // Only fills a missing choice: with branches 4 and 9 the selection becomes 4, but an earlier
    // choice of 9 stays.
    if (!branches_.isEmpty() && !selectedBranchId_)
        selectedBranchId_ = branches_.first().id;
}

QCoro::Task<> AuthProvider::checkAuthStatus() {
    std::shared_ptr<PendingFlight> flight = pendingRestore_;
    if (!flight) {
        flight = std::make_shared<PendingFlight>();
        pendingRestore_ = flight;
        QTimer::singleShot(0, this, [this, flight] { runRestore(flight); });
    }
    co_await waitFor(flight);
}

QCoro::Task<> AuthProvider::runRestore(std::shared_ptr<PendingFlight> flight) {
    QCoro::Task<bool> restoring = outlives(restoreSession());
    if (co_await std::move(restoring) && pendingRestore_ == flight)
        pendingRestore_.reset();
    flight->complete();
}

QCoro::Task<> AuthProvider::restoreSession() {
    startLoading();
    const qint64 generation = sessionGeneration_;
    // Compares the generation alone, because this coroutine sets the token itself and
    // sameSession() would then fail.
    const auto current = [this, generation] { return !disposed_ && sessionGeneration_ == generation; };
    std::optional<QString> stored = token_;
    bool failed = false;
    if (!stored) {
        Called<std::optional<QString>> read;
        // Preset as failed, so that a missing secure store counts as a failed check and not as
        // being signed out.
        read.outcome = WriteOutcome::failed(QStringLiteral("No secure store"));
        if (const auto store = secureStore()) {
            auto reading = call([store](RequestSession) { return store->read(securekeys::authToken); },
                                {.withoutSession = true});
            read = co_await std::move(reading);
        }
        if (read.dropped())
            co_return;
        failed = !read.ok();
        // The outer optional is empty when the read failed, the inner one when nothing is stored;
        // both become none, and `failed` tells them apart.
        stored = read.value.value_or(std::nullopt);
    }
    if (current() && !failed) {
        if (stored && !stored->isEmpty()) {
            token_ = stored;
            if (user_.is_null())
                status_ = AuthStatus::ConnectionRequired;
            notifyListeners();
            QCoro::Task<bool> refreshing = outlives(refreshAccessStatus(true));
            if (!co_await std::move(refreshing))
                co_return;
        } else {
            status_ = AuthStatus::Unauthenticated;
            stopGlobalPolling();
        }
    } else if (current()) {
        // The store could not be read, so a token may still be in it; the status is not set to
        // Unauthenticated.
        lastCheckFailed_ = true;
        if (token_ && user_.is_null())
            status_ = AuthStatus::ConnectionRequired;
    }
    stopLoading();
}

// Empties the session in memory and tells the observers before it waits for the store, so the user
// is signed out at once even when the removal is slow or fails. After that wait no member is used,
// since the provider may be gone.
QCoro::Task<> AuthProvider::forceLogout() {
    sessionRevoked_ = false;
    ++sessionGeneration_;
    stopGlobalPolling();
    token_.reset();
    user_ = Json();
    selectedBranchId_.reset();
    branches_ = {};
    status_ = AuthStatus::Unauthenticated;
    lastCheckFailed_ = false;
    notifyListeners();
    if (const auto store = secureStore()) {
        const bool removed = co_await store->remove(securekeys::authToken);
        if (!removed)
            qWarning("the secure store did not remove auth_token");
    }
}

QCoro::Task<> AuthProvider::logout() {
    // Noted first, because forceLogout clears the token that the service still needs for its own
    // logout.
    const std::optional<QString> noted = token_;
    QCoro::Task<bool> signingOut = outlives(forceLogout());
    if (co_await std::move(signingOut) && noted)
        co_await authService_.logout(*noted);
}

void AuthProvider::updateUser(Json user) {
    user_ = std::move(user);
    resolveAccess();
    startGlobalPolling();
    notifyListeners();
}

void AuthProvider::didChangeAppLifecycleState(bool resumed) {
    isForeground_ = resumed;
    if (!resumed) {
        stopGlobalPolling();
        return;
    }
    if (token_) {
        startGlobalPolling();
        // Checks at once on return to the foreground, as the timer's first tick comes only after a
        // full interval.
        refreshAccessStatus();
    }
}

void AuthProvider::onUnauthorized() { forceLogout(); }

void AuthProvider::onSuspended() {
    if (!token_ || disposed_)
        return;
    // Token and user are kept, and polling goes on so that a later check can find the suspension
    // lifted.
    status_ = AuthStatus::Suspended;
    startGlobalPolling();
    notifyListeners();
}

void AuthProvider::onSuspensionRevoked() {
    if (!token_ || disposed_)
        return;
    // Only the first notice raises the generation; repeated ones would otherwise drop the checks
    // begun since then.
    if (!sessionRevoked_)
        ++sessionGeneration_;
    sessionRevoked_ = true;
    onSuspended();
}

void AuthProvider::dispose() {
    if (disposed_)
        return;
    // Set before the rest, so that sameSession() fails and notifyListeners() stays silent from
    // here on. The early return above lets the destructor call this again after an explicit
    // dispose.
    disposed_ = true;
    setRefreshing(false);
    ++sessionGeneration_;
    stopGlobalPolling();
    disconnect(AppLifecycle::instance(), nullptr, this, nullptr);
    const auto ours = [this](auto &slot) {
        // target() gives null for an empty slot or a function of another type, so only this
        // provider's own hooks are removed.
        if (const auto *hook = slot.template target<SessionHook>(); hook && hook->owner == this)
            slot = nullptr;
    };
    ours(ApiClient::onUnauthorized);
    ours(ApiClient::onAccountSuspended);
    ours(ApiClient::onSuspensionRevoked);
    if (const auto *hook = ApiClient::sessionTokenProvider.target<SessionTokenHook>();
        hook && hook->owner == this)
        ApiClient::sessionTokenProvider = nullptr;
}
