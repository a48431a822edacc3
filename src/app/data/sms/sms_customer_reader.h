#pragma once

#include "core/service_reads.h"
#include "data/customers/customer.h"
#include "data/customers/customer_service.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

class AuthProvider;

// The customer pages the SMS send tab's picker reads, through a customer service of its own: cancelling
// its read touches no read of another page. Reads the session's token itself.
class SmsCustomerReader {
public:
    explicit SmsCustomerReader(AuthProvider *auth);

    // Page `page` of the customers of `branchId` (none: every branch the user may see) whose name or
    // phone holds `search` (sent only when it is not blank). A new read cancels the one in flight.
    QCoro::Task<Page<Customer>> read(std::optional<qint64> branchId, int page, QString search);
    void cancel();
    // Changes whenever the signed-in account or its token changes; empty without a session.
    QString sessionIdentity() const;

private:
    QPointer<AuthProvider> auth_;
    CustomerService service_;
};
