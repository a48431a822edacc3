#include "data/orders/tax_rate.h"

#include "core/json.h"

#include <cmath>

TaxRate TaxRate::fromJson(const Json &map) {
    TaxRate rate;
    const Json &id = json::field(map, "id");
    if (id.is_number_integer()) {
        rate.id = json::optInteger(id);
    } else if (id.is_number_float()) {
        const double number = id.get<double>();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
            rate.id = static_cast<qint64>(number);
    } else if (id.is_string()) {
        bool ok = false;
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
