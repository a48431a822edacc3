#include "data/inventory/inventory_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"
#include "core/service_reads.h"
#include "data/inventory/inventory_service.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

QCoro::Task<Page<InventoryItem>>
InventoryProvider::fetchInventoryItemsWithPagination(std::optional<qint64> branchId, int page, QString search,
                                                     std::shared_ptr<ApiCancellation> cancellation) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        throw AuthException(QStringLiteral("Unauthenticated."), 401);
    QString token = *session;
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    QString path = QStringLiteral("/inventory-items");
    try {
        const Json reply = co_await service::get(std::move(path), std::move(token), std::move(query),
                                                 std::move(cancellation));
        Page<InventoryItem> read;
        // No "data" is an empty page; a "data" that is no list is a failed read.
        const Json &rows = json::field(reply, "data");
        if (!rows.is_null() && !rows.is_array())
            throw ReplyShapeError("inventory items: \"data\" is not a list");
        if (rows.is_array())
            for (const Json &row : rows)
                read.items.append(InventoryItem::fromJson(row));
        read.currentPage = service::pagingNumber(json::field(reply, "current_page")).value_or(1);
        read.lastPage = service::pagingNumber(json::field(reply, "last_page")).value_or(1);
        read.reply = service::besideRows(reply);
        co_return read;
    } catch (const ApiRequestCancelled &) {
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Error fetching for selection:" << error.what();
        throw;
    }
}

const QString InventoryProvider::deleteFailedText = QStringLiteral("Lama tirtiri karin agabka");

InventoryProvider::InventoryProvider(QObject *parent)
    : AccountScopedHolder(parent), items_(
                                       [this](int page, std::shared_ptr<ApiCancellation> cancellation) {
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
    const int knownLastPage = items_.lastPage();
    const Json reply = co_await InventoryService::getInventoryItems(branchId_, query_, token_, page,
                                                                    std::move(cancellation));
    Page<StockItemRow> read;
    read.currentPage = page;
    const Json &rows = json::field(reply, "data");
    if (rows.is_null() && page == 1) {
        read.lastPage = knownLastPage;
        co_return read;
    }
    if (!rows.is_array())
        throw ReplyShapeError("inventory items: \"data\" is not a list");
    for (const Json &row : rows)
        read.items.append(StockItemRow::fromJson(row));
    const Json &last = json::field(reply, "last_page");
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
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    token_ = std::move(token);
    branchId_ = branchId;
    query_ = std::move(query);
    errors_.reset();
    co_await items_.reload(PagedListBase::Reload::ClearRows);
}

QCoro::Task<> InventoryProvider::loadMoreItems() {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    if (items_.isLoadingMore() || !items_.hasMore())
        co_return;
    token_ = std::move(token);
    co_await items_.loadMore();
}

QCoro::Task<bool> InventoryProvider::updateItem(StockItemChange change, qint64 id) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    const QPointer<InventoryProvider> self(this);
    const quint64 epoch = accountEpoch();
    updating_ = true;
    notifyListeners();
    std::optional<Json> reply;
    std::exception_ptr failure;
    try {
        reply = co_await InventoryService::updateInventoryItem(change.toJson(), id, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->accountEpoch() != epoch)
        co_return false;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const AuthException &refused) {
            // A refusal without field errors (a server error, a lost connection) says why in "general".
            if (refused.errors && refused.errors->is_object() && !refused.errors->empty())
                errors_ = refused.errors;
            else
                errors_ = Json{{"general", json::toStd(refused.message)}};
        } catch (...) {
            errors_ = Json{{"general", json::toStd(errorTextOf(failure))}};
        }
        updating_ = false;
        notifyListeners();
        co_return false;
    }
    const QList<StockItemRow> &rows = items_.items();
    const auto held = std::find_if(rows.cbegin(), rows.cend(), [id](const StockItemRow &row) {
        return row.map && json::field(*row.map, "id") == Json(id);
    });
    if (held == rows.cend()) {
        co_await fetchItems(branchId_, query_);
        if (!self || self->accountEpoch() != epoch)
            co_return true;
    } else {
        Json patched = held->map ? *held->map : Json::object();
        if (reply->is_object())
            for (const auto &[key, value] : reply->items())
                patched[key] = value;
        items_.replaceFirst(StockItemRow::fromJson(std::move(patched)));
    }
    updating_ = false;
    notifyListeners();
    co_return true;
}

std::optional<QString> InventoryProvider::generalError() const {
    if (!errors_ || !errors_->is_object() || !errors_->contains("general"))
        return std::nullopt;
    return json::text(json::field(*errors_, "general"));
}

QCoro::Task<> InventoryProvider::deleteItem(qint64 id) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    const QPointer<InventoryProvider> self(this);
    const quint64 epoch = accountEpoch();
    try {
        co_await InventoryService::deleteInventoryItem(id, std::move(token));
    } catch (const std::exception &error) {
        qDebug().noquote() << error.what();
        throw std::runtime_error(deleteFailedText.toStdString());
    }
    if (self && self->accountEpoch() == epoch && self->items_.removeAll(id) == 0)
        self->notifyListeners();
}

bool InventoryProvider::clearAccountData() {
    const bool held = items_.clear() || updating_ || errors_.has_value();
    updating_ = false;
    errors_.reset();
    token_.clear();
    query_.clear();
    branchId_.reset();
    return held;
}
