#include "data/orders/order_provider.h"

#include "core/action_keys.h"
#include "core/error_text.h"
#include "core/json.h"
#include "core/service_reads.h"

#include <QPointer>
#include <QtDebug>

const QString OrderProvider::paymentRecordedText = QStringLiteral("Lacagta waa la diiwaangeliyey");

namespace {

// The error of a failed list load: the service's message, else the failure's own text.
QString orderLoadFailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &e) {
        return e.message;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return PagedListBase::defaultFailureText;
}

// One page of the list: the paging numbers must be integers.
QCoro::Task<Page<OrderGroup>> readOrdersPage(OrderService *service, QString token, int page, QString search,
                                             std::optional<qint64> branchId, std::optional<QString> status,
                                             std::shared_ptr<ApiCancellation> cancellation) {
    QCoro::Task<OrderListPage> request = service->getOrders(
        std::move(token), page, std::move(search), branchId, std::move(status), std::move(cancellation));
    OrderListPage read = co_await std::move(request);
    if (!read.currentPage || !read.currentPage->is_number_integer())
        throw ReplyShapeError("orders: \"current_page\" is not an integer");
    if (!read.lastPage || !read.lastPage->is_number_integer())
        throw ReplyShapeError("orders: \"last_page\" is not an integer");
    Page<OrderGroup> rows;
    rows.items = std::move(read.orders);
    rows.currentPage = service::pagingNumber(*read.currentPage).value_or(page);
    rows.lastPage = service::pagingNumber(*read.lastPage);
    co_return rows;
}

} // namespace

OrderProvider::OrderProvider(QObject *parent)
    : AccountScopedHolder(parent), list_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          return readOrdersPage(&service_, token_, page, search_, branchId_, status_,
                                std::move(cancellation));
      }) {
    list_.describeFailuresWith(&orderLoadFailureText);
    connect(&list_, &PagedListBase::changed, this, &OrderProvider::notifyListeners);
}

OrderProvider::~OrderProvider() { dispose(); }

void OrderProvider::notifyListeners() {
    if (!disposed_)
        AccountScopedHolder::notifyListeners();
}

QCoro::Task<> OrderProvider::fetchOrders(std::optional<qint64> branchId, bool refresh, QString search,
                                         std::optional<QString> status) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    if (disposed_)
        co_return;
    if (refresh) {
        token_ = std::move(token);
        search_ = std::move(search);
        status_ = std::move(status);
        branchId_ = branchId;
        co_await list_.reload(PagedListBase::Reload::ClearRows);
        co_return;
    }
    if (!list_.hasMore() || list_.isLoading() || list_.isLoadingMore())
        co_return;
    token_ = std::move(token);
    co_await list_.loadMore();
}

QCoro::Task<std::optional<OrderGroup>> OrderProvider::refreshOrder(qint64 orderId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return std::nullopt;
    QString token = *session;
    if (disposed_)
        co_return std::nullopt;
    const QPointer<OrderProvider> self(this);
    const quint64 epoch = accountEpoch();
    const quint64 generation = nextOrderGeneration(orderId);
    std::optional<OrderGroup> order;
    try {
        const Json reply = co_await service_.getOrderDetails(std::move(token), orderId);
        order = OrderGroup::fromJson(reply);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Lama cusbooneysiin karin dalabka: ") +
                                  errorTextOf(std::current_exception());
        co_return std::nullopt;
    }
    // An order of the account signed in before is no answer for this one.
    if (!self || self->disposed_ || self->accountEpoch() != epoch)
        co_return std::nullopt;
    // A read started before a newer read or an accepted change would put back an older order.
    if (self->isLatestOfOrder(orderId, generation))
        self->list_.replaceFirst(*order);
    co_return order;
}

quint64 OrderProvider::nextOrderGeneration(qint64 orderId) {
    const quint64 generation = ++orderGeneration_;
    orderGenerations_.insert(orderId, generation);
    return generation;
}

bool OrderProvider::isLatestOfOrder(qint64 orderId, quint64 generation) const {
    return orderGenerations_.value(orderId) == generation;
}

QCoro::Task<> OrderProvider::applyChangedOrder(qint64 orderId, Json reply) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    std::optional<OrderGroup> order;
    const Json &changed = json::field(reply, "order");
    if (changed.is_object()) {
        try {
            order = OrderGroup::fromJson(changed);
        } catch (const ReplyShapeError &) {
        }
    }
    if (order) {
        // The changed order is the newest: reads still on their way no longer land in the list.
        nextOrderGeneration(orderId);
        list_.replaceFirst(*order);
        co_return;
    }
    // The service has applied the change but sent no order to show: read it again.
    co_await refreshOrder(orderId);
}

