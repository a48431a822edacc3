#include "data/finance/wallet_service.h"

#include "core/service_reads.h"

#include <QList>

#include <chrono>

// Named (not anonymous): the read's coroutine frame holds references to it.
namespace wallet_detail {

struct PickerCacheEntry {
    QString key;
    std::chrono::steady_clock::time_point at;
    Json data;
};

// Insertion-ordered: the first entry is the oldest.
struct PickerCache {
    QList<PickerCacheEntry> entries;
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

void WalletService::clearAssignableStaffCache() {
    pickerCache().entries.clear();
    pickerCache().token.reset();
}

int WalletService::cachedPickerPages() { return static_cast<int>(pickerCache().entries.size()); }

QCoro::Task<Json> WalletService::getAssignableStaffPage(QString token, std::optional<qint64> branchId,
                                                        std::shared_ptr<ApiCancellation> cancellation,
                                                        int page, QString role, QString search) {
    if (cancellation && cancellation->isCancelled())
        throw ApiRequestCancelled();
    PickerCache &cache = pickerCache();
    if (cache.token != token) {
        cache.entries.clear();
        cache.token = token;
    }
    const QString key = (branchId ? QString::number(*branchId) : QStringLiteral("null")) + u':' + role;
    const QString trimmed = search.trimmed();
    const bool cacheable = page == 1 && trimmed.isEmpty();
    if (cacheable) {
        for (const PickerCacheEntry &entry : std::as_const(cache.entries)) {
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
    std::shared_ptr<ApiCancellation> readToken = cancellation;
    std::optional<std::chrono::milliseconds> timeout = pickerTimeout;
    Json reply =
        co_await service::get(std::move(path), token, std::move(query), std::move(readToken), timeout);
    if (!reply.is_object())
        throw ReplyShapeError("wallet: the staff page is not a map");
    if (cancellation && cancellation->isCancelled())
        throw ApiRequestCancelled();
    PickerCache &after = pickerCache();
    if (cacheable && after.token == token) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < after.entries.size(); ++i)
            if (after.entries[i].key == key)
                at = i;
        if (at >= 0) {
            after.entries[at].at = std::chrono::steady_clock::now();
            after.entries[at].data = reply;
        } else {
            if (after.entries.size() >= pickerCacheLimit)
                after.entries.removeFirst();
            after.entries.append({key, std::chrono::steady_clock::now(), reply});
        }
    }
    co_return reply;
}

QCoro::Task<Page<StaffMember>>
WalletService::getStaffPickerPage(QString token, std::optional<qint64> branchId,
                                  std::shared_ptr<ApiCancellation> cancellation, int page, QString role,
                                  QString search) {
    const Json reply = co_await getAssignableStaffPage(std::move(token), branchId, std::move(cancellation),
                                                       page, std::move(role), std::move(search));
    co_return staffPageOf(reply, page);
}
