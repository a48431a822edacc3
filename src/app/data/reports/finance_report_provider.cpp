/*
 * Loads the account statement and the withdrawals report through one shared routine, fetchInto,
 * and holds the parsed results. Each public fetch names the member to fill and supplies the
 * request; fetchInto clears state, waits for the reply, stores the record or the error text and
 * notifies. All loads carry the cancellation in life_, which ends them when the account data is
 * cleared or the holder is destroyed.
 */
#include "data/reports/finance_report_provider.h"

#include "core/error_text.h"
#include "core/json_reply.h"
#include "core/json_value.h"

FinanceReportProvider::~FinanceReportProvider() { life_->cancel(); }

bool FinanceReportProvider::clearAccountData() {
    // The old cancellation is the one running loads hold, so it is cancelled before being
    // replaced; later loads start with a fresh one.
    life_->cancel();
    life_ = ApiCancellation::create();
    // Taken before the resets, since the result tells whether there was anything to clear.
    const bool held = errorMessage_ || accountStatement_ || withdrawalReport_;
    errorMessage_.reset();
    accountStatement_.reset();
    withdrawalReport_.reset();
    return held;
}

template <typename Report, typename Read>
QCoro::Task<std::optional<QString>>
FinanceReportProvider::fetchInto(std::optional<Report> FinanceReportProvider::*held, bool emptyFirst,
                                 Read read) {
    QCoro::Task<Called<Json>> sentTask = call(
        [this, held, emptyFirst, read](RequestSession session) {
            errorMessage_.reset();
            if (emptyFirst)
                (this->*held).reset();
            notifyListeners();
            return read(std::move(session));
        },
        {.cancellation = life_});
    Called<Json> sent = co_await std::move(sentTask);
    // A dropped call must leave the members alone: the holder may be gone or already emptied for
    // another account.
    if (sent.dropped())
        co_return std::nullopt;
    if (sent.value) {
        this->*held = Report::fromJson(*sent.value);
        // Comes after the record is built, because the reply is moved away here.
        json::releaseInBackground(Json(std::move(*sent.value)));
    } else {
        errorMessage_ = sent.outcome.text;
    }
    notifyListeners();
    co_return sent.ok() ? std::nullopt : errorMessage_;
}

QCoro::Task<std::optional<QString>>
FinanceReportProvider::fetchAccountStatement(qint64 accountId, std::optional<qint64> branchId,
                                             QString startDate, QString endDate) {
    // True because a held statement may belong to a different accountId and must not show while
    // this one loads.
    return fetchInto(&FinanceReportProvider::accountStatement_, true,
                     [this, accountId, branchId, startDate, endDate](RequestSession session) {
                         return service_.getAccountStatement(accountId, branchId, startDate, endDate,
                                                             std::move(session));
                     });
}

QCoro::Task<std::optional<QString>>
FinanceReportProvider::fetchWithdrawalReport(std::optional<qint64> branchId, QString startDate,
                                             QString endDate) {
    return fetchInto(&FinanceReportProvider::withdrawalReport_, false,
                     [this, branchId, startDate, endDate](RequestSession session) {
                         return service_.getWithdrawalReport(branchId, startDate, endDate,
                                                             std::move(session));
                     });
}
