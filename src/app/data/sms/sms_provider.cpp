#include "data/sms/sms_provider.h"

#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/field_errors.h"
#include "core/json.h"
#include "core/localization.h"
#include "core/request_outcome.h"
#include "data/account/auth_provider.h"
#include "data/sms/sms_service.h"

#include <QPointer>

#include <exception>
#include <utility>

const QString SmsProvider::purchaseOutcomeUnknownText =
    QStringLiteral("Natiijada lacag bixinta weli lama oga. Fiiri taariikhda iibsashada intaadan mar kale "
                   "bixin.");
const QString SmsProvider::sendOutcomeUnknownText =
    QStringLiteral("Natiijada dirista lama oga: fariimaha waxaa laga yaabaa in la diray. Haraaga SMS ayaa "
                   "dib loo akhriyay; hubi intaadan mar kale dirin.");

namespace {

// A failure's own text held in a source text; each part is translated on its own when shown.
using Framed = QString (*)(const QString &detail);
QString unknownFailureFrame(const QString &detail) {
    return composedText(QStringLiteral("Cilad aan la garanayn ayaa dhacday: {v0}"), {detail});
}
QString historyFailureFrame(const QString &detail) {
    return composedText(QStringLiteral("Cilad ayaa dhacday: {v0}"), {detail});
}
QString unexpectedFrame(const QString &detail) {
    return composedText(QStringLiteral("Qalad lama filaan ah: {v0}"), {detail});
}
QString uploadFailureFrame(const QString &detail) {
    return composedText(QStringLiteral("Shubista faylka ayaa fashilantay: {v0}"), {detail});
}
QString purchaseFailureFrame(const QString &detail) {
    return composedText(QStringLiteral("Qalad lama filaan ah ayaa dhacay: {v0}"), {detail});
}

// The text of a failed call whose outcome is known: an AuthException's message, with a refusal's field
// reasons one a line under it; any other failure's own text held in `frame`.
QString failureMessage(std::exception_ptr failure, Framed frame) {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const AuthException &error) {
        QStringList reasons;
        if (error.statusCode == 422 && error.errors)
            for (const FieldError &field : fieldErrorsOf(*error.errors))
                reasons << field.messages.join(QStringLiteral(", "));
        if (reasons.isEmpty())
            return error.message;
        return composedText(QString(), {error.message, reasons.join(u'\n')});
    } catch (const std::exception &error) {
        return frame(failureText(error, ExceptionPrefix::kept));
    } catch (...) {
    }
    return frame(QString());
}

QString textFormOf(const Json &value) { return json::shownText(value); }

// The business map of the session's user; null when there is none.
const Json &businessOf(const AuthProvider *session) {
    static const Json none;
    return session ? json::field(session->user(), "business") : none;
}

} // namespace

qint64 SmsProvider::smsBalance() const {
    const Json &business = businessOf(session());
    const Json &limit = json::field(business, "sms_limit");
    const Json &balance = limit.is_null() ? json::field(business, "sms_balance") : limit;
    if (balance.is_null())
        return 0;
    bool ok = false;
    const qint64 count = textFormOf(balance).trimmed().toLongLong(&ok);
    return ok ? count : 0;
}

std::optional<QString> SmsProvider::smsExpiry() const {
    const Json &expiry = json::field(businessOf(session()), "sms_expires_at");
    if (expiry.is_null())
        return std::nullopt;
    const QString text = textFormOf(expiry);
    return text.left(text.indexOf(u'T'));
}

int SmsProvider::approvedSenderCount() const {
    int count = 0;
    for (const SenderName &sender : senderNames_)
        count += sender.isApproved() ? 1 : 0;
    return count;
}

bool SmsProvider::canRequestSenderName() const {
    if (loadingSenderNames_ || senderNamesError_)
        return false;
    for (const SenderName &sender : senderNames_)
        if (sender.isApproved() || sender.isPending())
            return false;
    return true;
}

void SmsProvider::startOperation() {
    message_.reset();
    notifyListeners();
}

