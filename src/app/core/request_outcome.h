#pragma once

#include <QString>

#include <exception>

// How a failed request other than GET ended, as far as the program can tell. Every holder that sends
// a change decides with this one reading what it says and whether it reads the record again.
enum class RequestOutcome {
    // The service read it and refused it (an answer from 400 to 499, with its reason): not applied.
    refused,
    // It never reached the service (no connection was made, or it was never started): not applied.
    notSent,
    // It went out whole and no answer says how it ended (dropped, timed out, or a server error after
    // the body went out): it may have been applied. The record is read again and the user told so,
    // never invited to a plain retry.
    unknown,
    // Answered with a success status in a shape the program cannot read: applied.
    applied,
};

RequestOutcome requestOutcomeOf(std::exception_ptr failure);
inline bool isOutcomeUnknown(std::exception_ptr failure) {
    return failure && requestOutcomeOf(std::move(failure)) == RequestOutcome::unknown;
}

// The text of a failed change: for a refusal the service's reason (its message, then one line per
// field error); for a request that was not sent the failure's own text; for an unknown outcome
// `unknownText`, the holder's one text for it (which says what was read again).
QString requestOutcomeText(std::exception_ptr failure, const QString &unknownText);
