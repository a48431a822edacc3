#pragma once

#include "core/paged_list.h"
#include "data/customers/customer.h"
#include "data/customers/customer_provider.h"
#include "ui/async/page_scope.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class QPushButton;

// The page that chooses the customer of a new order (one) or of several orders at once (many): the
// customers of the current branch page by page, searched by name or phone 350 ms after the last key,
// and a new customer registered on the spot. It reads through the customer holder's picker read, so
// its reads and their cancellation touch no other page or holder.
//
// Its route completes with the chosen Customer (single mode) or the QList<Customer> chosen, in the
// order chosen (multi mode); with nothing when the user goes back.
class SelectCustomerScreen : public QWidget {
    Q_OBJECT
public:
    explicit SelectCustomerScreen(bool multiSelect, QWidget *parent = nullptr);
    ~SelectCustomerScreen() override;

    // The customers chosen so far (multi mode), in the order chosen; kept across searches by id.
    const QList<Customer> &chosen() const { return chosen_; }
    ListPageShell *shell() const { return shell_; }
    RecordListModel<Customer> *model() const { return model_; }
    const PagedList<Customer> &customers() const { return *customers_; }
    QPushButton *confirmButton() const { return confirm_; }

    // The card of a customer: avatar letter, name, phone; in multi mode a check when chosen.
    static RecordCard cardOf(const Customer &customer, bool multiSelect, bool chosen);

private:
    QCoro::Task<> fetch(bool refresh);
    void choose(int row);
    void confirm();
    QCoro::Task<> addCustomer();
    void refreshConfirm(); // the confirm button of a multiple choice

    bool multiSelect_;
    PagedList<Customer> *customers_;
    RecordListModel<Customer> *model_;
    ListPageShell *shell_;
    QPushButton *confirm_ = nullptr;
    QList<Customer> chosen_;
    QPointer<CustomerProvider> holder_;
    std::optional<qint64> branchId_;
    PageScope scope_; // last: closes first
};