template <typename Record, typename Read>
QCoro::Task<> SmsProvider::loadList(QList<Record> SmsProvider::*list, bool SmsProvider::*loading,
                                    std::optional<QString> SmsProvider::*error,
                                    QString (*prefix)(const QString &), Read read) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    const QPointer<SmsProvider> self(this);
    const quint64 epoch = accountEpoch();
    this->*loading = true;
    message_.reset();
    (this->*error).reset();
    notifyListeners();
    std::optional<QList<Record>> records;
    std::optional<QString> failure;
    try {
        QCoro::Task<QList<Record>> call = read(std::move(token));
        records = co_await std::move(call);
    } catch (...) {
        failure = failureMessage(std::current_exception(), prefix);
    }
    if (!self || self->accountEpoch() != epoch)
        co_return;
    if (records)
        self.data()->*list = std::move(*records);
    if (failure) {
        self.data()->*error = failure;
        self->message_ = failure;
    }
    self.data()->*loading = false;
    self->notifyListeners();
}

QCoro::Task<> SmsProvider::fetchSenderNames() {
    const auto read = [](QString token) { return SmsService::getSenderNames(std::move(token)); };
    QCoro::Task<> load = loadList(&SmsProvider::senderNames_, &SmsProvider::loadingSenderNames_,
                                  &SmsProvider::senderNamesError_, unknownFailureFrame, read);
    co_await std::move(load);
}

QCoro::Task<> SmsProvider::fetchPackages() {
    const auto read = [](QString token) { return SmsService::getPackages(std::move(token)); };
    QCoro::Task<> load = loadList(&SmsProvider::packages_, &SmsProvider::loadingPackages_,
                                  &SmsProvider::packagesError_, unknownFailureFrame, read);
    co_await std::move(load);
}

QCoro::Task<> SmsProvider::fetchPurchaseHistory() {
    const auto read = [](QString token) { return SmsService::getPurchaseHistory(std::move(token)); };
    QCoro::Task<> load = loadList(&SmsProvider::purchaseHistory_, &SmsProvider::loadingHistory_,
                                  &SmsProvider::historyError_, historyFailureFrame, read);
    co_await std::move(load);
}

QCoro::Task<> SmsProvider::refreshProfile() {
    const QPointer<AuthProvider> auth(session());
    if (!auth || !hasSession())
        co_return;
    QCoro::Task<> refresh = auth->refreshUserProfile();
    co_await std::move(refresh);
}

QCoro::Task<Json> SmsProvider::send(QString action, std::function<QCoro::Task<Json>(QString key)> call,
                                    QString fallback, quint64 epoch) {
    const QPointer<SmsProvider> self(this);
    Json answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> sent = sendAction<Json>(keys_, std::move(action), std::move(call));
        answer = co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool unknown = failure && isOutcomeUnknown(failure);
    const QString failed = !failure  ? QString()
                           : unknown ? sendOutcomeUnknownText
                                     : failureMessage(failure, unexpectedFrame);
    if (failure)
        answer = Json{{"success", false}, {"message", json::toStd(failed)}};
    if (!self || self->accountEpoch() != epoch)
        co_return answer;
    if (unknown) {
        // It may have been sent and charged: the balance is read again before anything is said.
        QCoro::Task<> profile = self->refreshProfile();
        co_await std::move(profile);
        if (!self || self->accountEpoch() != epoch)
            co_return answer;
    }
    if (failure) {
        self->message_ = failed;
    } else if (json::field(answer, "success") != Json(true)) {
        const Json &reason = json::field(answer, "message");
        self->message_ = reason.is_null() ? fallback : textFormOf(reason);
    }
    self->notifyListeners();
    co_return answer;
}

QCoro::Task<Json> SmsProvider::sendBulkSms(std::optional<qint64> branchId, QString message,
                                           QStringList phoneNumbers, bool sendToAll) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return Json::object();
    startOperation();
    const QString action = QStringLiteral("sms-bulk|%1|%2|%3|%4")
                               .arg(branchId ? QString::number(*branchId) : QStringLiteral("all"))
                               .arg(sendToAll ? 1 : 0)
                               .arg(phoneNumbers.join(u','), message);
    QCoro::Task<Json> sent = send(
        action,
        [=](QString key) {
            return SmsService::sendBulkSms(token, branchId, message, phoneNumbers, sendToAll, std::move(key));
        },
        QStringLiteral("Dirista fariimaha way fashilantay."), accountEpoch());
    co_return co_await std::move(sent);
}

QCoro::Task<Json> SmsProvider::sendDebtReminders(std::optional<qint64> branchId) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return Json::object();
    startOperation();
    const QString action =
        QStringLiteral("sms-reminders|%1").arg(branchId ? QString::number(*branchId) : QStringLiteral("all"));
    QCoro::Task<Json> sent = send(
        action, [=](QString key) { return SmsService::sendDebtReminders(token, branchId, std::move(key)); },
        QStringLiteral("Xusuusintii way fashilantay."), accountEpoch());
    co_return co_await std::move(sent);
}