QCoro::Task<> OrderProvider::updateOrderStatus(qint64 orderId, QString status) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    if (disposed_)
        co_return;
    const QPointer<OrderProvider> self(this);
    const quint64 epoch = accountEpoch();
    Json reply;
    try {
        const QString action = QStringLiteral("status|%1|%2").arg(orderId).arg(status);
        OrderService *service = &service_;
        QCoro::Task<Json> sent = sendAction<Json>(keys_, action, [=](QString key) {
            return service->updateOrderStatus(token, orderId, status, std::move(key));
        });
        reply = co_await std::move(sent);
    } catch (const ReplyShapeError &) {
        // Accepted (a 2xx answer) but not a map: the order is read again below.
    }
    if (!self || self->disposed_ || self->accountEpoch() != epoch)
        co_return;
    co_await self->applyChangedOrder(orderId, reply);
}

QCoro::Task<bool> OrderProvider::cancelOrder(qint64 orderId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    if (disposed_)
        co_return false;
    const QPointer<OrderProvider> self(this);
    const quint64 epoch = accountEpoch();
    OrderService *service = &service_;
    const QString action = QStringLiteral("cancel|%1").arg(orderId);
    QCoro::Task<bool> sent = sendAction<bool>(
        keys_, action, [=](QString key) { return service->cancelOrder(token, orderId, std::move(key)); });
    co_await std::move(sent);
    if (!self || self->disposed_ || self->accountEpoch() != epoch)
        co_return true;
    if (self->list_.removeAll(orderId) == 0)
        self->notifyListeners();
    co_return true;
}

QCoro::Task<> OrderProvider::addPaymentToOrder(qint64 orderId, QString amountText,
                                               qint64 financialAccountId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    if (disposed_)
        co_return;
    const QPointer<OrderProvider> self(this);
    const quint64 epoch = accountEpoch();
    const QString action =
        QStringLiteral("payment|%1|%2|%3").arg(orderId).arg(financialAccountId).arg(amountText);
    OrderService *service = &service_;
    QCoro::Task<Json> sent = sendAction<Json>(keys_, action, [=](QString key) {
        return service->addPayment(token, orderId, amountText, financialAccountId, std::move(key));
    });
    const Json reply = co_await std::move(sent);
    if (!self || self->disposed_ || self->accountEpoch() != epoch)
        co_return;
    co_await self->applyChangedOrder(orderId, reply);
}

QCoro::Task<> OrderProvider::deliverOrderOnCredit(qint64 orderId, QDate promisedDate, QString note) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    if (disposed_)
        co_return;
    const QPointer<OrderProvider> self(this);
    const QString action =
        QStringLiteral("credit|%1|%2|%3").arg(orderId).arg(promisedDate.toString(Qt::ISODate), note);
    OrderService *service = &service_;
    QCoro::Task<Json> sent = sendAction<Json>(keys_, action, [=](QString key) {
        return service->deliverOnCredit(token, orderId, promisedDate, note, std::move(key));
    });
    co_await std::move(sent);
    if (!self)
        co_return;
    // A read started before the delivery no longer lands in the list.
    self->nextOrderGeneration(orderId);
    self->notifyListeners();
}

QCoro::Task<DebtorsPage> OrderProvider::fetchDebtors(int page, QString phone, std::optional<QDate> startDate,
                                                     std::optional<QDate> endDate,
                                                     std::optional<qint64> branchId,
                                                     std::shared_ptr<ApiCancellation> cancellation) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return DebtorsPage();
    co_return co_await service_.getDebtorsList(*session, page, std::move(phone), startDate, endDate, branchId,
                                               std::move(cancellation));
}

QCoro::Task<Page<UpcomingOrder>>
OrderProvider::fetchUpcomingOrders(int page, std::optional<qint64> branchId,
                                   std::shared_ptr<ApiCancellation> cancellation) {
    Page<UpcomingOrder> shown;
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return shown;
    const UpcomingOrders read =
        co_await service_.getUpcomingOrders(*session, page, branchId, std::move(cancellation));
    shown.items = read.rows;
    shown.currentPage = read.currentPage;
    shown.lastPage = read.lastPage;
    shown.total = read.total;
    co_return shown;
}

QCoro::Task<OperationResult> OrderProvider::deliverOperation(PendingOperation operation) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return OperationResult();
    co_return co_await PendingOperations::deliver(std::move(operation), *session);
}

QCoro::Task<std::optional<QList<OrderGroup>>> OrderProvider::searchOrders(qint64 customerId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return std::nullopt;
    QString token = *session;
    try {
        QList<OrderGroup> orders = co_await service_.getCustomerOrders(std::move(token), customerId);
        co_return orders;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Cilad Search Orders: ") + errorTextOf(std::current_exception());
    }
    co_return std::nullopt;
}

void OrderProvider::dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    list_.dispose();
    unbindSession();
}

bool OrderProvider::clearAccountData() {
    if (disposed_)
        return false;
    const bool held = list_.clear();
    keys_->clear();
    orderGenerations_.clear();
    token_.clear();
    search_.clear();
    status_.reset();
    branchId_.reset();
    return held;
}
