// Measurements of the demo workshop: four measurement sets (one without types) with their types,
// stored values for two demo customers, the service's validation of sets, types and values (a value
// that is no number is refused under "measurements.<position>.value"), and the signed-in customer's
// own measurements.
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QRegularExpression>

#include <algorithm>

namespace fake {

namespace {

// The one business behind these routes: addSet stamps it on each set it makes, and
// measurementWorkshopUser lets in only users who carry it. Changing it moves both sides together.
constexpr qint64 measurementBusinessId = 3;

// The role is tested first, so a global customer is refused even with a matching business_id. The
// checks then run from presence to type to value, because reading an absent key of a const Json or
// converting a non-number is not allowed. A business_id sent as the text "3" does not pass.
bool measurementWorkshopUser(const Json &user) {
    return user.value("role", std::string()) != "global_customer" && user.contains("business_id") &&
           user["business_id"].is_number_integer() &&
           user["business_id"].get<qint64>() == measurementBusinessId;
}

// Turns a path capture into an id. "12" gives 12, while "abc", an empty text or a number too large
// for 64 bits gives -1. As long as the id counters start at zero or above, -1 matches no entry, so
// a malformed id ends in the same not-found reply as an unknown one.
qint64 idOfText(const QString &text) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? id : -1;
}

// Returns a pointer into the list itself, so writing through it changes the stored entry. The
// pointer holds only while the list is neither grown nor replaced; use it before any push_back or
// reassignment. Null means no entry has the id.
Json *entryWithId(Json &list, qint64 id) {
    for (Json &entry : list)
        if (entry["id"].get<qint64>() == id)
            return &entry;
    return nullptr;
}

bool knownCustomer(const DemoState &state, qint64 id) {
    return std::any_of(state.customers.begin(), state.customers.end(),
                       [id](const Json &customer) { return customer["id"].get<qint64>() == id; });
}

// Needs at least one entry in errors, each holding a non-empty array of texts, since the first
// text of the first entry becomes the overall message. Callers therefore test errors.empty()
// beforehand.
Response measurementValidationFailure(const Json &errors) {
    const std::string first = errors.begin().value().front().get<std::string>();
    return Response::json(422, Json{{"message", first}, {"errors", errors}});
}

// Adds without checking the name; request handlers run setErrors first. The counter is raised
// before use, so a new id is one above the last handed out, and deleting sets never frees an id
// for reuse. The returned set is a copy, and changes to it do not reach the state.
Json addSet(DemoState &state, const std::string &name) {
    const Json set{{"id", ++state.lastMeasurementSetId},
                   {"business_id", measurementBusinessId},
                   {"name", name}};
    state.measurementSets.push_back(set);
    return set;
}

// Trusts the caller that setId exists and that the key is free within the set. Like addSet, it
// returns a copy of what it stored.
Json addType(DemoState &state, qint64 setId, const std::string &key, const std::string &shown) {
    const Json type{{"id", ++state.lastMeasurementTypeId},
                    {"measurement_set_id", setId},
                    {"name", key},
                    {"display_name", shown}};
    state.measurementTypes.push_back(type);
    return type;
}

// Keeps at most one row for a customer and type. A second value overwrites the first in place and
// keeps the row's id; only a new pair uses up an id. The value is stored in the form given, so
// text stays text and a number stays a number.
void storeValue(DemoState &state, qint64 customerId, qint64 typeId, const Json &value) {
    for (Json &stored : state.customerMeasurements) {
        if (stored["customer_id"] == customerId && stored["measurement_type_id"] == typeId) {
            stored["value"] = value;
            return;
        }
    }
    state.customerMeasurements.push_back(Json{{"id", ++state.lastCustomerMeasurementId},
                                              {"customer_id", customerId},
                                              {"measurement_type_id", typeId},
                                              {"value", value}});
}

// Appends without looking at what is already there, so running it twice on one state would double
// the sets and types under new ids. The customers are not created here: 201 and 202 must be in
// state.customers, or the customer routes answer not found for them.
void seedMeasurements(DemoState &state) {
    const qint64 shirt = addSet(state, "Shaati")["id"].get<qint64>();
    const qint64 trousers = addSet(state, "Surwaal")["id"].get<qint64>();
    const qint64 robe = addSet(state, "Khamiis")["id"].get<qint64>();
    addSet(state, "Koofiyad"); // no types yet
    // Ids are kept only for the types that get a stored value further down; the other types are
    // added and their ids dropped.
    const qint64 neck = addType(state, shirt, "qoorta", "Qoorta")["id"].get<qint64>();
    const qint64 shoulders = addType(state, shirt, "garbaha", "Garbaha")["id"].get<qint64>();
    const qint64 chest = addType(state, shirt, "laabta", "Laabta")["id"].get<qint64>();
    const qint64 sleeve = addType(state, shirt, "gacanta", "Dhererka gacanta")["id"].get<qint64>();
    const qint64 length = addType(state, shirt, "dhererka", "Dhererka")["id"].get<qint64>();
    const qint64 waist = addType(state, trousers, "dhexda", "Dhexda")["id"].get<qint64>();
    addType(state, trousers, "sinta", "Sinta");
    addType(state, trousers, "bowdada", "Bowdada");
    const qint64 legs =
        addType(state, trousers, "dhererka_surwaalka", "Dhererka surwaalka")["id"].get<qint64>();
    addType(state, robe, "laabta_khamiis", "Laabta");
    addType(state, robe, "garbaha_khamiis", "Garbaha");
    addType(state, robe, "dhererka_khamiis", "Dhererka khamiiska");
    // Xaliimo Cabdi has a shirt and part of a pair of trousers; Cabdiraxmaan Nuur part of a shirt.
    // Values come as text or as numbers, as the service stores them.
    storeValue(state, 201, neck, "15");
    storeValue(state, 201, shoulders, 18.5);
    storeValue(state, 201, chest, "40");
    storeValue(state, 201, sleeve, 25);
    storeValue(state, 201, length, "30.5");
    storeValue(state, 201, waist, "34");
    storeValue(state, 201, legs, 41);
    storeValue(state, 202, neck, "16");
    storeValue(state, 202, chest, "44.5");
    storeValue(state, 202, length, 31);
}

// Copies the matching rows in their stored order, and gives an empty array, not null, when none
// match. Each entry must have the key, because the entries are read as const. Since the result is
// a copy, callers may change the source list while walking it.
Json listWhere(const Json &list, const char *key, qint64 id) {
    Json rows = Json::array();
    for (const Json &entry : list)
        if (entry[key] == id)
            rows.push_back(entry);
    return rows;
}

// Returns an object of field errors, empty when the name can be used. self is the id of the set
// being renamed, which is left out of the comparison so that a set may keep its name; createSet
// passes 0 to leave out none. Case is ignored: with "Shaati" stored, a new "shaati" is taken, yet
// the set itself may be renamed to it.
Json setErrors(const DemoState &state, const Json &body, qint64 self) {
    Json errors = Json::object();
    const QString name = textOf(body, "name").trimmed();
    if (name.isEmpty()) {
        errors["name"] = Json::array({"The name field is required."});
        return errors;
    }
    for (const Json &other : state.measurementSets)
        if (other["id"].get<qint64>() != self &&
            QString::fromStdString(other["name"].get<std::string>()).compare(name, Qt::CaseInsensitive) == 0)
            errors["name"] = Json::array({"The name has already been taken."});
    return errors;
}

// Checks both fields independently, so one reply can report a bad name and an empty display name
// together. The name must be unique only within its set; the same key may appear in another one.
// self works as in setErrors.
Json typeErrors(const DemoState &state, const Json &body, qint64 setId, qint64 self) {
    Json errors = Json::object();
    const QString key = textOf(body, "name");
    // Static, so the pattern is compiled once. It allows lower-case letters, digits and
    // underscores: "dhererka_2" passes, "Qoorta" and "laabta 2" do not. With capitals ruled out,
    // the duplicate test below can compare exactly.
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z0-9_]+$"));
    if (key.trimmed().isEmpty())
        errors["name"] = Json::array({"The name field is required."});
    else if (!keyPattern.match(key).hasMatch())
        errors["name"] = Json::array({"The name format is invalid."});
    else
        for (const Json &other : state.measurementTypes)
            if (other["measurement_set_id"] == setId && other["id"].get<qint64>() != self &&
                other["name"] == key.toStdString())
                errors["name"] = Json::array({"The name has already been taken."});
    if (textOf(body, "display_name").trimmed().isEmpty())
        errors["display_name"] = Json::array({"The display name field is required."});
    return errors;
}

