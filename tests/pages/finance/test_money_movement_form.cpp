// The money movement form in its four modes (deposit and supplier payment as the one money dialog),
// driven as the user does, against the seeded demo.
#include "app_fixture.h"
#include "core/api_client.h"
#include "core/localization.h"
#include "data/finance/finance_provider.h"
#include "data/inventory/supplier_provider.h"
#include "fake_service.h"
#include "pages/finance/finance_keys.h"
#include "pages/finance/money_movement_form.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/multiline_field.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// The shown widgets of `root` that stand partly outside the widget they are in, so that it clips
// them (a scrolled view's content excepted): "name [x,y w×h] in parent [w×h]".
QStringList clippedWithin(QWidget *root) {
    QStringList clipped;
    for (QWidget *child : root->findChildren<QWidget *>()) {
        QWidget *parent = child->parentWidget();
        if (child->isWindow() || !child->isVisibleTo(root) || !parent ||
            qobject_cast<QAbstractScrollArea *>(parent->parentWidget()))
            continue;
        const QRect box = child->geometry();
        if (!parent->rect().contains(box))
            clipped << QStringLiteral("%1 [%2,%3 %4x%5] in %6 [%7x%8]")
                           .arg(child->objectName(), QString::number(box.x()), QString::number(box.y()),
                                QString::number(box.width()), QString::number(box.height()),
                                parent->objectName(), QString::number(parent->width()),
                                QString::number(parent->height()));
    }
    return clipped;
}

