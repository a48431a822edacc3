/*
 * Reads customer pages for the SMS picker with the token taken from the session at each read, and
 * holds the auth provider through a QPointer, which turns null when that provider is destroyed.
 */
#include "data/sms/sms_customer_reader.h"

#include "data/account/auth_provider.h"

#include <utility>

SmsCustomerReader::SmsCustomerReader(AuthProvider *auth) : auth_(auth) {}

QCoro::Task<Page<Customer>> SmsCustomerReader::read(std::optional<qint64> branchId, int page,
                                                    QString search) {
    QString token = requireSessionToken(auth_.data());
    QCoro::Task<Page<Customer>> reading =
        service_.getCustomers(std::move(token), branchId, page, std::move(search));
    co_return co_await std::move(reading);
}

void SmsCustomerReader::cancel() { service_.cancelPendingCustomerReads(); }

// Also empty once the auth provider is gone.
QString SmsCustomerReader::sessionIdentity() const { return auth_ ? auth_->sessionIdentity() : QString(); }