// Validation comes before addSet, so a refused request neither stores anything nor uses up an id.
Response createSet(DemoState &state, const Request &request) {
    const Json body = request.json();
    const Json errors = setErrors(state, body, 0);
    if (!errors.empty())
        return measurementValidationFailure(errors);
    return Response::json(201, addSet(state, textOf(body, "name").toStdString()));
}

Response updateSet(DemoState &state, const Request &request, const Captures &captures) {
    // The pointer stays valid to the end of the method because nothing in between adds to or
    // replaces measurementSets; setErrors only reads the state.
    Json *set = entryWithId(state.measurementSets, idOfText(captures.value(QStringLiteral("id"))));
    if (!set)
        return notFound();
    const Json body = request.json();
    const Json errors = setErrors(state, body, (*set)["id"].get<qint64>());
    if (!errors.empty())
        return measurementValidationFailure(errors);
    (*set)["name"] = textOf(body, "name").toStdString();
    return Response::json(200, *set);
}

// Filters by type alone, so the values of every customer go. The list is rebuilt and assigned
// back, which invalidates pointers and references into the old one.
void forgetValuesOfType(DemoState &state, qint64 typeId) {
    Json kept = Json::array();
    for (const Json &value : state.customerMeasurements)
        if (value["measurement_type_id"] != typeId)
            kept.push_back(value);
    state.customerMeasurements = kept;
}

