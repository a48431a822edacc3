#include "data/customers/measurement.h"

#include "core/json.h"

#include <optional>
#include <string>

const QString MeasurementSet::noNameText = QStringLiteral("Magac la'aan");
const QString MeasurementType::noDisplayNameText = QStringLiteral("Magac Muuqda la'aan");

namespace {

[[noreturn]] void measurementFieldFails(const char *record, const char *key, const char *why) {
    throw ReplyShapeError(std::string(record) + ": \"" + key + "\" " + why);
}

qint64 requiredInteger(const Json &map, const char *record, const char *key) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        measurementFieldFails(record, key, "is missing");
    if (!value.is_number_integer())
        measurementFieldFails(record, key, "is not an integer");
    return json::integer(value);
}

// A text key: a JSON string, or none when absent or null.
std::optional<QString> optionalText(const Json &map, const char *record, const char *key) {
    const Json &value = json::field(map, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        measurementFieldFails(record, key, "is not a text");
    return json::toQString(value.get_ref<const std::string &>());
}

void requireMap(const Json &map, const char *record) {
    if (!map.is_object())
        throw ReplyShapeError(std::string(record) + ": not a map");
}

} // namespace

MeasurementSet MeasurementSet::fromJson(const Json &map) {
    requireMap(map, "measurement set");
    MeasurementSet set;
    set.id = requiredInteger(map, "measurement set", "id");
    set.name = optionalText(map, "measurement set", "name").value_or(noNameText);
    return set;
}

Json MeasurementSet::toJson() const { return Json{{"id", id}, {"name", json::toStd(name)}}; }

MeasurementType MeasurementType::fromJson(const Json &map) {
    requireMap(map, "measurement type");
    MeasurementType type;
    type.id = requiredInteger(map, "measurement type", "id");
    const std::optional<QString> key = optionalText(map, "measurement type", "name");
    const std::optional<QString> shown = optionalText(map, "measurement type", "display_name");
    requiredInteger(map, "measurement type", "measurement_set_id");
    type.name = key.value_or(MeasurementSet::noNameText);
    type.displayName = shown ? *shown : key.value_or(noDisplayNameText);
    return type;
}

CustomerMeasurement CustomerMeasurement::fromJson(const Json &map) {
    requireMap(map, "customer measurement");
    requiredInteger(map, "customer measurement", "id");
    requiredInteger(map, "customer measurement", "customer_id");
    CustomerMeasurement measurement;
    measurement.measurementTypeId = requiredInteger(map, "customer measurement", "measurement_type_id");
    const Json &value = json::field(map, "value");
    if (value.is_null())
        measurement.value = QString();
    else if (const std::optional<QString> text = json::optText(value))
        measurement.value = *text;
    else
        measurement.value = json::dumpText(value);
    return measurement;
}
