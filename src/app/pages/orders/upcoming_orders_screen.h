#pragma once

#include "core/paged_list.h"
#include "data/orders/upcoming_order.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/lists/record_list_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class ListPageShell;
class OrderProvider;
class RecordListView;

// The orders of the current branch coming due, a page at a time (the list shell's pager), from the
// upcoming part of GET "/dashboard". Follows the session: a change of token or current branch
// empties the list and loads page 1 of the new scope; only one request is live (a new load abandons
// the previous one, whose answer never lands).
class UpcomingOrdersScreen : public QWidget {
    Q_OBJECT
public:
    explicit UpcomingOrdersScreen(QWidget *parent = nullptr);

    // Loading until the first load has ended.
    bool isLoading() const { return list_.isLoading() || list_.generation() == 0; }
    bool hasFailed() const { return list_.error().has_value(); }
    int currentPage() const { return list_.currentPage(); }
    int lastPage() const { return list_.lastPage(); }
    int total() const { return list_.total().value_or(0); }
    const QList<UpcomingOrder> &rows() const { return list_.items(); }
    RecordListModel<UpcomingOrder> *model() const { return model_; }
    RecordListView *view() const;
    ListPageShell *shell() const { return shell_; }

private:
    void scopeChanged();
    QCoro::Task<> load(int page);
    QCoro::Task<> openOrder(UpcomingOrder row);

    Watched<AuthProvider> auth_;
    Watched<OrderProvider> orders_;
    PagedList<UpcomingOrder> list_;
    RecordListModel<UpcomingOrder> *model_;
    ListPageShell *shell_;

    std::optional<QString> scopeSession_; // the session identity, none when signed out
    std::optional<qint64> scopeBranch_;
    bool scopeReady_ = false;
    int requestedPage_ = 1; // what a retry asks for again
    PageScope scope_;
};
