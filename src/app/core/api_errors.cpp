/*
 * Builds the failures that API calls throw, each with a UTF-8 copy of its text, and the token that
 * cancels a call.
 */
#include "core/api_errors.h"

#include "core/field_errors.h"
#include "core/json_value.h"


AuthException::AuthException(QString message, std::optional<int> statusCode, OptionalJson errors,
                             std::optional<QString> errorCode, bool sessionRevoked)
    : message(std::move(message)), statusCode(statusCode), errors(std::move(errors)),
      errorCode(std::move(errorCode)), sessionRevoked(sessionRevoked), text_(toString().toUtf8()) {}

QString AuthException::toString() const {
    if (!errors || !errors->is_object() || errors->empty())
        return message;
    // Message "A" with one field holding "b" and "c" gives "A", then "b, c" on a second line.
    QStringList lines{message};
    for (const FieldError &error : fieldErrorsOf(*errors))
        lines << error.messages.join(QStringLiteral(", "));
    return lines.join(u'\n');
}

// `this->message` is needed for text_, as the parameter of that name has been moved from.
NetworkFailure::NetworkFailure(QString message, Kind kind, bool outcomeUnknown)
    : message(std::move(message)), kind(kind), outcomeUnknown(outcomeUnknown),
      text_(this->message.toUtf8()) {}

void ApiCancellation::cancel() {
    if (cancelled_)
        return;
    // Set before the signal, so that slots already see the token as cancelled.
    cancelled_ = true;
    emit cancelled();
}

void ApiCancellation::throwIfCancelled() const {
    if (cancelled_)
        throw ApiRequestCancelled();
}
