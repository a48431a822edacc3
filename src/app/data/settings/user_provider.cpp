#include "data/settings/user_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json_value.h"
#include "core/field_errors.h"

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
    const bool held = errorMessage_ || fieldErrors_ || loading_;
    errorMessage_.reset();
    fieldErrors_.reset();
    loading_ = false;
    return held;
}

void UserProvider::failed(std::exception_ptr failure) {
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

QCoro::Task<bool> UserProvider::runWrite(Write write, qint64 id, Json body, QString phone, QString code) {
    if (requestToken().isEmpty())
        co_return false;
    const QPointer<UserProvider> self(this);
    const quint64 epoch = accountEpoch();
    loading_ = true;
    clearErrors();
    std::exception_ptr failure;
    try {
        QString token = requestToken();
        switch (write) {
        case Write::create:
            (void)co_await service_.createUser(std::move(token), std::move(body));
            break;
        case Write::update:
            (void)co_await service_.updateUser(std::move(token), id, std::move(body));
            break;
        case Write::sendOtp:
            co_await service_.sendInlineOtp(std::move(token), std::move(phone));
            break;
        case Write::verifyOtp:
            co_await service_.verifyInlineOtp(std::move(token), std::move(phone), std::move(code));
            break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return !failure;
    if (failure) {
        failed(failure);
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
