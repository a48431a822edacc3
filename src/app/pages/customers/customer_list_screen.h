#pragma once

#include "data/customers/customer.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

class BranchProvider;
class CustomerProvider;

// The example of a long list page: copy this one for a new list. The page says what it shows (the
// texts, the card of a record, the row actions); bindList wires the shell to the holder's PagedList.
//
// The workshop's customers of the current branch, searched by name or phone as the user types
// (350 ms after the last key), loaded page by page as the list scrolls, with the add button, each
// card's menu (edit, delete) and the customer's own page on a click. Shows what CustomerProvider
// holds and changes it only through it; reloads the first page whenever the branches notify.
class CustomerListScreen : public QWidget {
    Q_OBJECT
public:
    explicit CustomerListScreen(QWidget *parent = nullptr);
    ~CustomerListScreen() override;

    ListPageShell *shell() const { return shell_; }
    RecordListModel<Customer> *model() const { return model_; }

    // The card of a customer: the name's first letter ("?" without a name), the phone and, when set,
    // the address.
    static RecordCard cardOf(const Customer &customer);

private:
    QCoro::Task<> reload(CustomerProvider &provider, QString search);
    QCoro::Task<> loadMore(CustomerProvider &provider);
    void openCustomer(int row);
    QList<ListPageShell::RowAction> actionsFor(int row);
    QCoro::Task<> openForm(std::optional<Customer> customer);
    QCoro::Task<> confirmDelete(bool signedIn, qint64 customerId);

    Watched<CustomerProvider> customers_;
    Watched<BranchProvider> branches_;
    RecordListModel<Customer> *model_;
    ListPageShell *shell_;
    PageScope scope_; // last: closes first
};
