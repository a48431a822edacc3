/*
 * Sorts a caught exception into the outcome a holder reports, by rethrowing it and seeing which
 * handler takes it. holder_call::run asks for this only after finding the holder alive, with no
 * suspension in between, so the callbacks in the rules may use the holder.
 */
#include "data/holder_call.h"

#include "core/api_errors.h"
#include "core/field_errors.h"
#include "core/json.h"
#include "core/request_outcome.h"

#include <optional>
#include <utility>

namespace holder_call {

WriteOutcome outcomeOf(std::exception_ptr failure, const Rules &rules) {
    if (!failure)
        return WriteOutcome::saved();
    QMap<QString, QString> fieldErrors;
    bool cancelled = false;
    bool known = true;
    std::optional<QString> said; // a refusal's message alone (`messageAlone`)
    std::optional<QString> own;  // the rules' text of a failure of a known kind
    try {
        // The handlers go from special to general, since the first match wins: under
        // std::exception alone a refusal would lose its field errors.
        std::rethrow_exception(failure);
    } catch (const ApiRequestCancelled &) {
        cancelled = true;
    } catch (const AuthException &error) {
        if (rules.messageAlone)
            said = withoutExceptionPrefix(error.message, rules.prefix);
        if (error.errors && error.errors->is_object()) {
            for (const FieldError &field : fieldErrorsOf(*error.errors)) {
                // Only the first message of a field is shown; front() needs fieldErrorsOf to yield
                // no field without one.
                const QString &message = field.messages.front();
                fieldErrors.insert(field.field, rules.fieldText ? rules.fieldText(message) : message);
            }
        }
        if (rules.failureText)
            own = rules.failureText(error);
    } catch (const std::exception &error) {
        if (rules.failureText)
            own = rules.failureText(error);
    } catch (...) {
        known = false;
    }
    if (cancelled)
        return WriteOutcome::dropped();
    // Decided before refused and failed, because the write may have been applied.
    if (isOutcomeUnknown(failure))
        return WriteOutcome::unknown(!rules.unknownText.isEmpty()
                                         ? rules.unknownText
                                         : own.value_or(failureText(failure, rules.prefix)));
    // The service's message alone wins, then the text for an unknown kind, then the rules' own
    // text, then the general one.
    const QString text = said ? *said
                         : !known && !rules.unexpectedText.isEmpty()
                             ? rules.unexpectedText
                             : own.value_or(failureText(failure, rules.prefix));
    if (!fieldErrors.isEmpty())
        return WriteOutcome::refused(text, std::move(fieldErrors));
    return WriteOutcome::failed(text);
}

std::optional<int> statusOf(std::exception_ptr failure) {
    const std::optional<AuthException> refusal = refusalOf(std::move(failure));
    return refusal ? refusal->statusCode : std::nullopt;
}

// Returns a copy, so the answer outlives the exception; a null or different failure gives none.
std::optional<AuthException> refusalOf(std::exception_ptr failure) {
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace holder_call
