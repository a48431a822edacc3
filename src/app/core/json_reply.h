#pragma once

#include "core/json_fwd.h"

#include <QByteArray>

#include <QCoroTask>

#include <cstddef>
#include <optional>

namespace json {

// Texts up to this size are parsed at once on the calling thread (well under a millisecond in a
// release build); larger ones on a worker thread, so that the interface never waits on a reply.
inline constexpr qsizetype inlineParseBytes = 64 * 1024;

// parse(), off the calling thread when the text is large. The value is moved back, never copied.
QCoro::Task<std::optional<Json>> parseInBackground(QByteArray text);

// Values holding up to this many entries (in the value itself and in the lists and maps it holds
// directly) are freed at once where they are dropped.
inline constexpr std::size_t inlineReleaseEntries = 256;

// Drops `value`: a large one (a reply whose rows have been read into records) is freed on a worker
// thread, where freeing its many small parts does not hold the interface up.
void releaseInBackground(Json value);

} // namespace json
