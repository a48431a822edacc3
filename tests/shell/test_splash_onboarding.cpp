// The start of the application: the splash page's start-up steps and where it goes, the onboarding
// pages (paging by drag, keys and button, skip, finish, texts in both languages, a missing animation),
// and the animations and the logo that ship with the program.
#include "app_fixture.h"
#include "shell/onboarding_screen.h"
#include "shell/splash_screen.h"
#include "shell/wrapper.h"
#include "test_main.h"
#include "ui/kit/app_button.h"
#include "ui/media/lottie_view.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace std::chrono_literals;
using fake::SeededService;

namespace {

// The preference under which a finished onboarding is recorded. The tests tell a missing value (no
// has_value) from a stored one, so reading it as a plain bool would lose a case they check.
const QString seenKey = QStringLiteral("hasSeenOnboarding");

// The share of pixels that are not fully transparent.
double coverage(const QImage &image) {
    // Counted in 64 bits and divided as doubles, so large images neither overflow nor round to 0
    // or 1. A null image has no pixels to loop over and gives 0.0 instead of 0/0.
    qint64 painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return image.isNull() ? 0.0 : double(painted) / (double(image.width()) * image.height());
}

// The text a label shows, rich or plain.
QString shownText(const QLabel *label) {
    // A rich label's text() returns its markup, so the words are taken out through a
    // QTextDocument. Other formats, automatic detection included, come back exactly as they were
    // set.
    if (label->textFormat() != Qt::RichText)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Finds a label by object name anywhere below the page's widget. findChild returns null for an
// unknown name and the callers use the result at once, so the names here must match the ones the
// page sets.
QLabel *pageLabel(OnboardingScreen *screen, int page, const char *name) {
    return screen->pageWidget(page)->findChild<QLabel *>(QString::fromLatin1(name));
}

} // namespace

// Each test builds its own application frame with start() and works on it through `app`; init()
// and cleanup() run around every test function and every data row. The pause and the page
// animations are static settings of the pages, so a test that changes one does so before it
// creates the page concerned.
class TestSplashOnboarding : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> app;

    // A fresh application frame; with `storedToken`, a valid session token of the demo customer is in
    // the secure store while the session holder knows none (as after a restart).
    void start(bool storedToken = false, QSize size = {1280, 720}) {
        // Call this once in a test. The new fixture is built before the assignment destroys an old
        // one, and the old one's destructor ends with navigatorKey()->attach(nullptr), which would
        // undo what the new one has just attached.
        app = std::make_unique<testing::AppFixture>(size);
        QVERIFY(app->show());
        if (storedToken) {
            QVERIFY(app->signIn(SeededService::customerPhone()));
            // The token is copied out before the logout and written back after it. That leaves a
            // token in the store while the status is Unauthenticated, which is what a restarted
            // program finds.
            const auto token = app->secret(QStringLiteral("auth_token"));
            QVERIFY(token && !token->isEmpty());
            // waitFor runs the event loop until the logout coroutine has finished, so nothing of
            // the logout is still to come when the token is stored again.
            QCoro::waitFor(app->auth->forceLogout());
            app->setSecret(QStringLiteral("auth_token"), *token);
        }
    }

    // Pushes the page directly, without the splash. Settling afterwards lets the layouts run, so
    // sizes such as pageView()->width() can be used by the caller.
    OnboardingScreen *openOnboarding() {
        auto *screen = new OnboardingScreen;
        app->navigator->push(screen);
        app->settle();
        return screen;
    }

