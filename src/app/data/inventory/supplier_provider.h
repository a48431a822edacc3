#pragma once

#include "core/json_fwd.h"
#include "data/account/account_scoped.h"
#include "data/inventory/supplier.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <optional>

// The suppliers, the statement of the supplier now open, and the payment of a debt. Like every holder
// of business data, it empties with a change of account. No operation throws: each reports through
// its result and `errorMessage()`.
//
// A change the service applied is a success even when its reply cannot be read: the list (and for a
// payment the statement) is then read again, so that what shows is the service's. A change whose
// outcome is unknown (sent, no answer) reads the list again and fails with `outcomeUnknown()` set:
// the caller says it may have gone through and never offers a plain retry.
class SupplierProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;
    ~SupplierProvider() override;

    const QList<Supplier> &suppliers() const { return suppliers_; }
    bool isLoading() const { return loads_ > 0; }
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    // The last failed change may have been applied.
    bool outcomeUnknown() const { return outcomeUnknown_; }

    std::optional<qint64> statementSupplierId() const { return statementSupplierId_; }
    const QList<SupplierStatementRow> &statement() const { return statement_; }
    bool isStatementLoading() const { return statementLoading_; }
    const std::optional<QString> &statementError() const { return statementError_; }

    QCoro::Task<> fetchSuppliers();
    // The list is sorted by name afterwards, by code units (capitals first), not by language.
    QCoro::Task<bool> addSupplier(QString name, QString phone, QString address,
                                  std::optional<qint64> branchId);
    // The changed supplier takes the place of the first with its id; the list is not sorted again.
    QCoro::Task<bool> updateSupplier(qint64 id, QString name, QString phone, QString address,
                                     std::optional<qint64> branchId);
    // Not optimistic: the supplier leaves the list once the service has deleted it.
    QCoro::Task<bool> deleteSupplier(qint64 id);
    // Only the newest statement load lands.
    QCoro::Task<> fetchStatement(qint64 supplierId);
    // POST "/supplier-payments" with the payment; the paid supplier's debt becomes the service's
    // "new_supplier_balance" and its statement is read again.
    QCoro::Task<bool> makePayment(SupplierPaymentRequest payment, QString idempotencyKey = {});

protected:
    bool clearAccountData() override;

private:
    void setLoading(bool loading);
    // Reads the list again after an applied change whose reply could not be read; its failure is
    // kept as `errorMessage()` only when `keepFailure`.
    QCoro::Task<> reread(quint64 epoch);
    static QString changeFailureText(std::exception_ptr failure);

    quint64 statementGeneration_ = 0;
    std::optional<qint64> statementSupplierId_;
    std::optional<QString> statementError_;
    QList<Supplier> suppliers_;
    // Counts the list's reads and the accepted changes written into it: only the newest lands.
    quint64 listGeneration_ = 0;
    int loads_ = 0;
    std::optional<QString> errorMessage_;
    QList<SupplierStatementRow> statement_;
    bool statementLoading_ = false;
    bool outcomeUnknown_ = false;
};
