/*
 * Shared helpers turn request values into text, exact cents and pages, and build the common error
 * replies. Amounts are read as decimal digits with a power of ten and multiplied as integers, so
 * no binary rounding enters a line total. Unreadable input gives an empty string, a fallback or no
 * value instead of an error, and callers have to check for that. Nothing here keeps state between
 * requests.
 */
#include "seeded_replies.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fake {

namespace {
// A whole number above 0 from the query, or `fallback`.
qint64 positiveItem(const Request &request, const QString &name, qint64 fallback) {
    bool ok = false;
    const qint64 value = request.query.queryItemValue(name).toLongLong(&ok);
    // Text such as "abc", "0", "-3" or a number too large for 64 bits gives the fallback.
    return ok && value > 0 ? value : fallback;
}
} // namespace

QString textOf(const Json &body, const char *key) {
    // On JSON that is not an object, find returns the end, so an array or null body gives an empty
    // string too.
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString partText(const Request &request, const char *name) {
    const Part *part = request.part(QString::fromLatin1(name));
    return part && !part->isFile() ? QString::fromUtf8(part->data) : QString();
}

std::string centsText(qint64 cents) {
    // The sign is split off first because dividing -5 by 100 gives 0 and would lose it: -5 becomes
    // "-0.05".
    const qint64 whole = std::llabs(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'))
        .toStdString();
}

Response notFound() { return Response::json(404, Json{{"message", "Not found"}}); }

Response unauthenticated() { return Response::json(401, Json{{"message", "Unauthenticated."}}); }

Response forbidden() { return Response::json(403, Json{{"message", "Ogolaansho la'aan."}}); }

namespace {

// A number as digits and a power of ten: at most 18 significant digits (a double's shortest form
// has 17), so that two of them multiply within 128 bits.
struct ServiceDecimal {
    qint64 digits = 0;
    int exponent = 0;
};

// Reads "12.50" as digits 1250 with exponent -2, and "1.5e3" as 15 with exponent 2. The shortest
// form of a double is used so that 0.1 is read as 0.1 and not as its long binary expansion.
std::optional<ServiceDecimal> serviceDecimalOf(const Json &value) {
    QString text;
    if (value.is_number_integer())
        text = QString::fromStdString(value.dump());
    else if (value.is_number() && std::isfinite(value.get<double>()))
        text = QString::number(value.get<double>(), 'g', QLocale::FloatingPointShortest);
    else if (value.is_string())
        text = QString::fromStdString(value.get<std::string>()).trimmed();
    else
        return std::nullopt;
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d{1,4}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // The pattern also accepts text with no digits at all, such as "" or ".", so that case is
    // refused here.
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return std::nullopt;
    QString digits = match.captured(2) + match.captured(3);
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    ServiceDecimal read;
    read.exponent = match.captured(4).toInt() - int(match.captured(3).size());
    // Zeros at the end can move into the exponent without changing the value. If more than 18
    // digits still remain, the number is refused, not rounded.
    while (digits.size() > 18 && digits.back() == u'0') {
        digits.chop(1);
        ++read.exponent;
    }
    if (digits.size() > 18)
        return std::nullopt;
    read.digits = digits.isEmpty() ? 0 : digits.toLongLong();
    if (match.captured(1) == u"-")
        read.digits = -read.digits;
    return read;
}

} // namespace

std::optional<qint64> lineCents(const Json &quantity, const Json &price) {
    const std::optional<ServiceDecimal> q = serviceDecimalOf(quantity);
    const std::optional<ServiceDecimal> p = serviceDecimalOf(price);
    if (!q || !p)
        return std::nullopt;
    __int128 product = static_cast<__int128>(q->digits) * p->digits;
    const bool negative = product < 0;
    if (negative)
        product = -product;
    // Adding 2 turns whole units into cents. For 2.5 x 3.33 the product is 25 x 333 = 8325 and the
    // shift is -1 - 2 + 2 = -1, so one digit is rounded off to give 833 cents.
    int shift = q->exponent + p->exponent + 2; // to cents
    constexpr __int128 limit = static_cast<__int128>(1'000'000'000'000'000) * 100;
    for (; shift > 0 && product != 0; --shift) {
        product *= 10;
        if (product > limit)
            return std::nullopt;
    }
    if (shift < 0) {
        // The product is below 10^36, so dividing by more than 10^38 rounds to 0 anyway, and a
        // larger divisor would not fit in 128 bits.
        if (shift < -38)
            return 0;
        __int128 divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        // Adding half the divisor rounds halves up. As the sign was removed earlier, negative
        // amounts round away from zero in the same way.
        product = (product + divisor / 2) / divisor;
    }
    if (product > limit)
        return std::nullopt;
    return negative ? -static_cast<qint64>(product) : static_cast<qint64>(product);
}

Json pagedReply(const Json &rows, const Request &request, int perPage) {
    const qint64 total = rows.is_array() ? static_cast<qint64>(rows.size()) : 0;
    // Sizes and pages are capped so that the arithmetic below cannot overflow.
    const qint64 asked = positiveItem(request, QStringLiteral("per_page"), std::max(1, perPage));
    const qint64 size = std::min<qint64>(asked, 1'000'000);
    const qint64 page = std::min<qint64>(positiveItem(request, QStringLiteral("page"), 1), 1'000'000'000);
    // Rounds up, so 32 rows of 15 give (32 + 14) / 15 = 3 pages; an empty list still has page 1.
    const qint64 lastPage = std::max<qint64>(1, (total + size - 1) / size);
    Json data = Json::array();
    // A page past the end starts beyond the total, so it returns empty data and a null next link.
    for (qint64 i = (page - 1) * size; i < std::min(total, page * size); ++i)
        data.push_back(rows[static_cast<std::size_t>(i)]);
    Json next;
    if (page < lastPage) {
        const QString host = QString::fromUtf8(request.header("Host"));
        const QString origin = host.isEmpty() ? QString() : QStringLiteral("http://") + host;
        next = (origin + request.fullPath + QStringLiteral("?page=%1").arg(page + 1)).toStdString();
    }
    return Json{{"data", data},     {"current_page", page}, {"last_page", lastPage},
                {"per_page", size}, {"total", total},       {"next_page_url", next}};
}

std::string staffName(const Json &member) {
    const Json &name = member.contains("full_name") ? member["full_name"] : Json();
    return name.is_string() ? name.get<std::string>() : std::string();
}

QString staffBranchText(const Json &member) {
    const Json &branch = member.contains("branch_id") ? member["branch_id"] : Json();
    return branch.is_number_integer() ? QString::number(branch.get<qint64>()) : QString();
}

} // namespace fake
