/*
 * Reads pages of archived receipts and derives what a row shows from each stored order map.
 * ReceiptArchiveService fetches the answer, ReceiptArchivePage checks its outer shape, and
 * ReceiptArchiveEntry reads each element leniently. Entries keep the receipt and batch id as JSON;
 * title, label, order and business name are worked out from them on each call.
 */
#include "data/receipts/receipt_archive.h"

#include "core/json.h"
#include "data/account/auth_provider.h"
#include "data/receipts/receipt_business_name.h"

#include <limits>

namespace {

// Accepts whole JSON numbers from 0 to the largest int; the text "3" and the number 3.0 both give
// none. An unsigned value too large for qint64 turns negative in the conversion, so the check
// below zero rejects it too.
std::optional<int> archivePageNumber(const Json &value) {
    if (!value.is_number_integer())
        return std::nullopt;
    const auto number = value.get<qint64>();
    if (number < 0 || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

QString ReceiptArchiveEntry::title() const {
    // A null map stands in for a missing receipt, so both cases take the same path below and the
    // title still has its fallback name.
    static const Json none;
    const Json &map = receipt ? *receipt : none;
    const Json &name = json::field(json::field(map, "customer"), "name");
    // Only a null name takes the fallback; an empty text does not.
    const QString customer = name.is_null() ? QStringLiteral("Macmiil") : json::shownText(name);
    return customer + QStringLiteral(" · #") + json::shownText(json::field(map, "id"));
}

qint64 ReceiptArchiveEntry::receiptId() const { return receipt ? json::integer(*receipt, "id") : 0; }

QString ReceiptArchiveEntry::batchLabel() const {
    if (!batchId)
        return QStringLiteral("—");
    const QString text = json::shownText(*batchId);
    // "3f2a-77-9" gives "3f2a", and a text without a dash comes back whole.
    return text.section(u'-', 0, 0);
}

ReceiptArchiveEntry ReceiptArchiveEntry::fromJson(const Json &map) {
    ReceiptArchiveEntry entry;
    const Json &receipt = json::field(map, "receipt");
    // Any other kind of value leaves the entry without a receipt, so one odd element does not fail
    // the page.
    if (receipt.is_object())
        entry.receipt = receipt;
    entry.createdAt = json::shownText(json::field(map, "created_at"));
    if (const Json &batch = json::field(map, "batch_id"); !batch.is_null())
        entry.batchId = batch;
    return entry;
}

std::optional<OrderGroup> ReceiptArchiveEntry::order() const {
    return receipt ? OrderGroup::readFrom(*receipt) : std::nullopt;
}

QString ReceiptArchiveEntry::businessName(const SessionUser &user) const {
    return receipt ? receiptBusinessName(user, *receipt) : receiptBusinessName(user);
}

ReceiptArchivePage ReceiptArchivePage::fromJson(const Json &answer) {
    if (!answer.is_object())
        throw ReplyShapeError("the receipt archive's answer is not a map");
    const Json &data = json::field(answer, "data");
    // An absent "data" fails here as well, while an empty list is a valid page with no entries.
    if (!data.is_array())
        throw ReplyShapeError("the receipt archive's \"data\" is not a list");
    ReceiptArchivePage page;
    for (const Json &entry : data)
        page.entries.append(ReceiptArchiveEntry::fromJson(entry));
    page.currentPage = archivePageNumber(json::field(answer, "current_page"));
    page.lastPage = archivePageNumber(json::field(answer, "last_page"));
    return page;
}

QCoro::Task<ReceiptArchivePage> ReceiptArchiveService::page(const AuthProvider *session,
                                                            std::optional<qint64> branchId, int page) {
    QString token = requireSessionToken(session);
    co_return co_await this->page(std::move(token), branchId, page);
}

QCoro::Task<ReceiptArchivePage> ReceiptArchiveService::page(QString token, std::optional<qint64> branchId,
                                                            int page) {
    const Json answer = co_await workflow_.receipts(std::move(token), branchId, page);
    co_return ReceiptArchivePage::fromJson(answer);
}
