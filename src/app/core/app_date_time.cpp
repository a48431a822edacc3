#include "core/app_date_time.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

QString keepWrittenDay(const QString &text) {
    static const QRegularExpression midnight(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}[T ])24:00(:00(\\.0+)?)?"));
    const QRegularExpressionMatch match = midnight.match(text);
    if (!match.hasMatch())
        return text;
    return match.captured(1) + QStringLiteral("23:59:59.999") + text.mid(match.capturedEnd());
}

std::optional<QDateTime> readServiceDateTime(const QString &text) {
    QString written = keepWrittenDay(text.trimmed());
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
