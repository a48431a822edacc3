#pragma once

#include "core/api_client.h"
#include "core/json_fwd.h"
#include "core/money.h"
#include "core/service_reads.h"
#include "data/customers/customer.h"
#include "data/customers/customer_statement.h"
#include "data/request_session.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

// The client of the service's customer paths. Stateless but for its own list read still running: a
// new list read (or cancelPendingCustomerReads) cancels it, so that at most one list read of an
// instance is live. Every holder of a customer list makes its own instance; their reads never cancel
// one another. Failures reach the caller: AuthException from the client, ApiRequestCancelled for a
// cancelled list read, ReplyShapeError for a reply of the wrong shape.
class CustomerService {
public:
    static constexpr std::chrono::milliseconds listTimeout{15000};
    static constexpr std::chrono::milliseconds statementTimeout{15000};

    CustomerService();

    // GET "/customers": page `page` of the customers of `branchId` (none: every branch the caller may
    // see) whose name or phone holds `search`. The page's `currentPage` is the reply's "current_page"
    // (the asked page when absent) and `lastPage` is always set: the reply's "last_page", else the
    // next page when the reply holds a "next_page_url", else the current page. The session's
    // cancellation, when given, is the read's token (a caller cancelling it abandons the read); else
    // one is made.
    QCoro::Task<Page<Customer>> getCustomers(RequestSession session, std::optional<qint64> branchId, int page,
                                             QString search);
    void cancelPendingCustomerReads();
    bool hasPendingRead() const { return *pending_ != nullptr; }

    // The query of a list read, in the order it is sent: "page", "simple", then "branch_id" and
    // "search" (trimmed) when given.
    static FormFields listQuery(std::optional<qint64> branchId, int page, const QString &search);

    // POST "/customers" with the record's contact data, the branch given and the opening balance;
    // the created customer from the reply's "data".
    // The calls that change data send `idempotencyKey` (see ApiClient), a fresh one when empty.
    QCoro::Task<Customer> createCustomer(RequestSession session, Customer customer, qint64 branchId,
                                         QString idempotencyKey = {});
    // PUT "/customers/{id}" with the three contact fields only; the customer from the reply's "data".
    QCoro::Task<Customer> updateCustomer(RequestSession session, Customer customer);
    QCoro::Task<> deleteCustomer(RequestSession session, qint64 customerId);
    // GET "/customers/{id}/statement": the statement of the reply map.
    QCoro::Task<CustomerStatement> getStatement(RequestSession session, qint64 customerId);
    // POST "/customers/{id}/payment": a payment of the customer's opening debt.
    QCoro::Task<> addPayment(RequestSession session, qint64 customerId, Money amount, QString paymentDate,
                             qint64 financialAccountId, QString note, QString idempotencyKey = {});

private:
    // The slot of the pending read's token. Shared with the reads themselves, so that a read that
    // ends after its service is gone does not touch it.
    std::shared_ptr<std::shared_ptr<ApiCancellation>> pending_;
};
