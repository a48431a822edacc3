/*
 * Keeps the account's sender names, SMS packages and purchase history, and carries out message
 * sends, sender name requests and package purchases. The three lists load through loadList, which
 * learns from member pointers which fields to fill; the writes go through write, which ties an
 * action text to an idempotency key. A write with an unknown outcome is followed by a read of what
 * it may have changed. Balance and expiry are not stored here: they come from the session user's
 * business map, so refreshProfile is the way to renew them.
 */
#include "data/sms/sms_provider.h"

#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/field_errors.h"
#include "core/json.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/holder_call.h"
#include "data/sms/sms_service.h"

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
    if (const std::optional<AuthException> error = holder_call::refusalOf(failure)) {
        QStringList reasons;
        // Field reasons are added for status 422 alone. Messages of one field are joined by ", "
        // and fields by line breaks: a field with "a" and "b" and another with "c" give the lines
        // "a, b" and "c". Without reasons the plain message is returned.
        if (error->statusCode == 422 && error->errors)
            for (const FieldError &field : fieldErrorsOf(*error->errors))
                reasons << field.messages.join(QStringLiteral(", "));
        if (reasons.isEmpty())
            return error->message;
        return composedText(QString(), {error->message, reasons.join(u'\n')});
    }
    // Any other failure's own text in the frame; one of no known kind, the frame alone.
    const holder_call::Rules rules{.prefix = ExceptionPrefix::kept,
                                   .unexpectedText = frame(QString()),
                                   .failureText = [frame](const std::exception &error) {
                                       return frame(failureText(error, ExceptionPrefix::kept));
                                   }};
    return holder_call::outcomeOf(std::move(failure), rules).text;
}

QString textFormOf(const Json &value) { return json::shownText(value); }

QCoro::Task<> nothing() { co_return; }

// The business map of the session's user; null when there is none.
const Json &businessOf(const AuthProvider *session) {
    // Static because a reference is returned: a local null would be gone before the caller reads
    // it.
    static const Json none;
    return session ? json::field(session->user(), "business") : none;
}

} // namespace

qint64 SmsProvider::smsBalance() const {
    const Json &business = businessOf(session());
    const Json &limit = json::field(business, "sms_limit");
    // "sms_limit" wins whenever it is not null, even when it is 0; "sms_balance" is the fallback.
    const Json &balance = limit.is_null() ? json::field(business, "sms_balance") : limit;
    if (balance.is_null())
        return 0;
    bool ok = false;
    // The value is read through its text form, so a number and a numeric text both work: " 120 "
    // gives 120, while "12.5" is no whole number and gives 0.
    const qint64 count = textFormOf(balance).trimmed().toLongLong(&ok);
    return ok ? count : 0;
}

std::optional<QString> SmsProvider::smsExpiry() const {
    const Json &expiry = json::field(businessOf(session()), "sms_expires_at");
    if (expiry.is_null())
        return std::nullopt;
    const QString text = textFormOf(expiry);
    // Keeps what stands before the first "T", the day of a date and time. Without a "T", indexOf
    // gives -1 and left(-1) returns the whole text.
    return text.left(text.indexOf(u'T'));
}

int SmsProvider::approvedSenderCount() const {
    int count = 0;
    for (const SenderName &sender : senderNames_)
        count += sender.isApproved() ? 1 : 0;
    return count;
}

bool SmsProvider::canRequestSenderName() const {
    // While the names load, or after their last read failed, the list cannot show whether a name
    // is already held or asked for, so the answer is no.
    if (loadingSenderNames_ || senderNamesError_)
        return false;
    // One approved or pending name is enough to block a new request; names in other states do not,
    // and an empty list allows it.
    for (const SenderName &sender : senderNames_)
        if (sender.isApproved() || sender.isPending())
            return false;
    return true;
}

// The member pointers pick the list, its busy flag and its error, so the three reads share these
// steps but no state: loading the packages leaves the history's flag alone. `read` is called with
// the session as its one argument.
template <typename Record, typename Read>
QCoro::Task<> SmsProvider::loadList(QList<Record> SmsProvider::*list, bool SmsProvider::*loading,
                                    std::optional<QString> SmsProvider::*error,
                                    QString (*frame)(const QString &), Read read) {
    // A named local: GCC 12 mishandles temporaries inside a co_await.
    auto work = [this, loading, error, read](RequestSession session) {
        // Only with a session does the read go, and the list say that it loads.
        this->*loading = true;
        (this->*error).reset();
        notifyListeners();
        return read(std::move(session));
    };
    QCoro::Task<Called<QList<Record>>> reading = call(std::move(work));
    const Called<QList<Record>> got = co_await std::move(reading);
    // Nothing may be written after a drop: the holder may be gone, or the rows would land in
    // another account's list.
    if (got.dropped())
        co_return;
    // A failure sets the error and leaves the earlier list in place, so old rows and an error can
    // stand side by side.
    if (got.value)
        this->*list = std::move(*got.value);
    else
        this->*error = failureMessage(got.failure, frame);
    this->*loading = false;
    notifyListeners();
}

