// Choosing a new password against the seeded demo service: the number and its checks, the code sent,
// the reset page's checks, the success dialog that only its button closes, the sign-in lockout lifted,
// and a sign-in with the new password.
#include "app_fixture.h"
#include "fake_service.h"
#include "pages/account/login_screen.h"
#include "pages/account/password_recovery_screens.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using fake::Response;
using fake::SeededService;

namespace {
// Nine digits as typed into the phone input, without the dialling code. Pages and requests hold
// the number with 252 in front, so it must not be compared directly with a page's full number.
const QString recoveryOwnerNumber = QStringLiteral("610000001"); // 252610000001 in the demo service
}

// Each test builds its own fixture through open(), and most then go on with sendCode() to the
// reset page and fill() to its three fields. Answers queued on app->service replace the seeded
// service's own, so a test that queues none runs against the demo data. Page pointers returned by
// the helpers belong to the current fixture and must not be kept past cleanup().
class TestPasswordRecovery : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> app;

    // The sign-in page with the forgot page above it, as the sign-in page's link opens it.
    ForgotPasswordScreen *open(const std::function<void(testing::AppFixture &)> &prepare = {}) {
        // The prepare function goes in with the constructor, before any page exists, so a test can
        // put stored state in place that the program meets at its start, such as a running sign-in
        // lock.
        app = std::make_unique<testing::AppFixture>(QSize(1280, 720), true, prepare);
        app->navigator->push(new LoginScreen);
        auto *page = new ForgotPasswordScreen;
        app->navigator->push(page);
        // QVERIFY by default expands to a bare return, which a function returning a pointer cannot
        // use. Failure is therefore reported as null, for the test to check.
        if (!app->show())
            return nullptr;
        app->settle();
        return page;
    }
    // Sends real key events instead of setting the text, so whatever limits the field puts on
    // typing take effect. The keys add to what the field already holds; it is not cleared first.
    static void type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    // Sends the number and waits for the reset page.
    ResetPasswordScreen *sendCode(ForgotPasswordScreen *page, const QString &number) {
        type(page->phoneInput()->numberEdit(), number);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        // The reset page opens only after the service has answered, so the top page is polled, for
        // up to five seconds by default. A refused number or a failed check leaves the forgot page
        // on top and ends in null. The cast below needs no check of its own because this wait has
        // just proved the type.
        if (!QTest::qWaitFor(
                [this] { return qobject_cast<ResetPasswordScreen *>(app->navigator->topPage()); }))
            return nullptr;
        return static_cast<ResetPasswordScreen *>(app->navigator->topPage());
    }
    // Only types; sending is left to the test, since one test sends with Return and others with
    // the button. Expects empty fields.
    static void fill(ResetPasswordScreen *page, const QString &code, const QString &password,
                     const QString &confirmation) {
        type(page->codeField()->lineEdit(), code);
        type(page->passwordField()->lineEdit(), password);
        type(page->confirmationField()->lineEdit(), confirmation);
    }

