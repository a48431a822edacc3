#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"
#include "core/money.h"
#include "core/paged_list.h"
#include "core/service_reads.h"
#include "data/account/account_scoped.h"
#include "data/marketplace/market_item.h"

#include <QDate>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// What a marketplace customer sees of their own business with the workshops: the orders every shop
// recorded for them and what they paid, read page by page.

// One order of the customer at a shop, as GET "/customer/orders" sends it.
struct CustomerOrder {
    struct Line {
        std::optional<QString> productName; // "product" then "name"; none when either is missing
        QString quantity;                   // "quantity" as sent, as text
    };
    qint64 serial = 0; // tells the rows of a list apart, unique within the program's run
    MarketId id;       // "id" as sent: orders are merged by it
    QString number;    // "display_id" as text, else "id" as text
    std::optional<QString> status;
    QString createdAt; // as sent; empty when missing
    std::optional<QString> neededDate;
    // The days of createdAt and neededDate, read once with the record (readServiceDay); invalid when
    // the text is no date.
    QDate createdDay;
    QDate neededDay;
    Money total;                     // "total_price"; 0 when it is no amount
    std::optional<Money> due;        // "due_amount"; none when it is no amount
    std::optional<QString> shopName; // "business" then "business_name"
    QList<Line> lines;               // "dalab_items" in order; none when it is no list

    static CustomerOrder fromJson(const Json &map);
};

// One payment of the customer to a shop, as GET "/customer/payments" sends it.
struct CustomerPayment {
    qint64 serial = 0;
    MarketId id; // none: the payment is never taken for another one
    std::optional<QString> shopName;
    Money amount;
    // "payment_date", else "created_at"; none when both are missing.
    std::optional<QString> date;
    std::optional<QString> method;

    static CustomerPayment fromJson(const Json &map);
};

// What the customer has paid to one shop and still owes it.
struct ShopBalance {
    std::optional<QString> shopName;
    Money paid;
    Money due;

    static ShopBalance fromJson(const Json &map);
};

// A page of payments and the balances sent with it.
struct CustomerPaymentsPage {
    Page<CustomerPayment> payments;
    QList<ShopBalance> balances;
};

// The two reads, 30 to a page. No read is retried.
class CustomerHistoryService {
public:
    static constexpr int perPage = 30;

    // GET "/customer/orders" with "paginate", "page" and "per_page", without a cancellation. A map
    // answer gives its "data" and its "last_page" (the page asked when missing); any other answer is
    // the list itself, with no further page. ReplyShapeError when the orders are no list.
    QCoro::Task<Page<CustomerOrder>> orders(RequestSession session, int page);
    // GET "/customer/payments" with the same query, cancelled by the session. The answer must be a map with
    // "payments": a list (no further page) or a map whose "data" is a list, its "last_page" read from
    // its text (the page asked when that is no whole number); ReplyShapeError otherwise. "balances" is
    // a list or a map of balances (in the map's order); anything else is none.
    QCoro::Task<CustomerPaymentsPage> payments(RequestSession session, int page);

    static Page<CustomerOrder> readOrders(const Json &answer, int page);
    static CustomerPaymentsPage readPayments(const Json &answer, int page);
};

// The customer's orders at every shop, held for one page of the program (each page that shows them
// keeps its own). Reads the session itself. Every load counts the list's generation up and only the
// newest applies; requests are not cancelled, an outdated answer is dropped when it comes. Orders
// are merged by "id" as sent: an order on two pages, or twice in one, stays at its first place.
// Without a session no request is made: the flags clear and no error is set.
class CustomerOrderHistory : public AccountScopedHolder {
    Q_OBJECT
public:
    static const QString failedText; // "Dalabyada lama soo rari karin. Dib u tijaabi."

    explicit CustomerOrderHistory(QObject *parent = nullptr);
    ~CustomerOrderHistory() override;

    const PagedList<CustomerOrder> &list() const { return list_; }
    const QList<CustomerOrder> &orders() const { return list_.items(); }
    // The last page merged (0 before any) and the last page the service announced.
    int currentPage() const { return list_.nextPage() - 1; }

    // Page 1 again, whatever runs.
    QCoro::Task<> reload();
    // The next page; nothing while a load runs or when no page is left; page 1 when none arrived.
    QCoro::Task<> loadMore();
    // Nothing loads any more and no answer lands.
    void dispose();

protected:
    bool clearAccountData() override;

private:
    QCoro::Task<Page<CustomerOrder>> readPage(int page);

    CustomerHistoryService service_;
    PagedList<CustomerOrder> list_;
};

// The customer's payments and balances, held for one page of the program. Reads the session itself.
// Every load cancels the request before it (the service sees the connection closed) and only the
// newest applies; dispose cancels the one running. Each answer applied replaces the balances.
// Payments with an "id" are merged by it; those without are all kept, even when one comes again.
// Without a session the load fails without a request. A failure keeps what is shown and sets the
// one error text, and the HTTP status when the service answered with one.
class CustomerPaymentHistory : public AccountScopedHolder {
    Q_OBJECT
public:
    static const QString failedText; // "Lacagaha lama soo rari karin. Dib u tijaabi."

    explicit CustomerPaymentHistory(QObject *parent = nullptr);
    ~CustomerPaymentHistory() override;

    const PagedList<CustomerPayment> &list() const { return list_; }
    const QList<CustomerPayment> &payments() const { return list_.items(); }
    const QList<ShopBalance> &balances() const { return balances_; }
    // The HTTP status of the failure shown, when it had one.
    std::optional<int> errorStatus() const { return list_.error() ? errorStatus_ : std::nullopt; }
    int currentPage() const { return list_.nextPage() - 1; }

    QCoro::Task<> reload();
    QCoro::Task<> loadMore();
    void dispose();

protected:
    bool clearAccountData() override;

private:
    QCoro::Task<Page<CustomerPayment>> readPage(int page, std::shared_ptr<ApiCancellation> cancellation);

    CustomerHistoryService service_;
    PagedList<CustomerPayment> list_;
    QList<ShopBalance> balances_;
    std::optional<int> errorStatus_;
};
