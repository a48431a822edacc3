/*
 * Turns the service's measurement maps into records under two policies. The catalogue records and
 * a customer's stored values are strict: they go through requireMap, requiredInteger and
 * optionalText, which throw ReplyShapeError naming the record and the key. The Own... records are
 * lenient and leave unset what they cannot read, each shop reading its sets and each set its
 * values.
 */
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
    // Tested first so that an absent key gets a message of its own: measurement set: "id" is
    // missing.
    if (value.is_null())
        measurementFieldFails(record, key, "is missing");
    // Strict about the kind: 3 passes, while 3.0 and "3" are refused.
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
    // Called for its check alone; a type without a whole-number set id is refused although the id
    // is dropped.
    requiredInteger(map, "measurement type", "measurement_set_id");
    type.name = key.value_or(MeasurementSet::noNameText);
    // With the key "chest" and no display name, both fields become "chest". With neither, each
    // field gets its own fallback text.
    type.displayName = shown ? *shown : key.value_or(noDisplayNameText);
    return type;
}

CustomerMeasurement CustomerMeasurement::fromJson(const Json &map) {
    requireMap(map, "customer measurement");
    // These two are checked and dropped, so an entry without them is refused too.
    requiredInteger(map, "customer measurement", "id");
    requiredInteger(map, "customer measurement", "customer_id");
    CustomerMeasurement measurement;
    measurement.measurementTypeId = requiredInteger(map, "customer measurement", "measurement_type_id");
    const Json &value = json::field(map, "value");
    // Null gives an empty text and a plain value its text; a list or map, for which optText gives
    // none, is kept as its JSON text, so no kind of value makes the entry fail.
    if (value.is_null())
        measurement.value = QString();
    else if (const std::optional<QString> text = json::optText(value))
        measurement.value = *text;
    else
        measurement.value = json::dumpText(value);
    return measurement;
}

OwnMeasurement OwnMeasurement::fromJson(const Json &map) {
    return {.name = json::optText(json::field(map, "name")),
            .value = json::optText(json::field(map, "value"))};
}

OwnMeasurementSet OwnMeasurementSet::fromJson(const Json &map) {
    OwnMeasurementSet set;
    const Json &name = json::field(map, "set_name");
    // Stricter than the shown name below: a "set_name" of 5 is shown as "5" but leaves setName
    // unset, so opens() is false.
    if (name.is_string())
        set.setName = json::toQString(name.get_ref<const std::string &>());
    set.shownName = json::optText(name).value_or(QStringLiteral("\u2014"));
    const Json &values = json::field(map, "measurements");
    if (values.is_array()) {
        // An empty list is still stored, so such a set can open with a count of 0, while a missing
        // list leaves the field unset and the set closed.
        QList<OwnMeasurement> list;
        list.reserve(static_cast<qsizetype>(values.size()));
        for (const Json &value : values)
            list.append(OwnMeasurement::fromJson(value));
        set.measurements = std::move(list);
    }
    return set;
}

OwnMeasurementShop OwnMeasurementShop::fromJson(const Json &map) {
    OwnMeasurementShop shop;
    shop.businessName = json::optText(json::field(map, "business_name"));
    const Json &sets = json::field(map, "sets");
    // Without this test a null "sets" would be read as entries; the shop is kept, with no sets.
    if (sets.is_array())
        for (const Json &set : sets)
            if (set.is_object())
                shop.sets.append(OwnMeasurementSet::fromJson(set));
    return shop;
}
