#pragma once

#include "data/marketplace/market_item.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppLoading;
class AuthProvider;
class MarketplaceProvider;
class PageAppBar;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The signed-in account's favourite items, kept on this machine: a note that the list lives here only,
// the failure of the last load with its retry, then a spinner while it loads, "Weli alaab ma kaydsan."
// when empty, else one row per favourite in stored order (the first added first): the title, "$" and
// the price as stored, and the item's heart, which takes the row off at once. A row opens the item
// page. Signed out the list is empty and no error shows.
class MarketFavoritesScreen : public QWidget {
    Q_OBJECT
public:
    explicit MarketFavoritesScreen(QWidget *parent = nullptr);

    bool isLoading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    // The items of the rows shown, in order.
    const QList<MarketItem> &shownItems() const { return shown_; }
    QList<QWidget *> rows() const;
    QPushButton *retryButton() const { return retry_; }
    QLabel *errorLabel() const { return errorText_; }
    QLabel *emptyLabel() const { return empty_; }

    // (Re)loads the account's favourites with the page's loading and error.
    QCoro::Task<> load();

private:
    void redraw();
    void retranslate();
    QWidget *buildRow(const MarketItem &item);
    void open(const MarketItem &item);

    Watched<MarketplaceProvider> market_;
    Watched<AuthProvider> auth_;
    PageScope scope_;
    PageAppBar *appBar_ = nullptr;
    QLabel *note_ = nullptr;
    QWidget *errorBox_ = nullptr;
    QLabel *errorText_ = nullptr;
    QPushButton *retry_ = nullptr;
    AppLoading *spinner_ = nullptr;
    QLabel *empty_ = nullptr;
    QWidget *rowsBox_ = nullptr;
    QVBoxLayout *rowsLayout_ = nullptr;
    bool loading_ = true;
    std::optional<QString> error_;
    QList<MarketItem> shown_;
    QStringList shownKeys_;
};
