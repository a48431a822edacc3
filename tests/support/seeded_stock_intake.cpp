// The stock intake of the demo workshop (POST "/workflow/stock", delivered through the workflow
// operations of seeded_workflow.cpp, so each operation id is applied once and the planned faults of
// "stock" apply): new materials join the branch, existing ones gain stock, each received line becomes
// a stock purchase line of the reports, the supplier's debt grows by what was not paid, and the payment
// leaves the paying account through the ledger (seeded_ledger.h).
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QDate>

#include <algorithm>

namespace fake {

namespace {

// Turns one intake request into changes of the in-memory DemoState, in two passes.
// applyStockIntake first checks the caller, branch, supplier, account and items, collecting each
// item as a StockIntakeEntry and answering 422 at the first failure. The second pass refuses
// nothing more: it raises stock, adds purchase lines, and updates the supplier's debt, the
// histories and the ledger. Quantities and money travel between the passes as whole hundredths and
// are written back as text with two decimals.
constexpr qint64 stockIntakeBusinessId = 3;
// The refusal text for the item count spells out 100, so both have to change together.
constexpr std::size_t stockIntakeMaxItems = 100;
// The largest total an intake may come to, in cents (an amount of 10^15 dollars).
constexpr qint64 stockIntakeMaxTotal = qint64(1'000'000'000'000'000) * 100;

Response stockIntakeRefusal(const std::string &message) {
    return Response::json(422, Json{{"message", message}, {"error_code", "WORKFLOW_REJECTED"}});
}

// Takes values from zero up: 1205 gives 12 and a padded 05, so "12.05". For -150 both the quotient
// and the remainder would carry a minus, which is why the supplier debt below passes the absolute
// value and puts the sign in front itself.
std::string stockIntakeHundredths(qint64 hundredths) {
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'))
        .toStdString();
}

// "12.50" or 12.5 in hundredths; -1 for anything else.
qint64 stockIntakeHundredthsOf(const Json &value) {
    if (value.is_string()) {
        bool ok = false;
        const double number = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        return ok ? centsOfAmount(Json(number)) : -1;
    }
    return centsOfAmount(value);
}

// An item of another branch counts as not found. The integer test is needed because Json compares
// 3 and 3.0 as equal. The pointer is good only until the next item is added.
Json *stockIntakeItem(DemoState &state, const Json &id, const Json &branch) {
    for (Json &item : state.inventoryItems)
        if (id.is_number_integer() && item["id"] == id && item["branch_id"] == branch)
            return &item;
    return nullptr;
}

const Json *stockIntakeGroup(const DemoState &state, const Json &id) {
    for (const Json &group : state.inventoryCategories)
        if (id.is_number_integer() && group["id"] == id)
            return &group;
    return nullptr;
}

Json *stockIntakeSupplier(DemoState &state, const Json &id) {
    for (Json &supplier : state.suppliers)
        if (id.is_number_integer() && supplier["id"] == id)
            return &supplier;
    return nullptr;
}

// For amounts already stored in the state, where null or unreadable text counts as 0 rather than
// -1 and a minus sign is kept. Rounding matters: 0.29 * 100 falls just under 29 as a double, and
// cutting it off would lose a cent.
qint64 stockIntakeMoneyCents(const Json &value) {
    if (value.is_string())
        return std::llround(QString::fromStdString(value.get<std::string>()).toDouble() * 100);
    return value.is_number() ? std::llround(value.get<double>() * 100) : 0;
}

// One checked line, carried from the first pass to the second. Either existing is set, or group,
// name and unit are; the three amounts stay 0 when names are registered without receiving stock.
struct StockIntakeEntry {
    // An item already held, by id: new items are added to the same array while the intake is applied,
    // so a pointer into it would not survive.
    Json existing;
    // Points into state.inventoryCategories, which the intake does not change, so it stays valid
    // until the line is applied.
    const Json *group = nullptr;
    std::string name;
    std::string unit;
    qint64 quantity = 0; // hundredths
    qint64 unitCost = 0; // cents
    qint64 total = 0;    // cents: quantity × unit cost as sent, rounded once
};

} // namespace

// Checks the whole intake before anything changes, then applies it.
Response applyStockIntake(DemoState &state, const Json &body, const Json &user) {
    const std::string role = user.value("role", std::string());
    // A user without business_id yields null here, which differs from the number and is refused.
    if ((role != "owner" && role != "branch_manager" && role != "admin") ||
        user.value("business_id", Json()) != stockIntakeBusinessId)
        return stockIntakeRefusal("Alaab soo gelin waxaa sameeya maamulka.");
    const Json branch = body.value("branch_id", Json());
    const bool knownBranch =
        branch.is_number_integer() && std::any_of(state.branches.begin(), state.branches.end(),
                                                  [&](const Json &b) { return b["id"] == branch; });
    // A branch manager may only stock their own branch; one without a branch_id compares null with
    // a number and is refused as well.
    if (!knownBranch || (role == "branch_manager" && user.value("branch_id", Json()) != branch))
        return stockIntakeRefusal("Laanta lama helin.");
    // There is no default: a missing flag is null and gets refused. False registers new names
    // only, with no supplier, date, price or payment read and a stock of zero.
    const Json receiveValue = body.value("receive_stock", Json());
    if (!receiveValue.is_boolean())
        return stockIntakeRefusal("receive_stock waa khalad.");
    const bool receiving = receiveValue.get<bool>();
    const Json items = body.value("items", Json());
    if (!items.is_array() || items.empty() || items.size() > stockIntakeMaxItems)
        return stockIntakeRefusal("Geli 1 ilaa 100 alaab.");

    Json *supplier = nullptr;
    qint64 paid = 0;
    qint64 accountId = 0;
    QDate day;
    if (receiving) {
        supplier = stockIntakeSupplier(state, body.value("supplier_id", Json()));
        // A supplier whose branch_id is null serves every branch; otherwise it must belong to the
        // branch being stocked.
        if (!supplier || !((*supplier)["branch_id"].is_null() || (*supplier)["branch_id"] == branch))
            return stockIntakeRefusal("Iibiyaha lama helin.");
        day = QDate::fromString(QString::fromStdString(body.value("purchase_date", std::string())),
                                QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            return stockIntakeRefusal("Taariikhda lama aqoonsan.");
        paid = centsOfAmount(body.value("amount_paid", Json()));
        // Zero is accepted, for goods taken wholly on credit.
        if (paid < 0)
            return stockIntakeRefusal("Lacagta la bixiyay waa khalad.");
        const Json account = body.value("financial_account_id", Json());
        // An account is required only when something is paid, but one sent with a zero payment is
        // still checked. Without one accountId stays 0, and the later uses are all behind paid >
        // 0.
        if (paid > 0 || !account.is_null()) {
            if (!account.is_number_integer() || !financeAccountOf(state, account.get<qint64>()))
                return stockIntakeRefusal("Koontada lama helin.");
            if (std::optional<Response> refused =
                    accountMovementRefusal(state, account, user, "financial_account_id"))
                return *refused;
            accountId = account.get<qint64>();
        }
    }

    QList<StockIntakeEntry> lines;
    qint64 total = 0;
    for (const Json &item : items) {
        if (!item.is_object())
            return stockIntakeRefusal("Alaab waa khalad.");
        StockIntakeEntry line;
        // The presence of the key decides, not its value: a null inventory_item_id is looked up,
        // not found and refused, rather than treated as a new item.
        if (item.contains("inventory_item_id")) {
            if (!receiving)
                return stockIntakeRefusal("Magacyo keliya: geli alaab cusub.");
            if (!stockIntakeItem(state, item["inventory_item_id"], branch))
                return stockIntakeRefusal("Alaabta lama helin.");
            line.existing = item["inventory_item_id"];
        } else {
            // Trimmed first, so a name of spaces counts as empty and the limit of 200 applies to
            // what is stored.
            const QString name = QString::fromStdString(item.value("name", std::string())).trimmed();
            line.name = name.toStdString();
            line.unit = item.value("unit", std::string());
            line.group = stockIntakeGroup(state, item.value("category_id", Json()));
            if (name.isEmpty() || name.size() > 200 || line.unit.empty() || !line.group)
                return stockIntakeRefusal("Alaab cusub waxay u baahan tahay magac, halbeeg iyo group.");
        }
        if (receiving) {
            line.quantity = stockIntakeHundredthsOf(item.value("quantity", Json()));
            line.unitCost = stockIntakeHundredthsOf(item.value("unit_cost", Json()));
            // Computed from the values as sent, not from the two fields above: 250 hundredths
            // times 300 cents is 75000, a hundred times the 750 cents meant, and each factor may
            // already have been rounded.
            const std::optional<qint64> lineTotal =
                lineCents(item.value("quantity", Json()), item.value("unit_cost", Json()));
            // The limit is compared with what is left of it, so the sum itself cannot overflow;
            // total never exceeds the limit, so the difference is never negative. A unit cost of 0
            // is allowed, a quantity of 0 is not.
            if (line.quantity <= 0 || line.unitCost < 0 || !lineTotal || *lineTotal < 0 ||
                *lineTotal > stockIntakeMaxTotal - total)
                return stockIntakeRefusal("Tirada ama qiimaha waa khalad.");
            line.total = *lineTotal;
            total += line.total;
        }
        lines.append(line);
    }
    if (paid > total)
        return stockIntakeRefusal("Lacagtu kama badnaan karto wadarta");
    // This is the last refusal; from here on the state is changed, so a new check belongs above
    // this point.
    if (paid > 0 && paid > financeBalanceCents(state, accountId))
        return stockIntakeRefusal("Haraaga koontada kuma filna lacagtan.");

    // New ids continue from the highest one in use, or start at 1 when the list is empty.
    qint64 lastItemId = 0;
    for (const Json &item : state.inventoryItems)
        lastItemId = std::max(lastItemId, item.value("id", qint64(0)));
    qint64 lastLineId = 0;
    for (const Json &row : state.stockPurchaseLines)
        lastLineId = std::max(lastLineId, row.value("id", qint64(0)));
    Json received = Json::array();
    for (const StockIntakeEntry &line : lines) {
        // Looked up afresh for each line because an earlier line may have added an item and moved
        // the array. An id sent twice finds the quantity already raised by its first line, so both
        // amounts count.
        Json *item = line.existing.is_null() ? nullptr : stockIntakeItem(state, line.existing, branch);
        if (!item) {
            state.inventoryItems.push_back(Json{{"id", ++lastItemId},
                                                {"business_id", stockIntakeBusinessId},
                                                {"branch_id", branch},
                                                {"name", line.name},
                                                {"unit", line.unit},
                                                {"quantity_on_hand", "0.00"},
                                                {"category_id", (*line.group)["id"]},
                                                {"category", *line.group}});
            item = &state.inventoryItems.back();
        }
        // "3.50" on hand plus 200 received gives 350 + 200 = 550, stored as "5.50". With names
        // only, the quantity added is 0.
        const qint64 onHand = stockIntakeMoneyCents((*item)["quantity_on_hand"]) + line.quantity;
        (*item)["quantity_on_hand"] = stockIntakeHundredths(onHand);
        received.push_back((*item)["id"]);
        if (!receiving)
            continue;
        const qint64 lineTotal = line.total;
        const Json category = item->value("category", Json());
        // Both total fields hold the total of the whole line; the price of one unit is in
        // unit_cost.
        state.stockPurchaseLines.push_back(
            Json{{"id", ++lastLineId},
                 {"branch_id", branch},
                 {"name", (*item)["name"]},
                 {"quantity", stockIntakeHundredths(line.quantity)},
                 {"unit_cost", stockIntakeHundredths(line.unitCost)},
                 {"total_cost_per_item", stockIntakeHundredths(lineTotal)},
                 {"total_value", stockIntakeHundredths(lineTotal)},
                 {"purchase_date", day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()},
                 {"category_name", category.is_object() ? category.value("name", Json()) : Json()},
                 {"supplier_id", (*supplier)["id"]}});
    }
    if (receiving) {
        // A debt of 450.00 with goods for 120.00 and 20.00 paid becomes 45000 + 12000 - 2000 =
        // 55000, stored as "550.00".
        const qint64 debt = stockIntakeMoneyCents((*supplier)["current_balance"]) + total - paid;
        (*supplier)["current_balance"] = (debt < 0 ? "-" : "") + stockIntakeHundredths(std::llabs(debt));
        const std::string date = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        // operator[] creates the entry when the supplier has none yet, and push_back turns a null
        // Json into an array.
        Json &history = state.supplierHistories[(*supplier)["id"].get<qint64>()];
        history.push_back(Json{{"type", "Purchase"},
                               {"debit", stockIntakeHundredths(total)},
                               {"credit", "0.00"},
                               {"date", date},
                               {"ref", "Alaab soo gelin"}});
        // The purchase history lists the intake first, as the service does.
        Json branchRecord{{"id", branch}};
        for (const Json &known : state.branches)
            if (known.value("id", Json()) == Json(branch))
                branchRecord = Json{{"id", branch}, {"name", known.value("name", Json())}};
        qint64 lastPurchaseId = 0;
        for (const Json &row : state.stockPurchases)
            lastPurchaseId = std::max(lastPurchaseId, row.value("id", qint64(0)));
        // The invoice number keeps step with the seeded rows, where id 900 is PI-2400: id 945
        // becomes PI-2445. The status tests paid >= total first, so goods that cost nothing count
        // as "paid".
        Json purchase{{"id", lastPurchaseId + 1},
                      {"purchase_invoice_no", "PI-" + std::to_string(2400 + lastPurchaseId + 1 - 900)},
                      {"purchase_date", date},
                      {"branch_id", branch},
                      {"branch", branchRecord},
                      {"supplier", Json{{"name", (*supplier)["name"]}}},
                      {"payment_status", paid >= total ? "paid" : (paid > 0 ? "partial" : "pending")},
                      {"total_cost", stockIntakeHundredths(total)},
                      {"amount_paid", stockIntakeHundredths(paid)}};
        // Only a purchase of one line names its item. An existing item is looked up again because
        // its entry holds the id and no name.
        if (received.size() == 1)
            purchase["item"] = Json{{"name", lines.front().existing.is_null()
                                                 ? Json(lines.front().name)
                                                 : (*stockIntakeItem(state, lines.front().existing, branch))["name"]}};
        state.stockPurchases.insert(state.stockPurchases.begin(), purchase);
        if (paid > 0) {
            // The purchase stands in full as a debit and the payment as a separate credit, so the
            // two rows together add what was left unpaid to the debt.
            history.push_back(Json{{"type", "Payment"},
                                   {"debit", "0.00"},
                                   {"credit", stockIntakeHundredths(paid)},
                                   {"date", date},
                                   {"ref", "Alaab soo gelin"}});
            moveFinanceMoney(state, accountId, -paid, "stock_purchase", "Alaab soo gelin");
            dateLastMovement(state, day);
        }
    }
    // The ids in "items" follow the order of the request, new and existing alike; "total" is
    // "0.00" when only names were registered.
    return Response::json(200, Json{{"message", "Alaabta waa la keydiyay."},
                                    {"operation_id", body["operation_id"]},
                                    {"items", received},
                                    {"total", stockIntakeHundredths(total)}});
}

} // namespace fake
