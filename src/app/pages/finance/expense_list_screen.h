#pragma once

#include "data/finance/operational_expense.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppChoiceField;
class AuthProvider;
class BranchProvider;
class ExpenseProvider;

// One expense as the register's painted card shows it: the receipt icon, the category as displayed,
// the branch (or "N/A"), the amount, the date badge (dd/MM/yyyy, or the stored text) and the menu.
struct ExpenseListItem {
    static RecordCard card(const QObject *context, const OperationalExpense &expense);
    static RecordCardBadge badge(const OperationalExpense &expense);
};

// The register's search: the rows with each one's search text (expense_pages::searchText), made once
// per row and language, and the rows a query keeps (the query trimmed and in lower case; a blank
// one keeps every row), in their order.
class ExpenseSearch {
public:
    // Takes the holder's list; the texts are made again only when it is another list.
    void setRows(const QObject *context, const QList<OperationalExpense> &rows);
    // The language changed: every text anew.
    void retranslate(const QObject *context);
    QList<OperationalExpense> matching(const QString &query) const;

private:
    QList<OperationalExpense> rows_;
    QStringList texts_;
};

// The register of running costs: the expenses of `ExpenseProvider`, searched on the page over their
// texts (each row's search text made once per row and language), filtered by branch for the owner,
// recorded, changed, read and deleted. One load runs at a time; loads asked for meanwhile are folded
// into one more. The app bar's refresh keeps the filters; F5, which stands for the pull, clears the
// search and goes back to every branch before it reloads.
class ExpenseListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 everyBranch = 0;

    explicit ExpenseListScreen(QWidget *parent = nullptr);

    ListPageShell *shell() const { return shell_; }
    RecordListModel<OperationalExpense> *model() const { return model_; }
    AppChoiceField *branchFilter() const { return branchFilter_; }
    std::optional<qint64> branchId() const { return branchId_; }
    bool isLoading() const { return loading_; }
    bool isFetching() const { return fetching_; }
    // The loads this page has asked the holder for.
    int loadsStarted() const { return loadsStarted_; }

    // Reloads; with `resetFilters` the search is emptied and the branch filter goes back to all
    // branches first. Asked while a load runs, it runs once more when that one ends.
    QCoro::Task<> reload(bool resetFilters = false);
    void setBranchFilter(std::optional<qint64> branchId);
    QCoro::Task<> edit(std::optional<OperationalExpense> expense);
    QCoro::Task<> view(OperationalExpense expense);
    QCoro::Task<> remove(OperationalExpense expense);

private:
    // The owner's branch filter offers the branches: read once when none is held.
    void readBranchChoices();
    void refresh();
    void retranslate();
    void applySearch();
    QList<ListPageShell::RowAction> actionsFor(int row);

    Watched<ExpenseProvider> expenses_;
    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    RecordListModel<OperationalExpense> *model_;
    ListPageShell *shell_;
    AppChoiceField *branchFilter_;
    std::optional<qint64> branchId_;
    ExpenseSearch search_;
    QString query_;
    bool loading_ = true;
    bool fetching_ = false;
    bool reloadPending_ = false;
    bool deleting_ = false;
    int loadsStarted_ = 0;
    std::optional<QString> error_;
    PageScope scope_;
};
