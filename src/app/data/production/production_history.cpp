/*
 * Reads production history rows and staff members from the service's JSON. Rows are lenient, with
 * listFromJson() running fromJson() on each element, so one odd value costs a field and not the
 * list. A member is stricter and gives nothing without a usable id.
 */
#include "data/production/production_history.h"

#include "core/format.h"
#include "core/json.h"

namespace {

qint64 historyWholeNumber(const Json &value) {
    // A JSON 2.0 is a floating number, so it falls through to 0, as do null and booleans.
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 read = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        return ok ? read : 0;
    }
    return 0;
}

} // namespace

ProductionHistoryRow ProductionHistoryRow::fromJson(const Json &row) {
    ProductionHistoryRow read;
    read.taskType = json::text(row, "task_type");
    read.workerName = json::text(row, "worker_name");
    read.status = json::text(row, "status");
    read.quantity = historyWholeNumber(json::field(row, "quantity"));
    // The field is chosen before it is read: a "cost" that is no amount gives 0 and does not fall
    // back on "amount".
    const Json &pay = json::has(row, "cost") ? json::field(row, "cost") : json::field(row, "amount");
    read.pay = Money::of(format::amount(pay).value_or(0));
    return read;
}

QList<ProductionHistoryRow> ProductionHistoryRow::listFromJson(const Json &rows) {
    QList<ProductionHistoryRow> read;
    if (!rows.is_array())
        return read;
    read.reserve(static_cast<qsizetype>(rows.size()));
    for (const Json &row : rows)
        read.append(fromJson(row));
    return read;
}

std::optional<ProductionWorker> ProductionWorker::fromJson(const Json &member) {
    const std::optional<qint64> id = json::optInteger(json::field(member, "id"));
    if (!id)
        return std::nullopt;
    return ProductionWorker{*id, json::text(member, "full_name")};
}
