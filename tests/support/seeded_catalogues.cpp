// The catalogues of the demo workshop: 25 item groups (two pages, searchable) that can be added,
// renamed and deleted (but "Qalabka Dukaanka", which items still use); the materials' corrections and
// deletions (but "Maro Cad 1", which an order still uses); the product catalogue's add, change and
// hide (names are unique); and a dozen labour rates, some without product or branch.
#include "seeded_replies.h"
#include "seeded_service.h"

namespace fake {

namespace {

constexpr qint64 catalogueBusinessId = 3;
constexpr int categoriesPerPage = 15;
constexpr qint64 lockedCategoryId = 41; // "Maro": items still belong to it
constexpr qint64 lockedItemId = 1001;   // the first material of branch 11

// The order of the tests matters: the key must exist before the const lookup with [], and be a
// whole number before get, which throws on null or text.
bool isCatalogueUser(const Json &user) {
    return user.value("role", std::string()) != "global_customer" && user.contains("business_id") &&
           user["business_id"].is_number_integer() &&
           user["business_id"].get<qint64>() == catalogueBusinessId;
}

// An id that does not parse as a number becomes 0.
qint64 idOf(const Captures &captures) { return captures.value(QStringLiteral("id")).toLongLong(); }

// Gives a pointer into the list itself, so writing through it changes the stored record. Adding to
// or erasing from the list can invalidate it, so finish with it first. Entries without a
// whole-number id are passed over, and nullptr means no match.
Json *withId(Json &list, qint64 id) {
    for (Json &entry : list)
        if (entry.value("id", Json()).is_number_integer() && entry["id"].get<qint64>() == id)
            return &entry;
    return nullptr;
}

// Removes the first entry with this id and reports whether there was one, which the DELETE routes
// turn into 204 or 404.
bool removeWithId(Json &list, qint64 id) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->value("id", Json()).is_number_integer() && (*it)["id"].get<qint64>() == id) {
            // Erasing invalidates the iterator, so the loop must end here.
            list.erase(it);
            return true;
        }
    }
    return false;
}

// The 422 body has a general message plus a list of messages under the field's name.
Response nameRequired() {
    return Response::json(422, Json{{"message", "The name field is required."},
                                    {"errors", {{"name", Json::array({"The name field is required."})}}}});
}

// The id is raised before use, so the names get 41 to 65 in this order. "Maro" has to stay first,
// because lockedCategoryId is the fixed number 41.
void seedCategories(DemoState &state) {
    const char *const names[] = {
        "Maro",   "Dun",   "Badhan",   "Sibir", "Xariir", "Cudbi",  "Kattan",          "Shaash", "Jiinis",
        "Dahab",  "Qalin", "Farmaajo", "Maqas", "Cabbir", "Boorso", "Baakad",          "Xadhig", "Lace",
        "Qurxin", "Kabo",  "Koofiyad", "Shaal", "Suuf",   "Cinjir", "Qalabka Dukaanka"};
    qint64 id = 40;
    for (const char *name : names)
        state.inventoryCategories.push_back(
            Json{{"id", ++id}, {"business_id", catalogueBusinessId}, {"name", name}});
}

// Looks product names up in state.products, so the products must be there before this runs.
// Amounts are stored as texts here, while createRate stores numbers, so the list of rates can hold
// both.
void seedRates(DemoState &state) {
    const struct {
        int product; // 0: none
        const char *task;
        const char *amount;
        int branch; // 0: every branch
    } rates[] = {{1, "Jarjarid", "1.50", 0}, {1, "Tolmo", "4.00", 0},    {1, "Feynuus", "0.75", 0},
                 {2, "Jarjarid", "1.00", 0}, {2, "Tolmo", "3.00", 11},   {2, "Feynuus", "0.50", 0},
                 {3, "Tolmo", "5.50", 12},   {3, "Jarjarid", "2.00", 0}, {4, "Tolmo", "4.50", 0},
                 {4, "Feynuus", "1.00", 11}, {0, "Tolmo", "2.50", 0},    {0, "Jarjarid", "1.25", 0}};
    const char *const branchNames[] = {"", "Laanta Dhexe", "Laanta Suuqa"};
    // The twelve rates get 701 to 712.
    qint64 id = 700;
    for (const auto &r : rates) {
        Json rate{{"id", ++id},
                  {"business_id", catalogueBusinessId},
                  {"branch_id", r.branch ? Json(r.branch) : Json(nullptr)},
                  {"product_id", r.product ? Json(r.product) : Json(nullptr)},
                  {"task_type", r.task},
                  {"commission_amount", r.amount}};
        // A product number that is not in the state keeps its "product_id" but is sent with a null
        // "product".
        if (r.product) {
            const Json *product = withId(state.products, r.product);
            rate["product"] = product ? Json{{"id", r.product}, {"name", (*product)["name"]}} : Json(nullptr);
        } else {
            rate["product"] = nullptr;
        }
        // The branch number less 10 is the index: 11 gives "Laanta Dhexe" and 12 "Laanta Suuqa". A
        // rate for a further branch needs its name added to the array first, or the read runs past
        // its end.
        rate["branch"] =
            r.branch ? Json{{"id", r.branch}, {"name", branchNames[r.branch - 10]}} : Json(nullptr);
        state.commissionRates.push_back(rate);
    }
}