    // Drags across the page view by `dx` pixels in four steps of `stepDelay` milliseconds.
    static void drag(QWidget *view, int dx, int stepDelay = 20) {
        // Starting in the middle leaves half the width free on either side, so a drag of half a
        // width ends near the edge. A negative `dx` pulls the content left, towards the next page.
        const QPoint from = view->rect().center();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // Multiplying before dividing spreads the way evenly: for dx = -640 the moves are at -160,
        // -320, -480 and -640. Each event waits `stepDelay` first, the release too, so a drag
        // takes about five delays, 100 ms by default.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(view, from + QPoint(dx * step / 4, 0), stepDelay);
        QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(dx, 0), stepDelay);
    }

    // Requests that read the account of a stored session.
    int sessionChecks() const {
        // The two paths are added up, so a test need not know which of them the session holder
        // reads. Signing in may add to the count as well, so the tests compare it with a value
        // taken after start().
        return app->service.count(QStringLiteral("/account-status")) +
               app->service.count(QStringLiteral("/profile"));
    }

    static bool settledOn(OnboardingScreen *screen, int page) {
        // qFuzzyCompare does not work against zero, so both sides are moved up by one: page 0
        // compares 1.0 with 1.0. The wait ends as soon as the position matches, after 3 seconds at
        // the latest.
        return QTest::qWaitFor([&] { return qFuzzyCompare(screen->pagePosition() + 1, page + 1.0); }, 3000);
    }

