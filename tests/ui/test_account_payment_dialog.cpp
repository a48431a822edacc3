// The one money dialog over the seeded demo workshop: the active accounts of a branch, what the confirm
// button does without an amount or an account, one send at a time with the dialog held open while it runs,
// and a refusal that keeps the dialog and what was typed.
#include "app_fixture.h"
#include "data/account/auth_provider.h"
#include "data/customers/customer_provider.h"
#include "data/finance/finance_provider.h"
#include "fake_service.h"
#include "test_main.h"
#include "test_support.h"
#include "toast_support.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/multiline_field.h"
#include "ui/kit/app_text_field.h"
#include "ui/navigation/navigator.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// What the dialog sent, as the sender saw it.
struct Sent {
    // Counts the calls of the send callback, not the requests on the wire, so a double confirm
    // shows here even if the provider were to swallow the second one.
    int calls = 0;
    AccountPayment last;
};

// Pays the opening debt of the seeded customer 201 (branch 11, owes 150) as the customer page does.
QCoro::Task<AccountPaymentEnd> payDebt(CustomerProvider *provider, AccountPayment payment,
                                       std::shared_ptr<Sent> sent) {
    // Recorded before the first suspension, so a test can read the count and the payment while the
    // answer is still held back.
    ++sent->calls;
    sent->last = payment;
    // A payment without an amount would go out as a default Money. The day is a fixed text here:
    // `payment.date` isn't passed on, so tests check the chosen day through `sent->last`, not the
    // request body.
    const WriteOutcome done = co_await provider->makePayment(
        201, payment.amount.value_or(Money()), QStringLiteral("2026-01-05"), payment.accountId, payment.note);
    if (done.isSaved())
        co_return AccountPaymentEnd::closed();
    // A refusal hands its text back for the dialog to show; for other failures the text is empty.
    // Either way the dialog stays open with its input.
    co_return AccountPaymentEnd::stays(done.kind == WriteOutcome::Kind::refused ? done.text : QString());
}

// Holds a reference to the fixture, so the AppFixture must be declared before the frame and
// outlive it.
struct PaymentFrame {
    testing::AppFixture &fx;
    QWidget *host = new QWidget;
    std::shared_ptr<Sent> sent = std::make_shared<Sent>();
    // Becomes null by itself when the dialog is destroyed, which lets tests wait for its end and
    // lets `shown()` be asked afterwards.
    QPointer<AccountPaymentDialog> dialog;

    // The order matters: sign in first, then push the page the dialog opens over, then load the
    // accounts so that they are there before `open()` builds the choice. A failed sign-in ends the
    // program, as a constructor can't fail a QtTest check.
    explicit PaymentFrame(testing::AppFixture &fixture) : fx(fixture) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(host);
        FinanceProvider *finance = fx.registry->read<FinanceProvider>();
        testing::run(finance->fetchAccounts());
        fx.settle();
    }
    // Fills in the texts and the branch over whatever the caller set. The checks, `allBranches`,
    // note and date settings pass through untouched, so those are what a test varies.
    AccountPaymentDialog *open(AccountPaymentDialog::Params params) {
        params.title = QStringLiteral("Diiwaangeli Lacag Bixin");
        params.amountLabel = QStringLiteral("Lacagta (Amount)");
        params.noAccountsText = QStringLiteral("Macmiilkan laantiisa ma lahan Account, fadlan ku dar.");
        params.confirmText = QStringLiteral("Keydi");
        params.branchId = 11;
        CustomerProvider *provider = fx.registry->read<CustomerProvider>();
        std::shared_ptr<Sent> record = sent;
        // The lambda calls a separate coroutine that takes its arguments by value. They live in
        // the coroutine's own frame, so a suspended payment still has them after the dialog and
        // this lambda are gone.
        dialog = AccountPaymentDialog::open(host, params, [provider, record](AccountPayment payment) {
            return payDebt(provider, std::move(payment), record);
        });
        fx.settle();
        return dialog;
    }
    void type(const QString &amount) const { dialog->amountField()->lineEdit()->setText(amount); }
    // Setting a combo box's index from code doesn't emit `activated`, the signal of a user's pick,
    // so it is emitted by hand. The account must be among those offered: for another id `findData`
    // gives -1.
    void choose(qint64 account) const {
        QComboBox *box = dialog->accountField()->comboBox();
        emit box->activated(box->findData(account));
    }
    void confirm() const { QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); }
    bool shown() const { return dialog && fx.navigator->topPage() == dialog.data(); }
    // Requests that reached the service, refused ones included; compare with `sent->calls`, which
    // counts attempts by the dialog.
    int posts() const { return fx.service.count(QStringLiteral("/customers/201/payment")); }
};

} // namespace

