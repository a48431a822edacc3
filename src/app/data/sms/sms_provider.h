#pragma once

#include "core/action_keys.h"
#include "core/json_value.h"
#include "data/account/account_scoped.h"
#include "data/sms/sms_records.h"
#include "data/write_outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// The SMS centre's state: the sender names, the bundles on sale and the bundles bought, each with its
// loading flag and the text of its last failed read. Reads the session itself; like every holder of
// business data it empties with a change of account. Each operation notifies when its request goes and
// when it ends; a write returns its own outcome and keeps none of it.
// What a bulk send or a reminders run gave: the answer map as it came ("success" true is the success),
// or {"success": false, "message"} for a failure; and its outcome, saved only with "success" true.
struct SmsSent {
    Json answer = Json::object();
    WriteOutcome outcome{};
};

class SmsProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    // Said when a bundle purchase went out and no answer came back: the payer may have confirmed it.
    static const QString purchaseOutcomeUnknownText;
    // Said when a bulk send or a reminders run went out and no answer says how it ended (a server
    // error, a drop, a time-out, an answer that cannot be read): the balance was read again.
    static const QString sendOutcomeUnknownText;

    using AccountScopedHolder::AccountScopedHolder;

    const QList<SenderName> &senderNames() const { return senderNames_; }
    const QList<SmsPackage> &packages() const { return packages_; }
    const QList<SmsPurchaseHistory> &purchaseHistory() const { return purchaseHistory_; }
    bool isLoadingSenderNames() const { return loadingSenderNames_; }
    bool isLoadingPackages() const { return loadingPackages_; }
    bool isLoadingHistory() const { return loadingHistory_; }
    const std::optional<QString> &senderNamesError() const { return senderNamesError_; }
    const std::optional<QString> &packagesError() const { return packagesError_; }
    const std::optional<QString> &historyError() const { return historyError_; }

    // The business's SMS balance from the session's user: "sms_limit", else "sms_balance", read as a
    // whole number (0 when missing or not whole).
    qint64 smsBalance() const;
    // The date part of the business's "sms_expires_at" (cut at the first "T"); none when missing.
    std::optional<QString> smsExpiry() const;
    // The sender names approved so far.
    int approvedSenderCount() const;
    // A new name may be asked for: the names are read, without error, and none is approved or pending.
    bool canRequestSenderName() const;

    // Each reads its list afresh; a failure keeps the list and sets its error text.
    QCoro::Task<> fetchSenderNames();
    QCoro::Task<> fetchPackages();
    QCoro::Task<> fetchPurchaseHistory();
    // Reads the session's user again (the balance and the expiry).
    QCoro::Task<> refreshProfile();

    // The failure's text in the outcome: a refusal's reasons under "Fadlan sax xogta:", an answer's own
    // "message" or the send's fallback, and for an unknown outcome sendOutcomeUnknownText, once the
    // profile (the balance) is read again. Each send carries the key of its user action: the same send
    // repeated after an unknown outcome (same branch, text, numbers and switch) carries the same key, so
    // the service applies it once.
    QCoro::Task<SmsSent> sendBulkSms(std::optional<qint64> branchId, QString message,
                                     QStringList phoneNumbers, bool sendToAll);
    QCoro::Task<SmsSent> sendDebtReminders(std::optional<qint64> branchId);
    // Saved once the service accepted the request (an answer whose "success" is present and not true is
    // a refusal, with its "message" as the text, empty without one); the sender names are read again
    // before it ends, and after a request whose outcome is unknown too.
    QCoro::Task<WriteOutcome> requestSenderName(QString senderName, QString licenseDocument);
    // Saved when the service reports success; a refusal has its reason as the text. A purchase that went
    // out without an answer (dropped, timed out) may have been paid: the purchase history and the
    // profile are read again before it ends, unknown with purchaseOutcomeUnknownText; the very same
    // purchase paid again then carries the same key, so the service books it once.
    QCoro::Task<WriteOutcome> purchasePackage(qint64 branchId, qint64 financialAccountId, qint64 packageId,
                                              QString phoneNumber);

protected:
    bool clearAccountData() override;

private:
    template <typename Record, typename Read>
    QCoro::Task<> loadList(QList<Record> SmsProvider::*list, bool SmsProvider::*loading,
                           std::optional<QString> SmsProvider::*error, QString (*frame)(const QString &),
                           Read read);
    using Send = std::function<QCoro::Task<Json>(RequestSession session, QString key)>;
    // Runs one write with its action's key; the answer map or the failure.
    QCoro::Task<Called<Json>> write(QString action, Send send);
    QCoro::Task<SmsSent> send(QString action, Send request, QString fallback);

    QList<SenderName> senderNames_;
    QList<SmsPackage> packages_;
    QList<SmsPurchaseHistory> purchaseHistory_;
    bool loadingSenderNames_ = false;
    bool loadingPackages_ = false;
    bool loadingHistory_ = false;
    std::optional<QString> senderNamesError_;
    std::optional<QString> packagesError_;
    std::optional<QString> historyError_;
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
};
