#pragma once

#include "core/api_client.h"
#include "core/json.h"

#include <QList>

#include <QCoroTask>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>

// One page of a paged reply: {"data": [...], "current_page": n, "last_page": m, "total": t}.
template <typename T>
struct Page {
    QList<T> items;
    int currentPage = 1;
    std::optional<int> lastPage; // none when the reply does not say
    std::optional<int> total;
    // The reply's own map, for the keys a caller reads beside the rows (summaries, counts).
    Json reply;
};

// Reading service replies into records (`T::fromJson`, which decides how strict it is) and the GET
// calls that return them. The calls take every argument by value and build the client's options as
// named locals: GCC 12 destroys a braced temporary inside a co_await expression twice, so callers pass
// named locals, never `{...}`, as arguments.
namespace service {

// The reply read as one record; ReplyShapeError when it is not a map.
template <typename T>
T object(const Json &reply) {
    if (!reply.is_object())
        throw ReplyShapeError("the reply is not a map");
    return T::fromJson(reply);
}

// The list of a reply: the reply itself when it is a list, else its "data" list. ReplyShapeError
// when neither is a list.
const Json &listOf(const Json &reply);
// The reply's map without its "data" rows (the keys beside them), or null when it is no map: what a
// Page keeps, so that a page's rows are not held twice.
Json besideRows(const Json &reply);

template <typename T>
QList<T> list(const Json &reply) {
    QList<T> records;
    for (const Json &entry : listOf(reply))
        records.append(T::fromJson(entry));
    return records;
}

// The largest paging number a reply is read with: one more still fits an int.
inline constexpr int maxPagingNumber = std::numeric_limits<int>::max() - 1;

// A paging number of a reply ("current_page", "last_page", "total"): a whole number, or numeric text,
// clamped to 0..maxPagingNumber; none for anything else.
std::optional<int> pagingNumber(const Json &value);

// A page: the rows of "data", "current_page" (the asked page when absent), "last_page" and "total"
// when they are numbers (see pagingNumber).
template <typename T>
Page<T> page(const Json &reply, int askedPage) {
    Page<T> read;
    read.items = list<T>(reply);
    read.currentPage = pagingNumber(json::field(reply, "current_page")).value_or(askedPage);
    read.lastPage = pagingNumber(json::field(reply, "last_page"));
    read.total = pagingNumber(json::field(reply, "total"));
    read.reply = besideRows(reply);
    return read;
}

// An authenticated GET. An empty query leaves the path's own; without a time-out the client's
// default applies.
QCoro::Task<Json> get(QString path, QString token, FormFields query,
                      std::shared_ptr<ApiCancellation> cancellation = nullptr,
                      std::optional<std::chrono::milliseconds> timeout = std::nullopt);

template <typename T>
QCoro::Task<T> getObject(QString path, QString token, FormFields query,
                         std::shared_ptr<ApiCancellation> cancellation = nullptr) {
    const Json reply =
        co_await get(std::move(path), std::move(token), std::move(query), std::move(cancellation));
    co_return object<T>(reply);
}

template <typename T>
QCoro::Task<QList<T>> getList(QString path, QString token, FormFields query,
                              std::shared_ptr<ApiCancellation> cancellation = nullptr) {
    const Json reply =
        co_await get(std::move(path), std::move(token), std::move(query), std::move(cancellation));
    co_return list<T>(reply);
}

// Page `pageNumber` of a paged path: "page" goes first in the query, then `query`.
template <typename T>
QCoro::Task<Page<T>> getPage(QString path, QString token, int pageNumber, FormFields query,
                             std::shared_ptr<ApiCancellation> cancellation = nullptr) {
    FormFields full;
    full.append({QStringLiteral("page"), QString::number(pageNumber)});
    full.append(query);
    const Json reply =
        co_await get(std::move(path), std::move(token), std::move(full), std::move(cancellation));
    co_return page<T>(reply, pageNumber);
}

} // namespace service