QCoro::Task<> SmsProvider::fetchSenderNames() {
    return loadList(&SmsProvider::senderNames_, &SmsProvider::loadingSenderNames_,
                    &SmsProvider::senderNamesError_, unknownFailureFrame, &SmsService::getSenderNames);
}

QCoro::Task<> SmsProvider::fetchPackages() {
    return loadList(&SmsProvider::packages_, &SmsProvider::loadingPackages_, &SmsProvider::packagesError_,
                    unknownFailureFrame, &SmsService::getPackages);
}

QCoro::Task<> SmsProvider::fetchPurchaseHistory() {
    return loadList(&SmsProvider::purchaseHistory_, &SmsProvider::loadingHistory_,
                    &SmsProvider::historyError_, historyFailureFrame, &SmsService::getPurchaseHistory);
}

QCoro::Task<> SmsProvider::refreshProfile() {
    AuthProvider *auth = session();
    // A finished task is returned instead of none, so callers can await the result without
    // checking for a session first.
    if (!auth || !hasSession())
        return nothing();
    return auth->refreshUserProfile();
}

QCoro::Task<Called<Json>> SmsProvider::write(QString action, Send send) {
    // The lambda holds its own shared pointer to the keys, so they outlive the holder if it is
    // destroyed during the sending. clearAccountData empties this same store rather than replacing
    // it.
    return call([this, keys = keys_, action, send](RequestSession session) {
        notifyListeners(); // the write goes
        return sendAction<Json>(keys, action,
                                [send, session](QString key) { return send(session, std::move(key)); });
    });
}

QCoro::Task<SmsSent> SmsProvider::send(QString action, Send request, QString fallback) {
    QCoro::Task<Called<Json>> writing = write(std::move(action), std::move(request));
    const Called<Json> sent = co_await std::move(writing);
    SmsSent result;
    // The default SmsSent goes back with no notification, since the holder may no longer be there.
    if (sent.dropped())
        co_return result;
    if (sent.value) {
        result.answer = *sent.value;
        // Compared strictly with the boolean: a missing "success" or the text "true" counts as a
        // failure, even though the call itself went through.
        const bool success = json::field(result.answer, "success") == Json(true);
        const Json &reason = json::field(result.answer, "message");
        // With "success" false and a message "x" the outcome fails with "x"; without a message it
        // fails with the caller's `fallback`.
        result.outcome = success            ? WriteOutcome::saved()
                         : reason.is_null() ? WriteOutcome::failed(fallback)
                                            : WriteOutcome::failed(textFormOf(reason));
        notifyListeners();
        co_return result;
    }
    const QString failed =
        sent.unknown() ? sendOutcomeUnknownText : failureMessage(sent.failure, unexpectedFrame);
    // No reply exists on this path, so one is made with the same two keys, and a reader of
    // `answer` finds a failure in the usual form.
    result.answer = Json{{"success", false}, {"message", json::toStd(failed)}};
    result.outcome = sent.unknown() ? WriteOutcome::unknown(failed) : WriteOutcome::failed(failed);
    notifyListeners();
    if (sent.unknown()) {
        // It may have been sent and charged: the balance is read again before anything is said.
        QCoro::Task<> profile = refreshProfile();
        // `result` is a local and no member is used after this wait, so the holder may go while
        // the profile is read.
        co_await std::move(profile);
    }
    co_return result;
}

QCoro::Task<SmsSent> SmsProvider::sendBulkSms(std::optional<qint64> branchId, QString message,
                                              QStringList phoneNumbers, bool sendToAll) {
    // For branch 4, chosen numbers "a" and "b" and the text "hi" this gives "sms-bulk|4|0|a,b|hi";
    // the same numbers in another order are another action. The numbers and the message go in
    // through one arg() call, so a "%3" in the message stays as typed.
    const QString action = QStringLiteral("sms-bulk|%1|%2|%3|%4")
                               .arg(branchId ? QString::number(*branchId) : QStringLiteral("all"))
                               .arg(sendToAll ? 1 : 0)
                               .arg(phoneNumbers.join(u','), message);
    return send(
        action,
        [=](RequestSession session, QString key) {
            return SmsService::sendBulkSms(std::move(session), branchId, message, phoneNumbers, sendToAll,
                                           std::move(key));
        },
        QStringLiteral("Dirista fariimaha way fashilantay."));
}

QCoro::Task<SmsSent> SmsProvider::sendDebtReminders(std::optional<qint64> branchId) {
    // The branch alone makes the action: "sms-reminders|4" for branch 4, "sms-reminders|all"
    // without one.
    const QString action =
        QStringLiteral("sms-reminders|%1").arg(branchId ? QString::number(*branchId) : QStringLiteral("all"));
    return send(
        action,
        [=](RequestSession session, QString key) {
            return SmsService::sendDebtReminders(std::move(session), branchId, std::move(key));
        },
        QStringLiteral("Xusuusintii way fashilantay."));
}