struct MovementFrame {
    testing::AppFixture fx;
    QPointer<MoneyMovementForm> form;
    QPointer<AccountPaymentDialog> shown;    // the money dialog of a dialog mode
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
        shown = qobject_cast<AccountPaymentDialog *>(fx.navigator->topPage());
        rest();
    }
    void fillDialog(const QString &amount, std::optional<qint64> from) {
        shown->amountField()->lineEdit()->setText(amount);
        if (shown->accountField())
            shown->form()->setChoice("account", from);
    }
    void submitDialog() {
        QTest::mouseClick(shown->confirmButton(), Qt::LeftButton);
        rest();
    }
    // Waits until the form is idle and the accounts it loads after its first frame are held.
    void rest() const {
        (void)QTest::qWaitFor([this] {
            return !finance()->accounts().isEmpty() && !finance()->isLoading() &&
                   (!form || !form->isSubmitting()) && (!shown || !shown->isSending());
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
            QCOMPARE(testing::shownToast(), QString("Lacagta waa la wareejiyay!"));
            QVERIFY(!frame.form); // the page closed
            QCOMPARE(frame.cashBalance(), QString("1238.00"));
        } else {
            QCOMPARE(frame.form->amountField()->errorText(), QString("Fadlan geli lacag sax ah."));
        }
    }

    void accountChecks() {
        MovementFrame frame;
        frame.openPage(MoneyMovement::transfer);
        // Money moves only through an open account: the closed bank account is offered on neither side.
        for (AppChoiceField *side : {frame.form->sourceField(), frame.form->targetField()}) {
            QCOMPARE(side->comboBox()->count(), 3);
            QVERIFY(side->comboBox()->findData(4) < 0);
        }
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
        if (mode == MoneyMovement::deposit) {
            frame.openDialog(mode, frame.finance()->accounts().value(0));
            QVERIFY(frame.shown);
            auto *lock = frame.shown->findChild<BusinessEmptyState *>("money-owner-only");
            QCOMPARE(lock && lock->isVisible(), locked);
            QCOMPARE(frame.shown->amountField()->isVisible(), !locked);
            QCOMPARE(frame.shown->confirmButton()->isVisible(), !locked);
            if (locked)
                QCOMPARE(lock->titleLabel()->text(), QString("Kaliya milkiilaha ayaa heli kara"));
            return;
        }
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

    // Back leaves the page alone while its movement is being sent; once the answer is in, back works.
    void backWaitsForTheSend() {
        MovementFrame frame;
        frame.openPage(MoneyMovement::withdrawal);
        frame.fill("20", 1);
        const auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once(
            "POST", "/finance/withdraw",
            Response::json(422, Json{{"message", "Lacagta lama bixin karo."}}).heldBy(gate));
        QTest::mouseClick(frame.form->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(gate->heldCount(), 1);
        QWidget *page = frame.fx.navigator->topPage();
        QCOMPARE(QCoro::waitFor(frame.fx.navigator->maybePop()), false);
        QCOMPARE(frame.fx.navigator->topPage(), page);
        gate->release();
        frame.rest();
        QVERIFY(frame.form && !frame.form->isSubmitting());
        QCOMPARE(QCoro::waitFor(frame.fx.navigator->maybePop()), true);
        QVERIFY(frame.fx.navigator->topPage() != page);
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

    // The dialog modes are the one money dialog, titled with the mode's title: a deposit names its
    // account and asks no account; a supplier payment names the supplier and its debt.
    void dialogModes() {
        MovementFrame frame;
        QCoro::waitFor(frame.finance()->fetchAccounts());
        frame.openDialog(MoneyMovement::deposit, frame.finance()->accounts().value(1));
        QVERIFY(frame.shown);
        QCOMPARE(frame.shown->titleLabel()->text(), QString("Dhig lacag"));
        QCOMPARE(frame.shown->findChild<QLabel *>("money-heading")->text(), QString("EVC Plus"));
        QVERIFY(!frame.shown->accountField());
        QVERIFY(frame.shown->dateButton());
        QVERIFY(frame.shown->dateButton()->text().endsWith(QDate::currentDate().toString("yyyy-MM-dd")));
        QTest::mouseClick(frame.shown->cancelButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !frame.shown; }));
        QVERIFY(!QCoro::waitFor(std::move(*frame.dialog)));

        SupplierProvider *suppliers = frame.fx.registry->read<SupplierProvider>();
        QCoro::waitFor(suppliers->fetchSuppliers());
        frame.openDialog(MoneyMovement::supplier, std::nullopt, suppliers->suppliers().value(3));
        QVERIFY(frame.shown);
        QCOMPARE(frame.shown->titleLabel()->text(), QString("Bixi Deyn"));
        QVERIFY(qobject_cast<MakePaymentDialog *>(frame.shown.data()));
        QCOMPARE(frame.shown->findChild<QLabel *>("money-heading")->text(), QString("dukaanka xariirta"));
        // Only the open accounts can pay: the closed bank account is not offered.
        QComboBox *box = frame.shown->accountField()->comboBox();
        QList<qint64> offered;
        for (int i = 0; i < box->count(); ++i)
            offered.append(box->itemData(i).toLongLong());
        QCOMPARE(offered, (QList<qint64>{1, 2, 3}));
    }

    // Nothing of the money dialogs is clipped, the note field of one to three lines included, as it
    // grows with what is typed.
    void dialogsClipNothing_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("note"); // typed in the note field
        QTest::newRow("deposit") << int(MoneyMovement::deposit) << "";
        QTest::newRow("deposit, three lines") << int(MoneyMovement::deposit) << "Kiro\nDukaan\nBisha";
        QTest::newRow("supplier payment") << int(MoneyMovement::supplier) << "";
    }
    void dialogsClipNothing() {
        QFETCH(int, mode);
        QFETCH(QString, note);
        MovementFrame frame;
        QCoro::waitFor(frame.finance()->fetchAccounts());
        if (mode == int(MoneyMovement::deposit)) {
            frame.openDialog(MoneyMovement::deposit, frame.finance()->accounts().value(0));
        } else {
            SupplierProvider *suppliers = frame.fx.registry->read<SupplierProvider>();
            QCoro::waitFor(suppliers->fetchSuppliers());
            frame.openDialog(MoneyMovement::supplier, std::nullopt, suppliers->suppliers().value(3));
        }
        QVERIFY(frame.shown);
        AppMultilineField *field = frame.shown->noteField();
        QVERIFY(field);
        if (!note.isEmpty()) {
            field->edit()->setPlainText(note);
            frame.fx.settle();
            QCOMPARE(field->shownLines(), 3);
        }
        // The dialog's own reads may still be answered after a few turns and lay it out again, so the
        // event loop runs until the box fits (or the wait ends and the check fails with the figures).
        const auto where = [field] {
            const QRect box = field->edit()->geometry();
            return QStringLiteral("note box %1,%2 %3x%4 in a field %5 high")
                .arg(box.x())
                .arg(box.y())
                .arg(box.width())
                .arg(box.height())
                .arg(field->height());
        };
        QTRY_VERIFY2(field->rect().contains(field->edit()->geometry()), qPrintable(where()));
        // The box is as high as the style lets it be: no least height above its greatest.
        QCOMPARE(field->edit()->minimumHeight(), field->edit()->maximumHeight());
        QCOMPARE(field->edit()->height(), field->edit()->maximumHeight());
        const QStringList clipped = clippedWithin(frame.shown);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    }

    void depositDialog_data() {
        QTest::addColumn<QString>("typedDay"); // typed in the date row's picker; empty: left untouched
        QTest::addColumn<QString>("sentDate"); // empty: the moment the form opened, to the second
        QTest::newRow("untouched date") << ""
                                        << "";
        QTest::newRow("picked day") << "29/02/2024"
                                    << "2024-02-29 00:00:00";
    }
    void depositDialog() {
        QFETCH(QString, typedDay);
        QFETCH(QString, sentDate);
        MovementFrame frame;
        QCoro::waitFor(frame.finance()->fetchAccounts());
        const QDateTime before = QDateTime::currentDateTime();
        frame.openDialog(MoneyMovement::deposit, frame.finance()->accounts().value(0));
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(frame.shown);
        if (!typedDay.isEmpty()) {
            QTest::mouseClick(frame.shown->dateButton(), Qt::LeftButton);
            frame.fx.settle();
            auto *picker = frame.fx.navigator->topPage()->findChild<DatePickerCard *>();
            if (!picker)
                picker = qobject_cast<DatePickerCard *>(frame.fx.navigator->topPage());
            QVERIFY(picker);
            picker->input()->selectAll();
            QTest::keyClicks(picker->input(), typedDay);
            QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([&] { return frame.fx.navigator->topPage() == frame.shown.data(); }));
            frame.fx.settle();
            QVERIFY2(frame.shown->dateButton()->text().endsWith(sentDate.left(10)),
                     qPrintable(frame.shown->dateButton()->text()));
        }
        frame.fillDialog("49.5", std::nullopt);
        frame.submitDialog();
        QVERIFY(!frame.shown);
        QVERIFY(QCoro::waitFor(std::move(*frame.dialog)));
        if (sentDate.isEmpty()) {
            // The moment the dialog opened, to the second, between the two readings of the clock.
            const QList<fake::Request> sent = frame.fx.service.requestsTo("/wallet/deposit");
            QCOMPARE(sent.size(), 1);
            const QDateTime opened =
                QDateTime::fromString(QString::fromStdString(sent.first().json()["date"].get<std::string>()),
                                      "yyyy-MM-dd HH:mm:ss");
            QVERIFY(opened >= before.addMSecs(-before.time().msec()) && opened <= after);
            sentDate = opened.toString("yyyy-MM-dd HH:mm:ss");
        }
        QCOMPARE(testing::shownToast(), QString("Lacagta si guul leh ayaa loo shubay."));
        QCOMPARE(frame.cashBalance(), QString("1300.00"));
        const QList<fake::Request> deposits = frame.fx.service.requestsTo("/wallet/deposit");
        QCOMPARE(deposits.size(), 1);
        QCOMPARE(deposits.first().body, QByteArray(R"({"account_id":1,"amount":49.5,"note":"","date":")") +
                                            sentDate.toLatin1() + QByteArray(R"("})"));
    }

    void supplierPayment_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // the service's, when it refuses
        QTest::addColumn<QString>("shown");   // the form's error line; empty: paid and closed
        QTest::newRow("paid") << "none"
                              << ""
                              << "";
        QTest::newRow("refused with field errors") << "422 with field errors"
                                                   << "Xog khaldan"
                                                   << "Fadlan sax xogta:\nAad u badan";
        QTest::newRow("refused without field errors") << "422"
                                                      << "Lacag bixintan lama ogola"
                                                      << "Fadlan sax xogta:\nLacag bixintan lama ogola";
        // A server error after the body went out may still have moved the money: unknown, not refused.
        QTest::newRow("server error") << "500"
                                      << "Cilad server" << MoneyMovementForm::unknownOutcomeText;
        QTest::newRow("dropped after the body") << "drop"
                                                << "" << MoneyMovementForm::unknownOutcomeText;
    }
    // A paid debt closes the form with a toast; a refusal stays with its reason; a payment whose outcome
    // is unknown reads the accounts and the supplier again and does not invite a plain retry.
    void supplierPayment() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        MovementFrame frame;
        SupplierProvider *suppliers = frame.fx.registry->read<SupplierProvider>();
        QCoro::waitFor(suppliers->fetchSuppliers());
        const Supplier owed = suppliers->suppliers().value(3); // "dukaanka xariirta", 75.50
        QCOMPARE(owed.name, QString("dukaanka xariirta"));
        frame.openDialog(MoneyMovement::supplier, std::nullopt, owed);
        const auto debt = [&frame] { return frame.shown->findChild<BusinessSummary *>("money-debt"); };
        QCOMPARE(debt()->params().value, QString("$75.50"));
        QVERIFY(debt()->params().warning);
        if (fault == "drop") {
            QVERIFY(!testing::run(ApiClient::post("/demo/answer-faults", Json{{"method", "POST"},
                                                                              {"path", "/supplier-payments"},
                                                                              {"faults", {"drop"}}}))
                         .error);
        } else if (fault != "none") {
            Json reply{{"message", message.toStdString()}};
            if (fault.contains("field errors"))
                reply["errors"] = Json{{"amount", Json::array({"Aad u badan"})}};
            frame.fx.service.once("POST", "/supplier-payments", Response::json(fault.left(3).toInt(), reply));
        }
        const auto reads = [&frame](const QString &path) {
            int count = 0;
            for (const fake::Request &request : frame.fx.service.requests())
                count += request.method == "GET" && request.path == path;
            return count;
        };
        const int accountReads = reads("/finance/accounts");
        const int supplierReads = reads("/suppliers");
        frame.fillDialog("25.5", 1);
        frame.submitDialog();
        QCOMPARE(frame.fx.service.count("/supplier-payments"), 1);
        const QByteArray sentBody = frame.fx.service.requestsTo("/supplier-payments").first().body;
        QCOMPARE(sentBody, QByteArray(R"({"supplier_id":3,"amount":25.5,"payment_date":")") +
                               QDate::currentDate().toString("yyyy-MM-dd").toLatin1() +
                               QByteArray(R"(","financial_account_id":1,"note":""})"));
        if (shown.isEmpty()) {
            QVERIFY2(!frame.shown, frame.shown ? qPrintable(frame.shown->errorLabel()->text()) : "");
            QCOMPARE(testing::shownToast(), QString("Guul: Lacagta waa la bixiyay!"));
            QCOMPARE(suppliers->suppliers().value(3).currentBalance, Money::fromCents(5000));
            return;
        }
        // The form stays open with its input and says why; no success is announced.
        QVERIFY(frame.shown);
        QCOMPARE(frame.fx.navigator->topPage(), static_cast<QWidget *>(frame.shown.data()));
        QCOMPARE(frame.shown->amountField()->lineEdit()->text(), QString("25.5"));
        QVERIFY(frame.shown->errorLabel()->isVisible());
        QCOMPARE(frame.shown->errorLabel()->text(), shown);
        QVERIFY(testing::shownToast() != QString("Guul: Lacagta waa la bixiyay!"));
        QVERIFY(!frame.shown->isSending());
        if (fault != "drop") {
            QCOMPARE(debt()->params().value, QString("$75.50"));
            QCOMPARE(frame.cashBalance(), QString("1250.50"));
            return;
        }
        // Perhaps paid (the demo applied it): the accounts and the supplier are read again, so the
        // balances shown are the service's; nothing invites a plain retry.
        QCOMPARE(reads("/finance/accounts") - accountReads, 1);
        QCOMPARE(reads("/suppliers") - supplierReads, 1);
        QCOMPARE(frame.cashBalance(), QString("1225.00"));
        QCOMPARE(debt()->params().value, QString("$50.00"));
        QVERIFY(!frame.shown->errorLabel()->text().contains("isku day", Qt::CaseInsensitive));
    }
};

QUORVANE_TEST(TestMoneyMovementForm)
#include "test_money_movement_form.moc"
