// The seeded demo's suppliers: one in each branch, one for every branch (branch null) with a long
// statement of purchases and payments, one named in small letters and one owed nothing. GET
// "/suppliers" lists them sorted by name as the service keeps them; POST, PUT and DELETE change them;
// GET "/suppliers/{id}/statement" sends the movements; POST "/supplier-payments" lowers the debt and
// the paying account's balance (seeded_ledger.h) and answers the new debt.
#include "route_table.h"
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"
#include "seeded_state.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace fake {

namespace {

// Keeps the suppliers as three parts of DemoState that must agree: the sorted records, a history
// of movements by supplier id, and the last id given out. seedSuppliers fills them when the routes
// are registered, and the handlers find a record with supplierById, check the request and then
// change it. Amounts are stored as text and worked on as whole cents, through supplierCents and
// supplierCentsText. The stock intake writes to the same records and histories, so their form is
// shared with it.
constexpr qint64 supplierBusinessId = 3;

// The sign is written apart from the digits: -50 cents divided by 100 is 0 and would lose its
// minus, while this gives "-0.50".
std::string supplierCentsText(qint64 cents) {
    const qint64 whole = std::llabs(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'))
        .toStdString();
}

// Reads back what supplierCentsText writes, sign included. Null and unreadable text count as 0, so
// a bad stored amount does not stop a request.
qint64 supplierCents(const Json &value) {
    if (value.is_number())
        return std::llround(value.get<double>() * 100);
    if (value.is_string())
        return std::llround(QString::fromStdString(value.get<std::string>()).toDouble() * 100);
    return 0;
}

// Branch, phone and address are Json rather than plain values so that they can be null; a null
// branch means the supplier serves every branch.
Json supplierRecord(qint64 id, const Json &branch, const std::string &name, const Json &phone,
                    const Json &address, qint64 openingCents, qint64 currentCents) {
    return Json{{"id", id},
                {"business_id", supplierBusinessId},
                {"branch_id", branch},
                {"name", name},
                {"phone", phone},
                {"address", address},
                {"opening_balance", supplierCentsText(openingCents)},
                {"current_balance", supplierCentsText(currentCents)}};
}

// Days are counted back from today, so the seeded statements stay recent whenever the demo runs.
std::string supplierDay(int daysAgo) {
    return QDate::currentDate().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// A purchase raises the debt and stands under debit; paymentRow is its mirror, with the amount
// under credit.
Json purchaseRow(int daysAgo, qint64 cents, const std::string &ref) {
    return Json{{"type", "Purchase"},
                {"debit", supplierCentsText(cents)},
                {"credit", "0.00"},
                {"date", supplierDay(daysAgo)},
                {"ref", ref}};
}

Json paymentRow(int daysAgo, qint64 cents, const std::string &ref) {
    return Json{{"type", "Payment"},
                {"debit", "0.00"},
                {"credit", supplierCentsText(cents)},
                {"date", supplierDay(daysAgo)},
                {"ref", ref}};
}

// Names are compared byte by byte, so capitals come before small letters and "dukaanka xariirta"
// ends up after "Hodan Accessories". Sorting moves the records: a Json pointer taken before the
// call may point at another supplier after it.
void sortSuppliers(DemoState &state) {
    std::stable_sort(state.suppliers.begin(), state.suppliers.end(), [](const Json &a, const Json &b) {
        return a["name"].get<std::string>() < b["name"].get<std::string>();
    });
}

void seedSuppliers(DemoState &state) {
    // The long statement: 40 purchases and payments over the last months, ending with a debt of 1280.75.
    Json long_ = Json::array();
    // Runs along with the rows and becomes the supplier's current_balance, so the statement and
    // the debt agree. It must start at the opening balance given to supplier 2 below.
    qint64 debt = 50000; // the opening balance
    for (int i = 0; i < 40; ++i) {
        // Rows run from the oldest, 160 days ago, to the newest, 4 days ago.
        const int daysAgo = 160 - i * 4;
        // Every third row is a payment. The first three turn 50000 into 50000 + 9000 + 10575 -
        // 20000 = 49575 cents.
        if (i % 3 == 2) {
            const qint64 paid = 15000 + (i % 5) * 2500;
            long_.push_back(paymentRow(daysAgo, paid, "Lacag bixin #" + std::to_string(i + 1)));
            debt -= paid;
        } else {
            const qint64 bought = 9000 + (i % 7) * 1575;
            long_.push_back(purchaseRow(daysAgo, bought, "Iibsi #" + std::to_string(i + 1)));
            debt += bought;
        }
    }
    state.suppliers = Json::array(
        {supplierRecord(1, 11, "Bakaaraha Dharka", "252615551001", "Hargeysa, Suuqa Waaweyn", 20000, 45000),
         supplierRecord(2, nullptr, "Cadaani Trading", "252615551002", "Berbera", 50000, debt),
         supplierRecord(3, 12, "dukaanka xariirta", nullptr, nullptr, 0, 7550),
         supplierRecord(4, 12, "Hodan Accessories", "252635551004", "Burco", 0, 0)});
    // The first supplier's statement also holds a movement without "ref", one whose date cannot be read
    // and a purchase whose amount is not a number.
    Json noRef = purchaseRow(25, 1500, ""); // paid back by the next row
    noRef.erase("ref");
    Json oddDate = paymentRow(22, 1500, "Lacag bixin (taariikh la'aan)");
    oddDate["date"] = "toddobaadkii hore";
    Json oddAmount = purchaseRow(21, 0, "Iibsi aan la qiimeyn");
    oddAmount["debit"] = "lama yaqaan";
    // The rows have to lead from the opening balance to the current one: 20000 + 35000 + 1500 -
    // 1500 - 10000 = 45000 cents, with the unreadable amount adding nothing. A changed row needs a
    // matching change in the record above.
    state.supplierHistories.insert(1, Json::array({purchaseRow(30, 35000, "Iibsi #11"), noRef, oddDate,
                                                   oddAmount, paymentRow(20, 10000, "Lacag bixin")}));
    state.supplierHistories.insert(2, long_);
    state.supplierHistories.insert(3, Json::array({purchaseRow(5, 7550, "Xariir 3 toob")}));
    state.supplierHistories.insert(4, Json::array());
    // Has to be the highest seeded id, since the next supplier gets this number plus one.
    state.lastSupplierId = 4;
    sortSuppliers(state);
}

// An id that is not a number converts to 0, which no supplier has, so it ends as not found. The
// pointer holds only until the array is sorted, extended or replaced.
Json *supplierById(DemoState &state, const QString &id) {
    for (Json &supplier : state.suppliers)
        if (supplier["id"] == id.toLongLong())
            return &supplier;
    return nullptr;
}

bool supplierWorkshopUser(const Caller &caller) {
    const std::string role = caller.user.value("role", std::string());
    return role == "owner" || role == "branch_manager" || role == "admin";
}

// The message is sent twice, at the top and as a list under the field's name, so that it can be
// tied to the input it concerns.
Response supplierRefusal(const std::string &field, const std::string &message) {
    return Response::json(422, Json{{"message", message}, {"errors", Json{{field, Json::array({message})}}}});
}

// Shared by creating and updating; an empty result means the body is accepted. A missing branch_id
// reads as null and passes, making the supplier one for all branches.
std::optional<Response> supplierBodyRefusal(const DemoState &state, const Json &body) {
    if (textOf(body, "name").trimmed().isEmpty())
        return supplierRefusal("name", "Magaca shirkadda waa qasab.");
    const Json branch = body.value("branch_id", Json());
    if (!branch.is_null() && std::none_of(state.branches.begin(), state.branches.end(),
                                          [&](const Json &known) { return known["id"] == branch; }))
        return supplierRefusal("branch_id", "Laantan lama helin.");
    return std::nullopt;
}

// Empty text becomes null, the form the seeded supplier without a phone or address also uses.
Json supplierBodyText(const Json &body, const char *key) {
    const QString text = textOf(body, key);
    return text.isEmpty() ? Json() : Json(text.toStdString());
}

} // namespace

// The handlers share one pointer to state, which must outlive the routes. Seeding comes first and
// replaces the supplier list.
void addSupplierRoutes(RouteTable &routes, DemoState &state) {
    seedSuppliers(state);
    DemoState *s = &state;
    routes.add("GET", "/suppliers", [s](const Request &, const Captures &, const Caller &caller) {
        if (!supplierWorkshopUser(caller))
            return forbidden();
        return Response::json(200, s->suppliers);
    });
    routes.add("POST", "/suppliers", [s](const Request &request, const Captures &, const Caller &caller) {
        if (!supplierWorkshopUser(caller))
            return forbidden();
        const Json body = request.json();
        if (const std::optional<Response> refusal = supplierBodyRefusal(*s, body))
            return *refusal;
        // Counting up from the last id given, rather than from the highest in the list, keeps the
        // id of a deleted supplier from being used again.
        const qint64 id = ++s->lastSupplierId;
        const Json record =
            supplierRecord(id, body.value("branch_id", Json()), textOf(body, "name").toStdString(),
                           supplierBodyText(body, "phone"), supplierBodyText(body, "address"), 0, 0);
        // The list gets a copy, so record can still be returned after sorting has moved the stored
        // one.
        s->suppliers.push_back(record);
        s->supplierHistories.insert(id, Json::array());
        sortSuppliers(*s);
        return Response::json(201, record);
    });
    routes.add("PUT", "/suppliers/{id}",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   if (!supplierWorkshopUser(caller))
                       return forbidden();
                   Json *supplier = supplierById(*s, captures.value(QStringLiteral("id")));
                   if (!supplier)
                       return notFound();
                   const Json body = request.json();
                   // Checked before the first field is set, so a refused update leaves the
                   // supplier as it was. An accepted one replaces all four fields: a phone or
                   // branch_id left out is cleared to null, while the balances stay.
                   if (const std::optional<Response> refusal = supplierBodyRefusal(*s, body))
                       return *refusal;
                   (*supplier)["name"] = textOf(body, "name").toStdString();
                   (*supplier)["phone"] = supplierBodyText(body, "phone");
                   (*supplier)["address"] = supplierBodyText(body, "address");
                   (*supplier)["branch_id"] = body.value("branch_id", Json());
                   // Copied before sorting, because a changed name may move the record and leave
                   // the pointer on a different supplier.
                   const Json record = *supplier;
                   sortSuppliers(*s);
                   return Response::json(200, Json{{"message", "Supplier updated"}, {"data", record}});
               });
    routes.add("DELETE", "/suppliers/{id}",
               [s](const Request &, const Captures &captures, const Caller &caller) {
                   if (!supplierWorkshopUser(caller))
                       return forbidden();
                   const qint64 id = captures.value(QStringLiteral("id")).toLongLong();
                   Json *supplier = supplierById(*s, captures.value(QStringLiteral("id")));
                   if (!supplier)
                       return notFound();
                   // Any balance other than zero blocks deletion, including a negative one left by
                   // paying more than was owed.
                   if (supplierCents((*supplier)["current_balance"]) != 0)
                       return Response::json(422, Json{{"message", "Shirkad deyn leh lama tirtiri karo."}});
                   Json kept = Json::array();
                   for (const Json &other : s->suppliers)
                       if (other["id"] != id)
                           kept.push_back(other);
                   s->suppliers = kept;
                   // The history goes with the record, so no movements remain under an id that no
                   // longer exists.
                   s->supplierHistories.remove(id);
                   return Response::empty(204);
               });
    routes.add("GET", "/suppliers/{id}/statement",
               [s](const Request &, const Captures &captures, const Caller &caller) {
                   if (!supplierWorkshopUser(caller))
                       return forbidden();
                   Json *supplier = supplierById(*s, captures.value(QStringLiteral("id")));
                   if (!supplier)
                       return notFound();
                   // The debt owed from before the first movement opens the statement, so that its
                   // lines add up to the debt shown.
                   const qint64 supplierId = (*supplier)["id"].get<qint64>();
                   // value() returns a copy and adds no entry for a supplier without one. The
                   // opening row below goes only into the reply, so asking twice does not store it
                   // twice.
                   const Json kept = s->supplierHistories.value(supplierId, Json::array());
                   Json history = Json::array();
                   const qint64 opening = supplierCents((*supplier)["opening_balance"]);
                   if (opening != 0) {
                       // The opening row borrows the date of the first movement, so it does not
                       // appear later than it; with no movements, or no text date on the first,
                       // today is used. Supplier 1 opens with 200.00, and its rows then lead to
                       // 450.00.
                       const Json first = kept.empty() ? Json() : kept.front().value("date", Json());
                       history.push_back(Json{{"type", "Purchase"},
                                              {"debit", supplierCentsText(opening)},
                                              {"credit", "0.00"},
                                              {"date", first.is_string() ? first : Json(supplierDay(0))},
                                              {"ref", "Haraaga hore"}});
                   }
                   for (const Json &row : kept)
                       history.push_back(row);
                   return Response::json(200, Json{{"supplier", *supplier}, {"history", history}});
               });
    routes.add(
        "POST", "/supplier-payments", [s](const Request &request, const Captures &, const Caller &caller) {
            if (!supplierWorkshopUser(caller))
                return forbidden();
            const Json body = request.json();
            const Json supplierId = body.value("supplier_id", Json());
            // Turned into text because supplierById takes the id as it appears in a path; anything
            // but an integer counts as no supplier.
            Json *supplier = supplierId.is_number_integer()
                                 ? supplierById(*s, QString::number(supplierId.get<qint64>()))
                                 : nullptr;
            if (!supplier)
                return supplierRefusal("supplier_id", "Shirkadda lama helin.");
            const Json accountId = body.value("financial_account_id", Json());
            // The account is settled before the amount because the balance check below needs it.
            if (std::optional<Response> refused =
                    accountMovementRefusal(*s, accountId, caller.user, "financial_account_id"))
                return *refused;
            const qint64 cents = centsOfAmount(body.value("amount", Json()));
            // This also catches an amount that could not be read, which centsOfAmount reports as
            // -1.
            if (cents <= 0)
                return supplierRefusal("amount", "Lacagta waa inay ka badnaataa eber.");
            // An amount equal to the balance is accepted and empties the account.
            if (cents > financeBalanceCents(*s, accountId.get<qint64>()))
                return supplierRefusal("amount", "Haraaga account-ka kuma filna lacagtan.");
            const QDate day = QDate::fromString(textOf(body, "payment_date"), QStringLiteral("yyyy-MM-dd"));
            if (!day.isValid())
                return supplierRefusal("payment_date", "Taariikhda lama aqoonsan.");
            // All checks are done by now, so a refusal changes neither debt, history nor ledger.
            // The payment is not limited to the debt: paying 100.00 on 75.50 gives 7550 - 10000 =
            // -2450, stored as "-24.50".
            const qint64 debt = supplierCents((*supplier)["current_balance"]) - cents;
            (*supplier)["current_balance"] = supplierCentsText(debt);
            const qint64 id = (*supplier)["id"].get<qint64>();
            const std::string note = textOf(body, "note").toStdString();
            s->supplierHistories[id].push_back(
                Json{{"type", "Payment"},
                     {"debit", "0.00"},
                     {"credit", supplierCentsText(cents)},
                     {"date", day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()},
                     {"ref", note.empty() ? std::string("Lacag bixin") : note}});
            // The amount is negative because money leaves the account. The ledger gets the note as
            // sent, even when empty; the default text is used only in the supplier's statement.
            moveFinanceMoney(*s, accountId.get<qint64>(), -cents, "supplier_payment", note);
            dateLastMovement(*s, day);
            // The new debt is sent as a number, unlike the text kept in the record: 45000 cents
            // less 10000 is answered as 350.0.
            return Response::json(200, Json{{"message", "Payment recorded"},
                                            {"new_supplier_balance", static_cast<double>(debt) / 100.0}});
        });
}

} // namespace fake
