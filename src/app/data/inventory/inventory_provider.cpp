/*
 * Keeps the stock list of one branch and search, and sends changes of single items. A fresh load
 * stores session, branch and search before it starts the paged list, which comes back through
 * readPage for each page; later pages reuse the stored branch and search. An update is merged into
 * the row already held, and a deletion takes the row out only after the service has agreed. The
 * paged read for a selection stands apart: it returns its page to the caller and leaves the list
 * alone.
 */
#include "data/inventory/inventory_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"
#include "core/service_reads.h"
#include "data/inventory/inventory_service.h"

#include <QDebug>

#include <algorithm>

namespace {

// Takes its parameters by value because they must outlive the wait for the reply, and touches no
// state of the provider.
QCoro::Task<Page<InventoryItem>> readItemsForSelection(RequestSession session, std::optional<qint64> branchId,
                                                       int page, QString search) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    const Json reply = co_await service::get(QStringLiteral("/inventory-items"), std::move(session.token),
                                             std::move(query), std::move(session.cancellation));
    Page<InventoryItem> read;
    // No "data" is an empty page; a "data" that is no list is a failed read.
    const Json &rows = json::field(reply, "data");
    if (!rows.is_null() && !rows.is_array())
        throw ReplyShapeError("inventory items: \"data\" is not a list");
    if (rows.is_array())
        for (const Json &row : rows)
            read.items.append(InventoryItem::fromJson(row));
    // Missing page numbers count as 1, so a reply without "last_page" reads as having no further
    // page.
    read.currentPage = service::pagingNumber(json::field(reply, "current_page")).value_or(1);
    read.lastPage = service::pagingNumber(json::field(reply, "last_page")).value_or(1);
    read.reply = service::besideRows(reply);
    co_return read;
}

} // namespace

QCoro::Task<Page<InventoryItem>>
InventoryProvider::fetchInventoryItemsWithPagination(std::optional<qint64> branchId, int page, QString search,
                                                     std::shared_ptr<ApiCancellation> cancellation) {
    // Made before it is awaited: GCC 12 destroys a lambda built inside a co_await expression twice.
    auto readCall = call(
        [=](RequestSession session) {
            return readItemsForSelection(std::move(session), branchId, page, search);
        },
        {.cancellation = std::move(cancellation)});
    Called<Page<InventoryItem>> read = co_await std::move(readCall);
    // A dropped read is expected and not logged. Logging does not settle a failure: the result is
    // still handed on through take.
    if (!read.ok() && !read.dropped())
        qDebug().noquote() << "Error fetching for selection:" << whatOf(read.failure);
    co_return std::move(read).take();
}

const QString InventoryProvider::deleteFailedText = QStringLiteral("Lama tirtiri karin agabka");

InventoryProvider::InventoryProvider(QObject *parent)
    : AccountScopedHolder(parent), items_(
                                       [this](int page, std::shared_ptr<ApiCancellation> cancellation) {
                                           // readPage uses the members as they are at the time of
                                           // the call, so they must be set before the list loads.
                                           return readPage(page, std::move(cancellation));
                                       },
                                       [](const StockItemRow &row) { return row.key(); }) {
    // A row without a whole-number id is kept as the service sent it, not folded into another.
    items_.setKeyless([](const StockItemRow &row) { return !row.id; });
    connect(&items_, &PagedListBase::changed, this, &InventoryProvider::notifyListeners);
}

// A page of the list. A first page without "data" has no rows and keeps the last page known; with
// "data" but without "last_page" it is the only page. A next page without a whole-number "last_page"
// still brings its rows; the last page known stays.
QCoro::Task<Page<StockItemRow>> InventoryProvider::readPage(int page,
                                                            std::shared_ptr<ApiCancellation> cancellation) {
    // Read before the wait, since the list may change while the reply is on its way.
    const int knownLastPage = items_.lastPage();
    const Json reply = co_await InventoryService::getInventoryItems(
        branchId_, query_, {session_.token, std::move(cancellation)}, page);
    Page<StockItemRow> read;
    // The page asked for is taken as the current one; the reply's own "current_page" is not read.
    read.currentPage = page;
    const Json &rows = json::field(reply, "data");
    // Only page 1 may lack "data"; on a later page the missing list fails the check below.
    if (rows.is_null() && page == 1) {
        read.lastPage = knownLastPage;
        co_return read;
    }
    if (!rows.is_array())
        throw ReplyShapeError("inventory items: \"data\" is not a list");
    for (const Json &row : rows)
        read.items.append(StockItemRow::fromJson(row));
    // Examples without a "last_page": page 1 gives 1; page 2 with 6 known keeps 6; page 4 with 3
    // known gives 4, so the last page is never below the one just read. The text "5" throws on
    // page 1 but is passed over on later pages.
    const Json &last = json::field(reply, "last_page");
    // Clamped as a 64-bit number before it is narrowed, so a huge value cannot wrap; 0 or -5
    // becomes 1.
    if (last.is_number_integer())
        read.lastPage = static_cast<int>(std::clamp<qint64>(last.get<qint64>(), 1, service::maxPagingNumber));
    else if (page == 1 && last.is_null())
        read.lastPage = 1;
    else if (page == 1)
        throw ReplyShapeError("inventory items: \"last_page\" is not an integer");
    else
        read.lastPage = std::max(knownLastPage, page);
    co_return read;
}

