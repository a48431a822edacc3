#pragma once

#include "core/action_keys.h"
#include "core/api_client.h"
#include "core/paged_list.h"
#include "data/account/account_scoped.h"
#include "data/marketplace/market_item.h"
#include "data/marketplace/marketplace_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// The market's items of one category, held for one page (each page keeps its own, with its own
// service). Reads the session itself. Page 1 first, then the next page on demand; an item that comes
// again (on a later page, or twice in one) is kept once, at its first place, told apart by its "id"
// as sent. The last page is the reply's "last_page", else the page after the one read when the reply
// holds a "next_page_url", else the page read. A category without an id lists every item. Any
// failure, a missing session included, sets the one failure text and keeps what is shown; the next
// page's retry asks for the same page again.
class MarketCategoryItems : public AccountScopedHolder {
    Q_OBJECT
public:
    static const QString failedText; // "Xogta lama soo rari karin. Fadlan dib u tijaabi."

    explicit MarketCategoryItems(std::optional<qint64> categoryId, QObject *parent = nullptr);
    ~MarketCategoryItems() override;

    const PagedList<MarketItem> &list() const { return list_; }
    const QList<MarketItem> &items() const { return list_.items(); }
    std::optional<qint64> categoryId() const { return categoryId_; }
    // The last page merged (0 before any).
    int currentPage() const { return list_.nextPage() - 1; }

    // Page 1 again, whatever runs.
    QCoro::Task<> reload();
    // The next page; nothing while a load runs or when no page is left; page 1 when none arrived.
    QCoro::Task<> loadMore();
    void dispose();

protected:
    bool clearAccountData() override;

private:
    QCoro::Task<Page<MarketItem>> readPage(int page, std::shared_ptr<ApiCancellation> cancellation);

    std::optional<qint64> categoryId_;
    MarketplaceService service_;
    PagedList<MarketItem> list_;
};

// The workshop's own market items (its storefront), held for one page. Reads the session itself.
// The list is read whole, in the service's order; a failed read keeps what was shown. Publishing,
// changing and deleting go out once each, never resent; their callers reload the list afterwards.
// Each carries the key of its user action: the same write repeated after an unknown outcome carries
// the same key, so that the service applies it once.
class ShopMarketItems : public AccountScopedHolder {
    Q_OBJECT
public:
    // What a publish or a change sends: the five texts, in this order.
    struct Fields {
        QString title;
        QString description;
        QString price;
        QString whatsappNumber;
        QString categoryId;

        FormFields formFields() const;
    };

    explicit ShopMarketItems(QObject *parent = nullptr);
    ~ShopMarketItems() override;

    const QList<MarketItem> &items() const { return items_; }
    // A read runs, or none could start for want of a session (the list then stays loading).
    bool isLoading() const { return loading_; }

    // Reads the list again. Without a session nothing is read and the list stays loading. Gives the
    // text of a failure (the list shown before stays), none after a read or without a session.
    QCoro::Task<std::optional<QString>> reload();
    // DELETE the item. Without a session nothing is sent (dropped).
    QCoro::Task<WriteOutcome> deleteItem(qint64 id);
    // Publishes a new item with its pictures ("images[0]", ...); gives the answer's "message" (empty
    // when it has none). Throws the failure; without a session it fails with "Token la'aan".
    QCoro::Task<QString> publish(Fields fields, QStringList images);
    // Changes the item "id" (its pictures only when new ones are given), as publish.
    QCoro::Task<QString> change(qint64 id, Fields fields, QStringList images);

    static const QString noTokenText; // "Token la'aan"

protected:
    bool clearAccountData() override;

private:
    using Send = std::function<QCoro::Task<Json>(RequestSession, QString)>;
    // Sends a publish or a change with the action's key through the holder's call: the answer's
    // "message", or the failure thrown.
    QCoro::Task<QString> sendWrite(QString action, Send send);

    MarketplaceService service_;
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
    QList<MarketItem> items_;
    bool loading_ = true;
    quint64 generation_ = 0;
};
