#pragma once

#include <QMetaType>
#include <QString>

#include <exception>
#include <optional>

// The text form of a caught failure: an AuthException's message and field errors, any other error's
// own text.
QString errorTextOf(std::exception_ptr error);

// A caught failure's own what() text, as UTF-8 (empty for a failure of no standard kind).
QString whatOf(std::exception_ptr error);

// Which "Exception: " prefixes a page or a state holder takes out of a failure's text form (a plain
// error's text form begins "Exception: "; an AuthException's is its message and field errors).
enum class ExceptionPrefix {
    kept,          // the text form unchanged
    leading,       // a leading "Exception: " removed
    first,         // the first "Exception: " removed, wherever it stands
    every,         // every "Exception: " removed
    everyWord,     // every "Exception:" removed, then the white space at both ends
    everyWithAuth, // every "AuthException: ", then every "Exception: " removed
    everyAuth,     // every "AuthException: " removed (a plain error keeps its "Exception: ")
};
Q_DECLARE_METATYPE(ExceptionPrefix)

// The text of a caught failure as it is shown: its text form with `prefix` applied.
QString failureText(std::exception_ptr failure, ExceptionPrefix prefix);
QString failureText(const std::exception &failure, ExceptionPrefix prefix);
// The same rule applied to a failure's text kept earlier (a state holder's error text).
QString withoutExceptionPrefix(QString text, ExceptionPrefix prefix);

// The text of a request the service read and refused (an answer from 400 to 499, but for 401, which
// ends the session, and 408, 409 and 429): its message and field errors. None for any other failure,
// whose outcome may be unknown. A form shows a refusal beside what was typed, for the user to change
// and send again.
std::optional<QString> refusalTextOf(std::exception_ptr error);

// What the program says when money may have moved and no answer came back (a movement between
// accounts, a supplier payment, a fabric sale): the accounts were read again, to be checked before
// the same money is sent again.
QString moneyOutcomeUnknownText();
