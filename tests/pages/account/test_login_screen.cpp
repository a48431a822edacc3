// The sign-in page against the seeded demo service: phone and password checks, the sign-in and its
// failures, the lockout, the biometric sign-in with the saved pair, the links and the support chat.
#include "app_fixture.h"
#include "core/app_config.h"
#include "data/account/profile_completion.h"
#include "fake_service.h"
#include "pages/account/login_screen.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/navigation/placeholder_page.h"
#include <platform/local_auth.h>
#include <platform/url_launcher.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using fake::Response;
using fake::SeededService;

namespace {
// The national part alone, as a user types it. The page puts the calling code in front, so this
// number must reach the service as SeededService::ownerPhone().
const QString ownerNumber = QStringLiteral("610000001"); // 252610000001 in the demo service
} // namespace

// Each test builds a fresh AppFixture, pushes a LoginScreen on its navigator and drives it with
// real clicks and key presses. Results are read from three places: the page's own widgets,
// app->auth for the sign-in state, and app->service for the requests that arrived. Whatever the
// page reads while it opens (facilities, preferences, secrets) has to be in place before push(),
// so tests that need such state build the fixture themselves, and the others call open(). The
// default language is Somali, which is why the expected texts are too.
class TestLoginScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> app;
    // Shared with PlatformRegistry, so a test can read the launched links and switch the launcher
    // to failing after the page has been opened.
    std::shared_ptr<RecordingUrlLauncher> launcher;

    // Builds the fixture and registers the recording launcher before the page exists, so the
    // support link goes to the double and not to a real browser. Gives null when the window could
    // not be shown.
    LoginScreen *open(QSize size = {1280, 720}) {
        app = std::make_unique<testing::AppFixture>(size);
        launcher = std::make_shared<RecordingUrlLauncher>();
        PlatformRegistry::registerFacility<UrlLauncher>(launcher);
        return push();
    }
    // The second half of open(), for tests that must first seed secrets, preferences or
    // facilities. It needs app to be set. The settle() lets the opening work run before the caller
    // looks at the page.
    LoginScreen *push() {
        auto *page = new LoginScreen;
        app->navigator->push(page);
        if (!app->show())
            return nullptr;
        app->settle();
        return page;
    }
    // A biometric double and the preference, registered before the page is opened.
    std::shared_ptr<ScriptedLocalAuthentication> withBiometrics(bool enabled) {
        // The caller keeps the returned pointer to script the answers and to count the prompts
        // later. The fixture must already exist, because the preference is written through
        // app->prefs.
        auto facility = std::make_shared<ScriptedLocalAuthentication>();
        PlatformRegistry::registerFacility<LocalAuthentication>(facility);
        app->prefs->setValue(QStringLiteral("biometric_enabled"), enabled);
        return facility;
    }
    // Sends key events instead of setting the text, so the checks that run on user edits take
    // part. It does not clear the field: typing "9" into a field that holds 610000001 gives
    // 6100000019.
    static void type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    static void fill(LoginScreen *page, const QString &number, const QString &password) {
        type(page->phoneInput()->numberEdit(), number);
        type(page->passwordField()->lineEdit(), password);
    }
    // Presses the sign-in button and waits until the sign-in request has been answered.
    bool signIn(LoginScreen *page) {
        // The count is taken before the click so that the helper also works for the second and
        // later sign-ins of one test. A request is counted when it arrives, which is before the
        // page has its answer, hence the second wait for isLoading() to end. True means answered,
        // not accepted: a refused password also gives true. If the click sends nothing, as with a
        // disabled button or a failed field check, the first wait runs out and the result is
        // false.
        const int before = app->service.count(QStringLiteral("/login"));
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return app->service.count(QStringLiteral("/login")) > before; }) &&
               QTest::qWaitFor([&] { return !app->auth->isLoading(); });
    }
    // Reads the user name out of the body of the latest sign-in request. No request at all and a
    // body without "username" both give an empty string, so a comparison with a real number fails
    // cleanly instead of crashing.
    QString lastUsername() const {
        const auto requests = app->service.requestsTo(QStringLiteral("/login"));
        return requests.isEmpty()
                   ? QString()
                   : QString::fromStdString(requests.last().json().value("username", std::string()));
    }

