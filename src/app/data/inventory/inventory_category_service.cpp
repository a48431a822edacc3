/*
 * Sends the four calls on item groups and turns the replies into groups. Listing is strict: a
 * reply whose rows or page numbers have the wrong shape fails the read. Creating and renaming are
 * lenient about a reply that is no map, because by then the service has accepted the change; both
 * read it through the same helper. Each call takes its session by value and keeps nothing
 * afterwards.
 */
#include "data/inventory/inventory_category_service.h"

#include "core/api_client.h"
#include "core/json.h"
#include "core/service_reads_json.h"

namespace {

QString itemGroupPath(qint64 id) { return QStringLiteral("/inventory-categories/%1").arg(id); }

// None here means stored but not readable, not refused; a refused request has to show itself as an
// exception from the call before.
std::optional<InventoryCategory> storedItemGroup(const Json &reply) {
    if (!reply.is_object())
        return std::nullopt;
    return InventoryCategory::fromJson(reply);
}

// A page number of the group list: a whole number (clamped as every paging number), 1 when absent
// or null; a number with a fraction or a text fails the read.
int itemGroupPageNumber(const Json &reply, const char *key) {
    const Json &value = json::field(reply, key);
    if (value.is_null())
        return 1;
    // 2 passes, while 2.0 and the text "2" both throw.
    if (!value.is_number_integer())
        throw ReplyShapeError(std::string("item groups: \"") + key + "\" is not a whole number");
    return service::pagingNumber(value).value_or(1);
}

} // namespace

QCoro::Task<Page<InventoryCategory>> InventoryCategoryService::getCategories(RequestSession session,
                                                                             QString search, int page) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    // An empty search is left out altogether, so the service is not asked to match an empty text.
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    const Json reply =
        co_await service::get(QStringLiteral("/inventory-categories"), std::move(session.token),
                              std::move(query), std::move(session.cancellation));
    // Required on every page: a reply without "data" fails here and does not count as an empty
    // page.
    const Json &rows = json::field(reply, "data");
    if (!rows.is_array())
        throw ReplyShapeError("item groups: \"data\" is not a list");
    // One row that is no map fails the whole read, before any row is converted.
    for (const Json &row : rows)
        if (!row.is_object())
            throw ReplyShapeError("item groups: a group is not a map");
    Page<InventoryCategory> read = service::page<InventoryCategory>(reply, page);
    // These two replace the page numbers service::page has set, so the stricter rule decides. A
    // missing "last_page" gives 1, and 2.5 throws although the rows were already read.
    read.currentPage = itemGroupPageNumber(reply, "current_page");
    read.lastPage = itemGroupPageNumber(reply, "last_page");
    co_return read;
}

QCoro::Task<std::optional<InventoryCategory>> InventoryCategoryService::createCategory(RequestSession session,
                                                                                       QString name) {
    // The double braces make an object with one key, {"name": "Silk"}; with single braces the two
    // texts would become a list.
    std::optional<Json> body = Json{{"name", json::toStd(name)}};
    const Json reply = co_await ApiClient::authPost(QStringLiteral("/inventory-categories"),
                                                    std::move(session.token), std::move(body));
    co_return storedItemGroup(reply);
}

QCoro::Task<std::optional<InventoryCategory>>
InventoryCategoryService::updateCategory(RequestSession session, qint64 id, QString name) {
    Json body{{"name", json::toStd(name)}};
    const Json reply =
        co_await ApiClient::authPut(itemGroupPath(id), std::move(session.token), std::move(body));
    // As after creating, a reply that is no map still counts as a successful change.
    co_return storedItemGroup(reply);
}

QCoro::Task<> InventoryCategoryService::deleteCategory(RequestSession session, qint64 id) {
    // The reply is not looked at; ending without an exception is the only sign of success.
    co_await ApiClient::authDelete(itemGroupPath(id), std::move(session.token));
}
