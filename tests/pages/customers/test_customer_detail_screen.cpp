// A customer's page over the seeded demo workshop: the opening-debt figures come from this customer's
// statement or, until it arrives, from the customer record (never from another customer's statement),
// the payment button follows the unpaid debt, the statement values are shown as sent, a failed read
// of the orders offers a retry, and a payment is checked before it is sent once.
#include "app_fixture.h"
#include "core/api_client.h"
#include "data/account/auth_provider.h"
#include "data/customers/customer.h"
#include "data/customers/customer_provider.h"
#include "data/finance/finance_provider.h"
#include "fake_service.h"
#include "pages/customers/customer_detail_screen.h"
#include "pages/customers/customers_keys.h"
#include "test_main.h"
#include "test_support.h"
#include "toast_support.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// The seeded customer 201 ("Xaliimo Cabdi", branch 11) owes 150 from before and has orders.
Customer debtorCustomer() {
    // The 15000 cents here are what the cards show as $150.00 when no statement of this customer
    // is at hand, so the tests that fall back on the record depend on this figure.
    Customer customer;
    customer.id = 201;
    customer.businessId = 3;
    customer.branchId = 11;
    customer.name = QStringLiteral("Xaliimo Cabdi");
    customer.phone = QStringLiteral("252615550101");
    customer.address = QStringLiteral("Hargeysa, Waaberi");
    customer.openingBalance = Money::fromCents(15000);
    return customer;
}

// Drives one customer page for a test: the constructor signs in, open() puts the page on top, and
// the other helpers read or click it. It keeps a reference to the fixture, so the fixture has to
// be declared before it. The page is a QPointer and turns null once the page is deleted; text(),
// payButton() and orderCards() use it unchecked and need open() first.
struct CustomerPageFrame {
    testing::AppFixture &fx;
    QPointer<CustomerDetailScreen> page;

    explicit CustomerPageFrame(testing::AppFixture &fixture) : fx(fixture) {
        // A failed sign-in ends the whole run through qFatal, because a QVERIFY inside a
        // constructor would only return from it and let the test carry on with a half-ready frame.
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        // A plain widget lies under the pages opened later, so leaving a customer page has
        // something to go back to.
        fx.navigator->push(new QWidget);
    }
    void open(const Customer &customer) {
        // The page is made through the catalogue, not constructed directly, so its registration is
        // tested too. The cast gives null both for no page and for a page of another type.
        page = qobject_cast<CustomerDetailScreen *>(
            PageCatalogue::make(pages::CustomerDetail{customer}, customer.name));
        if (!page)
            qFatal("the customer page is not registered");
        // Pushing the page starts its reads, so a test queues its special answers before calling
        // open(). The result of the wait is dropped here; a read that never ends shows up in the
        // comparisons that follow.
        fx.navigator->push(page);
        (void)rested();
    }
    // Waits until the page, the finance provider and the customer provider are all idle, then lets
    // the fixture settle. Returns false if that does not happen within qWaitFor's default time, or
    // if the page is gone. The null check on the page stands first so that a deleted page is never
    // asked whether it is loading.
    bool rested() const {
        const bool idle = QTest::qWaitFor([this] {
            FinanceProvider *finance = fx.registry->read<FinanceProvider>();
            return page && !page->isLoading() && !finance->isLoading() &&
                   !fx.registry->read<CustomerProvider>()->isLoading();
        });
        fx.settle();
        return idle;
    }
    QString text(const char *name) const {
        auto *label = page->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    QPushButton *payButton() const {
        return page->findChild<QPushButton *>(QStringLiteral("opening-debt-payment"));
    }
    // The previous orders are painted cards of one list: its rows while it is shown.
    int orderCards() const {
        // isVisibleTo asks whether the list would show if the page did, so the count stays right
        // while a dialog covers the page. A missing or hidden list counts as 0.
        RecordListView *list = page->findChild<RecordListView *>(QStringLiteral("customer-orders"));
        return list && list->isVisibleTo(page) ? list->model()->rowCount() : 0;
    }
    // Clicks the payment button and returns the dialog that ends up on top. A disabled button
    // ignores the click and the result is then null, so callers check it before use.
    AccountPaymentDialog *openPayment() {
        QTest::mouseClick(payButton(), Qt::LeftButton);
        (void)rested();
        return qobject_cast<AccountPaymentDialog *>(fx.navigator->topPage());
    }
    int payments(qint64 customerId) const {
        // Counts the payment requests that reached the fake service, whatever it answered: a
        // refused payment counts as well.
        return fx.service.count(QStringLiteral("/customers/%1/payment").arg(customerId));
    }
};

Response statementReply(const Json &summary) {
    return Response::json(200, Json{{"summary", summary}, {"recent_payments", Json::array()}});
}

// The seeded customer 202 ("Cabdiraxmaan Nuur", branch 11), who owed nothing from before.
Customer otherCustomer() {
    // Starts from customer 201, so the business and branch stay the same; the address is emptied
    // and the opening balance is zero.
    Customer customer = debtorCustomer();
    customer.id = 202;
    customer.name = QStringLiteral("Cabdiraxmaan Nuur");
    customer.phone = QStringLiteral("252615550102");
    customer.address.reset();
    customer.openingBalance = Money();
    return customer;
}

// Returns once the answers the fake has sent so far have been read: a request asked for now is
// answered only after them.
void waitPastAnswersSent(testing::AppFixture &fx) {
    // The 404 is used up by the request on the next line, and its content is ignored: only its
    // arrival matters. The token is read without a check, so the caller must already be signed in.
    fx.service.once("GET", "/customers/201", Response::json(404, Json{{"message", "marker"}}));
    (void)testing::run(ApiClient::authGet(QStringLiteral("/customers/201"), *fx.auth->token()));
    fx.settle();
}

} // namespace

