// The SMS centre's send tab and its customer picker in the frame the program builds, against the
// seeded demo and scripted answers: the message's cost at every edit, the checks of a send in their
// order, the numbers typed and picked, the sends and reminders the fake receives, and the picker's
// searches, pages and collections.
#include "app_fixture.h"
#include "core/api_client.h"
#include "core/http_transport.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/sms/sms_provider.h"
#include "fake_service.h"
#include "manual_clock.h"
#include "pages/sms/sms_customer_picker.h"
#include "pages/sms/sms_dashboard_screen.h"
#include "pages/sms/sms_send_messages.h"
#include "test_main.h"
#include "test_support.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/multiline_field.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/page_catalogue.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <chrono>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

const QString smsTooLongText = QStringLiteral(
    "Fariintu waa inay ku ekaataa hal SMS qofkiiba. Gaabi qoraalka ama ka saar calaamadaha gaarka ah.");

struct SendFrame {
    testing::AppFixture fx;
    QPointer<SmsDashboardScreen> page;
    QPointer<SmsSendMessages> tab;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();

    explicit SendFrame(const QString &phone = SeededService::ownerPhone(),
                       const std::function<void(testing::AppFixture &)> &prepare = {})
        : fx({1280, 720}, true, prepare) {
        setRequestTimeoutClockForTesting(clock);
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        fx.navigator->push(
            PageCatalogue::make(QStringLiteral("SmsDashboardScreen"), QStringLiteral("Xarunta SMS")));
        page = qobject_cast<SmsDashboardScreen *>(fx.navigator->topPage());
        tab = page ? page->sendMessages() : nullptr;
        (void)QTest::qWaitFor([this] { return fx.service.count("/sms/purchase-history") == 1; });
        (void)QTest::qWaitFor([this] {
            return !sms()->isLoadingHistory() && !sms()->isLoadingPackages() &&
                   !sms()->isLoadingSenderNames();
        });
        if (signedInUser(fx.auth).isOwner())
            (void)QTest::qWaitFor([this] { return tab->branchId().has_value(); });
        fx.settle();
    }
    ~SendFrame() { setRequestTimeoutClockForTesting(nullptr); }
    SmsProvider *sms() const { return fx.registry->read<SmsProvider>(); }
    void type(const QString &message) const {
        tab->messageField()->edit()->setPlainText(message);
        fx.settle(1);
    }
    void addNumber(const QString &number) const {
        tab->phoneField()->lineEdit()->setText(number);
        tab->addButton()->click();
    }
    QList<fake::Request> bulkSends() const { return fx.service.requestsTo("/sms/send-bulk"); }
    // Runs a flow of the tab to its end.
    void run(QCoro::Task<> flow) const {
        bool ended = false;
        auto watched = [](QCoro::Task<> task, bool *done) -> QCoro::Task<> {
            co_await std::move(task);
            *done = true;
        };
        QCoro::Task<> running = watched(std::move(flow), &ended);
        (void)QTest::qWaitFor([&] { return ended; });
        fx.settle();
    }
    // Opens the picker from the tab; the flow runs until the picker closes.
    SmsCustomerPickerDialog *openPicker() {
        pickFlow.emplace(tab->pickCustomers());
        fx.settle();
        auto *picker = qobject_cast<SmsCustomerPickerDialog *>(fx.navigator->topPage());
        if (picker)
            picker->setClock(clock);
        return picker;
    }
    bool pickerIdle(SmsCustomerPickerDialog *picker) const {
        return QTest::qWaitFor([picker] { return picker->isIdle() || picker->error(); });
    }
    std::optional<QCoro::Task<>> pickFlow;
};

Json smsCustomerRow(qint64 id, const QString &phone) {
    return Json{{"id", id},
                {"name", QStringLiteral("Macmiil %1").arg(id).toStdString()},
                {"phone", phone.toStdString()},
                {"branch_id", 11}};
}

// One scripted page of customers.
Response smsCustomerPage(int page, int lastPage, const Json &rows) {
    return Response::json(200, Json{{"data", rows}, {"current_page", page}, {"last_page", lastPage}});
}

} // namespace