// Removes the type together with its values, so no stored value is left pointing at a type that is
// gone. Both deleteType and deleteSet go through here; a new way of removing types should as well.
void forgetType(DemoState &state, qint64 typeId) {
    Json kept = Json::array();
    for (const Json &type : state.measurementTypes)
        if (type["id"] != typeId)
            kept.push_back(type);
    state.measurementTypes = kept;
    forgetValuesOfType(state, typeId);
}

// A set goes with its types and their values.
Response deleteSet(DemoState &state, const Captures &captures) {
    const qint64 id = idOfText(captures.value(QStringLiteral("id")));
    if (!entryWithId(state.measurementSets, id))
        return notFound();
    // Walks the copy made by listWhere, because forgetType replaces state.measurementTypes on each
    // pass and would break a loop over the list itself. For the seeded trousers this runs four
    // times and also drops the two trouser values of customer 201.
    for (const Json &type : listWhere(state.measurementTypes, "measurement_set_id", id))
        forgetType(state, type["id"].get<qint64>());
    Json kept = Json::array();
    for (const Json &set : state.measurementSets)
        if (set["id"] != id)
            kept.push_back(set);
    state.measurementSets = kept;
    return Response::json(200, Json{{"message", "Measurement set deleted successfully"}});
}

Response listTypes(DemoState &state, const Captures &captures) {
    const qint64 setId = idOfText(captures.value(QStringLiteral("id")));
    // Tells an unknown set from one without types: the first is not found, the second, such as the
    // seeded "Koofiyad", gives 200 with an empty array.
    if (!entryWithId(state.measurementSets, setId))
        return notFound();
    return Response::json(200, listWhere(state.measurementTypes, "measurement_set_id", setId));
}