// Qt Test runs each private slot as a test, and the slot ending in _data supplies the rows for its
// namesake. Each test builds its own fixture and frame, so queued answers and request counts start
// afresh.
class TestCustomerDetailScreen : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheCustomersOwnFigures();
    void neverShowsAnotherCustomersStatement();
    void aLateStatementOfTheCustomerLeftIsDropped();
    void paymentButtonFollowsTheUnpaidDebt_data();
    void paymentButtonFollowsTheUnpaidDebt();
    void failedOrdersReadOffersARetry();
    void tenThousandOrdersArePaintedNotBuilt();
    void paymentIsCheckedThenSentOnce();
    void largeBalancesShowWithoutExponent();
    void refusedPaymentKeepsTheDialogAndTheAmount();
};

// Goes through the page in Somali, then in English without reopening it, and opens the payment
// history and the payment dialog on top of it along the way.
void TestCustomerDetailScreen::opensWithTheCustomersOwnFigures() {
    testing::AppFixture fx;
    CustomerPageFrame frame(fx);
    frame.open(debtorCustomer());
    QCOMPARE(frame.text("opening-debt-unpaid"), QString("$150.00"));
    QCOMPARE(frame.text("opening-debt-total"), QString("$150.00"));
    QCOMPARE(frame.text("opening-debt-paid"), QString("$0.00"));
    QVERIFY(frame.payButton()->isEnabled());
    QCOMPARE(frame.payButton()->text(), QString("BIXI DAYNTA HORE"));
    QCOMPARE(frame.text("customer-address"), QString("Hargeysa, Waaberi"));
    // Without this check an empty list would pass everything below: 0 cards would equal 0 orders,
    // and the loop would compare nothing.
    QVERIFY(!frame.page->orders().isEmpty());
    QCOMPARE(frame.orderCards(), static_cast<int>(frame.page->orders().size()));
    QCOMPARE(frame.text("customer-orders-count"), QString("%1 Dalab").arg(frame.page->orders().size()));
    for (const OrderGroup &order : frame.page->orders())
        QCOMPARE(order.customerId, qint64(201));
    fx.grab("customer_detail_so");
    // A change of language redraws the page in place.
    fx.theme->setLanguage("en");
    fx.settle();
    QCOMPARE(frame.payButton()->text(), QString("Pay opening debt"));
    QCOMPARE(frame.text("customer-orders-count"), QString("%1 Order").arg(frame.page->orders().size()));
    fx.grab("customer_detail_en");
    frame.page->showPaymentHistory();
    frame.rested();
    fx.grab("customer_detail_history_en");
    // The history has to be left before openPayment(), which clicks a button on the customer page
    // and then looks at whatever page is on top.
    fx.navigator->pop();
    frame.rested();
    AccountPaymentDialog *dialog = frame.openPayment();
    QVERIFY(dialog);
    fx.grab("customer_detail_payment_en");
    QCOMPARE(dialog->cancelButton()->text(), QString("Cancel"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Closing may take a few turns of the event loop, so the return to the customer page is waited
    // for rather than compared at once.
    QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == frame.page.data(); }));
    // The other tests compare Somali texts, so the language is set back at the end.
    fx.theme->setLanguage("so");
}

