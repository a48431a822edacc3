#include "core/request_outcome.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/reply_shape_error.h"

RequestOutcome requestOutcomeOf(std::exception_ptr failure) {
    if (!failure)
        return RequestOutcome::notSent;
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const AuthException &error) {
        if (error.outcomeUnknown)
            return RequestOutcome::unknown;
        const int status = error.statusCode.value_or(0);
        if (status >= 500)
            return RequestOutcome::unknown;
        // An answer from 400 to 499 is the service's refusal; a failure without a status never reached
        // it (no connection, a busy page in front of it).
        return status >= 400 ? RequestOutcome::refused : RequestOutcome::notSent;
    } catch (const NetworkFailure &error) {
        return error.outcomeUnknown ? RequestOutcome::unknown : RequestOutcome::notSent;
    } catch (const ReplyShapeError &) {
        return RequestOutcome::applied;
    } catch (const ApiRequestCancelled &) {
        // Abandoned while it may have been on its way.
        return RequestOutcome::unknown;
    } catch (...) {
    }
    return RequestOutcome::notSent;
}

QString requestOutcomeText(std::exception_ptr failure, const QString &unknownText) {
    switch (requestOutcomeOf(failure)) {
    case RequestOutcome::unknown:
        return unknownText;
    case RequestOutcome::refused:
    case RequestOutcome::notSent:
    case RequestOutcome::applied:
        break;
    }
    return failureText(std::move(failure), ExceptionPrefix::every);
}