QCoro::Task<bool> SmsProvider::requestSenderName(QString senderName, QString licenseDocument) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    const QPointer<SmsProvider> self(this);
    const quint64 epoch = accountEpoch();
    startOperation();
    Json answer;
    std::exception_ptr failure;
    try {
        const QString action = QStringLiteral("sms-sender|%1|%2").arg(senderName, licenseDocument);
        QCoro::Task<Json> call = sendAction<Json>(keys_, action, [=](QString key) {
            return SmsService::requestSenderName(token, senderName, licenseDocument, std::move(key));
        });
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->accountEpoch() != epoch)
        co_return false;
    if (failure && isOutcomeUnknown(failure)) {
        // The request may have been taken: the names are read again, and the line says so.
        QCoro::Task<> reread = self->fetchSenderNames();
        co_await std::move(reread);
        if (!self || self->accountEpoch() != epoch)
            co_return false;
        self->message_ = ApiClient::outcomeUnknownText;
        self->notifyListeners();
        co_return false;
    }
    if (failure) {
        self->message_ = failureMessage(failure, uploadFailureFrame);
        self->notifyListeners();
        co_return false;
    }
    // An answer that says "success" and not true is the service's refusal; one without it is accepted.
    const Json &success = json::field(answer, "success");
    if (!success.is_null() && success != Json(true)) {
        const Json &reason = json::field(answer, "message");
        if (reason.is_null())
            self->message_.reset();
        else
            self->message_ = textFormOf(reason);
        self->notifyListeners();
        co_return false;
    }
    QCoro::Task<> reread = self->fetchSenderNames();
    co_await std::move(reread);
    if (!self)
        co_return true;
    self->notifyListeners();
    co_return true;
}

QCoro::Task<bool> SmsProvider::purchasePackage(qint64 branchId, qint64 financialAccountId, qint64 packageId,
                                               QString phoneNumber) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    const QPointer<SmsProvider> self(this);
    const quint64 epoch = accountEpoch();
    purchaseUnknown_ = false;
    startOperation();
    Json answer;
    std::exception_ptr failure;
    try {
        const QString action = QStringLiteral("sms-purchase|%1|%2|%3|%4")
                                   .arg(packageId)
                                   .arg(branchId)
                                   .arg(financialAccountId)
                                   .arg(phoneNumber);
        QCoro::Task<Json> call = sendAction<Json>(keys_, action, [=](QString key) {
            return SmsService::purchasePackage(token, branchId, financialAccountId, packageId, phoneNumber,
                                               std::move(key));
        });
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->accountEpoch() != epoch)
        co_return false;
    if (failure && isOutcomeUnknown(failure)) {
        // The payer may have confirmed it on their phone: what the service booked is read again before
        // anything invites a second payment.
        self->purchaseUnknown_ = true;
        QCoro::Task<> history = self->fetchPurchaseHistory();
        co_await std::move(history);
        if (!self)
            co_return false;
        QCoro::Task<> profile = self->refreshProfile();
        co_await std::move(profile);
        if (!self || self->accountEpoch() != epoch)
            co_return false;
        self->message_ = purchaseOutcomeUnknownText;
        self->notifyListeners();
        co_return false;
    }
    if (failure) {
        self->message_ = failureMessage(failure, purchaseFailureFrame);
        self->notifyListeners();
        co_return false;
    }
    if (json::field(answer, "success") != Json(true)) {
        const Json &reason = json::field(answer, "message");
        self->message_ =
            reason.is_null() ? QStringLiteral("Iibsashada way fashilantay.") : textFormOf(reason);
        self->notifyListeners();
        co_return false;
    }
    self->notifyListeners();
    co_return true;
}

bool SmsProvider::clearAccountData() {
    const bool held = !senderNames_.isEmpty() || !packages_.isEmpty() || !purchaseHistory_.isEmpty() ||
                      senderNamesError_ || packagesError_ || historyError_ || message_ ||
                      loadingSenderNames_ || loadingPackages_ || loadingHistory_ || purchaseUnknown_;
    senderNames_.clear();
    packages_.clear();
    purchaseHistory_.clear();
    loadingSenderNames_ = loadingPackages_ = loadingHistory_ = false;
    senderNamesError_.reset();
    packagesError_.reset();
    historyError_.reset();
    message_.reset();
    purchaseUnknown_ = false;
    keys_->clear();
    return held;
}