// The holder's statement slot still holds customer 202's when 201's page opens and 201's read fails:
// the card shows 201's own opening balance.
void TestCustomerDetailScreen::neverShowsAnotherCustomersStatement() {
    testing::AppFixture fx;
    CustomerPageFrame frame(fx);
    auto *provider = fx.registry->read<CustomerProvider>();
    fx.service.once("GET", "/customers/202/statement",
                    statementReply(Json{{"opening_balance", "999.00"}, {"total_paid", "1.00"},
                                        {"total_debit", "1000.00"}, {"total_invoiced", "5"}}));
    // Fills the provider with customer 202's statement before 201's page exists. This check and
    // the next prove that the slot is really occupied; with an empty slot the test would pass
    // without testing anything.
    QVERIFY(testing::run(provider->fetchStatement(202)).value);
    QVERIFY(provider->statement().has_value());
    // Queued before open(), because opening the page is what asks for the statement.
    fx.service.once("GET", "/customers/201/statement", Response::json(500, Json{{"message", "down"}}));
    frame.open(debtorCustomer());
    // The record's 15000 cents give $150.00 unpaid and $0.00 paid. If 202's statement leaked in,
    // the card would read $999.00 and $1.00.
    QCOMPARE(frame.text("opening-debt-unpaid"), QString("$150.00"));
    QCOMPARE(frame.text("opening-debt-paid"), QString("$0.00"));
    // The fallback is only in what the card shows: the page itself still reports that it has no
    // statement.
    QVERIFY(!frame.page->statement().has_value());
    frame.page->showStatementSummary();
    frame.rested();
    QWidget *dialog = fx.navigator->topPage();
    QCOMPARE(dialog->objectName(), QString("customer-statement-dialog"));
    // The summary dialog does not fall back on the record as the card does. Without a statement it
    // shows "$0", neither the record's $150.00 nor 202's 999.00.
    QCOMPARE(dialog->findChild<QLabel *>("opening_balance")->text(), QString("$0"));
}

