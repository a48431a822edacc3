#pragma once

#include "core/json_fwd.h"
#include "data/account/account_scoped.h"
#include "data/inventory/supplier.h"
#include "data/write_outcome.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The suppliers, the statement of the supplier now open, and the payment of a debt. Like every holder
// of business data, it empties with a change of account. No operation throws: a read keeps its failure
// as `errorMessage()` (the statement's as `statementError()`), a change returns its outcome.
//
// A change the service applied is saved even when its reply cannot be read: the list (and for a
// payment the statement) is then read again, so that what shows is the service's. A change whose
// outcome is unknown (sent, no answer) reads the list again and returns `unknown`: the caller says it
// may have gone through and never offers a plain retry.
class SupplierProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    using AccountScopedHolder::AccountScopedHolder;
    ~SupplierProvider() override;

    const QList<Supplier> &suppliers() const { return suppliers_; }
    bool isLoading() const { return loads_ > 0; }
    // The failure of the last list read (or statement read).
    const std::optional<QString> &errorMessage() const { return errorMessage_; }

    std::optional<qint64> statementSupplierId() const { return statementSupplierId_; }
    const QList<SupplierStatementRow> &statement() const { return statement_; }
    bool isStatementLoading() const { return statementLoading_; }
    const std::optional<QString> &statementError() const { return statementError_; }

    QCoro::Task<> fetchSuppliers();
    // The list is sorted by name afterwards, by code units (capitals first), not by language.
    QCoro::Task<WriteOutcome> addSupplier(QString name, QString phone, QString address,
                                          std::optional<qint64> branchId);
    // The changed supplier takes the place of the first with its id; the list is not sorted again.
    QCoro::Task<WriteOutcome> updateSupplier(qint64 id, QString name, QString phone, QString address,
                                             std::optional<qint64> branchId);
    // Not optimistic: the supplier leaves the list once the service has deleted it.
    QCoro::Task<WriteOutcome> deleteSupplier(qint64 id);
    // Only the newest statement load lands.
    QCoro::Task<> fetchStatement(qint64 supplierId);
    // POST "/supplier-payments" with the payment; the paid supplier's debt becomes the service's
    // "new_supplier_balance" and its statement is read again.
    QCoro::Task<WriteOutcome> makePayment(SupplierPaymentRequest payment, QString idempotencyKey = {});

protected:
    bool clearAccountData() override;

private:
    void setLoading(bool loading);
    // Reads the list again after a change whose reply could not be read or whose outcome is unknown;
    // its failure stays quiet. false when the holder may be gone (nothing of it may be touched).
    QCoro::Task<bool> reread();
    // Writes a supplier the service sent back into the list (`replace`: in place of the one with its
    // id, else added and the list sorted), or reads the list again when the reply could not be read.
    QCoro::Task<WriteOutcome> applyChange(Called<Json> sent, bool replace);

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
};
