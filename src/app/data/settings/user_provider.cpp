#include "data/settings/user_provider.h"

#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/field_errors.h"
#include "core/json.h"
#include "core/json_value.h"
#include "core/request_outcome.h"

#include <QPointer>

QString UserProvider::fieldMessage(const QString &field) const {
    return fieldErrors_ ? fieldMessagesOf(*fieldErrors_, field).value(0) : QString();
}

void UserProvider::clearErrors() {
    errorMessage_.reset();
    fieldErrors_.reset();
    notifyListeners();
}

bool UserProvider::clearAccountData() {
    const bool held = errorMessage_ || fieldErrors_ || loading_ || outcomeUnknown_;
    errorMessage_.reset();
    fieldErrors_.reset();
    loading_ = false;
    outcomeUnknown_ = false;
    keys_->clear();
    return held;
}

void UserProvider::failed(std::exception_ptr failure) {
    if (isOutcomeUnknown(failure)) {
        errorMessage_ = ApiClient::outcomeUnknownText;
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &error) {
        if (error.errors) {
            Json errors = *error.errors;
            if (errors.is_object() && fieldMessagesOf(errors, QStringLiteral("username")).isEmpty() &&
                !fieldMessagesOf(errors, QStringLiteral("phone")).isEmpty())
                errors["username"] = errors["phone"];
            fieldErrors_ = std::move(errors);
            errorMessage_.reset();
        } else {
            errorMessage_ = error.message;
        }
    } catch (...) {
        errorMessage_ = failureText(failure, ExceptionPrefix::every);
    }
}

QCoro::Task<> UserProvider::fetchUsers() {
    if (requestToken().isEmpty())
        co_return;
    const QPointer<UserProvider> self(this);
    const quint64 epoch = accountEpoch();
    loading_ = true;
    clearErrors();
    std::exception_ptr failure;
    try {
        QString token = requestToken();
        (void)co_await service_.getUsers(std::move(token));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return;
    if (failure)
        errorMessage_ = failureText(failure, ExceptionPrefix::every);
    loading_ = false;
    notifyListeners();
}

namespace {

// One write of the staff form, as the service call it is.
QCoro::Task<> runService(UserService service, int write, QString token, qint64 id, Json body, QString phone,
                         QString code, QString key) {
    switch (write) {
    case 0:
        (void)co_await service.createUser(std::move(token), std::move(body), std::move(key));
        break;
    case 1:
        (void)co_await service.updateUser(std::move(token), id, std::move(body), std::move(key));
        break;
    case 2:
        co_await service.sendInlineOtp(std::move(token), std::move(phone), std::move(key));
        break;
    default:
        co_await service.verifyInlineOtp(std::move(token), std::move(phone), std::move(code), std::move(key));
        break;
    }
}

} // namespace

QCoro::Task<bool> UserProvider::runWrite(Write write, qint64 id, Json body, QString phone, QString code) {
    if (requestToken().isEmpty())
        co_return false;
    const QPointer<UserProvider> self(this);
    const quint64 epoch = accountEpoch();
    loading_ = true;
    outcomeUnknown_ = false;
    clearErrors();
    std::exception_ptr failure;
    try {
        const QString token = requestToken();
        const UserService service = service_;
        // The action: what the write sends, so that the user's repeat of it carries the same key.
        const QString action = QStringLiteral("%1|%2|%3|%4|%5")
                                   .arg(static_cast<int>(write))
                                   .arg(id)
                                   .arg(json::dumpText(body), phone, code);
        QCoro::Task<> sent = sendAction<void>(keys_, action, [=](QString key) -> QCoro::Task<> {
            return runService(service, static_cast<int>(write), token, id, body, phone, code, std::move(key));
        });
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return !failure;
    if (failure) {
        const bool unknown = isOutcomeUnknown(failure);
        if (unknown && (write == Write::create || write == Write::update)) {
            // It may have been saved: the staff are read again before the line says so.
            co_await fetchUsers();
            if (!self || accountEpoch() != epoch)
                co_return false;
        }
        failed(failure);
        outcomeUnknown_ = unknown;
        loading_ = false;
        notifyListeners();
        co_return false;
    }
    if (write == Write::create || write == Write::update) {
        // The re-read's failure is kept in errorMessage() without changing the result.
        co_await fetchUsers();
        if (!self || accountEpoch() != epoch)
            co_return true;
    }
    loading_ = false;
    notifyListeners();
    co_return true;
}

QCoro::Task<bool> UserProvider::createUser(Json body) {
    return runWrite(Write::create, 0, std::move(body), QString(), QString());
}

QCoro::Task<bool> UserProvider::updateUser(qint64 id, Json body) {
    return runWrite(Write::update, id, std::move(body), QString(), QString());
}

QCoro::Task<bool> UserProvider::sendInlineOtp(QString phone) {
    return runWrite(Write::sendOtp, 0, Json(), std::move(phone), QString());
}

QCoro::Task<bool> UserProvider::verifyInlineOtp(QString phone, QString code) {
    return runWrite(Write::verifyOtp, 0, Json(), std::move(phone), QString(std::move(code)));
}

QCoro::Task<UserProvider::UserRead> UserProvider::fetchUser(qint64 id) {
    UserRead read;
    QString token = requestToken();
    if (token.isEmpty())
        co_return read;
    try {
        read.user = co_await service_.getUser(std::move(token), id);
    } catch (...) {
        read.failure = failureText(std::current_exception(), ExceptionPrefix::every);
    }
    co_return read;
}
