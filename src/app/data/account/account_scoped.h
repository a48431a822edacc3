#pragma once

#include "data/account/user.h"
#include "data/holder_call.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AuthProvider;

// The base of every state holder of business data. The holder reads the token, the signed-in user and
// the current branch from its session itself; no caller hands it a token. The data belongs to one
// account: whenever the session's user or token changes, `clearAccountData` empties it, and a reply to
// a request of the earlier account is dropped by comparing `accountEpoch()` before and after the wait.
// Bound by the composition root when the holder is made.
class AccountScopedHolder : public QObject {
    Q_OBJECT
public:
    explicit AccountScopedHolder(QObject *parent = nullptr);
    ~AccountScopedHolder() override;

    void bindSession(AuthProvider *auth);
    void unbindSession();
    AuthProvider *session() const;
    // The session's access token; none without a session or a non-empty token (a request then is not
    // made at all).
    std::optional<QString> sessionToken() const;
    // The same token as a plain text, empty without one. A request runs through `call` below instead.
    QString requestToken() const;
    // A session with a token is open: a call would go (without one no call sends anything).
    bool hasSession() const { return sessionToken().has_value(); }
    // The signed-in user; the empty user without one.
    SessionUser sessionUser() const;
    // The session's current branch: the one chosen for the owner, the user's own for other roles.
    std::optional<qint64> selectedBranch() const;

    // The session for a read that a paged list runs itself (the list keeps its generations and tells
    // its failures): the token (empty without one) and the list's cancellation.
    RequestSession listSession(std::shared_ptr<ApiCancellation> cancellation = {}) const {
        return RequestSession(requestToken(), std::move(cancellation));
    }

    // Counts up on every change of account.
    quint64 accountEpoch() const { return epoch_; }

    void notifyListeners() { emit changed(); }

    // Runs one request of this holder with its session, guarded and sorted (data/holder_call.h): no
    // session, a holder gone, a change of account or a newer call of the same kind end it `dropped`.
    template <typename Work>
    auto call(Work work, holder_call::Rules rules = {}) {
        const quint64 epoch = epoch_;
        return holder_call::run(
            this, sessionToken(), [this, epoch] { return epoch_ == epoch; }, std::move(work),
            std::move(rules));
    }

signals:
    void changed();

protected:
    // Empties everything the holder keeps for the account and abandons its requests in flight; true
    // when something was held (the observers are then notified).
    virtual bool clearAccountData() { return false; }

private:
    void onSessionChanged();

    QPointer<AuthProvider> auth_;
    QString sessionKey_;
    quint64 epoch_ = 0;
};
