#pragma once

#include "core/action_keys.h"
#include "core/json_fwd.h"
#include "data/account/account_scoped.h"
#include "data/settings/user_service.h"
#include "data/write_outcome.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The staff writes of the staff form: creating and changing a member of staff and checking a new
// member's phone by a one-time code. It keeps no staff list: one busy flag for all its calls, the
// failure of the last read and the last write's failure, which a staff form opened before the next
// write shows again. No operation throws; a write returns its outcome. All of it belongs to the
// account: a change of the session's user or token empties it, as it does every holder of business
// data.
class UserProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;

    // A read or a write runs.
    bool isLoading() const { return loading_; }
    // The failure of the last read of the staff list; none once one succeeds.
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    // The failure of the last write until the next starts (kind `saved` when there is none). The
    // service may blame the sign-in name as "phone", whose message then also stands under "username"
    // when that has none. A write whose outcome is unknown carries the same Idempotency-Key when the
    // user repeats it, so that the service applies it once.
    const WriteOutcome &lastFailure() const { return lastFailure_; }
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
    // A change of the staff is followed by a read of the list, also when its outcome is unknown; a
    // failed read leaves its text without changing the outcome.
    QCoro::Task<WriteOutcome> createUser(Json body);
    QCoro::Task<WriteOutcome> updateUser(qint64 id, Json body);
    QCoro::Task<WriteOutcome> sendInlineOtp(QString phone);
    QCoro::Task<WriteOutcome> verifyInlineOtp(QString phone, QString code);

protected:
    bool clearAccountData() override;

private:
    enum class Write { create, update, sendOtp, verifyOtp };
    QCoro::Task<WriteOutcome> runWrite(Write write, qint64 id, Json body, QString phone, QString code);
    // fetchUsers; false when the holder or its account went meanwhile.
    QCoro::Task<bool> readUsers();

    UserService service_;
    bool loading_ = false;
    std::optional<QString> errorMessage_;
    WriteOutcome lastFailure_ = WriteOutcome::saved();
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
};
