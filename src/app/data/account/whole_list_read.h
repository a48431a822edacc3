#pragma once

#include "core/error_text.h"
#include "core/service_reads_json.h"
#include "data/account/whole_list_fields.h"
#include "data/holder_call.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

// Reads the whole list afresh through the holder's call: the loading flag goes up, the last failure
// goes and the observers are told; then the reply's records (readEachRecord) become the list, or, when
// the read failed, the list empties and keeps the failure's text (every "Exception: " taken out). An
// answer that comes after a change of account or after a newer read or write changes nothing.
// `read(session)` gives the task of the GET. Never throws.
template <typename Holder, typename Row, typename Read>
QCoro::Task<> readWholeList(Holder *holder, WholeListFields<Holder, Row> fields, Read read) {
    // Named locals: GCC 12 destroys the temporaries of a co_await expression twice.
    holder_call::Rules rules{.prefix = ExceptionPrefix::every, .generation = &(holder->*fields.request)};
    auto reading = holder->call(
        [holder, fields, read](RequestSession session) {
            holder->*fields.loading = true;
            (holder->*fields.error).reset();
            holder->notifyListeners();
            return read(std::move(session));
        },
        std::move(rules));
    const Called<Json> got = co_await std::move(reading);
    if (got.dropped())
        co_return;
    holder->*fields.rows = got.ok() ? readEachRecord<Row>(*got.value) : QList<Row>();
    holder->*fields.error = got.ok() ? std::nullopt : std::optional<QString>(got.outcome.text);
    holder->*fields.loading = false;
    holder->notifyListeners();
}
