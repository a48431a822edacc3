#include "data/inventory/inventory_provider.h"

#include "core/service_reads.h"

#include <QDebug>

QCoro::Task<Page<InventoryItem>>
InventoryProvider::fetchInventoryItemsWithPagination(std::optional<qint64> branchId, int page, QString search,
                                                     QString token,
                                                     std::shared_ptr<ApiCancellation> cancellation) {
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
        const Json &rows = json::field(reply, "data");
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
