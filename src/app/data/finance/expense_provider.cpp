/*
 * Holds the expenses of the branch choice read last and runs their reads and writes. A read
 * replaces both list and errors; creates and updates are reduced by writeEnd to one outcome, then
 * patch the list in place, or read it again when it is unknown whether the service recorded them.
 * Read failures are kept in errors_ as a map whose "general" entry is the text to show, while
 * write failures go back to the caller. After each await, a dropped result must be recognised
 * before any field is touched, since the holder may no longer exist.
 */
#include "data/finance/expense_provider.h"

#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/json.h"
#include "core/localization.h"
#include "core/request_outcome.h"
#include "data/account/whole_list_read.h"

#include <utility>

const QString ExpenseProvider::unexpectedLoadText = QStringLiteral("Qalad lama filaan ah ayaa dhacay: ");

namespace {

Json generalEntry(const QString &message) { return Json{{"general", json::toStd(message)}}; }

// The register as read: the reply's expenses.
QCoro::Task<QList<OperationalExpense>> expensesOf(ExpenseService *service, RequestSession session,
                                                  std::optional<qint64> branchId) {
    // Parsing happens inside the request's coroutine, so a reply that cannot be read fails the
    // call like a failed request does.
    const Json reply = co_await service->getExpenses(std::move(session), branchId);
    co_return OperationalExpense::listFromJson(reply);
}

} // namespace

std::optional<QString> ExpenseProvider::generalOf(const OptionalJson &errors) {
    if (!errors)
        return std::nullopt;
    const Json &general = json::field(*errors, "general");
    if (general.is_null())
        return std::nullopt;
    // A value that gives no text, such as a list of messages, is returned as its JSON form, so
    // that there is still something to show.
    return json::optText(general).value_or(json::dumpText(general));
}

OptionalJson ExpenseProvider::errorsOf(std::exception_ptr failure) {
    // Tested first, because an exception can also follow a write that was applied, for instance
    // when its answer could not be read. Such a write has no errors to report.
    if (!failure || requestOutcomeOf(failure) == RequestOutcome::applied)
        return std::nullopt;
    const WriteOutcome::Kind kind = holder_call::outcomeOf(failure).kind;
    if (kind == WriteOutcome::Kind::dropped)
        return std::nullopt;
    if (kind == WriteOutcome::Kind::unknown)
        return generalEntry(ApiClient::outcomeUnknownText);
    const std::optional<AuthException> refusal = holder_call::refusalOf(failure);
    // None here means a failure that is no refusal by the service; writeEnd relies on it to choose
    // its text for unexpected errors.
    if (!refusal)
        return std::nullopt;
    // {"amount": ["..."]} is returned as it came, without a "general" entry; an empty map or a
    // value that is no map is replaced by {"general": message}.
    if (refusal->errors && refusal->errors->is_object() && !refusal->errors->empty())
        return *refusal->errors;
    return generalEntry(refusal->message);
}

// Called from inside the request function of readExpenses, so the old errors vanish only once the
// request really begins. The list stays visible until the answer arrives.
void ExpenseProvider::start() {
    errors_.reset();
    notifyListeners();
}

// The order of the tests matters: a failure that was nevertheless applied must count as saved
// before the other kinds are considered. The failure is copied in every case, so a saved end can
// carry one too.
Called<void> ExpenseProvider::writeEnd(const Called<Json> &sent) {
    Called<void> end;
    end.failure = sent.failure;
    // The service answered with a success status, its answer readable or not: recorded.
    if (sent.ok() || requestOutcomeOf(sent.failure) == RequestOutcome::applied) {
        end.value.emplace();
        end.outcome = WriteOutcome::saved();
    } else if (sent.dropped()) {
        end.outcome = WriteOutcome::dropped();
    } else if (sent.unknown()) {
        end.outcome = WriteOutcome::unknown(ApiClient::outcomeUnknownText);
    } else if (const OptionalJson errors = errorsOf(sent.failure)) {
        // Errors for single fields alone have no "general" entry and get the fixed text; the
        // caller can still obtain the fields by passing end.failure to errorsOf.
        end.outcome = WriteOutcome::failed(generalOf(errors).value_or(QStringLiteral("Cilad ayaa dhacday.")));
    } else {
        end.outcome = WriteOutcome::failed(composedText(QStringLiteral("Qalad lama filaan ah: {v0}"),
                                                        {failureText(sent.failure, ExceptionPrefix::kept)}));
    }
    return end;
}

QCoro::Task<> ExpenseProvider::fetchExpenses(std::optional<qint64> branchId) {
    auto reading = readExpenses(branchId);
    co_await std::move(reading);
}

