/*
 * Keeps a paged, filtered list of orders and sends the reads and changes that concern them.
 * Requests go through call, and changes of an order go through keyedCall, which adds a key for the
 * action. Each re-read or accepted change of an order takes a new generation number, and a re-read
 * reaches the list only while its number is still the newest for that order. After awaiting an
 * answer, the methods that then touch the list drop it if the call was dropped or the holder
 * disposed.
 */
#include "data/orders/order_provider.h"

#include "core/action_keys.h"
#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"
#include "core/request_outcome.h"
#include "core/service_reads.h"
#include "data/holder_call.h"

#include <QtDebug>

#include <exception>
#include <utility>

const QString OrderProvider::paymentRecordedText = QStringLiteral("Lacagta waa la diiwaangeliyey");

namespace {

// The error of a failed list load: the service's message, else the failure's own text.
QString orderLoadFailureText(std::exception_ptr failure) {
    const holder_call::Rules rules{.unexpectedText = PagedListBase::defaultFailureText,
                                   .failureText = [](const std::exception &error) {
                                       // The cast works on a pointer, so an exception of another
                                       // type gives null and falls back to its own what() text.
                                       const auto *refused = dynamic_cast<const AuthException *>(&error);
                                       return refused ? refused->message : QString::fromUtf8(error.what());
                                   }};
    return holder_call::outcomeOf(std::move(failure), rules).text;
}

// One page of the list: the paging numbers must be integers.
QCoro::Task<Page<OrderGroup>> readOrdersPage(OrderService *service, RequestSession session, int page,
                                             QString search, std::optional<qint64> branchId,
                                             std::optional<QString> status) {
    QCoro::Task<OrderListPage> request =
        service->getOrders(std::move(session), page, std::move(search), branchId, std::move(status));
    OrderListPage read = co_await std::move(request);
    if (!read.currentPage || !read.currentPage->is_number_integer())
        throw ReplyShapeError("orders: \"current_page\" is not an integer");
    if (!read.lastPage || !read.lastPage->is_number_integer())
        throw ReplyShapeError("orders: \"last_page\" is not an integer");
    Page<OrderGroup> rows;
    rows.items = std::move(read.orders);
    // When pagingNumber gives no number for the current page, the page that was asked for stands
    // in; the last page has no such fallback.
    rows.currentPage = service::pagingNumber(*read.currentPage).value_or(page);
    rows.lastPage = service::pagingNumber(*read.lastPage);
    co_return rows;
}

// One order read and made a record; a map that is no order fails the read.
QCoro::Task<OrderGroup> readOrder(OrderService *service, RequestSession session, qint64 orderId) {
    QCoro::Task<Json> request = service->getOrderDetails(std::move(session), orderId);
    const Json reply = co_await std::move(request);
    co_return OrderGroup::fromJson(reply);
}

// A read's value for a caller that takes its failure; `none` when no session let it start.
template <typename T>
T takeRead(Called<T> read, T none = {}) {
    if (!read.failure && !read.value)
        return none;
    return std::move(read).take();
}

} // namespace

// The filters are read each time a page is requested, not when the list is built, so they must be
// set before a reload. readOrdersPage takes them by value, so a page on its way keeps the filters
// it started with.
OrderProvider::OrderProvider(QObject *parent)
    : AccountScopedHolder(parent), list_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          return readOrdersPage(&service_, listSession(std::move(cancellation)), page, search_, branchId_,
                                status_);
      }) {
    list_.describeFailuresWith(&orderLoadFailureText);
    connect(&list_, &PagedListBase::changed, this, &OrderProvider::notifyListeners);
}

OrderProvider::~OrderProvider() { dispose(); }

// Also the slot for the list's changed signal, so the disposed check silences changes the list
// reports while it is being torn down.
void OrderProvider::notifyListeners() {
    if (!disposed_)
        AccountScopedHolder::notifyListeners();
}

