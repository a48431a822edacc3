// Customers of the demo workshop: enough in each branch for three pages of the list, searchable by
// name and phone; create, update and delete with the service's validation; the statement and the
// payments of an opening debt.
#include "seeded_ledger.h"
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace fake {

namespace {

// The page size of the customer list.
constexpr int customersPerPage = 15;
// Stamped on each customer record and compared in isWorkshopUser, so the seeded data and the
// access check must keep the same number.
constexpr qint64 businessId = 3;

// seedCustomers picks from these lists with the literal divisors 20, 18 and 5. Shortening a list
// without lowering its divisor would read past its end.
const char *const givenNames[] = {"Xaliimo", "Cabdiraxmaan", "Maxamed", "Sahra",   "Faadumo",
                                  "Axmed",   "Hodan",        "Cali",    "Ifrah",   "Yuusuf",
                                  "Nasra",   "Cumar",        "Hibaaq",  "Bashiir", "Ayaan",
                                  "Jaamac",  "Ubax",         "Xasan",   "Muna",    "Ismaaciil"};
const char *const familyNames[] = {"Cabdi",   "Nuur",   "Warsame",  "Ismaaciil", "Faarax", "Jaamac",
                                   "Aadan",   "Cumar",  "Yuusuf",   "Xuseen",    "Dirie",  "Guuleed",
                                   "Samatar", "Rooble", "Maxamuud", "Carab",     "Shire",  "Hirsi"};
const char *const places[] = {"Hargeysa, Waaberi", "Hargeysa, Jigjiga Yar", "Hargeysa, 26 June",
                              "Hargeysa, Ga'an Libax", "Hargeysa, Mohamed Mooge"};

std::string money(double amount) { return QString::number(amount, 'f', 2).toStdString(); }

// A null address stays null in the record. The creation day is counted back from today by id % 90,
// so 201 was created 21 days ago whenever the program runs; nothing may rely on a fixed date here.
Json customerRecord(qint64 id, qint64 branchId, const std::string &name, const std::string &phone,
                    const Json &address, double openingBalance) {
    return Json{
        {"id", id},
        {"business_id", businessId},
        {"branch_id", branchId},
        {"name", name},
        {"phone", phone},
        {"address", address},
        {"opening_balance", money(openingBalance)},
        {"created_at",
         QDate::currentDate().addDays(-static_cast<int>(id % 90)).toString(Qt::ISODate).toStdString()}};
}

// Appends without clearing, so a second call on the same state would duplicate ids. Customers go
// in by rising id, which listCustomers relies on when it walks backwards to show the newest first.
void seedCustomers(DemoState &state) {
    // The customers the dashboard's orders name come first, with their ids.
    state.customers.push_back(
        customerRecord(201, 11, "Xaliimo Cabdi", "252615550101", "Hargeysa, Waaberi", 150));
    state.customers.push_back(customerRecord(202, 11, "Cabdiraxmaan Nuur", "252615550102", nullptr, 0));
    state.customers.push_back(customerRecord(203, 11, "Maxamed Warsame", "252615550103", nullptr, 0));
    state.customers.push_back(customerRecord(204, 12, "Sahra Ismaaciil", "252615550104", nullptr, 0));
    // The debt lives in two places: the record's opening_balance text, which the list shows, and
    // this map, from which statement and payment calculate. Both must start at the same 150.
    state.openingDebts.insert(201, 150);
    // Then 38 more in each branch: three pages of the list, the newest first.
    qint64 id = 300;
    // The id runs on across both branches: branch 11 gets 301 to 338 and branch 12 gets 339 to
    // 376. With the named customers above that makes 41 and 39, so the third page holds 11 and 9
    // rows.
    for (qint64 branch : {11, 12}) {
        for (int i = 0; i < 38; ++i) {
            // Taken before the id is raised, so n is one less than the id of the record it shapes.
            // Customer 301 has n = 300: given name 0, family name 100 % 18 = 10, hence "Xaliimo
            // Dirie".
            const int n = static_cast<int>(id);
            const std::string name = std::string(givenNames[n % 20]) + " " + familyNames[(n / 3) % 18];
            // Padding to five digits keeps each number at twelve digits and unique within the
            // loop; n = 310 gives 252615500310, which belongs to customer 311.
            const std::string phone =
                "2526155" + QString::number(n).rightJustified(5, QLatin1Char('0')).toStdString();
            // Every third customer has a null address, so readers of the list meet both forms.
            // Customer 302 has n = 301 and gets place 301 % 5 = 1.
            const Json address = n % 3 == 0 ? Json() : Json(places[n % 5]);
            state.customers.push_back(customerRecord(++id, branch, name, phone, address, 0));
        }
    }
    // Two customers without a phone (one per branch) and two of branch 11 who share one, as the SMS
    // customer picker meets them.
    for (Json &customer : state.customers) {
        // 305 lies in branch 11 and 350 in branch 12. Their phone becomes an empty string rather
        // than null, so the field stays text for the search and the duplicate check.
        const qint64 seeded = customer["id"].get<qint64>();
        if (seeded == 305 || seeded == 350)
            customer["phone"] = "";
        else if (seeded == 312)
            customer["phone"] = "252615500310"; // customer 311's
    }
    // This is 376 after the loops. createCustomer raises it before use, so the first new customer
    // gets 377.
    state.lastCustomerId = id;
    for (const Json &customer : state.customers)
        ++state.seededBranchCustomers[customer["branch_id"].get<qint64>()];
}

// The pointer leads into state.customers, so it must not be used after a customer is added or
// erased.
Json *customerById(DemoState &state, const QString &idText) {
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    // An id that is not a whole number ends like an unknown one: the callers answer both with
    // notFound.
    if (!ok)
        return nullptr;
    for (Json &customer : state.customers)
        if (customer["id"].get<qint64>() == id)
            return &customer;
    return nullptr;
}

// A missing role passes the first test, but business_id must be present, an integer and equal to
// 3. The type is tested before the value is read because reading a number from another type
// throws.
bool isWorkshopUser(const Json &user) {
    return user.value("role", std::string()) != "global_customer" && user.contains("business_id") &&
           user["business_id"].is_number_integer() && user["business_id"].get<qint64>() == businessId;
}

// A null or other non-text value counts as no match instead of throwing.
bool contains(const Json &value, const QString &needle) {
    return value.is_string() &&
           QString::fromStdString(value.get<std::string>()).contains(needle, Qt::CaseInsensitive);
}

// Needs at least one entry, each a non-empty array of texts, because the first text of the first
// entry becomes the overall message. Callers check that errors is not empty or pass a literal
// entry.
Response validationFailure(const Json &errors) {
    const std::string first = errors.begin().value().front().get<std::string>();
    return Response::json(422, Json{{"message", first}, {"errors", errors}});
}

// The service's checks of a customer's contact data; `self` is the customer being edited.
Json contactErrors(const DemoState &state, const Json &body, qint64 self) {
    // Stays an empty object when all checks pass; callers take that as acceptance. Otherwise it
    // maps each field to its messages, and problems of different fields are gathered together.
    Json errors = Json::object();
    const QString name = textOf(body, "name").trimmed();
    const QString phone = textOf(body, "phone").trimmed();
    if (name.isEmpty())
        errors["name"] = Json::array({"The name field is required."});
    // The chain gives the phone one error at most: missing, then too short, then taken. The
    // duplicate search covers both branches and skips only self, so saving 312 with its seeded
    // number is refused, because 311 has it too.
    if (phone.isEmpty())
        errors["phone"] = Json::array({"The phone field is required."});
    else if (phone.size() < 7)
        errors["phone"] = Json::array({"The phone must be at least 7 characters."});
    else
        for (const Json &other : state.customers)
            if (other["id"].get<qint64>() != self && other["phone"] == phone.toStdString())
                errors["phone"] = Json::array({"The phone has already been taken."});
    if (body.contains("address") && !body["address"].is_null() && !body["address"].is_string())
        errors["address"] = Json::array({"The address must be a string."});
    return errors;
}

// A blank address is stored as null, the same form the seeded customers without an address have.
Json addressOf(const Json &body) {
    const QString address = textOf(body, "address").trimmed();
    return address.isEmpty() ? Json() : Json(address.toStdString());
}

Response listCustomers(const DemoState &state, const Request &request, const Json &user) {
    if (!isWorkshopUser(user))
        return forbidden();
    std::optional<qint64> branch;
    // A non-owner with a numeric branch_id is held to that branch, and the one in the query is
    // ignored. The owner gets the branch asked for, or both when none is given. Text that is no
    // number reads as 0 and matches no seeded customer.
    if (user.value("role", std::string()) != "owner" && user.contains("branch_id") &&
        user["branch_id"].is_number())
        branch = user["branch_id"].get<qint64>();
    else if (request.query.hasQueryItem(QStringLiteral("branch_id")))
        branch = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
    // FullyDecoded turns percent escapes back into characters before matching. A search of spaces
    // alone trims to nothing and filters nothing.
    const QString search =
        request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
    Json rows = Json::array();
    for (auto it = state.customers.rbegin(); it != state.customers.rend(); ++it) {
        const Json &customer = *it;
        if (branch && customer["branch_id"] != *branch)
            continue;
        if (!search.isEmpty() && !contains(customer["name"], search) && !contains(customer["phone"], search))
            continue;
        rows.push_back(customer);
    }
    // Paging comes after the filters, so the page counts describe the matching customers and not
    // the whole list.
    return Response::json(200, pagedReply(rows, request, customersPerPage));
}

Response createCustomer(DemoState &state, const Request &request, const Json &user) {
    if (!isWorkshopUser(user))
        return forbidden();
    const Json body = request.json();
    // No customer has id 0, so a new customer's phone is compared with everyone's.
    Json errors = contactErrors(state, body, 0);
    // The body is const, and indexing a missing key of a const object is not allowed, so contains
    // has to come first in this chain.
    const bool knownBranch = body.contains("branch_id") && body["branch_id"].is_number_integer() &&
                             std::any_of(state.branches.begin(), state.branches.end(),
                                         [&](const Json &b) { return b["id"] == body["branch_id"]; });
    if (!knownBranch)
        errors["branch_id"] = Json::array({"The selected branch id is invalid."});
    // A missing balance counts as 0, while an explicit null is no number and is refused. The type
    // test comes first so that get is not called on text.
    const Json balance = body.value("opening_balance", Json(0));
    if (!balance.is_number() || balance.get<double>() < 0 || !std::isfinite(balance.get<double>()))
        errors["opening_balance"] = Json::array({"The opening balance must be a number."});
    if (!errors.empty())
        return validationFailure(errors);
    // The id is taken only after validation, so a refused request changes nothing and uses up no
    // number.
    const qint64 id = ++state.lastCustomerId;
    const double opening = balance.get<double>();
    const Json record =
        customerRecord(id, body["branch_id"].get<qint64>(), textOf(body, "name").toStdString(),
                       textOf(body, "phone").trimmed().toStdString(), addressOf(body), opening);
    state.customers.push_back(record);
    // Customers without a debt get no entry; statement and payment read a missing one as 0.
    if (opening > 0)
        state.openingDebts.insert(id, opening);
    return Response::json(201, Json{{"message", "Customer created successfully"}, {"data", record}});
}

Response updateCustomer(DemoState &state, const Request &request, const Captures &captures,
                        const Json &user) {
    if (!isWorkshopUser(user))
        return forbidden();
    Json *customer = customerById(state, captures.value(QStringLiteral("id")));
    if (!customer)
        return notFound();
    const Json body = request.json();
    // Passing the customer's own id lets them keep their phone without it counting as taken by
    // themselves.
    const Json errors = contactErrors(state, body, (*customer)["id"].get<qint64>());
    if (!errors.empty())
        return validationFailure(errors);
    (*customer)["name"] = textOf(body, "name").toStdString();
    (*customer)["phone"] = textOf(body, "phone").trimmed().toStdString();
    (*customer)["address"] = addressOf(body);
    // Branch, opening balance and creation day are left as they were; the reply carries the record
    // after the change.
    return Response::json(200, Json{{"message", "Customer updated successfully"}, {"data", *customer}});
}

Response deleteCustomer(DemoState &state, const Captures &captures, const Json &user) {
    if (!isWorkshopUser(user))
        return forbidden();
    const Json *customer = customerById(state, captures.value(QStringLiteral("id")));
    if (!customer)
        return notFound();
    // Copied out first, because the pointer leads into the list that is about to lose this
    // element.
    const qint64 id = (*customer)["id"].get<qint64>();
    for (auto it = state.customers.begin(); it != state.customers.end(); ++it) {
        if ((*it)["id"].get<qint64>() == id) {
            state.customers.erase(it);
            // The iterator is no longer valid after the erase, so the loop has to stop here.
            break;
        }
    }
    // The payments and the debt are kept by id outside the record, so they have to be removed
    // separately.
    state.customerPayments.remove(id);
    state.openingDebts.remove(id);
    return Response::json(200, Json{{"message", "Customer deleted successfully"}});
}

// Adds up the amounts as numbers, which is why payment stores them unformatted. A customer without
// payments gives 0.
double paidBy(const DemoState &state, qint64 id) {
    double paid = 0;
    for (const Json &payment : state.customerPayments.value(id, Json::array()))
        paid += payment["amount"].get<double>();
    return paid;
}

Response statement(DemoState &state, const Captures &captures, const Json &user) {
    if (!isWorkshopUser(user))
        return forbidden();
    const Json *customer = customerById(state, captures.value(QStringLiteral("id")));
    if (!customer)
        return notFound();
    const qint64 id = (*customer)["id"].get<qint64>();
    // This is the original debt, which payments never lower; what is left is worked out on each
    // call. After customer 201 pays 50, the summary shows 150.00 debit, 50.00 paid and 100.00
    // still open.
    const double debt = state.openingDebts.value(id, 0);
    const double paid = paidBy(state, id);
    Json recent = Json::array();
    const Json payments = state.customerPayments.value(id, Json::array());
    // Payments are stored in the order they came in, so walking backwards puts the newest first.
    for (auto it = payments.rbegin(); it != payments.rend(); ++it)
        recent.push_back(*it);
    return Response::json(200, Json{{"summary",
                                     {{"opening_balance", money(debt - paid)},
                                      {"total_paid", money(paid)},
                                      {"total_debit", money(debt)},
                                      {"total_invoiced", "0.00"}}},
                                    {"recent_payments", recent}});
}

Response payment(DemoState &state, const Request &request, const Captures &captures, const Json &user) {
    if (!isWorkshopUser(user))
        return forbidden();
    Json *customer = customerById(state, captures.value(QStringLiteral("id")));
    if (!customer)
        return notFound();
    const qint64 id = (*customer)["id"].get<qint64>();
    const Json body = request.json();
    const Json amount = body.value("amount", Json());
    // Worked out before the new payment is stored. The record's balance is later set to this minus
    // the amount; calling paidBy again after storing would subtract the payment twice.
    const double owed = state.openingDebts.value(id, 0) - paidBy(state, id);
    if (!amount.is_number() || amount.get<double>() <= 0)
        return validationFailure(Json{{"amount", Json::array({"The amount must be a number."})}});
    // The small allowance absorbs binary rounding: a debt of 0.3 less a payment of 0.1 leaves
    // slightly under 0.2, and paying the last 0.2 must still pass.
    if (amount.get<double>() > owed + 1e-9)
        return validationFailure(
            Json{{"amount", Json::array({"The amount may not be greater than the debt."})}});
    if (!body.value("financial_account_id", Json()).is_number_integer())
        return validationFailure(
            Json{{"financial_account_id", Json::array({"The financial account id field is required."})}});
    // The last check before anything changes, so a refused account leaves the debt, the payments
    // and the account as they were.
    if (std::optional<Response> refused =
            accountMovementRefusal(state, body["financial_account_id"], user, "financial_account_id"))
        return *refused;
    // The first payment creates the entry, which starts as null and is turned into an array.
    Json &payments = state.customerPayments[id];
    if (!payments.is_array())
        payments = Json::array();
    payments.push_back(Json{{"amount", amount.get<double>()},
                            {"payment_method", "cash"},
                            {"note", body.value("note", Json(""))},
                            {"payment_date", body.value("payment_date", Json())}});
    (*customer)["opening_balance"] = money(owed - amount.get<double>());
    // Rounded to whole cents rather than cut off: 19.99 * 100 comes out just under 1999 in binary,
    // and truncating would book 1998.
    moveFinanceMoney(state, body["financial_account_id"].get<qint64>(),
                     std::llround(amount.get<double>() * 100), "debt_payment", "Deyn hore");
    return Response::json(200, Json{{"message", "Payment recorded"}});
}

} // namespace

// The handlers keep a pointer to state, so it must outlive the routes. Seeding comes first, so
// customers exist before a request can ask for them.
void addCustomerRoutes(RouteTable &routes, DemoState &state) {
    seedCustomers(state);
    DemoState *s = &state;
    routes.add("GET", "/customers", [s](const Request &request, const Captures &, const Caller &caller) {
        return listCustomers(*s, request, caller.user);
    });
    routes.add("POST", "/customers", [s](const Request &request, const Captures &, const Caller &caller) {
        return createCustomer(*s, request, caller.user);
    });
    // The name in braces is the key under which the handlers look up the id in captures; the two
    // must be changed together.
    routes.add("PUT", "/customers/{id}",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   return updateCustomer(*s, request, captures, caller.user);
               });
    routes.add("DELETE", "/customers/{id}",
               [s](const Request &, const Captures &captures, const Caller &caller) {
                   return deleteCustomer(*s, captures, caller.user);
               });
    routes.add("GET", "/customers/{id}/statement",
               [s](const Request &, const Captures &captures, const Caller &caller) {
                   return statement(*s, captures, caller.user);
               });
    routes.add("POST", "/customers/{id}/payment",
               [s](const Request &request, const Captures &captures, const Caller &caller) {
                   return payment(*s, request, captures, caller.user);
               });
}

} // namespace fake
