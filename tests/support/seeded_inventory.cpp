// The product catalogue and the stock of the demo workshop: five garment types (one no longer
// active) and the materials of each branch, enough in branch 11 for three pages of the material
// picker, searchable by material or group name.
#include "seeded_replies.h"
#include "seeded_service.h"

namespace fake {

namespace {

// Fills the demo state with garment types and stock, then answers two read routes from it. Seeding
// runs first, when the routes are added; the handlers keep a pointer to that state and read it at
// each request. Both routes admit a user only through the same business check, and the stock list
// then narrows the rows by branch and search text before cutting out a page. The state must
// therefore outlive the route table.
constexpr qint64 inventoryBusinessId = 3;
constexpr int inventoryItemsPerPage = 15;

// Ids come from the position in the table, 1 for Khamiis to 5 for Garbasaar, so inserting or
// moving a row renumbers the products after it. The active flag is sent as 1 or 0 and the cost as
// text.
void seedProducts(DemoState &state) {
    // The same ids and names as the products of the seeded orders.
    const struct {
        const char *name;
        bool active;
        const char *cost;
    } products[] = {{"Khamiis", true, "1.50"},
                    {"Surwaal", true, "0.75"},
                    {"Dirac", true, "2.00"},
                    {"Jalaabiib", true, "1.25"},
                    {"Garbasaar", false, "0.50"}};
    int id = 0;
    for (const auto &p : products)
        state.products.push_back(Json{{"id", ++id},
                                      {"name", p.name},
                                      {"is_active", p.active ? 1 : 0},
                                      {"consumables_cost", p.cost}});
}

void seedInventoryItems(DemoState &state) {
    // Indexed by `kind` below: the order must stay fabric, thread, button, or materials get the
    // wrong group.
    const struct {
        qint64 id;
        const char *name;
    } groups[] = {{41, "Maro"}, {42, "Dun"}, {43, "Badhan"}};
    const char *const fabrics[] = {"Maro Cad", "Maro Madow", "Maro Buluug", "Cudbi", "Xariir", "Kattan"};
    const char *const threads[] = {"Dun Cad", "Dun Madow", "Dun Cas", "Dun Cagaar"};
    const char *const buttons[] = {"Badhan Yar", "Badhan Weyn", "Sibir", "Badhan Dahab"};
    qint64 id = 1000;
    // Branch 11: 40 materials (three pages); branch 12: 20 (two pages).
    for (const auto &[branch, count] : {std::pair<qint64, int>{11, 40}, std::pair<qint64, int>{12, 20}}) {
        // The position restarts in each branch while `id` runs on: branch 11 gets 1001 to 1040,
        // branch 12 gets 1041 to 1060, with the names of branch 11's first twenty repeated.
        for (int i = 0; i < count; ++i) {
            const int kind = i % 3;
            std::string name;
            std::string unit;
            if (kind == 0) {
                name = fabrics[(i / 3) % 6];
                unit = "yard";
            } else if (kind == 1) {
                name = threads[(i / 3) % 4];
                unit = "rool";
            } else {
                name = buttons[(i / 3) % 4];
                unit = "xabo";
            }
            // The number keeps names apart once a list wraps: positions 0 and 18 both take "Maro
            // Cad" and become "Maro Cad 1" and "Maro Cad 19".
            name += " " + std::to_string(i + 1);
            Json item{{"id", ++id},
                      {"business_id", inventoryBusinessId},
                      {"branch_id", branch},
                      {"name", name},
                      {"unit", unit},
                      {"quantity_on_hand", QString::number(10 + (i * 7) % 90, 'f', 2).toStdString()}};
            // Every seventh material has no group.
            item["category_id"] = i % 7 != 6 ? Json(groups[kind].id) : Json();
            if (i % 7 != 6)
                item["category"] = Json{{"id", groups[kind].id},
                                        {"business_id", inventoryBusinessId},
                                        {"name", groups[kind].name}};
            else
                item["category"] = nullptr;
            state.inventoryItems.push_back(item);
        }
    }
}

// The type is tested before the value is read, so a user without a business, or with a null one,
// is refused instead of raising an error.
bool isInventoryUser(const Json &user) {
    return user.value("role", std::string()) != "global_customer" && user.contains("business_id") &&
           user["business_id"].is_number_integer() &&
           user["business_id"].get<qint64>() == inventoryBusinessId;
}

bool inventoryMatches(const Json &value, const QString &needle) {
    return value.is_string() &&
           QString::fromStdString(value.get<std::string>()).contains(needle, Qt::CaseInsensitive);
}

Response listInventoryItems(const DemoState &state, const Request &request, const Json &user) {
    if (!isInventoryUser(user))
        return forbidden();
    // Staff see their own branch's stock; the owner the branch asked for, or every branch.
    std::optional<qint64> branch;
    // For staff with a numeric branch the query's "branch_id" is ignored. A query value that is no
    // number becomes 0, which matches no seeded material.
    if (user.value("role", std::string()) != "owner" && user.contains("branch_id") &&
        user["branch_id"].is_number())
        branch = user["branch_id"].get<qint64>();
    else if (request.query.hasQueryItem(QStringLiteral("branch_id")))
        branch = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
    const QString search = request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    Json rows = Json::array();
    for (const Json &item : state.inventoryItems) {
        if (branch && item["branch_id"] != *branch)
            continue;
        // "maro" finds "Cudbi 10" through its group, but not "Cudbi 28", which has none; the
        // object test keeps the null group from being indexed.
        if (!search.trimmed().isEmpty() && !inventoryMatches(item["name"], search.trimmed()) &&
            !(item["category"].is_object() && inventoryMatches(item["category"]["name"], search.trimmed())))
            continue;
        rows.push_back(item);
    }
    return Response::json(200, pagedReply(rows, request, inventoryItemsPerPage));
}

} // namespace

// Seeding appends, so a second call on the same state would add the same ids again.
void addInventoryRoutes(RouteTable &routes, DemoState &state) {
    seedProducts(state);
    seedInventoryItems(state);
    DemoState *s = &state;
    routes.add("GET", "/products", [s](const Request &, const Captures &, const Caller &caller) {
        if (!isInventoryUser(caller.user))
            return forbidden();
        return Response::json(200, s->products);
    });
    routes.add("GET", "/inventory-items",
               [s](const Request &request, const Captures &, const Caller &caller) {
                   return listInventoryItems(*s, request, caller.user);
               });
}

} // namespace fake
