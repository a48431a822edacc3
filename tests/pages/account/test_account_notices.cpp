// The account notices against the seeded demo service: the status notice's look by its message, the
// support link and its failure, the sign-outs (which end the session on the service too), the pending
// notice's check, the rejected notice's two modes with the new photo and the manual review, the pulse,
// and the suspended page's way back.
#include "app_fixture.h"
#include "core/app_config.h"
#include "fake_service.h"
#include "pages/account/status_screen.h"
#include "pages/account/verification_notice_screens.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/async/app_status_body.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"
#include "ui/navigation/session_exit.h"
#include <platform/image_picker.h>
#include <platform/url_launcher.h>

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using fake::Response;
using fake::SeededService;

namespace {
// supportLink() compares the whole toast with this text, so a change of wording on the pages has
// to be made here too.
const QString noticeWhatsAppError =
    QStringLiteral("Cilad: Lama furi karo WhatsApp. Fadlan hubi inuu kuu degsan yahay.");
}

// Each test opens one notice through open(), acts on its buttons and then reads the outcome from
// the labels, the toast, the launcher or the requests the service has recorded.
class TestAccountNotices : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> app;
    // Shared with the PlatformRegistry, where the pages find it. The test keeps its own hold to
    // choose the answer through opens and to read the links in launched.
    std::shared_ptr<RecordingUrlLauncher> launcher;

    // The notice made by `make`, alone on the navigator, after signing in as `phone` when one is given.
    template <typename Page>
    Page *open(std::function<Page *()> make, const QString &phone = QString()) {
        // The page comes as a function because it may be made only after the fixture, the launcher
        // and the sign-in are in place. Each test calls open() once, with app left empty by the
        // last cleanup(), so no older fixture is alive at this point.
        app = std::make_unique<testing::AppFixture>();
        launcher = std::make_shared<RecordingUrlLauncher>();
        PlatformRegistry::registerFacility<UrlLauncher>(launcher);
        // An empty phone opens the notice without a session. A failed sign-in gives nullptr, as
        // does a window that does not show, and the tests check for it.
        if (!phone.isEmpty() && !app->signIn(phone))
            return nullptr;
        Page *page = make();
        app->navigator->push(page);
        if (!app->show())
            return nullptr;
        app->settle();
        return page;
    }

