#include "data/customers/customer_provider.h"

#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/field_errors.h"
#include "core/json.h"
#include "core/request_outcome.h"

#include <QPointer>
#include <QtDebug>

const QString CustomerProvider::loadFailedText = PagedListBase::defaultFailureText;
const QString CustomerProvider::unexpectedFailureText = QStringLiteral("Qalad lama filaan ah ayaa dhacay.");

const QList<QPair<QString, QString>> &CustomerProvider::validationPhrases() {
    static const QString taken = QStringLiteral("Lama isticmaali karo (Horay ayaa loo qaatay).");
    static const QString shortNumber = QStringLiteral("Lambarku waa inuu ka badnaadaa 7 god.");
    static const QList<QPair<QString, QString>> phrases{
        {QStringLiteral("has already been taken"), taken},
        {QStringLiteral("already been taken"), taken},
        {QStringLiteral("horay ayaa looga diiwaangaliyay"), taken},
        {QStringLiteral("required"), QStringLiteral("Waa qasab inaad buuxiso.")},
        {QStringLiteral("must be a number"), QStringLiteral("Waa inay nambaro noqotaa.")},
        {QStringLiteral("min. 7"), shortNumber},
        {QStringLiteral("at least 7"), shortNumber},
    };
    return phrases;
}

CustomerProvider::CustomerProvider(QObject *parent)
    : AccountScopedHolder(parent), list_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          // The read's token is the service's pending read: cancelling one cancels the other.
          return service_.getCustomers(loadedToken_.value_or(QString()), loadedBranchId_, page, searchQuery_,
                                       std::move(cancellation));
      }) {
    list_.setFailureText(loadFailedText);
    connect(&list_, &PagedListBase::changed, this, &CustomerProvider::notifyListeners);
}

CustomerProvider::~CustomerProvider() { dispose(); }

void CustomerProvider::notifyListeners() {
    if (!disposed_)
        AccountScopedHolder::notifyListeners();
}

QCoro::Task<> CustomerProvider::fetchCustomers(std::optional<qint64> branchId, bool refresh) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    if (disposed_)
        co_return;
    const bool contextChanged = branchId != loadedBranchId_ || loadedToken_ != token;
    if (!refresh && !contextChanged && (isLoading() || isLoadingMore()))
        co_return;
    if (refresh || contextChanged || !list_.firstPageLoaded()) {
        loadedToken_ = token;
        loadedBranchId_ = branchId;
        co_await list_.reload(contextChanged ? PagedListBase::Reload::ClearRows
                                             : PagedListBase::Reload::KeepRows);
        co_return;
    }
    if (!list_.hasMore() || isLoadingMore() || isLoading())
        co_return;
    co_await list_.loadMore();
}

QCoro::Task<> CustomerProvider::searchCustomer(QString text, std::optional<qint64> branchId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    if (disposed_)
        co_return;
    searchQuery_ = text.trimmed();
    co_await fetchCustomers(branchId, true);
}

void CustomerProvider::prepareSearch(const QString &text) {
    if (disposed_)
        return;
    searchQuery_ = text.trimmed();
    list_.prepare();
}

void CustomerProvider::cancelSearch() { list_.cancel(); }

void CustomerProvider::beginWrite() {
    ++writes_;
    notifyListeners();
}

void CustomerProvider::endWrite() {
    writes_ = std::max(0, writes_ - 1);
    notifyListeners();
}

QCoro::Task<Page<Customer>> CustomerProvider::readPickerPage(std::optional<qint64> branchId, int page,
                                                             QString search,
                                                             std::shared_ptr<ApiCancellation> cancellation) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        throw AuthException(QStringLiteral("Unauthenticated."), 401);
    co_return co_await pickerService_.getCustomers(*session, branchId, page, std::move(search),
                                                   std::move(cancellation));
}

QCoro::Task<WriteOutcome> CustomerProvider::createCustomer(Customer customer, qint64 branchId) {
    return saveCustomer(std::move(customer), branchId);
}

QCoro::Task<WriteOutcome> CustomerProvider::updateCustomer(Customer customer) {
    return saveCustomer(std::move(customer), std::nullopt);
}

QCoro::Task<WriteOutcome> CustomerProvider::saveCustomer(Customer customer, std::optional<qint64> createIn) {
    const std::optional<QString> session = sessionToken();
    if (!session || disposed_)
        co_return WriteOutcome::dropped();
    QString token = *session;
    const QPointer<CustomerProvider> self(this);
    const quint64 epoch = accountEpoch();
    beginWrite();
    std::exception_ptr failure;
    try {
        if (createIn) {
            const Json body = customer.toJson();
            const QString action = QStringLiteral("create|%1|%2").arg(*createIn).arg(json::dumpText(body));
            CustomerService *service = &service_;
            const qint64 branchId = *createIn;
            QCoro::Task<Customer> sent = sendAction<Customer>(keys_, action, [=](QString key) {
                return service->createCustomer(token, customer, branchId, std::move(key));
            });
            co_await std::move(sent);
        } else
            co_await service_.updateCustomer(token, customer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_ || accountEpoch() != epoch)
        co_return WriteOutcome::dropped();
    if (failure) {
        endWrite();
        co_return saveFailure(failure);
    }
    if (createIn) {
        // The new customer shows on the branch's first page; a failed reload only sets the list's error.
        co_await fetchCustomers(*createIn, true);
        if (!self || disposed_ || accountEpoch() != epoch)
            co_return WriteOutcome::dropped();
    } else {
        list_.replaceFirst(customer);
    }
    endWrite();
    co_return WriteOutcome::saved();
}

WriteOutcome CustomerProvider::saveFailure(std::exception_ptr failure) {
    QString text;
    QMap<QString, QString> fieldErrors;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiRequestCancelled &) {
        return WriteOutcome::dropped();
    } catch (const AuthException &e) {
        text = e.message;
        if (e.errors && e.errors->is_object()) {
            for (const FieldError &error : fieldErrorsOf(*e.errors)) {
                const QString &message = error.messages.front();
                const QString lower = message.toLower();
                QString shown = message;
                for (const auto &[phrase, display] : validationPhrases()) {
                    if (lower.contains(phrase)) {
                        shown = display;
                        break;
                    }
                }
                fieldErrors.insert(error.field, shown);
            }
        }
    } catch (const std::exception &e) {
        text = QStringLiteral("Qalad: ") + QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Qalad: ") + unexpectedFailureText;
    }
    if (isOutcomeUnknown(failure))
        return WriteOutcome::unknown(text);
    if (!fieldErrors.isEmpty())
        return WriteOutcome::refused(text, fieldErrors);
    return WriteOutcome::failed(text);
}

