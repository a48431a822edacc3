#include "data/receipts/receipt_archive.h"

#include "data/account/auth_provider.h"

namespace {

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
    const Json &name = json::field(json::field(receipt, "customer"), "name");
    const QString customer = name.is_null() ? QStringLiteral("Macmiil") : json::shownText(name);
    return customer + QStringLiteral(" · #") + json::shownText(json::field(receipt, "id"));
}

qint64 ReceiptArchiveEntry::receiptId() const { return json::integer(receipt, "id"); }

QString ReceiptArchiveEntry::batchLabel() const {
    if (batchId.is_null())
        return QStringLiteral("—");
    const QString text = json::shownText(batchId);
    return text.section(u'-', 0, 0);
}

ReceiptArchiveEntry ReceiptArchiveEntry::fromJson(const Json &map) {
    ReceiptArchiveEntry entry;
    const Json &receipt = json::field(map, "receipt");
    if (receipt.is_object())
        entry.receipt = receipt;
    entry.createdAt = json::shownText(json::field(map, "created_at"));
    entry.batchId = json::field(map, "batch_id");
    return entry;
}

ReceiptArchivePage ReceiptArchivePage::fromJson(const Json &answer) {
    if (!answer.is_object())
        throw ReplyShapeError("the receipt archive's answer is not a map");
    const Json &data = json::field(answer, "data");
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
