#pragma once

#include <QString>

#include <optional>

// A date and time of the service ("2026-01-02 10:05:00", "2026-01-02T10:05:00Z", with or without
// seconds or an offset) as the program shows it: "02/01/2026 10:05", in local time when the text
// carries a zone. None when the text does not read as a date and time.
std::optional<QString> formatAppDateTime(const QString &text);
