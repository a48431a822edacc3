#pragma once

#include "core/json.h"
#include "ui/binding/watch.h"

#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class ApiCancellation;
class AuthProvider;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class PageAppBar;

// The orders of the current branch coming due, a page at a time, from the upcoming part of
// GET "/dashboard". Follows the session: a change of token or current branch empties the list and
// loads page 1 of the new scope; only one request is live (a new load cancels the previous one) and an
// answer of an older load is dropped. Its texts are chosen by the interface language.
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
    const Json &rows() const { return rows_; }
    quint64 generation() const { return generation_; }

    // The title of a row: "#", the order number (else the id), " · " and the customer's name.
    static QString rowTitle(const Json &row);

private:
    void scopeChanged();
    QCoro::Task<> load(int page);
    QCoro::Task<> openOrder(Json row);
    void refresh();
    QString text(const char *english, const char *somali) const;

    Watched<AuthProvider> auth_;
    PageAppBar *appBar_;
    QStackedWidget *stack_;
    QWidget *loadingBody_;
    QPushButton *retry_;
    QScrollArea *scroll_;
    QWidget *listBody_;
    QVBoxLayout *listLayout_;

    std::optional<QString> scopeToken_;
    std::optional<qint64> scopeBranch_;
    bool scopeReady_ = false;
    quint64 generation_ = 0;
    int currentPage_ = 1;
    int lastPage_ = 1;
    int total_ = 0;
    bool loading_ = true;
    bool failed_ = false;
    int requestedPage_ = 1;
    Json rows_ = Json::array();
    std::shared_ptr<ApiCancellation> cancellation_;
};