class TestAccountPaymentDialog : public QObject {
    Q_OBJECT
private slots:
    void offersTheBranchsAccounts_data();
    void offersTheBranchsAccounts();
    void confirmNeedsAmountAndAccount_data();
    void confirmNeedsAmountAndAccount();
    void sendsOnceAndStaysOpenWhileSending();
    void refusalKeepsTheDialogAndTheAmount();
    void aDialogClosedWhileSendingIsLeftAlone();
};

void TestAccountPaymentDialog::offersTheBranchsAccounts_data() {
    QTest::addColumn<bool>("allBranches");
    QTest::addColumn<QList<qint64>>("offered");
    // Branch 11: the global cash box and its wallet, never its closed bank account (money moves only
    // through an open one), nor branch 12's; all branches: every open account.
    QTest::newRow("the branch's") << false << QList<qint64>{1, 2};
    QTest::newRow("all branches") << true << QList<qint64>{1, 2, 3};
}

void TestAccountPaymentDialog::offersTheBranchsAccounts() {
    QFETCH(bool, allBranches);
    QFETCH(QList<qint64>, offered);
    testing::AppFixture fx;
    PaymentFrame frame(fx);
    AccountPaymentDialog::Params params;
    // `open()` still sets branch 11 in both rows, so the second row also shows that this flag
    // outweighs the branch.
    params.allBranches = allBranches;
    AccountPaymentDialog *dialog = frame.open(params);
    QVERIFY(dialog);
    QComboBox *box = dialog->accountField()->comboBox();
    QList<qint64> ids;
    for (int i = 0; i < box->count(); ++i)
        ids.append(box->itemData(i).toLongLong());
    // Compares the lists in order, so the sequence of the accounts is checked along with their
    // presence.
    QCOMPARE(ids, offered);
    QCOMPARE(box->itemText(0), QString("Khasnadda ($1250.50)"));
    QVERIFY(!dialog->noAccountsNotice()->isVisibleTo(dialog));
    // Without a `noteLabel` in the parameters the dialog has no note field at all.
    QCOMPARE(dialog->noteField(), nullptr);
    // It opens with the keyboard in the amount, the first thing to fill.
    fx.settle();
    QTRY_COMPARE(QApplication::focusWidget(), dialog->amountField()->lineEdit());
}

void TestAccountPaymentDialog::confirmNeedsAmountAndAccount_data() {
    QTest::addColumn<bool>("explained"); // Checks::told, else Checks::quiet
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("account");
    QTest::addColumn<QString>("told");
    QTest::newRow("quiet, no amount") << false << QString() << true << QString();
    QTest::newRow("quiet, no account") << false << "20" << false << QString();
    QTest::newRow("told, no amount") << true << QString() << true << "Fadlan geli lacag sax ah.";
    QTest::newRow("told, no number") << true << "12,5" << true << "Fadlan geli lacag sax ah.";
    // The padded " 20 " must count as a valid amount: the message expected is the one about the
    // account, not the one about the amount.
    QTest::newRow("told, no account") << true << " 20 " << false << "Fadlan dooro Account.";
}

void TestAccountPaymentDialog::confirmNeedsAmountAndAccount() {
    QFETCH(bool, explained);
    QFETCH(QString, amount);
    QFETCH(bool, account);
    QFETCH(QString, told);
    testing::AppFixture fx;
    PaymentFrame frame(fx);
    AccountPaymentDialog::Params params;
    params.checks = explained ? AccountPaymentDialog::Checks::told : AccountPaymentDialog::Checks::quiet;
    QVERIFY(frame.open(params));
    frame.type(amount);
    if (account)
        frame.choose(2);
    frame.confirm();
    fx.settle();
    QVERIFY(frame.shown());
    QVERIFY(!frame.dialog->isSending());
    QCOMPARE(frame.sent->calls, 0);
    QCOMPARE(frame.posts(), 0);
    // In the quiet rows `told` is empty, which is also what `shownToast()` gives when no toast is
    // up.
    QCOMPARE(testing::shownToast(), told);
}

