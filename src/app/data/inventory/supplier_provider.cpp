/*
 * Keeps a list of suppliers and one supplier's statement in step with the service. An operation
 * hands its SupplierService request to `call`, awaits the answer, and goes on to touch members
 * only when the answer was not dropped. Two generation counters order the answers: one counts list
 * reads and accepted changes and is compared here, the other is lent to `call` for statement
 * loads. A change writes the service's own values into the list, or has the list read again when
 * the reply does not give them.
 */
#include "data/inventory/supplier_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"
#include "data/account/whole_list_read.h"
#include "data/inventory/supplier_service.h"

#include <algorithm>
#include <utility>

namespace {

const QString supplierUnknownFailure = QStringLiteral("Cilad aan la garaneyn ayaa dhacday.");

// QString's `<` compares UTF-16 code units: "Zahra" sorts before "abdi", because 'Z' is 0x5A and
// 'a' is 0x61.
bool supplierByCodeUnits(const Supplier &a, const Supplier &b) { return a.name < b.name; }

// A list read's failure: the service's message, else one text for any other failure.
QString listFailureText(const std::exception &failure) {
    // The pointer form of dynamic_cast gives null for another type instead of throwing, so this
    // stays usable while a failure is being handled.
    const auto *refused = dynamic_cast<const AuthException *>(&failure);
    return refused ? refused->message : supplierUnknownFailure;
}

} // namespace

SupplierProvider::~SupplierProvider() { ++statementGeneration_; }

void SupplierProvider::setLoading(bool loading) {
    // A count, not a flag, because reads may overlap: two reads raise it to 2, the first to end
    // leaves 1, and isLoading() stays true until the second ends. The floor keeps it from going
    // below 0 when clearAccountData has already reset it.
    loads_ = loading ? loads_ + 1 : std::max(0, loads_ - 1);
    notifyListeners();
}

QCoro::Task<> SupplierProvider::fetchSuppliers() {
    quint64 generation = 0;
    auto reading = call(
        [this, &generation](RequestSession session) {
            setLoading(true);
            errorMessage_.reset();
            // The number is taken as the request starts. If this read takes 4 and an added
            // supplier then raises the counter to 5, the answer finds 4 != 5 and leaves the list
            // alone. `generation` lives in this coroutine's frame, which outlasts the await.
            generation = ++listGeneration_;
            return SupplierService::getSuppliers(std::move(session));
        },
        {.unexpectedText = supplierUnknownFailure, .failureText = listFailureText});
    Called<QList<Supplier>> read = co_await std::move(reading);
    // Returns without setLoading(false), since the holder may be gone; clearAccountData sets the
    // count to 0 itself.
    if (read.dropped())
        co_return;
    // A newer read, or a change the service accepted since, holds the newer list: this answer (its
    // rows or its failure) no longer lands.
    if (generation == listGeneration_) {
        if (read.ok())
            suppliers_ = std::move(*read.value);
        else
            errorMessage_ = read.outcome.text;
    }
    // Runs for an outdated answer too, because that read also raised the count. It is also what
    // tells the observers of the new rows or the error.
    setLoading(false);
}

// Touches neither the loading count nor the error text and does not notify: the calling change
// does that afterwards. The result says whether the holder may still be used, not whether the read
// succeeded, so a failed read also gives true.
QCoro::Task<bool> SupplierProvider::reread() {
    const quint64 generation = ++listGeneration_;
    auto reading =
        call([](RequestSession session) { return SupplierService::getSuppliers(std::move(session)); });
    Called<QList<Supplier>> read = co_await std::move(reading);
    if (read.dropped())
        co_return false;
    // The change itself stands when this read fails; the list shown stays until the next load.
    if (read.ok() && generation == listGeneration_)
        suppliers_ = std::move(*read.value);
    co_return true;
}

// Shared end of adding and updating. A readable supplier is written straight into the list; an
// applied or unknown change without one leads to a new list read; a refused change leaves the rows
// as they are and only notifies.
QCoro::Task<WriteOutcome> SupplierProvider::applyChange(Called<Json> sent, bool replace) {
    if (sent.dropped())
        co_return sent.outcome;
    // The value is opened only after ok(). A reply that is no map, such as a list, counts as
    // unreadable and takes the reread path below.
    const std::optional<Supplier> changed =
        sent.ok() && sent.value->is_object() ? readRecord<Supplier>(*sent.value) : std::nullopt;
    if (changed) {
        ++listGeneration_;
        const auto at = std::find_if(suppliers_.begin(), suppliers_.end(),
                                     [&](const Supplier &supplier) { return supplier.id == changed->id; });
        // An update whose id is not in the list adds no row.
        if (!replace)
            suppliers_.append(*changed);
        else if (at != suppliers_.end())
            *at = *changed;
    } else if (sent.ok() || sent.unknown()) {
        // Applied with a reply that cannot be read, or perhaps applied: the list shows the service's.
        if (!co_await reread())
            co_return WriteOutcome::dropped();
    }
    // Additions sort the whole list, also after a reread, which brings the service's order. The
    // sort is stable, so an appended supplier comes after those already listed under the same
    // name.
    if (!replace && (changed || sent.ok() || sent.unknown()))
        std::stable_sort(suppliers_.begin(), suppliers_.end(), supplierByCodeUnits);
    notifyListeners();
    co_return sent.outcome;
}

QCoro::Task<WriteOutcome> SupplierProvider::addSupplier(QString name, QString phone, QString address,
                                                        std::optional<qint64> branchId) {
    Json body = SupplierService::supplierBody(name, phone, address, branchId);
    auto sending = call(
        [body](RequestSession session) { return SupplierService::createSupplier(std::move(session), body); },
        {.prefix = ExceptionPrefix::kept});
    Called<Json> sent = co_await std::move(sending);
    auto applying = applyChange(std::move(sent), false);
    co_return co_await std::move(applying);
}

