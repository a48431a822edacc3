#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QString>

#include <optional>

// One past sale of fabric by the yard, as the sales history sends it: to a walk-in customer, or a
// transfer of the yards to another branch ("sale_type" "branch_sale").
struct FabricSale {
    qint64 id = 0;
    double yardsSold = 0;
    Money totalAmount;
    QString saleDate;
    std::optional<QString> customerName;
    std::optional<QString> saleType;
    std::optional<QString> inventoryName;
    std::optional<QString> buyerBranchName;
    std::optional<QString> accountName;
    std::optional<QString> note;

    bool isBranchTransfer() const { return saleType == QStringLiteral("branch_sale"); }

    // Reads one history row. "yards_sold" and "total_amount" are numbers or numeric texts (0 when
    // missing, null or not numeric; the amount in whole cents, 0 beyond what Money holds);
    // "sale_date" must be a text; the names come from the nested "inventory", "buyerBranch" (else
    // "buyer_branch"), "account" and "payment" maps (none when the map is missing or no map) and must
    // be texts or null. The keys not kept are checked too: "id", "business_id", "branch_id",
    // "inventory_id" and "financial_account_id" JSON integers, "buyer_branch_id" an integer or null,
    // the names of "branch", "user" and "payment" texts or null. Throws ReplyShapeError when a rule
    // is broken.
    static FabricSale fromJson(const Json &map);

    bool operator==(const FabricSale &other) const = default;
};

// The totals of the sales history as its reply gives them.
struct FabricSaleSummary {
    double totalYardsSold = 0;
    Money totalRevenue;

    // The reply's "summary": none when absent (or null). "total_yards_sold" and "total_revenue", and
    // in a present "breakdown" "retail_sales" and "branch_sales", must be numbers or numeric texts;
    // ReplyShapeError otherwise.
    static std::optional<FabricSaleSummary> fromReply(const Json &reply);
};
