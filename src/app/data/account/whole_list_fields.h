#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// Where a holder read whole from one GET keeps its list: the rows, the loading flag, the text of the
// last failure and the number of its newest read or write (an answer to an older one changes nothing).
template <typename Holder, typename Row>
struct WholeListFields {
    QList<Row> Holder::*rows;
    bool Holder::*loading;
    std::optional<QString> Holder::*error;
    quint64 Holder::*request;
};