QCoro::Task<WriteOutcome> SupplierProvider::updateSupplier(qint64 id, QString name, QString phone,
                                                           QString address, std::optional<qint64> branchId) {
    Json body = SupplierService::supplierBody(name, phone, address, branchId);
    auto sending = call(
        [id, body](RequestSession session) {
            return SupplierService::updateSupplier(std::move(session), id, body);
        },
        {.prefix = ExceptionPrefix::kept});
    Called<Json> sent = co_await std::move(sending);
    auto applying = applyChange(std::move(sent), true);
    co_return co_await std::move(applying);
}

// The row goes only on a confirmed deletion. An unknown outcome leaves it to the reread to show
// whether the supplier still exists, and a refusal keeps it.
QCoro::Task<WriteOutcome> SupplierProvider::deleteSupplier(qint64 id) {
    auto sending =
        call([id](RequestSession session) { return SupplierService::deleteSupplier(std::move(session), id); },
             {.prefix = ExceptionPrefix::everyAuth});
    const Called<void> sent = co_await std::move(sending);
    if (sent.dropped())
        co_return sent.outcome;
    if (sent.ok()) {
        ++listGeneration_;
        suppliers_.removeIf([id](const Supplier &supplier) { return supplier.id == id; });
    } else if (sent.unknown() && !co_await reread()) {
        co_return WriteOutcome::dropped();
    }
    notifyListeners();
    co_return sent.outcome;
}

QCoro::Task<> SupplierProvider::fetchStatement(qint64 supplierId) {
    auto reading = call(
        [this, supplierId](RequestSession session) {
            // The old rows are cleared before the new id is announced, so one supplier's movements
            // are never shown under another's id.
            statementSupplierId_ = supplierId;
            statement_.clear();
            statementError_.reset();
            statementLoading_ = true;
            errorMessage_.reset();
            notifyListeners();
            return SupplierService::getSupplierStatement(std::move(session), supplierId);
        },
        {.prefix = ExceptionPrefix::everyAuth, .generation = &statementGeneration_});
    Called<QList<SupplierStatementRow>> rows = co_await std::move(reading);
    // A load overtaken by a newer one must not clear statementLoading_, which by then belongs to
    // the newer load.
    if (rows.dropped())
        co_return;
    if (rows.ok()) {
        statement_ = std::move(*rows.value);
    } else {
        statementError_ = rows.outcome.text;
        errorMessage_ = rows.outcome.text;
        statement_.clear();
    }
    statementLoading_ = false;
    notifyListeners();
}

QCoro::Task<WriteOutcome> SupplierProvider::makePayment(SupplierPaymentRequest payment,
                                                        QString idempotencyKey) {
    // A refusal (422) is "Fadlan sax xogta:" with the service's reasons: the reasons go with it.
    const auto refusalText = [](const std::exception &failure) {
        const auto *refused = dynamic_cast<const AuthException *>(&failure);
        return refused ? refused->toString() : failureText(failure, ExceptionPrefix::kept);
    };
    auto sending = call(
        [this, body = payment.toJson(), idempotencyKey](RequestSession session) {
            notifyListeners();
            return SupplierService::makePayment(std::move(session), body, idempotencyKey);
        },
        {.unknownText = moneyOutcomeUnknownText(), .failureText = refusalText});
    const Called<Json> sent = co_await std::move(sending);
    if (sent.dropped())
        co_return sent.outcome;
    if (!sent.ok() && !sent.unknown()) {
        notifyListeners();
        co_return sent.outcome;
    }
    // Applied, or perhaps: the debt shown must be the service's.
    const std::optional<qint64> supplierId = payment.supplierId;
    // Read only from a confirmed reply. A balance of 120 goes straight into the supplier's row; a
    // missing or unreadable one, or an unknown outcome, leaves this empty and the list is read
    // again.
    const std::optional<Money> balance =
        sent.ok() ? Money::fromJson(json::field(*sent.value, "new_supplier_balance")) : std::nullopt;
    if (balance && supplierId) {
        // Outdates list reads already under way, whose rows could still carry the debt from before
        // the payment.
        ++listGeneration_;
        const auto at = std::find_if(suppliers_.begin(), suppliers_.end(),
                                     [&](const Supplier &supplier) { return supplier.id == *supplierId; });
        if (at != suppliers_.end())
            at->currentBalance = *balance;
    }
    if (!balance && !co_await reread())
        co_return WriteOutcome::dropped();
    if (supplierId) {
        // The statement read tells the observers; dropped, the holder may be gone.
        auto reading = fetchStatement(*supplierId);
        co_await std::move(reading);
    } else {
        notifyListeners();
    }
    // The outcome is the payment's own: a statement read that failed shows in statementError_ and
    // does not turn a made payment into a failure.
    co_return sent.outcome;
}

bool SupplierProvider::clearAccountData() {
    // Must be worked out before the resets below, after which every one of these tests would be
    // false. A read still running counts as held, even with no rows yet.
    const bool held = !suppliers_.isEmpty() || errorMessage_ || loads_ > 0 || !statement_.isEmpty() ||
                      statementSupplierId_ || statementLoading_ || statementError_;
    ++statementGeneration_;
    suppliers_.clear();
    errorMessage_.reset();
    loads_ = 0;
    statement_.clear();
    statementSupplierId_.reset();
    statementError_.reset();
    statementLoading_ = false;
    return held;
}
