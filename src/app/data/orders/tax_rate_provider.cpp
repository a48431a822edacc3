/*
 * Holds the tax rates per branch and runs their reads and writes through the base holder's call. A
 * read marks its branch as loading, waits, and then replaces the rates and error unless a newer
 * read has overtaken it. Writes share one helper that attaches the action's key and returns only
 * the outcome, so a caller must fetch the branch again to see the change. Listeners are told when
 * a read starts and when it lands.
 */
#include "data/orders/tax_rate_provider.h"

#include "core/api_client.h"
#include "core/error_text.h"
#include "core/json.h"

#include <functional>
#include <memory>
#include <utility>

namespace {

// Sends one write of the holder with its action's key, through the holder's call. A failure is told by
// its text without the first "Exception: ", an unknown outcome by the client's one text.
template <typename T>
QCoro::Task<WriteOutcome>
keyedWrite(TaxRateProvider *holder, std::shared_ptr<ActionKeys> keys, QString action,
           std::function<QCoro::Task<T>(RequestSession, QString key)> send, QString noSessionText) {
    // Named locals: GCC 12 mishandles temporaries inside a co_await.
    auto work = [keys, action, send](RequestSession session) {
        // The inner lambda's captured session is const, so each call copies it and leaves it
        // intact.
        return sendAction<T>(keys, action,
                             [send, session](QString key) { return send(session, std::move(key)); });
    };
    // No `generation` is set, unlike in fetchTaxRates, because a write puts nothing into `held_`
    // that a newer one could overtake.
    holder_call::Rules rules{.prefix = ExceptionPrefix::first,
                             .unknownText = ApiClient::outcomeUnknownText,
                             .noSessionText = std::move(noSessionText)};
    QCoro::Task<Called<T>> sending = holder->call(std::move(work), std::move(rules));
    const Called<T> sent = co_await std::move(sending);
    co_return sent.outcome;
}

} // namespace

// Uses find, so asking about an unread branch adds no entry. The shared empty value gives the
// returned reference something lasting to point to; a reference to a real entry ends when
// clearAccountData empties the map.
const TaxRateProvider::Held &TaxRateProvider::of(std::optional<qint64> branchId) const {
    static const Held none;
    const auto found = held_.find(keyOf(branchId));
    return found == held_.end() ? none : found->second;
}

QCoro::Task<> TaxRateProvider::fetchTaxRates(std::optional<qint64> branchId) {
    // Creates the entry on the first read. Adding other branches does not move it, which the
    // pointer to its generation below relies on. The old rates and error stay visible while the
    // read runs.
    Held &held = held_[keyOf(branchId)];
    held.loading = true;
    notifyListeners();
    // The work and the rules are named locals: GCC 12 mishandles temporaries inside a co_await.
    auto work = [branchId](RequestSession session) {
        return TaxRateService::getTaxRates(std::move(session), branchId);
    };
    holder_call::Rules rules{.prefix = ExceptionPrefix::kept,
                             .generation = &held.generation,
                             .noSessionText = QStringLiteral("Fadlan soo gal si aad u aragto canshuuraha.")};
    QCoro::Task<Called<QList<TaxRate>>> reading = call(std::move(work), std::move(rules));
    const Called<QList<TaxRate>> read = co_await std::move(reading);
    // If a second read of branch 3 starts before the first is answered, the loading flag belongs
    // to the second, so the dropped first one must not clear it.
    if (read.dropped())
        co_return;
    // Looked up again because clearAccountData may have run during the wait and destroyed the
    // entry that `held` refers to.
    Held &landed = held_[keyOf(branchId)];
    landed.loading = false;
    landed.rates = read.value.value_or(QList<TaxRate>());
    landed.error = read.ok() ? std::nullopt : std::optional<QString>(read.outcome.text);
    notifyListeners();
}

QCoro::Task<WriteOutcome> TaxRateProvider::createTaxRate(std::optional<qint64> branchId, QString name,
                                                         QString rate) {
    // The action includes the values, so a corrected name or rate counts as a new action with its
    // own key: branch 3, "VAT" and "5" give "tax-create|3|VAT|5". The three texts go into one arg
    // call because chained calls would replace a "%2" typed inside a name.
    const QString branch = branchId ? QString::number(*branchId) : QStringLiteral("all");
    return keyedWrite<Json>(
        this, keys_, QStringLiteral("tax-create|%1|%2|%3").arg(branch, name, rate),
        [=](RequestSession session, QString key) {
            return TaxRateService::createTaxRate(std::move(session), name, rate, branchId, std::move(key));
        },
        QStringLiteral("Fadlan soo gal si aad canshuur u abuurto."));
}

QCoro::Task<WriteOutcome> TaxRateProvider::updateTaxRate(qint64 id, QString name, QString rate) {
    // The id may be filled in first since its digits cannot form a placeholder; name and rate then
    // go in together. The lambda copies its values because this function returns before the write
    // has finished.
    return keyedWrite<Json>(
        this, keys_, QStringLiteral("tax-update|%1|%2|%3").arg(id).arg(name, rate),
        [=](RequestSession session, QString key) {
            return TaxRateService::updateTaxRate(std::move(session), id, name, rate, std::move(key));
        },
        QStringLiteral("Fadlan soo gal si aad canshuur u beddesho."));
}

QCoro::Task<WriteOutcome> TaxRateProvider::deleteTaxRate(qint64 id) {
    return keyedWrite<void>(
        this, keys_, QStringLiteral("tax-delete|%1").arg(id),
        [=](RequestSession session, QString key) {
            return TaxRateService::deleteTaxRate(std::move(session), id, std::move(key));
        },
        QStringLiteral("Fadlan soo gal si aad canshuur u tirtirto."));
}

bool TaxRateProvider::clearAccountData() {
    // Taken before the clearing, so the result tells whether any branch entry was held; keys alone
    // do not count. The keys go too, so that none made under one account is reused under the next.
    const bool held = !held_.empty();
    held_.clear();
    keys_->clear();
    return held;
}
