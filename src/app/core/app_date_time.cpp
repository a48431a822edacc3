#include "core/app_date_time.h"

#include <QDate>
#include <QTime>

std::optional<QDateTime> readServiceDateTime(const QString &text) {
    QString written = text.trimmed();
    if (written.size() <= 10)
        return std::nullopt;
    if (written.at(10) == u' ')
        written[10] = u'T';
    const QDateTime read = QDateTime::fromString(written, Qt::ISODateWithMs);
    if (!read.isValid())
        return std::nullopt;
    // The wall time of the text, not converted to this machine's zone.
    return QDateTime(read.date(), read.time());
}
