/*
 * Holds one paged customer list, one statement and a count of running writes, and notifies
 * observers as they change. A list load first stores branch, token and search in members, because
 * the list's page callback takes them from there. Writes and statement reads go through call(),
 * and each looks again at dropped() and disposed_ after its co_await, since the account may have
 * changed or the holder been disposed meanwhile. A statement answer must also belong to the newest
 * statementGeneration_.
 */
#include "data/customers/customer_provider.h"

#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/field_errors.h"
#include "core/json.h"

#include <QtDebug>

#include <exception>

const QString CustomerProvider::loadFailedText = PagedListBase::defaultFailureText;
const QString CustomerProvider::unexpectedFailureText = QStringLiteral("Qalad lama filaan ah ayaa dhacay.");

const QList<QPair<QString, QString>> &CustomerProvider::validationPhrases() {
    static const QString taken = QStringLiteral("Lama isticmaali karo (Horay ayaa loo qaatay).");
    static const QString shortNumber = QStringLiteral("Lambarku waa inuu ka badnaadaa 7 god.");
    // The first phrase found wins, so the order counts. Phrases must be in lower case, because the
    // message is lowered before the search.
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

// The page callback uses loadedToken_, loadedBranchId_ and searchQuery_, which are declared after
// list_ and so are not yet constructed at this point; it may run only once the constructor's body
// is reached. It reads them anew for each page.
CustomerProvider::CustomerProvider(QObject *parent)
    : AccountScopedHolder(parent), list_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          // The read's token is the service's pending read: cancelling one cancels the other.
          return service_.getCustomers({loadedToken_.value_or(QString()), std::move(cancellation)},
                                       loadedBranchId_, page, searchQuery_);
      }) {
    list_.setFailureText(loadFailedText);
    connect(&list_, &PagedListBase::changed, this, &CustomerProvider::notifyListeners);
}

CustomerProvider::~CustomerProvider() { dispose(); }

// Silent once disposed, so a late change of the list or the end of a write no longer reaches
// observers.
void CustomerProvider::notifyListeners() {
    if (!disposed_)
        AccountScopedHolder::notifyListeners();
}

QCoro::Task<> CustomerProvider::fetchCustomers(std::optional<qint64> branchId, bool refresh) {
    return loadCustomers(branchId, refresh, std::nullopt);
}

QCoro::Task<> CustomerProvider::searchCustomer(QString text, std::optional<qint64> branchId) {
    return loadCustomers(branchId, true, text.trimmed());
}

QCoro::Task<> CustomerProvider::loadCustomers(std::optional<qint64> branchId, bool refresh,
                                              std::optional<QString> search) {
    if (disposed_ || !hasSession())
        co_return;
    // The list reads with the session it was loaded for: another one is another list.
    const RequestSession session = listSession();
    // An empty text is a search too and lifts the filter; without a given search the held one
    // stays.
    if (search)
        searchQuery_ = *search;
    const bool contextChanged = branchId != loadedBranchId_ || loadedToken_ != session.token;
    // A plain fetch during a load is ignored, so repeated calls for the next page do not pile up.
    // isLoading() counts writes as well, so it is also ignored while a save runs. A refresh or a
    // new context passes.
    if (!refresh && !contextChanged && (isLoading() || isLoadingMore()))
        co_return;
    if (refresh || contextChanged || !list_.firstPageLoaded()) {
        // Both must be set before the reload, whose page callback reads them. With branch 3 held,
        // a call for branch 4 makes contextChanged true and the rows of branch 3 are cleared; a
        // refresh of branch 3 keeps them.
        loadedToken_ = session.token;
        loadedBranchId_ = branchId;
        co_await list_.reload(contextChanged ? PagedListBase::Reload::ClearRows
                                             : PagedListBase::Reload::KeepRows);
        co_return;
    }
    if (!list_.hasMore() || isLoadingMore() || isLoading())
        co_return;
    co_await list_.loadMore();
}

void CustomerProvider::prepareSearch(const QString &text) {
    if (disposed_)
        return;
    // Held at once, so that the next fetchCustomers, which brings no search of its own, already
    // uses this text.
    searchQuery_ = text.trimmed();
    list_.prepare();
}

void CustomerProvider::cancelSearch() { list_.cancel(); }

void CustomerProvider::beginWrite() {
    // A count rather than a flag, because writes can overlap: when one of two ends, the holder is
    // still busy.
    ++writes_;
    notifyListeners();
}

void CustomerProvider::endWrite() {
    // Held at 0 or above because clearAccountData may have zeroed the count while a write was
    // running.
    writes_ = std::max(0, writes_ - 1);
    notifyListeners();
}

