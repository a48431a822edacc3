#pragma once

#include "core/action_keys.h"
#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "data/account/account_scoped.h"
#include "data/settings/user_service.h"

#include <QString>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

// The staff writes of the staff form: creating and changing a member of staff and checking a new
// member's phone by a one-time code. It keeps no staff list, only one busy flag for all operations
// and the errors of the last failure; no operation throws. The errors belong to the account: a change
// of the session's user or token empties them, as it does every holder of business data.
class UserProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;

    bool isLoading() const { return loading_; }
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    // The field errors of the last failure that carried a field-error map (even an empty one), keyed
    // as the staff body is: the service may blame the sign-in name as "phone", whose messages then
    // also stand under "username" when that has none.
    const OptionalJson &fieldErrors() const { return fieldErrors_; }
    // The last write went out and no answer says how it ended (a server error, a drop, a time-out, an
    // answer that cannot be read): errorMessage() says so, and the same write repeated carries the
    // same Idempotency-Key, so that the service applies it once.
    bool outcomeUnknown() const { return outcomeUnknown_; }
    // The first message of one field of those errors; empty when it has none.
    QString fieldMessage(const QString &field) const;
    const UserService &service() const { return service_; }

    // One member's full record, read for the staff form (GET "/users/{id}"); the holder's state stays
    // as it is: a failure comes back as its text.
    struct UserRead {
        std::optional<User> user;
        QString failure;
    };
    QCoro::Task<UserRead> fetchUser(qint64 id);
    // Reads the staff list again (not kept); a failure leaves its text in errorMessage().
    QCoro::Task<> fetchUsers();
    // True when the service took the new member; the list is read again either way, and a failed
    // re-read leaves its text without changing the result.
    QCoro::Task<bool> createUser(Json body);
    QCoro::Task<bool> updateUser(qint64 id, Json body);
    QCoro::Task<bool> sendInlineOtp(QString phone);
    QCoro::Task<bool> verifyInlineOtp(QString phone, QString code);

protected:
    bool clearAccountData() override;

private:
    enum class Write { create, update, sendOtp, verifyOtp };
    QCoro::Task<bool> runWrite(Write write, qint64 id, Json body, QString phone, QString code);
    void clearErrors();
    void failed(std::exception_ptr failure);

    UserService service_;
    bool loading_ = false;
    std::optional<QString> errorMessage_;
    OptionalJson fieldErrors_;
    bool outcomeUnknown_ = false;
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
};