QCoro::Task<> OrderProvider::fetchOrders(std::optional<qint64> branchId, bool refresh, QString search,
                                         std::optional<QString> status) {
    // Without a session nothing is touched, so the filters of the last refresh stay too.
    if (listSession().isEmpty() || disposed_)
        co_return;
    // Only a refresh takes the filters passed in. A call such as fetchOrders(3, false, "ali")
    // ignores the branch and the search and loads the next page with the stored filters, so that
    // the pages of one list belong together.
    if (refresh) {
        search_ = std::move(search);
        status_ = std::move(status);
        branchId_ = branchId;
        co_await list_.reload(PagedListBase::Reload::ClearRows);
        co_return;
    }
    // Repeated calls while a page is loading, as scrolling may cause, end here and do not ask for
    // the same page twice.
    if (!list_.hasMore() || list_.isLoading() || list_.isLoadingMore())
        co_return;
    co_await list_.loadMore();
}

QCoro::Task<std::optional<OrderGroup>> OrderProvider::refreshOrder(qint64 orderId) {
    if (disposed_)
        co_return std::nullopt;
    // Taken before the request starts, so that a change accepted while the read is on its way gets
    // a higher number.
    const quint64 generation = nextOrderGeneration(orderId);
    // An order of the account signed in before is no answer for this one.
    QCoro::Task<Called<OrderGroup>> reading = call(
        [this, orderId](RequestSession session) { return readOrder(&service_, std::move(session), orderId); },
        {.prefix = ExceptionPrefix::kept});
    Called<OrderGroup> read = co_await std::move(reading);
    if (read.dropped() || disposed_)
        co_return std::nullopt;
    // The caller gets nullopt for a failed read as for a dropped one; the reason goes only to the
    // debug log.
    if (!read.value) {
        qDebug().noquote() << QStringLiteral("Lama cusbooneysiin karin dalabka: ") + read.outcome.text;
        co_return std::nullopt;
    }
    // A read started before a newer read or an accepted change would put back an older order.
    if (isLatestOfOrder(orderId, generation))
        list_.replaceFirst(*read.value);
    co_return std::move(read.value);
}

// One counter serves all orders and is not reset when the account data is cleared, so a number
// handed out before the clear never matches one handed out after it.
quint64 OrderProvider::nextOrderGeneration(qint64 orderId) {
    const quint64 generation = ++orderGeneration_;
    orderGenerations_.insert(orderId, generation);
    return generation;
}

bool OrderProvider::isLatestOfOrder(qint64 orderId, quint64 generation) const {
    // An order without an entry reads as 0, which is how clearing the map shuts out re-reads begun
    // before it.
    return orderGenerations_.value(orderId) == generation;
}

// An order found in the reply goes into the list without another request. Anything else, including
// the null reply changeOrder passes when the answer was no map, leads to refreshOrder, which takes
// a generation of its own.
QCoro::Task<> OrderProvider::applyChangedOrder(qint64 orderId, Json reply) {
    const Json &changed = json::field(reply, "order");
    if (const std::optional<OrderGroup> order =
            changed.is_object() ? OrderGroup::readFrom(changed) : std::nullopt) {
        // The changed order is the newest: reads still on their way no longer land in the list.
        nextOrderGeneration(orderId);
        list_.replaceFirst(*order);
        co_return;
    }
    // The service has applied the change but sent no order to show: read it again.
    co_await refreshOrder(orderId);
}

template <typename T>
QCoro::Task<Called<T>> OrderProvider::keyedCall(QString action, KeyedSend<T> send, ExceptionPrefix prefix) {
    // The lambda holds its own share of the keys and does not reach them through the holder.
    const std::shared_ptr<ActionKeys> keys = keys_;
    return call(
        [keys, action, send](RequestSession session) {
            return sendAction<T>(keys, action, [session, send](QString key) { return send(session, key); });
        },
        {.prefix = prefix, .unknownText = ApiClient::outcomeUnknownText});
}