QCoro::Task<WriteOutcome> SmsProvider::requestSenderName(QString senderName, QString licenseDocument) {
    // The document is part of the action, so the same name sent with another document counts as a
    // new request.
    const QString action = QStringLiteral("sms-sender|%1|%2").arg(senderName, licenseDocument);
    QCoro::Task<Called<Json>> writing = write(action, [=](RequestSession session, QString key) {
        return SmsService::requestSenderName(std::move(session), senderName, licenseDocument, std::move(key));
    });
    const Called<Json> sent = co_await std::move(writing);
    if (sent.dropped())
        co_return sent.outcome;
    WriteOutcome outcome = WriteOutcome::saved();
    if (sent.unknown()) {
        outcome = WriteOutcome::unknown(ApiClient::outcomeUnknownText);
    } else if (!sent.ok()) {
        outcome = WriteOutcome::failed(failureMessage(sent.failure, uploadFailureFrame));
    } else {
        // An answer that says "success" and not true is the service's refusal; one without it is accepted.
        const Json &success = json::field(*sent.value, "success");
        const Json &reason = json::field(*sent.value, "message");
        // Looser than send and purchasePackage: an absent or null "success" passes as accepted
        // here. A refusal without a message fails with an empty text, which the caller must be
        // ready for.
        if (!success.is_null() && success != Json(true))
            outcome = WriteOutcome::failed(reason.is_null() ? QString() : textFormOf(reason));
    }
    // Saved and unknown outcomes go on to the reread; after a refusal the names are left as they
    // are.
    if (outcome.kind == WriteOutcome::Kind::failed) {
        notifyListeners();
        co_return outcome;
    }
    // Taken, or perhaps taken: the names are read again.
    QCoro::Task<> reread = fetchSenderNames();
    co_await std::move(reread);
    co_return outcome;
}

QCoro::Task<WriteOutcome> SmsProvider::purchasePackage(qint64 branchId, qint64 financialAccountId,
                                                       qint64 packageId, QString phoneNumber) {
    // The order differs from the parameters: branch 2, account 5, package 9 and phone "x" give
    // "sms-purchase|9|2|5|x". Changing any of the four makes it a new purchase with its own
    // action.
    const QString action = QStringLiteral("sms-purchase|%1|%2|%3|%4")
                               .arg(packageId)
                               .arg(branchId)
                               .arg(financialAccountId)
                               .arg(phoneNumber);
    QCoro::Task<Called<Json>> writing = write(action, [=](RequestSession session, QString key) {
        return SmsService::purchasePackage(std::move(session), branchId, financialAccountId, packageId,
                                           phoneNumber, std::move(key));
    });
    const Called<Json> sent = co_await std::move(writing);
    if (sent.dropped())
        co_return sent.outcome;
    if (sent.unknown()) {
        // The payer may have confirmed it on their phone: what the service booked and the balance are
        // read before anything invites a second payment (both asked for at once, while the holder
        // is known to be here).
        QCoro::Task<> history = fetchPurchaseHistory();
        QCoro::Task<> profile = refreshProfile();
        co_await std::move(history);
        co_await std::move(profile);
        // The text is a static member, so it can be used even if the holder went during the two
        // waits.
        co_return WriteOutcome::unknown(purchaseOutcomeUnknownText);
    }
    WriteOutcome outcome = WriteOutcome::saved();
    // From here the outcome is known. An answer counts as a purchase only when "success" is the
    // boolean true; one without that key fails, with its message or the general text.
    if (!sent.ok()) {
        outcome = WriteOutcome::failed(failureMessage(sent.failure, purchaseFailureFrame));
    } else if (json::field(*sent.value, "success") != Json(true)) {
        const Json &reason = json::field(*sent.value, "message");
        outcome = WriteOutcome::failed(reason.is_null() ? QStringLiteral("Iibsashada way fashilantay.")
                                                        : textFormOf(reason));
    }
    // Listeners are told, but neither the history nor the balance is read again on this path; a
    // caller that needs the new figures has to ask for them.
    notifyListeners();
    co_return outcome;
}

bool SmsProvider::clearAccountData() {
    // Worked out before the clearing below, so that it tells whether lists, errors or busy flags
    // were there to lose. The keys are left out of it.
    const bool held = !senderNames_.isEmpty() || !packages_.isEmpty() || !purchaseHistory_.isEmpty() ||
                      senderNamesError_ || packagesError_ || historyError_ || loadingSenderNames_ ||
                      loadingPackages_ || loadingHistory_;
    senderNames_.clear();
    packages_.clear();
    purchaseHistory_.clear();
    // A read dropped by the account change returns before lowering its own flag, so the three are
    // lowered here; otherwise a list would seem to load on and canRequestSenderName would keep
    // answering no.
    loadingSenderNames_ = loadingPackages_ = loadingHistory_ = false;
    senderNamesError_.reset();
    packagesError_.reset();
    historyError_.reset();
    // Actions of the former account must not lend their keys to equal actions of the next one.
    keys_->clear();
    return held;
}