// Customer 202's statement is slow; the user goes back and opens 201, whose debt is paid up. When
// 202's answer comes, 201's card keeps its own figures and offers no payment.
void TestCustomerDetailScreen::aLateStatementOfTheCustomerLeftIsDropped() {
    testing::AppFixture fx;
    CustomerPageFrame frame(fx);
    auto *provider = fx.registry->read<CustomerProvider>();
    // The gate is shared between the test and the queued answer: the answer is held back until the
    // test releases it.
    const auto late = std::make_shared<fake::AnswerGate>();
    fx.service.once("GET", "/customers/202/statement",
                    statementReply(Json{{"opening_balance", "150.00"}, {"total_paid", "0.00"},
                                        {"total_debit", "150.00"}, {"total_invoiced", "0"}})
                        .heldBy(late));
    // Held by a QPointer so that the test can see when the page has been deleted.
    QPointer<QWidget> left =
        PageCatalogue::make(pages::CustomerDetail{otherCustomer()}, QStringLiteral("x"));
    fx.navigator->push(left);
    // The request must have reached the service before the page is left. Otherwise there might be
    // no late answer at all, and the rest would prove nothing.
    QVERIFY(QTest::qWaitFor([&] { return fx.service.count("/customers/202/statement") == 1; }));
    fx.navigator->pop();
    fx.settle();
    // The page is deleted, not just covered, so 202's answer arrives after the page that asked for
    // it is gone.
    QVERIFY(!left);
    // This statement says 0.00 is owed while the record passed to open() still says $150.00, so
    // the $0.00 checked below can come only from the statement.
    fx.service.once("GET", "/customers/201/statement",
                    statementReply(Json{{"opening_balance", "0.00"}, {"total_paid", "150.00"},
                                        {"total_debit", "150.00"}, {"total_invoiced", "85.50"}}));
    frame.open(debtorCustomer());
    QCOMPARE(frame.text("opening-debt-unpaid"), QString("$0.00"));
    QVERIFY(!frame.payButton()->isEnabled());
    // Released only once 201's figures are on the card. If the late answer were taken, the card
    // would turn to $150.00 unpaid and $0.00 paid, and the button would be enabled.
    late->release();
    // Without this wait the checks below could run before the late answer was read, and would pass
    // whatever the provider did with it.
    waitPastAnswersSent(fx);
    QCOMPARE(provider->statementCustomerId(), std::optional<qint64>(201));
    QCOMPARE(frame.text("opening-debt-unpaid"), QString("$0.00"));
    QCOMPARE(frame.text("opening-debt-paid"), QString("$150.00"));
    QVERIFY(!frame.payButton()->isEnabled());
    QCOMPARE(frame.payButton()->text(), QString("MA JIRTO DAYN HORE"));
}

void TestCustomerDetailScreen::paymentButtonFollowsTheUnpaidDebt_data() {
    // The value is kept as JSON text because the rows differ in type: some are quoted strings,
    // others bare numbers.
    QTest::addColumn<QString>("unpaid"); // as JSON text
    QTest::addColumn<bool>("payable");
    QTest::addColumn<QString>("card");
    // The limit lies between one cent and two: a debt of $0.01 is shown but cannot be paid, and
    // $0.02 is the first amount that can.
    QTest::newRow("exactly a cent") << R"("0.01")" << false << "$0.01";
    // Counted in cents: what shows as one cent is one cent.
    QTest::newRow("a hair above a cent") << "0.010000001" << false << "$0.01";
    QTest::newRow("two cents") << R"("0.02")" << true << "$0.02";
    QTest::newRow("numeric text") << R"("12.5")" << true << "$12.50";
    QTest::newRow("a number") << "40" << true << "$40.00";
    // Text that is not a number counts as zero. The card does not go back to the record's $150.00,
    // since a statement did arrive.
    QTest::newRow("no number") << R"("n/a")" << false << "$0.00";
}

