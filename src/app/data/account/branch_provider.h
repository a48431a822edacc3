#pragma once

#include "data/account/branch.h"
#include "data/account/branch_service.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AuthProvider;

// The business's branch list for the branch pages and the branch pickers and filters of the business
// pages. Its operations never throw: failures end in `error`.
class BranchProvider : public QObject {
    Q_OBJECT
public:
    explicit BranchProvider(QObject *parent = nullptr);

    const QList<Branch> &branches() const { return branches_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &error() const { return error_; }

    QCoro::Task<> fetchBranches(QString token);
    QCoro::Task<bool> createBranch(QString token, Json body);
    QCoro::Task<bool> updateBranch(QString token, qint64 id, Json body);
    QCoro::Task<> deleteBranch(QString token, qint64 id);

    // The list belongs to one account: it is emptied whenever the session's user or token changes,
    // and a reply to a request of the previous session is dropped.
    void bindSession(AuthProvider *auth);

signals:
    void changed();

private:
    void notifyListeners() { emit changed(); }
    void onSessionChanged();
    QCoro::Task<bool> changeBranches(QString token, std::function<QCoro::Task<Branch>()> send);

    BranchService service_;
    QList<Branch> branches_;
    bool isLoading_ = false;
    std::optional<QString> error_;
    quint64 sessionEpoch_ = 0;
    QString sessionKey_;
    QPointer<AuthProvider> auth_;
};
