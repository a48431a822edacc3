// The sign-up page against the seeded demo service: the checks of the number and the passwords, the
// number's confirmation, the two kinds of account, the failures and the sign-up lockout, and the move
// to the code check in the page's place.
#include "app_fixture.h"
#include "fake_service.h"
#include "pages/account/account_form.h"
#include "pages/account/login_screen.h"
#include "pages/account/otp_verification_screen.h"
#include "pages/account/registration_screen.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

using fake::Response;
using fake::SeededService;
using SignUpRole = RegistrationScreen::Role;

// The tests share one member, the fixture, which open() builds anew and cleanup() drops, so a page
// pointer is good only until then. The usual path is open(), fill(), a click on the submit button,
// then confirmation() for the dialog, whose buttons decide whether a request leaves. What follows
// is read from the page, the toast, the sign-in state and the requests the fake service recorded.
// A special reply must be queued after open(), which creates the service, and before the dialog is
// confirmed.
class TestRegistrationScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> app;

    // The sign-in page with the sign-up page above it, as the sign-in page's link opens it.
    RegistrationScreen *open(const std::function<void(testing::AppFixture &)> &prepare = {}) {
        // The fixture receives prepare as it is built, before either page exists, so a test can
        // store state that the page must find when it opens.
        app = std::make_unique<testing::AppFixture>(QSize(1280, 720), true, prepare);
        app->navigator->push(new LoginScreen);
        auto *page = new RegistrationScreen;
        app->navigator->push(page);
        if (!app->show())
            return nullptr;
        app->settle();
        return page;
    }
    // Sends real key presses, so the field's own handling of typed text runs, which setting the
    // text directly could pass by.
    static void type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    static void fill(RegistrationScreen *page, const QString &number, const QString &password,
                     const QString &confirmation) {
        // An empty number leaves the phone field without focus or a key press, which is a
        // different case from a number typed and then deleted.
        if (!number.isEmpty())
            type(page->phoneInput()->numberEdit(), number);
        type(page->passwordField()->lineEdit(), password);
        type(page->confirmationField()->lineEdit(), confirmation);
    }
    // The number's confirmation dialog, once it is shown.
    QWidget *confirmation() {
        // Gives null when no modal route comes up in time, or when the one on top is some other
        // dialog; callers check the pointer before they look for buttons in it.
        if (!QTest::qWaitFor([this] { return app->navigator->topRoute().isModal(); }))
            return nullptr;
        QWidget *card = app->navigator->topPage();
        return card->objectName() == u"numberConfirmation" ? card : nullptr;
    }
    // Adds up both paths, so 0 means that neither kind of account was asked for, whichever card is
    // chosen.
    int signUps() const {
        return app->service.count(QStringLiteral("/register")) +
               app->service.count(QStringLiteral("/customer/register"));
    }

