/*
 * Runs a stateful demo service on top of a FakeService. Construction lets the route functions seed
 * one shared DemoState and fill one RouteTable, then sets answer() as the fallback. For a request,
 * answer() takes the next planned fault, reuses a kept result or asks the route table, and then
 * spoils the reply if the fault says so. The demo fault route writes the plans that answer() uses
 * up.
 */
#include "seeded_service.h"

namespace fake {

SeededService::SeededService(FakeService &service) : service_(service) {
    // One line per route file, in the order of the subsystems.
    const auto routeFiles = {
        addAccountRoutes,
        addHomeRoutes,
        addNotificationRoutes,
        addCustomerRoutes,
        addOrderEntryRoutes,
        addProductionRoutes,
        addMeasurementRoutes,
        addOrderRoutes,
        addReceiptRoutes,
        addFinanceRoutes,
        addWorkflowRoutes,
        addInventoryRoutes,
        addCatalogueRoutes,
        addSupplierRoutes,
        addStockPurchaseRoutes,
        addExpenseRoutes,
        addWalletRoutes,
        addSalaryRoutes,
        addUserRoutes,
        addCancelledOrderRoutes,
        addReportRoutes,
        addFabricSaleRoutes,
        addStatementRoutes,
        addMarketplaceRoutes,
        addSmsRoutes,
        addCustomerHistoryRoutes,
    };
    for (const auto addRoutes : routeFiles)
        addRoutes(routes_, state_);
    const auto planFaults = [this](const Request &request, const Captures &) {
        const Json body = request.json();
        if (!body.is_object() || !body.value("method", Json()).is_string() ||
            !body.value("path", Json()).is_string())
            return Response::json(422, Json{{"message", "Expected {method, path, faults}."}});
        QStringList plan;
        // Without "faults" the plan is empty. As the new plan replaces the old one, that clears
        // the faults still waiting.
        for (const Json &word : body.value("faults", Json::array()))
            if (word.is_string())
                plan << QString::fromStdString(word.get<std::string>());
        // Has to be built like `route` in answer(), for example "POST /orders", or the plan is
        // never found.
        const QString key = QString::fromStdString(body["method"].get<std::string>()).toUpper() + u' ' +
                            QString::fromStdString(body["path"].get<std::string>());
        answerFaults_[key] = plan;
        return Response::json(200, body);
    };
    routes_.addPublic("POST", QStringLiteral("/demo/answer-faults"), planFaults);
    service_.setFallback([this](const Request &request) { return answer(request); });
}

Response SeededService::answer(const Request &request) {
    const QString route = QString::fromLatin1(request.method.toUpper()) + u' ' + request.path;
    const QByteArray key = request.header("Idempotency-Key");
    // The workflow operations keep the first result of each operation id themselves, past their
    // planned faults (an unreadable answer is no result to repeat).
    const bool safe = request.method == "GET" || request.method == "HEAD" ||
                      request.path.contains(QStringLiteral("/workflow/"));
    const QString replayKey = route + u'|' + QString::fromLatin1(key);
    const auto plan = answerFaults_.find(route);
    // Each request to the route uses up one word, a repeat with a known key included. Words not
    // handled below act as "ok".
    const QString fault =
        plan == answerFaults_.end() || plan->isEmpty() ? QStringLiteral("ok") : plan->takeFirst();
    if (fault == u"refuse")
        return Response::json(422, Json{{"message", "The given data was invalid."},
                                        {"errors", Json{{"amount", Json::array({"Lama ogola."})}}}});
    Response response;
    if (!safe && !key.isEmpty() && replays_.contains(replayKey)) {
        response = replays_.value(replayKey);
    } else {
        response = routes_.answer(request, state_.callerOf(request));
        const bool answered = !response.drop && !response.close && !response.hang;
        // Only 2xx results are kept, so a request refused with 422 can be corrected and sent again
        // under the same key.
        if (!safe && !key.isEmpty() && answered && response.status >= 200 && response.status < 300)
            replays_.insert(replayKey, response);
    }
    // These faults come after the result is kept: a repeat with the same key then gets the real
    // answer, without a second change to the state.
    if (fault == u"drop")
        return Response::dropped();
    if (fault == u"timeout")
        return Response::hanging();
    if (fault == u"500")
        return Response::json(500, Json{{"message", "Server Error"}});
    if (fault == u"not_json")
        return Response::text(200, "<html>ok</html>", "text/html");
    if (fault == u"not_object")
        return Response::json(200, Json::array());
    return response;
}

const Json &SeededService::userByPhone(const QString &phone) const {
    // Static because a reference is returned: an unknown phone gives this null value, which has to
    // outlive the call.
    static const Json none;
    const auto it = state_.users.constFind(phone);
    return it == state_.users.constEnd() ? none : *it;
}

} // namespace fake