// Sends a change and brings the list up to date. An accepted change ends as saved, a refusal is
// told as such only when tellsRefusal is set, and any other end passes on the outcome of the call.
QCoro::Task<WriteOutcome> OrderProvider::changeOrder(qint64 orderId, QString action, KeyedSend<Json> send,
                                                     bool tellsRefusal) {
    QCoro::Task<Called<Json>> sending = keyedCall(std::move(action), std::move(send));
    const Called<Json> sent = co_await std::move(sending);
    if (sent.dropped() || disposed_)
        co_return WriteOutcome::dropped();
    // Accepted (a 2xx answer) but not a map: the order is read again below.
    const bool applied = sent.ok() || requestOutcomeOf(sent.failure) == RequestOutcome::applied;
    // An unknown end is passed on even when refusals are told: the change may have been applied,
    // so it must not be presented as refused.
    if (!applied && (!tellsRefusal || sent.unknown()))
        co_return sent.outcome;
    // A refusal of the service (an amount above what is due) is told as one; it changed nothing.
    if (!applied) {
        const std::optional<QString> refusal = refusalTextOf(sent.failure);
        co_return refusal ? WriteOutcome::refused(*refusal, sent.outcome.fieldErrors)
                          : WriteOutcome::failed(sent.outcome.text);
    }
    co_await applyChangedOrder(orderId, sent.value.value_or(Json()));
    // Saved even if the re-read failed, because the service has accepted the change by then.
    co_return WriteOutcome::saved();
}

QCoro::Task<WriteOutcome> OrderProvider::updateOrderStatus(qint64 orderId, QString status) {
    OrderService *service = &service_;
    // For order 42 and status "ready" the action is "status|42|ready", so setting another status
    // is another action with its own text.
    return changeOrder(orderId, QStringLiteral("status|%1|%2").arg(orderId).arg(status),
                       [service, orderId, status](const RequestSession &session, QString key) {
                           return service->updateOrderStatus(session, orderId, status, std::move(key));
                       });
}

QCoro::Task<WriteOutcome> OrderProvider::cancelOrder(qint64 orderId) {
    OrderService *service = &service_;
    QCoro::Task<Called<bool>> sending = keyedCall<bool>(
        QStringLiteral("cancel|%1").arg(orderId),
        [service, orderId](const RequestSession &session, QString key) {
            return service->cancelOrder(session, orderId, std::move(key));
        },
        ExceptionPrefix::everyWord);
    const Called<bool> sent = co_await std::move(sending);
    if (sent.dropped() || disposed_)
        co_return WriteOutcome::dropped();
    // When rows were removed, the list's own changed signal tells the listeners; when the order
    // was not in the list, they are told here.
    if (sent.ok() && list_.removeAll(orderId) == 0)
        notifyListeners();
    co_return sent.outcome;
}

QCoro::Task<WriteOutcome> OrderProvider::addPaymentToOrder(qint64 orderId, QString amountText,
                                                           qint64 financialAccountId) {
    OrderService *service = &service_;
    // The amount is filled in last because a chained arg also replaces markers inside text already
    // inserted. It stays the caller's text both in the action and in the request, so the two
    // cannot differ by rounding.
    return changeOrder(
        orderId, QStringLiteral("payment|%1|%2|%3").arg(orderId).arg(financialAccountId).arg(amountText),
        [service, orderId, amountText, financialAccountId](const RequestSession &session, QString key) {
            return service->addPayment(session, orderId, amountText, financialAccountId, std::move(key));
        },
        true);
}

QCoro::Task<WriteOutcome> OrderProvider::deliverOrderOnCredit(qint64 orderId, QDate promisedDate,
                                                              QString note) {
    OrderService *service = &service_;
    // Date and note are filled in by one arg call, which replaces both markers in a single pass,
    // so a "%3" typed in the note stays as typed.
    QCoro::Task<Called<Json>> sending = keyedCall<Json>(
        QStringLiteral("credit|%1|%2|%3").arg(orderId).arg(promisedDate.toString(Qt::ISODate), note),
        [service, orderId, promisedDate, note](const RequestSession &session, QString key) {
            return service->deliverOnCredit(session, orderId, promisedDate, note, std::move(key));
        });
    const Called<Json> sent = co_await std::move(sending);
    if (sent.dropped() || disposed_)
        co_return WriteOutcome::dropped();
    // The reply's content is not used: unlike changeOrder, this leaves the row in the list as it
    // is and only tells the listeners.
    if (sent.ok()) {
        // A read started before the delivery no longer lands in the list.
        nextOrderGeneration(orderId);
        notifyListeners();
    }
    co_return sent.outcome;
}