private slots:
    // Runs after each test and each data row, also after a failure. The toast is dismissed while
    // the fixture still exists, and dropping the fixture also drops the service's request counts,
    // so counts in the next row start at zero.
    void cleanup() {
        AppToast::dismiss();
        app.reset();
    }

    void sendWithNothingTypedDoesNothing() {
        ForgotPasswordScreen *page = open();
        QVERIFY(page);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        app->settle();
        // That nothing happens cannot be waited for as a condition, so the test gives a stray
        // request a short time to show up before it counts.
        QTest::qWait(50);
        QCOMPARE(app->service.count(QStringLiteral("/forgot-password")), 0);
        QVERIFY(page->phoneInput()->errorText().isEmpty());
        QVERIFY(!AppToast::current());
    }

    // The first row has ten digits and so breaks the length rule too; its expected message shows
    // that the leading 0 is reported first. The second is one digit short of the nine needed.
    void numberChecksBeforeSending_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("leading 0") << "0610000001" << "Fadlan nambarka ha ku bilaabin 0.";
        QTest::newRow("8 digits") << "61000000" << "Nambarka Soomaaliya waa inuu ahaadaa 9 lambar.";
    }
    void numberChecksBeforeSending() {
        QFETCH(QString, number);
        QFETCH(QString, message);
        ForgotPasswordScreen *page = open();
        QVERIFY(page);
        type(page->phoneInput()->numberEdit(), number);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        app->settle();
        QCOMPARE(page->phoneInput()->errorText(), message);
        QCOMPARE(app->service.count(QStringLiteral("/forgot-password")), 0);
    }

    // The number goes in "email" with its dialling code, also when the country is chosen after it.
    void codeIsSentToTheNumberShown() {
        ForgotPasswordScreen *page = open();
        QVERIFY(page);
        type(page->phoneInput()->numberEdit(), QStringLiteral("712345678"));
        // The number is typed under the default country and the code is swapped afterwards: 254 +
        // 712345678 gives 254712345678, with the typed digits untouched.
        QVERIFY(page->phoneInput()->setCountry(QStringLiteral("KE")));
        QCOMPARE(page->userName(), QStringLiteral("254712345678"));
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(app->service.count(QStringLiteral("/forgot-password")), 1);
        // Read only after the count has reached 1, so that the last request is the one sent here.
        // A missing field reads as empty text and fails the comparison.
        QCOMPARE(QString::fromStdString(app->service.last().json().value("email", std::string())),
                 QStringLiteral("254712345678"));
    }

    // Where a message appears depends on its key: an entry for "username" goes under the phone
    // input with no toast, an entry for another field goes into a toast below a heading line, and
    // a bare message is the whole toast. Exactly one of the two places is filled in each row.
    void failuresOfTheSend_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("underPhone");
        QTest::newRow("username entry")
            << 422 << QByteArray(R"({"errors":{"username":["Lambarkan lama helin."]}})") << QString()
            << "Lambarkan lama helin.";
        QTest::newRow("another field") << 422 << QByteArray(R"({"errors":{"email":["Khalad."]}})")
                                       << "Fadlan sax xogta:\nKhalad." << QString();
        QTest::newRow("plain message") << 404 << QByteArray(R"({"message":"Akoonkan lama helin."})")
                                       << "Akoonkan lama helin." << QString();
    }
    void failuresOfTheSend() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(QString, underPhone);
        ForgotPasswordScreen *page = open();
        QVERIFY(page);
        app->service.once("POST", QStringLiteral("/forgot-password"),
                          Response::text(status, body, "application/json"));
        type(page->phoneInput()->numberEdit(), recoveryOwnerNumber);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        // Both halves are needed. The count rises when the request reaches the service, before its
        // answer is handled, while isLoading() alone could still be false because the request has
        // not started.
        QTRY_VERIFY(app->service.count(QStringLiteral("/forgot-password")) == 1 && !app->auth->isLoading());
        app->settle();
        QCOMPARE(testing::shownToast(), toast);
        QCOMPARE(page->phoneInput()->errorText(), underPhone);
        QCOMPARE(app->navigator->topPage(), page);
    }

    // A refusal that locks sign-in still shows its message: the map is filled only after the lock's
    // write, after the page has reacted.
    void lockingRefusalShowsItsMessage() {
        ForgotPasswordScreen *page = open();
        QVERIFY(page);
        // Slows the secret store so that the lock's write is still pending when the page handles
        // the refusal. With an instant store the order under test might not occur.
        app->secrets->setAnswerDelay(std::chrono::milliseconds(100));
        app->service.once(
            "POST", QStringLiteral("/forgot-password"),
            Response::json(429, fake::Json{{"message", "Isku day badan."}, {"attempts_left", 0}}));
        type(page->phoneInput()->numberEdit(), recoveryOwnerNumber);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        // Only the start of the toast is fixed, which leaves room for more text after the
        // service's message. The lock is checked second because it may come later than the toast.
        QTRY_VERIFY(testing::shownToast().startsWith(QStringLiteral("Isku day badan.")));
        QTRY_VERIFY(app->auth->isLoginLocked());
    }

    // The rows sit on the edges of the rules: five code digits are refused and six pass, five
    // password characters are refused and the six of "secret" pass, and the confirmation must
    // match in case. In "12ab3456" the letters are dropped while typing, which leaves 123456, a
    // full code, so this is the one row that is sent.
    void resetPageChecks_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("codeMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<QString>("confirmationMessage");
        const QString mismatch = QStringLiteral("Furayaashu isma laha.");
        QTest::newRow("five digits") << "12345"
                                     << "secret"
                                     << "secret"
                                     << "Geli 6-da lambar ee OTP." << QString() << QString();
        QTest::newRow("letters cannot be typed") << "12ab3456"
                                                 << "secret"
                                                 << "secret" << QString() << QString() << QString();
        QTest::newRow("five characters") << "123456" << "12345" << "12345"
                                         << QString() << "Waa inuu ka bataa 5 xaraf." << QString();
        QTest::newRow("differs by case") << "123456"
                                         << "Secret"
                                         << "secret" << QString() << QString() << mismatch;
    }
    void resetPageChecks() {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, codeMessage);
        QFETCH(QString, passwordMessage);
        QFETCH(QString, confirmationMessage);
        ResetPasswordScreen *page = sendCode(open(), recoveryOwnerNumber);
        QVERIFY(page);
        // A standing success answer keeps the service's own view of the code out of this test;
        // only the page's checks decide whether a request goes out.
        app->service.on("POST", QStringLiteral("/reset-password"), Response::json(200, fake::Json::object()));
        fill(page, code, password, confirmation);
        // Holds for every row because the field itself limits what can be typed, before any check
        // on submit.
        QVERIFY(page->codeField()->text().size() <= 6);
        QVERIFY(!page->codeField()->text().contains(QLatin1Char('a')));
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        app->settle();
        QCOMPARE(page->codeField()->errorText(), codeMessage);
        QCOMPARE(page->passwordField()->errorText(), passwordMessage);
        QCOMPARE(page->confirmationField()->errorText(), confirmationMessage);
        const bool passes =
            codeMessage.isEmpty() && passwordMessage.isEmpty() && confirmationMessage.isEmpty();
        // One request is expected only when all three messages are empty; a single failed check
        // must hold the form back.
        QTRY_COMPARE(app->service.count(QStringLiteral("/reset-password")), passes ? 1 : 0);
    }

    void eyeShowsBothPasswords() {
        ResetPasswordScreen *page = sendCode(open(), recoveryOwnerNumber);
        QVERIFY(page);
        // The tooltip names what the next press will do, not the present state: "Muuji" while the
        // passwords are hidden, "Qari" while they are shown.
        QCOMPARE(page->passwordToggle()->toolTip(), QStringLiteral("Muuji furaha"));
        page->passwordToggle()->trigger();
        QCOMPARE(page->passwordField()->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(page->confirmationField()->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(page->passwordToggle()->toolTip(), QStringLiteral("Qari furaha"));
        page->passwordToggle()->trigger();
        QCOMPARE(page->confirmationField()->lineEdit()->echoMode(), QLineEdit::Password);
        // The mask keeps the first four and last four digits, so 252610000001 becomes
        // 2526****0001.
        QCOMPARE(page->explanation()->text(),
                 QStringLiteral("Geli koodhka loo diray 2526****0001 iyo furahaaga cusub."));
        // Back to the forgot page, the number still typed.
        app->navigator->pop();
        QTRY_VERIFY(qobject_cast<ForgotPasswordScreen *>(app->navigator->topPage()));
        QCOMPARE(static_cast<ForgotPasswordScreen *>(app->navigator->topPage())->phoneInput()->number(),
                 recoveryOwnerNumber);
    }

    // Status 0 marks the row without a queued answer: there the seeded service itself refuses the
    // code 654321.
    void refusedResetShowsOnThePage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("underCode");
        QTest::addColumn<QString>("general");
        QTest::newRow("wrong code") << 0 << QByteArray() << "Koodhku waa khalad." << QString();
        QTest::newRow("general") << 404 << QByteArray(R"({"message":"Akoonkan lama helin."})") << QString()
                                 << "Akoonkan lama helin.";
    }
    void refusedResetShowsOnThePage() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, underCode);
        QFETCH(QString, general);
        ResetPasswordScreen *page = sendCode(open(), recoveryOwnerNumber);
        QVERIFY(page);
        // Sending the code leaves its own success toast on screen. Without this the check at the
        // end for no toast would find that one.
        AppToast::dismiss();
        if (status)
            app->service.once("POST", QStringLiteral("/reset-password"),
                              Response::text(status, body, "application/json"));
        fill(page, QStringLiteral("654321"), QStringLiteral("newpass1"), QStringLiteral("newpass1"));
        QTest::keyClick(page->confirmationField()->lineEdit(), Qt::Key_Return); // "done" sends the form
        QTRY_COMPARE(app->service.count(QStringLiteral("/reset-password")), 1);
        QTRY_VERIFY(!app->auth->isLoading());
        app->settle();
        QCOMPARE(page->codeField()->errorText(), underCode);
        // The general error line takes up space only when it has something to say, so a message
        // under the code must leave it hidden.
        QCOMPARE(page->generalError()->isVisible(), !general.isEmpty());
        QCOMPARE(page->generalError()->text(), general);
        QVERIFY(!AppToast::current()); // the page shows it
        QCOMPARE(app->navigator->topPage(), page);
    }

    // The whole way: a locked sign-in, the code, the new password; the dialog stays until its button,
    // which returns to the sign-in page with the lock lifted, and the new password signs in.
    void resetLiftsTheLockAndTheNewPasswordSignsIn() {
        // Ten minutes ahead, in local time without a zone, so the lock is certain to be running
        // for the whole test and cannot lift by simply expiring.
        const QString until = QDateTime::currentDateTime().addSecs(600).toString("yyyy-MM-ddTHH:mm:ss.zzz");
        ForgotPasswordScreen *forgot = open([until](testing::AppFixture &fx) {
            fx.setSecret(QStringLiteral("login_lockout_until"), until);
        });
        QVERIFY(forgot);
        // The stored time is picked up asynchronously after the start, hence the wait. Without it
        // the test could pass without a lock ever having been in force.
        QTRY_VERIFY(app->auth->isLoginLocked());
        ResetPasswordScreen *page = sendCode(forgot, recoveryOwnerNumber);
        QVERIFY(page);
        // The reset page holds the number with its dialling code, although only the nine digits
        // were typed.
        QCOMPARE(page->phone(), SeededService::ownerPhone());
        QCOMPARE(testing::shownToast(), QStringLiteral("Koodhka waa laguu soo diray."));
        // Sign-in, forgot and reset pages, one above the other; the dialog comes on top of these.
        QCOMPARE(app->navigator->routeCount(), 3);
        fill(page, QString::fromLatin1(SeededService::demoCode), QStringLiteral("newpass1"),
             QStringLiteral("newpass1"));
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(app->navigator->topRoute().isModal());
        QWidget *dialog = app->navigator->topPage();
        QCOMPARE(dialog->objectName(), QStringLiteral("resetSuccessDialog"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("dialogMessage"))->text(),
                 QStringLiteral("Furaha waa la beddelay."));
        // The lock must be gone as soon as the dialog shows, before its button is pressed, and
        // from the store as well as from memory. A stored time left behind could lock sign-in
        // again at the next start.
        QVERIFY(!app->auth->isLoginLocked());
        QVERIFY(!app->secret(QStringLiteral("login_lockout_until")));

        // Neither back nor a click outside closes it.
        QVERIFY(!QCoro::waitFor(app->navigator->maybePop()));
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The point (5, 5) lies in the window's corner, away from the dialog.
        QTest::mouseClick(app->navigator, Qt::LeftButton, {}, QPoint(5, 5));
        app->settle();
        QCOMPARE(app->navigator->topPage(), dialog);

        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("signInNowButton")),
                          Qt::LeftButton);
        // The button removes the dialog, the reset page and the forgot page together, so going
        // back from sign-in cannot return to a used form.
        QTRY_COMPARE(app->navigator->routeCount(), 1);
        auto *login = qobject_cast<LoginScreen *>(app->navigator->topPage());
        QVERIFY(login);
        QVERIFY(login->signInButton()->isEnabled());
        // No answer was queued in this test, so the seeded service has really changed the
        // password, and this sign-in proves it.
        QVERIFY(app->signIn(SeededService::ownerPhone(), QStringLiteral("newpass1")));
    }
};

// The class is defined in a .cpp file, so the .moc include below must stay after it; without it
// the code that Q_OBJECT needs would be missing at link time.
QUORVANE_TEST(TestPasswordRecovery)
#include "test_password_recovery.moc"
