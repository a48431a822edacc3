#pragma once

#include "core/latest_request.h"
#include "data/orders/upcoming_order.h"
#include "ui/binding/watch.h"
#include "ui/kit/page_scope.h"
#include "ui/lists/record_list_model.h"

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class OrderProvider;
class QLabel;
class QPushButton;
class QStackedWidget;
class RecordListView;
class PageAppBar;

// The orders of the current branch coming due, a page at a time, from the upcoming part of
// GET "/dashboard". Follows the session: a change of token or current branch empties the list and
// loads page 1 of the new scope; only one request is live (a new load abandons the previous one, whose
// answer never lands). Its texts are chosen by the interface language.
class UpcomingOrdersScreen : public QWidget {
    Q_OBJECT
public:
    explicit UpcomingOrdersScreen(QWidget *parent = nullptr);
    ~UpcomingOrdersScreen() override;

    bool isLoading() const { return loading_; }
    bool hasFailed() const { return failed_; }
    int currentPage() const { return currentPage_; }
    int lastPage() const { return lastPage_; }
    int total() const { return total_; }
    const QList<UpcomingOrder> &rows() const { return rows_; }
    RecordListModel<UpcomingOrder> *model() const { return model_; }
    RecordListView *view() const { return view_; }

private:
    void scopeChanged();
    QCoro::Task<> load(int page);
    QCoro::Task<> openOrder(UpcomingOrder row);
    void refresh();
    QString text(const char *english, const char *somali) const;

    Watched<AuthProvider> auth_;
    Watched<OrderProvider> orders_;
    PageAppBar *appBar_;
    QStackedWidget *stack_;
    QWidget *loadingBody_;
    QPushButton *retry_;
    QWidget *listBody_;
    RecordListModel<UpcomingOrder> *model_;
    RecordListView *view_;
    QLabel *empty_;
    QLabel *pageLine_;
    QPushButton *previous_;
    QPushButton *next_;

    std::optional<QString> scopeSession_; // the session identity, none when signed out
    std::optional<qint64> scopeBranch_;
    bool scopeReady_ = false;
    int currentPage_ = 1;
    int lastPage_ = 1;
    int total_ = 0;
    bool loading_ = true;
    bool failed_ = false;
    int requestedPage_ = 1;
    QList<UpcomingOrder> rows_;
    LatestRequest<UpcomingOrders> upcoming_;
    PageScope scope_;
};
