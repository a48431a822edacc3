/*
 * Sends the requests of the customer paths and turns their replies into records, checking the
 * outer shape before any record is read. List and statement reads go through service::get with a
 * timeout and a cancellation token, while the calls that change data go through ApiClient. Only
 * the list read is entered in the shared slot `pending_`: getCustomers cancels the earlier read,
 * puts its own token there and takes it out again when it ends. A failure is thrown into the
 * awaiting caller, since nothing here catches one.
 */
#include "data/customers/customer_service.h"

#include "core/json.h"
#include "core/service_reads.h"

namespace {

QString customerPath(qint64 id) { return QStringLiteral("/customers/%1").arg(id); }

// A paging number of the list reply: the JSON number truncated, `fallback` when absent or null.
std::optional<int> pagingNumber(const Json &reply, const char *key) {
    const Json &value = json::field(reply, key);
    if (value.is_null())
        return std::nullopt;
    // A number sent as a text, such as "3", is refused here and fails the whole read.
    if (!value.is_number())
        throw ReplyShapeError(std::string("customers: \"") + key + "\" is not a number");
    // A number the helper gives no result for counts as 0, not as absent, so the caller's own
    // fallback is not used for it.
    return service::pagingNumber(value).value_or(0);
}

Customer dataRecord(const Json &reply) {
    // Create and update both wrap the customer in "data"; a list or null there is refused before
    // Customer reads it.
    const Json &data = json::field(reply, "data");
    if (!data.is_object())
        throw ReplyShapeError("customers: the reply holds no \"data\" map");
    return Customer::fromJson(data);
}

} // namespace

// The outer pointer is set once and always points to a slot, so the other methods test only the
// token inside it.
CustomerService::CustomerService() : pending_(std::make_shared<std::shared_ptr<ApiCancellation>>()) {}

FormFields CustomerService::listQuery(std::optional<qint64> branchId, int page, const QString &search) {
    FormFields query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("simple"), QStringLiteral("1")});
    if (branchId)
        query.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    // Trimmed before the test, so a search of blanks alone sends no "search" at all: " ali " sends
    // "ali", "  " sends nothing.
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        query.append({QStringLiteral("search"), trimmed});
    return query;
}

void CustomerService::cancelPendingCustomerReads() {
    if (*pending_)
        (*pending_)->cancel();
    // Emptied at once, not when the cancelled read ends, so hasPendingRead() is false straight
    // after a cancel.
    pending_->reset();
}

QCoro::Task<Page<Customer>> CustomerService::getCustomers(RequestSession session,
                                                          std::optional<qint64> branchId, int page,
                                                          QString search) {
    // Must come before the slot is overwritten below, or the older read's token would be lost and
    // that read would run on.
    cancelPendingCustomerReads();
    const std::shared_ptr<ApiCancellation> mine =
        session.cancellation ? session.cancellation : ApiCancellation::create();
    // A copy of the outer pointer, held by the coroutine: it keeps the slot alive even when the
    // service is destroyed during the wait.
    const auto slot = pending_;
    *slot = mine;
    // The slot forgets this read when it ends, unless a newer read has taken it.
    struct Release {
        std::shared_ptr<std::shared_ptr<ApiCancellation>> slot;
        std::shared_ptr<ApiCancellation> token;
        ~Release() {
            // Read A is running and B starts: the slot now holds B's token. When A ends, the
            // tokens differ and B stays registered; without this test A would wipe B's entry.
            if (*slot == token)
                slot->reset();
        }
    } release{slot, mine};

    FormFields query = listQuery(branchId, page, search);
    QString path = QStringLiteral("/customers");
    std::shared_ptr<ApiCancellation> readToken = mine;
    std::optional<std::chrono::milliseconds> timeout = listTimeout;
    const Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(query),
                                             std::move(readToken), timeout);
    // A cancel can arrive while the reply is already on its way back; such a reply is thrown away
    // here instead of reaching a caller who has moved on.
    mine->throwIfCancelled();
    if (!reply.is_object())
        throw ReplyShapeError("customers: the reply is not a map");
    Page<Customer> read;
    read.currentPage = pagingNumber(reply, "current_page").value_or(page);
    const std::optional<int> last = pagingNumber(reply, "last_page");
    // Without a "last_page", page 3 with a next page gives 4, and without one gives 3, so a caller
    // that compares the two numbers still knows whether to go on.
    read.lastPage =
        last ? *last : (json::has(reply, "next_page_url") ? read.currentPage + 1 : read.currentPage);
    const Json &data = json::field(reply, "data");
    if (!data.is_array())
        throw ReplyShapeError("customers: the reply holds no \"data\" list");
    read.items.reserve(static_cast<qsizetype>(data.size()));
    for (const Json &entry : data)
        read.items.append(Customer::fromJson(entry));
    read.reply = service::besideRows(reply);
    co_return read;
}

QCoro::Task<Customer> CustomerService::createCustomer(RequestSession session, Customer customer,
                                                      qint64 branchId, QString idempotencyKey) {
    // The branch is written after the record's own map, so the `branchId` argument wins over a
    // "branch_id" the map may hold.
    std::optional<Json> body = customer.toJson();
    (*body)["branch_id"] = branchId;
    const Json reply = co_await ApiClient::authPost(QStringLiteral("/customers"), std::move(session.token),
                                                    std::move(body), std::move(idempotencyKey));
    co_return dataRecord(reply);
}

QCoro::Task<Customer> CustomerService::updateCustomer(RequestSession session, Customer customer) {
    Json body = Json::object();
    // Picks three keys out of the full map, so nothing else the record holds is sent. `at` throws
    // when toJson leaves one of them out.
    const Json full = customer.toJson();
    for (const char *key : {"name", "phone", "address"})
        body[key] = full.at(key);
    const Json reply = co_await ApiClient::authPut(customerPath(customer.id), std::move(session.token), body);
    co_return dataRecord(reply);
}

QCoro::Task<> CustomerService::deleteCustomer(RequestSession session, qint64 customerId) {
    co_await ApiClient::authDelete(customerPath(customerId), std::move(session.token));
}

QCoro::Task<CustomerStatement> CustomerService::getStatement(RequestSession session, qint64 customerId) {
    FormFields none;
    // The statement read uses the caller's token only and never enters the slot, so a new list
    // read does not cancel it.
    std::shared_ptr<ApiCancellation> cancellation = session.cancellation;
    std::optional<std::chrono::milliseconds> timeout = statementTimeout;
    QString path = customerPath(customerId) + QStringLiteral("/statement");
    Json reply = co_await service::get(std::move(path), std::move(session.token), std::move(none),
                                       std::move(cancellation), timeout);
    if (!reply.is_object())
        throw ReplyShapeError("customer statement: the reply is not a map");
    co_return CustomerStatement::fromJson(reply);
}

QCoro::Task<> CustomerService::addPayment(RequestSession session, qint64 customerId, Money amount,
                                          QString paymentDate, qint64 financialAccountId, QString note,
                                          QString idempotencyKey) {
    // All four keys are sent each time, the note even when it is empty. The reply is not read, so
    // a caller who wants the new figures has to fetch the statement again.
    std::optional<Json> body = Json{{"amount", amount.toJson()},
                                    {"payment_date", json::toStd(paymentDate)},
                                    {"financial_account_id", financialAccountId},
                                    {"note", json::toStd(note)}};
    QString path = customerPath(customerId) + QStringLiteral("/payment");
    co_await ApiClient::authPost(std::move(path), std::move(session.token), std::move(body),
                                 std::move(idempotencyKey));
}
