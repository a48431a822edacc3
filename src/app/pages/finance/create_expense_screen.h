#pragma once

#include "data/finance/operational_expense.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppLoading;
class AuthProvider;
class BranchProvider;
class ExpenseProvider;
class FinanceProvider;
class FormController;
class FormPage;
class QLabel;
class QToolButton;

// The form that records a new expense or corrects one: the owner's branch (fixed when editing), the
// category, the account of the branch it was paid from, the amount, the date and an optional
// description, saved from the app bar. Choosing another branch drops a chosen account the new
// branch does not offer, so that an expense is never booked on an account the form no longer shows.
// One save runs at a time.
class CreateExpenseScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 otherCategory = 1000; // the choice of an edited expense's own category

    explicit CreateExpenseScreen(std::optional<OperationalExpense> expense, QWidget *parent = nullptr);

    bool isEditing() const { return expense_.has_value(); }
    bool isLoadingInitialData() const { return loadingInitial_; }
    FormController *form() const { return form_; }
    QToolButton *saveButton() const { return save_; }
    QLabel *noAccountLabel() const { return noAccount_; }
    std::optional<qint64> branchId() const { return branchId_; }
    std::optional<qint64> accountId() const { return accountId_; }
    void setDate(std::optional<QDate> date);

    void submit();
    QCoro::Task<> selectDate();

private:
    QCoro::Task<> fetchInitialData();
    // The accounts, and the branches an owner picks from when none are held yet.
    QCoro::Task<> readAccountsAndBranches(FinanceProvider *finance, BranchProvider *branches);
    void refresh();
    void rebuildAccounts();
    void rebuildBranches();
    void showErrorDialog(const QString &text);

    std::optional<OperationalExpense> expense_;
    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    Watched<FinanceProvider> finance_;
    Watched<ExpenseProvider> expenses_;
    FormPage *page_;
    FormController *form_;
    QToolButton *save_;
    AppLoading *saveSpinner_;
    AppLoading *initialSpinner_;
    QLabel *noAccount_;
    std::optional<qint64> branchId_;
    std::optional<qint64> accountId_;
    std::optional<QString> category_;
    std::optional<QDate> date_;
    bool loadingInitial_ = true;
    PageScope scope_;
};
