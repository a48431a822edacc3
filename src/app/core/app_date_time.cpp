#include "core/app_date_time.h"

#include <QDateTime>
#include <QTimeZone>

std::optional<QString> formatAppDateTime(const QString &text) {
    QString written = text.trimmed();
    if (written.size() > 10 && written.at(10) == u' ')
        written[10] = u'T';
    QDateTime read = QDateTime::fromString(written, Qt::ISODateWithMs);
    if (!read.isValid() || written.size() <= 10)
        return std::nullopt;
    if (read.timeSpec() != Qt::LocalTime)
        read = read.toLocalTime();
    return read.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}
