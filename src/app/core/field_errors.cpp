/*
 * Reads field errors of differing shapes into lists of texts. Both the full reading and the
 * single-field one go through messagesOfValue, so they agree on what counts as a message.
 */
#include "core/field_errors.h"

#include "core/json.h"

namespace {

QString fieldMessageText(const Json &value) {
    const std::optional<QString> text = json::optText(value);
    return text ? *text : json::dumpText(value);
}

QStringList messagesOfValue(const Json &value) {
    QStringList messages;
    if (value.is_null())
        return messages;
    // A lone value is treated as a list of one, so callers need not tell the two shapes apart.
    if (!value.is_array()) {
        messages << fieldMessageText(value);
        return messages;
    }
    for (const Json &item : value)
        if (!item.is_null())
            messages << fieldMessageText(item);
    return messages;
}

} // namespace

QList<FieldError> fieldErrorsOf(const Json &errors) {
    QList<FieldError> read;
    if (!errors.is_object())
        return read;
    for (auto entry = errors.begin(); entry != errors.end(); ++entry) {
        QStringList messages = messagesOfValue(entry.value());
        // A null, an empty list or a list of nulls leaves nothing, and skipping it keeps
        // FieldError's messages from being empty.
        if (!messages.isEmpty())
            read.append(FieldError{json::toQString(entry.key()), std::move(messages)});
    }
    return read;
}

QStringList fieldMessagesOf(const Json &errors, const QString &field) {
    if (!errors.is_object())
        return {};
    return messagesOfValue(json::field(errors, json::toStd(field)));
}

Json fieldErrorLists(const Json &errors) {
    // Starts as an object, so input without errors gives an empty map rather than null.
    Json lists = Json::object();
    for (const FieldError &error : fieldErrorsOf(errors)) {
        Json messages = Json::array();
        for (const QString &message : error.messages)
            messages.push_back(json::toStd(message));
        lists[json::toStd(error.field)] = std::move(messages);
    }
    return lists;
}
