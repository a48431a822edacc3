#pragma once

#include "data/marketplace/customer_history.h"
#include "ui/lists/record_list_model.h"

#include <QWidget>

class ListPageShell;
class QLabel;
class ReportSection;

// The orders that workshops of the marketplace recorded for the signed-in customer, at every shop: a
// list shell titled "Dalabaadkeyga" under a section that says what the page is for, the orders as
// painted report cards (read-only), page after page from the footer's "Soo rar kuwo kale". The
// customer shell's orders tab, and a page of its own when an order notification opens it; each
// keeps its own list. Refresh (the button or F5) starts again from page 1, also while a next page
// loads (whose answer is then dropped). A failed first load takes the list's place with its retry;
// a failed next page keeps the orders, and the footer's retry asks for the same page. Without a
// session nothing is read and the empty view shows.
class MyOrdersScreen : public QWidget {
    Q_OBJECT
public:
    explicit MyOrdersScreen(QWidget *parent = nullptr);
    ~MyOrdersScreen() override;

    const CustomerOrderHistory &history() const { return history_; }
    ListPageShell *shell() const { return shell_; }
    RecordListModel<CustomerOrder> *model() const { return model_; }
    ReportSection *section() const { return section_; }

private:
    void redraw();

    CustomerOrderHistory history_;
    RecordListModel<CustomerOrder> *model_;
    ListPageShell *shell_;
    ReportSection *section_;
    QLabel *intro_;
};
