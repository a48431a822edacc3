#pragma once

#include "core/action_keys.h"
#include "core/json_fwd.h"
#include "core/money.h"
#include "core/paged_list.h"
#include "data/customers/customer.h"
#include "data/customers/customer_service.h"
#include "data/customers/customer_statement.h"
#include "data/write_outcome.h"

#include "data/account/account_scoped.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The customers of one branch as the customer pages show them: the list, loaded page by page for a
// search text (a PagedList over the holder's own CustomerService), the writes of the customer form
// and list, and the statement and opening-debt payment of the customer page. None of its operations
// throws: a list load's failure ends in `error()`; a write of the form or the list returns its own
// outcome and leaves the list's error and loading state alone. Like every holder of business data it
// empties with a change of account.
class CustomerProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    // The failure text of a list load that the service did not refuse itself.
    static const QString loadFailedText;
    // The failure text of a deletion that the service did not refuse itself.
    static const QString unexpectedFailureText;
    // The service's validation messages, reworded for the form (lower-case phrase, display text).
    static const QList<QPair<QString, QString>> &validationPhrases();

    explicit CustomerProvider(QObject *parent = nullptr);
    ~CustomerProvider() override; // disposes

    const QList<Customer> &customers() const { return list_.items(); }
    // The list the customer list page shows (rows, paging, loading flags, error).
    const PagedList<Customer> &list() const { return list_; }
    // A first-page load or a prepared search, or a write (create, update, delete, payment), runs.
    // The list page's busy state; a form reads its own save's state, never this.
    bool isLoading() const { return list_.isLoading() || writes_ > 0; }
    bool isLoadingMore() const { return list_.isLoadingMore(); }
    // The list's error (of its last load).
    const std::optional<QString> &error() const { return list_.error(); }
    const std::optional<CustomerStatement> &statement() const { return statement_; }
    // The customer whose statement `statement()` holds; none while none is held.
    std::optional<qint64> statementCustomerId() const { return statementCustomerId_; }
    quint64 requestGeneration() const { return list_.generation(); }
    std::optional<qint64> loadedBranchId() const { return loadedBranchId_; }
    const std::optional<QString> &loadedToken() const { return loadedToken_; }
    bool firstPageLoaded() const { return list_.firstPageLoaded(); }
    const QString &searchQuery() const { return searchQuery_; }
    bool isDisposed() const { return disposed_; }
    int nextPage() const { return list_.nextPage(); }
    int lastPage() const { return list_.lastPage(); }
    bool hasMore() const { return list_.hasMore(); }
    CustomerService &service() { return service_; }
    // One page of the customers of a branch matching `search`, for a picker: read apart from the held
    // list, through a service of its own (the list's reads never cancel it, nor it theirs). Keeps no
    // state; without a session token it fails as a refused sign-in (401).
    QCoro::Task<Page<Customer>> readPickerPage(std::optional<qint64> branchId, int page, QString search,
                                               std::shared_ptr<ApiCancellation> cancellation);

    // The first page afresh (with `refresh`, a change of branch or token, or while the first page
    // never arrived), else the next page of the held search. Rows of another branch or token go at
    // once; a refresh of the same ones keeps the old rows until the new first page replaces them.
    QCoro::Task<> fetchCustomers(std::optional<qint64> branchId, bool refresh);
    // Holds the trimmed text as the search, then loads its first page.
    QCoro::Task<> searchCustomer(QString text, std::optional<qint64> branchId);
    // A search typed but not yet sent (its debounce runs): the running load is dropped and the rows
    // shown become unconfirmed until the search's first page arrives.
    void prepareSearch(const QString &text);
    // Abandons any running or prepared load without notifying (the list page closes).
    void cancelSearch();

    // Creates the customer in `branchId`, then reloads that branch's first page (a failed reload is
    // the list's error, the customer is saved all the same).
    QCoro::Task<WriteOutcome> createCustomer(Customer customer, qint64 branchId);
    // Updates the contact data; the row with its id takes the record as given.
    QCoro::Task<WriteOutcome> updateCustomer(Customer customer);
    // Deletes the customer; its row goes when deleted.
    QCoro::Task<WriteOutcome> deleteCustomer(qint64 customerId);
    // Reads the statement into `statement()`; a failure keeps the previous one. Only the answer of the
    // read asked for last may land: a late answer of an earlier read (another customer's, or an older
    // one of the same customer) is dropped.
    QCoro::Task<> fetchStatement(qint64 customerId);
    // Forgets the held statement (a customer page opens), so that no page shows another customer's;
    // an answer still on its way is dropped as well.
    void clearStatement();
    // Records a payment of the opening debt, then re-reads the statement. A payment whose answer was
    // lost ends `unknown` (it may have been recorded) with the statement read again; the very same
    // payment repeated then carries the same key. The service's refusal (an amount above the debt)
    // ends `refused` with its text.
    QCoro::Task<WriteOutcome> makePayment(qint64 customerId, Money amount, QString paymentDate,
                                          qint64 financialAccountId, QString note);

    // Forgets the list's error and the held statement.
    void clearErrors();
    // The SMS page's hook after a send: the holder keeps nothing beyond the list, which stays.
    void clearAllCustomersCache() {}
    void dispose();

    void notifyListeners();

protected:
    bool clearAccountData() override;

private:
    // fetchCustomers, after holding `search` (when given) as the search.
    QCoro::Task<> loadCustomers(std::optional<qint64> branchId, bool refresh, std::optional<QString> search);
    QCoro::Task<WriteOutcome> saveCustomer(Customer customer, std::optional<qint64> createIn);
    // How a failed create or update is told (a refusal's messages reworded for the form).
    static holder_call::Rules saveRules();
    void beginWrite();
    void endWrite();

    CustomerService service_;
    CustomerService pickerService_;
    // The Idempotency-Keys of new customers and payments, kept while their outcome is unknown.
    std::shared_ptr<ActionKeys> keys_ = std::make_shared<ActionKeys>();
    PagedList<Customer> list_;
    std::optional<CustomerStatement> statement_;
    std::optional<qint64> statementCustomerId_;
    quint64 statementGeneration_ = 0; // counts statement reads and clearings up
    std::optional<qint64> loadedBranchId_;
    std::optional<QString> loadedToken_;
    QString searchQuery_;
    int writes_ = 0;
    bool disposed_ = false;
};
