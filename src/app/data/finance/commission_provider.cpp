/*
 * Keeps the labour rates in memory and in step with the service. Whole reads and deletions are
 * left to shared helpers that work on this class's fields through member pointers, while addRate
 * changes the list itself. Adding a rate and clearing the account both raise request_, which marks
 * a load begun before them as out of date.
 */
#include "data/finance/commission_provider.h"

#include "core/error_text.h"
#include "core/json_value.h"
#include "data/account/optimistic_removal.h"
#include "data/account/whole_list_read.h"
#include "data/finance/commission_service.h"

#include <utility>

WholeListFields<CommissionProvider, CommissionRate> CommissionProvider::listFields() {
    return {&CommissionProvider::rates_, &CommissionProvider::loading_, &CommissionProvider::errorMessage_,
            &CommissionProvider::request_};
}

QCoro::Task<> CommissionProvider::fetchRates() {
    return readWholeList(this, listFields(), [](RequestSession session) {
        return CommissionService::getRates(std::move(session));
    });
}

QCoro::Task<WriteOutcome> CommissionProvider::addRate(qint64 productId, QString taskType, Money amount) {
    auto sentCall = call(
        [=](RequestSession session) {
            return CommissionService::createRate(std::move(session), productId, taskType, amount);
        },
        {.prefix = ExceptionPrefix::every, .messageAlone = true});
    const Called<std::optional<Json>> sent = co_await std::move(sentCall);
    // Refused, unknown and dropped all end here: the list stays as it was, no listener is told,
    // and the outcome alone carries the news.
    if (!sent.ok())
        co_return sent.outcome;
    if (*sent.value) {
        ++request_; // a load on its way holds the list from before
        // A map that does not read as a rate is skipped, yet the add still counts as saved.
        if (const std::optional<CommissionRate> rate = readRecord<CommissionRate>(**sent.value))
            rates_.append(*rate);
    } else {
        // Stored, but the reply holds no rate: the list is read again instead (the rate stands when
        // that read fails).
        const quint64 number = ++request_;
        auto readCall =
            call([](RequestSession session) { return CommissionService::getRates(std::move(session)); });
        const Called<Json> read = co_await std::move(readCall);
        if (read.dropped())
            co_return sent.outcome;
        // If number is 5 and another add raises request_ to 6 during the read, this answer is
        // skipped, as it may lack the newer rate.
        if (read.ok() && request_ == number)
            rates_ = readEachRecord<CommissionRate>(*read.value);
    }
    notifyListeners();
    co_return sent.outcome;
}

QCoro::Task<WriteOutcome> CommissionProvider::deleteRate(qint64 id) {
    return removeOptimistically(
        this, &CommissionProvider::rates_, &CommissionProvider::errorMessage_,
        [id](const CommissionRate &rate) { return rate.id == id; },
        [id](RequestSession session) { return CommissionService::deleteRate(std::move(session), id); },
        [this] { return fetchRates(); });
}

bool CommissionProvider::clearAccountData() {
    // Worked out before the fields are emptied. A running load counts too, because resetting its
    // flag changes what isLoading shows.
    const bool held = !rates_.isEmpty() || loading_ || errorMessage_.has_value();
    ++request_;
    rates_.clear();
    loading_ = false;
    errorMessage_.reset();
    return held;
}
