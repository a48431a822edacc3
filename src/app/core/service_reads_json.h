#pragma once

#include "core/json.h"
#include "core/service_reads.h"

#include <QList>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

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

template <typename T>
QList<T> list(const Json &reply) {
    QList<T> records;
    for (const Json &entry : listOf(reply))
        records.append(T::fromJson(entry));
    return records;
}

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

// One record read with `Row::fromJson`; none when the map cannot be read.
template <typename Row>
std::optional<Row> readRecord(const Json &map) {
    try {
        return Row::fromJson(map);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The records of a list reply in its order; a map that cannot be read is left out (a row that cannot
// be named cannot be edited or deleted), the others are still read.
template <typename Row>
QList<Row> readEachRecord(const Json &reply) {
    QList<Row> rows;
    for (const Json &entry : reply)
        if (std::optional<Row> row = readRecord<Row>(entry))
            rows.append(std::move(*row));
    return rows;
}