private slots:
    void cleanup() {
        // The toast is taken down while the fixture is still alive, and so that it cannot be read
        // by the next test.
        AppToast::dismiss();
        app.reset();
        launcher.reset();
        // Takes out the router builder that suspendedPageGoesBackToAFreshRouter() adds. That
        // builder holds a reference to a local counter, which no longer exists once the test has
        // returned. For the other tests this clears an entry they did not set.
        PageCatalogue::add<pages::AccountRouter>(nullptr);
    }

    void statusLookFollowsTheMessage_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("business blocked") << "Akoonkan ganacsi waa la xannibay." << true;
        QTest::newRow("account closed") << "Akoonkaaga waa la xiray..." << true;
        // The same text as the row above in capitals, so the match must not depend on case.
        QTest::newRow("capitals") << "AKOONKAAGA WAA LA XIRAY..." << true;
        QTest::newRow("signboard pending") << "Xaruntaadu weli boorkeeda lama xaqiijin. Fadlan ku wargeli "
                                              "maamulaha inuu boorka soo geliyo si "
                                              "shaqadu idiinku furanto."
                                           << false;
    }
    void statusLookFollowsTheMessage() {
        QFETCH(QString, message);
        QFETCH(bool, blocked);
        // The rule is checked by itself before the page, so a failure shows whether the message
        // was judged wrongly or the page drew the wrong look.
        QCOMPARE(StatusScreen::isBlockedMessage(message), blocked);
        auto *page = open<StatusScreen>([message] { return new StatusScreen(message); });
        QVERIFY(page);
        QCOMPARE(page->titleLabel()->text(),
                 blocked ? QStringLiteral("Akoon Xanniban") : QStringLiteral("Fadlan Sug..."));
        QCOMPARE(page->messageLabel()->text(), message);
        // The title must change on the open page at once, with no wait in between. The message is
        // given to the page as ready text and has no second language to follow.
        app->theme->setLanguage(QStringLiteral("en"));
        QCOMPARE(page->titleLabel()->text(),
                 blocked ? QStringLiteral("Account blocked") : QStringLiteral("Please wait..."));
    }

    // Both notices open the WhatsApp application's send link to support; a link nothing opens says so.
    void supportLink_data() {
        QTest::addColumn<bool>("suspended");
        QTest::addColumn<bool>("opens");
        // The two pages and the two answers of the launcher give four rows.
        QTest::newRow("status, opened") << false << true;
        QTest::newRow("status, not opened") << false << false;
        QTest::newRow("suspended, opened") << true << true;
        QTest::newRow("suspended, not opened") << true << false;
    }
    void supportLink() {
        QFETCH(bool, suspended);
        QFETCH(bool, opens);
        // The cast gives both branches one type, since pointers to two different page classes have
        // no common type that the conditional could choose by itself.
        QWidget *page =
            suspended ? static_cast<QWidget *>(open<SuspendedScreen>([] { return new SuspendedScreen; }))
                      : open<StatusScreen>([] { return new StatusScreen(QStringLiteral("x")); });
        QVERIFY(page);
        // Set before the click, because the page acts on the launcher's answer as soon as it has
        // tried the link.
        launcher->opens = opens;
        // Both pages give their button this object name, so one lookup serves them both.
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("contactSupportButton")),
                          Qt::LeftButton);
        // One click makes one attempt, also when nothing opens the link.
        QCOMPARE(launcher->launched.size(), 1);
        QCOMPARE(launcher->launched[0].toString(),
                 QStringLiteral("whatsapp://send?phone=") + AppConfig::supportWhatsApp());
        // An empty string stands for no toast, so a link that opened must leave the page silent.
        QCOMPARE(testing::shownToast(), opens ? QString() : noticeWhatsAppError);
    }

    // "Dib ugu laabo Login" of the status notice and the sign-out buttons of the verification notices
    // end the session here and on the service.
    void signOutsEndTheSessionOnTheService_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("status") << "status";
        QTest::newRow("pending") << "pending";
        QTest::newRow("rejected") << "rejected";
    }
    void signOutsEndTheSessionOnTheService() {
        QFETCH(QString, page);
        QWidget *shown = nullptr;
        // Each notice is opened with an account in the matching state: suspended, pending or
        // rejected.
        if (page == u"status")
            shown = open<StatusScreen>(
                [] { return new StatusScreen(QStringLiteral("Akoonkaaga waa la xiray...")); },
                SeededService::suspendedPhone());
        else if (page == u"pending")
            shown = open<VerificationPendingScreen>([] { return new VerificationPendingScreen; },
                                                    SeededService::pendingPhone());
        else
            shown = open<VerificationRejectedScreen>([] { return new VerificationRejectedScreen(QString()); },
                                                     SeededService::rejectedPhone());
        QVERIFY(shown);
        // Read before the click, because the sign-out removes it and the request has to be
        // compared with it afterwards. The optional holds a value here, since open() gives a page
        // only after a successful sign-in.
        const QString token = *app->auth->token();
        // The status notice offers its button through a method, while the other two are searched
        // for a tool button by name. QAbstractButton is the base that covers both.
        QAbstractButton *button =
            page == u"status"
                ? static_cast<QAbstractButton *>(static_cast<StatusScreen *>(shown)->signOutButton())
                : shown->findChild<QToolButton *>(QStringLiteral("signOutButton"));
        QVERIFY(button);
        if (page != u"status")
            QCOMPARE(button->toolTip(), QStringLiteral("Ka Bax"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The request arrives some time after the click, so the test waits for it. The count of 1
        // also shows that one click does not sign out twice.
        QTRY_COMPARE(app->service.count(QStringLiteral("/logout")), 1);
        QVERIFY(!app->auth->token());
        // The service can end the right session only if the request still carries the old token,
        // so the header must be built before the token is dropped here.
        QCOMPARE(app->service.requestsTo(QStringLiteral("/logout"))[0].header("Authorization"),
                 "Bearer " + token.toUtf8());
    }

    void pendingNoticeChecksAgain() {
        auto *page = open<VerificationPendingScreen>([] { return new VerificationPendingScreen; },
                                                     SeededService::pendingPhone());
        QVERIFY(page);
        QCOMPARE(page->body()->titleLabel()->text(), QStringLiteral("Boorkaaga Waa La Hubinayaa"));
        // Signing in and opening the page may already have asked for the profile, so only the
        // growth of this count shows that the button did something.
        const int profiles = app->service.count(QStringLiteral("/profile"));
        QTest::mouseClick(page->checkButton(), Qt::LeftButton);
        // The start of the check has to be seen before its end. Waiting straight away for
        // isLoading() to be false could succeed before the request has begun, and the busy look of
        // the button would go untested.
        QTRY_VERIFY(app->auth->isLoading());
        QVERIFY(page->checkButton()->params().loading);
        QVERIFY(!page->checkButton()->isEnabled());
        QTRY_VERIFY(!app->auth->isLoading());
        QVERIFY(app->service.count(QStringLiteral("/profile")) > profiles);
        QVERIFY(page->checkButton()->isEnabled());
        // The seeded account is still pending, so asking again must leave the state as it was.
        QCOMPARE(app->auth->status(), AuthStatus::PendingVerification);
    }

    void rejectedNoticeModes_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("finalStep");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownReason");
        QTest::addColumn<QString>("action");
        QTest::newRow("rejected, reason") << SeededService::rejectedPhone() << "Sawirku ma muuqdo." << false
                                          << "Boorkaaga Waa La Diiday"
                                          << "Sawirku ma muuqdo."
                                          << "Gudbi Sawirka Cusub";
        // An empty reason is replaced by a general text, so the label is never blank in this mode.
        QTest::newRow("rejected, no reason")
            << SeededService::rejectedPhone() << "" << false << "Boorkaaga Waa La Diiday"
            << "Macluumaad kugu filan lama helin. Fadlan hubi in boorkaagu cadyahay."
            << "Gudbi Sawirka Cusub";
        // The reason is the same as in the first row and only the account differs, which shows
        // that the account picks the mode. The shown reason is left empty because the test does
        // not read it in the final step.
        QTest::newRow("failed twice, whatever the reason")
            << SeededService::failedTwicePhone() << "Sawirku ma muuqdo." << true
            << "Tallaabada Ugu Dambaysa 🚀" << QString() << "Dalbo Ansaxin";
    }
    void rejectedNoticeModes() {
        QFETCH(QString, phone);
        QFETCH(QString, reason);
        QFETCH(bool, finalStep);
        QFETCH(QString, title);
        QFETCH(QString, shownReason);
        QFETCH(QString, action);
        auto *page = open<VerificationRejectedScreen>(
            [reason] { return new VerificationRejectedScreen(reason); }, phone);
        QVERIFY(page);
        QCOMPARE(page->isFinalStep(), finalStep);
        QCOMPARE(page->titleLabel()->text(), title);
        // isVisible() is true only when all the parents are visible too, so these checks rely on
        // open() having shown the window.
        QCOMPARE(page->reasonLabel()->isVisible(), !finalStep);
        QCOMPARE(page->photoArea()->isVisible(), !finalStep);
        if (!finalStep)
            QCOMPARE(page->reasonLabel()->text(), shownReason);
        QCOMPARE(page->actionButton()->text(), action);
    }

    // The rejected mode: nothing to send without a photo; a photo picked (asked at most 1200 x 1200,
    // quality 60) is shown and sent; the reply's account state decides what comes next.
    void newSignboardPhoto() {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("boor.png"));
        // Twice the allowed width and not square, so that the result tells scaling apart from
        // cropping or stretching to a square.
        QImage image(2400, 1200, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(source));
        auto picker = std::make_shared<ScriptedImagePicker>();
        auto *page = open<VerificationRejectedScreen>(
            [] { return new VerificationRejectedScreen(QString()); }, SeededService::rejectedPhone());
        QVERIFY(page);
        // Registered after the page was made, so the page has to look the picker up when the photo
        // area is clicked and cannot keep one from its constructor.
        PlatformRegistry::registerFacility<ImagePicker>(picker);
        QTest::mouseClick(page->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Fadlan soo geli sawirka boorka xaruntaada."));
        // Checked after the toast has appeared, when the click has been dealt with and a request
        // would have been noticed.
        QCOMPARE(app->service.count(QStringLiteral("/profile/upload-signboard")), 0);

        // Choosing nothing changes nothing.
        QTest::mouseClick(page->photoArea(), Qt::LeftButton);
        // The picker has no answer yet, so it is asked and gives nothing back, as when a person
        // closes the dialog.
        QTRY_COMPARE(picker->asked.size(), 1);
        QVERIFY(!page->chosenPhoto());
        picker->answer = source;
        QTest::mouseClick(page->photoArea(), Qt::LeftButton);
        QTRY_VERIFY(page->chosenPhoto());
        QCOMPARE(picker->asked.last().maxSize, QSize(1200, 1200));
        QCOMPARE(picker->asked.last().quality, 60);
        const QImage prepared(*page->chosenPhoto());
        // The longer side decides the scale: 2400 to 1200 is one half, so 1200 becomes 600 and the
        // proportions stay.
        QCOMPARE(prepared.size(), QSize(1200, 600));

        // A refused upload says why and keeps the photo.
        app->service.once(
            "POST", QStringLiteral("/profile/upload-signboard"),
            Response::json(422, fake::Json{{"errors", {{"signboard_image", {"Sawirku waa weyn yahay."}}}}}));
        // Removes the toast about the missing photo, so that the one waited for next comes from
        // this upload.
        AppToast::dismiss();
        QTest::mouseClick(page->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(testing::shownToast().contains(QStringLiteral("Sawirku waa weyn yahay.")));
        // The photo has to survive the refusal, because the next click sends it again without
        // another visit to the picker.
        QVERIFY(page->chosenPhoto());

        QTest::mouseClick(page->actionButton(), Qt::LeftButton);
        // The progress takes the button's place while the upload runs, which also prevents a
        // second click. It is looked for before the account state, as it may be gone once the
        // reply has come.
        QTRY_VERIFY(page->progress()->isVisible());
        QVERIFY(!page->actionButton()->isVisible());
        QTRY_COMPARE(app->auth->status(), AuthStatus::PendingVerification);
        // The refused upload is in the list too, so the last request is the one that was accepted.
        const fake::Request upload =
            app->service.requestsTo(QStringLiteral("/profile/upload-signboard")).last();
        QVERIFY(upload.part(QStringLiteral("signboard_image")));
    }

    void manualReviewRequest() {
        auto *page = open<VerificationRejectedScreen>(
            [] { return new VerificationRejectedScreen(QString()); }, SeededService::failedTwicePhone());
        QVERIFY(page);
        QTest::mouseClick(page->actionButton(), Qt::LeftButton);
        // The reply moves the account to pending, and the open notice stays usable for the second
        // request below.
        QTRY_COMPARE(app->auth->status(), AuthStatus::PendingVerification);
        QCOMPARE(app->service.count(QStringLiteral("/request-manual-verification")), 1);
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Dalabkaaga waa la gudbiyay."));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);

        // This answer serves one request, the next click's, which must then end in an error toast.
        app->service.once("POST", QStringLiteral("/request-manual-verification"),
                          Response::json(500, fake::Json{{"message", "x"}}));
        QTest::mouseClick(page->actionButton(), Qt::LeftButton);
        // There may be no toast for a moment between two clicks. Success is used for that case, as
        // for the old toast, so the wait goes on until an error is really shown.
        QTRY_COMPARE(AppToast::current() ? AppToast::current()->type() : ToastType::Success,
                     ToastType::Error);
    }

    // The badge breathes from 0.95 to 1.05 while the page is open; the animation goes with the page.
    void pulseRunsWhileOpen() {
        auto *page = open<SuspendedScreen>([] { return new SuspendedScreen; });
        QVERIFY(page);
        // A QPointer turns null when its object is destroyed, which is how the last line can tell
        // that the animation is gone without touching freed memory.
        QPointer<QAbstractAnimation> pulse = page->badge()->pulse();
        QCOMPARE(pulse->state(), QAbstractAnimation::Running);
        QCOMPARE(pulse->totalDuration(), -1); // for as long as the page is open
        const double first = page->badge()->scale();
        // The first scale is whatever the animation has reached by now, so the test waits for any
        // other value and does not expect a certain one.
        QTRY_VERIFY(page->badge()->scale() != first);
        QVERIFY(page->badge()->scale() >= 0.95 && page->badge()->scale() <= 1.05);
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Akoonkaaga Waa La Xannibay"));
        // The predicate refuses every route, so the notice is removed and only the new empty page
        // stays. The wait after it allows for a page that is deleted a little later.
        app->navigator->pushAndRemoveUntil(new QWidget, {}, [](const RouteInfo &) { return false; });
        QTRY_VERIFY(!pulse);
    }

    // "Ku Noqo Boggii Hore" puts a fresh account router alone on the navigator, so that a sign-in
    // afterwards leads somewhere.
    void suspendedPageGoesBackToAFreshRouter() {
        int made = 0;
        // The builder counts its calls and gives a plain widget, whose object name is all the test
        // needs to recognise it.
        PageCatalogue::add<pages::AccountRouter>([&made](const pages::AccountRouter &) {
            ++made;
            auto *router = new QWidget;
            router->setObjectName(QStringLiteral("accountRouter"));
            return router;
        });
        auto *page = open<SuspendedScreen>([] { return new SuspendedScreen; });
        QVERIFY(page);
        // Another page comes and goes over the notice first, so the button is tried on a navigator
        // that has already been used.
        app->navigator->push(new QWidget);
        app->navigator->pop();
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        // A router laid over the notice would give 2 routes, so 1 shows that the notice was
        // replaced.
        QTRY_COMPARE(app->navigator->routeCount(), 1);
        QCOMPARE(app->navigator->topPage()->objectName(), QStringLiteral("accountRouter"));
        QCOMPARE(made, 1);
        QCOMPARE(app->service.count(QStringLiteral("/logout")), 0); // the session is not touched
    }
};

QUORVANE_TEST(TestAccountNotices)
#include "test_account_notices.moc"