// The page goes to the caller and not into list_, so paging and cancelling are the caller's to
// manage. A failure is passed on to the caller, while without a session the result is an empty
// DebtorsPage.
QCoro::Task<DebtorsPage> OrderProvider::fetchDebtors(int page, QString phone, std::optional<QDate> startDate,
                                                     std::optional<QDate> endDate,
                                                     std::optional<qint64> branchId,
                                                     std::shared_ptr<ApiCancellation> cancellation) {
    OrderService *service = &service_;
    QCoro::Task<Called<DebtorsPage>> reading = call(
        [=](RequestSession session) {
            return service->getDebtorsList(std::move(session), page, phone, startDate, endDate, branchId);
        },
        {.cancellation = std::move(cancellation)});
    Called<DebtorsPage> read = co_await std::move(reading);
    co_return takeRead(std::move(read));
}

QCoro::Task<Page<UpcomingOrder>>
OrderProvider::fetchUpcomingOrders(int page, std::optional<qint64> branchId,
                                   std::shared_ptr<ApiCancellation> cancellation) {
    OrderService *service = &service_;
    QCoro::Task<Called<UpcomingOrders>> reading = call(
        [=](RequestSession session) {
            return service->getUpcomingOrders(std::move(session), page, branchId);
        },
        {.cancellation = std::move(cancellation)});
    Called<UpcomingOrders> read = co_await std::move(reading);
    Page<UpcomingOrder> shown;
    // Checked before take, which needs a value or a failure; with neither, the caller gets a page
    // without rows.
    if (!read.value && !read.failure)
        co_return shown;
    const UpcomingOrders rows = std::move(read).take();
    shown.items = rows.rows;
    shown.currentPage = rows.currentPage;
    shown.lastPage = rows.lastPage;
    shown.total = rows.total;
    co_return shown;
}

// Only delivers: the list is not changed, and a failed send reaches the caller as its failure.
QCoro::Task<OperationResult> OrderProvider::deliverOperation(PendingOperation operation) {
    QCoro::Task<Called<OperationResult>> sending = call([operation](RequestSession session) {
        return PendingOperations::deliver(operation, std::move(session.token));
    });
    Called<OperationResult> sent = co_await std::move(sending);
    co_return takeRead(std::move(sent));
}

QCoro::Task<std::optional<QList<OrderGroup>>> OrderProvider::searchOrders(qint64 customerId) {
    OrderService *service = &service_;
    QCoro::Task<Called<QList<OrderGroup>>> reading = call([service, customerId](RequestSession session) {
        return service->getCustomerOrders(std::move(session), customerId);
    });
    Called<QList<OrderGroup>> read = co_await std::move(reading);
    // A caller can tell the two ends apart: nullopt means that no answer came, an empty list that
    // the service returned no orders for the customer.
    if (!read.value && read.failure)
        qDebug().noquote() << QStringLiteral("Cilad Search Orders: ") + read.outcome.text;
    co_return std::move(read.value);
}

void OrderProvider::dispose() {
    if (disposed_)
        return;
    // Set before the list is torn down so that nothing it signals meanwhile reaches the listeners.
    // It also makes a second call, such as the destructor's after an explicit dispose, do nothing.
    disposed_ = true;
    list_.dispose();
    unbindSession();
}

bool OrderProvider::clearAccountData() {
    if (disposed_)
        return false;
    const bool held = list_.clear();
    // Empties the object that running sends share, so a key made for one account is not there for
    // the next.
    keys_->clear();
    orderGenerations_.clear();
    search_.clear();
    status_.reset();
    branchId_.reset();
    return held;
}
