// The code check of a new account against the seeded demo service: the six-cell input, the check and
// its endings, the wait before a new code, the attempts box, and the suspension poll (its answers,
// overlapping answers, and its end when the page closes). The second's tick and the poll run faster
// here than in the program.
#include "app_fixture.h"
#include "fake_service.h"
#include "pages/account/login_screen.h"
#include "pages/account/otp_verification_screen.h"
#include "pages/account/status_screen.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/inputs/pin_code_input.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"
#include "ui/navigation/session_exit.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using fake::Response;
using fake::SeededService;
using namespace std::chrono_literals;

namespace {
const QString otpNewNumber = QStringLiteral("252619000010");
// The page counting its seconds and polling this often in these tests.
constexpr auto otpFastTick = 20ms;
constexpr auto otpFastPoll = 80ms;
} // namespace

class TestOtpVerificationScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> app;
    int routersMade = 0;

    // The sign-in page with the code page above it, as a sign-up leaves them.
    OtpVerificationScreen *open(const QString &userName = otpNewNumber,
                                std::chrono::milliseconds poll = otpFastPoll,
                                std::chrono::milliseconds tick = 1000ms) {
        OtpVerificationScreen::setTimingForTesting(tick, poll);
        app = std::make_unique<testing::AppFixture>();
        app->navigator->push(new LoginScreen);
        auto *page = new OtpVerificationScreen(userName);
        app->navigator->push(page);
        if (!app->show())
            return nullptr;
        app->settle();
        return page;
    }
    // A new customer account in the demo service, as the sign-up page makes it.
    void signUp(const QString &phone) {
        QVERIFY(testing::run(
                    app->auth->registerCustomer(QStringLiteral("secret1"), QStringLiteral("secret1"), phone))
                    .value);
    }
    static void enter(OtpVerificationScreen *page, const QString &digits) {
        page->codeInput()->setFocus();
        QTest::keyClicks(page->codeInput(), digits);
    }
    int polls() const { return app->service.count(QStringLiteral("/check-account-status")); }

