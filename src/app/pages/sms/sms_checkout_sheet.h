#pragma once

#include "data/sms/sms_records.h"
#include "ui/binding/watch.h"
#include "ui/dialogs/sheet_frame.h"
#include "ui/async/page_scope.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppButton;
class AppChoiceField;
class AppLoading;
class AppTextField;
class AuthProvider;
class BranchProvider;
class FinanceProvider;
class FormController;
class FormNotice;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SmsProvider;

// A mobile-money method tile of the checkout: the phone icon, the name, an optional subtitle and a
// check while chosen; announced as a checkable button.
class SmsMethodTile : public QAbstractButton {
    Q_OBJECT
public:
    SmsMethodTile(QString method, QString subtitle, QWidget *parent = nullptr);
    const QString &method() const { return method_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString method_;
    QString subtitle_; // a source text, shown through appText
};

// The sheet in which the business buys one SMS bundle by mobile money: the bundle with its price and
// 5% tax, the owner's choice of the paying branch, the account the purchase is booked on (the active
// accounts of that branch and the global ones), the method and the payer's phone. While the payment
// runs (the payer confirms it with the PIN on their phone) nothing closes the sheet. A purchase whose
// outcome is unknown is said so, and "Bixi xirmada SMS" stays unpressable until the purchase history
// and the profile were read again.
class SmsCheckoutSheet : public SheetFrame {
    Q_OBJECT
public:
    static const QStringList methods; // "EVC Plus", "ZAAD", "SAHAL", "E-DAHAB"

    explicit SmsCheckoutSheet(SmsPackage package, QWidget *parent = nullptr);
    ~SmsCheckoutSheet() override;

    // Shows the sheet over the navigator of `from` (full height; no tap outside closes it).
    static SmsCheckoutSheet *open(QWidget *from, SmsPackage package);

    // Price, tax and total as shown: "$" and two decimals, each rounded by itself.
    static QString priceText(Money price);
    static QString taxText(Money price);
    static QString totalText(Money price);

    bool isPaying() const { return isBusy(); }
    std::optional<qint64> chosenBranch() const { return branch_; }
    std::optional<qint64> chosenAccount() const { return account_; }
    const std::optional<QString> &chosenMethod() const { return method_; }
    AppChoiceField *branchField() const { return branchField_; }
    AppChoiceField *accountField() const { return accountField_; }
    AppTextField *phoneField() const { return phone_; }
    QList<SmsMethodTile *> methodTiles() const { return tiles_; }
    AppButton *payButton() const { return pay_; }
    QToolButton *closeButton() const { return close_; }
    QLabel *errorLabel() const { return error_; }

    void chooseBranch(qint64 branchId);
    void chooseAccount(qint64 accountId);
    void chooseMethod(const QString &method);
    // "Bixi xirmada SMS".
    void pay();
    QCoro::Task<> load();

    // The form's save cycle runs on the sheet's own pay button and failure line.
    void setSubmit(const QString &, std::function<void()> onSubmit) override { onPay_ = std::move(onSubmit); }
    std::function<void()> submitAction() const override { return onPay_; }
    void setSaving(bool saving) override;
    void setErrorText(const QString &text) override;

private:
    void takeUserBranch();
    void refresh();
    void rebuildAccountField();

    SmsPackage package_;
    std::optional<qint64> branch_;
    std::optional<qint64> account_;
    std::optional<QString> method_;
    std::function<void()> onPay_;
    FormController *form_;
    std::optional<QString> errorText_;
    bool userBranchTaken_ = false;

    Watched<FinanceProvider> finance_;
    Watched<BranchProvider> branches_;
    Watched<AuthProvider> auth_;
    Watched<SmsProvider> sms_;
    PageScope scope_;

    QLabel *title_;
    QToolButton *close_;
    QWidget *summary_;
    QWidget *badges_;
    AppChoiceField *branchField_;
    FormNotice *noBranch_;
    AppLoading *loading_;
    FormNotice *noChoice_;
    QPushButton *retry_;
    QVBoxLayout *accountSlot_;
    AppChoiceField *accountField_ = nullptr;
    QLabel *methodsTitle_;
    QList<SmsMethodTile *> tiles_;
    AppTextField *phone_;
    FormNotice *payingNotice_;
    QLabel *error_;
    AppButton *pay_;
};