// Filters first and hands only the matches to pagedReply, so the pages are cut from the search
// result. An empty search keeps all groups.
Response listCategories(const DemoState &state, const Request &request) {
    const QString search =
        request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
    Json rows = Json::array();
    for (const Json &group : state.inventoryCategories)
        if (search.isEmpty() ||
            QString::fromStdString(group["name"].get<std::string>()).contains(search, Qt::CaseInsensitive))
            rows.push_back(group);
    return Response::json(200, pagedReply(rows, request, categoriesPerPage));
}

// Serves both adding and renaming: without an id it adds. The name is checked before the id, so a
// blank name for an unknown group gets 422, not 404.
Response saveCategory(DemoState &state, const Request &request, std::optional<qint64> id) {
    const QString name = textOf(request.json(), "name");
    // Trimmed only for this test; the name is stored with any spaces around it.
    if (name.trimmed().isEmpty())
        return nameRequired();
    if (!id) {
        // New groups, products and rates draw their ids from this one counter, so no two of them
        // created here share a number.
        Json group{{"id", ++state.lastCatalogueId},
                   {"business_id", catalogueBusinessId},
                   {"name", name.toStdString()}};
        state.inventoryCategories.push_back(group);
        return Response::json(201, group);
    }
    Json *group = withId(state.inventoryCategories, *id);
    if (!group)
        return notFound();
    (*group)["name"] = name.toStdString();
    return Response::json(200, *group);
}

// Changes the stored item in place. Here the item is looked up before the body is read, so an
// unknown id gets 404 even when the name is blank too.
Response updateItem(DemoState &state, const Request &request, qint64 id) {
    Json *item = withId(state.inventoryItems, id);
    if (!item)
        return notFound();
    const Json body = request.json();
    // The object test comes first because the string lookups below throw on any other kind of
    // JSON.
    if (!body.is_object() || textOf(body, "name").trimmed().isEmpty())
        return nameRequired();
    (*item)["name"] = body["name"];
    // A key left out keeps the stored value, while one sent as null overwrites it.
    if (body.contains("unit"))
        (*item)["unit"] = body["unit"];
    // The item holds the group twice, as an id and as a copy of the record, and both are set
    // together here. An id that is null or unknown is stored as sent with a null "category". Being
    // a copy, "category" does not follow a later rename of the group.
    if (body.contains("category_id")) {
        (*item)["category_id"] = body["category_id"];
        const Json *group = body["category_id"].is_number_integer()
                                ? withId(state.inventoryCategories, body["category_id"].get<qint64>())
                                : nullptr;
        (*item)["category"] = group ? *group : Json(nullptr);
    }
    return Response::json(200, *item);
}

// Adds without an id and changes with one, answering with the product under "data" next to a
// message.
Response saveProduct(DemoState &state, const Request &request, std::optional<qint64> id) {
    const Json body = request.json();
    const QString name = textOf(body, "name");
    if (name.trimmed().isEmpty())
        return nameRequired();
    // The comparison is exact, so "Dirac" and "dirac" can stand side by side. Hidden products stay
    // in the list and keep their names taken. The product being changed is skipped, or saving it
    // under its present name would be refused.
    for (const Json &product : state.products)
        if (product["name"] == name.toStdString() && (!id || product["id"] != *id))
            return Response::json(
                422, Json{{"message", "The name has already been taken."},
                          {"errors", {{"name", Json::array({"The name has already been taken."})}}}});
    // This holds for a change as well: leaving the cost out sets the stored one to 0.
    const Json cost = body.value("consumables_cost", Json(0));
    if (!id) {
        Json product{{"id", ++state.lastCatalogueId},
                     {"name", name.toStdString()},
                     {"is_active", 1},
                     {"consumables_cost", cost}};
        state.products.push_back(product);
        return Response::json(201, Json{{"message", "Product created"}, {"data", product}});
    }
    Json *product = withId(state.products, *id);
    if (!product)
        return notFound();
    (*product)["name"] = name.toStdString();
    (*product)["consumables_cost"] = cost;
    // Kept as 1 or 0, as on creation, though the request sends true or false. Without the key the
    // product stays shown or hidden as it was.
    if (body.contains("is_active"))
        (*product)["is_active"] = body["is_active"].is_boolean() && body["is_active"].get<bool>() ? 1 : 0;
    return Response::json(200, Json{{"message", "Product updated"}, {"data", *product}});
}

