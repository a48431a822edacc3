#pragma once

#include "data/finance/financial_account.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class AuthProvider;
class BranchProvider;
class BusinessEmptyState;
class CollectionPanel;
class FinanceProvider;
class FloatingActionButton;
class FormController;
class FormPage;
class ListPageShell;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The business's financial accounts with their balances, searched on the machine by name, number and
// the type as shown. Everyone who sees the page transfers money; the owner also withdraws, deposits
// into an account (its card's button) and opens new accounts. A list shell of widget rows: it reads
// the accounts and the branches after its first frame and on refresh (F5, the refresh button, the
// error's retry); a failed read shows its error in place of the accounts.
class FinancialAccountsScreen : public QWidget {
    Q_OBJECT
public:
    explicit FinancialAccountsScreen(QWidget *parent = nullptr);

    // Whether an account passes the search `query` (trimmed, any case): its name, its number or its
    // type as shown in the page's language contains it.
    bool matches(const FinancialAccount &account, const QString &query) const;

    QPushButton *transferButton() const { return transfer_; }
    QPushButton *withdrawButton() const { return withdraw_; }
    QToolButton *refreshButton() const;
    QLineEdit *searchField() const;
    BusinessEmptyState *errorState() const;
    BusinessEmptyState *emptyState() const;
    FloatingActionButton *addButton() const { return add_; }
    // The account cards built (those in view).
    QList<CollectionPanel *> cards() const;
    // The accounts listed (those that pass the search; none while a failure is shown).
    const QList<FinancialAccount> &shownAccounts() const { return shown_; }

    QCoro::Task<> reload();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    CollectionPanel *card(const FinancialAccount &account, bool owner);
    QString branchText(const FinancialAccount &account) const;

    Watched<FinanceProvider> finance_;
    Watched<BranchProvider> branches_;
    Watched<AuthProvider> auth_;
    ListPageShell *shell_;
    QLabel *heading_;
    QPushButton *transfer_;
    QPushButton *withdraw_;
    FloatingActionButton *add_;
    QList<FinancialAccount> shown_;
    PageScope scope_;
};

// The owner's form of a new account: name, type, number, opening balance and the branch (none: every
// branch). The opening balance must read as a number before anything is sent. A create whose outcome
// is unknown (a dropped answer, a server error) says so once the accounts are read again.
class CreateAccountScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 globalChoice = -1;

    explicit CreateAccountScreen(QWidget *parent = nullptr);

    FormPage *formPage() const { return page_; }
    FormController *form() const { return form_; }
    bool isSubmitting() const;

    void submit();

private:
    void refresh();

    Watched<FinanceProvider> finance_;
    FormPage *page_;
    FormController *form_;
    QString actionKey_;
};
