#include "data/orders/tax_rate_provider.h"

#include "core/api_client.h"
#include "core/error_text.h"

#include <utility>

namespace {

// How a write's failure is told: its text without the first "Exception: ", an unknown outcome as the
// client's one text.
holder_call::Rules writeRules(QString noSessionText) {
    return {.prefix = ExceptionPrefix::first,
            .unknownText = ApiClient::outcomeUnknownText,
            .noSessionText = std::move(noSessionText)};
}

} // namespace

const TaxRateProvider::Held &TaxRateProvider::of(std::optional<qint64> branchId) const {
    static const Held none;
    const auto found = held_.find(keyOf(branchId));
    return found == held_.end() ? none : found->second;
}

QCoro::Task<> TaxRateProvider::fetchTaxRates(std::optional<qint64> branchId) {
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
    if (read.dropped())
        co_return;
    Held &landed = held_[keyOf(branchId)];
    landed.loading = false;
    landed.rates = read.value.value_or(QList<TaxRate>());
    landed.error = read.ok() ? std::nullopt : std::optional<QString>(read.outcome.text);
    notifyListeners();
}

QCoro::Task<WriteOutcome> TaxRateProvider::createTaxRate(std::optional<qint64> branchId, QString name,
                                                         QString rate) {
    const QString action =
        QStringLiteral("tax-create|%1|%2|%3")
            .arg(branchId ? QString::number(*branchId) : QStringLiteral("all"), name, rate);
    auto work = [keys = keys_, action, branchId, name, rate](RequestSession session) {
        return sendAction<Json>(keys, action, [=](QString key) {
            return TaxRateService::createTaxRate(session, name, rate, branchId, std::move(key));
        });
    };
    QCoro::Task<Called<Json>> sending =
        call(std::move(work), writeRules(QStringLiteral("Fadlan soo gal si aad canshuur u abuurto.")));
    const Called<Json> sent = co_await std::move(sending);
    co_return sent.outcome;
}

QCoro::Task<WriteOutcome> TaxRateProvider::updateTaxRate(qint64 id, QString name, QString rate) {
    const QString action = QStringLiteral("tax-update|%1|%2|%3").arg(id).arg(name, rate);
    auto work = [keys = keys_, action, id, name, rate](RequestSession session) {
        return sendAction<Json>(keys, action, [=](QString key) {
            return TaxRateService::updateTaxRate(session, id, name, rate, std::move(key));
        });
    };
    QCoro::Task<Called<Json>> sending =
        call(std::move(work), writeRules(QStringLiteral("Fadlan soo gal si aad canshuur u beddesho.")));
    const Called<Json> sent = co_await std::move(sending);
    co_return sent.outcome;
}

QCoro::Task<WriteOutcome> TaxRateProvider::deleteTaxRate(qint64 id) {
    const QString action = QStringLiteral("tax-delete|%1").arg(id);
    auto work = [keys = keys_, action, id](RequestSession session) {
        return sendAction<void>(keys, action, [=](QString key) {
            return TaxRateService::deleteTaxRate(session, id, std::move(key));
        });
    };
    QCoro::Task<Called<void>> sending =
        call(std::move(work), writeRules(QStringLiteral("Fadlan soo gal si aad canshuur u tirtirto.")));
    const Called<void> sent = co_await std::move(sending);
    co_return sent.outcome;
}

bool TaxRateProvider::clearAccountData() {
    const bool held = !held_.empty();
    held_.clear();
    keys_->clear();
    return held;
}
