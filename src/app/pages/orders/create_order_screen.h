#pragma once

#include "core/json_fwd.h"
#include "data/orders/tax_rate.h"
#include "data/write_outcome.h"
#include "pages/orders/orders_keys.h"
#include "ui/binding/watch.h"
#include "ui/forms/form_host.h"
#include "ui/inputs/date_pickers.h"
#include "ui/async/page_scope.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppChoiceField;
class AppTextField;
class AppWorkflow;
class AuthProvider;
class BranchProvider;
class CreateOrderProvider;
class FinanceProvider;
class FormNotice;
class FormController;
class FormSection;
class TaxRateProvider;
struct FinancialAccount;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class PageAppBar;
class TextController;

// The page on which an order is taken or edited in four steps (customer, order settings, garments,
// payment and totals), filling the order entry holder. Opened with nothing (a new order), a customer
// preset, an order to edit, or CreateOrderArgs (a batch entry's draft, returned instead of sent).
// Saving checks the steps and the form, then either sends the order once or, for a batch entry, closes
// with the draft (an OrderDraft in the route's result). The checked fields of the payment step (paid,
// discount, account) are the fields of a FormController whose host is the page: their checks run on
// save, the first failing one is revealed on its step, and the save keeps the wizard busy.
class CreateOrderScreen : public QWidget, public FormHost {
    Q_OBJECT
public:
    explicit CreateOrderScreen(CreateOrderArgs args = {}, QWidget *parent = nullptr);
    ~CreateOrderScreen() override;

    bool isEditMode() const { return args_.order.has_value(); }
    bool isCustomerLocked() const { return isEditMode() || args_.lockCustomer; }
    bool isSubmitting() const { return submitting_; }
    // The opening work (filling the holder, then the tax rates, branches and accounts) has ended.
    bool isReady() const { return ready_; }
    // The opening failed (an unreadable draft); its text shows instead of the steps.
    const std::optional<QString> &openingError() const { return openingError_; }
    // The tax rates of the order's branch ({"id", "name", "rate"} maps).
    const QList<TaxRate> &taxRates() const { return taxRates_; }

    AppWorkflow *workflow() const { return workflow_; }
    PageAppBar *appBar() const { return appBar_; }
    TextController *paidController() const { return paid_; }
    TextController *discountController() const { return discount_; }
    TextController *notesController() const { return notes_; }
    AppTextField *paidField() const { return paidField_; }
    AppTextField *discountField() const { return discountField_; }
    AppChoiceField *branchField() const { return branchField_; }
    AppChoiceField *typeField() const { return typeField_; }
    AppChoiceField *accountField() const { return accountField_; }
    AppChoiceField *taxField() const { return taxField_; }
    AppTextField *neededDateField() const { return neededDateField_; }
    QCheckBox *freeBenefitBox() const { return freeBenefit_; }

    // The step check the frame asks on Next: on a failure the frame moves to that step and the error
    // dialog shows the message.
    bool validateStep(int step);
    // The save, from the frame's Save or the app bar's button.
    QCoro::Task<> submitOrder();
    // What the needed-date picker opens with: from today for a new order (1 January 2020 while
    // editing) up to 1 January 2101.
    DatePickerOptions neededDatePickerOptions() const;

    FormController *form() const { return form_; }
    // FormHost: each field goes into the part of its step being built when it was made; a field
    // revealed brings its step forward.
    QWidget *formWidget() override { return this; }
    void setFields(const QList<QWidget *> &fields) override;
    void setSubmit(const QString &label, std::function<void()> onSubmit) override;
    std::function<void()> submitAction() const override { return onSubmit_; }
    void setSaving(bool saving) override;
    bool isSaving() const override { return submitting_; }
    // The wizard tells of a failed save in its error dialog.
    void setErrorText(const QString &text) override { (void)text; }
    void reveal(QWidget *field) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildAppBar();
    QWidget *buildCustomerStep();
    QWidget *buildOrderStep();
    QWidget *buildItemsStep();
    QWidget *buildTotalsStep();
    void buildSteps();

    QCoro::Task<> initializeOrder();
    QCoro::Task<> fetchInitialData();
    QCoro::Task<> loadTaxRates(std::optional<qint64> branchId, std::optional<qint64> keptRate);