private slots:
    void cleanup() {
        AppToast::dismiss();
        app.reset();
    }

    // An empty message means the number passes. Somali numbers need exactly 9 digits, tested with
    // 8, 9 and 10; the Kenyan rows stand on both sides of the limits 7 and 15.
    void phoneChecks_data() {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        const QString range = QStringLiteral("Nambarku waa inuu u dhexeeyaa 7 ilaa 15 lambar.");
        const QString somali = QStringLiteral("Nambarka Soomaaliya waa inuu ahaadaa 9 lambar.");
        QTest::newRow("somali 9") << "SO" << "612345678" << QString();
        QTest::newRow("somali 8") << "SO" << "61234567" << somali;
        QTest::newRow("somali 10") << "SO" << "6123456789" << somali;
        QTest::newRow("kenya 6") << "KE" << "712345" << range;
        QTest::newRow("kenya 7") << "KE" << "7123456" << QString();
        QTest::newRow("kenya 15") << "KE" << "712345678901234" << QString();
        QTest::newRow("kenya 16") << "KE" << "7123456789012345" << range;
        // Ten digits are within the range of 7 to 15, so only the 0 in front can be the reason for
        // this refusal.
        QTest::newRow("leading 0") << "KE"
                                   << "0712345678" << QStringLiteral("Fadlan nambarka ha ku bilaabin 0.");
        QTest::newRow("emptied") << "SO" << "" << QStringLiteral("Fadlan geli telefoonkaaga.");
    }
    void phoneChecks() {
        QFETCH(QString, iso);
        QFETCH(QString, number);
        QFETCH(QString, message);
        // Checks the rule by itself first, then the same row through the page, so a failure tells
        // whether the rule or the field is at fault.
        QCOMPARE(account::phoneCheck(iso, number).value_or(QString()), message);
        RegistrationScreen *page = open();
        QVERIFY(page);
        // The country comes before the digits because the rule depends on it: 61234567 has 8
        // digits, too few for SO but enough for KE.
        QVERIFY(page->phoneInput()->setCountry(iso));
        if (number.isEmpty()) {
            // The field complains about being empty only after an edit, so one digit is typed and
            // deleted again.
            type(page->phoneInput()->numberEdit(), QStringLiteral("6"));
            QTest::keyClick(page->phoneInput()->numberEdit(), Qt::Key_Backspace);
        } else {
            type(page->phoneInput()->numberEdit(), number);
        }
        QCOMPARE(page->phoneInput()->errorText(), message);
    }

    // The limit lies between the first two rows: 5 characters are refused and 6 pass. In each
    // failing row only one of the two fields has a message, which shows that the checks do not
    // spill over.
    void passwordChecks_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<QString>("confirmationMessage");
        const QString tooShort = QStringLiteral("Waa inuu ka bataa 5 xaraf.");
        QTest::newRow("5 characters") << "12345" << "12345" << tooShort << QString();
        QTest::newRow("6 characters") << "123456" << "123456" << QString() << QString();
        QTest::newRow("one character differs")
            << "secret1" << "secret2" << QString() << QStringLiteral("Shaqo isku mid ma aha labada fure.");
        QTest::newRow("no confirmation") << "secret1" << "" << QString()
                                         << QStringLiteral("Fadlan hubi furaha sirta ah.");
    }
    void passwordChecks() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, passwordMessage);
        QFETCH(QString, confirmationMessage);
        RegistrationScreen *page = open();
        QVERIFY(page);
        fill(page, QStringLiteral("619000001"), password, confirmation);
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        // Some rows expect that no dialog opens, which cannot be waited for, so the page is given
        // time to react before it is read.
        app->settle();
        QCOMPARE(page->passwordField()->errorText(), passwordMessage);
        QCOMPARE(page->confirmationField()->errorText(), confirmationMessage);
        // True for the row with 6 characters only; the other three must leave the page on top
        // without a dialog.
        const bool passes = passwordMessage.isEmpty() && confirmationMessage.isEmpty();
        QCOMPARE(app->navigator->topRoute().isModal(), passes); // the dialog only when all pass
        // Holds for the passing row too: there the dialog is open but not yet confirmed, and
        // opening it must send nothing.
        QCOMPARE(signUps(), 0);
    }

    // An untouched phone field has no message of its own, so without the toast the click would
    // seem to do nothing. The passwords are valid here, which leaves the number as the only thing
    // that can stop the form.
    void numberNeverTypedIsStoppedByAToast() {
        RegistrationScreen *page = open();
        QVERIFY(page);
        fill(page, QString(), QStringLiteral("secret1"), QStringLiteral("secret1"));
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        app->settle();
        QCOMPARE(testing::shownToast(), QStringLiteral("Fadlan geli telefoon sax ah."));
        QVERIFY(page->phoneInput()->errorText().isEmpty());
        QVERIFY(!app->navigator->topRoute().isModal());
        QCOMPARE(signUps(), 0);
    }

    // Each card creates its kind of account; the dialog shows the number with its dialling code, and
    // only "Haa, Waa Sax" creates anything. The code check then takes the page's place.
    void cardsCreateTheirKindOfAccount_data() {
        // The two kinds differ in the path and in the key that carries the number: phone for a
        // customer, owner_phone for a workshop.
        QTest::addColumn<SignUpRole>("role");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("phoneKey");
        QTest::newRow("customer") << SignUpRole::Customer << "/customer/register"
                                  << "phone";
        QTest::newRow("workshop") << SignUpRole::Tailor << "/register"
                                  << "owner_phone";
    }
    void cardsCreateTheirKindOfAccount() {
        QFETCH(SignUpRole, role);
        QFETCH(QString, path);
        QFETCH(QString, phoneKey);
        RegistrationScreen *page = open();
        QVERIFY(page);
        fill(page, QStringLiteral("619000002"), QStringLiteral("secret1"), QStringLiteral("secret1"));
        // Choosing the card after typing keeps the fields.
        QTest::mouseClick(page->roleCard(role), Qt::LeftButton);
        // Customer is also the choice on a new page: the tests that click no card post to
        // /customer/register. The workshop row is therefore the one that really changes the role.
        QCOMPARE(page->role(), role);
        QVERIFY(page->roleCard(role)->isChecked());
        // The cards exclude each other, so the one not clicked must be unchecked.
        QVERIFY(!page->roleCard(role == SignUpRole::Customer ? SignUpRole::Tailor : SignUpRole::Customer)
                     ->isChecked());
        QCOMPARE(page->phoneInput()->number(), QStringLiteral("619000002"));
        QCOMPARE(page->passwordField()->text(), QStringLiteral("secret1"));

        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QWidget *dialog = confirmation();
        QVERIFY(dialog);
        // No country was chosen, so the page's first one applies: 619000002 is shown with +252 in
        // front.
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("dialogMessage"))->text().contains(
            QStringLiteral("(+252619000002)")));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("editNumberButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(!app->navigator->topRoute().isModal());
        // A request sent by mistake would reach the service a little after the dialog closes; the
        // pause gives it time to be counted.
        QTest::qWait(50);
        QCOMPARE(signUps(), 0);

        // Nothing is typed again, so a second dialog also proves that going back to edit kept a
        // form that passes.
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        // The first dialog has closed, so its pointer must not be used again; the new one is
        // fetched and checked in the same way.
        dialog = confirmation();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmNumberButton")),
                          Qt::LeftButton);
        QTRY_COMPARE(app->service.count(path), 1);
        const fake::Json body = app->service.requestsTo(path).constFirst().json();
        // The dialog writes the number with a plus sign, the request without it. A missing key
        // reads as an empty string and fails the comparison.
        QCOMPARE(QString::fromStdString(body.value(phoneKey.toStdString(), std::string())),
                 QStringLiteral("252619000002"));
        QCOMPARE(QString::fromStdString(body.value("password_confirmation", std::string())),
                 QStringLiteral("secret1"));
        QTRY_VERIFY(qobject_cast<OtpVerificationScreen *>(app->navigator->topPage()));
        // The wait above has already established the type of the top page, so the plain cast
        // holds.
        auto *otp = static_cast<OtpVerificationScreen *>(app->navigator->topPage());
        // The code check gets the number in the form that was sent, dialling code included, not
        // the nine digits that were typed.
        QCOMPARE(otp->userName(), QStringLiteral("252619000002"));
        // In the page's place: the sign-in page is right below.
        QCOMPARE(app->navigator->routeCount(), 2);
        QVERIFY(qobject_cast<LoginScreen *>(app->navigator->pages().constFirst()));
        QCOMPARE(testing::shownToast(), QStringLiteral("Koodhka xaqiijinta waa laguu soo diray."));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);
    }

    // A country chosen after the number is typed is the one the code goes to.
    void countryChosenAfterTheNumberIsUsed() {
        RegistrationScreen *page = open();
        QVERIFY(page);
        // Nine digits starting with 7 fit both the Somali rule and the Kenyan range, so changing
        // the country does not make the number invalid.
        fill(page, QStringLiteral("712345678"), QStringLiteral("secret1"), QStringLiteral("secret1"));
        QCOMPARE(page->userName(), QStringLiteral("252712345678"));
        QVERIFY(page->phoneInput()->setCountry(QStringLiteral("KE")));
        // Only the dialling code changes, from 252 to 254; the digits stay, and the name is worked
        // out from the current country each time it is asked for.
        QCOMPARE(page->userName(), QStringLiteral("254712345678"));
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QWidget *dialog = confirmation();
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("dialogMessage"))->text().contains(
            QStringLiteral("(+254712345678)")));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmNumberButton")),
                          Qt::LeftButton);
        QTRY_COMPARE(app->service.count(QStringLiteral("/customer/register")), 1);
        QCOMPARE(QString::fromStdString(app->service.last().json().value("phone", std::string())),
                 QStringLiteral("254712345678"));
    }

    // A message under phone or owner_phone belongs to the phone field, even though the request
    // here is a customer's. With a phone and a password message together the toast shows the
    // phone's. The number in attempts_left is no message and is passed over for the password's
    // text, and a reply without field errors shows in the toast alone.
    void refusalsShowUnderTheFieldsAndAsAToast_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("underPhone");
        QTest::addColumn<QString>("underPassword");
        QTest::newRow("phone entry")
            << QByteArray(R"({"errors":{"phone":["Lambarkan horay ayaa loo diiwaangeliyay."]}})")
            << "Lambarkan horay ayaa loo diiwaangeliyay."
            << "Lambarkan horay ayaa loo diiwaangeliyay." << QString();
        QTest::newRow("owner phone entry") << QByteArray(R"({"errors":{"owner_phone":["Lambar khaldan."],)"
                                                         R"("password":["Furaha waa gaaban."]}})")
                                           << "Lambar khaldan."
                                           << "Lambar khaldan."
                                           << "Furaha waa gaaban.";
        QTest::newRow("attempts count first")
            << QByteArray(R"({"errors":{"attempts_left":2,"password":["Khalad."]}})") << "Khalad."
            << QString() << "Khalad.";
        QTest::newRow("a plain message") << QByteArray(R"({"message":"Server-ka waa mashquul."})")
                                         << "Server-ka waa mashquul." << QString() << QString();
    }
    void refusalsShowUnderTheFieldsAndAsAToast() {
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(QString, underPhone);
        QFETCH(QString, underPassword);
        RegistrationScreen *page = open();
        QVERIFY(page);
        // The body goes out as raw text, so the page meets exactly the JSON of the row, with the
        // keys in the order written.
        app->service.once("POST", QStringLiteral("/customer/register"),
                          Response::text(422, body, "application/json"));
        fill(page, QStringLiteral("619000003"), QStringLiteral("secret1"), QStringLiteral("secret1"));
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QWidget *dialog = confirmation();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmNumberButton")),
                          Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), toast);
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        // The toast alone does not tell that the request is over, so the fields are read only
        // after loading has ended.
        QTRY_VERIFY(!app->auth->isLoading());
        QCOMPARE(page->phoneInput()->errorText(), underPhone);
        QCOMPARE(page->passwordField()->errorText(), underPassword);
        QCOMPARE(app->navigator->topPage(), page); // the page stays with what was typed
        QCOMPARE(page->phoneInput()->number(), QStringLiteral("619000003"));
    }

    // A refusal for too many attempts locks sign-up (not sign-in): the banner, a button that cannot be
    // pressed, and a toast that tells the lock; the button comes back by itself when the lock ends.
    void tooManyAttemptsLockSignUpUntilTheLockEnds() {
        RegistrationScreen *page = open();
        QVERIFY(page);
        // Here attempts_left stands at the top level of the reply, next to the minutes to wait,
        // and not among the field errors.
        app->service.once("POST", QStringLiteral("/customer/register"),
                          Response::json(429, fake::Json{{"attempts_left", 0}, {"retry_after_minutes", 5}}));
        fill(page, QStringLiteral("619000004"), QStringLiteral("secret1"), QStringLiteral("secret1"));
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QWidget *dialog = confirmation();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmNumberButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(app->auth->isRegisterLocked());
        // Waited for apart from the lock itself, since the sign-in state changes first and the
        // page follows it.
        QTRY_VERIFY(page->lockoutBanner()->isVisible());
        QVERIFY(!app->auth->isLoginLocked());
        const QString banner =
            page->lockoutBanner()->findChild<QLabel *>(QStringLiteral("lockoutText"))->text();
        // The text depends on the time left, so the expected one is made from the stored end of
        // the lock. The check of the opening words below keeps this from being only a comparison
        // of the function with itself.
        QCOMPARE(banner, RegistrationScreen::lockoutText(page, *app->auth->registerLockoutUntil()));
        QVERIFY(banner.startsWith(QStringLiteral("Waa lagaa xannibay is-diiwaangelinta.")));
        QTRY_COMPARE(testing::shownToast(), banner);
        QCOMPARE(page->submitButton()->text(), QStringLiteral("Waa Lagaa Xannibay"));
        QVERIFY(!page->submitButton()->isEnabled());
        QVERIFY(page->submitButton()->icon().isNull());
        // With 0 attempts left the banner speaks alone; the warning is for a count such as the 2
        // in attemptsWarningAndProgress().
        QVERIFY(!page->attemptsWarning()->isVisible());

        // open() would otherwise build the second fixture while the first still exists, as the old
        // one is released only when the new one is assigned. The page pointer is stale from here
        // until it is set again.
        app.reset();
        // Long enough for the page to open in a slow (sanitized, loaded) build.
        const QDateTime until = QDateTime::currentDateTime().addMSecs(5000);
        page = open([until](testing::AppFixture &fx) {
            // Written as local time without an offset, to match currentDateTime(). The
            // milliseconds are kept, as dropping them could shorten the 5 second lock by almost a
            // second.
            fx.setSecret(QStringLiteral("register_lockout_until"), until.toString("yyyy-MM-ddTHH:mm:ss.zzz"));
        });
        QVERIFY(page);
        QTRY_VERIFY(page->lockoutBanner()->isVisible());
        // With only seconds left the banner names no number of minutes.
        QCOMPARE(page->lockoutBanner()->findChild<QLabel *>(QStringLiteral("lockoutText"))->text(),
                 QStringLiteral("Waa lagaa xannibay is-diiwaangelinta. Fadlan dib u isku day waxyar kadib."));
        QVERIFY(!page->submitButton()->isEnabled());
        // The lock lasts up to 5 seconds, about as long as the usual wait of QTRY_VERIFY, so this
        // one gets 8 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(page->submitButton()->isEnabled(), 8000);
        QCOMPARE(page->submitButton()->text(), QStringLiteral("Isku diwaan geli"));
        QVERIFY(!page->lockoutBanner()->isVisible());
    }

    void attemptsWarningAndProgress() {
        RegistrationScreen *page = open();
        QVERIFY(page);
        // The delay of 500 ms holds the request open long enough for the page to be seen while it
        // loads.
        app->service.once(
            "POST", QStringLiteral("/customer/register"),
            Response::json(422, fake::Json{{"errors", {{"password", {"Khalad."}}, {"attempts_left", 2}}}})
                .withDelay(500));
        fill(page, QStringLiteral("619000005"), QStringLiteral("secret1"), QStringLiteral("secret1"));
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QWidget *dialog = confirmation();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmNumberButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(app->auth->isLoading());
        // This check and the next two do not wait, so they must run while the delayed reply is
        // still on its way.
        QVERIFY(page->progress()->isVisible());
        QVERIFY(!page->submitButton()->isVisible());
        QVERIFY(!page->lockoutBanner()->isVisible());
        QTRY_VERIFY(!app->auth->isLoading());
        QVERIFY(!page->progress()->isVisible());
        QVERIFY(page->submitButton()->isVisible());
        QVERIFY(page->attemptsWarning()->isVisible());
        // The 2 comes from attempts_left inside the errors object, so the count is found there as
        // well as at the top level.
        QCOMPARE(page->attemptsWarning()->text(), QStringLiteral("Digniin: Waxaa kuu haray 2 isku day."));
    }

    // The form is valid throughout, so if either key submitted it, the dialog would open and the
    // modal check would fail. Return and Enter are separate keys in Qt, the second being the one
    // on the keypad.
    void enterDoesNotSubmitAndTheEyesAreSeparate() {
        RegistrationScreen *page = open();
        QVERIFY(page);
        fill(page, QStringLiteral("619000006"), QStringLiteral("secret1"), QStringLiteral("secret1"));
        QTest::keyClick(page->confirmationField()->lineEdit(), Qt::Key_Return);
        QTest::keyClick(page->phoneInput()->numberEdit(), Qt::Key_Enter);
        app->settle();
        QVERIFY(!app->navigator->topRoute().isModal());
        page->passwordToggle()->trigger();
        QCOMPARE(page->passwordField()->lineEdit()->echoMode(), QLineEdit::Normal);
        // Showing the password must leave the confirmation hidden; each field has its own toggle.
        QCOMPARE(page->confirmationField()->lineEdit()->echoMode(), QLineEdit::Password);
        page->confirmationToggle()->trigger();
        QCOMPARE(page->confirmationField()->lineEdit()->echoMode(), QLineEdit::Normal);
    }

    void englishTexts() {
        RegistrationScreen *page = open();
        QVERIFY(page);
        // The language changes while the page is open, so the texts must be replaced in place and
        // not only set when the page is built.
        app->theme->setLanguage(QStringLiteral("en"));
        app->settle();
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("registrationTitle"))->text(),
                 QStringLiteral("Create your account"));
        QCOMPARE(page->roleCard(SignUpRole::Tailor)->text(), QStringLiteral("Tailor"));
        QCOMPARE(page->submitButton()->text(), QStringLiteral("Create account"));
        QCOMPARE(page->passwordField()->lineEdit()->placeholderText(), QStringLiteral("Password"));
    }
};

QUORVANE_TEST(TestRegistrationScreen)
#include "test_registration_screen.moc"