QCoro::Task<Page<Customer>> CustomerProvider::readPickerPage(std::optional<qint64> branchId, int page,
                                                             QString search,
                                                             std::shared_ptr<ApiCancellation> cancellation) {
    CustomerService *service = &pickerService_;
    QCoro::Task<Called<Page<Customer>>> reading = call(
        [=](RequestSession session) {
            return service->getCustomers(std::move(session), branchId, page, search);
        },
        {.cancellation = std::move(cancellation)});
    Called<Page<Customer>> read = co_await std::move(reading);
    // Unlike the holder's other operations this one throws: the caller gets either a page or an
    // exception. A failure is passed on unchanged.
    if (read.failure)
        std::rethrow_exception(read.failure);
    // Neither a failure nor a value means there is no answer to use, which is told as a refused
    // sign-in.
    if (!read.value)
        throw AuthException(QStringLiteral("Unauthenticated."), 401);
    co_return std::move(*read.value);
}

QCoro::Task<WriteOutcome> CustomerProvider::createCustomer(Customer customer, qint64 branchId) {
    return saveCustomer(std::move(customer), branchId);
}

QCoro::Task<WriteOutcome> CustomerProvider::updateCustomer(Customer customer) {
    return saveCustomer(std::move(customer), std::nullopt);
}

holder_call::Rules CustomerProvider::saveRules() {
    return {.prefix = ExceptionPrefix::kept,
            .unexpectedText = QStringLiteral("Qalad: ") + unexpectedFailureText,
            .failureText =
                [](const std::exception &failure) {
                    // A refusal of this type is shown in its own words; other failures get the
                    // "Qalad: " prefix before their text.
                    if (const auto *refused = dynamic_cast<const AuthException *>(&failure))
                        return refused->message;
                    return QStringLiteral("Qalad: ") + QString::fromUtf8(failure.what());
                },
            .fieldText =
                [](const QString &message) {
                    // "The phone field is required." contains "required" and becomes that entry's
                    // display text. A message without a known phrase is returned as it came, in
                    // its original case.
                    const QString lower = message.toLower();
                    for (const auto &[phrase, display] : validationPhrases()) {
                        if (lower.contains(phrase))
                            return display;
                    }
                    return message;
                }};
}

// A branch in createIn means a new customer, none means an update of the customer with the given
// id.
QCoro::Task<WriteOutcome> CustomerProvider::saveCustomer(Customer customer, std::optional<qint64> createIn) {
    if (disposed_ || !hasSession())
        co_return WriteOutcome::dropped();
    beginWrite();
    QCoro::Task<Called<Customer>> sending = call(
        [this, customer, createIn](RequestSession session) -> QCoro::Task<Customer> {
            if (!createIn)
                return service_.updateCustomer(std::move(session), customer);
            // Names the action by branch and full body, so the same form sent again to the same
            // branch is the same action, while a changed phone makes another. The body goes in
            // last, so a "%1" typed in a name is not taken for a placeholder.
            const QString action =
                QStringLiteral("create|%1|%2").arg(*createIn).arg(json::dumpText(customer.toJson()));
            CustomerService *service = &service_;
            const qint64 branchId = *createIn;
            // The inner callback captures copies and the service pointer, so it does not rely on
            // the locals of the enclosing lambda.
            return sendAction<Customer>(keys_, action, [=](QString key) {
                return service->createCustomer(session, customer, branchId, std::move(key));
            });
        },
        saveRules());
    const Called<Customer> sent = co_await std::move(sending);
    // The count is not lowered here: clearAccountData sets it to 0, and lowering it again could
    // take away a write begun since.
    if (sent.dropped() || disposed_)
        co_return WriteOutcome::dropped();
    // Updates and failed creates end here; only a created customer goes on to the reload. The
    // updated row takes the record that was submitted, not the one the service answered with.
    if (!sent.ok() || !createIn) {
        if (sent.ok())
            list_.replaceFirst(customer);
        endWrite();
        co_return sent.outcome;
    }
    // The new customer shows on the branch's first page; a failed reload only sets the list's error.
    // The reload starts (the list is loading) before the write ends, so the list stays busy throughout.
    QCoro::Task<> reload = fetchCustomers(*createIn, true);
    endWrite();
    co_await std::move(reload);
    co_return WriteOutcome::saved();
}

QCoro::Task<WriteOutcome> CustomerProvider::deleteCustomer(qint64 customerId) {
    // Without a session the call would not start: no write to count.
    if (disposed_ || !hasSession())
        co_return WriteOutcome::dropped();
    beginWrite();
    holder_call::Rules rules{.prefix = ExceptionPrefix::kept, .unexpectedText = unexpectedFailureText};
    QCoro::Task<Called<void>> deleting =
        call([this, customerId](
                 RequestSession session) { return service_.deleteCustomer(std::move(session), customerId); },
             std::move(rules));
    const Called<void> sent = co_await std::move(deleting);
    if (sent.dropped() || disposed_)
        co_return WriteOutcome::dropped();
    endWrite();
    // The row stays on a failure, so the list never hides a customer whose deletion was not
    // confirmed.
    if (sent.ok())
        list_.removeAll(customerId);
    co_return sent.outcome;
}

