#include "data/finance/expense_provider.h"

#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/json.h"
#include "core/error_text.h"
#include "core/request_outcome.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

const QString ExpenseProvider::unexpectedLoadText = QStringLiteral("Qalad lama filaan ah ayaa dhacay: ");

namespace {

Json generalEntry(const QString &message) { return Json{{"general", json::toStd(message)}}; }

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
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<ExpenseProvider> self(this);
    const quint64 epoch = accountEpoch();
    start();
    std::optional<QList<OperationalExpense>> read;
    std::optional<Json> errors;
    try {
        const Json reply = co_await service_.getExpenses(std::move(token), branchId);
        read = OperationalExpense::listFromJson(reply);
    } catch (const AuthException &e) {
        if (e.errors && e.errors->is_object() && !e.errors->empty()) {
            // Field errors alone would leave the register looking empty: keep the refusal's text.
            Json fields = *e.errors;
            if (!fields.contains("general"))
                fields["general"] = json::toStd(e.toString());
            errors = fields;
        } else {
            errors = generalEntry(e.message);
        }
    } catch (...) {
        errors =
            generalEntry(unexpectedLoadText + failureText(std::current_exception(), ExceptionPrefix::kept));
    }
    if (!self || accountEpoch() != epoch)
        co_return;
    heldBranch_ = branchId;
    expenses_ = read.value_or(QList<OperationalExpense>());
    errors_ = errors;
    notifyListeners();
}

QCoro::Task<bool> ExpenseProvider::createExpense(qint64 branchId, QString category, Money amount,
                                                 QString expenseDate, qint64 financialAccountId,
                                                 std::optional<QString> description) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    const QPointer<ExpenseProvider> self(this);
    const quint64 epoch = accountEpoch();
    start();
    const QString action =
        QStringLiteral("create|%1|%2|%3|%4|%5|%6")
            .arg(branchId)
            .arg(category)
            .arg(amount.cents())
            .arg(expenseDate)
            .arg(financialAccountId)
            .arg(description ? QStringLiteral("t:") + *description : QStringLiteral("null"));
    ExpenseService *service = &service_;
    Json reply;
    std::exception_ptr unknown;
    outcomeUnknown_ = false;
    try {
        QCoro::Task<Json> sent = sendAction<Json>(keys_, action, [=](QString key) {
            return service->createExpense(token, branchId, category, amount, expenseDate, financialAccountId,
                                          description, std::move(key));
        });
        const Json answer = co_await std::move(sent);
        reply = answer;
    } catch (const AuthException &e) {
        if (!self || accountEpoch() != epoch)
            co_return false;
        if (!isOutcomeUnknown(std::current_exception())) {
            recordFailure(e);
            notifyListeners();
            co_return false;
        }
        unknown = std::current_exception();
    } catch (const ReplyShapeError &e) {
        // The service recorded the expense (it answered 2xx) but its answer is no map: a success,
        // which the caller's re-read of the list shows.
        qDebug() << "The recorded expense could not be read:" << e.what();
        co_return true;
    }
    if (unknown) {
        // It may have been recorded: the list shows what the service holds, and the failure says so.
        if (heldBranch_)
            co_await fetchExpenses(*heldBranch_);
        if (!self || accountEpoch() != epoch)
            co_return false;
        outcomeUnknown_ = true;
        errors_ = generalEntry(ApiClient::outcomeUnknownText);
        notifyListeners();
        co_return false;
    }
    if (!self || accountEpoch() != epoch)
        co_return true;
    try {
        expenses_.prepend(OperationalExpense::fromJson(reply));
    } catch (const ReplyShapeError &e) {
        qDebug() << "The recorded expense could not be read:" << e.what();
    }
    notifyListeners();
    co_return true;
}

QCoro::Task<bool> ExpenseProvider::updateExpense(qint64 expenseId, QString category, Money amount,
                                                 QString expenseDate,
                                                 std::optional<qint64> financialAccountId,
                                                 std::optional<QString> description) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return false;
    QString token = *session;
    const QPointer<ExpenseProvider> self(this);
    const quint64 epoch = accountEpoch();
    start();
    Json fields = Json::object();
    fields["category"] = json::toStd(category);
    fields["amount"] = amount.toDouble();
    fields["expense_date"] = json::toStd(expenseDate);
    if (financialAccountId)
        fields["financial_account_id"] = *financialAccountId;
    if (description)
        fields["description"] = json::toStd(*description);
    Json reply;
    try {
        const Json answer = co_await service_.updateExpense(std::move(token), expenseId, std::move(fields));
        reply = answer;
    } catch (const AuthException &e) {
        if (!self || accountEpoch() != epoch)
            co_return false;
        recordFailure(e);
        notifyListeners();
        co_return false;
    } catch (const ReplyShapeError &e) {
        qDebug() << "The changed expense could not be read:" << e.what();
        co_return true;
    }
    if (!self || accountEpoch() != epoch)
        co_return true;
    try {
        const OperationalExpense changed = OperationalExpense::fromJson(reply);
        for (OperationalExpense &held : expenses_) {
            if (held.id == expenseId) {
                held = changed;
                break;
            }
        }
    } catch (const ReplyShapeError &e) {
        qDebug() << "The changed expense could not be read:" << e.what();
    }
    notifyListeners();
    co_return true;
}

QCoro::Task<> ExpenseProvider::deleteExpense(qint64 expenseId) {
    const std::optional<QString> session = sessionToken();
    if (!session)
        co_return;
    QString token = *session;
    const QPointer<ExpenseProvider> self(this);
    const quint64 epoch = accountEpoch();
    co_await service_.deleteExpense(std::move(token), expenseId);
    if (!self || accountEpoch() != epoch)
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