private slots:
    // Qt Test runs this after each test function and after each data row. The toast is reached
    // through static functions, so one left standing could be taken for the next test's; it is
    // dismissed while the fixture still lives.
    void cleanup() {
        AppToast::dismiss();
        app.reset();
        launcher.reset();
    }

    // One row per edit. An empty message means that the number is accepted. The length rule
    // belongs to Somalia alone: "71" passes for Kenya and 17 digits pass for the US, while 8 or 10
    // digits are refused for SO.
    void phoneCheckRunsOnEveryEdit_data() {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        const QString nine = QStringLiteral("Nambarka Soomaaliya waa inuu ahaadaa 9 lambar.");
        const QString zero = QStringLiteral("Fadlan nambarka ha ku bilaabin 0.");
        QTest::newRow("somali 9 digits") << "SO"
                                         << "612345678" << QString();
        QTest::newRow("somali 8 digits") << "SO"
                                         << "61234567" << nine;
        QTest::newRow("somali 10 digits") << "SO"
                                          << "6123456789" << nine;
        // Nine digits on purpose: the length is right, so the message can come from the leading
        // zero only.
        QTest::newRow("somali leading 0") << "SO"
                                          << "061234567" << zero;
        QTest::newRow("kenya leading 0") << "KE"
                                         << "0712345678" << zero;
        QTest::newRow("kenya short") << "KE"
                                     << "71" << QString();
        QTest::newRow("us long") << "US"
                                 << "20255501234567890" << QString();
        QTest::newRow("letters elsewhere") << "GB"
                                           << "abc" << QString();
        QTest::newRow("emptied") << "SO"
                                 << "" << QStringLiteral("Fadlan geli telefoonkaaga.");
    }
    void phoneCheckRunsOnEveryEdit() {
        QFETCH(QString, iso);
        QFETCH(QString, number);
        QFETCH(QString, message);
        LoginScreen *page = open();
        QVERIFY(page);
        PhoneInput *phone = page->phoneInput();
        QVERIFY(phone->setCountry(iso));
        QVERIFY(phone->errorText().isEmpty()); // nothing before the first edit
        // keyClicks() with an empty text sends no event, so the field would count as untouched.
        // Typing a digit and deleting it makes the edit that brings up the "enter your phone"
        // message.
        if (number.isEmpty()) {
            type(phone->numberEdit(), QStringLiteral("6"));
            QTest::keyClick(phone->numberEdit(), Qt::Key_Backspace);
        } else {
            type(phone->numberEdit(), number);
        }
        QCOMPARE(phone->errorText(), message);
        // isVisibleTo() asks about the label relative to the input, so the result does not depend
        // on whether the window around it is showing.
        QCOMPARE(phone->findChild<QLabel *>(QStringLiteral("fieldError"))->isVisibleTo(phone),
                 !message.isEmpty());
        // The static check must agree with what the widget shows. It returns an empty optional for
        // a good number, which value_or() turns into the empty message of the row.
        QCOMPARE(LoginScreen::phoneCheck(iso, number).value_or(QString()), message);
        QCOMPARE(phone->number(), number); // no filter, no maximum length
    }

    // Brings up one error by typing a four-digit number and one by pressing the button with an
    // empty password, then switches the language. Both messages must change in place, so the page
    // has to keep the kind of error or check again, not hold on to the finished text.
    void checkMessagesFollowTheLanguage() {
        LoginScreen *page = open();
        type(page->phoneInput()->numberEdit(), QStringLiteral("6123"));
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        QCOMPARE(page->passwordField()->errorText(), QStringLiteral("Fadlan geli furaha sirta ah."));
        app->theme->setLanguage(QStringLiteral("en"));
        QCOMPARE(page->phoneInput()->errorText(),
                 QStringLiteral("Somali phone numbers must contain 9 digits."));
        QCOMPARE(page->passwordField()->errorText(), QStringLiteral("Enter your password."));
        QCOMPARE(page->signInButton()->text(), QStringLiteral("Sign in"));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("loginTitle"))->text(),
                 QStringLiteral("Welcome to Quorvane"));
    }

    // Less than 60 seconds reads as a moment, and from there on whole minutes are counted, rounded
    // down: 599 / 60 is 9.98, shown as 9.
    void lockoutText_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<QString>("text");
        const QString so =
            QStringLiteral("Waa lagaa xannibay inaad soo gasho. Fadlan dib u isku day %1 kadib.");
        const QString en = QStringLiteral("Login is temporarily locked. Try again after %1.");
        QTest::newRow("seconds") << "so" << 30 << so.arg("waxyar");
        QTest::newRow("just under a minute") << "so" << 59 << so.arg("waxyar");
        QTest::newRow("one minute") << "so" << 60 << so.arg("1 daqiiqo");
        QTest::newRow("9 min 59 s") << "so" << 599 << so.arg("9 daqiiqo");
        QTest::newRow("english moment") << "en" << 45 << en.arg("a moment");
        QTest::newRow("english minutes") << "en" << 599 << en.arg("9 minutes");
    }
    void lockoutText() {
        QFETCH(QString, language);
        QFETCH(int, secondsLeft);
        QFETCH(QString, text);
        LoginScreen *page = open();
        app->theme->setLanguage(language);
        const QDateTime now = QDateTime::currentDateTime();
        // The extra 900 ms catches rounding up. The 59 second row is really 59.9 s and must still
        // read as a moment, and 599.9 s must stay at 9 minutes. Passing the same "now" to both
        // sides keeps the running clock out of the result.
        QCOMPARE(LoginScreen::lockoutText(page, now.addMSecs(secondsLeft * 1000LL + 900), now), text);
    }

    void signInSucceedsWithoutLeavingThePage() {
        LoginScreen *page = open();
        fill(page, ownerNumber, QString::fromLatin1(SeededService::demoPassword));
        QVERIFY(signIn(page));
        // Nine digits were typed, so this equality also proves that the calling code was added
        // before sending.
        QCOMPARE(lastUsername(), SeededService::ownerPhone());
        QCOMPARE(app->auth->status(), AuthStatus::Authenticated);
        QCOMPARE(app->navigator->topPage(), page); // the account gate replaces it, not the page
        QVERIFY(!AppToast::current());
    }

    // Enter in the password field signs in, as the button does.
    void enterInThePasswordSignsIn() {
        LoginScreen *page = open();
        fill(page, ownerNumber, QString::fromLatin1(SeededService::demoPassword));
        // The button helper cannot be used here, because the key press itself is what is tested.
        // Its two waits are therefore written out below, with the exact count of one request.
        page->passwordField()->lineEdit()->setFocus();
        QTest::keyClick(page->passwordField()->lineEdit(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return app->service.count(QStringLiteral("/login")) == 1; }));
        QVERIFY(QTest::qWaitFor([&] { return !app->auth->isLoading(); }));
        QCOMPARE(lastUsername(), SeededService::ownerPhone());
        QCOMPARE(app->auth->status(), AuthStatus::Authenticated);
    }

    // Walks through the whole life of a lockout: the first refusal warns, the last permitted one
    // locks, a press while locked sends nothing, and clearing the lock restores the button. The
    // number and the password stay in their fields between attempts, so pressing the button again
    // is enough to repeat the refusal.
    void wrongPasswordsWarnThenLock() {
        LoginScreen *page = open();
        fill(page, ownerNumber, QStringLiteral("wrong"));
        QVERIFY(signIn(page));
        QCOMPARE(testing::shownToast(), QStringLiteral("Lambarka ama furaha sirta ah waa khalad."));
        QCOMPARE(page->passwordField()->errorText(),
                 QStringLiteral("Lambarka ama furaha sirta ah waa khalad."));
        QVERIFY(page->attemptsWarning()->isVisible());
        QCOMPARE(page->attemptsWarning()->text(), QStringLiteral("Digniin: Waxaa kuu haray 4 isku day."));
        QVERIFY(!page->lockoutBanner()->isVisible());

        // One attempt is already spent above, so this loop brings the total to exactly
        // allowedAttempts. One more would find the button disabled and make signIn() time out.
        for (int i = 0; i < SeededService::allowedAttempts - 1; ++i)
            QVERIFY(signIn(page));
        QVERIFY(app->auth->isLoginLocked());
        QVERIFY(page->lockoutBanner()->isVisible());
        // The warning and the banner exclude each other: once locked, there is no count of
        // attempts left to show.
        QVERIFY(!page->attemptsWarning()->isVisible());
        const QString banner = page->findChild<QLabel *>(QStringLiteral("lockoutText"))->text();
        // The expected text is computed a moment after the banner was drawn. Both show whole
        // minutes, so the small gap between them does not normally change the text.
        QCOMPARE(banner, LoginScreen::lockoutText(page, *app->auth->loginLockoutUntil()));
        // The refusal keeps only its lockout data: the toast tells the lockout, not a bare number.
        QCOMPARE(testing::shownToast(), banner);
        QCOMPARE(page->signInButton()->text(), QStringLiteral("Waa Lagaa Xannibay"));
        QVERIFY(!page->signInButton()->isEnabled());
        // A click on a disabled button must not reach the service, so the count is compared before
        // and after, with settle() giving a stray request the chance to start.
        const int sent = app->service.count(QStringLiteral("/login"));
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        app->settle();
        QCOMPARE(app->service.count(QStringLiteral("/login")), sent);

        // The next redraw after the lock has gone brings the button back.
        QCoro::waitFor(app->auth->clearLoginLockout());
        // Clearing the lock has to update the banner, the text and the enabled state together;
        // checking one alone would miss a page that was redrawn in part.
        QVERIFY(!page->lockoutBanner()->isVisible());
        QCOMPARE(page->signInButton()->text(), QStringLiteral("Soo Gal"));
        QVERIFY(page->signInButton()->isEnabled());
    }

    // Maps each kind of refusal to the toast it must show and to the error expected under the
    // phone field, where empty means none.
    void failureToasts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("underPhone");
        QTest::newRow("general message") << 401 << QByteArray(R"({"message":"Akoonkan lama helin."})")
                                         << "Akoonkan lama helin." << QString();
        // A field entry goes before the general message "x", and the user name's entry goes before
        // the password's. The same entry also appears under the phone field.
        QTest::newRow("first field entry")
            << 422
            << QByteArray(R"({"message":"x","errors":{"username":["Lambarkan lama yaqaan."],)"
                          R"("password":["Furaha waa gaaban."]}})")
            << "Lambarkan lama yaqaan."
            << "Lambarkan lama yaqaan.";
        // attempts_left sits among the field errors but is a number, not a text. It comes first in
        // the map, so the toast has to pass over it and take the password's message.
        QTest::newRow("attempts count first")
            << 422 << QByteArray(R"({"errors":{"attempts_left":3,"password":["Furaha waa khalad."]}})")
            << "Furaha waa khalad." << QString();
        // The lock ends ten minutes after the answer, but the text is made slightly later. What is
        // left is just under ten minutes, and rounding down gives 9.
        QTest::newRow("lockout of ten minutes")
            << 429
            << QByteArray(R"({"message":"Too Many Attempts.","attempts_left":0,"retry_after_minutes":10})")
            << "Waa lagaa xannibay inaad soo gasho. Fadlan dib u isku day 9 daqiiqo kadib." << QString();
        // With no length given, the page still locks. The 59 shown is one hour less the moment
        // that has passed, rounded down as above, so the fallback is an hour.
        QTest::newRow("lockout without data")
            << 429 << QByteArray(R"({"message":"Too Many Attempts."})")
            << "Waa lagaa xannibay inaad soo gasho. Fadlan dib u isku day 59 daqiiqo kadib." << QString();
    }
    void failureToasts() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(QString, underPhone);
        LoginScreen *page = open();
        // The scripted answer stands in for the seeded service on this request, so neither the
        // number nor the password has to fit the demo data.
        app->service.once("POST", QStringLiteral("/login"),
                          Response::text(status, body, "application/json"));
        fill(page, ownerNumber, QStringLiteral("demo"));
        QVERIFY(signIn(page));
        // Retried because the toast may come up shortly after isLoading() has ended, which is all
        // that signIn() waits for.
        QTRY_COMPARE(testing::shownToast(), toast);
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QCOMPARE(page->phoneInput()->errorText(), underPhone);
    }

    // Calls failureText() directly, without a request. An answer that names no error must still
    // give the user a sentence, and a general message wins over a field's.
    void emptyErrorMapGivesTheUnknownError() {
        LoginScreen *page = open();
        QCOMPARE(page->failureText(AccountErrors::fromJson(Json::object())),
                 QStringLiteral("Cilad aan la garanayn ayaa dhacday."));
        QCOMPARE(page->failureText(AccountErrors::fromJson(Json{{"general", "Cilad"}, {"password", "p"}})),
                 QStringLiteral("Cilad"));
    }

    void fieldCheckMessageTakesThePlaceOfTheServiceEntry() {
        LoginScreen *page = open();
        app->service.once(
            "POST", QStringLiteral("/login"),
            Response::json(422, fake::Json{{"errors", {{"username", {"Lambarkan lama yaqaan."}}}}}));
        fill(page, ownerNumber, QStringLiteral("demo"));
        QVERIFY(signIn(page));
        QCOMPARE(page->phoneInput()->errorText(), QStringLiteral("Lambarkan lama yaqaan."));
        // A tenth digit makes the number 6100000019, so the length check fails and its message
        // covers the one from the service.
        type(page->phoneInput()->numberEdit(), QStringLiteral("9"));
        QCOMPARE(page->phoneInput()->errorText(),
                 QStringLiteral("Nambarka Soomaaliya waa inuu ahaadaa 9 lambar."));
        // Back at nine digits the local check passes and the service's entry shows again: an edit
        // hides that entry but does not discard it.
        QTest::keyClick(page->phoneInput()->numberEdit(), Qt::Key_Backspace);
        QCOMPARE(page->phoneInput()->errorText(), QStringLiteral("Lambarkan lama yaqaan."));
    }

    void untouchedPhoneIsRefusedBeforeSending() {
        LoginScreen *page = open();
        // Only the password is filled in, so the phone must be reported as missing although it was
        // never edited. The button press has to check untouched fields too.
        type(page->passwordField()->lineEdit(), QStringLiteral("demo1234"));
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        app->settle();
        QCOMPARE(page->phoneInput()->errorText(), QStringLiteral("Fadlan geli telefoonkaaga."));
        QVERIFY(page->passwordField()->errorText().isEmpty());
        // Proving that nothing was sent needs some time to pass; a count read at once could be
        // zero just because a request was still on its way.
        QTest::qWait(100);
        QCOMPARE(app->service.count(QStringLiteral("/login")), 0);
    }

    // Enter signs in; an Enter in the other field while that sign-in runs sends nothing more.
    void enterSignsInOnce() {
        LoginScreen *page = open();
        // The 300 ms delay keeps the sign-in running long enough for the second key press to fall
        // inside it. Without it the answer could arrive first and the test would prove nothing.
        app->service.once("POST", QStringLiteral("/login"),
                          Response::json(422, fake::Json{{"message", "Khalad."}}).withDelay(300));
        fill(page, ownerNumber, QString::fromLatin1(SeededService::demoPassword));
        QTest::keyClick(page->passwordField()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(app->auth->isLoading());
        // Key_Enter is the keypad key and Key_Return the main one; the test sends one of each.
        QTest::keyClick(page->phoneInput()->numberEdit(), Qt::Key_Enter);
        QTRY_VERIFY(!app->auth->isLoading());
        QCOMPARE(app->service.count(QStringLiteral("/login")), 1);
    }

    // Compares the page during a request with the page after it. The progress takes the place of
    // the sign-in button, and the button must come back when the request has failed.
    void progressReplacesTheButtons() {
        LoginScreen *page = open();
        // The delay leaves time to check the widgets one after another while the request is open.
        // The attempts_left of 2 is what the warning must show at the end.
        app->service.once(
            "POST", QStringLiteral("/login"),
            Response::json(422, fake::Json{{"errors", {{"password", {"Khalad."}}, {"attempts_left", 2}}}})
                .withDelay(600));
        fill(page, ownerNumber, QStringLiteral("demo"));
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        QTRY_VERIFY(app->auth->isLoading());
        QVERIFY(page->progress()->isVisible());
        QVERIFY(!page->signInButton()->isVisible());
        QVERIFY(!page->attemptsWarning()->isVisible());
        QVERIFY(!page->lockoutBanner()->isVisible());
        // Signing up is blocked during the request, while the password help and the support chat
        // stay open to the user.
        QVERIFY(!page->signUpLink()->isEnabled());
        QVERIFY(page->forgotPasswordLink()->isEnabled());
        QVERIFY(page->supportButton()->isEnabled());
        QTRY_VERIFY(!app->auth->isLoading());
        QVERIFY(!page->progress()->isVisible());
        QVERIFY(page->signInButton()->isVisible());
        QVERIFY(page->signUpLink()->isEnabled());
        QCOMPARE(page->attemptsWarning()->text(), QStringLiteral("Digniin: Waxaa kuu haray 2 isku day."));
    }

    void countryChangeRebuildsTheUserName() {
        LoginScreen *page = open();
        PhoneInput *phone = page->phoneInput();
        // Nine digits without a leading zero are accepted for both countries used here, so the
        // change of country alone alters the user name: 252712345678 becomes 254712345678.
        type(phone->numberEdit(), QStringLiteral("712345678"));
        QCOMPARE(page->userName(), QStringLiteral("252712345678"));

        // Pick Kenya in the country list, found by its name.
        QTest::mouseClick(phone->countryButton(), Qt::LeftButton);
        // The country list opens as a modal route on top of the page, so topPage() is now the
        // list's card and no longer the LoginScreen.
        QTRY_VERIFY(app->navigator->topRoute().isModal());
        QWidget *card = app->navigator->topPage();
        auto *search = card->findChild<QLineEdit *>(QStringLiteral("countrySearch"));
        auto *list = card->findChild<QListView *>(QStringLiteral("countryList"));
        QVERIFY(search && list);
        QCOMPARE(search->placeholderText(), QStringLiteral("Search country"));
        QTest::keyClicks(search, QStringLiteral("kenya"));
        // The search must leave a single row, because Return is pressed without selecting one
        // first.
        QCOMPARE(list->model()->rowCount(), 1);
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(phone->country().iso, QStringLiteral("KE"));
        QVERIFY(!app->navigator->topRoute().isModal());
        QCOMPARE(page->userName(), QStringLiteral("254712345678"));

        type(page->passwordField()->lineEdit(), QStringLiteral("secret"));
        // It does not matter whether the service accepts this pair. The helper waits for an
        // answer, and the check below looks at what was sent.
        QVERIFY(signIn(page));
        QCOMPARE(lastUsername(), QStringLiteral("254712345678"));
    }

    // No LocalAuthentication is registered here. The preference is on and a full pair is saved, so
    // the missing facility is the one reason left for the button to stay hidden and for no sign-in
    // to be sent.
    void unsupportedMachineHasNoBiometricSignIn() {
        app = std::make_unique<testing::AppFixture>();
        app->prefs->setValue(QStringLiteral("biometric_enabled"), true);
        app->setSecret(QStringLiteral("saved_phone"), SeededService::ownerPhone());
        app->setSecret(QStringLiteral("saved_password"), QString::fromLatin1(SeededService::demoPassword));
        LoginScreen *page = push();
        QVERIFY(page);
        // Gives an availability query or an unwanted automatic sign-in time to show up before its
        // absence is checked.
        QTest::qWait(50);
        QVERIFY(!page->biometricsAvailable());
        QVERIFY(page->biometricSignInEnabled());
        QVERIFY(!page->biometricButton()->isVisible());
        QCOMPARE(app->service.count(QStringLiteral("/login")), 0);

        // A password attempt saves no pair here.
        QCoro::waitFor(app->secrets->remove(QStringLiteral("saved_phone")));
        // The saved phone was removed just above, so if it is found after this attempt, the
        // attempt must have written it.
        fill(page, ownerNumber, QStringLiteral("wrong"));
        QVERIFY(signIn(page));
        QVERIFY(!app->secret(QStringLiteral("saved_phone")));
    }

    // Either biometrics or device credentials make the facility usable, and a failing query counts
    // as not usable. The button also needs the preference, so "biometrics, not enabled" is
    // available yet not shown.
    void biometricAvailability_data() {
        QTest::addColumn<bool>("biometrics");
        QTest::addColumn<bool>("deviceSupported");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("shown");
        QTest::newRow("biometrics, enabled") << true << false << false << true << true;
        QTest::newRow("device credentials only, enabled") << false << true << false << true << true;
        QTest::newRow("biometrics, not enabled") << true << true << false << false << false;
        QTest::newRow("neither") << false << false << false << true << false;
        QTest::newRow("asking fails") << true << true << true << true << false;
    }
    void biometricAvailability() {
        QFETCH(bool, biometrics);
        QFETCH(bool, deviceSupported);
        QFETCH(bool, fails);
        QFETCH(bool, enabled);
        QFETCH(bool, shown);
        app = std::make_unique<testing::AppFixture>();
        auto facility = withBiometrics(enabled);
        facility->biometrics = biometrics;
        facility->deviceSupported = deviceSupported;
        facility->availabilityFails = fails;
        // A refusal ends the automatic prompt without a sign-in, so the page stays as it is for
        // the checks.
        facility->answer = ScriptedLocalAuthentication::Answer::Refuse;
        LoginScreen *page = push();
        QVERIFY(page);
        QTRY_COMPARE(page->biometricButton()->isVisible(), shown);
        // The button starts out hidden, so for the rows that expect it hidden the first comparison
        // can pass before the query has been answered. The second one, after a pause, is what
        // really tests them.
        QTest::qWait(50);
        QCOMPARE(page->biometricButton()->isVisible(), shown);
        QCOMPARE(page->biometricsAvailable(), !fails && (biometrics || deviceSupported));
        // The prompt comes by itself exactly when the button is offered.
        QCOMPARE(facility->prompts.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(page->biometricButton()->toolTip(), QStringLiteral("Ku fur Faraha/Wejiga"));
            QCOMPARE(facility->prompts[0].reason,
                     QStringLiteral("Waxaad isticmaashaa Soolka si aad app-ka u furto"));
            // biometricOnly has to be off, or the machine that has device credentials only could
            // show the button but not pass the prompt.
            QVERIFY(!facility->prompts[0].options.biometricOnly);
            QVERIFY(!facility->prompts[0].options.useErrorDialogs);
        }
    }

    void biometricPromptSignsInWithTheSavedPair() {
        app = std::make_unique<testing::AppFixture>();
        auto facility = withBiometrics(true);
        // The worker's number, not the owner's, and nothing is typed on the page. The user name
        // seen by the service can therefore come only from the saved pair.
        app->setSecret(QStringLiteral("saved_phone"), SeededService::workerPhone());
        app->setSecret(QStringLiteral("saved_password"), QString::fromLatin1(SeededService::demoPassword));
        LoginScreen *page = push();
        QVERIFY(page);
        QTRY_COMPARE(app->service.count(QStringLiteral("/login")), 1);
        QTRY_COMPARE(app->auth->status(), AuthStatus::Authenticated);
        QCOMPARE(lastUsername(), SeededService::workerPhone());
        QCOMPARE(facility->prompts.size(), 1);
    }

    // In each row something is missing for a sign-in: the pair, the user's consent or a working
    // prompt. The page must then stay silent, with no request and no toast.
    void biometricPromptWithoutAPairOrRefusedSaysNothing_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("paired");
        QTest::newRow("accepted, no pair") << int(ScriptedLocalAuthentication::Answer::Accept) << false;
        QTest::newRow("refused") << int(ScriptedLocalAuthentication::Answer::Refuse) << true;
        QTest::newRow("prompt fails") << int(ScriptedLocalAuthentication::Answer::Fail) << true;
    }
    void biometricPromptWithoutAPairOrRefusedSaysNothing() {
        QFETCH(int, answer);
        QFETCH(bool, paired);
        app = std::make_unique<testing::AppFixture>();
        auto facility = withBiometrics(true);
        // The enum travels through the data table as an int and is turned back here. It must be
        // set before push(), since the page prompts by itself on opening.
        facility->answer = static_cast<ScriptedLocalAuthentication::Answer>(answer);
        if (paired) {
            app->setSecret(QStringLiteral("saved_phone"), SeededService::ownerPhone());
            app->setSecret(QStringLiteral("saved_password"),
                           QString::fromLatin1(SeededService::demoPassword));
        }
        LoginScreen *page = push();
        QVERIFY(page);
        // The automatic prompt has to be counted before the click. Otherwise the two could not be
        // told apart in the total of 2.
        QTRY_COMPARE(facility->prompts.size(), 1);
        QTest::mouseClick(page->biometricButton(), Qt::LeftButton); // the button asks again
        QTRY_COMPARE(facility->prompts.size(), 2);
        QTest::qWait(100);
        QCOMPARE(app->service.count(QStringLiteral("/login")), 0);
        QVERIFY(!AppToast::current());
    }

    void passwordAttemptSavesThePairWhereBiometricsExist() {
        app = std::make_unique<testing::AppFixture>();
        auto facility = withBiometrics(false); // saved whether or not biometric sign-in is on
        LoginScreen *page = push();
        QVERIFY(page);
        // Availability is found out after the page opens, and the pair is saved only where it is
        // true. Typing before this wait has ended would make the result depend on timing.
        QTRY_VERIFY(page->biometricsAvailable());
        QVERIFY(!page->biometricButton()->isVisible());
        fill(page, ownerNumber, QStringLiteral("wrong"));
        QVERIFY(signIn(page));
        // The saved phone is the full user name with its calling code, not the nine digits that
        // were typed, so it can be sent as it stands later.
        QCOMPARE(app->secret(QStringLiteral("saved_phone")), SeededService::ownerPhone());
        QCOMPARE(app->secret(QStringLiteral("saved_password")), QStringLiteral("wrong"));
        QVERIFY(!app->auth->token());
    }

    void biometricButtonDisabledWhileLocked() {
        app = std::make_unique<testing::AppFixture>();
        auto facility = withBiometrics(true);
        facility->answer = ScriptedLocalAuthentication::Answer::Refuse;
        LoginScreen *page = push();
        QVERIFY(page);
        QTRY_VERIFY(page->biometricButton()->isVisible());
        QVERIFY(page->biometricButton()->isEnabled());
        // A single scripted 429 locks at once, without using up the attempts one by one.
        app->service.once("POST", QStringLiteral("/login"),
                          Response::json(429, fake::Json{{"attempts_left", 0}, {"retry_after_minutes", 5}}));
        fill(page, ownerNumber, QStringLiteral("demo"));
        QVERIFY(signIn(page));
        // The lock disables the button but does not hide it, unlike a request in progress, which
        // hides the sign-in button.
        QVERIFY(page->biometricButton()->isVisible());
        QVERIFY(!page->biometricButton()->isEnabled());
    }

    void supportChatLink() {
        LoginScreen *page = open();
        QTest::mouseClick(page->supportButton(), Qt::LeftButton);
        QCOMPARE(launcher->launched.size(), 1);
        // The comparison uses the encoded bytes, so it also covers the escaping: the spaces of the
        // message must go out as %20.
        const QByteArray expected =
            "https://wa.me/" + AppConfig::supportWhatsApp().toUtf8() +
            "?text=Walaal%20waxaan%20u%20baahanahay%20caawimaad%20ku%20saabsan%20Quorvane%20App.";
        QCOMPARE(launcher->launched[0].toEncoded(), expected);
        QVERIFY(!AppToast::current());

        // From here on the launcher reports that the link could not be opened. The user gets an
        // error toast and stays on the page.
        launcher->opens = false;
        QTest::mouseClick(page->supportButton(), Qt::LeftButton);
        QCOMPARE(testing::shownToast(),
                 QStringLiteral("Cilad: Lama furi karo WhatsApp. Fadlan hubi inuu kuu degsan yahay."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QCOMPARE(app->navigator->topPage(), page);
    }

    void linksOpenTheirPages_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("page");
        QTest::newRow("forgot password") << "forgotPasswordLink"
                                         << "forgotPasswordScreen";
        QTest::newRow("sign up") << "signUpLink"
                                 << "registrationScreen";
    }
    void linksOpenTheirPages() {
        QFETCH(QString, link);
        QFETCH(QString, page);
        LoginScreen *login = open();
        // The link is found by its object name from the data row. Two routes afterwards mean that
        // the page was pushed on top of the sign-in page and did not replace it.
        QTest::mouseClick(login->findChild<QPushButton *>(link), Qt::LeftButton);
        QWidget *opened = app->navigator->topPage();
        QVERIFY(!qobject_cast<PlaceholderPage *>(opened)); // the page itself, not a stand-in
        QCOMPARE(opened->objectName(), page);
        QCOMPARE(app->navigator->routeCount(), 2);
    }

    // The page sets no countdown, but the button comes back by itself at the moment the lock ends.
    void buttonComesBackWhenTheLockEnds() {
        // Long enough for the page to open in a slow (sanitized, loaded) build.
        const QDateTime until = QDateTime::currentDateTime().addMSecs(5000);
        // The end of the lock is put into the secrets through the fixture's callback, as if it
        // were left from an earlier run, so the page opens already locked. The end time is
        // captured by value and compared again at the end.
        app = std::make_unique<testing::AppFixture>(QSize(1280, 720), true, [until](testing::AppFixture &fx) {
            // The milliseconds must be written too. Cut to whole seconds, the stored end could be
            // up to 999 ms early and the button would come back before "until".
            fx.setSecret(QStringLiteral("login_lockout_until"), until.toString("yyyy-MM-ddTHH:mm:ss.zzz"));
        });
        launcher = std::make_shared<RecordingUrlLauncher>();
        LoginScreen *page = push();
        QVERIFY(page);
        QTRY_VERIFY(app->auth->isLoginLocked());
        QVERIFY(page->lockoutBanner()->isVisible());
        QCOMPARE(page->signInButton()->text(), QStringLiteral("Waa Lagaa Xannibay"));
        QVERIFY(!page->signInButton()->isEnabled());
        // The lock lasts 5 seconds from the start of the test, which is also the default limit of
        // QTRY_VERIFY, so the wait gets 8 seconds. The next check makes sure that the button did
        // not come back early.
        QTRY_VERIFY_WITH_TIMEOUT(page->signInButton()->isEnabled(), 8000);
        QVERIFY(QDateTime::currentDateTime() >= until);
        QCOMPARE(page->signInButton()->text(), QStringLiteral("Soo Gal"));
        QVERIFY(!page->lockoutBanner()->isVisible());
    }

    // The eye is an action, so it is triggered directly. Two triggers must lead back to the hidden
    // state the field starts in.
    void passwordEyeShowsAndHides() {
        LoginScreen *page = open();
        QLineEdit *edit = page->passwordField()->lineEdit();
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        page->passwordToggle()->trigger();
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        page->passwordToggle()->trigger();
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }

    // Covers both the height at opening and later resizing, up and down again. A window 699 high
    // is still compact and one of 760 is not, so the change lies between the two.
    void logoFollowsTheWindowHeight() {
        LoginScreen *page = open({1000, 640});
        QCOMPARE(page->currentLogoHeight(), LoginScreen::compactLogoHeight);
        app->window->resize(1000, 760);
        QTRY_COMPARE(page->currentLogoHeight(), LoginScreen::logoHeight);
        app->window->resize(1000, 699);
        QTRY_COMPARE(page->currentLogoHeight(), LoginScreen::compactLogoHeight);
    }

    // QUORVANE_SHOT_DIR=... keeps pictures of the page at the host's window size and a small one.
    void picturesAtWindowSizes() {
        // Without the variable the test is skipped, so an ordinary run writes no files.
        const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("set QUORVANE_SHOT_DIR to keep pictures");
        for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
            LoginScreen *page = open(size);
            QVERIFY(page);
            app->settle();
            const QString name =
                QStringLiteral("%1/login_%2x%3").arg(dir).arg(size.width()).arg(size.height());
            app->window->grab().save(name + QStringLiteral(".png"));
            page->phoneInput()->numberEdit()->setFocus();
            // Starts at the number field and steps the focus on five times, with one picture per
            // step, so the tab order and the focus marks can be seen. The files are numbered from
            // _tab1 to _tab5.
            for (int i = 0; i < 5; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                app->settle();
                app->window->grab().save(name + QStringLiteral("_tab%1.png").arg(i + 1));
            }
        }
    }

    // QUORVANE_SHOT_DIR=... keeps pictures of the page in both themes and languages.
    void pictures() {
        const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("set QUORVANE_SHOT_DIR to keep pictures");
        app = std::make_unique<testing::AppFixture>(QSize(1100, 820));
        // The refused prompt leaves the page signed out, yet the biometric button still appears in
        // the pictures.
        withBiometrics(true)->answer = ScriptedLocalAuthentication::Answer::Refuse;
        LoginScreen *page = push();
        QVERIFY(page);
        QTRY_VERIFY(page->biometricButton()->isVisible());
        fill(page, QStringLiteral("61234"), QStringLiteral("demo"));
        app->service.once(
            "POST", QStringLiteral("/login"),
            Response::json(
                422, fake::Json{{"errors", {{"password", {"Furaha waa khalad."}}, {"attempts_left", 2}}}}));
        // Replaces the five digits typed above, which the Somali length check refuses, with a full
        // number. validate() then checks the new value, so that the sign-in below is really sent.
        page->phoneInput()->setNumber(QStringLiteral("610000001"));
        page->phoneInput()->validate();
        QVERIFY(signIn(page));
        // Clears the failure toast so that it does not cover the page in the pictures.
        AppToast::dismiss();
        for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
            // Two languages and two modes give four files, from login_so_light.png to
            // login_en_dark.png. The last combination stays in force, so the locked page and the
            // country list below are taken in English and dark.
            for (const bool dark : {false, true}) {
                app->theme->setLanguage(language);
                app->theme->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
                app->settle();
                app->window->grab().save(
                    QStringLiteral("%1/login_%2_%3.png").arg(dir, language, dark ? "dark" : "light"));
            }
        }
        // The lock comes after the other pictures because it changes the button and puts up the
        // banner for the rest of the test.
        app->service.once("POST", QStringLiteral("/login"),
                          Response::json(429, fake::Json{{"attempts_left", 0}, {"retry_after_minutes", 5}}));
        QVERIFY(signIn(page));
        app->settle();
        app->window->grab().save(dir + QStringLiteral("/login_locked.png"));
        QTest::mouseClick(page->phoneInput()->countryButton(), Qt::LeftButton);
        QTRY_VERIFY(app->navigator->topRoute().isModal());
        app->settle();
        app->window->grab().save(dir + QStringLiteral("/login_countries.png"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file. Without
// it the class's meta-object code would be missing at link time.
QUORVANE_TEST(TestLoginScreen)
#include "test_login_screen.moc"