private slots:
    // The short pause keeps the tests that wait for the splash to move on quick. Tests that need
    // the splash to stay put set a longer one themselves.
    void init() { SplashScreen::setStartPauseForTesting(50ms); }

    // The frame goes first, while the settings its pages were made with still stand. The settings
    // are static and outlive it, so they are set again here, or one test's pause or replaced
    // animation would carry over into the next.
    void cleanup() {
        app.reset();
        SplashScreen::setStartPauseForTesting(2000ms);
        for (int page = 0; page < OnboardingScreen::pageCount; ++page)
            OnboardingScreen::setAnimationForTesting(page, QString());
    }

    // --- splash page

    void splashGrowsAndFadesInItsCentredAnimation() {
        // With the 50 ms from init() the splash could leave before its fade has ended; ten seconds
        // keep it on top for all the checks below.
        SplashScreen::setStartPauseForTesting(10s);
        start();
        auto *splash = new SplashScreen;
        // Before it is pushed the splash is at the start of its intro, invisible and at half size.
        QCOMPARE(splash->fade(), 0.0);
        QCOMPARE(splash->scale(), 0.5);
        app->navigator->push(splash);
        QTRY_COMPARE_WITH_TIMEOUT(splash->fade(), 1.0, 4000);
        // Compared without another wait, so the scale must have reached its end by the time the
        // fade has.
        QCOMPARE(splash->scale(), 1.0);

        LottieView *animation = splash->animationView();
        QVERIFY(animation->isLoaded());
        QVERIFY(animation->isPlaying());
        QCOMPARE(animation->size(), QSize(SplashScreen::animationBox, SplashScreen::animationBox));
        // The 300-pixel box and the 20-pixel gap below it are centred together.
        const QPoint centre = splash->rect().center();
        // Box and gap are 300 + 20 = 320 pixels high, so the box starts 160 above the middle: on a
        // page 720 high, centre().y() is 359 and the top lies at 199. One pixel either way allows
        // for the integer rounding of QRect::center().
        QVERIFY(qAbs(animation->geometry().center().x() - centre.x()) <= 1);
        QVERIFY(qAbs(animation->geometry().top() - (centre.y() - 160)) <= 1);
        // The splash shows its animation alone, with no text and no button at any depth.
        QVERIFY(splash->findChildren<QLabel *>().isEmpty());
        QVERIFY(splash->findChildren<QAbstractButton *>().isEmpty());
    }

    void firstStartOpensOnboardingOnceTheSessionIsChecked() {
        start(true);
        // Taken after start(), because the sign-in in there may have read the account already.
        const int before = sessionChecks();
        // What the page stack and the session look like at the moment of navigation.
        AuthStatus statusAtSwitch = AuthStatus::Unauthenticated;
        // No real count is -1, so the comparison below fails if the handler never saw the
        // onboarding page.
        int checksAtSwitch = -1;
        // The values are caught inside the signal. Read after the wait, they could include work
        // done since the page changed and would not show that the session was checked first.
        const auto watch = connect(app->navigator, &Navigator::stackChanged, this, [&] {
            if (qobject_cast<OnboardingScreen *>(app->navigator->topPage())) {
                statusAtSwitch = app->auth->status();
                checksAtSwitch = sessionChecks();
            }
        });
        app->navigator->push(new SplashScreen);
        // Pushing only starts the steps; the splash must still be on top before the event loop has
        // run.
        QVERIFY(qobject_cast<SplashScreen *>(app->navigator->topPage()));

        QTRY_VERIFY(qobject_cast<OnboardingScreen *>(app->navigator->topPage()));
        // The handler refers to local variables of this function, so it is cut off before they go
        // out of scope.
        disconnect(watch);
        // Exactly one account request was made before the switch: the check was neither left out
        // nor repeated.
        QCOMPARE(checksAtSwitch, before + 1);
        QCOMPARE(statusAtSwitch, AuthStatus::Authenticated);
        // The splash is gone for good: back has nothing to return to.
        QCOMPARE(app->navigator->routeCount(), 1);
        // With a single route left, handleBack() reports that it did nothing.
        QVERIFY(!app->navigator->handleBack());
        app->settle();
        // settle() has delivered the deferred deletions, so a splash that was merely hidden or
        // kept somewhere would still be found here.
        QVERIFY(app->window->findChildren<SplashScreen *>().isEmpty());
        // Opening the onboarding does not count as having seen it; the value stays unset until the
        // user skips or finishes.
        QVERIFY(!app->prefs->flag(seenKey).has_value());
    }

    void laterStartOpensTheWrapper_data() {
        QTest::addColumn<bool>("storedToken");
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<int>("checks");
        // Without a stored token there is nothing to check, so no account request may be sent;
        // with one, exactly one is expected and the session is open afterwards.
        QTest::newRow("no stored session") << false << AuthStatus::Unauthenticated << 0;
        QTest::newRow("stored session restored") << true << AuthStatus::Authenticated << 1;
    }

    void laterStartOpensTheWrapper() {
        QFETCH(bool, storedToken);
        QFETCH(AuthStatus, status);
        QFETCH(int, checks);
        start(storedToken);
        // Set before the splash is pushed, so that it is in place whenever the splash comes to
        // choose its target.
        app->prefs->setValue(seenKey, true);
        const int before = sessionChecks();
        app->navigator->push(new SplashScreen);

        QTRY_VERIFY(qobject_cast<Wrapper *>(app->navigator->topPage()));
        auto *wrapper = qobject_cast<Wrapper *>(app->navigator->topPage());
        QVERIFY(!wrapper->retainScreen());
        // The wrapper has taken the splash's place, so it is the only route.
        QCOMPARE(app->navigator->routeCount(), 1);
        QCOMPARE(app->auth->status(), status);
        QCOMPARE(sessionChecks(), before + checks);
    }

    // Popping the splash must stop its start-up steps. A continuation that outlived the page would
    // show up as another page, a new request or an open session.
    void splashClosedDuringThePauseGoesNowhere() {
        SplashScreen::setStartPauseForTesting(1000ms);
        start(true);
        // A plain page below the splash gives pop() something to return to and is what must still
        // be on top at the end.
        auto *base = new QWidget;
        app->navigator->push(base);
        app->navigator->push(new SplashScreen);
        // Counted after the sign-in of start() and before the event loop runs again, so whatever
        // the splash itself sends would raise it.
        const int before = static_cast<int>(app->service.requests().size());
        QTest::qWait(50);
        QVERIFY(app->navigator->pop());

        // 50 + 1500 ms go well past the pause of 1000 ms, so steps that still waited for its end
        // would have run by now.
        QTest::qWait(1500);
        QCOMPARE(app->navigator->topPage(), base);
        QCOMPARE(app->navigator->routeCount(), 1);
        QCOMPARE(static_cast<int>(app->service.requests().size()), before);
        // A valid token was in the store all the time, so this status shows that the session was
        // not restored.
        QCOMPARE(app->auth->status(), AuthStatus::Unauthenticated);
    }

    // --- onboarding pages

    void finishingRecordsTheFlagAndOpensTheWrapper_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("useSkip");
        // Skip is tried on the first page and on page 5, the last one that has it; page 6 can only
        // be finished with the main button.
        QTest::newRow("skip on the first page") << 0 << true;
        QTest::newRow("skip on page 5") << 5 << true;
        QTest::newRow("get started on the last page") << 6 << false;
    }

    void finishingRecordsTheFlagAndOpensTheWrapper() {
        QFETCH(int, page);
        QFETCH(bool, useSkip);
        start();
        OnboardingScreen *screen = openOnboarding();
        // Goes forward with the main button as a user would, waiting for each page to come to rest
        // so that no click lands in the middle of a move.
        for (int i = 0; i < page; ++i) {
            QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
            QVERIFY(settledOn(screen, i + 1));
        }
        QCOMPARE(screen->currentPage(), page);
        // The column also says where skip is expected: visible on pages 0 and 5, hidden on page 6.
        QCOMPARE(screen->skipButton()->isVisible(), useSkip);
        // The two buttons have different types and the conditional needs a common one, hence the
        // cast on one side.
        QAbstractButton *finish = useSkip ? static_cast<QAbstractButton *>(screen->skipButton())
                                          : screen->mainButton();
        QTest::mouseClick(finish, Qt::LeftButton);

        // Compared with a filled optional, so neither a missing value nor a stored false passes.
        // There is no wait after the click: the flag and the new page must both be in place when
        // it returns.
        QCOMPARE(app->prefs->flag(seenKey), std::optional<bool>(true));
        auto *wrapper = qobject_cast<Wrapper *>(app->navigator->topPage());
        QVERIFY(wrapper);
        QVERIFY(!wrapper->retainScreen());
        QCOMPARE(app->navigator->routeCount(), 1);
    }

    void swipingToTheLastPageHidesSkipAndSwipingBackRestoresIt() {
        start();
        OnboardingScreen *screen = openOnboarding();
        QWidget *view = screen->pageView();
        // Remembered to show later that the page view does not move up when skip disappears above
        // it.
        const int viewTop = view->geometry().top();
        QCOMPARE(screen->mainButton()->text(), QStringLiteral("Xiga (Next)"));
        QCOMPARE(screen->mainButton()->height(), 50);

        for (int page = 1; page < OnboardingScreen::pageCount; ++page) {
            // Half a width to the left is enough to turn one page, and just one: the position has
            // to settle on the very next number.
            drag(view, -view->width() / 2);
            QVERIFY(settledOn(screen, page));
            QCOMPARE(screen->currentPage(), page);
        }
        QVERIFY(!screen->skipButton()->isVisible());
        QCOMPARE(screen->mainButton()->text(), QStringLiteral("Bilaaw Hadda"));
        QCOMPARE(view->geometry().top(), viewTop); // the skip row keeps its place while empty
        // Dragging on past the last page goes nowhere.
        drag(view, -view->width() / 2);
        QVERIFY(settledOn(screen, 6));

        // The same drag to the right goes back from page 6 to 5, where skip and the text for
        // moving on must return.
        drag(view, view->width() / 2);
        QVERIFY(settledOn(screen, 5));
        QVERIFY(screen->skipButton()->isVisible());
        QCOMPARE(screen->mainButton()->text(), QStringLiteral("Xiga (Next)"));
        // Reaching the last page by swiping is not finishing, so nothing has been recorded.
        QVERIFY(!app->prefs->flag(seenKey).has_value());
    }

    void aShortSlowDragSettlesBack() {
        start();
        OnboardingScreen *screen = openOnboarding();
        // Neither far nor fast: on a view 1280 wide this is 128 pixels in about 300 ms, against
        // 640 in about 100 ms for the drags that turn a page.
        drag(screen->pageView(), -screen->pageView()->width() / 10, 60);
        QVERIFY(settledOn(screen, 0));
        QCOMPARE(screen->currentPage(), 0);
    }

    void nextButtonAndArrowKeysAnimateBetweenPages() {
        start();
        OnboardingScreen *screen = openOnboarding();
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
        QCOMPARE(screen->pagePosition(), 0.0); // it moves there, it does not jump
        QVERIFY(settledOn(screen, 1));
        QCOMPARE(screen->currentPage(), 1);

        // A widget gets the keyboard focus only in an active window, so the window is activated
        // and waited for before the focus is moved.
        app->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app->window.get()));
        screen->pageView()->setFocus();
        QTest::keyClick(screen->pageView(), Qt::Key_Right);
        QVERIFY(settledOn(screen, 2));
        // The arrows also work while a button has the focus.
        screen->mainButton()->setFocus();
        QTest::keyClick(screen->mainButton(), Qt::Key_Left);
        QVERIFY(settledOn(screen, 1));
        QTest::keyClick(screen->mainButton(), Qt::Key_Left);
        QVERIFY(settledOn(screen, 0));
        // Page 0 has nothing before it. The 100 ms give a move that started all the same time to
        // show in the position.
        QTest::keyClick(screen->mainButton(), Qt::Key_Left);
        QTest::qWait(100);
        QCOMPARE(screen->pagePosition(), 0.0);
    }

    void aMissingAnimationShowsTheErrorInItsPlace() {
        const QString missing = QStringLiteral("assets/animations/missing.json");
        // Replaced before the screen is created, so page 2 is built with a path that does not
        // exist.
        OnboardingScreen::setAnimationForTesting(2, missing);
        start();
        OnboardingScreen *screen = openOnboarding();
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
        QVERIFY(settledOn(screen, 1));
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
        QVERIFY(settledOn(screen, 2));

        // The label stands in for the animation: on a failed load it is visible and the view is
        // hidden, while the title below is unaffected.
        QLabel *error = pageLabel(screen, 2, "onboardingAnimationError");
        QVERIFY(error->isVisible());
        QVERIFY(!screen->animationView(2)->isVisible());
        QCOMPARE(error->text(), "Cilad Animation: file not found\nFadlan hubi jidka: " + missing);
        QCOMPARE(shownText(pageLabel(screen, 2, "onboardingTitle")),
                 QStringLiteral("Kaydi Cabbirrada Macmiilka"));
        // An error already on show must follow a change of language too; the reason and the path
        // stay the same inside the new sentence.
        app->theme->setLanguage(QStringLiteral("en"));
        QCOMPARE(error->text(), "Unable to load animation: file not found\nPlease check: " + missing);
        // The rest of the page works on.
        QVERIFY(!pageLabel(screen, 1, "onboardingAnimationError")->isVisibleTo(screen->pageWidget(1)));
        QTest::mouseClick(screen->mainButton(), Qt::LeftButton);
        QVERIFY(settledOn(screen, 3));
    }

    void englishShowsTheEnglishColumn_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Kept in page order, since the position in this list is the page number handed to the
        // test.
        const QList<std::pair<const char *, const char *>> english{
            {"Welcome to Quorvane", "Manage orders, customers, and measurements in one place."},
            {"Track customer debts", "See what each customer owes and has paid."},
            {"Save customer measurements", "Keep every customer's measurements safely in digital records."},
            {"Order online", "Explore fabrics and order clothing in your preferred style."},
            {"Find nearby tailors", "Find nearby tailors from home using your location."},
            {"Track orders and payments", "Follow your order's progress and payments in the app."},
            {"Grow your business", "Ready to manage your tailoring business? Let's get started!"},
        };
        // One row for each page, so a wrong text is reported under its page number.
        for (int page = 0; page < english.size(); ++page)
            QTest::addRow("page %d", page) << page << QString::fromUtf8(english[page].first)
                                           << QString::fromUtf8(english[page].second);
    }

    void englishShowsTheEnglishColumn() {
        QFETCH(int, page);
        QFETCH(QString, title);
        QFETCH(QString, text);
        start();
        OnboardingScreen *screen = openOnboarding();
        // The default texts are compared with the program's own page list, the English ones with
        // the table above. Pages that are not on screen can be read as well, because their labels
        // exist from the start.
        const OnboardingScreen::Page source = OnboardingScreen::pages().at(page);
        QCOMPARE(shownText(pageLabel(screen, page, "onboardingTitle")), source.title);
        QCOMPARE(shownText(pageLabel(screen, page, "onboardingText")), source.text);

        // The language changes while the pages are shown.
        app->theme->setLanguage(QStringLiteral("en"));
        QCOMPARE(shownText(pageLabel(screen, page, "onboardingTitle")), title);
        QCOMPARE(shownText(pageLabel(screen, page, "onboardingText")), text);
        // The screen stays on page 0 in every row, so the main button has the text for moving on
        // and not the one of the last page.
        QCOMPARE(screen->skipButton()->text(), QStringLiteral("Skip"));
        QCOMPARE(screen->mainButton()->text(), QStringLiteral("Next"));
    }

    void lastPageButtonInEnglish() {
        start();
        // Here the language is set before the screen is made, the other order from the test above,
        // so the texts must also be right from the beginning.
        app->theme->setLanguage(QStringLiteral("en"));
        OnboardingScreen *screen = openOnboarding();
        for (int page = 1; page < OnboardingScreen::pageCount; ++page) {
            QTest::keyClick(screen->pageView(), Qt::Key_Right);
            QVERIFY(settledOn(screen, page));
        }
        QCOMPARE(screen->mainButton()->text(), QStringLiteral("Get started"));
    }

    // The animation is really drawn, over the theme's page background.
    void splashShowsItsAnimationOnThePageBackground() {
        // Keeps the splash from moving on while it is being photographed, once for each theme.
        SplashScreen::setStartPauseForTesting(10s);
        start();
        // Leaves a page below, so that each round can pop its splash and the next one starts from
        // the same stack.
        app->navigator->push(new QWidget);
        for (const bool dark : {false, true}) {
            app->theme->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
            auto *splash = new SplashScreen;
            app->navigator->push(splash);
            QTRY_COMPARE_WITH_TIMEOUT(splash->fade(), 1.0, 4000);
            const QImage splashShot = app->window->grab().toImage();
            // The corner pixel lies outside the centred box and gives the bare background. The
            // box's own coordinates fit the window's picture because the navigator fills the
            // window without margins.
            const QColor background = AppTheme::forMode(dark).pageBackground;
            QCOMPARE(splashShot.pixelColor(5, 5), background);
            // Inside the animation's box, something other than the page background.
            const QRect box = splash->animationView()->geometry();
            // Every fourth pixel is looked at in both directions: a box of 300 gives 75 x 75 =
            // 5625 samples, so 200 is under four percent. That rules out stray pixels without
            // depending on the exact drawing.
            int drawn = 0;
            for (int y = box.top(); y < box.bottom(); y += 4)
                for (int x = box.left(); x < box.right(); x += 4)
                    drawn += splashShot.pixelColor(x, y) != background ? 1 : 0;
            QVERIFY2(drawn > 200, qPrintable(QString::number(drawn)));
            app->navigator->pop();
        }
    }

    // QUORVANE_SHOT_DIR=... keeps pictures of both pages in both themes and languages.
    void pictures() {
        // Without the variable the test is skipped, so ordinary runs write no files.
        const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("set QUORVANE_SHOT_DIR to keep pictures");
        SplashScreen::setStartPauseForTesting(60s);
        // Page 3 gets a missing animation on purpose, so that the pictures include the error text.
        OnboardingScreen::setAnimationForTesting(3, QStringLiteral("assets/animations/missing.json"));
        start(false, QSize(1100, 760));
        app->navigator->push(new QWidget);
        for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
            for (const bool dark : {false, true}) {
                app->theme->setLanguage(language);
                app->theme->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
                const QString suffix = QStringLiteral("%1_%2").arg(language, dark ? "dark" : "light");
                auto *splash = new SplashScreen;
                app->navigator->push(splash);
                // Half of the intro has gone by, so this picture shows the splash partly faded in
                // and still growing.
                QTest::qWait(SplashScreen::introDuration / 2);
                app->window->grab().save(QStringLiteral("%1/splash_mid_%2.png").arg(dir, suffix));
                QTRY_COMPARE_WITH_TIMEOUT(splash->fade(), 1.0, 4000);
                app->window->grab().save(QStringLiteral("%1/splash_%2.png").arg(dir, suffix));
                app->navigator->pop();
                auto *screen = new OnboardingScreen;
                app->navigator->push(screen);
                for (int page = 0; page < OnboardingScreen::pageCount; ++page) {
                    if (page > 0) {
                        screen->nextPage();
                        QVERIFY(settledOn(screen, page));
                    }
                    // Somali in the light theme gets all seven pages and the other three
                    // combinations get pages 0, 3 and 6, which makes 7 + 3 * 3 = 16 pictures.
                    if (page == 0 || page == 3 || page == 6 || (language == u"so" && !dark)) {
                        app->settle();
                        app->window->grab().save(
                            QStringLiteral("%1/onboarding_%2_%3.png").arg(dir).arg(page).arg(suffix));
                    }
                }
                app->navigator->pop();
            }
        }
        // One more picture in a tall, narrow window. It is taken shortly after a quick drag and
        // without waiting for the page to settle, so it can show the pages on their way.
        app->window->resize(600, 900);
        auto *screen = new OnboardingScreen;
        app->navigator->push(screen);
        drag(screen->pageView(), -120, 5);
        QTest::qWait(30);
        app->window->grab().save(dir + QStringLiteral("/onboarding_narrow.png"));
    }

    // --- the animations and the logo shipped with the program

    void everyAnimationPlaysAndStaysSmall_data() {
        QTest::addColumn<QString>("path");
        // The loading animation and one for each of the seven pages make eight. The check below
        // the loop catches a page list that has grown or shrunk.
        QStringList paths{QStringLiteral("assets/animations/loading_machine.json")};
        for (const OnboardingScreen::Page &page : OnboardingScreen::pages())
            paths << page.animation;
        QCOMPARE(paths.size(), 8);
        // The rows are named after the bare file names, and the ":/" prefix turns each path into
        // one inside the compiled-in resources.
        for (const QString &path : paths)
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << QStringLiteral(":/") + path;
    }

    void everyAnimationPlaysAndStaysSmall() {
        QFETCH(QString, path);
        // At most 15 KB each. A missing file has size 0 and would pass this line; the load check
        // after it catches that.
        QVERIFY(QFileInfo(path).size() < 15 * 1024);
        LottieView view(path);
        QVERIFY2(view.isLoaded(), qPrintable(view.errorText()));
        QVERIFY(view.errorText().isEmpty());
        // At least 30 frames also means that the frame at one third is number 10 or later, far
        // enough from frame 0 for the two to differ.
        QVERIFY(view.frameCount() >= 30);
        QVERIFY(view.frameRate() >= 24);
        const QImage first = view.renderFrame(0, QSize(200, 200));
        const QImage middle = view.renderFrame(view.frameCount() / 3, QSize(200, 200));
        QCOMPARE(first.format(), QImage::Format_ARGB32_Premultiplied);
        // More than 12000 of the 40000 pixels must be painted, so an animation that loads but
        // draws next to nothing fails.
        QVERIFY2(coverage(first) > 0.3, qPrintable(QString::number(coverage(first))));
        QVERIFY(first != middle); // it moves
        // Fitted with its aspect ratio: a wide box leaves its sides empty.
        const QImage wide = view.renderFrame(0, QSize(400, 200));
        // A square picture, for example, fills only the middle 200 of the 400 columns, from 100 to
        // 299: column 10 stays empty and column 200 is painted. A stretched one would reach column
        // 10.
        QCOMPARE(qAlpha(wide.pixel(10, 100)), 0);
        QVERIFY(qAlpha(wide.pixel(200, 100)) > 0);
    }

    void lottieViewReportsWhatItCannotLoad_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("error");
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("file not found");
        QTest::newRow("not JSON") << QByteArray("hello") << QStringLiteral("not a valid animation");
        QTest::newRow("JSON without an animation") << QByteArray("{\"a\": 1}")
                                                   << QStringLiteral("not a valid animation");
    }

    void lottieViewReportsWhatItCannotLoad() {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.json"));
        // With no content the file is not created, so the path leads nowhere. Otherwise QFile
        // closes at the end of this block, which puts the bytes on disk before the view reads
        // them.
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Starts from an animation that loads, so the failure also has to clear away what was
        // there before.
        LottieView view(QStringLiteral(":/assets/animations/sa.json"));
        // Attached after the first load, so it counts only what setSource() reports.
        QSignalSpy failures(&view, &LottieView::loadFailed);
        view.setSource(path);
        QVERIFY(!view.isLoaded());
        QCOMPARE(view.errorText(), error);
        // One failure gives one signal, carrying the same text that errorText() returns.
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures.first().first().toString(), error);
        QVERIFY(view.renderFrame(0, QSize(50, 50)).isNull());
        // A failed load is not final: a good source brings the view back and clears the error.
        view.setSource(QStringLiteral(":/assets/animations/sa.json"));
        QVERIFY(view.isLoaded());
        QVERIFY(view.errorText().isEmpty());
    }

    void lottieViewPlaysOnlyWhileShown() {
        QWidget window;
        window.resize(240, 240);
        auto *view = new LottieView(QStringLiteral(":/assets/animations/gps.json"), &window);
        view->setGeometry(0, 0, 200, 200);
        // Loaded but not yet shown, so it must not be playing.
        QVERIFY(!view->isPlaying());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->isPlaying());
        QTRY_VERIFY(view->currentFrame() > 3);
        window.hide();
        QVERIFY(!view->isPlaying());
        // The frame is noted after the view has stopped and must be unchanged 150 ms later, which
        // shows that the playing really halts and not just the flag.
        const int frame = view->currentFrame();
        QTest::qWait(150);
        QCOMPARE(view->currentFrame(), frame);
        window.show();
        QVERIFY(view->isPlaying());
        // Checks for a different frame, not a higher one, so it holds wherever the playing takes
        // up again.
        QTRY_VERIFY(view->currentFrame() != frame);
    }

    void logoIsASquareMarkOnTransparency() {
        const QImage logo(QStringLiteral(":/assets/images/Quorvane.png"));
        QCOMPARE(logo.size(), QSize(512, 512));
        QVERIFY(logo.hasAlphaChannel());
        // The image is 512 wide, so columns 0 and 511 are the two upper corners; a mark on a
        // filled background would be opaque there.
        QCOMPARE(qAlpha(logo.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(logo.pixel(511, 0)), 0);
        QCOMPARE(qAlpha(logo.pixel(256, 96)), 255); // the ring of the mark
    }
};

// The class has Q_OBJECT and is defined in a source file, so moc's output has to be included here
// for its slots to be known to the test runner.
QUORVANE_TEST(TestSplashOnboarding)
#include "test_splash_onboarding.moc"
