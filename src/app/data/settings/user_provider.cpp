/*
 * Runs the staff form's service calls and turns their results into holder state and returned
 * outcomes. The four writes share one path, runWrite, which makes an action text for the
 * idempotency key, sends through the inherited call() and, for a create or update that was or may
 * have been saved, reads the staff list again before it reports. Reads of the list and writes
 * share one busy flag, while errorMessage_ belongs to the list read and lastFailure_ to the
 * writes. After a wait, dropped() is checked before any field is touched, because the holder or
 * its account may have gone.
 */
#include "data/settings/user_provider.h"

#include "core/api_client.h"
#include "core/error_text.h"
#include "core/json.h"

namespace {

// The staff calls' failures: every "Exception: " taken out, an unknown outcome said as such.
holder_call::Rules staffRules() {
    return {.prefix = ExceptionPrefix::every, .unknownText = ApiClient::outcomeUnknownText};
}

// One write of the staff form, as the service call it is.
QCoro::Task<> runService(UserService service, int write, RequestSession session, qint64 id, Json body,
                         QString phone, QString code, QString key) {
    // The numbers follow the order of UserProvider::Write, which is private to that class: 0
    // create, 1 update, 2 sendOtp, and the default verifyOtp. Reordering the enum without this
    // switch would send a different request.
    switch (write) {
    case 0:
        (void)co_await service.createUser(std::move(session), std::move(body), std::move(key));
        break;
    case 1:
        (void)co_await service.updateUser(std::move(session), id, std::move(body), std::move(key));
        break;
    case 2:
        co_await service.sendInlineOtp(std::move(session), std::move(phone), std::move(key));
        break;
    default:
        co_await service.verifyInlineOtp(std::move(session), std::move(phone), std::move(code),
                                         std::move(key));
        break;
    }
}

} // namespace

bool UserProvider::clearAccountData() {
    // Taken before the resets, which would make it false. The keys do not count towards it.
    const bool held = errorMessage_ || !lastFailure_.isSaved() || loading_;
    errorMessage_.reset();
    lastFailure_ = WriteOutcome::saved();
    // A dropped call returns without lowering the flag, so it has to be lowered here.
    loading_ = false;
    keys_->clear();
    return held;
}

QCoro::Task<> UserProvider::fetchUsers() { (void)co_await readUsers(); }

QCoro::Task<bool> UserProvider::readUsers() {
    const Called<QList<User>> read = co_await call(
        [this](RequestSession session) {
            loading_ = true;
            errorMessage_.reset();
            notifyListeners();
            return service_.getUsers(std::move(session));
        },
        {.prefix = ExceptionPrefix::every});
    if (read.dropped())
        co_return false;
    // A failed read still ends in true: the result says that the holder may go on, not that the
    // list was read.
    errorMessage_ = read.ok() ? std::nullopt : std::optional<QString>(read.outcome.text);
    loading_ = false;
    notifyListeners();
    co_return true;
}

// Updating member 7 gives "1|7|", the body's text and "||", so an edited body is another action.
// Body, phone and code go in through one arg() call, so a "%4" typed in a field is not taken for a
// marker.
QCoro::Task<WriteOutcome> UserProvider::runWrite(Write write, qint64 id, Json body, QString phone,
                                                 QString code) {
    // The action: what the write sends, so that the user's repeat of it carries the same key.
    const QString action = QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(static_cast<int>(write))
                               .arg(id)
                               .arg(json::dumpText(body), phone, code);
    // Named locals: GCC 12 destroys a temporary inside a co_await expression twice.
    auto work = [=, this](RequestSession session) {
        loading_ = true;
        lastFailure_ = WriteOutcome::saved();
        notifyListeners();
        // The inner lambda works on this copy and the captured values, so the sending itself does
        // not reach back into the holder.
        const UserService service = service_;
        return sendAction<void>(keys_, action, [=](QString key) -> QCoro::Task<> {
            return runService(service, static_cast<int>(write), session, id, body, phone, code,
                              std::move(key));
        });
    };
    QCoro::Task<Called<void>> sending = call(std::move(work), staffRules());
    const Called<void> sent = co_await std::move(sending);
    if (sent.dropped())
        co_return sent.outcome;
    WriteOutcome outcome = sent.outcome;
    // A reference into `outcome`: the message added under "username" is both stored and returned.
    QMap<QString, QString> &fields = outcome.fieldErrors;
    if (fields.value(QStringLiteral("username")).isEmpty() &&
        !fields.value(QStringLiteral("phone")).isEmpty())
        fields.insert(QStringLiteral("username"), fields.value(QStringLiteral("phone")));
    // A change that may have been saved, like one that was, is followed by the staff read again.
    const bool changesStaff = write == Write::create || write == Write::update;
    if (changesStaff && (sent.ok() || sent.unknown())) {
        // False means that the account or the holder went during this second wait, so lastFailure_
        // must stay untouched.
        const bool current = co_await readUsers();
        if (!current)
            co_return WriteOutcome::dropped();
    }
    lastFailure_ = outcome.isSaved() ? WriteOutcome::saved() : outcome;
    loading_ = false;
    notifyListeners();
    co_return outcome;
}

QCoro::Task<WriteOutcome> UserProvider::createUser(Json body) {
    return runWrite(Write::create, 0, std::move(body), QString(), QString());
}

QCoro::Task<WriteOutcome> UserProvider::updateUser(qint64 id, Json body) {
    return runWrite(Write::update, id, std::move(body), QString(), QString());
}

QCoro::Task<WriteOutcome> UserProvider::sendInlineOtp(QString phone) {
    return runWrite(Write::sendOtp, 0, Json(), std::move(phone), QString());
}

QCoro::Task<WriteOutcome> UserProvider::verifyInlineOtp(QString phone, QString code) {
    // The code is part of the action, so another code for the same phone is a new action.
    return runWrite(Write::verifyOtp, 0, Json(), std::move(phone), QString(std::move(code)));
}

QCoro::Task<UserProvider::UserRead> UserProvider::fetchUser(qint64 id) {
    const Called<User> read =
        co_await call([this, id](RequestSession session) { return service_.getUser(std::move(session), id); },
                      {.prefix = ExceptionPrefix::every});
    UserRead result;
    result.user = read.value;
    // A dropped read leaves both the user and the failure text empty; callers must expect that
    // third case.
    if (!read.ok() && !read.dropped())
        result.failure = read.outcome.text;
    co_return result;
}
