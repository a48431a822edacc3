#pragma once

#include "data/marketplace/market_item.h"
#include "ui/async/page_scope.h"
#include "ui/binding/watch.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class ListBody;
class MarketplaceProvider;
class PageAppBar;
class QLabel;
class QPushButton;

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
    // The retry of the failure shown (in the list's place, or above the rows).
    QPushButton *retryButton() const;
    QLabel *errorLabel() const;
    QLabel *emptyLabel() const;
    ListBody *list() const { return list_; }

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
    ListBody *list_ = nullptr;
    bool loading_ = true;
    bool drawn_ = false;
    bool drawnLoading_ = false;
    std::optional<QString> drawnError_;
    std::optional<QString> error_;
    QList<MarketItem> shown_;
    QStringList shownKeys_;
};