Response createType(DemoState &state, const Request &request, const Captures &captures) {
    const qint64 setId = idOfText(captures.value(QStringLiteral("id")));
    if (!entryWithId(state.measurementSets, setId))
        return notFound();
    const Json body = request.json();
    // The set id comes from the path, not from the body, and has been confirmed above, as addType
    // does not check it.
    const Json errors = typeErrors(state, body, setId, 0);
    if (!errors.empty())
        return measurementValidationFailure(errors);
    return Response::json(201, addType(state, setId, textOf(body, "name").toStdString(),
                                       textOf(body, "display_name").toStdString()));
}

Response updateType(DemoState &state, const Request &request, const Captures &captures) {
    Json *type = entryWithId(state.measurementTypes, idOfText(captures.value(QStringLiteral("id"))));
    if (!type)
        return notFound();
    const Json body = request.json();
    // The set is taken from the stored type and never from the body, so an update cannot move a
    // type to another set. Both name and display_name must be sent, even when only one changes.
    const Json errors =
        typeErrors(state, body, (*type)["measurement_set_id"].get<qint64>(), (*type)["id"].get<qint64>());
    if (!errors.empty())
        return measurementValidationFailure(errors);
    (*type)["name"] = textOf(body, "name").toStdString();
    (*type)["display_name"] = textOf(body, "display_name").toStdString();
    return Response::json(200, *type);
}

Response deleteType(DemoState &state, const Captures &captures) {
    const qint64 id = idOfText(captures.value(QStringLiteral("id")));
    if (!entryWithId(state.measurementTypes, id))
        return notFound();
    forgetType(state, id);
    return Response::json(200, Json{{"message", "Measurement type deleted successfully"}});
}

Response customerValues(const DemoState &state, const Captures &captures) {
    const qint64 customerId = idOfText(captures.value(QStringLiteral("id")));
    // A known customer with nothing stored gets an empty array; only an unknown id is not found.
    if (!knownCustomer(state, customerId))
        return notFound();
    return Response::json(200, listWhere(state.customerMeasurements, "customer_id", customerId));
}

// The values sent are stored (a value of the same type replaced); values not sent stay as they were.
// Each entry needs a known type and a value that reads as a number above 0.
Response saveValues(DemoState &state, const Request &request, const Captures &captures) {
    const qint64 customerId = idOfText(captures.value(QStringLiteral("id")));
    if (!knownCustomer(state, customerId))
        return notFound();
    const Json body = request.json();
    // The object test comes first because value() throws on anything else. A body of another kind
    // or one without the key becomes null here and falls into the array error below. An empty
    // array is accepted: nothing is stored and the present values are returned.
    const Json entries = body.is_object() ? body.value("measurements", Json()) : Json();
    if (!entries.is_array())
        return measurementValidationFailure(
            Json{{"measurements", Json::array({"The measurements field must be an array."})}});
    Json errors = Json::object();
    // This pass only collects errors, and storing waits for the second loop. One bad entry among
    // ten therefore leaves all stored values untouched, and the reply lists the faults of all
    // entries at once.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Json &entry = entries[i];
        // Positions count from zero: a bad value in the second entry is reported under
        // "measurements.1.value".
        const std::string at = "measurements." + std::to_string(i);
        // An entry that is no object gives null for both fields, and so gets both a type_id and a
        // value error.
        const Json typeId = entry.is_object() ? entry.value("type_id", Json()) : Json();
        // The integer test must precede get, which would throw on a text or null. A type_id sent
        // as "3" is refused, unlike a value, which may be text.
        if (!typeId.is_number_integer() || !entryWithId(state.measurementTypes, typeId.get<qint64>()))
            errors[at + ".type_id"] = Json::array({"The selected " + at + ".type_id is invalid."});
        const Json value = entry.is_object() ? entry.value("value", Json()) : Json();
        bool number = value.is_number();
        double amount = number ? value.get<double>() : 0;
        if (value.is_string())
            amount = QString::fromStdString(value.get<std::string>()).toDouble(&number);
        if (!number || amount <= 0)
            errors[at + ".value"] = Json::array({"The " + at + ".value field must be a number above 0."});
    }
    if (!errors.empty())
        return measurementValidationFailure(errors);
    // Every entry is known to hold both keys by now, which the const reads rely on. If a type
    // occurs twice in one request, the later entry wins, because storeValue replaces the earlier
    // one.
    for (const Json &entry : entries)
        storeValue(state, customerId, entry["type_id"].get<qint64>(), entry["value"]);
    return Response::json(200,
                          Json{{"message", "Measurements saved successfully"},
                               {"data", listWhere(state.customerMeasurements, "customer_id", customerId)}});
}

