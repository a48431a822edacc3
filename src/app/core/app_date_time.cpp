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
    // A text without an offset is read as UTC rather than as local time: local time reads the zone
    // of the machine (glibc reads its zone file again for each), and only the written wall time counts.
    bool offset = false;
    for (qsizetype i = 11; i < written.size() && !offset; ++i) {
        const QChar ch = written.at(i);
        offset = ch == u'Z' || ch == u'z' || ch == u'+' || ch == u'-';
    }
    if (!offset)
        written += u'Z';
    const QDateTime read = QDateTime::fromString(written, Qt::ISODateWithMs);
    if (!read.isValid())
        return std::nullopt;
    // The wall time of the text, not converted to this machine's zone.
    return QDateTime(read.date(), read.time(), Qt::UTC);
}

QDate readServiceDay(const QString &text) {
    if (const std::optional<QDateTime> read = readServiceDateTime(text))
        return read->date();
    return QDate::fromString(text.trimmed(), Qt::ISODate);
}
