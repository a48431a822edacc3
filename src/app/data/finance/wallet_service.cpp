/*
 * Builds the wallet requests, checks that each reply has the expected shape before anything is
 * read from it, and keeps first pages of the staff picker in one cache for the whole process. Both
 * getStaffPickerPage overloads end in getAssignableStaffPage, the one request that reads or fills
 * that cache; balances, worker logs and payouts go straight to the service. The cache has no lock,
 * so the calls that reach it must stay on one thread. It may also change while a read is
 * suspended, which is why that read checks the token again before it stores its reply.
 */
#include "data/finance/wallet_service.h"

#include "core/service_reads.h"

#include "core/api_client.h"
#include "core/json.h"
#include "data/account/auth_provider.h"

#include <QList>

#include <chrono>
#include <utility>

// Named (not anonymous): the read's coroutine frame holds references to it.
namespace wallet_detail {

struct PickerCacheEntry {
    QString key;
    // Taken from the steady clock, so that setting the system time neither prolongs nor cuts short
    // an entry's life.
    std::chrono::steady_clock::time_point at;
    Json data;
};

// Insertion-ordered: the first entry is the oldest.
struct PickerCache {
    QList<PickerCacheEntry> entries;
    // None until the first read and after a clear, so the next read of whichever token takes the
    // cache over.
    std::optional<QString> token;
};

PickerCache &pickerCache() {
    static PickerCache cache;
    return cache;
}

} // namespace wallet_detail

using wallet_detail::PickerCache;
using wallet_detail::pickerCache;
using wallet_detail::PickerCacheEntry;

// Forgetting the token matters as much as dropping the entries: a read still under way then finds
// no matching token and does not store its reply, unless a later read has set the same token
// again.
void WalletService::clearAssignableStaffCache() {
    pickerCache().entries.clear();
    pickerCache().token.reset();
}

// Counts expired entries too, because age is checked only on lookup and does not remove an entry.
int WalletService::cachedPickerPages() { return static_cast<int>(pickerCache().entries.size()); }

QCoro::Task<Json> WalletService::getAssignableStaffPage(QString token, std::optional<qint64> branchId,
                                                        std::shared_ptr<ApiCancellation> cancellation,
                                                        int page, QString role, QString search) {
    // Comes before the cache lookup, so a cancelled caller gets the exception even when a cached
    // page could answer.
    if (cancellation && cancellation->isCancelled())
        throw ApiRequestCancelled();
    PickerCache &cache = pickerCache();
    // The entries belong to one token at a time. Another token empties the cache, even when this
    // read is a later page or a search that will not be cached itself.
    if (cache.token != token) {
        cache.entries.clear();
        cache.token = token;
    }
    // Branch 7 with role "tailor" gives "7:tailor", no branch gives "null:tailor". The part before
    // the first colon is a number or "null", so two different pairs cannot share a key.
    const QString key = (branchId ? QString::number(*branchId) : QStringLiteral("null")) + u':' + role;
    const QString trimmed = search.trimmed();
    // A search of blanks only counts as no search. Later pages and real searches are read from the
    // service each time.
    const bool cacheable = page == 1 && trimmed.isEmpty();
    if (cacheable) {
        for (const PickerCacheEntry &entry : std::as_const(cache.entries)) {
            // The comparison is strict: an entry 29 seconds old answers, one of exactly 30 is read
            // again. The expired entry stays in the list and is overwritten when the new reply is
            // stored.
            if (entry.key == key && std::chrono::steady_clock::now() - entry.at < pickerCacheLifetime) {
                Json copy = entry.data;
                co_return copy;
            }
        }
    }

    FormFields query;
    query.append({QStringLiteral("picker"), QStringLiteral("1")});
    query.append({QStringLiteral("paginate"), QStringLiteral("1")});
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(pickerPageSize)});
    query.append({QStringLiteral("staff_role"), role});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    if (!trimmed.isEmpty())
        query.append({QStringLiteral("search"), trimmed});
    QString path = QStringLiteral("/wallet/balances");
    // The request gets a copy because `cancellation` is checked again after the await; `token` is
    // not moved for the same reason.
    std::shared_ptr<ApiCancellation> readToken = cancellation;
    std::optional<std::chrono::milliseconds> timeout = pickerTimeout;
    Json reply =
        co_await service::get(std::move(path), token, std::move(query), std::move(readToken), timeout);
    // Thrown before the store below, so a reply of the wrong shape cannot be served from the cache
    // later.
    if (!reply.is_object())
        throw ReplyShapeError("wallet: the staff page is not a map");
    // A cancellation that came while the reply was on its way drops the reply: it is neither
    // cached nor returned.
    if (cancellation && cancellation->isCancelled())
        throw ApiRequestCancelled();
    // Other calls may have run during the await. If one of them brought another token or cleared
    // the cache, this reply still goes to its caller but is not stored among entries it does not
    // belong to.
    PickerCache &after = pickerCache();
    if (cacheable && after.token == token) {
        qsizetype at = -1;
        // Searched again rather than remembered from above: an expired entry or a parallel read of
        // the same page may hold the key, and a second entry under it would break the rule of one
        // entry per key.
        for (qsizetype i = 0; i < after.entries.size(); ++i)
            if (after.entries[i].key == key)
                at = i;
        if (at >= 0) {
            // The refreshed entry keeps its place, so the eviction below goes by first insertion
            // and not by last refresh.
            after.entries[at].at = std::chrono::steady_clock::now();
            after.entries[at].data = reply;
        } else {
            // With 24 entries held, a 25th key pushes out the first one, so the list does not grow
            // past the limit.
            if (after.entries.size() >= pickerCacheLimit)
                after.entries.removeFirst();
            after.entries.append({key, std::chrono::steady_clock::now(), reply});
        }
    }
    co_return reply;
}