void TestCustomerDetailScreen::paymentButtonFollowsTheUnpaidDebt() {
    QFETCH(QString, unpaid);
    QFETCH(bool, payable);
    QFETCH(QString, card);
    testing::AppFixture fx;
    CustomerPageFrame frame(fx);
    // Parsing turns "12.5" in quotes into a JSON string and a bare 40 into a number, so both forms
    // a service may send pass through the same reading code.
    fx.service.once("GET", "/customers/201/statement",
                    statementReply(Json{{"opening_balance", Json::parse(unpaid.toStdString())},
                                        {"total_paid", "7.5"},
                                        {"total_debit", "160"},
                                        {"total_invoiced", "300.10"}}));
    frame.open(debtorCustomer());
    QCOMPARE(frame.text("opening-debt-unpaid"), card);
    // The card formats the amount with two decimals, so the "7.5" that was sent becomes $7.50; the
    // dialog further down shows the same value as $7.5.
    QCOMPARE(frame.text("opening-debt-paid"), QString("$7.50"));
    QCOMPARE(frame.payButton()->isEnabled(), payable);
    QCOMPARE(frame.payButton()->text(),
             payable ? QString("BIXI DAYNTA HORE") : QString("MA JIRTO DAYN HORE"));
    // The summary dialog shows the values as they were sent.
    frame.page->showStatementSummary();
    frame.rested();
    QWidget *dialog = fx.navigator->topPage();
    QCOMPARE(dialog->findChild<QLabel *>("total_paid")->text(), QString("$7.5"));
    QCOMPARE(dialog->findChild<QLabel *>("total_invoiced")->text(), QString("$300.10"));
}

void TestCustomerDetailScreen::failedOrdersReadOffersARetry() {
    testing::AppFixture fx;
    CustomerPageFrame frame(fx);
    // Only the first read of the orders fails. The retry gets the fake's usual answer, which holds
    // orders for this customer.
    fx.service.once("GET", "/orders", Response::json(500, Json{{"message", "Server Error"}}));
    frame.open(debtorCustomer());
    auto *failed = frame.page->findChild<BusinessEmptyState *>("customer-orders-failed");
    auto *none = frame.page->findChild<QLabel *>("customer-no-orders");
    QVERIFY(frame.page->ordersFailed());
    QVERIFY(failed->isVisibleTo(frame.page));
    // The "no orders" label must stay hidden: a failed read does not mean that the customer has
    // none.
    QVERIFY(!none->isVisibleTo(frame.page));
    // Calls the retry action stored in the widget's parameters directly instead of clicking its
    // button, then waits for the new read to end.
    failed->params().onAction();
    QVERIFY(frame.rested());
    QVERIFY(!frame.page->ordersFailed());
    QVERIFY(!failed->isVisibleTo(frame.page));
    QVERIFY(frame.orderCards() > 0);
}

// A customer of many years: every previous order is a painted card of one list, built as it comes
// into view, so the page holds a screenful of widgets however many orders there are; a card opens
// its order.
void TestCustomerDetailScreen::tenThousandOrdersArePaintedNotBuilt() {
    testing::AppFixture fx;
    CustomerPageFrame frame(fx);
    // Builds orders with ids 90001 to 100000 and numbers 1 to 10000. Each third one gets the other
    // status, so 3 and 6 are "Dhamaystiran" while 1, 2 and 4 are "Cusub".
    Json orders = Json::array();
    for (int i = 1; i <= 10000; ++i)
        orders.push_back(Json{{"id", 90000 + i},
                              {"order_number", i},
                              {"customer_id", 201},
                              {"branch_id", 11},
                              {"status", i % 3 == 0 ? "Dhamaystiran" : "Cusub"},
                              {"total_price", "25.00"},
                              {"paid", "10.00"},
                              {"due", "15.00"},
                              {"dalab_items", Json::array()}});
    fx.service.on("GET", "/orders", Response::json(200, Json{{"data", orders}}));
    frame.open(debtorCustomer());
    QVERIFY(frame.rested());
    // Checks that the page kept the full 10000, so the widget limit below is not met merely
    // because orders were cut off.
    QCOMPARE(frame.page->orders().size(), 10000);
    QCOMPARE(frame.orderCards(), 10000);
    QCOMPARE(frame.text("customer-orders-count"), QString("10000 Dalab"));
    // findChildren counts descendants at every depth. Even one widget per order would give over
    // 10000, far past the limit of 400; the message prints the real count when the check fails.
    QVERIFY2(frame.page->findChildren<QWidget *>().size() < 400,
             qPrintable(QString::number(frame.page->findChildren<QWidget *>().size())));
    auto *list = frame.page->findChild<RecordListView *>(QStringLiteral("customer-orders"));
    // At more than 50 pixels a card, the list has to be taller than 500000 pixels. The check is
    // retried because the layout may take its final height only after some events.
    QTRY_VERIFY(list->height() > 10000 * 50); // as tall as its cards: the page scrolls through them
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QVERIFY(first.isValid());
    // visualRect gives viewport coordinates, so the click goes to the viewport, which is where an
    // item view receives its mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QVERIFY(frame.rested());
    QCOMPARE(fx.navigator->topPage()->objectName(), QString("orderDetailScreen"));
}

