#pragma once

#include "core/json_value.h"
#include "data/reports/report_rows.h"

#include <QList>

#include <utility>

// The rows of a list answer, in order (none when it is no list: the service has checked its kind).
template <typename T>
QList<T> reportRows(const Json &answer) {
    QList<T> rows;
    if (!answer.is_array())
        return rows;
    rows.reserve(static_cast<qsizetype>(answer.size()));
    qint64 position = 0;
    for (const Json &entry : answer) {
        T row = T::fromJson(entry);
        row.position = position++;
        rows.append(std::move(row));
    }
    return rows;
}