QCoro::Task<Page<StaffMember>>
WalletService::getStaffPickerPage(const AuthProvider *session, std::optional<qint64> branchId,
                                  std::shared_ptr<ApiCancellation> cancellation, int page, QString role,
                                  QString search) {
    // `session` is used only here, before the first suspension, so it need not outlive the
    // request.
    QString token = requireSessionToken(session);
    co_return co_await getStaffPickerPage(std::move(token), branchId, std::move(cancellation), page,
                                          std::move(role), std::move(search));
}

QCoro::Task<Page<StaffMember>>
WalletService::getStaffPickerPage(QString token, std::optional<qint64> branchId,
                                  std::shared_ptr<ApiCancellation> cancellation, int page, QString role,
                                  QString search) {
    const Json reply = co_await getAssignableStaffPage(std::move(token), branchId, std::move(cancellation),
                                                       page, std::move(role), std::move(search));
    co_return staffPageOf(reply, page);
}

StaffBalance StaffBalance::fromJson(const Json &row) {
    StaffBalance read;
    const Json &id = json::field(row, "id");
    // A boolean is sorted out first, so that `true` gives 0 and cannot pass for an id.
    read.id = id.is_boolean() ? 0 : json::integer(id);
    read.row = row;
    read.fullName = json::text(json::field(row, "full_name"));
    read.role = json::text(json::field(row, "role"));
    read.balance = Money::fromJson(json::field(row, "wallet_balance")).value_or(Money());
    read.branchId = json::optInteger(json::field(row, "branch_id"));
    return read;
}

// Changes a copy of the row and puts it back, so the other keys stay as sent. Without a row the
// copy starts as null and becomes a map with this one key. A value that is no amount is kept as
// sent in the row, while `balance` becomes 0.
void StaffBalance::setBalance(const Json &value) {
    Json changed = row ? *row : Json();
    changed["wallet_balance"] = value;
    row = std::move(changed);
    balance = Money::fromJson(value).value_or(Money());
}

namespace {

// Lets null pass, so the caller's fallback applies, but throws for every other kind: even the text
// "2" fails the page.
void requirePagingNumber(const Json &reply, const char *key) {
    const Json &value = json::field(reply, key);
    if (!value.is_null() && !value.is_number())
        throw ReplyShapeError(std::string("wallet: \"") + key + "\" is not a number");
}

} // namespace

QCoro::Task<Page<StaffBalance>> WalletService::getStaffBalancesPage(RequestSession session,
                                                                    std::optional<qint64> branchId,
                                                                    QString search, int page) {
    FormFields query;
    query.append({QStringLiteral("paginate"), QStringLiteral("1")});
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(balancesPageSize)});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        query.append({QStringLiteral("search"), trimmed});
    QString path = QStringLiteral("/wallet/balances");
    std::optional<std::chrono::milliseconds> timeout = walletTimeout;
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                             std::move(session.cancellation), timeout);
    if (!reply.is_object())
        throw ReplyShapeError("wallet: the balance page is not a map");
    requirePagingNumber(reply, "current_page");
    requirePagingNumber(reply, "last_page");
    // A null list is a page without rows; a value of another kind fails the page instead of
    // looking like an empty one.
    const Json &data = json::field(reply, "data");
    if (!data.is_null() && !data.is_array())
        throw ReplyShapeError("wallet: \"data\" is not a list");
    Page<StaffBalance> read;
    if (data.is_array())
        for (const Json &row : data)
            read.items.append(StaffBalance::fromJson(row));
    read.currentPage = service::pagingNumber(json::field(reply, "current_page")).value_or(1);
    // Falls back to the current page: a reply with "current_page" 3 and no "last_page" gives 3 of
    // 3, so the page reads as the last.
    read.lastPage = service::pagingNumber(json::field(reply, "last_page")).value_or(read.currentPage);
    read.reply = service::besideRows(reply);
    co_return read;
}

// Checks only the outer shape and returns the map as read; WorkerWalletLog::fromJson picks the
// figures out of it.
QCoro::Task<Json> WalletService::getWorkerWalletLog(RequestSession session, qint64 workerId) {
    QString path = QStringLiteral("/wallet/worker-log/%1").arg(workerId);
    FormFields query;
    std::optional<std::chrono::milliseconds> timeout = walletTimeout;
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                             std::move(session.cancellation), timeout);
    if (!reply.is_object())
        throw ReplyShapeError("wallet: the worker log is not a map");
    co_return reply;
}

// Only the token of `session` is used: its cancellation is not handed to the post.
QCoro::Task<Json> WalletService::payoutWorker(RequestSession session, qint64 workerId, Money amount,
                                              qint64 financialAccountId, QString category, QString note,
                                              std::optional<QString> paymentDate, QString idempotencyKey) {
    Json body = Json::object();
    body["worker_id"] = workerId;
    body["amount"] = amount.toDouble();
    body["financial_account_id"] = financialAccountId;
    body["category"] = json::toStd(category);
    body["note"] = json::toStd(note);
    body["payment_date"] = paymentDate ? Json(json::toStd(*paymentDate)) : Json(nullptr);
    QString path = QStringLiteral("/wallet/payout");
    const Json reply = co_await ApiClient::authPost(std::move(path), std::move(session.token),
                                                    std::move(body), std::move(idempotencyKey));
    // Thrown after the service has answered, so this failure does not prove that nothing was paid
    // out.
    if (!reply.is_object())
        throw ReplyShapeError("wallet: the payout answer is not a map");
    co_return reply;
}