// Returns false only when the answer was dropped. True means that it was taken over, even if it
// was a failure that left the list empty and errors_ filled.
QCoro::Task<bool> ExpenseProvider::readExpenses(std::optional<qint64> branchId) {
    auto reading = call([this, branchId](RequestSession session) {
        start();
        return expensesOf(&service_, std::move(session), branchId);
    });
    Called<QList<OperationalExpense>> read = co_await std::move(reading);
    if (read.dropped())
        co_return false;
    // Recorded for failed reads too, so a later write with an unknown outcome reads this branch
    // choice again.
    heldBranch_ = branchId;
    // A failure has no value and empties the list, which keeps rows of an earlier branch from
    // standing under the new one.
    expenses_ = std::move(read.value).value_or(QList<OperationalExpense>());
    errors_.reset();
    if (const std::optional<AuthException> refusal = holder_call::refusalOf(read.failure)) {
        if (refusal->errors && refusal->errors->is_object() && !refusal->errors->empty()) {
            // Field errors alone would leave the register looking empty: keep the refusal's text.
            Json fields = *refusal->errors;
            // A "general" entry sent by the service is kept; otherwise {"branch_id": [...]} gains
            // one with the refusal's text.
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

QCoro::Task<Called<void>> ExpenseProvider::createExpense(qint64 branchId, QString category, Money amount,
                                                         QString expenseDate, qint64 financialAccountId,
                                                         std::optional<QString> description) {
    // Built from the fields of the expense, so repeating the same entry gives the same text for
    // sendAction. The "t:" mark tells a description that reads "null" ("t:null") from a missing
    // one ("null").
    const QString action =
        QStringLiteral("create|%1|%2|%3|%4|%5|%6")
            .arg(branchId)
            .arg(category)
            .arg(amount.cents())
            .arg(expenseDate)
            .arg(financialAccountId)
            .arg(description ? QStringLiteral("t:") + *description : QStringLiteral("null"));
    auto sending = call([=, this](RequestSession session) {
        // The session is copied, not moved, so this function stays callable more than once. The
        // key comes from sendAction and goes out with the expense.
        return sendAction<Json>(keys_, action, [=, service = &service_](QString key) {
            return service->createExpense(session, branchId, category, amount, expenseDate,
                                          financialAccountId, description, std::move(key));
        });
    });
    const Called<Json> sent = co_await std::move(sending);
    const Called<void> end = writeEnd(sent);
    if (sent.dropped())
        co_return end; // the holder may be gone
    if (end.ok()) {
        // The end can be ok while sent is not: the expense was recorded but its answer was
        // unreadable. Nothing is added then, though listeners are still told. A readable expense
        // goes to the front, whatever its date.
        if (sent.ok())
            if (std::optional<OperationalExpense> added = readRecord<OperationalExpense>(*sent.value))
                expenses_.prepend(std::move(*added));
        notifyListeners();
    } else if (end.unknown() && heldBranch_) {
        // It may have been recorded: the list shows what the service holds.
        auto reading = readExpenses(*heldBranch_);
        co_await std::move(reading);
    }
    co_return end;
}

QCoro::Task<Called<void>> ExpenseProvider::updateExpense(qint64 expenseId, QString category, Money amount,
                                                         QString expenseDate,
                                                         std::optional<qint64> financialAccountId,
                                                         std::optional<QString> description) {
    Json fields = Json::object();
    fields["category"] = json::toStd(category);
    fields["amount"] = amount.toDouble();
    fields["expense_date"] = json::toStd(expenseDate);
    // A missing account or description leaves its key out of the request altogether instead of
    // sending null.
    if (financialAccountId)
        fields["financial_account_id"] = *financialAccountId;
    if (description)
        fields["description"] = json::toStd(*description);
    auto sending = call([this, expenseId, fields](RequestSession session) {
        return service_.updateExpense(std::move(session), expenseId, fields);
    });
    const Called<Json> sent = co_await std::move(sending);
    const Called<void> end = writeEnd(sent);
    if (sent.dropped())
        co_return end; // the holder may be gone
    if (!end.ok()) {
        if (end.unknown() && heldBranch_) {
            // It may have been changed: the list shows what the service holds.
            auto reading = readExpenses(*heldBranch_);
            co_await std::move(reading);
        }
        co_return end;
    }
    // When the change was recorded but its answer cannot be read, the row keeps its earlier values
    // until the next read.
    const std::optional<OperationalExpense> changed =
        sent.ok() ? readRecord<OperationalExpense>(*sent.value) : std::nullopt;
    if (changed) {
        // The row is sought by the id that was asked for, not the one in the reply. If a read has
        // replaced the list meanwhile and the row is gone, nothing is inserted.
        for (OperationalExpense &held : expenses_) {
            if (held.id == expenseId) {
                held = *changed;
                break;
            }
        }
    }
    notifyListeners();
    co_return end;
}

// Unlike the other writes, this one reports failure by throwing, and the row stays in the list
// until the service has confirmed the deletion.
QCoro::Task<> ExpenseProvider::deleteExpense(qint64 expenseId) {
    auto sending = call([this, expenseId](RequestSession session) {
        return service_.deleteExpense(std::move(session), expenseId);
    });
    const Called<void> sent = co_await std::move(sending);
    // Covers unknown outcomes as well: the list is neither changed nor read again, so the caller
    // has to decide what follows.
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
    // Without a held branch, a write that ends unknown no longer starts a read for the earlier
    // account's branch.
    heldBranch_.reset();
    // The keys belong to entries made under the earlier account. They are not part of what is
    // shown, so they do not count towards the returned value.
    keys_->clear();
    return held;
}
