/*
 * Fetches a marketplace customer's orders and payments a page at a time and holds the merged rows.
 * CustomerHistoryService sends the query, and its static readers check the answer's shape and
 * build the records. Each holder gives its readPage to a PagedList, which decides when a page is
 * asked for and applied, and passes the list's changes on to its own listeners. Balances travel as
 * JSON inside the payments page, so they are replaced only when that page is applied.
 */
#include "data/marketplace/customer_history.h"

#include "core/app_date_time.h"
#include "core/finished_task.h"
#include "core/json.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// One counter serves orders and payments alike, and being atomic it gives no number twice even
// across threads. Numbering starts at 1, so 0 is left for a record that was not read from JSON.
// The same order read again gets a new serial, which is why merging goes by id instead.
qint64 nextSerial() {
    static std::atomic<qint64> serial{0};
    return ++serial;
}

std::optional<QString> shopNameOf(const Json &map) {
    return json::optText(json::field(json::field(map, "business"), "business_name"));
}

// Page 2 is asked for as paginate=1, page=2 and per_page=30, all sent as text.
FormFields customerHistoryQuery(int page) {
    FormFields query;
    query.append({QStringLiteral("paginate"), QStringLiteral("1")});
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(CustomerHistoryService::perPage)});
    return query;
}

// A last page read from a number, cut to a whole number and kept within the paging range.
std::optional<int> wholeLastPage(const Json &value) {
    if (!value.is_number())
        return std::nullopt;
    // 3.9 becomes 3 and -2 ends as 0. A number sent as text, such as "3", was already turned away
    // above, and the caller then uses the page it asked for.
    const double number = std::trunc(value.get<double>());
    if (!std::isfinite(number))
        return std::nullopt;
    // Clamped while still a double: converting a double that does not fit into an int is undefined
    // behaviour.
    return static_cast<int>(std::clamp<double>(number, 0, service::maxPagingNumber));
}

} // namespace

// ---- records ----

CustomerOrder CustomerOrder::fromJson(const Json &map) {
    CustomerOrder order;
    order.serial = nextSerial();
    order.id = MarketId::fromJson(json::field(map, "id"));
    order.number = json::optText(json::field(map, "display_id")).value_or(json::text(json::field(map, "id")));
    order.status = json::optText(json::field(map, "status"));
    order.createdAt = json::text(json::field(map, "created_at"));
    order.neededDate = json::optText(json::field(map, "needed_date"));
    order.createdDay = readServiceDay(order.createdAt);
    if (order.neededDate)
        order.neededDay = readServiceDay(*order.neededDate);
    // An unreadable total becomes 0, but an unreadable due amount stays none, so an unknown debt
    // can be told from a settled one.
    order.total = Money::fromJson(json::field(map, "total_price")).value_or(Money());
    order.due = Money::fromJson(json::field(map, "due_amount"));
    order.shopName = shopNameOf(map);
    // Anything but a list leaves the order without lines and does not reject it. An item without a
    // product still gives a line, only without a name.
    const Json &items = json::field(map, "dalab_items");
    if (items.is_array())
        for (const Json &item : items)
            order.lines.append({json::optText(json::field(json::field(item, "product"), "name")),
                                json::text(json::field(item, "quantity"))});
    return order;
}

CustomerPayment CustomerPayment::fromJson(const Json &map) {
    CustomerPayment payment;
    payment.serial = nextSerial();
    payment.id = MarketId::fromJson(json::field(map, "id"));
    payment.shopName = shopNameOf(map);
    payment.amount = Money::fromJson(json::field(map, "amount")).value_or(Money());
    payment.date = json::optText(json::field(map, "payment_date"));
    if (!payment.date)
        payment.date = json::optText(json::field(map, "created_at"));
    payment.method = json::optText(json::field(map, "payment_method"));
    return payment;
}

ShopBalance ShopBalance::fromJson(const Json &map) {
    ShopBalance balance;
    balance.shopName = json::optText(json::field(map, "business_name"));
    // Unreadable amounts count as 0 here, for the debt as well, unlike an order's due amount.
    balance.paid = Money::fromJson(json::field(map, "total_paid")).value_or(Money());
    balance.due = Money::fromJson(json::field(map, "total_due")).value_or(Money());
    return balance;
}

