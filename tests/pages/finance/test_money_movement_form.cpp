// The money movement form in its four modes, driven as the user does, against the seeded demo.
#include "app_fixture.h"
#include "core/localization.h"
#include "data/finance/finance_provider.h"
#include "data/inventory/supplier_provider.h"
#include "pages/finance/money_movement_form.h"
#include "test_main.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/business_controls.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

struct MovementFrame {
    testing::AppFixture fx;
    QPointer<MoneyMovementForm> form;
    std::optional<QCoro::Task<bool>> dialog; // kept while the dialog is open

    explicit MovementFrame(const QString &phone = SeededService::ownerPhone()) {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
    }
    FinanceProvider *finance() const { return fx.registry->read<FinanceProvider>(); }
    void openPage(MoneyMovement movement) {
        QWidget *page = movement == MoneyMovement::transfer ? PageCatalogue::make(pages::TransferMoney{})
                                                            : PageCatalogue::make(pages::OwnerWithdrawal{});
        fx.navigator->push(page);
        form = page->findChild<MoneyMovementForm *>();
        rest();
    }
    void openDialog(MoneyMovement movement, std::optional<FinancialAccount> account = std::nullopt,
                    std::optional<Supplier> supplier = std::nullopt) {
        dialog.emplace(MoneyMovementForm::openDialog(fx.navigator->topPage(), movement, account, supplier));
        form = qobject_cast<MoneyMovementForm *>(fx.navigator->topPage());
        rest();
    }
    // Waits until the form is idle and the accounts it loads after its first frame are held.
    void rest() const {
        (void)QTest::qWaitFor([this] {
            return !finance()->accounts().isEmpty() && !finance()->isLoading() &&
                   (!form || !form->isSubmitting());
        });
        fx.settle();
    }
    void fill(const QString &amount, std::optional<qint64> from, std::optional<qint64> to = std::nullopt) {
        form->amountField()->lineEdit()->setText(amount);
        if (form->sourceField())
            form->form()->setChoice("from", from);
        if (form->targetField())
            form->form()->setChoice("to", to);
    }
    void submit() {
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        rest();
    }
    QString cashBalance() const {
        for (const FinancialAccount &account : finance()->accounts())
            if (account.id == 1)
                return Money::of(account.currentBalance).text();
        return "-";
    }
    static QString toast() { return AppToast::current() ? AppToast::current()->message() : QString(); }
};

} // namespace

