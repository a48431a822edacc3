#pragma once

#include "core/api_client.h"
#include "core/json_fwd.h"
#include "core/service_reads.h"
#include "data/inventory/fabric_sale.h"

#include <QString>

#include "data/request_session.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

// One page of the sales history with the summary it carries (none when the reply has none).
struct FabricSaleHistoryPage {
    Page<FabricSale> page;
    std::optional<FabricSaleSummary> summary;
};

// The calls of the fabric sales: one sale by the yard, and the sales history page by page. Stateless.
class FabricSaleService {
public:
    static constexpr std::chrono::milliseconds historyTimeout{20000};
    static constexpr int perPage = 20;

    // The body of a sale: {"inventory_id", "yards", "price_per_yard", "account_id", "customer_name",
    // "buyer_branch_id"} in that order, a missing name or branch as null.
    static Json saleBody(qint64 inventoryId, double yards, double pricePerYard, qint64 accountId,
                         std::optional<QString> customerName, std::optional<qint64> buyerBranchId);
    // The query of a history page: "page", "per_page" "20", then "search_query" only when the search
    // is not empty (sent as typed), "start_date" and "end_date" each when given, "branch_id" when given.
    static FormFields historyQuery(int page, const QString &searchQuery,
                                   const std::optional<QString> &startDate,
                                   const std::optional<QString> &endDate, std::optional<qint64> branchId);

    // POST "/sell-fabric" with the user action's Idempotency-Key; the reply must be a map.
    static QCoro::Task<Json> sellFabric(RequestSession session, Json body, QString idempotencyKey);
    // GET "/fabric-sales": the reply must be a map whose "sales" is a page map ("data" a list of rows,
    // "current_page" and "last_page" JSON integers); its "summary" is read by FabricSaleSummary.
    // ReplyShapeError when a rule (or a row's) is broken.
    static QCoro::Task<FabricSaleHistoryPage>
    getSalesHistory(RequestSession session, int page, QString searchQuery, std::optional<QString> startDate,
                    std::optional<QString> endDate, std::optional<qint64> branchId);
    // Reads a history reply (see getSalesHistory).
    static FabricSaleHistoryPage readHistory(const Json &reply);
};
