/*
 * Reads tax rates from JSON and sends the requests that list, create, update and delete them.
 * Reading a single rate is lenient: a field that cannot be read falls back to its default and the
 * others are kept. The replies are held to stricter rules: a list read must get a list, and a
 * create or update that gets no map is raised as an unknown outcome.
 */
#include "data/orders/tax_rate.h"

#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/json.h"
#include "core/service_reads.h"

#include <cmath>

TaxRate TaxRate::fromJson(const Json &map) {
    TaxRate rate;
    const Json &id = json::field(map, "id");
    if (id.is_number_integer()) {
        rate.id = json::optInteger(id);
    } else if (id.is_number_float()) {
        const double number = id.get<double>();
        // The bound lies below 2^53 (about 9.007e15), up to which a double holds every whole
        // number exactly, and it keeps the cast within qint64. So 4.0 gives 4, while 4.5 gives no
        // id.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
            rate.id = static_cast<qint64>(number);
    } else if (id.is_string()) {
        bool ok = false;
        // Text must be a whole number in digits: " 4 " gives 4, but "4.0" fails and leaves no id,
        // although the JSON number 4.0 is accepted above.
        const qint64 number = json::toQString(id.get_ref<const std::string &>()).trimmed().toLongLong(&ok);
        if (ok)
            rate.id = number;
    }
    rate.name = json::text(json::field(map, "name"));
    if (const std::optional<QString> branch = json::optText(json::field(map, "branch_id"))) {
        bool ok = false;
        const qint64 number = branch->trimmed().toLongLong(&ok);
        if (ok)
            rate.branchId = number;
    }
    const std::optional<QString> text = json::optText(json::field(map, "rate"));
    rate.rateText = text.value_or(QString());
    if (text) {
        bool ok = false;
        const double number = text->trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            rate.percent = number;
    }
    return rate;
}

QList<TaxRate> TaxRate::readAll(const Json &list) {
    QList<TaxRate> rates;
    if (list.is_array())
        for (const Json &map : list)
            rates.append(fromJson(map));
    return rates;
}

namespace {
// A write's answer that is no map: the write was taken and may have been applied.
Json mapOrUnknown(Json reply) {
    // The mark lets a repeat of the same action go out under the same key, so a write that did
    // take effect can be recognised by the service.
    if (!reply.is_object()) {
        AuthException unknown(ApiClient::outcomeUnknownText);
        unknown.outcomeUnknown = true;
        throw unknown;
    }
    return reply;
}
} // namespace

QCoro::Task<QList<TaxRate>> TaxRateService::getTaxRates(RequestSession session,
                                                        std::optional<qint64> branchId) {
    FormFields query;
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    const Json reply = co_await service::get(QStringLiteral("/tax-rates"), std::move(session.token),
                                             std::move(query), std::move(session.cancellation));
    // Checked before readAll, which would turn a wrong reply into an empty list that looks like a
    // branch without rates.
    if (!reply.is_array())
        throw ReplyShapeError("The tax-rate list is not a list");
    co_return TaxRate::readAll(reply);
}

QCoro::Task<Json> TaxRateService::createTaxRate(RequestSession session, QString name, QString rate,
                                                std::optional<qint64> branchId, QString idempotencyKey) {
    // The rate is sent as text, just as it was given; it is not parsed or range-checked here.
    Json body{{"name", name.toStdString()}, {"rate", rate.toStdString()}};
    if (branchId)
        body["branch_id"] = *branchId;
    // authPost takes an optional body, so the map is wrapped; authPut in updateTaxRate takes the
    // map itself.
    std::optional<Json> sent = std::move(body);
    co_return mapOrUnknown(co_await ApiClient::authPost(
        QStringLiteral("/tax-rates"), std::move(session.token), std::move(sent), std::move(idempotencyKey)));
}

QCoro::Task<Json> TaxRateService::updateTaxRate(RequestSession session, qint64 id, QString name, QString rate,
                                                QString idempotencyKey) {
    Json body{{"name", name.toStdString()}, {"rate", rate.toStdString()}};
    co_return mapOrUnknown(co_await ApiClient::authPut(QStringLiteral("/tax-rates/%1").arg(id),
                                                       std::move(session.token), std::move(body),
                                                       std::move(idempotencyKey)));
}

QCoro::Task<> TaxRateService::deleteTaxRate(RequestSession session, qint64 id, QString idempotencyKey) {
    // The reply is discarded, so finishing without an exception is the only sign of success.
    co_await ApiClient::authDelete(QStringLiteral("/tax-rates/%1").arg(id), std::move(session.token),
                                   std::nullopt, std::move(idempotencyKey));
}
