#include "data/finance/expense_provider.h"

#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"
#include "core/request_outcome.h"
#include "data/account/whole_list_read.h"

#include <utility>

const QString ExpenseProvider::unexpectedLoadText = QStringLiteral("Qalad lama filaan ah ayaa dhacay: ");

namespace {

Json generalEntry(const QString &message) { return Json{{"general", json::toStd(message)}}; }

// The register as read: the reply's expenses.
QCoro::Task<QList<OperationalExpense>> expensesOf(ExpenseService *service, RequestSession session,
                                                  std::optional<qint64> branchId) {
    const Json reply = co_await service->getExpenses(std::move(session), branchId);
    co_return OperationalExpense::listFromJson(reply);
}

} // namespace

std::optional<QString> ExpenseProvider::generalError() const {
    if (!errors_)
        return std::nullopt;
    const Json &general = json::field(*errors_, "general");
    if (general.is_null())
        return std::nullopt;
    return json::optText(general).value_or(json::dumpText(general));
}

void ExpenseProvider::start() {
    errors_.reset();
    notifyListeners();
}

void ExpenseProvider::recordFailure(const AuthException &failure) {
    if (failure.errors && failure.errors->is_object() && !failure.errors->empty())
        errors_ = *failure.errors;
    else
        errors_ = generalEntry(failure.message);
}

QCoro::Task<> ExpenseProvider::fetchExpenses(std::optional<qint64> branchId) {
    auto reading = readExpenses(branchId);
    co_await std::move(reading);
}

QCoro::Task<bool> ExpenseProvider::readExpenses(std::optional<qint64> branchId) {
    auto reading = call([this, branchId](RequestSession session) {
        start();
        return expensesOf(&service_, std::move(session), branchId);
    });
    Called<QList<OperationalExpense>> read = co_await std::move(reading);
    if (read.dropped())
        co_return false;
    heldBranch_ = branchId;
    expenses_ = std::move(read.value).value_or(QList<OperationalExpense>());
    errors_.reset();
    if (const std::optional<AuthException> refusal = holder_call::answerOf(read.failure)) {
        if (refusal->errors && refusal->errors->is_object() && !refusal->errors->empty()) {
            // Field errors alone would leave the register looking empty: keep the refusal's text.
            Json fields = *refusal->errors;
            if (!fields.contains("general"))
                fields["general"] = json::toStd(refusal->toString());
            errors_ = fields;
        } else {
            errors_ = generalEntry(refusal->message);
        }
    } else if (read.failure) {
        errors_ = generalEntry(unexpectedLoadText + failureText(read.failure, ExceptionPrefix::kept));
    }
    notifyListeners();
    co_return true;
}

QCoro::Task<bool> ExpenseProvider::createExpense(qint64 branchId, QString category, Money amount,
                                                 QString expenseDate, qint64 financialAccountId,
                                                 std::optional<QString> description) {
    const QString action =
        QStringLiteral("create|%1|%2|%3|%4|%5|%6")
            .arg(branchId)
            .arg(category)
            .arg(amount.cents())
            .arg(expenseDate)
            .arg(financialAccountId)
            .arg(description ? QStringLiteral("t:") + *description : QStringLiteral("null"));
    auto sending = call([=, this](RequestSession session) {
        start();
        outcomeUnknown_ = false;
        return sendAction<Json>(keys_, action, [=, service = &service_](QString key) {
            return service->createExpense(session, branchId, category, amount, expenseDate,
                                          financialAccountId, description, std::move(key));
        });
    });
    const Called<Json> sent = co_await std::move(sending);
    const bool applied = sent.ok() || requestOutcomeOf(sent.failure) == RequestOutcome::applied;
    const std::optional<AuthException> refusal = holder_call::answerOf(sent.failure);
    // A failure other than the service's answer is thrown.
    if (!applied && sent.failure && !refusal)
        std::rethrow_exception(sent.failure);
    if (sent.dropped())
        co_return applied;
    if (applied) {
        if (sent.ok())
            if (std::optional<OperationalExpense> added = readRecord<OperationalExpense>(*sent.value))
                expenses_.prepend(std::move(*added));
        notifyListeners();
        co_return true;
    }
    if (!sent.unknown()) {
        recordFailure(*refusal);
        notifyListeners();
        co_return false;
    }
    // It may have been recorded: the list shows what the service holds, and the failure says so.
    if (heldBranch_) {
        auto reading = readExpenses(*heldBranch_);
        if (!co_await std::move(reading))
            co_return false;
    }
    outcomeUnknown_ = true;
    errors_ = generalEntry(ApiClient::outcomeUnknownText);
    notifyListeners();
    co_return false;
}

QCoro::Task<bool> ExpenseProvider::updateExpense(qint64 expenseId, QString category, Money amount,
                                                 QString expenseDate,
                                                 std::optional<qint64> financialAccountId,
                                                 std::optional<QString> description) {
    Json fields = Json::object();
    fields["category"] = json::toStd(category);
    fields["amount"] = amount.toDouble();
    fields["expense_date"] = json::toStd(expenseDate);
    if (financialAccountId)
        fields["financial_account_id"] = *financialAccountId;
    if (description)
        fields["description"] = json::toStd(*description);
    auto sending = call([this, expenseId, fields](RequestSession session) {
        start();
        return service_.updateExpense(std::move(session), expenseId, fields);
    });
    const Called<Json> sent = co_await std::move(sending);
    const bool applied = sent.ok() || requestOutcomeOf(sent.failure) == RequestOutcome::applied;
    const std::optional<AuthException> refusal = holder_call::answerOf(sent.failure);
    // A failure other than the service's answer is thrown.
    if (!applied && sent.failure && !refusal)
        std::rethrow_exception(sent.failure);
    if (sent.dropped())
        co_return applied;
    if (!applied) {
        recordFailure(*refusal);
        notifyListeners();
        co_return false;
    }
    const std::optional<OperationalExpense> changed =
        sent.ok() ? readRecord<OperationalExpense>(*sent.value) : std::nullopt;
    if (changed) {
        for (OperationalExpense &held : expenses_) {
            if (held.id == expenseId) {
                held = *changed;
                break;
            }
        }
    }
    notifyListeners();
    co_return true;
}

QCoro::Task<> ExpenseProvider::deleteExpense(qint64 expenseId) {
    auto sending = call([this, expenseId](RequestSession session) {
        return service_.deleteExpense(std::move(session), expenseId);
    });
    const Called<void> sent = co_await std::move(sending);
    if (sent.failure)
        std::rethrow_exception(sent.failure);
    if (sent.dropped())
        co_return;
    expenses_.removeIf([expenseId](const OperationalExpense &expense) { return expense.id == expenseId; });
    notifyListeners();
}

bool ExpenseProvider::clearAccountData() {
    const bool held = !expenses_.isEmpty() || errors_;
    expenses_.clear();
    errors_.reset();
    heldBranch_.reset();
    outcomeUnknown_ = false;
    keys_->clear();
    return held;
}
