#pragma once

#include "data/orders/order.h"
#include "ui/binding/watch.h"
#include "ui/frames/business_controls.h"
#include "ui/async/page_scope.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppChoiceField;
class AuthProvider;
class BranchProvider;
class OrderProvider;
class QBoxLayout;
class QToolButton;

// The workshop's orders, page by page: searched on submit (order number, name, phone), filtered by
// status and, for an owner, by branch; each card opens the order page. A production worker sees the
// page titled as their own work. Shows what OrderProvider holds; every change of search or filter
// loads the first page afresh, which replaces the list.
class OrderListScreen : public QWidget {
    Q_OBJECT
public:
    // Owners put both filters on one line from this panel width up.
    static constexpr int twoColumnWidth = 620;
    static constexpr int filterGap = 12;

    explicit OrderListScreen(QWidget *parent = nullptr);

    ListPageShell *shell() const { return shell_; }
    RecordListModel<OrderGroup> *model() const { return model_; }
    AppChoiceField *statusFilter() const { return statusFilter_; }
    AppChoiceField *branchFilter() const { return branchFilter_; }
    // The title bar's new-order action.
    QToolButton *newOrderButton() const { return newOrder_; }
    const QString &searchText() const { return search_; }

    // The tone of the status badge on a card: "La Joojiyay" warning, "Dhamaaday" success,
    // "Diyaar u ah Qaadasho" primary, anything else neutral.
    static BusinessTone cardStatusTone(const QString &status);
    // The badges of an order's card, with `text` translating a source text (filling {v0}).
    using Translate = std::function<QString(const QString &source, const QString &v0)>;
    static QList<RecordCardBadge> cardBadges(const OrderGroup &order, const Translate &text);
    // What cardBadges makes the badges from, as one text: orders with the same key have cards of the
    // same height.
    static QString cardHeightKey(const OrderGroup &order);
    // The card of an order: the receipt icon, the display id, the customer's name ("Macmiil" without
    // one) and the total.
    static RecordCard cardOf(const OrderGroup &order, const Translate &text);
    // A date of an order as its card shows it: dd-MM-yyyy for an ISO date or date-time, else as sent.
    static QString cardDate(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();
    void layOutFilters();
    QCoro::Task<> loadOrders(bool refresh);
    void search(const QString &text);
    QCoro::Task<> openPage(QWidget *page);
    bool isProductionWorker() const;

    Watched<OrderProvider> orders_;
    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    RecordListModel<OrderGroup> *model_;
    ListPageShell *shell_;
    QWidget *filters_;
    QBoxLayout *filterLayout_;
    AppChoiceField *statusFilter_;
    AppChoiceField *branchFilter_;
    QToolButton *newOrder_;
    QString search_;
    std::optional<QString> status_;
    std::optional<qint64> branchId_;
    PageScope scope_; // last: closes first
};
