/*
 * Ties a holder's data to one session and empties it when the account changes. bindSession notes
 * the session's identity, and onSessionChanged compares later signals with it, so a change that
 * leaves the identity alone clears nothing.
 */
#include "data/account/account_scoped.h"

#include "data/account/auth_provider.h"

AccountScopedHolder::AccountScopedHolder(QObject *parent) : QObject(parent) {}

AccountScopedHolder::~AccountScopedHolder() = default;

AuthProvider *AccountScopedHolder::session() const { return auth_; }

std::optional<QString> AccountScopedHolder::sessionToken() const {
    if (!auth_ || !auth_->token() || auth_->token()->isEmpty())
        return std::nullopt;
    return auth_->token();
}

QString AccountScopedHolder::requestToken() const { return sessionToken().value_or(QString()); }

SessionUser AccountScopedHolder::sessionUser() const { return signedInUser(auth_); }

std::optional<qint64> AccountScopedHolder::selectedBranch() const {
    return auth_ ? auth_->selectedBranchId() : std::nullopt;
}

void AccountScopedHolder::bindSession(AuthProvider *auth) {
    unbindSession();
    auth_ = auth;
    if (!auth)
        return;
    sessionKey_ = auth->sessionIdentity();
    connect(auth, &AuthProvider::changed, this, &AccountScopedHolder::onSessionChanged);
}

void AccountScopedHolder::unbindSession() {
    if (auth_)
        disconnect(auth_, nullptr, this, nullptr);
    auth_ = nullptr;
}

void AccountScopedHolder::onSessionChanged() {
    if (!auth_)
        return;
    const QString key = auth_->sessionIdentity();
    if (key == sessionKey_)
        return;
    sessionKey_ = key;
    // Raised before the data is cleared, so that replies to the earlier account's requests already
    // count as stale when observers are told.
    ++epoch_;
    if (clearAccountData())
        notifyListeners();
}
