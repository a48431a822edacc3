#pragma once

#include "core/json_fwd.h"

#include <QByteArray>

#include <QCoroTask>

#include <optional>

namespace json {

// Texts up to this size are parsed at once on the calling thread (well under a millisecond in a
// release build); larger ones on a worker thread, so that the interface never waits on a reply.
inline constexpr qsizetype inlineParseBytes = 64 * 1024;

// parse(), off the calling thread when the text is large. The value is moved back, never copied.
QCoro::Task<std::optional<Json>> parseInBackground(QByteArray text);

} // namespace json
