#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// The statement reports as the pages show them, read loosely from the service's objects: an amount
// is a number or a numeric text (0 when absent, null or anything else), a title is only a JSON text,
// a list that is absent or no list is empty, and a section that is absent or no object is none.

// One line of a "by method" or "by account" breakdown of the daily statement.
struct DailyPaymentLine {
    std::optional<QString> paymentMethod; // "payment_method"
    std::optional<QString> category;      // "category"
    Money total;                          // "total"
    bool operator==(const DailyPaymentLine &) const = default;
};

// One kind of order of the daily statement's "orders_breakdown".
struct DailyOrderCount {
    enum class Kind { customer, staff, charity, other, unknown };
    // "order_type" without regard to case: "customer", "staff", "charity" or "sadaqo" (charity);
    // another text is `other`, a value that is no text `unknown`.
    Kind kind = Kind::unknown;
    QString orderType; // the text as sent (empty for `unknown`)
    QString count;     // "count" as sent ("12" or 12), "0" when absent
    bool operator==(const DailyOrderCount &) const = default;
};

// The totals of the daily statement's "summary".
struct DailySummary {
    Money totalIncome;      // "total_income"
    Money totalExpenseAll;  // "total_expense_all"
    Money netProfit;        // "net_profit"
    Money netCashFlow;      // "net_cash_flow"
    Money totalOpExpense;   // "total_op_expense"
    Money totalStockCost;   // "total_stock_cost"
    Money totalSalary;      // "total_salary"
    Money totalDeposits;    // "total_deposits"
    Money totalWithdrawals; // "total_withdrawals"
    QString totalOrders;    // "total_orders" as sent, "0" when absent
    bool operator==(const DailySummary &) const = default;
};

// "detailed_income".
struct DailyIncome {
    Money newOrderSales; // "new_order_sales"
    Money fabricSales;   // "fabric_sales"
    Money debtRecovery;  // "debt_recovery"
    QList<DailyPaymentLine> byMethod;
    bool operator==(const DailyIncome &) const = default;
};

// "detailed_outflow", or "detailed_expense" when the first is absent or null.
struct DailyOutflow {
    QList<DailyPaymentLine> operationalExpenses; // "operational_expenses"
    QList<DailyPaymentLine> stockByAccount;      // "stock_by_account"
    QList<DailyPaymentLine> salariesByAccount;   // "salaries_by_account"
    bool operator==(const DailyOutflow &) const = default;
};

// The answer of GET "/reports/daily-statement". Without a "summary" object there is nothing to show.
struct DailyStatement {
    std::optional<DailySummary> summary;
    QList<DailyOrderCount> ordersBreakdown;
    std::optional<DailyIncome> income;
    std::optional<DailyOutflow> outflow;
    bool operator==(const DailyStatement &) const = default;

    static DailyStatement fromJson(const Json &answer);
};

// One movement of an account statement's "transactions".
struct AccountMovement {
    std::optional<QString> category;    // "category"
    bool income = false;                // "type" is "income"
    Money amount;                       // "amount"
    std::optional<QString> date;        // "date", as sent
    std::optional<QString> description; // "description"
    bool operator==(const AccountMovement &) const = default;
};

// The answer of GET "/reports/account-statement/{id}".
struct AccountStatement {
    Money totalIn;        // "summary"."total_in"
    Money totalOut;       // "summary"."total_out"
    Money currentBalance; // "current_balance"
    QList<AccountMovement> movements;
    bool operator==(const AccountStatement &) const = default;

    static AccountStatement fromJson(const Json &answer);
};

// One withdrawal of the withdrawals report's "data".
struct WithdrawalRow {
    std::optional<QString> note;        // "note"
    Money amount;                       // "amount"
    QString day;                        // "withdrawal_date" as reportDate writes it ("—" when absent)
    std::optional<QString> accountName; // "account"."account_name"
    bool operator==(const WithdrawalRow &) const = default;
};

// The answer of GET "/reports/withdrawals".
struct WithdrawalList {
    Money totalWithdrawn; // "total_withdrawn"
    QList<WithdrawalRow> withdrawals;
    bool operator==(const WithdrawalList &) const = default;

    static WithdrawalList fromJson(const Json &answer);
};
