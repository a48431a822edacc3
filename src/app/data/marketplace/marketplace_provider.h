#pragma once

#include "core/async_wait.h"
#include "core/money.h"
#include "core/paged_list.h"
#include "data/account/account_scoped.h"
#include "data/marketplace/market_cart.h"
#include "data/marketplace/market_item.h"
#include "data/marketplace/marketplace_service.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

template <typename T>
class QFutureWatcher;

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>

// The store refused to keep the favourites; the toggle that wrote them fails with it.
class FavoritesSaveError : public std::runtime_error {
public:
    FavoritesSaveError() : std::runtime_error("Local save failed") {}
};

// The marketplace of the signed-in account: the categories and the market's items, the top tailors
// for a gender, the cart (in memory) and the account's favourites (kept in the preference store under
// "market_favorites_" and the account). Reads the session itself. Like every holder of business data
// it empties with a change of account: the lists, the cart and the favourites held.
//
// The items and the tailors are PagedLists whose rows are told apart by their "id" as sent (5 and "5"
// are two rows; every row without an id counts as one) and whose next page exists while the reply
// holds a "next_page_url". The market load reads the categories and the first pages of both lists
// together, each list under its own generation: a gender change while it waits leaves the categories
// and the items to it and the tailors to the gender change. No operation throws except the
// favourites' (their callers show their own text).
class MarketplaceProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    static const QString marketFailedText;   // "Suuqa lama soo rari karin. Dib u tijaabi."
    static const QString tailorsFailedText;  // "Xarqaannada lama soo rari karin. Dib u tijaabi."
    static const QString favoritesKeyPrefix; // "market_favorites_"

    explicit MarketplaceProvider(QObject *parent = nullptr);
    ~MarketplaceProvider() override; // disposes

    const QList<MarketCategory> &categories() const { return categories_; }
    const QList<MarketItem> &items() const { return items_.items(); }
    const QList<TopTailor> &topTailors() const { return tailors_.items(); }
    int totalTailors() const { return totalTailors_; }
    const QString &selectedGender() const { return selectedGender_; }
    // The market load runs.
    bool isLoading() const { return loading_; }
    bool isLoadingMoreItems() const { return items_.isLoadingMore(); }
    bool isLoadingMoreTailors() const { return tailors_.isLoadingMore(); }
    // A gender change (or the market load) reads the tailors' first page.
    bool isLoadingTailors() const { return tailors_.isLoading(); }
    bool hasMoreItems() const { return items_.hasMore(); }
    bool hasMoreTailors() const { return tailors_.hasMore(); }
    int itemsPage() const { return items_.nextPage() - 1; }
    int tailorsPage() const { return tailors_.nextPage() - 1; }
    // The Somali text of the last failed load; none after a load starts.
    const std::optional<QString> &error() const { return error_; }
    const PagedList<MarketItem> &itemList() const { return items_; }
    const PagedList<TopTailor> &tailorList() const { return tailors_; }
    bool isDisposed() const { return disposed_; }

    // The first load and the refresh: categories, the items' page 1 and the tailors' page 1 for the
    // selected gender, read together.
    QCoro::Task<> fetchMarketplaceData();
    // Selects a gender ("all", "women", "men") and reads the tailors' first page again; the rows of the
    // previous gender stay until the answer.
    QCoro::Task<> fetchTailorsWithFilter(QString gender);
    // The next page; nothing while a load of the list runs or when no page is left (the tailors':
    // nor without a session token).
    QCoro::Task<> loadMoreItems();
    QCoro::Task<> loadMoreTailors();

    // The cart, in the order lines were added.
    const QList<CartItem> &cart() const { return cart_; }
    // One more of the item: the line with its id (as sent) grows, else a new line of 1.
    void addToCart(MarketItem item);
    // Sets the quantity of the line with the id; 0 or less removes it; an id not in the cart changes
    // (and notifies) nothing.
    void updateQuantity(const MarketId &itemId, int quantity);
    int cartCount() const;
    Money cartTotal() const;

    // The session's favourites account: the user's role, "_" and id; none when signed out.
    std::optional<QString> favoriteAccount() const;
    // Loads the account's favourites once (again after a failure other than an unreadable stored
    // text, which counts as none). Loading another account's empties the cart. Fails with the store's
    // failure. Signed out: nothing.
    QCoro::Task<> loadFavorites();
    // Adds or removes the item (by the text of its id: 7 and "7" are one favourite) and notifies at
    // once; the list is then stored on a worker thread behind the writes before it (toggles made while
    // a write runs are stored together by the next one). When the store refuses, fails with
    // FavoritesSaveError, and the favourites go back to what the store held unless they changed since.
    QCoro::Task<> toggleFavorite(MarketItem item);
    bool isFavorite(const MarketId &itemId) const;
    // The account's favourites in stored order; empty when signed out or not loaded.
    QList<MarketItem> favorites() const;

    // Ends the holder: nothing loads any more, no answer lands; writes still queued are made at once.
    void dispose();

protected:
    bool clearAccountData() override;

private:
    // One write of an account's list, shared by the toggles it stores: the list before the first of
    // them, and the revision of the last.
    struct FavoritesWrite {
        QString key;
        QString text;
        QStringList orderBefore;
        QHash<QString, MarketItem> before;
        quint64 revision = 0;
        bool written = false;
        bool restored = false;
        Latch done;
    };

    QCoro::Task<> loadFavoritesFor(QString account);
    std::optional<QString> readFavorites(const QString &account);
    QString encodedFavorites() const;
    void clearFavorites();
    void startNextWrite();
    void finishWrite(const std::shared_ptr<FavoritesWrite> &write, bool written);
    void takeListError(const PagedListBase &list);

    MarketplaceService service_;
    QList<MarketCategory> categories_;
    PagedList<MarketItem> items_;
    PagedList<TopTailor> tailors_;
    int totalTailors_ = 0;
    QString selectedGender_ = QStringLiteral("all");
    bool loading_ = false;
    std::optional<QString> error_;
    QList<CartItem> cart_;

    std::optional<QString> favoriteAccount_;
    bool favoritesLoaded_ = false;
    QStringList favoriteOrder_;            // keys, in stored order
    QHash<QString, MarketItem> favorites_; // key -> item
    quint64 favoritesRevision_ = 0;
    std::deque<std::shared_ptr<FavoritesWrite>> writes_; // not started, oldest first
    std::shared_ptr<FavoritesWrite> runningWrite_;       // on the worker
    QFutureWatcher<bool> *writeWatcher_ = nullptr;
    bool disposed_ = false;
};
