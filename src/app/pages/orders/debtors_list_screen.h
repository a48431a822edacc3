#pragma once

#include "core/json.h"
#include "ui/binding/watch.h"
#include "ui/inputs/date_pickers.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"

#include <QDate>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppChoiceField;
class AuthProvider;
class BranchProvider;
class BusinessBadge;
class BusinessSummary;
class OrderProvider;
class QPushButton;
class QToolButton;

// The orders that still have money owing, with the total of the debt: searched by phone (read from
// the field at every load), filtered by a date range and, for an owner, by branch, paged as the list
// scrolls. A card reads its order afresh before the order page opens. The page keeps its own list;
// every fresh load counts the generation up, and so does closing the page, so that older answers
// are dropped. A change of the session's account or token empties it (and drops what is on its way)
// and reads it again for the new session.
class DebtorsListScreen : public QWidget {
    Q_OBJECT
public:
    using DateRange = ::DateRange;

    explicit DebtorsListScreen(QWidget *parent = nullptr);
    ~DebtorsListScreen() override;

    ListPageShell *shell() const { return shell_; }
    RecordListModel<Json> *model() const { return model_; }
    BusinessSummary *summaryTile() const { return summaryTile_; }
    AppChoiceField *branchFilter() const { return branchFilter_; }
    const std::optional<DateRange> &dateRange() const { return range_; }
    // Sets the range (none: every date) and loads afresh, as the picker and the clear button do.
    void setDateRange(std::optional<DateRange> range);
    int currentPage() const { return currentPage_; }
    int lastPage() const { return lastPage_; }
    quint64 generation() const { return generation_; }
    std::optional<qint64> openingOrder() const { return opening_; }

    // The values a debtor card shows.
    static qint64 rowId(const Json &row);
    static double rowAmount(const Json &row);
    static qint64 rowDaysOverdue(const Json &row);
    // "payment_due_date" as yyyy-MM-dd, else the text before the first "T"; none when missing.
    static std::optional<QString> rowDate(const Json &row);

    QCoro::Task<> fetchDebtors(bool more = false);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void retranslate();
    void onSessionChanged();
    QCoro::Task<> pickDateRange();
    QCoro::Task<> openOrder(qint64 orderId);
    bool isOwner() const;
    RecordCard cardOf(const Json &row) const;
    QList<RecordCardBadge> badgesOf(const Json &row) const;

    Watched<OrderProvider> orders_;
    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    RecordListModel<Json> *model_;
    ListPageShell *shell_;
    AppChoiceField *branchFilter_;
    QPushButton *dateButton_;
    QWidget *rangeRow_;
    BusinessBadge *rangeBadge_;
    QToolButton *clearDates_;
    BusinessSummary *summaryTile_;

    std::optional<DateRange> range_;
    std::optional<qint64> branchId_;
    std::optional<qint64> opening_;
    int currentPage_ = 0;
    int lastPage_ = 1;
    quint64 generation_ = 0;
    bool loading_ = false;
    bool loadingMore_ = false;
    QList<Json> rows_;
    std::optional<Json> summary_;
    std::optional<QString> error_;
    bool started_ = false;
    QString sessionIdentity_; // the session the rows were read for
};