QCoro::Task<> CustomerProvider::fetchStatement(qint64 customerId) {
    if (disposed_)
        co_return;
    // A newer read (of this customer or another) or a clearing owns the slot once it counts up.
    QCoro::Task<Called<CustomerStatement>> reading =
        call([this, customerId](
                 RequestSession session) { return service_.getStatement(std::move(session), customerId); },
             {.generation = &statementGeneration_});
    Called<CustomerStatement> read = co_await std::move(reading);
    if (read.dropped() || disposed_)
        co_return;
    // The previous statement and its customer id both stay, so statement() may belong to another
    // customer than the one asked for; statementCustomerId() tells which.
    if (!read.value) {
        qDebug("Customer statement fetch failed.");
        co_return;
    }
    statement_ = std::move(read.value);
    statementCustomerId_ = customerId;
    notifyListeners();
}

void CustomerProvider::clearStatement() {
    // Counted up before the early return, so that a read still on its way is dropped even when
    // nothing is held yet.
    ++statementGeneration_;
    if (!statement_ && !statementCustomerId_)
        return;
    statement_.reset();
    statementCustomerId_.reset();
    notifyListeners();
}

QCoro::Task<WriteOutcome> CustomerProvider::makePayment(qint64 customerId, Money amount, QString paymentDate,
                                                        qint64 financialAccountId, QString note) {
    if (disposed_ || !hasSession())
        co_return WriteOutcome::dropped();
    beginWrite();
    // All five values make up the action: a payment that differs only in its note is a new one
    // with its own key. The note is filled in last, so a "%4" typed in it stays plain text.
    const QString action = QStringLiteral("payment|%1|%2|%3|%4|%5")
                               .arg(customerId)
                               .arg(amount.text(), paymentDate)
                               .arg(financialAccountId)
                               .arg(note);
    QCoro::Task<Called<void>> sending = call(
        [=, this](RequestSession session) {
            CustomerService *service = &service_;
            return sendAction<void>(keys_, action, [=](QString key) {
                return service->addPayment(session, customerId, amount, paymentDate, financialAccountId, note,
                                           std::move(key));
            });
        },
        {.unknownText = ApiClient::outcomeUnknownText});
    const Called<void> sent = co_await std::move(sending);
    if (sent.dropped() || disposed_)
        co_return WriteOutcome::dropped();
    endWrite();
    // A refusal (an amount above the debt) is told beside the amount; it changed nothing.
    if (const std::optional<QString> refusal = sent.ok() ? std::nullopt : refusalTextOf(sent.failure))
        co_return WriteOutcome::refused(*refusal, sent.outcome.fieldErrors);
    // The outcome is the payment's own: a failed re-read of the statement does not alter it. The
    // write has already ended, so isLoading() does not cover this re-read, but the caller resumes
    // only after it.
    const WriteOutcome outcome = sent.outcome;
    // Recorded, or it may have been: the statement shows what the service holds.
    if (outcome.isSaved() || outcome.kind == WriteOutcome::Kind::unknown)
        co_await fetchStatement(customerId);
    co_return outcome;
}

void CustomerProvider::clearErrors() {
    list_.setError(std::nullopt, false);
    statement_.reset();
    statementCustomerId_.reset();
    // A statement read still running is dropped too, else it would bring back what was just
    // forgotten.
    ++statementGeneration_;
    notifyListeners();
}

void CustomerProvider::dispose() {
    if (disposed_)
        return;
    // Set before the rest, so that anything the steps below set off finds the holder disposed. The
    // destructor calls dispose() again, which then returns at once.
    disposed_ = true;
    list_.dispose();
    service_.cancelPendingCustomerReads();
    unbindSession();
}

bool CustomerProvider::clearAccountData() {
    if (disposed_)
        return false;
    // Called on its own line because inside the || chain below it could be skipped and the old
    // rows would stay.
    bool held = list_.clear();
    held = held || statement_ || writes_ > 0;
    service_.cancelPendingCustomerReads();
    // The kept keys go with the account, so a payment left unknown before the change is not
    // resumed under its old key.
    keys_->clear();
    statement_.reset();
    statementCustomerId_.reset();
    ++statementGeneration_;
    loadedBranchId_.reset();
    loadedToken_.reset();
    searchQuery_.clear();
    // Writes still under way return early when their answer is dropped, without endWrite();
    // without this reset the holder would stay busy.
    writes_ = 0;
    return held;
}
