#pragma once

#include "core/json_fwd.h"

#include <QList>
#include <QString>
#include <QStringList>

// The one reader of a refusal's field errors. The service's "errors" maps each field to its messages:
// a list of texts, or one text. A value of another kind counts as one message, written as JSON text; a
// null or an empty list is no error.
struct FieldError {
    QString field;
    QStringList messages; // never empty
};

// Every field with its messages, in the order the service sent them; none when `errors` is no map.
QList<FieldError> fieldErrorsOf(const Json &errors);
// The messages of one field; empty when it has none.
QStringList fieldMessagesOf(const Json &errors, const QString &field);
// The same errors with every field's messages as a list of texts, for holders that keep them whole.
Json fieldErrorLists(const Json &errors);
