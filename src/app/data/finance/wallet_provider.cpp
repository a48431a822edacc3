#include "data/finance/wallet_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"

#include <QPointer>

#include <algorithm>
#include <limits>

WalletProvider::WalletProvider(QObject *parent)
    : AccountScopedHolder(parent), list_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          return service_.getStaffBalancesPage(token_, branchId_, search_, page, std::move(cancellation));
      }) {
    list_.setRepeats(PagedListBase::Repeats::TakeNewer);
    list_.describeFailuresWith(
        [](std::exception_ptr failure) { return failureText(failure, ExceptionPrefix::every); });
    list_.setOnPageApplied([this](const Page<StaffBalance> &page, bool) { applied(page); });
    connect(&list_, &PagedListBase::changed, this, [this] {
        errorMessage_ = list_.error();
        notifyListeners();
    });
}

WalletProvider::~WalletProvider() { list_.dispose(); }

void WalletProvider::applied(const Page<StaffBalance> &page) {
    currentPage_ = page.currentPage;
    const Json &summary = json::field(page.reply, "summary");
    summary_ = summary.is_object() ? std::optional<Json>(summary) : std::nullopt;
}

Money WalletProvider::staffTotal() const {
    if (summary_) {
        const Json &total = json::field(*summary_, "total_balance");
        if (const std::optional<Money> read = total.is_boolean() ? std::nullopt : Money::fromJson(total))
            return *read;
    }
    Money sum;
    for (const StaffBalance &row : list_.items()) {
        const Json &balance = json::field(*row.row, "wallet_balance");
        sum += (balance.is_boolean() ? std::nullopt : Money::fromJson(balance)).value_or(Money());
    }
    return sum;
}

int WalletProvider::staffCount() const {
    if (summary_) {
        const Json &count = json::field(*summary_, "staff_count");
        if (!count.is_boolean())
            if (const std::optional<qint64> read = json::optInteger(count))
                return static_cast<int>(std::clamp<qint64>(*read, 0, std::numeric_limits<int>::max()));
    }
    return static_cast<int>(list_.items().size());
}

QCoro::Task<> WalletProvider::fetchStaffBalances(std::optional<qint64> branchId, QString search) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    token_ = std::move(token);
    branchId_ = branchId;
    search_ = std::move(search);
    currentPage_ = 0;
    summary_.reset();
    errorMessage_.reset();
    co_await list_.reload(PagedListBase::Reload::ClearRows);
}

QCoro::Task<> WalletProvider::loadMoreStaffBalances() {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    if (list_.isLoading() || list_.isLoadingMore() || currentPage_ <= 0 || currentPage_ >= list_.lastPage())
        co_return;
    token_ = std::move(token);
    co_await list_.loadMore();
}

QCoro::Task<bool> WalletProvider::payoutWorker(qint64 workerId, Money amount, qint64 financialAccountId,
                                               QString category, QString note,
                                               std::optional<QString> paymentDate) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    const QPointer<WalletProvider> self(this);
    const quint64 epoch = accountEpoch();
    ++busy_;
    errorMessage_.reset();
    notifyListeners();
    const QString action = QStringLiteral("payout|%1|%2|%3|%4|%5|%6")
                               .arg(workerId)
                               .arg(amount.cents())
                               .arg(financialAccountId)
                               .arg(category, note, paymentDate.value_or(QStringLiteral("null")));
    WalletService *service = &service_;
    std::optional<Json> answer;
    std::optional<QString> failure;
    try {
        QCoro::Task<Json> sent = sendAction<Json>(keys_, action, [=](QString key) {
            return service->payoutWorker(token, workerId, amount, financialAccountId, category, note,
                                         paymentDate, std::move(key));
        });
        const Json reply = co_await std::move(sent);
        answer = reply;
    } catch (const AuthException &e) {
        // The service's reasons of a refusal come with its message.
        failure = e.toString();
    } catch (...) {
        failure = errorTextOf(std::current_exception());
    }
    if (!self || accountEpoch() != epoch)
        co_return false;
    busy_ = std::max(0, busy_ - 1);
    if (failure) {
        errorMessage_ = failure;
        notifyListeners();
        co_return false;
    }
    for (qsizetype i = 0; i < list_.items().size(); ++i) {
        if (list_.items().at(i).id == workerId) {
            list_.itemAt(i).setBalance(json::field(*answer, "new_balance"));
            break;
        }
    }
    if (summary_) {
        Json summary = *summary_;
        summary["total_balance"] = (staffTotal() - amount).toDouble();
        summary_ = std::move(summary);
    }
    notifyListeners();
    co_return true;
}

QCoro::Task<> WalletProvider::fetchWorkerLogs(qint64 workerId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<WalletProvider> self(this);
    const quint64 epoch = accountEpoch();
    const quint64 generation = ++logGeneration_;
    ++busy_;
    workerLog_.reset();
    errorMessage_.reset();
    notifyListeners();
    std::optional<Json> log;
    std::optional<QString> failure;
    try {
        const Json reply = co_await service_.getWorkerWalletLog(std::move(token), workerId);
        log = reply;
    } catch (...) {
        failure = failureText(std::current_exception(), ExceptionPrefix::every);
    }
    if (!self || accountEpoch() != epoch)
        co_return;
    busy_ = std::max(0, busy_ - 1);
    // The answer of the load asked for last is the one kept.
    if (generation == logGeneration_) {
        workerLog_ = log;
        if (failure)
            errorMessage_ = failure;
    }
    notifyListeners();
}

bool WalletProvider::clearAccountData() {
    const bool held = !list_.items().isEmpty() || summary_ || workerLog_ || errorMessage_ || busy_ > 0 ||
                      list_.isLoading() || list_.isLoadingMore();
    list_.clear();
    keys_->clear();
    token_.clear();
    branchId_.reset();
    search_.clear();
    currentPage_ = 0;
    summary_.reset();
    workerLog_.reset();
    errorMessage_.reset();
    busy_ = 0;
    ++logGeneration_;
    return held;
}
