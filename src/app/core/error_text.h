#pragma once

#include <QString>

#include <exception>

// The text form of a caught failure: an AuthException's message and field errors, any other error's
// own text.
QString errorTextOf(std::exception_ptr error);