// ---- the service ----

Page<CustomerOrder> CustomerHistoryService::readOrders(const Json &answer, int page) {
    Page<CustomerOrder> read;
    // The last page starts as the page asked for, which means that nothing follows: a bare list
    // answering page 2 gives last page 2.
    read.currentPage = page;
    read.lastPage = page;
    const Json *rows = &answer;
    if (answer.is_object()) {
        // A map without "data" yields no list here and so fails the check below, instead of
        // passing for an empty page.
        rows = &json::field(answer, "data");
        read.lastPage = wholeLastPage(json::field(answer, "last_page")).value_or(page);
    }
    if (!rows->is_array())
        throw ReplyShapeError("the customer's orders are no list");
    for (const Json &row : *rows)
        read.items.append(CustomerOrder::fromJson(row));
    return read;
}

CustomerPaymentsPage CustomerHistoryService::readPayments(const Json &answer, int page) {
    // contains() has to come before answer["payments"], because operator[] on a const JSON object
    // requires the key to exist.
    if (!answer.is_object() || !answer.contains("payments"))
        throw ReplyShapeError("Invalid payments response");
    const Json &payments = answer["payments"];
    const Json *rows = nullptr;
    CustomerPaymentsPage read;
    read.payments.currentPage = page;
    read.payments.lastPage = page;
    if (payments.is_array()) {
        rows = &payments;
    } else if (payments.is_object() && json::field(payments, "data").is_array()) {
        rows = &json::field(payments, "data");
        bool whole = false;
        // Read through its text, so 4 and "4" both give 4. "4.5" is no whole number and leaves the
        // page asked for, whereas the orders' reader would cut a numeric 4.5 to 4.
        const int last = json::text(json::field(payments, "last_page")).toInt(&whole);
        if (whole)
            read.payments.lastPage = std::clamp(last, 0, service::maxPagingNumber);
    } else {
        throw ReplyShapeError("Invalid payments list");
    }
    for (const Json &row : *rows)
        read.payments.items.append(CustomerPayment::fromJson(row));
    const Json &balances = json::field(answer, "balances");
    // Starts as an empty list, so that an answer without balances still carries one and empties
    // those shown once its page is applied.
    Json kept = Json::array();
    // Looping over a single JSON value such as a text would visit it once, as if it were a
    // balance. A map is walked by its values; its keys are not used.
    if (balances.is_array() || balances.is_object())
        for (const Json &balance : balances) {
            read.balances.append(ShopBalance::fromJson(balance));
            kept.push_back(balance);
        }
    // The balances travel with the page, to be taken only when the page is applied.
    read.payments.reply = Json{{"balances", std::move(kept)}};
    return read;
}

QCoro::Task<Page<CustomerOrder>> CustomerHistoryService::orders(RequestSession session, int page) {
    FormFields query = customerHistoryQuery(page);
    const Json answer =
        co_await service::get(QStringLiteral("/customer/orders"), std::move(session.token), std::move(query));
    co_return readOrders(answer, page);
}

QCoro::Task<CustomerPaymentsPage> CustomerHistoryService::payments(RequestSession session, int page) {
    FormFields query = customerHistoryQuery(page);
    const Json answer = co_await service::get(QStringLiteral("/customer/payments"), std::move(session.token),
                                              std::move(query), std::move(session.cancellation));
    co_return readPayments(answer, page);
}

// ---- the orders ----

const QString CustomerOrderHistory::failedText =
    QStringLiteral("Dalabyada lama soo rari karin. Dib u tijaabi.");

CustomerOrderHistory::CustomerOrderHistory(QObject *parent)
    : AccountScopedHolder(parent),
      list_([this](int page, std::shared_ptr<ApiCancellation>) { return readPage(page); },
            [](const CustomerOrder &order) { return order.serial; }) {
    // The id decides whether two rows are the same order, while the serial given above only tells
    // rows apart.
    list_.setKeyOf([](const CustomerOrder &order) { return order.id.identity(); });
    // Whatever went wrong, the list shows this one text; the exception itself is not looked at.
    list_.describeFailuresWith([](std::exception_ptr) { return failedText; });
    connect(&list_, &PagedListBase::changed, this, &AccountScopedHolder::notifyListeners);
}

