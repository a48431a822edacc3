// Every action that moves money, against the seeded demo, when the service applies it and then answers
// with a server error, when its answer is dropped, when it answers only after the time-out, and when it
// refuses it: the request arrives once, the outcome is said as unknown (or as the refusal) and the
// figures read afterwards are the service's.
#include "core/http_transport.h"
#include "core/money.h"
#include "core/request_outcome.h"
#include "data/account/auth_service.h"
#include "data/customers/customer_provider.h"
#include "data/customers/customer_statement.h"
#include "data/finance/expense_provider.h"
#include "data/finance/finance_provider.h"
#include "data/inventory/fabric_sale_provider.h"
#include "data/inventory/supplier.h"
#include "data/inventory/supplier_provider.h"
#include "data/orders/order_provider.h"
#include "manual_clock.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <chrono>

using fake::Json;
using testing::jsonText;
using testing::textAt;

namespace {

// Seeded order 541: in progress, 85.50 in all, 40 paid. Customer 201 owes 150 from before.
constexpr qint64 outcomeOrderId = 541;
constexpr qint64 outcomeCustomerId = 201;
// The payment of 5.00 sent to this supplier must leave a balance of 70.50. That is an absolute
// figure of the seed, so changing the seed or the amount means changing the table of expected
// figures too.
constexpr qint64 outcomeSupplierId = 3;

// How one money action ended, as its holder tells it.
struct MoneyEnd {
    // With both flags false the action counts as saved. The test wants exactly one of them true,
    // so an end that sets neither fails under every fault.
    bool unknown = false; // said as perhaps applied
    bool refused = false; // said as refused by the service
    QString text;         // what the holder (or the failure) says
};

// Turns a caught exception into the same shape the other holders' results are brought to. A null
// pointer means nothing was thrown and gives the default end, with both flags false.
MoneyEnd endOfThrown(std::exception_ptr failure) {
    MoneyEnd end;
    if (!failure)
        return end;
    // The two flags are compared separately, so an outcome that is neither unknown nor refused
    // leaves both false and is not passed off as a refusal.
    const RequestOutcome outcome = requestOutcomeOf(failure);
    end.unknown = outcome == RequestOutcome::unknown;
    end.refused = outcome == RequestOutcome::refused;
    end.text = requestOutcomeText(failure, QStringLiteral("unknown"));
    return end;
}

// One holder for each part of the program that moves money, signed in with the same token. The
// test builds a new set for each row, so no figure held from one action reaches the next.
struct MoneyHolders {
    explicit MoneyHolders(const QString &token) {
        // The members are declared further down but are already constructed when this body runs,
        // so the list may point at their stub sessions.
        for (testing::StubSession *session :
             {&orders.stub, &customers.stub, &finance.stub, &suppliers.stub, &expenses.stub, &fabric.stub})
            session->open(token);
    }
    testing::SessionBound<OrderProvider> orders;
    testing::SessionBound<CustomerProvider> customers;
    testing::SessionBound<FinanceProvider> finance;
    testing::SessionBound<SupplierProvider> suppliers;
    testing::SessionBound<ExpenseProvider> expenses;
    testing::SessionBound<FabricSaleProvider> fabric;
};

// Used both for the fault plan and for counting arrivals, so the two agree on which request is
// meant. Only the status change is a PATCH.
QString outcomeMethod(const QString &action) { return action == u"status" ? "PATCH" : "POST"; }

// Gives the path the action's request must arrive on, such as "/orders/541/payments" for an order
// payment. The fabric sale is the fall-through, so a new action without its own branch would be
// planned and counted on "/sell-fabric".
QString outcomePath(const QString &action) {
    const QString order = QStringLiteral("/orders/%1/").arg(outcomeOrderId);
    if (action == u"order payment")
        return order + "payments";
    if (action == u"credit delivery")
        return order + "deliver-credit";
    if (action == u"status")
        return order + "update-status";
    if (action == u"cancellation")
        return order + "cancel";
    if (action == u"opening debt")
        return QStringLiteral("/customers/%1/payment").arg(outcomeCustomerId);
    if (action == u"transfer")
        return "/finance/transfer";
    if (action == u"deposit")
        return "/wallet/deposit";
    if (action == u"supplier payment")
        return "/supplier-payments";
    if (action == u"expense")
        return "/operational-expenses";
    return "/sell-fabric";
}

// An order action's request, started (tasks run at once).
QCoro::Task<WriteOutcome> startOrderAction(MoneyHolders *h, const QString &action) {
    // Paying 10 on an order of 85.50 with 40 paid leaves 85.50 - 50 = 35.50 due, which is the
    // figure in the table.
    if (action == u"order payment")
        return h->orders.addPaymentToOrder(outcomeOrderId, QStringLiteral("10"), 1);
    // Delivery on credit takes no money: the status changes while the 45.50 still due stays as it
    // was.
    if (action == u"credit delivery")
        return h->orders.deliverOrderOnCredit(outcomeOrderId, QDate(2026, 3, 1), QString());
    if (action == u"status")
        return h->orders.updateOrderStatus(outcomeOrderId, QStringLiteral("Dhamaaday"));
    // Cancellation is what remains after the three checks above. The caller lets only the four
    // order actions in here.
    return h->orders.cancelOrder(outcomeOrderId);
}

// The action's request, started (tasks run at once).
QCoro::Task<> startMoneyAction(MoneyHolders *h, const QString &action) {
    // Takes 50.00 out of account 1, the one figure() reads: it must end at 1200.50, while a
    // deposit of the same 50.00 must end at 1300.50. Both follow from a seeded 1250.50.
    if (action == u"transfer")
        return h->finance.transferMoney(1, 2, QStringLiteral("kiro"), Money::fromCents(5000));
    return h->finance.deposit(1, Money::fromCents(5000), QString(),
                              QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
}

// Runs one action and brings the holders' three ways of reporting, a WriteOutcome, a Called<void>
// or an exception, to one MoneyEnd. The action is taken by value because the coroutine reads it
// after suspending. The holders come as a pointer and must outlive the task.
QCoro::Task<MoneyEnd> performMoneyAction(MoneyHolders *h, QString action) {
    MoneyEnd end;
    if (action == u"opening debt") {
        // A named local lives in the coroutine's frame, so the text is still there while the
        // request is being awaited.
        const QString day = QStringLiteral("2026-01-05");
        QCoro::Task<WriteOutcome> sent =
            h->customers.makePayment(outcomeCustomerId, Money::fromCents(2000), day, 1, QString());
        const WriteOutcome paid = co_await std::move(sent);
        if (!paid.isSaved()) {
            end.unknown = paid.kind == WriteOutcome::Kind::unknown;
            // Refusal is read from the kind itself here, so some third kind of unsaved outcome
            // would set neither flag and fail the test.
            end.refused = paid.kind == WriteOutcome::Kind::refused;
            end.text = paid.text;
        }
        co_return end;
    }
    if (action == u"supplier payment") {
        const SupplierPaymentRequest body{.supplierId = outcomeSupplierId,
                                          .amount = Money::fromCents(500),
                                          .date = QDate(2026, 1, 2),
                                          .accountId = 1};
        QCoro::Task<WriteOutcome> sent = h->suppliers.makePayment(body);
        const WriteOutcome paid = co_await std::move(sent);
        if (!paid.isSaved()) {
            end.unknown = paid.kind == WriteOutcome::Kind::unknown;
            // For this holder whatever is neither saved nor unknown counts as refused.
            end.refused = !end.unknown;
            end.text = paid.text;
        }
        co_return end;
    }
    if (action == u"expense") {
        const QString day = QStringLiteral("2026-01-02");
        // The 11 is the same value readBefore() fetches the expenses with, so the new expense
        // belongs to the list whose length is compared.
        QCoro::Task<Called<void>> sent = h->expenses.createExpense(
            11, QStringLiteral("Kiro"), Money::fromCents(5000), day, 1, std::nullopt);
        const Called<void> recorded = co_await std::move(sent);
        if (!recorded.ok()) {
            end.unknown = recorded.unknown();
            end.refused = !end.unknown;
            const OptionalJson errors = ExpenseProvider::errorsOf(recorded.failure);
            // The general message is preferred. Without one the whole error object is written out
            // as JSON, or "{}" when the failure carries no errors, so the test can still look for
            // the service's words in it.
            end.text =
                ExpenseProvider::generalOf(errors).value_or(jsonText((errors ? *errors : Json::object())));
        }
        co_return end;
    }
    if (action == u"fabric sale") {
        const std::optional<QString> buyer = QStringLiteral("Socoto");
        // Two at 25 make 50, which is why the cash box must end at 1300.50, the same figure as
        // after the deposit of 50.00.
        QCoro::Task<Called<void>> sent = h->fabric.sellFabric(1001, 2, 25, 1, buyer, std::nullopt);
        const Called<void> sold = co_await std::move(sent);
        if (!sold.ok()) {
            end.unknown = sold.unknown();
            end.refused = !end.unknown;
            const OptionalJson errors = FabricSaleProvider::errorsOf(sold.failure);
            // No general message is picked out here, so the text is the JSON of the errors. This
            // is one reason the test looks for the refusal inside the text and does not compare
            // the two as equal.
            end.text = jsonText((errors ? *errors : Json::object()));
        }
        co_return end;
    }
    // The prefix catches "order payment" only. The other three order actions have names that do
    // not begin with it and are listed one by one.
    if (action.startsWith(u"order") || action == u"credit delivery" || action == u"status" ||
        action == u"cancellation") {
        QCoro::Task<WriteOutcome> sent = startOrderAction(h, action);
        const WriteOutcome outcome = co_await std::move(sent);
        if (!outcome.isSaved()) {
            end.unknown = outcome.kind == WriteOutcome::Kind::unknown;
            end.refused = !end.unknown;
            end.text = outcome.text;
        }
        co_return end;
    }
    // What is left, the transfer and the deposit, reports failure by throwing. The pointer stays
    // null when nothing is thrown, which endOfThrown() reads as saved.
    std::exception_ptr failure;
    try {
        // The call is made inside the try as well, so a failure thrown while starting is caught
        // like one that surfaces at the co_await.
        QCoro::Task<> sent = startMoneyAction(h, action);
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return endOfThrown(failure);
}

} // namespace

// Runs ten actions against four faults, 40 rows in all. Qt Test calls init() and cleanup() around
// each row, so an action applied in one row does not shift the absolute figures expected in the
// next.
class TestMoneyOutcomes : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // Built on the service inside the fixture, so it has to go before the fixture does.
    std::unique_ptr<fake::SeededService> demo;
    std::shared_ptr<testing::ManualClock> clock;
    QString token;
    fake::FakeService &service() { return fixture->service; }

    // The figure the action changes, as the program reads it from the service now.
    QString figure(MoneyHolders &h, const QString &action) {
        // An order's figure is its status and the amount due in one text, such as "Dhamaaday
        // 45.50", because some of these actions change only the status. The order is fetched again
        // on each call.
        if (action.startsWith("order") || action == u"credit delivery" || action == u"status" ||
            action == u"cancellation") {
            const auto order = testing::run(h.orders.refreshOrder(outcomeOrderId)).value;
            if (!order || !*order)
                return "unread";
            return QStringLiteral("%1 %2").arg((*order)->status, (*order)->due.text());
        }
        if (action == u"opening debt") {
            // Reads the statement already held and sends nothing. After the action the figure has
            // moved only if the holder brought its own statement up to date, so this checks the
            // holder as well as the service.
            const auto &statement = h.customers.statement();
            return statement && statement->summary ? statement->summary->openingBalance.text.value_or("-")
                                                   : QString("unread");
        }
        // As with the statement, this is the list in hand, without a request of its own.
        if (action == u"supplier payment") {
            const auto &list = h.suppliers.suppliers();
            const auto found = std::find_if(list.begin(), list.end(),
                                            [](const Supplier &s) { return s.id == outcomeSupplierId; });
            return found == list.end() ? "unread" : found->currentBalance.text();
        }
        if (action == u"expense")
            return QString::number(h.expenses.expenses().size());
        // Transfers, deposits and fabric sales: the cash box the money went through.
        QCoro::waitFor(h.finance.fetchAccounts());
        // Account 1 is the one the transfer leaves, the deposit enters and the fabric sale names.
        // Without it the answer is "unread", which matches no expected figure.
        for (const FinancialAccount &account : h.finance.accounts())
            if (account.id == 1)
                return account.currentBalance.text();
        return "unread";
    }

    // Reads what the action's holder shows before the action.
    void readBefore(MoneyHolders &h, const QString &action) {
        // The three figures read from a holder's own list or statement need it loaded first. Order
        // actions and the fabric sale are not listed, since figure() fetches for them.
        if (action == u"opening debt")
            QCoro::waitFor(h.customers.fetchStatement(outcomeCustomerId));
        else if (action == u"supplier payment")
            QCoro::waitFor(h.suppliers.fetchSuppliers());
        else if (action == u"expense")
            QCoro::waitFor(h.expenses.fetchExpenses(11));
        else if (action == u"transfer" || action == u"deposit")
            QCoro::waitFor(h.finance.fetchAccounts());
    }

private slots:
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        demo = std::make_unique<fake::SeededService>(service());
        clock = std::make_shared<testing::ManualClock>();
        // Set before the first request, so that request time-outs follow the manual clock and come
        // when the test moves it, not with real time.
        setRequestTimeoutClockForTesting(clock);
        AuthService auth;
        const auto reply =
            testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword));
        token = textAt(*reply.value, "access_token");
    }
    void cleanup() {
        // The clock is set through a free function and would outlast this row, so it is taken out
        // again before the rest is torn down.
        setRequestTimeoutClockForTesting(nullptr);
        demo.reset();
        fixture.reset();
    }

    void eachMoneyActionSaysWhatBecameOfIt_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("changed"); // the figure once the action is applied
        // The expected figures are absolute and follow from the seed, except "+1", which stands
        // for one expense more than before.
        const QList<std::pair<const char *, const char *>> actions{
            {"order payment", "Gacanta lagu hayaa 35.50"},
            {"credit delivery", "Dhamaaday 45.50"},
            {"status", "Dhamaaday 45.50"},
            {"cancellation", "La Joojiyay 45.50"},
            {"opening debt", "130.00"},
            {"transfer", "1200.50"},
            {"deposit", "1300.50"},
            {"supplier payment", "70.50"},
            {"expense", "+1"},
            {"fabric sale", "1300.50"}};
        // Crosses the actions with the faults, giving row names such as "deposit, drop".
        for (const auto &[action, changed] : actions)
            for (const char *fault : {"500", "drop", "timeout", "refuse"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(action, fault)))
                    << QString(action) << QString(fault) << QString(changed);
    }

    void eachMoneyActionSaysWhatBecameOfIt() {
        QFETCH(QString, action);
        QFETCH(QString, fault);
        QFETCH(QString, changed);
        MoneyHolders h(token);
        readBefore(h, action);
        const QString path = outcomePath(action);
        const QString before = figure(h, action);
        // One fault is planned for one method and path. The plan is sent after the first reading
        // of the figure, so that reading is over before the fault is in place.
        const Json plan{{"method", outcomeMethod(action).toStdString()},
                        {"path", path.toStdString()},
                        {"faults", {fault.toStdString()}}};
        QVERIFY(!testing::run(ApiClient::post("/demo/answer-faults", plan)).error);

        // Counts by method as well as path, so that a read on the same path is not taken for a
        // second sending of the action.
        const auto arrivals = [&] {
            int count = 0;
            for (const fake::Request &request : service().requestsTo(path))
                count += request.method == outcomeMethod(action).toLatin1() ? 1 : 0;
            return count;
        };
        // The task is started but not yet awaited, which leaves the test free to watch the request
        // arrive and to move the clock while it is open.
        QCoro::Task<MoneyEnd> running = performMoneyAction(&h, action);
        // The clock may move only once the service has the request. Otherwise the time-out could
        // strike before arrival, and the row would no longer show an action applied but not
        // answered in time.
        QVERIFY(QTest::qWaitFor([&] { return arrivals() == 1; }));
        if (fault == u"timeout")
            clock->advance(std::chrono::minutes(2));
        const MoneyEnd end = QCoro::waitFor(std::move(running));

        QCOMPARE(arrivals(), 1); // never sent again by itself
        const QString after = figure(h, action);
        // A refusal is the one fault where nothing was applied, so the figure must be the one from
        // before and the checks for an unknown outcome are left out.
        if (fault == u"refuse") {
            QVERIFY2(end.refused && !end.unknown, qPrintable(end.text));
            QVERIFY2(end.text.contains("Lama ogola."), qPrintable(end.text));
            QCOMPARE(after, before);
            return;
        }
        // For "500", "drop" and "timeout" the service has applied the action, but the program
        // cannot know it. Calling it refused would invite the user to pay a second time.
        QVERIFY2(end.unknown && !end.refused, qPrintable(end.text));
        // The server's and the transport's own wording must not reach the user in place of the
        // outcome.
        QVERIFY2(!end.text.contains("Server Error") && !end.text.contains("No respond"),
                 qPrintable(end.text));
        // The number of seeded expenses is not in the table, so this action is checked against the
        // count read before.
        if (changed == u"+1")
            QCOMPARE(after.toInt(), before.toInt() + 1);
        else
            QCOMPARE(after, changed);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QUORVANE_TEST(TestMoneyOutcomes)
#include "test_money_outcomes.moc"
