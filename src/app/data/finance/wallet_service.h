#pragma once

#include "core/api_client.h"
#include "core/json_fwd.h"
#include "core/money.h"
#include "core/optional_json.h"
#include "core/service_reads.h"
#include "data/finance/staff_member.h"

#include "data/request_session.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

// One row of the staff balance list, as the service sends it ("id", "full_name", "role",
// "branch_id", "wallet_balance"), keyed by its "id" (0 when that is no whole number), with the
// values the staff list shows read from it.
struct StaffBalance {
    qint64 id = 0;
    OptionalJson row;               // set by fromJson
    QString fullName;               // "" when absent or no text
    QString role;                   // as sent; "" when absent
    Money balance;                  // "wallet_balance" read as a decimal; 0 when it is none
    std::optional<qint64> branchId; // none when absent or null

    static StaffBalance fromJson(const Json &row);
    // A new "wallet_balance" (a payout's answer), in the row and in `balance` alike.
    void setBalance(const Json &value);
};

// The calls of the wallet endpoints: the staff balances page by page, a worker's wallet log, the
// payout, and the paged list of staff who can be assigned work, behind a short-lived cache of first
// pages that every instance shares. An instance holds no state of its own.
class AuthProvider;

class WalletService {
public:
    static constexpr std::chrono::milliseconds walletTimeout{20000};
    static constexpr int balancesPageSize = 30;
    static constexpr std::chrono::milliseconds pickerTimeout{20000};
    static constexpr std::chrono::seconds pickerCacheLifetime{30};
    static constexpr int pickerCacheLimit = 24;
    static constexpr int pickerPageSize = 15;

    // GET "/wallet/balances" as the staff picker asks for it: "picker", "paginate", "page", "per_page",
    // "staff_role", then "branch_id" when given and "search" (trimmed) when not blank. The first page
    // of a blank search is answered from the cache while its entry (per branch and role, for the
    // token the cache belongs to) is younger than 30 seconds, and stored there when read. Fails with
    // ApiRequestCancelled when `cancellation` is cancelled before or during the read, with
    // ReplyShapeError when the reply is not a map; the caller and the cache never share a map.
    QCoro::Task<Json> getAssignableStaffPage(QString token, std::optional<qint64> branchId,
                                             std::shared_ptr<ApiCancellation> cancellation, int page,
                                             QString role, QString search);

    // The same page read into staff records (staffPageOf).
    QCoro::Task<Page<StaffMember>> getStaffPickerPage(QString token, std::optional<qint64> branchId,
                                                      std::shared_ptr<ApiCancellation> cancellation, int page,
                                                      QString role, QString search);
    // The same with the token of `session` (AuthException 401 without one).
    QCoro::Task<Page<StaffMember>> getStaffPickerPage(const AuthProvider *session,
                                                      std::optional<qint64> branchId,
                                                      std::shared_ptr<ApiCancellation> cancellation, int page,
                                                      QString role, QString search);

    // GET "/wallet/balances" with "paginate", "page", "per_page" 30, then "branch_id" when given and
    // "search" (trimmed) when not blank. The reply must be a map (ReplyShapeError otherwise), and so
    // must its "current_page" and "last_page" be numbers when present.
    QCoro::Task<Page<StaffBalance>> getStaffBalancesPage(RequestSession session,
                                                         std::optional<qint64> branchId, QString search,
                                                         int page = 1);
    // GET "/wallet/worker-log/<id>"; the reply must be a map.
    QCoro::Task<Json> getWorkerWalletLog(RequestSession session, qint64 workerId);
    // POST "/wallet/payout" {"worker_id", "amount" (a number), "financial_account_id", "category",
    // "note", "payment_date" (the caller's text, or null)} with the action's Idempotency-Key; the
    // reply must be a map.
    QCoro::Task<Json> payoutWorker(RequestSession session, qint64 workerId, Money amount,
                                   qint64 financialAccountId, QString category, QString note,
                                   std::optional<QString> paymentDate, QString idempotencyKey = {});

    // Empties the picker cache and forgets the token it belonged to.
    static void clearAssignableStaffCache();
    static int cachedPickerPages();
};
