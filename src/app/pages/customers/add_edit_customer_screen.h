#pragma once

#include "data/customers/customer.h"
#include "ui/binding/watch.h"
#include "ui/forms/form_controller.h"

#include <QWidget>


#include <optional>

class BranchProvider;
class CustomerProvider;
class FormPage;

// The example of a form page: copy this one for a new form. The page says its fields and rules
// (RecordForm, on the shared FormController) and what a save sends; the engine does the rest.
//
// The one form on which a customer is created (no customer given) or edited (a copy of the one
// given): name, phone, address, the opening balance (when creating, or read-only when the customer
// still owes one) and, for the owner, the customer's branch (read-only when editing: an update
// changes the contact data only). Saves through CustomerProvider and closes with the result true when
// saved; the service's field errors show under their fields, and a typed balance that is not a
// number is refused under its field before anything is sent.
class AddEditCustomerScreen : public QWidget {
    Q_OBJECT
public:
    explicit AddEditCustomerScreen(std::optional<Customer> customer = std::nullopt,
                                   QWidget *parent = nullptr);

    bool isEditing() const { return editing_; }
    FormPage *formPage() const { return page_; }
    RecordForm<Customer> *form() const { return form_; }

    // A balance as the field shows it: a decimal number with at least one decimal (150 -> "150.0").
    static QString balanceText(Money balance);
    // The typed balance: an amount of whole cents, blanks around it allowed; 0 for anything else.
    static Money balanceOf(const QString &text);
    // Whether the form takes a typed balance: nothing (no balance), or a decimal number of digits and
    // at most one point and at most two decimals past it (trailing zeros aside), blanks around it
    // allowed. No sign, grouping, currency sign or exponent.
    static bool isBalanceText(const QString &text);

private:
    void refresh();
    void save();

    bool editing_;
    FormPage *page_;
    RecordForm<Customer> *form_;
    Watched<CustomerProvider> customers_;
    Watched<BranchProvider> branches_;
};