private slots:
    void init() {
        routersMade = 0;
        PageCatalogue::add<pages::AccountRouter>([this](const pages::AccountRouter &) {
            ++routersMade;
            auto *router = new QWidget;
            router->setObjectName(QStringLiteral("accountRouter"));
            return router;
        });
    }
    void cleanup() {
        AppToast::dismiss();
        app.reset();
        PageCatalogue::add<pages::AccountRouter>(nullptr);
        OtpVerificationScreen::setTimingForTesting(1000ms, OtpVerificationScreen::pollInterval);
    }

    void codeInputTakesSixDigitsOnly() {
        PinCodeInput input(6);
        input.resize(400, 56);
        QSignalSpy completed(&input, &PinCodeInput::completed);
        QTest::keyClicks(&input, QStringLiteral("1a2-3 "));
        QCOMPARE(input.code(), QStringLiteral("123"));
        QTest::keyClick(&input, Qt::Key_Backspace);
        QCOMPARE(input.code(), QStringLiteral("12"));
        QTest::keyClicks(&input, QStringLiteral("34567"));
        QCOMPARE(input.code(), QStringLiteral("123456")); // a seventh digit is refused
        QCOMPARE(completed.count(), 1);
        // A pasted code fills every cell, whatever stands around its digits.
        input.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("Koodhkaagu: 987 654"));
        QTest::keySequence(&input, QKeySequence::Paste);
        QCOMPARE(input.code(), QStringLiteral("987654"));
        QCOMPARE(completed.count(), 2);
        // Cells: (width - 40) / 6, between 24 and 56.
        QCOMPARE(input.cellWidth(), 56);
        input.resize(250, 56);
        QCOMPARE(input.cellWidth(), 35);
        input.resize(100, 56);
        QCOMPARE(input.cellWidth(), 24);
    }

    // The button follows the code's length; the sixth digit starts the check at once, and a second
    // check cannot start while one runs.
    void sixthDigitChecksTheCode() {
        OtpVerificationScreen *page = open();
        QVERIFY(page);
        signUp(otpNewNumber);
        QCOMPARE(page->maskedLine()->text(),
                 QStringLiteral("Koodh 6 lambar ah ayaa WhatsApp ama SMS loogu diray 2526****0010."));
        app->service.once("POST", QStringLiteral("/verify-otp"),
                          Response::json(422, fake::Json{{"errors", {{"otp", {"Koodhku waa khalad."}}}}})
                              .withDelay(400));
        enter(page, QStringLiteral("12345"));
        QVERIFY(!page->verifyButton()->isEnabled());
        enter(page, QStringLiteral("9"));
        QTRY_VERIFY(page->isVerifying());
        QVERIFY(page->verifyButton()->params().loading);
        QVERIFY(!page->codeInput()->hasFocus());
        page->performVerification();
        QTest::mouseClick(page->verifyButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->isVerifying());
        QCOMPARE(app->service.count(QStringLiteral("/verify-otp")), 1);
        QCOMPARE(QString::fromStdString(
                     app->service.requestsTo("/verify-otp")[0].json().value("email", std::string())),
                 otpNewNumber);
        // The service's message under the code, every cell in the error look, the code kept.
        QTRY_VERIFY(page->errorLabel()->isVisible());
        QCOMPARE(page->errorLabel()->text(), QStringLiteral("Koodhku waa khalad."));
        QVERIFY(page->codeInput()->isErrorShown());
        QCOMPARE(page->codeInput()->code(), QStringLiteral("123459"));
        QVERIFY(page->verifyButton()->isEnabled());
    }

    void rightCodeRestartsAtTheAccountRouter() {
        OtpVerificationScreen *page = open();
        QVERIFY(page);
        signUp(otpNewNumber);
        enter(page, QString::fromLatin1(SeededService::demoCode));
        QTRY_COMPARE(app->navigator->routeCount(), 1);
        QCOMPARE(app->navigator->topPage()->objectName(), QStringLiteral("accountRouter"));
        QCOMPARE(routersMade, 1);
        QVERIFY(app->auth->token());
        QCOMPARE(app->auth->roleText(), QStringLiteral("global_customer"));
    }

    void attemptsBox_data() {
        QTest::addColumn<int>("attemptsLeft");
        QTest::addColumn<QString>("text");
        QTest::newRow("none left") << 0 << "Isku dayadii maanta waa dhammaadeen.";
        QTest::newRow("two left") << 2 << "Waxaa kuu haray maanta 2 isku day.";
    }
    void attemptsBox() {
        QFETCH(int, attemptsLeft);
        QFETCH(QString, text);
        OtpVerificationScreen *page = open();
        QVERIFY(page);
        QVERIFY(!page->attemptsBox()->isVisible());
        app->service.once("POST", QStringLiteral("/verify-otp"),
                          Response::json(422, fake::Json{{"message", "Koodhku waa khalad."},
                                                         {"errors", {{"attempts_left", attemptsLeft}}}}));
        enter(page, QStringLiteral("111111"));
        QTRY_VERIFY(page->attemptsBox()->isVisible());
        QCOMPARE(page->attemptsText()->text(), text);
    }

    // 01:00 at start, 00:59 one second later; a new code can be asked for one tick after 00:00.
    void newCodeAfterTheWait() {
        QCOMPARE(OtpVerificationScreen::countdownText(60), QStringLiteral("01:00"));
        QCOMPARE(OtpVerificationScreen::countdownText(59), QStringLiteral("00:59"));
        QCOMPARE(OtpVerificationScreen::countdownText(0), QStringLiteral("00:00"));
        // "00:00" shows for one tick before the button frees: a tick long enough to be seen on a loaded
        // machine (the wait is polled every 50 ms).
        OtpVerificationScreen::setTimingForTesting(200ms, 5s);
        app = std::make_unique<testing::AppFixture>();
        app->navigator->push(new LoginScreen);
        auto *page = new OtpVerificationScreen(otpNewNumber);
        QCOMPARE(page->resendButton()->text(), QStringLiteral("Sug (01:00)"));
        QVERIFY(!page->resendButton()->isEnabled());
        app->navigator->push(page);
        QVERIFY(app->show());
        QTRY_COMPARE(page->resendButton()->text(), QStringLiteral("Sug (00:59)"));
        QTRY_COMPARE_WITH_TIMEOUT(page->resendButton()->text(), QStringLiteral("Sug (00:00)"), 20000);
        QVERIFY(!page->resendButton()->isEnabled());
        QTRY_VERIFY(page->resendButton()->isEnabled());
        QCOMPARE(page->resendButton()->text(), QStringLiteral("Dib u dir"));
        QVERIFY(!page->isCountingDown());

        signUp(otpNewNumber);
        enter(page, QStringLiteral("12"));
        QTest::mouseClick(page->resendButton(), Qt::LeftButton);
        QTRY_COMPARE(app->service.count(QStringLiteral("/resend-otp")), 1);
        QTRY_COMPARE(page->resendButton()->text(), QStringLiteral("Sug (01:00)"));
        QVERIFY(page->codeInput()->code().isEmpty());
        QCOMPARE(testing::shownToast(), QStringLiteral("Koodhka waa laguu soo diray."));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);
    }

    // A failed request for a new code says so and leaves "Dib u dir" available.
    void failedNewCodeKeepsTheButton_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("service message") << 404 << QByteArray(R"({"message":"Lambarkan lama helin."})")
                                         << "Lambarkan lama helin.";
        QTest::newRow("only field entries") << 422 << QByteArray(R"({"errors":{"email":["Khalad."]}})")
                                            << "Cilad ayaa dhacday.";
    }
    void failedNewCodeKeepsTheButton() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        OtpVerificationScreen *page = open(otpNewNumber, 5s, 10ms);
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->resendButton()->isEnabled(), 5000);
        app->service.once("POST", QStringLiteral("/resend-otp"),
                          Response::text(status, body, "application/json"));
        QTest::mouseClick(page->resendButton(), Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), toast);
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QTRY_VERIFY(page->resendButton()->isVisible());
        QVERIFY(page->resendButton()->isEnabled());
        QCOMPARE(page->resendButton()->text(), QStringLiteral("Dib u dir"));
    }

    // Only the JSON value true suspends.
    void pollAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("true") << QByteArray(R"({"is_suspended":true})") << true;
        QTest::newRow("false") << QByteArray(R"({"is_suspended":false})") << false;
        QTest::newRow("missing") << QByteArray(R"({})") << false;
        QTest::newRow("the number 1") << QByteArray(R"({"is_suspended":1})") << false;
        QTest::newRow("text true") << QByteArray(R"({"is_suspended":"true"})") << false;
        QTest::newRow("failure") << QByteArray(R"({"message":"x"})") << false;
    }
    void pollAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, leaves);
        OtpVerificationScreen::setTimingForTesting(1000ms, otpFastPoll);
        app = std::make_unique<testing::AppFixture>();
        const int status = answer.contains("message") ? 500 : 200;
        app->service.on("POST", QStringLiteral("/check-account-status"),
                        Response::text(status, answer, "application/json"));
        app->navigator->push(new LoginScreen);
        QPointer<OtpVerificationScreen> page = new OtpVerificationScreen(otpNewNumber);
        app->navigator->push(page);
        QVERIFY(app->show());
        QTRY_VERIFY(polls() >= (leaves ? 1 : 3));
        QCOMPARE(QString::fromStdString(app->service.requestsTo("/check-account-status")[0].json().value(
                     "username", std::string())),
                 otpNewNumber);
        if (leaves) {
            QTRY_VERIFY(!page);
            QCOMPARE(app->navigator->routeCount(), 1);
            QVERIFY(qobject_cast<SuspendedScreen *>(app->navigator->topPage()));
        } else {
            QVERIFY(page);
            QCOMPARE(app->navigator->topPage(), page.data());
            QVERIFY(page->isPolling());
        }
    }

    // Checks overlap (each waits longer than the poll's period); the answers that come after the
    // first suspension change nothing: the suspended page is opened once.
    void overlappingPollsLeaveOnce() {
        OtpVerificationScreen::setTimingForTesting(1000ms, 30ms);
        app = std::make_unique<testing::AppFixture>();
        app->service.on("POST", QStringLiteral("/check-account-status"),
                        Response::json(200, fake::Json{{"is_suspended", true}}).withDelay(300));
        app->navigator->push(new LoginScreen);
        app->navigator->push(new OtpVerificationScreen(otpNewNumber));
        QVERIFY(app->show());
        QTRY_VERIFY(qobject_cast<SuspendedScreen *>(app->navigator->topPage()));
        QPointer<QWidget> suspended = app->navigator->topPage();
        QVERIFY(polls() >= 3); // several were waiting at once
        QTest::qWait(600);     // the rest of the answers arrive
        QCOMPARE(app->navigator->routeCount(), 1);
        QCOMPARE(app->navigator->topPage(), suspended.data());
    }

    void closingThePageStopsThePoll() {
        QPointer<OtpVerificationScreen> page = open();
        QVERIFY(page);
        QTRY_VERIFY(polls() >= 1);
        app->navigator->pop();
        QTRY_VERIFY(!page);
        app->settle();
        // A check already on the wire when the page closed may still arrive; none is sent after.
        QTest::qWait(200);
        const int seen = polls();
        QTest::qWait(400);
        QCOMPARE(polls(), seen);
    }

    // A check or a new code refused for a suspended account leaves for the suspended page at once.
    void suspendedAccountLeaves_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("code check") << "/verify-otp";
        QTest::newRow("new code") << "/resend-otp";
    }
    void suspendedAccountLeaves() {
        QFETCH(QString, path);
        OtpVerificationScreen *page = open(otpNewNumber, 5s, 10ms);
        QVERIFY(page);
        app->service.once(
            "POST", path,
            Response::json(403, fake::Json{{"message", "Xannibay"}, {"error_code", "ACCOUNT_SUSPENDED"}}));
        if (path == u"/verify-otp") {
            enter(page, QStringLiteral("123456"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(page->resendButton()->isEnabled(), 5000);
            QTest::mouseClick(page->resendButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(qobject_cast<SuspendedScreen *>(app->navigator->topPage()));
        QCOMPARE(app->navigator->routeCount(), 1);
    }

    // The demo number that the service suspends a moment after its sign-up.
    void demoAccountSuspendedWhileThePageIsOpen() {
        OtpVerificationScreen *page = open(SeededService::suspendedSignUpPhone(), 150ms);
        QVERIFY(page);
        app->demo->setSignUpSuspensionSeconds(1);
        signUp(SeededService::suspendedSignUpPhone());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SuspendedScreen *>(app->navigator->topPage()), 5000);
        QCOMPARE(app->navigator->routeCount(), 1);
    }
};

QUORVANE_TEST(TestOtpVerificationScreen)
#include "test_otp_verification_screen.moc"
