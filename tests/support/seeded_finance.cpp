// The seeded demo's financial accounts: a global cash box, a mobile-money wallet in each branch and a
// closed bank account, as GET "/finance/accounts" lists them; and the tax rates of each branch (VAT 5 %
// and a 7.5 % regional tax, whose id the service sends as text, in the first, a service tax of 10 % in
// the second, a 2.5 % city levy in both), as GET "/tax-rates" lists them for the "branch_id" asked
// (every rate without one).
#include "route_table.h"
#include "seeded_replies.h"
#include "seeded_state.h"
#include "seeded_service.h"

namespace fake {

namespace {

constexpr qint64 financeBusinessId = 3; // the demo workshop

Json financeAccount(qint64 id, const Json &branchId, const std::string &name, const std::string &type,
                    const std::string &balance, bool active) {
    return Json{{"id", id},
                {"business_id", financeBusinessId},
                {"branch_id", branchId},
                {"account_name", name},
                {"account_type", type},
                {"account_number", nullptr},
                {"current_balance", balance},
                {"is_active", active ? 1 : 0}};
}

Json financeTaxRate(const Json &id, const std::string &name, const Json &rate, const Json &branchId) {
    return Json{{"id", id},
                {"business_id", financeBusinessId},
                {"name", name},
                {"rate", rate},
                {"branch_id", branchId}};
}

} // namespace

Json seededTaxRates() {
    return Json::array({financeTaxRate(1, "VAT", 5, 11), financeTaxRate(2, "Canshuurta Adeegga", 10, 12),
                        financeTaxRate(3, "Canshuurta Degmada", "2.5", nullptr),
                        financeTaxRate("4", "Canshuurta Gobolka", "7.5", 11)});
}

void addFinanceRoutes(RouteTable &routes, DemoState &) {
    routes.add("GET", "/finance/accounts",
               [](const Request &request, const Captures &, const Caller &caller) {
        if (caller.user.value("role", std::string()) == "global_customer")
            return forbidden();
        const Json all = Json::array({financeAccount(1, nullptr, "Khasnadda", "Cash", "1250.50", true),
                                      financeAccount(2, 11, "EVC Plus", "Mobile Money", "310", true),
                                      financeAccount(3, 12, "Zaad", "Mobile Money", "95.25", true),
                                      financeAccount(4, 11, "Bangiga (xiran)", "Bank", "0", false)});
        if (!request.query.hasQueryItem(QStringLiteral("branch_id")))
            return Response::json(200, all);
        const qint64 branch = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
        Json some = Json::array();
        for (const Json &account : all)
            if (account["branch_id"].is_null() || account["branch_id"] == branch)
                some.push_back(account);
        return Response::json(200, some);
    });
    routes.add("GET", "/tax-rates", [](const Request &request, const Captures &, const Caller &) {
        const Json all = seededTaxRates();
        if (!request.query.hasQueryItem(QStringLiteral("branch_id")))
            return Response::json(200, all);
        const qint64 branch = request.query.queryItemValue(QStringLiteral("branch_id")).toLongLong();
        Json some = Json::array();
        for (const Json &rate : all)
            if (rate["branch_id"].is_null() || rate["branch_id"] == branch)
                some.push_back(rate);
        return Response::json(200, some);
    });
}

} // namespace fake
