#pragma once

#include "core/json_fwd.h"
#include "data/request_session.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <optional>

struct SmsPackage;
struct SmsPurchaseHistory;
struct SenderName;

// The seven calls of the SMS centre under "/sms". Stateless. The reads give their records by the list
// answer rule (readSmsList), and a session's cancellation abandons them; the other calls give the answer
// map: the answer when it is a JSON map, an empty map for anything else. The client's failures pass
// through unchanged.
class SmsService {
public:
    // A bundle purchase waits for the payer to confirm it with the PIN on their phone.
    static constexpr std::chrono::milliseconds purchaseTimeout{90000};

    // GET "/sms/sender-names", "/sms/packages", "/sms/purchase-history".
    static QCoro::Task<QList<SenderName>> getSenderNames(RequestSession session);
    static QCoro::Task<QList<SmsPackage>> getPackages(RequestSession session);
    static QCoro::Task<QList<SmsPurchaseHistory>> getPurchaseHistory(RequestSession session);
    // POST "/sms/send-bulk" with "message", "phone_numbers" (only when there are some), "send_to_all"
    // (always) and "branch_id" (only with a branch), in that order.
    // Each write sends `idempotencyKey` (its user action's key; empty: a fresh one).
    static QCoro::Task<Json> sendBulkSms(RequestSession session, std::optional<qint64> branchId,
                                         QString message, QStringList phoneNumbers, bool sendToAll,
                                         QString idempotencyKey = {});
    // POST "/sms/send-reminders" with {"branch_id": id}, or {} without a branch.
    static QCoro::Task<Json> sendDebtReminders(RequestSession session, std::optional<qint64> branchId,
                                               QString idempotencyKey = {});
    // Multipart POST "/sms/sender-name": the text field "sender_name" and the file part
    // "license_document" (which carries the file's own name).
    static QCoro::Task<Json> requestSenderName(RequestSession session, QString senderName,
                                               QString licenseDocument, QString idempotencyKey = {});
    // POST "/sms/packages/purchase" with "package_id", "phone_number", "branch_id" and
    // "financial_account_id", in that order, waiting up to purchaseTimeout; `idempotencyKey` is the
    // purchase's key (the same on the user's repeat of a purchase whose outcome is unknown).
    static QCoro::Task<Json> purchasePackage(RequestSession session, qint64 branchId,
                                             qint64 financialAccountId, qint64 packageId, QString phoneNumber,
                                             QString idempotencyKey = {});

    // The answer map of an answer (see above).
    static Json answerMap(const Json &answer);
};