QCoro::Task<WriteOutcome> CustomerProvider::deleteCustomer(qint64 customerId) {
    if (disposed_)
        co_return WriteOutcome::dropped();
    beginWrite();
    holder_call::Rules rules{.prefix = ExceptionPrefix::kept, .unexpectedText = unexpectedFailureText};
    QCoro::Task<Called<void>> deleting = call(
        [this, customerId](RequestSession session) {
            return service_.deleteCustomer(std::move(session.token), customerId);
        },
        std::move(rules));
    const Called<void> sent = co_await std::move(deleting);
    if (sent.dropped() || disposed_)
        co_return WriteOutcome::dropped();
    endWrite();
    if (sent.ok())
        list_.removeAll(customerId);
    co_return sent.outcome;
}

QCoro::Task<> CustomerProvider::fetchStatement(qint64 customerId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    if (disposed_)
        co_return;
    const QPointer<CustomerProvider> self(this);
    const quint64 epoch = accountEpoch();
    const quint64 generation = ++statementGeneration_;
    std::optional<CustomerStatement> statement;
    try {
        statement = co_await service_.getStatement(std::move(token), customerId);
    } catch (...) {
        qDebug("Customer statement fetch failed.");
    }
    if (!statement || !self || disposed_ || accountEpoch() != epoch)
        co_return;
    // A newer read (of this customer or another) or a clearing owns the slot now.
    if (generation != statementGeneration_)
        co_return;
    statement_ = std::move(statement);
    statementCustomerId_ = customerId;
    notifyListeners();
}

void CustomerProvider::clearStatement() {
    ++statementGeneration_;
    if (!statement_ && !statementCustomerId_)
        return;
    statement_.reset();
    statementCustomerId_.reset();
    notifyListeners();
}

QCoro::Task<bool> CustomerProvider::makePayment(qint64 customerId, Money amount, QString paymentDate,
                                                qint64 financialAccountId, QString note) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    if (disposed_)
        co_return false;
    const QPointer<CustomerProvider> self(this);
    const quint64 epoch = accountEpoch();
    paymentRefusal_.reset();
    beginWrite();
    paymentOutcomeUnknown_ = false;
    std::exception_ptr failure;
    try {
        const QString action = QStringLiteral("payment|%1|%2|%3|%4|%5")
                                   .arg(customerId)
                                   .arg(amount.text(), paymentDate)
                                   .arg(financialAccountId)
                                   .arg(note);
        CustomerService *service = &service_;
        QCoro::Task<void> sent = sendAction<void>(keys_, action, [=](QString key) {
            return service->addPayment(token, customerId, amount, paymentDate, financialAccountId, note,
                                       std::move(key));
        });
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_ || accountEpoch() != epoch)
        co_return false;
    if (failure) {
        paymentRefusal_ = refusalTextOf(failure);
        list_.setError(requestOutcomeText(failure, ApiClient::outcomeUnknownText), false);
        if (ActionKeys::isOutcomeUnknown(failure)) {
            // It may have been recorded: the statement shows what the service holds.
            paymentOutcomeUnknown_ = true;
            co_await fetchStatement(customerId);
            if (!self || disposed_ || accountEpoch() != epoch)
                co_return false;
        }
        endWrite();
        co_return false;
    }
    co_await fetchStatement(customerId);
    if (!self || disposed_ || accountEpoch() != epoch)
        co_return false;
    endWrite();
    co_return true;
}

void CustomerProvider::clearErrors() {
    list_.setError(std::nullopt, false);
    statement_.reset();
    statementCustomerId_.reset();
    ++statementGeneration_;
    notifyListeners();
}

void CustomerProvider::dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    list_.dispose();
    service_.cancelPendingCustomerReads();
    unbindSession();
}

bool CustomerProvider::clearAccountData() {
    if (disposed_)
        return false;
    bool held = list_.clear();
    held = held || statement_ || writes_ > 0;
    service_.cancelPendingCustomerReads();
    keys_->clear();
    paymentOutcomeUnknown_ = false;
    paymentRefusal_.reset();
    statement_.reset();
    statementCustomerId_.reset();
    ++statementGeneration_;
    loadedBranchId_.reset();
    loadedToken_.reset();
    searchQuery_.clear();
    writes_ = 0;
    return held;
}