void TestCustomerDetailScreen::paymentIsCheckedThenSentOnce() {
    testing::AppFixture fx;
    CustomerPageFrame frame(fx);
    frame.open(debtorCustomer());
    AccountPaymentDialog *dialog = frame.openPayment();
    QVERIFY(dialog);
    // Branch 11 is offered its own wallet and the global cash box, not branch 12's, nor its closed
    // bank account: money moves only through an open account.
    QCOMPARE(dialog->accountField()->comboBox()->count(), 2);
    QCOMPARE(dialog->accountField()->comboBox()->itemText(0), QString("Khasnadda ($1250.50)"));
    // findData gives -1 for an id that is not in the list, so a negative result means the account
    // is not offered.
    QVERIFY(dialog->accountField()->comboBox()->findData(3) < 0);
    QVERIFY(dialog->accountField()->comboBox()->findData(4) < 0);
    const auto typeAmount = [dialog](const QString &text) {
        dialog->amountField()->lineEdit()->setText(text);
    };
    // No account has been chosen yet either, so the toast about the amount shows that the amount
    // is checked first. An empty text, a decimal comma and letters are all refused.
    for (const QString &refused : {QString(), QString("12,5"), QString("abc")}) {
        typeAmount(refused);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QCOMPARE(testing::shownToast(), QString("Fadlan geli lacag sax ah."));
    }
    // Spaces around the amount are accepted: " 20 " passes the amount check, so the complaint
    // moves on to the missing account. The request sent later carries 20.0.
    typeAmount(" 20 ");
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QCOMPARE(testing::shownToast(), QString("Fadlan dooro Account."));
    // Covers the four clicks so far: none of them sent a payment.
    QCOMPARE(frame.payments(201), 0);
    // The signal is emitted by hand because QComboBox sends activated only for a choice made by
    // the user, not for an index set from code.
    emit dialog->accountField()->comboBox()->activated(dialog->accountField()->comboBox()->findData(2));
    QCOMPARE(dialog->chosenAccount(), std::optional<qint64>(2));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Checked straight after the click, before the event loop runs again, so the dialog has to
    // enter its sending state within the click itself.
    QVERIFY(dialog->isSending());
    QVERIFY(!dialog->confirmButton()->isVisible());
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); // a second click sends nothing more
    // The back key does not close the dialog while the payment runs.
    QTest::keyClick(fx.window.get(), Qt::Key_Escape);
    QCOMPARE(fx.navigator->topPage(), static_cast<QWidget *>(dialog));
    // The dialog closes by itself once the payment succeeds. Its pointer is not used after this,
    // since a page that has been left may already be deleted.
    QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == frame.page.data(); }));
    QVERIFY(frame.rested());
    // One request in total, after the four refused clicks, the real one and the second click made
    // while sending.
    QCOMPARE(frame.payments(201), 1);
    const Json body = fx.service.requestsTo("/customers/201/payment").first().json();
    QCOMPARE(body["amount"].get<double>(), 20.0);
    QCOMPARE(body["financial_account_id"].get<qint64>(), qint64(2));
    // A note left blank is sent as an empty string; reading it as a string would throw if it were
    // null.
    QCOMPARE(body["note"].get<std::string>(), std::string());
    QCOMPARE(testing::shownToast(), QString("Lacagta Deynti Hore waa la diiwaangeliyay."));
    // The page reads its figures again after the payment: 150.00 less 20.00 leaves $130.00 unpaid,
    // with $20.00 paid.
    QCOMPARE(frame.text("opening-debt-unpaid"), QString("$130.00"));
    QCOMPARE(frame.text("opening-debt-paid"), QString("$20.00"));
    fx.grab("customer_detail_after_payment");
}

