#pragma once

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "data/account/account_scoped.h"
#include "data/reports/report_rows.h"
#include "data/reports/report_service.h"
#include "data/reports/statement_reports.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;

// The rows of one list report and the range they were loaded for (none: all time).
template <typename Row>
struct ReportSlot {
    QList<Row> rows;
    std::optional<ReportRange> range;
};

// The reports state holder: the last answer of each report, one loading flag and one error text
// shared by the reports. The composition root makes it anew after every notice of the session
// holder, so that no report of one session or branch reaches the next: a load still running on a
// replaced instance ends into that instance (its requests are abandoned when it is destroyed) and is
// never seen by the pages, which read the current instance.
//
// A slot that holds none is not loaded yet (or its last load failed); an empty list was loaded with
// nothing found. The operations never fail: each gives its caller the outcome of its own call (the
// error text, none after a success), so that a page shows the outcome of its own newest load and
// never that of another page's load through the same holder. `isLoading` and `errorMessage` are
// shared by every load and only say what the holder did last.
class ReportProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    // The outcome of one load: its error text, none after a success. A load abandoned because the
    // holder went away gives none: its page loads again from the holder that replaced it.
    using Outcome = std::optional<QString>;

    static const QString noTokenText; // "Token lama helin."

    explicit ReportProvider(AuthProvider *auth, QObject *parent = nullptr);
    ~ReportProvider() override;

    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &errorMessage() const { return errorMessage_; }

    const std::optional<ReportSlot<StockExpenseRow>> &stockExpenses() const { return stockExpenses_; }
    const std::optional<ReportSlot<BestCustomerRow>> &bestCustomers() const { return bestCustomers_; }
    const std::optional<ReportSlot<DuePaymentRow>> &duePayments() const { return duePayments_; }
    const std::optional<ReportSlot<ExpenseCategoryRow>> &expensesByCategory() const {
        return expensesByCategory_;
    }
    const std::optional<ReportSlot<ProductionStatusRow>> &productionStatus() const {
        return productionStatus_;
    }
    const std::optional<ReportSlot<TopProductRow>> &topProducts() const { return topProducts_; }
    const std::optional<ReportSlot<InventoryUsageRow>> &inventoryUsage() const { return inventoryUsage_; }
    const std::optional<FinancialSummary> &financialSummary() const { return financialSummary_; }
    const std::optional<DailyStatement> &dailyStatement() const { return dailyStatement_; }
    const OptionalJson &staffPayouts() const { return staffPayouts_; }
    const OptionalJson &fixedSalaryReport() const { return fixedSalaryReport_; }

    // The list reports, for the selected branch and the range (none: all time). A failed load
    // leaves the slot empty and sets the error text.
    QCoro::Task<Outcome> fetchStockExpenses(std::optional<ReportRange> range);
    QCoro::Task<Outcome> fetchBestCustomers(std::optional<ReportRange> range);
    QCoro::Task<Outcome> fetchDuePayments(std::optional<ReportRange> range);
    QCoro::Task<Outcome> fetchExpensesByCategory(std::optional<ReportRange> range);
    QCoro::Task<Outcome> fetchProductionStatus(std::optional<ReportRange> range);
    QCoro::Task<Outcome> fetchTopProducts(std::optional<ReportRange> range);
    QCoro::Task<Outcome> fetchFinancialSummary(ReportRange range);
    // With `allBranches` an owner asks for every branch (no "branch_id" even when one is given);
    // any other role gets the given branch, else the selected one.
    QCoro::Task<Outcome> fetchAllStaffPayouts(bool allBranches, std::optional<qint64> branchId,
                                              ReportRange range);
    // Without a token nothing happens. A failure empties the slot and keeps the failure's full text.
    QCoro::Task<Outcome> fetchDailyStatement(std::optional<qint64> branchId, QString startDate,
                                             QString endDate);
    // Without a token nothing happens. A failure keeps the earlier answer beside the error text. With
    // `allBranches` an owner asks for every branch, as for the staff payouts.
    QCoro::Task<Outcome> fetchFixedSalaryReport(std::optional<qint64> branchId, QString startDate,
                                                QString endDate, bool allBranches = false);
    QCoro::Task<Outcome> fetchInventoryUsage(std::optional<ReportRange> range, QString search);

    // Empties the list reports, the financial summary and the error text (at sign-out).
    void clearReportData();

private:
    using Read = std::function<QCoro::Task<Json>(ReportService &, RequestSession, ReportService::Filter)>;
    struct Loaded;
    // One report's read: the shared loading flag and error text around it, the failure's text kept.
    QCoro::Task<Loaded> run(std::function<QCoro::Task<Json>(RequestSession)> read, ExceptionPrefix prefix);
    QCoro::Task<Loaded> load(Read read, std::optional<ReportRange> range, bool allBranches = false,
                             std::optional<qint64> branchId = std::nullopt);
    template <typename Row>
    QCoro::Task<Outcome> loadList(Read read, std::optional<ReportSlot<Row>> ReportProvider::*slot,
                                  std::optional<ReportRange> range);
    QCoro::Task<Outcome> loadObject(Read read, OptionalJson ReportProvider::*slot, ReportRange range,
                                    bool allBranches, std::optional<qint64> branchId);
    // The branch a report is read for: the given one, else the selected one; none for an owner's
    // report of every branch.
    std::optional<qint64> branchOf(std::optional<qint64> branchId, bool allBranches) const;
    void onAuthChanged();

    ReportService service_;
    // Cancelled when the instance goes: its requests in flight are abandoned.
    std::shared_ptr<ApiCancellation> life_ = ApiCancellation::create();
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    std::optional<FinancialSummary> financialSummary_;
    std::optional<DailyStatement> dailyStatement_;
    std::optional<ReportSlot<InventoryUsageRow>> inventoryUsage_;
    std::optional<ReportSlot<ProductionStatusRow>> productionStatus_;
    std::optional<ReportSlot<DuePaymentRow>> duePayments_;
    std::optional<ReportSlot<ExpenseCategoryRow>> expensesByCategory_;
    std::optional<ReportSlot<StockExpenseRow>> stockExpenses_;
    std::optional<ReportSlot<BestCustomerRow>> bestCustomers_;
    std::optional<ReportSlot<TopProductRow>> topProducts_;
    OptionalJson staffPayouts_;
    OptionalJson fixedSalaryReport_;
};
