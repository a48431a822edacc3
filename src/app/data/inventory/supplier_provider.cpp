#include "data/inventory/supplier_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"
#include "core/request_outcome.h"
#include "data/inventory/supplier_service.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

const QString supplierUnknownFailure = QStringLiteral("Cilad aan la garaneyn ayaa dhacday.");

// What became of a change sent to the service.
enum class SupplierSendEnd { applied, refused, unknown };

SupplierSendEnd supplierEndOf(const std::exception_ptr &failure) {
    if (!failure)
        return SupplierSendEnd::applied;
    switch (requestOutcomeOf(failure)) {
    case RequestOutcome::applied:
        // A reply the service sent with a success status, in a shape we cannot read.
        return SupplierSendEnd::applied;
    case RequestOutcome::unknown:
        return SupplierSendEnd::unknown;
    case RequestOutcome::refused:
    case RequestOutcome::notSent:
        break;
    }
    return SupplierSendEnd::refused;
}

bool supplierByCodeUnits(const Supplier &a, const Supplier &b) { return a.name < b.name; }

} // namespace

SupplierProvider::~SupplierProvider() { ++statementGeneration_; }

void SupplierProvider::setLoading(bool loading) {
    loads_ = loading ? loads_ + 1 : std::max(0, loads_ - 1);
    notifyListeners();
}

QString SupplierProvider::changeFailureText(std::exception_ptr failure) {
    return failureText(std::move(failure), ExceptionPrefix::kept);
}

QCoro::Task<> SupplierProvider::fetchSuppliers() {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    const QPointer<SupplierProvider> self(this);
    const quint64 epoch = accountEpoch();
    setLoading(true);
    errorMessage_.reset();
    outcomeUnknown_ = false;
    const quint64 generation = ++listGeneration_;
    std::optional<QList<Supplier>> read;
    std::optional<QString> failure;
    try {
        read = co_await SupplierService::getSuppliers(std::move(token));
    } catch (const AuthException &error) {
        failure = error.message;
    } catch (const ApiRequestCancelled &) {
    } catch (...) {
        failure = supplierUnknownFailure;
    }
    if (!self || accountEpoch() != epoch)
        co_return;
    // A newer read, or a change the service accepted since, holds the newer list: this answer (its
    // rows or its failure) no longer lands.
    if (generation == listGeneration_) {
        if (read)
            suppliers_ = std::move(*read);
        if (failure)
            errorMessage_ = failure;
    }
    setLoading(false);
}

QCoro::Task<> SupplierProvider::reread(quint64 epoch) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    const QPointer<SupplierProvider> self(this);
    const quint64 generation = ++listGeneration_;
    std::optional<QList<Supplier>> read;
    try {
        read = co_await SupplierService::getSuppliers(std::move(token));
    } catch (...) {
        // The change itself stands; the list shown stays until the next load.
    }
    if (read && self && accountEpoch() == epoch && generation == listGeneration_)
        suppliers_ = std::move(*read);
}