class TestMoneyMovementForm : public QObject {
    Q_OBJECT
private slots:
    void amountChecks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces around") << " 12.5 " << true;
    }
    void amountChecks() {
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        MovementFrame frame;
        frame.openPage(MoneyMovement::transfer);
        frame.fill(typed, 1, 2);
        frame.submit();
        QCOMPARE(frame.fx.service.count("/finance/transfer"), sent ? 1 : 0);
        if (sent) {
            QByteArray body;
            for (const fake::Request &request : frame.fx.service.requests())
                if (request.path == "/finance/transfer")
                    body = request.body;
            QCOMPARE(body,
                     QByteArray(R"({"from_account_id":1,"to_account_id":2,"amount":12.5,"description":""})"));
            QCOMPARE(frame.toast(), QString("Lacagta waa la wareejiyay!"));
            QVERIFY(!frame.form); // the page closed
            QCOMPARE(frame.cashBalance(), QString("1238.00"));
        } else {
            QCOMPARE(frame.form->amountField()->errorText(), QString("Fadlan geli lacag sax ah."));
        }
    }

    void accountChecks() {
        MovementFrame frame;
        frame.openPage(MoneyMovement::transfer);
        frame.fill("5", 1, 1);
        frame.submit();
        QCOMPARE(frame.form->targetField()->errorText(),
                 QString("Lama isugu wareejin karo account isku mid ah."));
        QCOMPARE(frame.fx.service.count("/finance/transfer"), 0);

        // A reload that drops the chosen account leaves no choice: the next submit stops there.
        frame.fill("5", 2, 1);
        Json left = Json::array();
        for (const FinancialAccount &account : frame.finance()->accounts())
            if (account.id != 2)
                left.push_back(Json{{"id", account.id},
                                    {"business_id", 3},
                                    {"branch_id", nullptr},
                                    {"account_name", account.accountName.toStdString()},
                                    {"account_type", "Cash"},
                                    {"current_balance", 1}});
        frame.fx.service.once("GET", "/finance/accounts", Response::json(200, left));
        QCoro::waitFor(frame.form->loadAccounts());
        frame.rest();
        QVERIFY(!frame.form->form()->choice("from"));
        QCOMPARE(frame.form->sourceField()->comboBox()->currentIndex(), -1);
        frame.submit();
        QCOMPARE(frame.form->sourceField()->errorText(), QString("Dooro account"));
        QCOMPARE(frame.fx.service.count("/finance/transfer"), 0);
    }

    void ownerOnly_data() {
        QTest::addColumn<int>("movement");
        QTest::addColumn<bool>("locked");
        QTest::newRow("withdrawal") << int(MoneyMovement::withdrawal) << true;
        QTest::newRow("deposit") << int(MoneyMovement::deposit) << true;
        QTest::newRow("transfer") << int(MoneyMovement::transfer) << false;
    }
    void ownerOnly() {
        QFETCH(int, movement);
        QFETCH(bool, locked);
        MovementFrame frame(SeededService::branchManagerPhone());
        const auto mode = MoneyMovement(movement);
        if (mode == MoneyMovement::deposit)
            frame.openDialog(mode, frame.finance()->accounts().value(0));
        else
            frame.openPage(mode);
        QCOMPARE(frame.form->lockedState()->isVisible(), locked);
        QCOMPARE(frame.form->amountField()->isVisible(), !locked);
        if (locked)
            QCOMPARE(frame.form->lockedState()->titleLabel()->text(),
                     QString("Kaliya milkiilaha ayaa heli kara"));
    }

    void doubleClickSendsOnce() {
        MovementFrame frame;
        frame.openPage(MoneyMovement::withdrawal);
        frame.fill("20", 1);
        QTest::mouseClick(frame.form->submitButton(), Qt::LeftButton);
        QTest::mouseClick(frame.form->submitButton(), Qt::LeftButton);
        frame.rest();
        QVERIFY2(!frame.form, frame.form ? qPrintable(frame.form->errorLabel()->text()) : "");
        QCOMPARE(frame.fx.service.count("/finance/withdraw"), 1);
        QCOMPARE(frame.cashBalance(), QString("1230.50"));
    }

    // A refusal stays with the input and its reason; an unknown outcome never invites a plain retry.
    void refusalAndUnknownOutcome() {
        MovementFrame frame;
        frame.openPage(MoneyMovement::transfer);
        frame.fill("5000", 3, 1); // above the balance of Zaad
        frame.submit();
        QVERIFY(frame.form);
        QVERIFY2(frame.form->errorLabel()->text().contains("Haraaga account-ka kuma filna lacagtan."),
                 qPrintable(frame.form->errorLabel()->text()));
        QCOMPARE(frame.form->amountField()->lineEdit()->text(), QString("5000"));

        QVERIFY(!testing::run(ApiClient::post("/demo/answer-faults", Json{{"method", "POST"},
                                                                          {"path", "/finance/transfer"},
                                                                          {"faults", {"drop"}}}))
                     .error);
        frame.fill("50", 1, 2);
        frame.submit();
        QVERIFY(frame.form);
        QCOMPARE(frame.form->errorLabel()->text(), MoneyMovementForm::unknownOutcomeText);
        QCOMPARE(frame.cashBalance(), QString("1200.50")); // read again: the transfer went through
        // The same input again carries the same key: the service does not apply it twice.
        frame.submit();
        QVERIFY(!frame.form);
        QCOMPARE(frame.cashBalance(), QString("1200.50"));
    }

    void depositDates() {
        MovementFrame frame;
        QCoro::waitFor(frame.finance()->fetchAccounts(*frame.fx.auth->token()));
        const QDateTime opened(QDate::currentDate(), QTime(9, 15, 42, 700));
        MoneyMovementForm form(MoneyMovement::deposit, frame.finance()->accounts().value(1), std::nullopt,
                               opened);
        QCOMPARE(form.movementDate(), QDateTime(QDate::currentDate(), QTime(9, 15, 42)));
        QVERIFY(!form.sourceField());
        QVERIFY(form.dateButton());
        QVERIFY(form.dateButton()->text().endsWith(QDate::currentDate().toString("yyyy-MM-dd")));
    }

    void depositDialog() {
        MovementFrame frame;
        QCoro::waitFor(frame.finance()->fetchAccounts(*frame.fx.auth->token()));
        frame.openDialog(MoneyMovement::deposit, frame.finance()->accounts().value(0));
        QVERIFY(frame.form);
        frame.fill("49.5", std::nullopt);
        frame.submit();
        QVERIFY(!frame.form);
        QCOMPARE(frame.toast(), QString("Lacagta si guul leh ayaa loo shubay."));
        QCOMPARE(frame.cashBalance(), QString("1300.00"));
        const QString date = frame.fx.service.requests()
                                 .at(frame.fx.service.requests().size() - 2)
                                 .json()["date"]
                                 .get<std::string>()
                                 .c_str();
        QVERIFY(QDateTime::fromString(date, "yyyy-MM-dd HH:mm:ss").isValid());
    }

    void supplierPayment() {
        MovementFrame frame;
        SupplierProvider *suppliers = frame.fx.registry->read<SupplierProvider>();
        QCoro::waitFor(suppliers->fetchSuppliers(*frame.fx.auth->token()));
        const Supplier owed = suppliers->suppliers().value(3); // "dukaanka xariirta", 75.50
        QCOMPARE(owed.name, QString("dukaanka xariirta"));
        frame.openDialog(MoneyMovement::supplier, std::nullopt, owed);
        QCOMPARE(frame.form->debtSummary()->params().value, QString("$75.50"));
        QVERIFY(frame.form->debtSummary()->params().warning);
        frame.fill("25.5", 1);
        frame.submit();
        QVERIFY2(!frame.form, frame.form ? qPrintable(frame.form->errorLabel()->text()) : "");
        QCOMPARE(frame.toast(), QString("Guul: Lacagta waa la bixiyay!"));
        const fake::Request *paid = nullptr;
        for (const fake::Request &request : frame.fx.service.requests())
            if (request.path == "/supplier-payments")
                paid = &request;
        QVERIFY(paid);
        QCOMPARE(paid->body, QByteArray(R"({"supplier_id":3,"amount":25.5,"payment_date":")") +
                                 QDate::currentDate().toString("yyyy-MM-dd").toLatin1() +
                                 QByteArray(R"(","financial_account_id":1,"note":""})"));
        QCOMPARE(suppliers->suppliers().value(3).currentBalance, Money::fromCents(5000));
    }
};

QUORVANE_TEST(TestMoneyMovementForm)
#include "test_money_movement_form.moc"