// An account balance of 100,000 or more is written out, never as "1e+05".
void TestCustomerDetailScreen::largeBalancesShowWithoutExponent() {
    testing::AppFixture fx;
    // Set before the frame signs in, so that a read of the accounts made as early as that also
    // gets this single account.
    fx.service.on("GET", "/finance/accounts",
                  Response::json(200, Json::array({Json{{"id", 2},
                                                        {"business_id", 3},
                                                        {"branch_id", 11},
                                                        {"account_name", "EVC Plus"},
                                                        {"account_type", "Mobile Money"},
                                                        {"current_balance", "250000"},
                                                        {"is_active", 1}}})));
    CustomerPageFrame frame(fx);
    frame.open(debtorCustomer());
    AccountPaymentDialog *dialog = frame.openPayment();
    QVERIFY(dialog);
    // The seeded accounts would give two entries, so a count of one shows that the answer above is
    // the one in use.
    QVERIFY(QTest::qWaitFor([dialog] { return dialog->accountField()->comboBox()->count() == 1; }));
    // The balance arrives as the text "250000" and is shown with two decimals and no thousands
    // separators.
    QCOMPARE(dialog->accountField()->comboBox()->itemText(0), QString("EVC Plus ($250000.00)"));
}

// The service refuses an amount above the debt: the dialog stays with the amount as typed and the
// reason under it, and the changed amount goes through from the same dialog.
void TestCustomerDetailScreen::refusedPaymentKeepsTheDialogAndTheAmount() {
    testing::AppFixture fx;
    CustomerPageFrame frame(fx);
    frame.open(debtorCustomer());
    AccountPaymentDialog *dialog = frame.openPayment();
    QVERIFY(dialog);
    // 500 is a valid amount, so it passes the dialog's own check; only the service, which knows of
    // the debt of 150, turns it down. That is why a request is counted below.
    dialog->amountField()->lineEdit()->setText("500");
    emit dialog->accountField()->comboBox()->activated(dialog->accountField()->comboBox()->findData(2));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Sending starts within the click, so this waits for the answer rather than finding the dialog
    // still idle.
    QVERIFY(QTest::qWaitFor([&] { return !dialog->isSending(); }));
    QVERIFY(frame.rested());
    QCOMPARE(frame.payments(201), 1);
    QCOMPARE(fx.navigator->topPage(), static_cast<QWidget *>(dialog));
    QCOMPARE(dialog->amountField()->text(), QString("500"));
    QVERIFY2(dialog->amountField()->errorText().contains("The amount may not be greater than the debt."),
             qPrintable(dialog->amountField()->errorText()));
    // The reason appears under the amount field only, with no toast as well.
    QCOMPARE(testing::shownToast(), QString());
    QCOMPARE(frame.text("opening-debt-unpaid"), QString("$150.00"));

    // Only the amount is changed. The account chosen before the refusal still stands, so the next
    // click sends without choosing it again.
    dialog->amountField()->lineEdit()->setText("20");
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == frame.page.data(); }));
    QVERIFY(frame.rested());
    // The refused request and the accepted one make two. Only the accepted one changes the debt:
    // 150.00 less 20.00 gives $130.00.
    QCOMPARE(frame.payments(201), 2);
    QCOMPARE(frame.text("opening-debt-unpaid"), QString("$130.00"));
}

// The test class with its Q_OBJECT is declared in this .cpp, so the moc output has to be included
// after it; without that include its meta-object code would be missing at link time.
QUORVANE_TEST(TestCustomerDetailScreen)
#include "test_customer_detail_screen.moc"
