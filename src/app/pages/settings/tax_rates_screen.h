#pragma once

#include "data/orders/tax_rate.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/lists/list_body.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class TaxRateProvider;
class DialogFrame;
class FloatingActionButton;
class QLabel;
class PageAppBar;

// The owner's tax rates of the current branch (with those of every branch, marked " (Guud)"): the
// list follows the branch chosen at the home, only the newest request's answer shows; a rate is added
// for a branch or for every branch, renamed or changed, and deleted after a confirmation. F5 reloads.
class TaxRatesScreen : public QWidget {
    Q_OBJECT
public:
    explicit TaxRatesScreen(QWidget *parent = nullptr);

    // The text under a rate's name: "Sicirka: {v0}%{v1}" filled and translated.
    static QString rateLine(const QWidget *page, const TaxRate &rate);

    // What the list shows: loading, the failure's text, empty, or the rates.
    ListBody::Shown state() const { return list_->shown(); }
    const QList<TaxRate> &rates() const { return rates_; }
    // The failure's text ("Cilad: ..."), while the list shows one.
    QLabel *messageLabel() const;
    QWidget *addButton() const;
    // The card of the rate at `index` of the list shown.
    QWidget *card(int index) const;

    // Opens the add dialog (no rate) or the edit dialog; the delete confirmation.
    void showAddEditTaxDialog(std::optional<TaxRate> taxRate = std::nullopt);
    void showDeleteConfirmationDialog(const TaxRate &taxRate);
    void refreshTaxRates();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followBranch();
    // Draws the list again when what it shows changed (always with `force`: a change of language).
    void showList(bool force = false);
    QWidget *cardOf(const TaxRate &rate);

    Watched<AuthProvider> auth_;
    Watched<TaxRateProvider> taxes_;
    PageAppBar *bar_;
    ListBody *list_;
    FloatingActionButton *add_;
    bool loading_ = true;
    QString failure_;
    QList<TaxRate> rates_;
    bool drawn_ = false;
    bool requested_ = false;
    std::optional<qint64> requestedBranch_;
    PageScope scope_;
};