QCoro::Task<> InventoryProvider::fetchItems(std::optional<qint64> branchId, QString query) {
    // The list reads with the session this call hands over.
    auto calling = call([this, branchId, query](RequestSession session) {
        // Session, branch and search must be in place before reload, because readPage takes all
        // three from the members.
        session_ = std::move(session);
        branchId_ = branchId;
        query_ = query;
        return items_.reload(PagedListBase::Reload::ClearRows);
    });
    co_await std::move(calling);
}

QCoro::Task<> InventoryProvider::loadMoreItems() {
    // Leaves before a call is made, so the stored session stays as it was.
    if (items_.isLoadingMore() || !items_.hasMore())
        co_return;
    auto calling = call([this](RequestSession session) {
        // Only the session is renewed; branch and search stay, so the next page continues the same
        // list.
        session_ = std::move(session);
        return items_.loadMore();
    });
    co_await std::move(calling);
}

// Updates the item at the service first and then brings the held row in line, without a reload
// when the row is loaded.
QCoro::Task<WriteOutcome> InventoryProvider::updateItem(StockItemChange change, qint64 id) {
    auto sentCall = call(
        [body = change.toJson(), id](RequestSession session) {
            return InventoryService::updateInventoryItem(body, id, std::move(session));
        },
        {.prefix = ExceptionPrefix::kept, .messageAlone = true});
    const Called<Json> sent = co_await std::move(sentCall);
    // A refused or dropped update leaves the rows untouched.
    if (!sent.ok())
        co_return sent.outcome;
    // Looked up only after the wait, as the rows may have changed meanwhile.
    const QList<StockItemRow> &rows = items_.items();
    const auto held = std::find_if(rows.cbegin(), rows.cend(), [id](const StockItemRow &row) {
        // Compares JSON values: a row whose "id" is the text "7" does not match 7 and leads to the
        // reload below.
        return row.map && json::field(*row.map, "id") == Json(id);
    });
    if (held == rows.cend()) {
        // The changed item is not among the loaded rows, so the list starts again at page 1 with
        // the same branch and search.
        co_await fetchItems(branchId_, query_);
    } else {
        // Works on a copy and overlays the reply's keys: a row with name "Silk" and unit "m" and a
        // reply with only the name "Satin" give "Satin" and "m". A reply that is no map changes no
        // field.
        Json patched = held->map ? *held->map : Json::object();
        if (sent.value->is_object())
            for (const auto &[key, value] : sent.value->items())
                patched[key] = value;
        items_.replaceFirst(StockItemRow::fromJson(std::move(patched)));
    }
    co_return sent.outcome;
}

// The row stays visible until the service has confirmed, so a failure has nothing to put back.
QCoro::Task<WriteOutcome> InventoryProvider::deleteItem(qint64 id) {
    auto sentCall = call([id](RequestSession session) {
        return InventoryService::deleteInventoryItem(id, std::move(session));
    });
    const Called<void> sent = co_await std::move(sentCall);
    // Comes before the failure check, so that a dropped call returns its own outcome and not the
    // failure text.
    if (sent.dropped())
        co_return sent.outcome;
    if (!sent.ok()) {
        qDebug().noquote() << whatOf(sent.failure);
        // The kind of failure is kept, but its text is replaced by the fixed one and field errors
        // are left empty; the cause goes only to the log.
        co_return WriteOutcome{sent.outcome.kind, deleteFailedText, {}};
    }
    // Listeners hear of the deletion even when the item was not among the loaded rows.
    if (items_.removeAll(id) == 0)
        notifyListeners();
    co_return sent.outcome;
}

bool InventoryProvider::clearAccountData() {
    const bool held = items_.clear();
    session_ = RequestSession();
    // Branch and search are also what updateItem reloads with, so they must not carry over to the
    // next account.
    query_.clear();
    branchId_.reset();
    return held;
}