QCoro::Task<bool> SupplierProvider::addSupplier(QString name, QString phone, QString address,
                                                std::optional<qint64> branchId) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    const QPointer<SupplierProvider> self(this);
    const quint64 epoch = accountEpoch();
    errorMessage_.reset();
    outcomeUnknown_ = false;
    setLoading(true);
    const Json body = SupplierService::supplierBody(name, phone, address, branchId);
    std::optional<Supplier> added;
    std::exception_ptr failure;
    try {
        const Json reply = co_await SupplierService::createSupplier(token, body);
        if (!reply.is_object())
            throw ReplyShapeError("supplier: the reply is not a map");
        added = Supplier::fromJson(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return false;
    const SupplierSendEnd end = supplierEndOf(failure);
    if (added) {
        ++listGeneration_;
        suppliers_.append(*added);
        std::stable_sort(suppliers_.begin(), suppliers_.end(), supplierByCodeUnits);
    } else if (end != SupplierSendEnd::refused) {
        co_await reread(epoch);
        if (!self || accountEpoch() != epoch)
            co_return false;
        std::stable_sort(suppliers_.begin(), suppliers_.end(), supplierByCodeUnits);
    }
    if (end != SupplierSendEnd::applied) {
        errorMessage_ = changeFailureText(failure);
        outcomeUnknown_ = end == SupplierSendEnd::unknown;
    }
    notifyListeners();
    setLoading(false);
    co_return end == SupplierSendEnd::applied;
}

QCoro::Task<bool> SupplierProvider::updateSupplier(qint64 id, QString name, QString phone, QString address,
                                                   std::optional<qint64> branchId) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    const QPointer<SupplierProvider> self(this);
    const quint64 epoch = accountEpoch();
    errorMessage_.reset();
    outcomeUnknown_ = false;
    setLoading(true);
    const Json body = SupplierService::supplierBody(name, phone, address, branchId);
    std::optional<Supplier> changed;
    std::exception_ptr failure;
    try {
        const Json reply = co_await SupplierService::updateSupplier(token, id, body);
        if (!reply.is_object())
            throw ReplyShapeError("supplier: the reply is not a map");
        changed = Supplier::fromJson(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return false;
    const SupplierSendEnd end = supplierEndOf(failure);
    if (changed) {
        ++listGeneration_;
        const auto at = std::find_if(suppliers_.begin(), suppliers_.end(),
                                     [id](const Supplier &supplier) { return supplier.id == id; });
        if (at != suppliers_.end())
            *at = *changed;
    } else if (end != SupplierSendEnd::refused) {
        co_await reread(epoch);
        if (!self || accountEpoch() != epoch)
            co_return false;
    }
    if (end != SupplierSendEnd::applied) {
        errorMessage_ = changeFailureText(failure);
        outcomeUnknown_ = end == SupplierSendEnd::unknown;
    }
    notifyListeners();
    setLoading(false);
    co_return end == SupplierSendEnd::applied;
}

QCoro::Task<bool> SupplierProvider::deleteSupplier(qint64 id) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    const QPointer<SupplierProvider> self(this);
    const quint64 epoch = accountEpoch();
    errorMessage_.reset();
    outcomeUnknown_ = false;
    setLoading(true);
    std::exception_ptr failure;
    try {
        co_await SupplierService::deleteSupplier(token, id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return false;
    const SupplierSendEnd end = supplierEndOf(failure);
    if (end == SupplierSendEnd::applied) {
        ++listGeneration_;
        suppliers_.removeIf([id](const Supplier &supplier) { return supplier.id == id; });
    } else {
        if (end == SupplierSendEnd::unknown) {
            co_await reread(epoch);
            if (!self || accountEpoch() != epoch)
                co_return false;
        }
        errorMessage_ = failureText(failure, ExceptionPrefix::everyAuth);
        outcomeUnknown_ = end == SupplierSendEnd::unknown;
    }
    notifyListeners();
    setLoading(false);
    co_return end == SupplierSendEnd::applied;
}

QCoro::Task<> SupplierProvider::fetchStatement(qint64 supplierId) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return;
    const QPointer<SupplierProvider> self(this);
    const quint64 epoch = accountEpoch();
    const quint64 generation = ++statementGeneration_;
    statementSupplierId_ = supplierId;
    statement_.clear();
    statementError_.reset();
    statementLoading_ = true;
    errorMessage_.reset();
    notifyListeners();
    std::optional<QList<SupplierStatementRow>> rows;
    std::exception_ptr failure;
    try {
        rows = co_await SupplierService::getSupplierStatement(std::move(token), supplierId);
    } catch (const ApiRequestCancelled &) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch || generation != statementGeneration_)
        co_return;
    if (rows) {
        statement_ = std::move(*rows);
    } else {
        const QString text = failureText(failure, ExceptionPrefix::everyAuth);
        statementError_ = text;
        errorMessage_ = text;
        statement_.clear();
    }
    statementLoading_ = false;
    notifyListeners();
}

QCoro::Task<bool> SupplierProvider::makePayment(SupplierPaymentRequest payment, QString idempotencyKey) {
    QString token = requestToken();
    if (token.isEmpty())
        co_return false;
    const QPointer<SupplierProvider> self(this);
    const quint64 epoch = accountEpoch();
    ++loads_;
    errorMessage_.reset();
    outcomeUnknown_ = false;
    notifyListeners();
    std::optional<Json> reply;
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> sending =
            SupplierService::makePayment(token, payment.toJson(), std::move(idempotencyKey));
        reply = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || accountEpoch() != epoch)
        co_return false;
    const SupplierSendEnd end = supplierEndOf(failure);
    const std::optional<qint64> supplierId = payment.supplierId;
    if (end == SupplierSendEnd::refused) {
        try {
            std::rethrow_exception(failure);
        } catch (const AuthException &error) {
            // A refusal (422) is "Fadlan sax xogta:" with the service's reasons as field errors: the
            // reasons go with it.
            errorMessage_ = error.toString();
        } catch (...) {
            errorMessage_ = failureText(std::current_exception(), ExceptionPrefix::kept);
        }
        setLoading(false);
        co_return false;
    }
    // Applied, or perhaps: the debt shown must be the service's.
    const std::optional<Money> balance =
        reply ? Money::fromJson(json::field(*reply, "new_supplier_balance")) : std::nullopt;
    const bool balanceRead = end == SupplierSendEnd::applied && balance;
    if (balanceRead && supplierId) {
        ++listGeneration_;
        const auto at = std::find_if(suppliers_.begin(), suppliers_.end(),
                                     [&](const Supplier &supplier) { return supplier.id == *supplierId; });
        if (at != suppliers_.end())
            at->currentBalance = *balance;
    }
    if (!balanceRead) {
        co_await reread(epoch);
        if (!self || accountEpoch() != epoch)
            co_return false;
    }
    if (supplierId) {
        co_await fetchStatement(*supplierId);
        if (!self || accountEpoch() != epoch)
            co_return false;
    }
    if (end == SupplierSendEnd::unknown) {
        errorMessage_ = moneyOutcomeUnknownText();
        outcomeUnknown_ = true;
    }
    setLoading(false);
    co_return end == SupplierSendEnd::applied;
}

bool SupplierProvider::clearAccountData() {
    const bool held = !suppliers_.isEmpty() || errorMessage_ || loads_ > 0 || !statement_.isEmpty() ||
                      statementSupplierId_ || statementLoading_ || statementError_;
    ++statementGeneration_;
    suppliers_.clear();
    errorMessage_.reset();
    outcomeUnknown_ = false;
    loads_ = 0;
    statement_.clear();
    statementSupplierId_.reset();
    statementError_.reset();
    statementLoading_ = false;
    return held;
}
