#pragma once

#include <QString>

#include <exception>
#include <optional>

// The text form of a caught failure: an AuthException's message and field errors, any other error's
// own text.
QString errorTextOf(std::exception_ptr error);

// The text of a request the service read and refused (an answer from 400 to 499, but for 401, which
// ends the session, and 408, 409 and 429): its message and field errors. None for any other failure,
// whose outcome may be unknown. A form shows a refusal beside what was typed, for the user to change
// and send again.
std::optional<QString> refusalTextOf(std::exception_ptr error);