// Adds a rate for an existing product. It applies to every branch, since "branch_id" is set to
// null and not read from the body.
Response createRate(DemoState &state, const Request &request) {
    const Json body = request.json();
    // value() throws on anything but an object, so that test must come first. The amount has to be
    // a JSON number; "2.50" as text is refused.
    if (!body.is_object() || !body.value("product_id", Json()).is_number_integer() ||
        !body.value("task_type", Json()).is_string() || !body.value("commission_amount", Json()).is_number())
        return Response::json(422,
                              Json{{"message", "The given data was invalid."},
                                   {"errors", {{"product_id", Json::array({"The product is required."})}}}});
    // Needed for more than the check: the product's name is copied into the rate, which therefore
    // keeps the old name if the product is renamed later.
    const Json *product = withId(state.products, body["product_id"].get<qint64>());
    if (!product)
        return Response::json(
            422, Json{{"message", "The selected product is invalid."},
                      {"errors", {{"product_id", Json::array({"The selected product is invalid."})}}}});
    Json rate{{"id", ++state.lastCatalogueId},
              {"business_id", catalogueBusinessId},
              {"branch_id", nullptr},
              {"product_id", body["product_id"]},
              {"task_type", body["task_type"]},
              {"commission_amount", body["commission_amount"]},
              {"product", Json{{"id", body["product_id"]}, {"name", (*product)["name"]}}},
              {"branch", nullptr}};
    state.commissionRates.push_back(rate);
    return Response::json(201, Json{{"data", rate}});
}

} // namespace

// Call it once for a state, after its products are filled: seeding appends, so a second call would
// add the groups and rates again under the same ids.
void addCatalogueRoutes(RouteTable &routes, DemoState &state) {
    seedCategories(state);
    seedRates(state);
    // The handlers keep this pointer, so the state must outlive the routes.
    DemoState *s = &state;
    // Wraps a handler so that the user check runs before it. The handler is copied into the
    // returned lambda, as this call is over by the time a request comes in. It is not given the
    // caller, so a handler that needs the user cannot use this wrapper as it is.
    const auto workshop = [](auto handler) {
        return [handler](const Request &request, const Captures &captures, const Caller &caller) {
            if (!isCatalogueUser(caller.user))
                return forbidden();
            return handler(request, captures);
        };
    };
    routes.add("GET", "/inventory-categories", workshop([s](const Request &request, const Captures &) {
                   return listCategories(*s, request);
               }));
    routes.add("POST", "/inventory-categories", workshop([s](const Request &request, const Captures &) {
                   return saveCategory(*s, request, std::nullopt);
               }));
    routes.add("PUT", "/inventory-categories/{id}",
               workshop([s](const Request &request, const Captures &captures) {
                   return saveCategory(*s, request, idOf(captures));
               }));
    routes.add("DELETE", "/inventory-categories/{id}",
               workshop([s](const Request &, const Captures &captures) {
                   const qint64 id = idOf(captures);
                   // Tested before the removal, so group 41 stays. The lock is this fixed id and
                   // not a search through the items, so moving items to another group does not
                   // free it.
                   if (id == lockedCategoryId)
                       return Response::json(409, Json{{"message", "Qaybtan agab ayaa ku xiran."}});
                   // Deleting the same group a second time gives 404.
                   return removeWithId(s->inventoryCategories, id) ? Response::empty(204) : notFound();
               }));
    routes.add("PUT", "/inventory-items/{id}",
               workshop([s](const Request &request, const Captures &captures) {
                   return updateItem(*s, request, idOf(captures));
               }));
    routes.add("DELETE", "/inventory-items/{id}", workshop([s](const Request &, const Captures &captures) {
                   const qint64 id = idOf(captures);
                   // Also a fixed id: material 1001 is refused whatever the orders hold.
                   if (id == lockedItemId)
                       return Response::json(409, Json{{"message", "Agabkan dalab ayaa isticmaalaya."}});
                   return removeWithId(s->inventoryItems, id) ? Response::empty(204) : notFound();
               }));
    routes.add("POST", "/products", workshop([s](const Request &request, const Captures &) {
                   return saveProduct(*s, request, std::nullopt);
               }));
    routes.add("PUT", "/products/{id}", workshop([s](const Request &request, const Captures &captures) {
                   return saveProduct(*s, request, idOf(captures));
               }));
    // Only marks the product as hidden. The record stays, so its rates still point to something, a
    // repeated call succeeds again, and a PUT with "is_active" true brings it back.
    routes.add("DELETE", "/products/{id}", workshop([s](const Request &, const Captures &captures) {
                   Json *product = withId(s->products, idOf(captures));
                   if (!product)
                       return notFound();
                   (*product)["is_active"] = 0;
                   return Response::json(200, Json{{"message", "Product hidden"}});
               }));
    // Sent as a bare array in one piece, without paging or a "data" key, unlike the answer to the
    // POST.
    routes.add("GET", "/commission-rates", workshop([s](const Request &, const Captures &) {
                   return Response::json(200, s->commissionRates);
               }));
    routes.add("POST", "/commission-rates",
               workshop([s](const Request &request, const Captures &) { return createRate(*s, request); }));
    // No rate is locked, so any known id can be removed.
    routes.add("DELETE", "/commission-rates/{id}", workshop([s](const Request &, const Captures &captures) {
                   return removeWithId(s->commissionRates, idOf(captures)) ? Response::empty(204)
                                                                           : notFound();
               }));
}

} // namespace fake