// While the payment runs a second confirm sends nothing, and neither back nor "cancel" closes the
// dialog; the payment's own answer does, with the amount in cents, the account, the note and the day.
void TestAccountPaymentDialog::sendsOnceAndStaysOpenWhileSending() {
    testing::AppFixture fx;
    PaymentFrame frame(fx);
    auto gate = std::make_shared<fake::AnswerGate>();
    // The gate holds the answer until `release()`, which keeps the payment in flight for as long
    // as the checks below need.
    fx.service.once("POST", "/customers/201/payment",
                    Response::json(200, Json{{"message", "Payment recorded"}}).heldBy(gate));
    AccountPaymentDialog::Params params;
    params.noteLabel = QStringLiteral("Faahfaahin (Note)");
    params.dateLabel = QStringLiteral("Balan");
    params.date = QDate(2026, 1, 5);
    params.checks = AccountPaymentDialog::Checks::told;
    QVERIFY(frame.open(params));
    frame.type("20");
    frame.choose(2);
    frame.dialog->noteField()->setText("Lacag caddaan ah");
    frame.confirm();
    // Checked without running the event loop: sending must begin within the click itself, or the
    // second confirm right after it could slip through.
    QVERIFY(frame.dialog->isSending());
    frame.confirm();
    QTest::mouseClick(frame.dialog->cancelButton(), Qt::LeftButton);
    QTest::keyClick(fx.window.get(), Qt::Key_Escape);
    // Waits until the service has the request, so the checks that follow see a payment truly under
    // way.
    QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
    fx.settle();
    QVERIFY(frame.shown());
    QVERIFY(!frame.dialog->confirmButton()->isVisibleTo(frame.dialog));
    QVERIFY(!frame.dialog->cancelButton()->isVisibleTo(frame.dialog));
    QVERIFY(!frame.dialog->amountField()->lineEdit()->isEnabled());
    QCOMPARE(frame.sent->calls, 1);
    gate->release();
    QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == frame.host; }));
    QCOMPARE(frame.posts(), 1);
    // The typed "20" becomes 20 × 100 = 2000 cents, while the request body below carries it as the
    // number 20.0.
    QCOMPARE(frame.sent->last.amount, std::optional<Money>(Money::fromCents(2000)));
    QCOMPARE(frame.sent->last.accountId, qint64(2));
    QCOMPARE(frame.sent->last.note, QString("Lacag caddaan ah"));
    QCOMPARE(frame.sent->last.date, std::optional<QDate>(QDate(2026, 1, 5)));
    const Json body = fx.service.requestsTo("/customers/201/payment").first().json();
    QCOMPARE(body["amount"].get<double>(), 20.0);
}

void TestAccountPaymentDialog::refusalKeepsTheDialogAndTheAmount() {
    testing::AppFixture fx;
    PaymentFrame frame(fx);
    QVERIFY(frame.open({}));
    // 500 is over the 150 that customer 201 owes, so the seeded service refuses it, and `payDebt`
    // returns the refusal's text, which lands under the amount field.
    frame.type("500");
    frame.choose(2);
    frame.confirm();
    QVERIFY(QTest::qWaitFor([&] { return frame.dialog && !frame.dialog->isSending(); }));
    fx.settle();
    QVERIFY(frame.shown());
    QCOMPARE(frame.posts(), 1);
    QCOMPARE(frame.dialog->amountField()->text(), QString("500"));
    QVERIFY2(frame.dialog->amountField()->errorText().contains("greater than the debt"),
             qPrintable(frame.dialog->amountField()->errorText()));
    QVERIFY(frame.dialog->confirmButton()->isVisibleTo(frame.dialog));
    QVERIFY(frame.dialog->confirmButton()->isEnabled());
    QCOMPARE(frame.dialog->chosenAccount(), std::optional<qint64>(2));
    // Changed, the amount goes through from the same dialog, which then closes.
    frame.type("20");
    // The account isn't chosen again: 20 is within the debt, and the account kept from the first
    // try goes with it. The refused request and this one make two posts.
    frame.confirm();
    QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == frame.host; }));
    QCOMPARE(frame.posts(), 2);
    QCOMPARE(frame.sent->calls, 2);
}

// The window may take the dialog away while its payment runs (the program closes): the payment's
// late answer then touches nothing of it.
void TestAccountPaymentDialog::aDialogClosedWhileSendingIsLeftAlone() {
    testing::AppFixture fx;
    PaymentFrame frame(fx);
    auto gate = std::make_shared<fake::AnswerGate>();
    fx.service.once("POST", "/customers/201/payment",
                    Response::json(200, Json{{"message", "Payment recorded"}}).heldBy(gate));
    QVERIFY(frame.open({}));
    frame.type("20");
    frame.choose(2);
    frame.confirm();
    QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
    // Unlike Escape or the cancel button, a direct pop on the navigator does remove the dialog
    // while it is sending.
    QVERIFY(fx.navigator->pop());
    // The dialog must be really destroyed before the gate opens, otherwise the late answer would
    // still find it alive and the test would prove nothing.
    QVERIFY(QTest::qWaitFor([&] { return !frame.dialog; }));
    gate->release();
    CustomerProvider *provider = fx.registry->read<CustomerProvider>();
    // With the dialog gone, the provider's loading state is what tells that the late answer has
    // been dealt with.
    QVERIFY(QTest::qWaitFor([&] { return !provider->isLoading(); }));
    fx.settle();
    QCOMPARE(fx.navigator->topPage(), frame.host);
    QCOMPARE(frame.posts(), 1);
}

QUORVANE_TEST(TestAccountPaymentDialog)
#include "test_account_payment_dialog.moc"
