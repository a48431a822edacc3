#pragma once

#include "data/inventory/stock_purchase.h"
#include "ui/binding/watch.h"
#include "ui/inputs/date_pickers.h"
#include "ui/async/page_scope.h"
#include "ui/lists/record_list_model.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppChoiceField;
class AuthProvider;
class BranchProvider;
class ListPageShell;
class QToolButton;
class StockPurchaseProvider;
enum class BusinessTone;

// The stock purchase history (the warehouse's second tab): the purchases page by page as the service
// sends them, searched 600 ms after the last keystroke, filtered by a date range and, for the owner,
// by branch ("Dhamaan": every branch). Staff always ask for their own branch. A failed load shows the
// error with a retry in place of the empty list.
class StockPurchaseListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int searchDelayMs = 600;
    static constexpr int branchFieldWidth = 130;

    explicit StockPurchaseListScreen(QWidget *parent = nullptr);

    // The colour of a payment status, compared in lower case: "paid" green (success), "partial" orange
    // (caution), "pending" red (warning), any other grey (neutral).
    static BusinessTone statusTone(const QString &status);
    // The card of a purchase row as `context`'s language shows it; `owner` adds the branch line.
    static RecordCard cardOf(const StockPurchase &row, bool owner, const QWidget *context);
    // Its badges: the status in capitals, the total, and the amount due when anything is.
    static QList<RecordCardBadge> badgesOf(const StockPurchase &row, const QWidget *context);

    ListPageShell *shell() const { return shell_; }
    AppChoiceField *branchField() const { return branchField_; }
    QToolButton *clearDatesButton() const { return clearDates_; }
    void setDateRange(std::optional<DateRange> range);
    void chooseBranch(std::optional<qint64> branchId);

private:
    // The branches the list is read for: the owner's filter starts on every branch (and its choices
    // are read), staff read their own branch. False while signed out.
    bool takeBranchScope();
    void redraw();
    void retranslate();
    QCoro::Task<> load(bool refresh);
    QCoro::Task<> pickRange();

    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    Watched<StockPurchaseProvider> purchases_;
    RecordListModel<StockPurchase> *model_;
    ListPageShell *shell_;
    AppChoiceField *branchField_;
    QToolButton *dateButton_;
    QToolButton *clearDates_;
    std::optional<qint64> branchId_;
    std::optional<DateRange> range_;
    PageScope scope_;
};