// The signed-in customer's own measurements, in the shape both of the program's readers take: the
// shops under "data" after "status" "success", and the same values listed flat under "measurements".
Response ownMeasurements() {
    const Json shirt = Json::array({Json{{"name", "Qoorta"}, {"value", "15"}},
                                    Json{{"name", "Laabta"}, {"value", "38"}},
                                    Json{{"name", "Dhererka"}, {"value", "28.5"}}});
    // Derived from the same shirt rows so that the two shapes cannot drift apart. The first row
    // becomes a measurement_type with display_name "Qoorta" beside the value "15".
    Json flat = Json::array();
    for (const Json &value : shirt)
        flat.push_back(
            Json{{"measurement_type", {{"display_name", value["name"]}}}, {"value", value["value"]}});
    const Json shop{{"business_name", "Xarunta Tolmada Hodan"},
                    {"sets", Json::array({Json{{"set_name", "Shaati"}, {"measurements", shirt}}})}};
    return Response::json(200,
                          Json{{"status", "success"}, {"data", Json::array({shop})}, {"measurements", flat}});
}

} // namespace

// Call it once per state, since it seeds as well as registers. The handlers keep a pointer to the
// state, which must stay alive and in place for as long as the routes can be called.
void addMeasurementRoutes(RouteTable &routes, DemoState &state) {
    seedMeasurements(state);
    DemoState *s = &state;
    // Every path but the customer's own is the workshop's.
    const auto workshop = [](auto handler) {
        return [handler](const Request &request, const Captures &captures, const Caller &caller) {
            if (!measurementWorkshopUser(caller.user))
                return forbidden();
            return handler(request, captures);
        };
    };
    // No filter by business is needed for sets made by addSet, as they all carry the same one.
    routes.add("GET", "/measurement-sets", workshop([s](const Request &, const Captures &) {
                   return Response::json(200, s->measurementSets);
               }));
    routes.add("POST", "/measurement-sets",
               workshop([s](const Request &request, const Captures &) { return createSet(*s, request); }));
    routes.add("PUT", "/measurement-sets/{id}",
               workshop([s](const Request &request, const Captures &captures) {
                   return updateSet(*s, request, captures);
               }));
    routes.add("DELETE", "/measurement-sets/{id}",
               workshop([s](const Request &, const Captures &captures) { return deleteSet(*s, captures); }));
    routes.add("GET", "/measurement-sets/{id}/types",
               workshop([s](const Request &, const Captures &captures) { return listTypes(*s, captures); }));
    routes.add("POST", "/measurement-sets/{id}/types",
               workshop([s](const Request &request, const Captures &captures) {
                   return createType(*s, request, captures);
               }));
    routes.add("PUT", "/measurement-types/{id}",
               workshop([s](const Request &request, const Captures &captures) {
                   return updateType(*s, request, captures);
               }));
    routes.add("DELETE", "/measurement-types/{id}",
               workshop([s](const Request &, const Captures &captures) { return deleteType(*s, captures); }));
    routes.add(
        "GET", "/customers/{id}/measurements",
        workshop([s](const Request &, const Captures &captures) { return customerValues(*s, captures); }));
    routes.add("POST", "/customers/{id}/measurements",
               workshop([s](const Request &request, const Captures &captures) {
                   return saveValues(*s, request, captures);
               }));
    // Registered without the workshop wrapper because the role test is reversed: this path takes
    // only global customers, whom the wrapper turns away.
    routes.add("GET", "/customer/measurements", [](const Request &, const Captures &, const Caller &caller) {
        if (caller.user.value("role", std::string()) != "global_customer")
            return forbidden();
        return ownMeasurements();
    });
}

} // namespace fake