    void refresh();
    void refreshTitles();
    void refreshCustomerStep();
    void refreshOrderStep();
    void refreshItems();
    void refreshTotalsStep();
    void refreshAccounts();
    void refreshTotals();

    void syncPaymentInputs();
    void chooseBranch(qint64 branchId);
    QCoro::Task<> selectCustomer();
    // The order date's picker: a day up to today, from 1 January 2020.
    DatePickerOptions orderDatePickerOptions() const;
    // Opens the date picker with `options`; the day picked goes to the order through `set`.
    QCoro::Task<> selectDate(DatePickerOptions options,
                             void (CreateOrderProvider::*set)(std::optional<QString>));
    QCoro::Task<> openItemPage(std::optional<int> index);

    // The checks of the form's three checked fields (source texts; empty when the value passes).
    QString paidError() const;
    QString discountError() const;
    QString accountError() const;

    QCoro::Task<WriteOutcome> sendOrder();
    void showErrorDialog(const QString &message);
    QCoro::Task<> showSuccessDialog(Json savedOrder);
    void openReceipt(const Json &savedOrder);
    QString dateText(const std::optional<QString> &held) const;
    // The day a held date text names (a date, or a date and time); invalid when it names none.
    static QDate heldDate(const std::optional<QString> &text);
    // The accounts a payment of the order may go into: the open ones of the branch and the global ones.
    QList<FinancialAccount> openAccounts(std::optional<qint64> branchId) const;

    CreateOrderArgs args_;
    Watched<AuthProvider> auth_;
    Watched<TaxRateProvider> taxes_;
    Watched<CreateOrderProvider> order_;
    Watched<BranchProvider> branches_;
    Watched<FinanceProvider> finance_;

    bool ready_ = false;
    bool submitting_ = false;
    std::optional<QString> openingError_;
    QList<TaxRate> taxRates_;
    quint64 taxGeneration_ = 0;
    QString shownItemsKey_;
    // The paid and discount texts are those of their fields.
    TextController *paid_ = nullptr;
    TextController *discount_ = nullptr;
    TextController *notes_;
    FormController *form_ = nullptr;
    QVBoxLayout *placing_ = nullptr; // where a field made now goes
    std::function<void()> onSubmit_;

    PageAppBar *appBar_ = nullptr;
    QToolButton *saveButton_ = nullptr;
    QWidget *saveSpinner_ = nullptr;
    QStackedWidget *body_ = nullptr;
    QLabel *errorText_ = nullptr;
    AppWorkflow *workflow_ = nullptr;

    // step 1
    QWidget *noCustomer_ = nullptr;
    QWidget *customerCard_ = nullptr;
    QLabel *customerName_ = nullptr;
    QLabel *customerPhone_ = nullptr;
    QLabel *customerAddress_ = nullptr;
    FormNotice *customerLocked_ = nullptr;
    QPushButton *chooseCustomer_ = nullptr;
    // step 2
    FormNotice *branchNotice_ = nullptr;
    AppChoiceField *branchField_ = nullptr;
    AppChoiceField *typeField_ = nullptr;
    QWidget *freeBenefitRow_ = nullptr;
    QCheckBox *freeBenefit_ = nullptr;
    AppTextField *neededDateField_ = nullptr;
    // step 3
    QLabel *itemCount_ = nullptr;
    QLabel *noItems_ = nullptr;
    QWidget *itemList_ = nullptr;
    QVBoxLayout *itemListLayout_ = nullptr;
    QPushButton *addItem_ = nullptr;
    // step 4
    FormSection *paymentSection_ = nullptr;
    FormNotice *paymentNotice_ = nullptr;
    AppTextField *paidField_ = nullptr;
    AppTextField *discountField_ = nullptr;
    QWidget *accountArea_ = nullptr;
    AppChoiceField *accountField_ = nullptr;
    QLabel *noAccounts_ = nullptr;
    AppChoiceField *taxField_ = nullptr;
    AppTextField *orderDateField_ = nullptr;
    QPlainTextEdit *notesEdit_ = nullptr;
    QWidget *totalsBody_ = nullptr;
    QVBoxLayout *totalsLayout_ = nullptr;

    PageScope scope_;
};