class TestSmsSend : public QObject {
    Q_OBJECT

private slots:
    // The usage line follows the trimmed message; the button allows only a message that fits.
    void theUsageLineAndTheButton_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<bool>("fits");
        QTest::newRow("161 letters") << QString(161, u'a') << "Isticmaalka: 161/160 | GSM-7 | 2 SMS/qof"
                                     << false;
        QTest::newRow("160 letters") << QString(160, u'a') << "Isticmaalka: 160/160 | GSM-7 | 1 SMS/qof"
                                     << true;
        QTest::newRow("a euro among 159 letters")
            << QString(159, u'a') + QChar(0x20AC) << "Isticmaalka: 161/160 | GSM-7 | 2 SMS/qof" << false;
        QTest::newRow("a backtick") << QStringLiteral("Salaan `") << "Isticmaalka: 8/70 | Unicode | 1 SMS/qof"
                                    << true;
        QTest::newRow("blanks and new lines around")
            << QStringLiteral(" \n  Salaan \n\n ") << "Isticmaalka: 6/160 | GSM-7 | 1 SMS/qof" << true;
        QTest::newRow("empty") << QString() << "Isticmaalka: 0/160 | GSM-7 | 0 SMS/qof" << true;
    }
    void theUsageLineAndTheButton() {
        QFETCH(QString, message);
        QFETCH(QString, usage);
        QFETCH(bool, fits);
        SendFrame f;
        f.type(message);
        QCOMPARE(f.tab->usageLabel()->text(), usage);
        QCOMPARE(f.tab->usageLabel()->styleSheet().contains(kit::css(kit::colors(f.tab).error)), !fits);
        QCOMPARE(
            f.tab->notice()->params().message,
            fits ? QStringLiteral("Hal SMS qofkiiba: GSM-7 160 unug ama Unicode 70 unug. Calaamado qaarkood "
                                  "laba unug ayay qaataan.")
                 : smsTooLongText);
        QCOMPARE(f.tab->sendButton()->isEnabled(), fits);
    }

    // The message field takes at most 320 characters.
    void theMessageStopsAt320() {
        SendFrame f;
        f.tab->messageField()->edit()->setFocus();
        f.type(QString(319, u'a'));
        f.tab->messageField()->edit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(f.tab->messageField()->edit(), QStringLiteral("bcd"));
        QCOMPARE(f.tab->messageField()->edit()->toPlainText(), QString(319, u'a') + u'b');
    }

    // The checks of a send, in their order; none of them sends anything.
    void theChecksOfASend_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("withNumber");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << SeededService::ownerPhone() << QStringLiteral("  \n ") << true
                               << "Fadlan qor fariinta aad rabto inaad dirto";
        QTest::newRow("not fitting") << SeededService::ownerPhone() << QString(161, u'a') << false
                                     << smsTooLongText;
        QTest::newRow("a tab never fits")
            << SeededService::ownerPhone() << QStringLiteral("a\tb") << true << smsTooLongText;
        QTest::newRow("no numbers") << SeededService::ownerPhone() << QStringLiteral("Salaan") << false
                                    << "Fadlan ku dar ugu yaraan hal lambar ama dooro in dhammaan loo diro";
        QTest::newRow("a manager without branch")
            << SeededService::branchManagerPhone() << QStringLiteral("Salaan") << true
            << "Laanta isticmaalaha lama helin.";
    }
    void theChecksOfASend() {
        QFETCH(QString, phone);
        QFETCH(QString, message);
        QFETCH(bool, withNumber);
        QFETCH(QString, error);
        SendFrame f(phone, [phone](testing::AppFixture &fx) {
            if (phone == SeededService::branchManagerPhone())
                fx.demo->state().users[phone]["branch_id"] = nullptr;
        });
        f.type(message);
        if (withNumber)
            f.addNumber(QStringLiteral("252615000111"));
        f.run(f.tab->send());
        QCOMPARE(f.tab->error().value_or("-"), error);
        QVERIFY(f.tab->errorLabel()->isVisible());
        QCOMPARE(f.tab->errorLabel()->accessibleDescription(), "live");
        QCOMPARE(f.bulkSends().size(), 0);
        // Any edit of the message takes the line away.
        f.type(QStringLiteral("x"));
        QVERIFY(!f.tab->error());
    }

    // A number typed by hand: at least 9 characters, kept once.
    void addingNumbers() {
        SendFrame f;
        f.addNumber(QStringLiteral("61234"));
        QCOMPARE(f.tab->error().value_or("-"), "Lambarka waa inuu ahaadaa ugu yaraan 9 lambar");
        QCOMPARE(f.tab->phoneField()->text(), "61234");
        QVERIFY(f.tab->numbers().isEmpty());
        for (int i = 0; i < 2; ++i) {
            f.addNumber(QStringLiteral(" 252615000111 "));
            QCOMPARE(f.tab->phoneField()->text(), QString());
            QVERIFY(!f.tab->error());
        }
        QCOMPARE(f.tab->numbers(), QStringList{"252615000111"});
        // Switching "to everyone" on empties the numbers; a branch chosen does too.
        f.tab->setSendToAll(true);
        QVERIFY(f.tab->numbers().isEmpty());
        QVERIFY(!f.tab->phoneField()->isVisibleTo(f.tab));
        f.tab->setSendToAll(false);
        f.addNumber(QStringLiteral("252615000111"));
        f.tab->chooseBranch(12);
        QVERIFY(f.tab->numbers().isEmpty());
    }

    // Five numbers show as chips; a sixth turns them into "Eeg lambarada (6)", whose dialog removes.
    void chipsOrTheNumbersButton() {
        SendFrame f;
        for (int i = 1; i <= 5; ++i)
            f.addNumber(QStringLiteral("25261500011%1").arg(i));
        f.fx.settle();
        QCOMPARE(f.tab->chips()->findChildren<QWidget *>("sms-number-chip").size(), 5);
        QVERIFY(!f.tab->numbersButton()->isVisibleTo(f.tab));
        QCOMPARE(f.tab->numbersCount()->text(), "Lambaro la doortay: 5");
        f.addNumber(QStringLiteral("252615000116"));
        f.fx.settle();
        QVERIFY(f.tab->numbersButton()->isVisibleTo(f.tab));
        QCOMPARE(f.tab->numbersButton()->text(), "Eeg lambarada (6)");
        QVERIFY(!f.tab->chips()->isVisibleTo(f.tab));
        QCOMPARE(f.tab->numbersCount()->text(), "Lambaro la doortay: 6");

        f.tab->numbersButton()->click();
        f.fx.settle();
        auto *dialog = qobject_cast<DialogFrame *>(f.fx.navigator->topPage());
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QWidget *>("sms-numbers-list")->size(), QSize(440, 320));
        QCOMPARE(dialog->findChildren<QToolButton *>("sms-numbers-remove").size(), 6);
        dialog->findChildren<QToolButton *>("sms-numbers-remove").first()->click();
        f.fx.settle();
        QCOMPARE(f.tab->numbers().size(), 5);
        QCOMPARE(dialog->findChildren<QToolButton *>("sms-numbers-remove").size(), 5);
        dialog->defaultButton()->click(); // "Nadiifi dhammaan"
        f.fx.settle();
        QVERIFY(f.tab->numbers().isEmpty());
        QCOMPARE(f.fx.navigator->topPage(), f.page.data());
    }

    // A send to everyone of every branch carries no "branch_id"; the profile is read again, the
    // balance falls and the message and numbers empty.
    void aSendToEveryone() {
        SendFrame f;
        QVERIFY(f.tab->branchId() == 11); // the first branch once read
        f.tab->chooseBranch(std::nullopt);
        QCOMPARE(f.tab->switchSubtitle()->text(), "Dhammaan laamaha ayaa ku jira doorashadan.");
        f.tab->setSendToAll(true);
        f.type(QStringLiteral("  Salaan macaamiil \n"));
        const int profiles = f.fx.service.count("/profile");
        f.tab->sendButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !f.tab->isSending() && f.bulkSends().size() == 1; }));
        f.fx.settle();
        QCOMPARE(f.bulkSends().first().body,
                 QByteArray(R"({"message":"Salaan macaamiil","send_to_all":true})"));
        QCOMPARE(f.fx.service.count("/profile"), profiles + 1);
        QCOMPARE(testing::shownToast(), "Fariimaha waa la diray.");
        QCOMPARE(f.tab->messageField()->edit()->toPlainText(), QString());
        QVERIFY(f.tab->sendToAll()); // the switch stays
        // 80 customers, two without a phone and two sharing one: 77 numbers.
        QCOMPARE(f.sms()->smsBalance(), 500 - 77);
        QCOMPARE(f.page->findChild<QLabel *>("sms-balance")->text(), "423 SMS");
    }

    // Numbers sent to branch 12: the body's order, then the cleared numbers.
    void aSendToNumbers() {
        SendFrame f;
        f.tab->chooseBranch(12);
        QCOMPARE(f.tab->switchSubtitle()->text(), "Macaamiisha laanta la doortay oo dhan.");
        f.addNumber(QStringLiteral("252615000111"));
        f.addNumber(QStringLiteral("252615000112"));
        f.type(QStringLiteral("Dalabkaagu waa diyaar"));
        f.run(f.tab->send());
        QCOMPARE(f.bulkSends().first().body,
                 QByteArray(R"({"message":"Dalabkaagu waa diyaar","phone_numbers":["252615000111",)"
                            R"("252615000112"],"send_to_all":false,"branch_id":12})"));
        QVERIFY(f.tab->numbers().isEmpty());
        QCOMPARE(f.sms()->smsBalance(), 498);
    }

    // A refusal keeps the message and the numbers, with the service's reason.
    void aRefusedSend() {
        SendFrame f;
        f.fx.service.once("POST", "/sms/send-bulk", Response::json(200, Json{{"success", false}}));
        f.addNumber(QStringLiteral("252615000111"));
        f.type(QStringLiteral("Salaan"));
        f.run(f.tab->send());
        QCOMPARE(f.tab->error().value_or("-"), "Dirista way fashilantay.");
        QCOMPARE(f.tab->numbers().size(), 1);
        QCOMPARE(f.tab->messageText(), "Salaan");
    }

    // The service's reasons follow "Please correct the data:" whole, in the interface language; the
    // message and the numbers stay and nothing is charged.
    void aRefusedSendTellsItsReasons_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("so") << "so"
                            << "Fadlan sax xogta:\nLambarka 252600000000 ma aha macmiil laantan.";
        QTest::newRow("en") << "en"
                            << "Please correct the data:\nLambarka 252600000000 ma aha macmiil laantan.";
    }
    void aRefusedSendTellsItsReasons() {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        SendFrame f;
        f.fx.theme->setLanguage(language);
        QVERIFY(!testing::run(ApiClient::post("/demo/sms-faults", Json{{"send-bulk", {"refuse"}}})).error);
        const qint64 balance = f.sms()->smsBalance();
        f.addNumber(QStringLiteral("252600000000"));
        f.type(QStringLiteral("Salaan"));
        f.run(f.tab->send());
        QCOMPARE(f.tab->errorLabel()->text(), shown);
        QCOMPARE(f.tab->numbers().size(), 1);
        QCOMPARE(f.tab->messageText(), "Salaan");
        QCOMPARE(f.sms()->smsBalance(), balance);
    }

    // A send the service applied and then answered with a server error, or whose answer never came
    // (dropped, past the time-out), may have been charged: the tab says so, in the interface language,
    // with the balance read again, and keeps the message and the numbers. Pressing send again carries
    // the first send's key: the service answers it as sent and charges it once.
    void aSendOfUnknownOutcomeIsChargedOnce_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("language");
        QTest::newRow("applied, then 500") << "applied_500"
                                           << "en";
        QTest::newRow("dropped") << "drop"
                                 << "so";
        QTest::newRow("past the time-out") << "timeout"
                                           << "en";
    }
    void aSendOfUnknownOutcomeIsChargedOnce() {
        QFETCH(QString, fault);
        QFETCH(QString, language);
        SendFrame f;
        f.fx.theme->setLanguage(language);
        QVERIFY(!testing::run(ApiClient::post("/demo/sms-faults", Json{{"send-bulk", {fault.toStdString()}}}))
                     .error);
        const qint64 balance = f.sms()->smsBalance();
        const int profiles = f.fx.service.count("/profile");
        f.addNumber(QStringLiteral("252615000111"));
        f.addNumber(QStringLiteral("252615000112"));
        f.type(QStringLiteral("Dalabkaagu waa diyaar"));
        QCoro::Task<> sending = f.tab->send();
        if (fault == u"timeout") {
            QVERIFY(QTest::qWaitFor([&] { return f.bulkSends().size() == 1; }));
            f.clock->advance(std::chrono::seconds(21));
        }
        f.run(std::move(sending));
        QCOMPARE(f.bulkSends().size(), 1); // never sent again by itself
        QCOMPARE(f.tab->errorLabel()->text(),
                 appTextForLanguage(language, SmsProvider::sendOutcomeUnknownText));
        QVERIFY(f.tab->errorLabel()->text() != SmsProvider::sendOutcomeUnknownText || language == u"so");
        QVERIFY(f.fx.service.count("/profile") > profiles); // the balance read again
        QCOMPARE(f.sms()->smsBalance(), balance - 2);       // it was sent and charged
        QCOMPARE(f.tab->numbers().size(), 2);
        QCOMPARE(f.tab->messageText(), "Dalabkaagu waa diyaar");

        // The user's repeat of the same send: the same key, answered as sent, charged once.
        const qsizetype sends = f.fx.demo->state().smsSends.size();
        f.run(f.tab->send());
        QCOMPARE(f.bulkSends().size(), 2);
        QVERIFY(!f.bulkSends()[0].header("Idempotency-Key").isEmpty());
        QCOMPARE(f.bulkSends()[1].header("Idempotency-Key"), f.bulkSends()[0].header("Idempotency-Key"));
        QVERIFY(!f.tab->error());
        QVERIFY(f.tab->numbers().isEmpty());
        QCOMPARE(f.fx.demo->state().smsSends.size(), static_cast<size_t>(sends));
        QTRY_COMPARE(f.sms()->smsBalance(), balance - 2);

        // A new send is a new action with a key of its own.
        f.addNumber(QStringLiteral("252615000111"));
        f.type(QStringLiteral("Mahadsanid"));
        f.run(f.tab->send());
        QCOMPARE(f.bulkSends().size(), 3);
        QVERIFY(f.bulkSends()[2].header("Idempotency-Key") != f.bulkSends()[0].header("Idempotency-Key"));
        QTRY_COMPARE(f.sms()->smsBalance(), balance - 3);
    }

    // While a send runs nothing starts another and the centre is not left; closing it anyway (the
    // session's pages rebuilt) drops the answer without a toast.
    void closingTheCentreDuringASend() {
        SendFrame f;
        const auto gate = std::make_shared<fake::AnswerGate>();
        f.fx.service.once(
            "POST", "/sms/send-bulk",
            Response::json(200, Json{{"success", true}, {"message", "Waa la diray"}}).heldBy(gate));
        f.addNumber(QStringLiteral("252615000111"));
        f.type(QStringLiteral("Salaan"));
        f.tab->sendButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        f.fx.settle();
        QVERIFY(f.tab->isSending());
        QVERIFY(!f.tab->sendButton()->isEnabled());
        QVERIFY(!f.tab->remindButton()->isEnabled());
        QVERIFY(f.tab->messageField()->edit()->isReadOnly());
        f.tab->sendButton()->click();
        f.fx.navigator->handleBack();
        f.fx.settle();
        QCOMPARE(f.fx.navigator->topPage(), f.page.data()); // back refused
        QCoro::Task<Navigator::Result> replaced =
            f.fx.navigator->pushAndRemoveUntil(new QWidget, {}, [](const RouteInfo &) { return false; });
        f.fx.settle();
        QVERIFY(!f.page);
        gate->release();
        QTest::qWait(50);
        f.fx.settle();
        QCOMPARE(f.bulkSends().size(), 1);
        QCOMPARE(testing::shownToast(), QString());
    }

    // The reminders ask first; "Maya" sends nothing, "Haa, Dir" sends the branch alone.
    void theReminders() {
        SendFrame f;
        f.tab->remindButton()->click();
        f.fx.settle();
        QVERIFY(f.tab->isBusy());
        QPushButton *no = f.fx.navigator->topPage()->findChild<QPushButton *>("cancelButton");
        QVERIFY(no);
        no->click();
        QVERIFY(QTest::qWaitFor([&] { return !f.tab->isBusy(); }));
        QCOMPARE(f.fx.service.count("/sms/send-reminders"), 0);
        const int profiles = f.fx.service.count("/profile");
        f.tab->remindButton()->click();
        f.fx.settle();
        f.fx.navigator->topPage()->findChild<QPushButton *>("confirmButton")->click();
        QVERIFY(QTest::qWaitFor([&] { return !f.tab->isBusy(); }));
        f.fx.settle();
        QCOMPARE(f.fx.service.requestsTo("/sms/send-reminders").first().body,
                 QByteArray(R"({"branch_id":11})"));
        QCOMPARE(testing::shownToast(), "Fariimaha waa la diray.");
        QCOMPARE(f.fx.service.count("/profile"), profiles + 1);
    }

    // The picker starts with the numbers typed by hand and gives them back unchanged; ticking,
    // "Dooro boggan" (a shared phone counted once, a customer without one skipped) and clearing.
    void pickingCustomers() {
        SendFrame f;
        f.addNumber(QStringLiteral("252699000001"));
        f.addNumber(QStringLiteral("252699000002"));
        SmsCustomerPickerDialog *picker = f.openPicker();
        QVERIFY(picker);
        QVERIFY(f.tab->isPicking());
        QVERIFY(!f.tab->pickButton()->isEnabled());
        QCOMPARE(picker->countLabel()->text(), "Lambaro la doortay: 2");
        QVERIFY(f.pickerIdle(picker));
        QCOMPARE(picker->results().size(), 15);
        QCOMPARE(f.fx.service.requestsTo("/customers").last().query.queryItemValue("branch_id"), "11");
        picker->confirm();
        QVERIFY(QTest::qWaitFor([&] { return !f.tab->isPicking(); }));
        QCOMPARE(f.tab->numbers(), (QStringList{"252699000001", "252699000002"}));

        picker = f.openPicker();
        QVERIFY(f.pickerIdle(picker));
        // Page 3 of branch 11 holds 305 (no phone) and 311 and 312 (one phone).
        for (int page = 2; page <= 3; ++page) {
            picker->moreButton()->click();
            QVERIFY(QTest::qWaitFor([&] { return picker->page() == page && picker->isIdle(); }));
        }
        const auto rowOf = [&](qint64 id) { return picker->model()->rowOfId(id); };
        QVERIFY(rowOf(305) >= 0 && rowOf(311) >= 0 && rowOf(312) >= 0);
        picker->toggle(rowOf(305));
        QCOMPARE(picker->selected().size(), 2);
        QVERIFY(!picker->cardOf(picker->results().at(rowOf(305))).checkEnabled);
        picker->toggle(rowOf(311));
        QCOMPARE(picker->selected().size(), 3);
        QCOMPARE(picker->cardOf(picker->results().at(rowOf(312))).check, RecordCardCheck::checked);
        picker->selectPageButton()->click();
        // Every page loaded with a phone: 41 customers, one without a phone and two sharing one.
        QCOMPARE(picker->selected().size(), 2 + 39);
        QVERIFY(!picker->selected().contains(QString()));
        picker->clearButton()->click();
        QVERIFY(picker->selected().isEmpty()); // the typed numbers went too
        QCOMPARE(picker->countLabel()->text(), "Lambaro la doortay: 0");
        picker->confirm();
        QVERIFY(QTest::qWaitFor([&] { return !f.tab->isPicking(); }));
        QVERIFY(f.tab->numbers().isEmpty());
    }

    // "Soo rar kuwo kale" shows while the service has further pages.
    void loadMore_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("pages");
        QTest::newRow("one page") << QStringLiteral("Xaliimo") << 1;
        QTest::newRow("three pages") << QString() << 3;
    }
    void loadMore() {
        QFETCH(QString, search);
        QFETCH(int, pages);
        SendFrame f;
        SmsCustomerPickerDialog *picker = f.openPicker();
        QVERIFY(f.pickerIdle(picker));
        if (!search.isEmpty()) {
            picker->searchField()->lineEdit()->setText(search);
            picker->submitSearch();
            QVERIFY(QTest::qWaitFor([&] { return picker->isIdle(); }));
        }
        for (int page = 1; page < pages; ++page) {
            QVERIFY(picker->moreButton()->isVisibleTo(picker));
            picker->moreButton()->click();
            QVERIFY(QTest::qWaitFor([&] { return picker->page() == page + 1 && picker->isIdle(); }));
        }
        QCOMPARE(picker->lastPage(), pages);
        QVERIFY(!picker->moreButton()->isVisibleTo(picker));
    }

    // Typing: one read 350 ms after the last key, the previous results kept meanwhile and said so;
    // a search of blanks sends none; an older search's late answer never lands; a failed one leaves
    // its rows without the notice.
    void searching() {
        SendFrame f;
        SmsCustomerPickerDialog *picker = f.openPicker();
        QVERIFY(f.pickerIdle(picker));
        const int reads = f.fx.service.count("/customers");
        picker->searchField()->lineEdit()->setFocus();
        QTest::keyClicks(picker->searchField()->lineEdit(), QStringLiteral("Xal"));
        f.fx.settle();
        QCOMPARE(picker->results().size(), 15); // the previous results stay
        QVERIFY(picker->previousNotice()->isVisibleTo(picker));
        QVERIFY(!picker->selectPageButton()->isEnabled());
        f.clock->advance(std::chrono::milliseconds(349));
        f.fx.settle();
        QCOMPARE(f.fx.service.count("/customers"), reads);
        f.clock->advance(std::chrono::milliseconds(1));
        QVERIFY(QTest::qWaitFor([&] { return picker->isIdle(); }));
        QCOMPARE(f.fx.service.count("/customers"), reads + 1);
        QCOMPARE(f.fx.service.requestsTo("/customers").last().query.queryItemValue("search"), "Xal");
        QVERIFY(!picker->results().isEmpty() && picker->results().size() < 15);
        for (const Customer &found : picker->results())
            QVERIFY(found.name.contains("Xal", Qt::CaseInsensitive) || found.phone.contains("Xal"));
        QVERIFY(!picker->previousNotice()->isVisibleTo(picker));

        // Blanks and Enter: at once, without "search".
        picker->searchField()->lineEdit()->setText(QStringLiteral("   "));
        QTest::keyClick(picker->searchField()->lineEdit(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return picker->isIdle(); }));
        QVERIFY(!f.fx.service.requestsTo("/customers").last().query.hasQueryItem("search"));
        QCOMPARE(f.fx.navigator->topPage(), picker); // Enter searched, it did not confirm

        // A slow answer of an older search is dropped.
        const auto gate = std::make_shared<fake::AnswerGate>();
        f.fx.service.once(
            "GET", "/customers",
            smsCustomerPage(1, 1, Json::array({smsCustomerRow(901, "252600000901")})).heldBy(gate));
        picker->searchField()->lineEdit()->setText(QStringLiteral("old"));
        picker->submitSearch();
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        picker->searchField()->lineEdit()->setText(QStringLiteral("Xaliimo Cabdi"));
        picker->submitSearch();
        QVERIFY(QTest::qWaitFor([&] { return picker->isIdle(); }));
        gate->release();
        QTest::qWait(30);
        f.fx.settle();
        QVERIFY(picker->model()->rowOfId(901) < 0);
        QVERIFY(picker->model()->rowOfId(201) >= 0);

        // A search that fails keeps the rows but leaves nothing pending: no notice.
        f.fx.service.once("GET", "/customers", Response::json(500, Json{{"message", "boom"}}));
        picker->searchField()->lineEdit()->setText(QStringLiteral("Cali"));
        picker->submitSearch();
        QVERIFY(QTest::qWaitFor([&] { return picker->error().has_value(); }));
        f.fx.settle();
        QVERIFY(!picker->results().isEmpty());
        QVERIFY(!picker->previousNotice()->isVisibleTo(picker));
    }

    // "Dooro natiijooyinka oo dhan" walks every page in order with a growing counter; "Jooji" during
    // it closes with nothing and stops the walk.
    void collectingEveryResult() {
        SendFrame f;
        SmsCustomerPickerDialog *picker = f.openPicker();
        QVERIFY(f.pickerIdle(picker));
        const int reads = f.fx.service.count("/customers");
        for (int page = 1; page <= 12; ++page)
            f.fx.service.once(
                "GET", "/customers",
                smsCustomerPage(
                    page, 12,
                    Json::array(
                        {smsCustomerRow(1000 + 2 * page,
                                        QStringLiteral("2526001%1").arg(2 * page, 5, 10, QChar(u'0'))),
                         smsCustomerRow(
                             1001 + 2 * page,
                             page == 4
                                 ? QString()
                                 : QStringLiteral("2526001%1").arg(2 * page + 1, 5, 10, QChar(u'0')))})));
        QList<int> counts;
        connect(&f.fx.service, &fake::FakeService::requestArrived, picker,
                [&] { counts << picker->collectedCount(); });
        picker->selectResultsButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !picker->isCollecting(); }));
        const QList<fake::Request> sent = f.fx.service.requestsTo("/customers").mid(reads);
        QCOMPARE(sent.size(), 12);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(sent.at(i).query.queryItemValue("page"), QString::number(i + 1));
        QCOMPARE(counts.first(), 0);
        QCOMPARE(counts.last(), 21); // before the last page
        QVERIFY(std::is_sorted(counts.begin(), counts.end()));
        QCOMPARE(picker->selected().size(), 23); // 24 customers, one without a phone
        QCOMPARE(picker->results().size(), 15);  // the list shown stays

        // Jooji during a walk.
        const auto gate = std::make_shared<fake::AnswerGate>();
        f.fx.service.once("GET", "/customers", smsCustomerPage(1, 3, Json::array()));
        f.fx.service.once("GET", "/customers", smsCustomerPage(2, 3, Json::array()).heldBy(gate));
        picker->selectResultsButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        QVERIFY(!picker->confirmButton()->isEnabled());
        picker->cancelButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !f.tab->isPicking(); }));
        const int walked = f.fx.service.count("/customers");
        gate->release();
        QTest::qWait(30);
        f.fx.settle();
        QCOMPARE(f.fx.service.count("/customers"), walked);
        QVERIFY(f.tab->numbers().isEmpty());
    }

    // A failure on page 5 keeps the selection; "Dib u tijaabi" starts again at page 1.
    void aFailedCollection() {
        SendFrame f;
        f.addNumber(QStringLiteral("252699000001"));
        SmsCustomerPickerDialog *picker = f.openPicker();
        QVERIFY(f.pickerIdle(picker));
        for (int page = 1; page <= 4; ++page)
            f.fx.service.once(
                "GET", "/customers",
                smsCustomerPage(page, 8,
                                Json::array({smsCustomerRow(
                                    1000 + page, QStringLiteral("25260000%1").arg(page + 1000))})));
        f.fx.service.once("GET", "/customers", Response::json(500, Json{{"message", "Server Error"}}));
        const int reads = f.fx.service.count("/customers");
        picker->selectResultsButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !picker->isCollecting(); }));
        QCOMPARE(f.fx.service.count("/customers"), reads + 5);
        QCOMPARE(picker->error().value_or("-"), "Macaamiisha lama soo rari karin. Dib u tijaabi.");
        QVERIFY(picker->retryButton()->isVisibleTo(picker));
        QCOMPARE(picker->selected(), QStringList{"252699000001"});
        picker->retryButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return f.fx.service.count("/customers") > reads + 5; }));
        QCOMPARE(f.fx.service.requestsTo("/customers").at(reads + 5).query.queryItemValue("page"), "1");
        QVERIFY(QTest::qWaitFor([&] { return !picker->isCollecting(); }));
        QVERIFY(!picker->error());
        QCOMPARE(picker->selected().size(), 1 + 39); // the demo's branch 11 with a phone
    }

    // A pick made while the branch changed underneath is dropped.
    void aPickForAnotherBranchIsDropped() {
        SendFrame f;
        SmsCustomerPickerDialog *picker = f.openPicker();
        QVERIFY(f.pickerIdle(picker));
        picker->selectPageButton()->click();
        QCOMPARE(picker->selected().size(), 15);
        f.tab->chooseBranch(12);
        picker->confirm();
        QVERIFY(QTest::qWaitFor([&] { return !f.tab->isPicking(); }));
        QVERIFY(f.tab->numbers().isEmpty());
    }

    // ---- pictures ----

    // The owner's round in both languages: a message and its usage line, customers picked by page and
    // by "all results", a number typed, a send (the balance falls), the reminders' question and a
    // 161-letter message refused. QUORVANE_SHOT_DIR=... keeps a picture of each step.
    void theOwnersRoundInBothLanguages() {
        const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR");
        for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
            SendFrame f;
            f.fx.theme->setLanguage(language);
            f.fx.settle();
            const bool english = language == u"en";
            int step = 0;
            const auto shot = [&](const QString &what) {
                f.fx.settle();
                const QImage picture = f.fx.window->grab().toImage();
                QVERIFY(!picture.isNull());
                if (dir.isEmpty())
                    return;
                const QString name = QStringLiteral("%1/%2-%3-%4")
                                         .arg(dir, language)
                                         .arg(++step, 2, 10, QChar(u'0'))
                                         .arg(what);
                picture.save(name + QStringLiteral(".png"));
                f.tab->grab().save(name + QStringLiteral("-whole-tab.png")); // below the window's edge too
            };
            f.type(QStringLiteral("Salaan! Dalabkaagu waa diyaar, fadlan ka qaado dukaanka."));
            QCOMPARE(f.tab->usageLabel()->text(), english ? "Usage: 56/160 | GSM-7 | 1 SMS/person"
                                                          : "Isticmaalka: 56/160 | GSM-7 | 1 SMS/qof");
            shot("message");

            SmsCustomerPickerDialog *picker = f.openPicker();
            QVERIFY(f.pickerIdle(picker));
            picker->selectPageButton()->click();
            QCOMPARE(picker->countLabel()->text(),
                     english ? "Selected numbers: 15" : "Lambaro la doortay: 15");
            shot("picker-page");
            picker->selectResultsButton()->click();
            QVERIFY(QTest::qWaitFor([&] { return !picker->isCollecting(); }));
            QCOMPARE(picker->selected().size(), 39); // branch 11: one without a phone, two sharing one
            shot("picker-all-results");
            picker->confirm();
            QVERIFY(QTest::qWaitFor([&] { return !f.tab->isPicking(); }));
            f.addNumber(QStringLiteral("252699000001"));
            QCOMPARE(f.tab->numbers().size(), 40);
            shot("numbers");

            f.tab->sendButton()->click();
            QVERIFY(QTest::qWaitFor([&] { return !f.tab->isSending() && f.tab->numbers().isEmpty(); }));
            QCOMPARE(f.page->findChild<QLabel *>("sms-balance")->text(), "460 SMS");
            shot("sent");

            f.tab->remindButton()->click();
            f.fx.settle();
            shot("reminders-question");
            f.fx.navigator->topPage()->findChild<QPushButton *>("confirmButton")->click();
            QVERIFY(QTest::qWaitFor([&] { return !f.tab->isBusy(); }));
            shot("reminders-sent");

            f.type(QString(161, u'a'));
            f.run(f.tab->send());
            QVERIFY(!f.tab->sendButton()->isEnabled());
            QCOMPARE(f.tab->errorLabel()->text(), appTextForLanguage(language, smsTooLongText));
            shot("too-long");
        }
    }
};

QUORVANE_TEST(TestSmsSend)
#include "test_sms_send.moc"
