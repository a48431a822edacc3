// The receipt archive: the receipts kept of the orders the demo workshop saved through batch orders.
#include "seeded_replies.h"
#include "seeded_service.h"

namespace fake {

namespace {

constexpr int receiptsPerPage = 10;

Json receiptCustomer(int id, const char *name, const char *phone) {
    return Json{{"id", id}, {"name", name}, {"phone", phone}};
}

// An order map as the batch save returned it: one or two garments, paid in part or in full.
Json savedReceipt(int id, int number, int branchId, const Json &customer, double price, int quantity,
                  double paid) {
    const double total = price * quantity;
    Json receipt{{"id", id},
                 {"order_number", number},
                 {"customer_id", customer.is_null() ? Json(900 + id) : customer["id"]},
                 {"branch_id", branchId},
                 {"branch", {{"id", branchId}, {"name", branchId == 11 ? "Laanta Hodan" : "Laanta Waaberi"}}},
                 {"status", "Diyaar u ah Jarjarid"},
                 {"created_at", "2025-03-0" + std::to_string(1 + id % 9) + "T08:30:00.000000Z"},
                 {"needed_date", "2025-03-20"},
                 {"subtotal", total},
                 {"vat_amount", 0},
                 {"discount", 0},
                 {"total_price", total},
                 {"paid", paid},
                 {"due", total - paid},
                 {"dalab_items", Json::array({{{"id", id * 10},
                                               {"product_id", 1},
                                               {"wearer_name", "Cabdi"},
                                               {"price", price},
                                               {"quantity", quantity},
                                               {"product", {{"id", 1}, {"name", "Khamiis"}}}}})}};
    if (!customer.is_null())
        receipt["customer"] = customer;
    return receipt;
}

Json archiveEntry(int id, const Json &receipt, const Json &batchId) {
    return Json{{"id", id},
                {"receipt", receipt},
                {"batch_id", batchId},
                {"created_at", "2025-03-0" + std::to_string(1 + id % 9) + " 08:30:00"}};
}

void seedReceipts(DemoState &state) {
    const char *batchA = "3f2a9c1e-7b4d-4e2a-9c1e-5d6f7a8b9c0d";
    const char *batchB = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";
    Json &entries = state.workflowReceipts;
    // Fifteen entries, newest first: two pages of ten, also for the first branch alone. One kept no
    // receipt; one has no batch; one carries its business name; one has no customer.
    for (int i = 0; i < 15; ++i) {
        const int id = 715 - i;
        const int branchId = i % 5 == 4 ? 12 : 11;
        if (i == 3) {
            entries.push_back(archiveEntry(id, nullptr, batchA));
            continue;
        }
        Json customer =
            i == 5 ? Json()
                   : receiptCustomer(300 + i, i % 2 ? "Xaliimo Cabdi" : "Maxamed Warsame", "252615550101");
        Json receipt = savedReceipt(900 + id, 3000 + id, branchId, customer, 25 + i * 2.5, 1 + i % 3,
                                    i % 4 == 0 ? (25 + i * 2.5) * (1 + i % 3) : 10);
        if (i == 1)
            receipt["receipt_business_name"] = "Tolmada Hodan · Laanta 1";
        entries.push_back(archiveEntry(id, receipt, i == 7 ? Json() : Json(i < 6 ? batchA : batchB)));
    }
}

bool isWorkshopCaller(const Json &user) {
    const std::string role = user.value("role", std::string());
    return !role.empty() && role != "customer" && role != "global_customer";
}

// GET "/workflow/receipts": the archive page by page, of one branch ("branch_id") or of all.
Response listReceipts(const DemoState &state, const Request &request, const Json &user) {
    if (!isWorkshopCaller(user))
        return forbidden();
    std::optional<qint64> branch;
    if (request.query.hasQueryItem(QStringLiteral("branch_id")))
        branch = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
    Json rows = Json::array();
    for (const Json &entry : state.workflowReceipts) {
        const Json &receipt = entry["receipt"];
        if (branch && receipt.is_object() && receipt["branch_id"] != *branch)
            continue;
        rows.push_back(entry);
    }
    return Response::json(200, pagedReply(rows, request, receiptsPerPage));
}

} // namespace

void addReceiptRoutes(RouteTable &routes, DemoState &state) {
    seedReceipts(state);
    routes.add("GET", QStringLiteral("/workflow/receipts"),
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return listReceipts(state, request, caller.user);
               });
}

} // namespace fake