CustomerOrderHistory::~CustomerOrderHistory() { dispose(); }

// The destructor calls this as well, so it runs twice for a holder that was disposed earlier.
void CustomerOrderHistory::dispose() { list_.dispose(); }

// Without a session the running load is cancelled and the observers are told, and the caller gets
// a task that is already done. No failure arises, so no error text appears.
QCoro::Task<> CustomerOrderHistory::reload() {
    if (listSession().isEmpty()) {
        list_.cancel();
        notifyListeners();
        return finishedTask();
    }
    return list_.reload();
}

QCoro::Task<> CustomerOrderHistory::loadMore() {
    // Goes through reload() for its branch without a session, which sends nothing.
    if (listSession().isEmpty())
        return reload();
    return list_.loadMore();
}

// The session is fetched anew for each page, so a later page uses the one current at that time.
QCoro::Task<Page<CustomerOrder>> CustomerOrderHistory::readPage(int page) {
    co_return co_await service_.orders(listSession(), page);
}

bool CustomerOrderHistory::clearAccountData() { return list_.clear(); }

// ---- the payments ----

const QString CustomerPaymentHistory::failedText =
    QStringLiteral("Lacagaha lama soo rari karin. Dib u tijaabi.");

CustomerPaymentHistory::CustomerPaymentHistory(QObject *parent)
    : AccountScopedHolder(parent), list_(
                                       [this](int page, std::shared_ptr<ApiCancellation> cancellation) {
                                           return readPage(page, std::move(cancellation));
                                       },
                                       [](const CustomerPayment &payment) { return payment.serial; }) {
    list_.setKeyOf([](const CustomerPayment &payment) { return payment.id.identity(); });
    // Payments with a null id are marked as having no key, so that two of them are not merged into
    // one.
    list_.setKeyless([](const CustomerPayment &payment) { return payment.id.isNull(); });
    // Besides giving the text, this records the HTTP status. Each failure overwrites it, with none
    // when it had no status, and errorStatus() shows it only while the list has an error, so a
    // later success need not reset it.
    list_.describeFailuresWith([this](std::exception_ptr failure) {
        errorStatus_ = holder_call::statusOf(failure);
        return failedText;
    });
    // Runs for every page applied, not just the first: page 2 replaces the balances page 1
    // brought. An answer that is dropped never gets here and leaves them alone.
    list_.setOnPageApplied([this](const Page<CustomerPayment> &page, bool) {
        balances_.clear();
        for (const Json &balance : json::field(page.reply, "balances"))
            balances_.append(ShopBalance::fromJson(balance));
    });
    connect(&list_, &PagedListBase::changed, this, &AccountScopedHolder::notifyListeners);
}

CustomerPaymentHistory::~CustomerPaymentHistory() { dispose(); }

void CustomerPaymentHistory::dispose() { list_.dispose(); }

// Has no session check of its own: readPage throws without one, and the list then reports that
// like any other failed load.
QCoro::Task<> CustomerPaymentHistory::reload() { return list_.reload(); }

QCoro::Task<> CustomerPaymentHistory::loadMore() { return list_.loadMore(); }

QCoro::Task<Page<CustomerPayment>>
CustomerPaymentHistory::readPage(int page, std::shared_ptr<ApiCancellation> cancellation) {
    RequestSession session = listSession(std::move(cancellation));
    // Thrown before a request is made. The message does not reach the screen, since the describer
    // set in the constructor answers with failedText.
    if (session.isEmpty())
        throw std::runtime_error("Not authenticated");
    const CustomerPaymentsPage read = co_await service_.payments(std::move(session), page);
    // Only the page goes on to the list; its `reply` still holds the balances for the page-applied
    // handler.
    co_return read.payments;
}

bool CustomerPaymentHistory::clearAccountData() {
    // Balances and status go before the list is cleared, so an observer told by that clearing
    // finds nothing left of the old account.
    balances_.clear();
    errorStatus_.reset();
    return list_.clear();
}
