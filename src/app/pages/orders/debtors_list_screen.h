#pragma once

#include "core/json_fwd.h"
#include "core/paged_list.h"
#include "data/orders/debtor.h"
#include "ui/binding/watch.h"
#include "ui/inputs/date_pickers.h"
#include "ui/async/page_scope.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"

#include <QWidget>

#include <QCoroTask>

#include <memory>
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
// scrolls. A card reads its order afresh before the order page opens. The page keeps its own paged
// list, so that only the newest load lands; closing the page abandons what is on its way. A change of
// the session's account or token empties it (and drops what is on its way) and reads it again for
// the new session.
class DebtorsListScreen : public QWidget {
    Q_OBJECT
public:
    using DateRange = ::DateRange;

    explicit DebtorsListScreen(QWidget *parent = nullptr);
    ~DebtorsListScreen() override;

    ListPageShell *shell() const { return shell_; }
    RecordListModel<DebtorRow> *model() const { return model_; }
    BusinessSummary *summaryTile() const { return summaryTile_; }
    AppChoiceField *branchFilter() const { return branchFilter_; }
    const std::optional<DateRange> &dateRange() const { return range_; }
    // Sets the range (none: every date) and loads afresh, as the picker and the clear button do.
    void setDateRange(std::optional<DateRange> range);
    // The page last read (0 before the first), and the last page there is.
    int currentPage() const;
    int lastPage() const { return list_.lastPage(); }
    quint64 generation() const { return list_.generation(); }
    std::optional<qint64> openingOrder() const { return opening_; }

    // The due date a debtor card shows: yyyy-MM-dd, else the text before the first "T"; none when
    // missing.
    static std::optional<QString> rowDate(const DebtorRow &row);

    // Loads page 1 afresh, or the next page; ends when the load has ended.
    QCoro::Task<> fetchDebtors(bool more = false);

private:
    void refresh();
    void retranslate();
    void onSessionChanged();
    QCoro::Task<> pickDateRange();
    QCoro::Task<> openOrder(qint64 orderId);
    // The order read afresh and its page pushed; the debtors read again when it closes.
    QCoro::Task<> readAndShowOrder(OrderProvider *provider, qint64 orderId);
    QCoro::Task<Page<DebtorRow>> readPage(int page, std::shared_ptr<ApiCancellation> cancellation);
    RecordCard cardOf(const DebtorRow &row) const;
    QList<RecordCardBadge> badgesOf(const DebtorRow &row) const;

    Watched<OrderProvider> orders_;
    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    RecordListModel<DebtorRow> *model_;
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
    std::optional<DebtorsSummary> summary_;
    // The failure of a page that came without its summary (its rows are kept).
    std::optional<QString> summaryError_;
    QString sessionIdentity_; // the session the rows were read for
    PagedList<DebtorRow> list_;
    PageScope scope_; // last: closed first, before the members the page's coroutines use
};
