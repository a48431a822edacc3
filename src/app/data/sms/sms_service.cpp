/*
 * Builds the SMS centre's requests and shapes their answers. A read goes through authRead and then
 * readSmsList, which gives typed records; a write fills a JSON body or form fields, posts them
 * with the caller's idempotency key and passes the answer through mapOf. No state is kept between
 * calls: the session comes in by value and its token is moved into the request.
 */
#include "data/sms/sms_service.h"

#include "core/api_client.h"
#include "core/api_post_timeout.h"
#include "core/json.h"
#include "data/sms/sms_records.h"

#include <utility>

namespace {

// The path and the session are taken by value so that the coroutine's own frame holds them while
// it is suspended; references could outlive what they name. The session's cancellation travels in
// the options, which is how a read can be abandoned.
QCoro::Task<Json> authRead(QString path, RequestSession session) {
    ApiClient::GetOptions options;
    options.cancellation = std::move(session.cancellation);
    const Json answer = co_await ApiClient::authGet(std::move(path), std::move(session.token), options);
    co_return answer;
}

// Owns the running call until it ends. A failure of the call is rethrown by the co_await, so
// answerMap sees only real answers.
QCoro::Task<Json> mapOf(QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    co_return SmsService::answerMap(answer);
}

} // namespace

// An array, a text or null becomes {}, so callers can look up "success" and "message" without
// checking the type first.
Json SmsService::answerMap(const Json &answer) { return answer.is_object() ? answer : Json::object(); }

QCoro::Task<QList<SenderName>> SmsService::getSenderNames(RequestSession session) {
    QCoro::Task<Json> read = authRead(QStringLiteral("/sms/sender-names"), std::move(session));
    const Json answer = co_await std::move(read);
    // Parsing happens inside the task, so a ReplyShapeError reaches the awaiting caller the same
    // way as a failure of the request.
    co_return readSmsList<SenderName>(answer);
}

QCoro::Task<QList<SmsPackage>> SmsService::getPackages(RequestSession session) {
    QCoro::Task<Json> read = authRead(QStringLiteral("/sms/packages"), std::move(session));
    const Json answer = co_await std::move(read);
    co_return readSmsList<SmsPackage>(answer);
}

QCoro::Task<QList<SmsPurchaseHistory>> SmsService::getPurchaseHistory(RequestSession session) {
    QCoro::Task<Json> read = authRead(QStringLiteral("/sms/purchase-history"), std::move(session));
    const Json answer = co_await std::move(read);
    co_return readSmsList<SmsPurchaseHistory>(answer);
}

// Like the other writes, this takes only the token from the session; the cancellation is not
// handed on, so cancelling the session does not abandon a post.
QCoro::Task<Json> SmsService::sendBulkSms(RequestSession session, std::optional<qint64> branchId,
                                          QString message, QStringList phoneNumbers, bool sendToAll,
                                          QString idempotencyKey) {
    Json body = Json::object();
    body["message"] = json::toStd(message);
    // With no numbers the key is left out instead of sent as []. For example, "Hi" to everyone
    // from branch 3 gives "message": "Hi", "send_to_all": true and "branch_id": 3.
    if (!phoneNumbers.isEmpty()) {
        Json numbers = Json::array();
        for (const QString &number : phoneNumbers)
            numbers.push_back(json::toStd(number));
        body["phone_numbers"] = std::move(numbers);
    }
    body["send_to_all"] = sendToAll;
    // Tests whether a branch was given, not its value: a branch of 0 would still be sent.
    if (branchId)
        body["branch_id"] = *branchId;
    // `body` is moved from here, so every field must be set before this line.
    std::optional<Json> sent = std::move(body);
    QCoro::Task<Json> call = ApiClient::authPost(QStringLiteral("/sms/send-bulk"), std::move(session.token),
                                                 sent, std::move(idempotencyKey));
    QCoro::Task<Json> mapped = mapOf(std::move(call));
    co_return co_await std::move(mapped);
}

QCoro::Task<Json> SmsService::sendDebtReminders(RequestSession session, std::optional<qint64> branchId,
                                                QString idempotencyKey) {
    Json body = Json::object();
    if (branchId)
        body["branch_id"] = *branchId;
    std::optional<Json> sent = std::move(body);
    QCoro::Task<Json> call = ApiClient::authPost(QStringLiteral("/sms/send-reminders"),
                                                 std::move(session.token), sent, std::move(idempotencyKey));
    QCoro::Task<Json> mapped = mapOf(std::move(call));
    co_return co_await std::move(mapped);
}

QCoro::Task<Json> SmsService::requestSenderName(RequestSession session, QString senderName,
                                                QString licenseDocument, QString idempotencyKey) {
    // Files and text fields share the type FormFields, so swapping the two arguments in the call
    // below would still compile.
    FormFields files;
    files.append({QStringLiteral("license_document"), licenseDocument});
    FormFields fields;
    fields.append({QStringLiteral("sender_name"), senderName});
    QCoro::Task<Json> call =
        ApiClient::authMultipartPost(QStringLiteral("/sms/sender-name"), std::move(session.token),
                                     std::move(files), std::move(fields), std::move(idempotencyKey));
    QCoro::Task<Json> mapped = mapOf(std::move(call));
    co_return co_await std::move(mapped);
}

QCoro::Task<Json> SmsService::purchasePackage(RequestSession session, qint64 branchId,
                                              qint64 financialAccountId, qint64 packageId,
                                              QString phoneNumber, QString idempotencyKey) {
    // The three ids are all qint64 and the parameters come in another order than the keys, so a
    // mix-up would compile unnoticed; match them by name.
    Json body = Json::object();
    body["package_id"] = packageId;
    body["phone_number"] = json::toStd(phoneNumber);
    body["branch_id"] = branchId;
    body["financial_account_id"] = financialAccountId;
    std::optional<Json> sent = std::move(body);
    // Uses the post that takes a time limit, here purchaseTimeout: 90000 ms, or 90 seconds.
    QCoro::Task<Json> call =
        authPostWithin(QStringLiteral("/sms/packages/purchase"), std::move(session.token), sent,
                       purchaseTimeout, std::move(idempotencyKey));
    QCoro::Task<Json> mapped = mapOf(std::move(call));
    co_return co_await std::move(mapped);
}
