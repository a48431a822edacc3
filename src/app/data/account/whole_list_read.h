#pragma once

#include "core/error_text.h"
#include "core/json_value.h"
#include "data/account/whole_list_fields.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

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

// Reads the whole list afresh: the loading flag goes up, the last failure goes and the observers are
// told; then the reply's records (readEachRecord) become the list, or, when the read failed, the list
// empties and keeps the failure's text (every "Exception: " taken out). An answer that comes after a
// change of account or after a newer read or write changes nothing. `read()` gives the task of the
// GET. Never throws.
template <typename Holder, typename Row, typename Read>
QCoro::Task<> readWholeList(Holder *holder, WholeListFields<Holder, Row> fields, Read read) {
    const QPointer<Holder> self(holder);
    const quint64 epoch = holder->accountEpoch();
    const quint64 number = ++(holder->*fields.request);
    holder->*fields.loading = true;
    (holder->*fields.error).reset();
    holder->notifyListeners();
    std::optional<QList<Row>> rows;
    std::optional<QString> failure;
    try {
        QCoro::Task<Json> task = read();
        const Json reply = co_await std::move(task);
        rows = readEachRecord<Row>(reply);
    } catch (...) {
        failure = failureText(std::current_exception(), ExceptionPrefix::every);
    }
    if (!self || self->accountEpoch() != epoch || self.data()->*fields.request != number)
        co_return;
    self.data()->*fields.rows = std::move(rows).value_or(QList<Row>());
    self.data()->*fields.error = failure;
    self.data()->*fields.loading = false;
    self->notifyListeners();
}

// Reads the list again after a write the service stored but whose reply could not be read. The list
// is replaced only when the read worked, for the same account (`epoch`), with no newer read or write;
// the observers are not told (the write that asked tells them) and failures stay quiet.
template <typename Holder, typename Row, typename Read>
QCoro::Task<> rereadWholeList(Holder *holder, WholeListFields<Holder, Row> fields, quint64 epoch, Read read) {
    const QPointer<Holder> self(holder);
    const quint64 number = ++(holder->*fields.request);
    std::optional<QList<Row>> rows;
    try {
        QCoro::Task<Json> task = read();
        const Json reply = co_await std::move(task);
        rows = readEachRecord<Row>(reply);
    } catch (...) {
        // The write itself succeeded; the list shows what it stored after the next load.
    }
    if (!self || self->accountEpoch() != epoch || self.data()->*fields.request != number || !rows)
        co_return;
    self.data()->*fields.rows = std::move(*rows);
}
