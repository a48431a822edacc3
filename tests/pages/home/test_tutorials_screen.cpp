// The tutorials: the list page's search, subjects, count, grid and empty state, the cards' stills from
// the network, the tutorial page that opens the video in the browser, and the business home's
// invitation that leads there.
#include "app_fixture.h"
#include "core/app_config.h"
#include "data/home/dashboard_provider.h"
#include "pages/home/home_keys.h"
#include "pages/home/home_screen.h"
#include "pages/home/tutorial_player_screen.h"
#include "pages/home/tutorials_screen.h"
#include "test_main.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/page_app_bar.h"
#include "ui/media/network_image.h"
#include "ui/navigation/page_catalogue.h"

#include <platform/url_launcher.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using fake::Response;
using fake::SeededService;

namespace {

// Paints a one-colour image, encodes it as WebP in memory and wraps the bytes in a 200 reply, so
// the image loader decodes a real picture. The encoding needs Qt's WebP image plugin.
Response webpStill(QColor colour) {
    QImage image(QSize(64, 36), QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    // The buffer writes straight into `data`, so the bytes are ready for the reply once `save`
    // returns.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "WEBP");
    return Response::text(200, data, "image/webp");
}

// The list page on the root navigator of a frame, with the video stills served by the fake service
// (the first three tutorials have one, the others none).
struct ListPage {
    // Declared first, so it is built before the other members and destroyed after them; the
    // constructor body already needs its service and navigator.
    testing::AppFixture fx;
    // The registry gets the same object, so a test can read `launched` and switch `opens` while
    // the pages use it.
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
    // Becomes null when the page is deleted, and is null from the start if the catalogue made
    // another type; `show()` reports both as a failure.
    QPointer<TutorialsScreen> page;

    // Launcher, still address, empty image cache and canned replies are set up before the page is
    // made and pushed, so no card can ask for its still under the old settings.
    explicit ListPage(QSize size = {1280, 900}) : fx(size) {
        PlatformRegistry::registerFacility<UrlLauncher>(launcher);
        AppConfig::overrideVideoStillForTesting(fx.service.origin() + QStringLiteral("/stills/{id}.webp"));
        // The loader is shared by the whole process; a still kept from an earlier test would
        // otherwise show without a request to this test's service.
        NetworkImageLoader::shared().clearMemory();
        // Tutorials 4 to 6 get no reply of their own, which is what makes the sixth card's still
        // fail in the stills test.
        for (int i = 1; i <= 3; ++i)
            fx.service.on("GET", QStringLiteral("/stills/QvTutorial%1.webp").arg(i), webpStill(Qt::darkCyan));
        page = qobject_cast<TutorialsScreen *>(PageCatalogue::make(pages::Tutorials{}));
        fx.navigator->push(page);
    }
    // Gives false when the window does not come up or the page is gone. The settling runs in
    // either case, so callers may read the cards right after a true result.
    bool show() {
        const bool shown = fx.show();
        fx.settle();
        return shown && page;
    }
    // Reads the titles from the cards' labels in the order of `cards()`, so a comparison checks
    // the shown text and the order together.
    QStringList titles() const {
        QStringList out;
        for (QWidget *card : page->cards())
            out << card->findChild<QLabel *>(QStringLiteral("tutorialTitle"))->text();
        return out;
    }
    // Finds a chip by its "subject" property and not by its text: the property keeps the Somali
    // key when the language changes, while the text is translated. The result is null for an
    // unknown subject, and callers use it without a check.
    QAbstractButton *chip(const QString &subject) const {
        for (QAbstractButton *chip : page->subjectChips())
            if (chip->property("subject").toString() == subject)
                return chip;
        return nullptr;
    }
    // Adds to what the field already holds and does not replace it: "ak" followed by "oon"
    // searches for "akoon".
    void type(const QString &text) {
        QLineEdit *edit = page->searchField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
        fx.settle();
    }
    // The cards' rows, top to bottom, as the number of cards in each.
    QList<int> rows() const {
        // The map is sorted by the cards' top edge, so its values come out from the upper row to
        // the lower. Five cards in three columns give {3, 2}: three share the first top, two the
        // second.
        QMap<int, int> byTop;
        for (QWidget *card : page->cards())
            ++byTop[card->geometry().top()];
        return byTop.values();
    }
};

// The stored titles in stored order, which are also the titles shown while the language is Somali.
QStringList allTitles() {
    QStringList titles;
    for (const TutorialData &tutorial : tutorialsData())
        titles << tutorial.title;
    return titles;
}

} // namespace

// Each private slot is a test of its own, and a slot ending in `_data` supplies the rows for the
// test of the same name. The tests build their own frame, so they do not depend on their order.
class TestTutorialsScreen : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test and each data row, also after a failed one. The overrides
    // and the image cache outlive a frame and would leak into the next test.
    void cleanup() {
        AppConfig::clearOverrides();
        NetworkImageLoader::shared().clearMemory();
    }

    void theListShowsEveryTutorialWithItsCount() {
        ListPage list;
        QVERIFY(list.show());
        QCOMPARE(list.titles(), allTitles());
        QCOMPARE(list.page->countLabel()->text(), QStringLiteral("Casharro: 6"));
        // `isHidden()` asks whether the widget itself was hidden, so the check does not pass
        // merely because a parent is not on screen.
        QVERIFY(list.page->emptyState()->isHidden());
        QCOMPARE(list.page->findChild<PageAppBar *>()->titleLabel()->text(),
                 QStringLiteral("Casharrada & Caawimaadda"));
        QVERIFY(list.chip(QStringLiteral("Dhammaan"))->isChecked());
        // "Dhammaan", which lets every tutorial through, and six subjects.
        QCOMPARE(list.page->subjectChips().size(), 7);
        // Durations are shown as stored, subjects as badges.
        auto *duration =
            list.page->cards().first()->findChild<BusinessBadge *>(QStringLiteral("tutorialDuration"));
        QCOMPARE(duration->params().label, QStringLiteral("2:47"));
        auto *subject =
            list.page->cards().at(4)->findChild<BusinessBadge *>(QStringLiteral("tutorialSubject"));
        QCOMPARE(subject->params().label, QStringLiteral("Bakhaarka")); // "Inventory", shown in Somali
    }

    // Clicks one subject, clicks it again, then goes back to "Dhammaan", checking after each step
    // that the chips, the page's subject and the cards agree.
    void aSubjectChipFiltersTheList() {
        ListPage list;
        QVERIFY(list.show());
        QAbstractButton *orders = list.chip(QStringLiteral("Dalabyada"));
        QTest::mouseClick(orders, Qt::LeftButton);
        list.fx.settle();
        QCOMPARE(list.titles(), QStringList{tutorialsData().at(1).title});
        QCOMPARE(list.page->countLabel()->text(), QStringLiteral("Casharro: 1"));
        // Choosing the chosen chip keeps it.
        QTest::mouseClick(orders, Qt::LeftButton);
        list.fx.settle();
        // A plain checkable button would be switched off by the second click; here the chip, the
        // subject and the one-card list must all stay as they were.
        QVERIFY(orders->isChecked());
        QCOMPARE(list.page->subject(), QStringLiteral("Dalabyada"));
        QCOMPARE(list.page->cards().size(), 1);
        QTest::mouseClick(list.chip(QStringLiteral("Dhammaan")), Qt::LeftButton);
        list.fx.settle();
        QCOMPARE(list.page->cards().size(), 6);
        QVERIFY(!orders->isChecked());
    }

    // Follows one growing and shrinking query: "ak" finds two cards, "akoon" one, and "a" all six
    // again. The list is compared after each piece of typing, with no key pressed to confirm the
    // search.
    void theSearchRefiltersAtEveryKeystroke() {
        ListPage list;
        QVERIFY(list.show());
        // The clear action is absent while there is nothing to clear, and is checked again once
        // text has been typed.
        QVERIFY(!list.page->clearSearchAction()->isVisible());
        list.type(QStringLiteral("ak"));
        // "Abuur akoon cusub", and "Inventory", shown in Somali as "Bakhaarka".
        QCOMPARE(list.page->cards().size(), 2);
        list.type(QStringLiteral("oon"));
        QCOMPARE(list.titles(), QStringList{tutorialsData().at(2).title});
        QVERIFY(list.page->clearSearchAction()->isVisible());
        QCOMPARE(list.page->clearSearchAction()->toolTip(), QStringLiteral("Nadiifi raadinta"));
        // Four backspaces take "akoon" down to "a", which matches all six tutorials.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(list.page->searchField()->lineEdit(), Qt::Key_Backspace);
        list.fx.settle();
        QCOMPARE(list.page->query(), QStringLiteral("a"));
        QCOMPARE(list.page->cards().size(), 6);

        // The clear button empties the search only; the chosen subject stays.
        QTest::mouseClick(list.chip(QStringLiteral("Maaliyadda")), Qt::LeftButton);
        // The field still holds "a", so the query becomes "axyz", which matches nothing within the
        // chosen subject.
        list.type(QStringLiteral("xyz"));
        QVERIFY(list.page->cards().isEmpty());
        list.page->clearSearchAction()->trigger();
        list.fx.settle();
        QCOMPARE(list.page->query(), QString());
        QCOMPARE(list.page->subject(), QStringLiteral("Maaliyadda"));
        QCOMPARE(list.titles(), QStringList{tutorialsData().at(3).title});
    }

    // The search matches the texts as shown in the current language, so the same query finds
    // nothing in Somali and one tutorial in English.
    void theDisplayTextsAreSearchedToo() {
        ListPage list;
        QVERIFY(list.show());
        list.type(QStringLiteral("suppliers"));
        QVERIFY(list.page->cards().isEmpty()); // in Somali nothing says "suppliers"
        // Nothing is typed again after the switch: the page must keep the query and filter anew by
        // itself.
        list.fx.theme->setLanguage(QStringLiteral("en"));
        list.fx.settle();
        QCOMPARE(list.titles(), QStringList{QStringLiteral("Suppliers and inventory intake")});
        QCOMPARE(list.page->countLabel()->text(), QStringLiteral("Tutorials: 1"));
        // The chip is still found by its Somali key, though it now reads in English.
        QCOMPARE(list.chip(QStringLiteral("Bilowga"))->text(), QStringLiteral("Getting started"));
    }

    // Brings the list to zero with a subject and a query together, then checks that one button
    // undoes both.
    void noMatchShowsTheEmptyStateWhoseActionRestoresEverything() {
        ListPage list;
        QVERIFY(list.show());
        QTest::mouseClick(list.chip(QStringLiteral("Akoonada")), Qt::LeftButton);
        // The finance tutorial would match this text, but its subject is "Maaliyadda" and not the
        // chosen "Akoonada". A card must pass both filters, so none is left.
        list.type(QStringLiteral("maaliyad"));
        BusinessEmptyState *empty = list.page->emptyState();
        QVERIFY(empty->isVisible());
        QVERIFY(list.page->cards().isEmpty());
        QCOMPARE(empty->titleLabel()->text(), QStringLiteral("Lama helin wax cashar ah."));
        QCOMPARE(empty->actionButton()->text(), QStringLiteral("Nadiifi raadinta"));
        QCOMPARE(list.page->countLabel()->text(), QStringLiteral("Casharro: 0"));
        // This button has the same text as the search field's clear action but does more: it also
        // sets the subject back to "Dhammaan".
        QTest::mouseClick(empty->actionButton(), Qt::LeftButton);
        list.fx.settle();
        QCOMPARE(list.page->cards().size(), 6);
        QCOMPARE(list.page->query(), QString());
        QVERIFY(list.chip(QStringLiteral("Dhammaan"))->isChecked());
        QVERIFY(!empty->isVisible());
    }

    // The widths lie on both sides of the two limits: 679 gives one column and 680 two, 1049 still
    // two and 1050 three. The last row has five matches, so its second grid row is not full.
    void theGridHasOneTwoOrThreeColumnsByThePageWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("679") << 679 << QString() << 1 << QList<int>{1, 1, 1, 1, 1, 1};
        QTest::newRow("680") << 680 << QString() << 2 << QList<int>{2, 2, 2};
        QTest::newRow("1049") << 1049 << QString() << 2 << QList<int>{2, 2, 2};
        QTest::newRow("1050") << 1050 << QString() << 3 << QList<int>{3, 3};
        QTest::newRow("five matches, 1050") << 1050 << "baro" << 3 << QList<int>{3, 2};
    }
    void theGridHasOneTwoOrThreeColumnsByThePageWidth() {
        QFETCH(int, width);
        QFETCH(QString, query);
        QFETCH(int, columns);
        QFETCH(QList<int>, rows);
        // The page fills the frame, which the width check below confirms; without that, the limits
        // would be tested at another width than the one named in the row.
        ListPage list({width, 900});
        QVERIFY(list.show());
        if (!query.isEmpty())
            list.type(query);
        QCOMPARE(list.page->width(), width);
        // The rule is checked by itself first and then as the page applied it, so a failure tells
        // a wrong limit from a layout that did not follow.
        QCOMPARE(TutorialsScreen::columnsFor(width), columns);
        QCOMPARE(list.page->columns(), columns);
        QCOMPARE(list.rows(), rows);
        // Equal cells, 16 apart; an empty cell stays empty.
        const QList<QWidget *> cards = list.page->cards();
        // A width that does not divide evenly among the columns may leave cells one pixel apart.
        for (QWidget *card : cards)
            QVERIFY(std::abs(card->width() - cards.first()->width()) <= 1);
        // `QRect::right()` is x + width - 1, hence the extra 1. A card at 0 that is 300 wide has
        // its right at 299; with the next at 316 the gap is 316 - 299 - 1 = 16. In one column the
        // second card lies below, so there is no such gap to measure.
        if (columns > 1)
            QCOMPARE(cards.at(1)->x() - cards.at(0)->geometry().right() - 1, TutorialsScreen::gridSpacing);
        QScrollBar *bar = list.page->scrollArea()->verticalScrollBar();
        // Scrolled to the end so that the picture shows the last grid row; the row's tag in the
        // name keeps the pictures apart.
        bar->setValue(bar->maximum());
        list.fx.settle();
        list.fx.grab(QStringLiteral("tutorials-end-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    // The first card has a still at the service and the sixth has none, so one page shows both
    // outcomes.
    void stillsComeFromTheNetworkAndAFailureLeavesTheGradient() {
        ListPage list;
        QVERIFY(list.show());
        const QList<QWidget *> cards = list.page->cards();
        auto still = [&](int i) {
            return cards.at(i)->findChild<NetworkImage *>(QStringLiteral("tutorialStill"));
        };
        // Stills arrive after the page has settled, so their states are polled and not read once.
        QTRY_COMPARE(still(0)->state(), NetworkImage::State::loaded);
        QTRY_COMPARE(still(5)->state(), NetworkImage::State::failed);
        QCOMPARE(still(0)->params().url.path(), QStringLiteral("/stills/QvTutorial1.webp"));
        QVERIFY(!still(5)->params().placeholder); // the preview's own icon and gradient stay visible
        // One request and no more by now: the failed still has not been asked for again.
        QCOMPARE(list.fx.service.count(QStringLiteral("/stills/QvTutorial6.webp")), 1);
        list.fx.grab(QStringLiteral("tutorials-so"));
        list.fx.theme->setLanguage(QStringLiteral("en"));
        list.fx.settle();
        // The cards are asked from the page again, since the list taken before the language switch
        // may no longer be the current one.
        QTRY_COMPARE(list.page->cards().first()->findChild<NetworkImage *>()->state(),
                     NetworkImage::State::loaded);
        list.fx.grab(QStringLiteral("tutorials-en"));
    }

    void aCardOpensItsTutorialPage() {
        ListPage list;
        QVERIFY(list.show());
        QWidget *card = list.page->cards().at(3);
        // The point is near the lower left corner, off the still, to show that the card's text
        // area reacts to a click too.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, card->height() - 20));
        list.fx.settle();
        // The cast gives null when another page is on top, so it also proves that the navigation
        // took place.
        auto *player = qobject_cast<TutorialPlayerScreen *>(list.fx.navigator->topPage());
        QVERIFY(player);
        QCOMPARE(player->videoId(), std::optional<QString>(QStringLiteral("QvTutorial4")));
        QCOMPARE(player->appBar()->titleLabel()->text(), QStringLiteral("Fahamka Warbixinta Maaliyadda"));
        QCOMPARE(player->findChild<QLabel *>(QStringLiteral("tutorialDescription"))->text(),
                 tutorialsData().at(3).description);
        // Enter on a focused card opens it as well.
        list.fx.navigator->pop();
        list.fx.settle();
        list.page->cards().first()->setFocus();
        QTest::keyClick(list.page->cards().first(), Qt::Key_Return);
        list.fx.settle();
        player = qobject_cast<TutorialPlayerScreen *>(list.fx.navigator->topPage());
        QVERIFY(player);
        QCOMPARE(player->videoId(), std::optional<QString>(QStringLiteral("QvTutorial1")));
    }

    // Takes the watch button through a successful opening, a refused one and a new attempt. The
    // launcher records each attempt, also the refused one, so the counts go 1, 2, 3.
    void watchingOpensTheVideoOnceAndReportsAFailure() {
        ListPage list;
        QVERIFY(list.show());
        auto *player = new TutorialPlayerScreen(tutorialsData().at(2).videoLink, tutorialsData().at(2).title,
                                                tutorialsData().at(2).description);
        list.fx.navigator->push(player);
        list.fx.settle();
        AppButton *watch = player->watchButton();
        QCOMPARE(watch->text(), QStringLiteral("Ku daawo YouTube"));
        QTest::mouseClick(watch, Qt::LeftButton);
        // The first click has already disabled the button, so this click and the double click must
        // not start another launch.
        QTest::mouseClick(watch, Qt::LeftButton);
        QTest::mouseDClick(watch, Qt::LeftButton);
        QVERIFY(player->isOpening());
        QVERIFY(!watch->isEnabled());
        QTRY_COMPARE(list.launcher->launched.size(), 1);
        QCOMPARE(list.launcher->launched.first(), QUrl(QStringLiteral("https://youtu.be/QvTutorial3")));
        QTRY_VERIFY(!player->isOpening());
        QVERIFY(watch->isEnabled());
        QVERIFY(player->errorLabel()->isHidden());
        // Counted again after the opening has ended, to catch a second launch that comes late.
        QCOMPARE(list.launcher->launched.size(), 1);
        list.fx.grab(QStringLiteral("tutorial-player-so"));

        // The browser does not take the link: the page says so, and the button can be pressed again.
        list.launcher->opens = false;
        QTest::mouseClick(watch, Qt::LeftButton);
        QTRY_VERIFY(player->errorLabel()->isVisible());
        QCOMPARE(player->errorLabel()->text(),
                 QStringLiteral("Muuqaalka lama furi karin. Isku day mar kale."));
        QTRY_VERIFY(watch->isEnabled());
        list.launcher->opens = true;
        QTest::mouseClick(watch, Qt::LeftButton);
        QVERIFY(player->errorLabel()->isHidden()); // cleared as the new attempt starts
        // One success, one refusal and this attempt.
        QTRY_COMPARE(list.launcher->launched.size(), 3);
        QTRY_VERIFY(!player->isOpening());
        list.fx.theme->setLanguage(QStringLiteral("en"));
        list.fx.settle();
        // The page was given the stored Somali title, yet shows the English one: it translates at
        // display time.
        QCOMPARE(player->appBar()->titleLabel()->text(), QStringLiteral("Create a business account"));
        QCOMPARE(watch->text(), QStringLiteral("Watch on YouTube"));
        list.fx.grab(QStringLiteral("tutorial-player-en"));
    }

    // A link is launched as it stands, but an id alone is no address, so the page must build the
    // full watch address from it.
    void aBareIdOpensTheWatchPage() {
        ListPage list;
        QVERIFY(list.show());
        auto *player =
            new TutorialPlayerScreen(QStringLiteral("dQw4w9WgXcQ"), QStringLiteral("T"), QString());
        list.fx.navigator->push(player);
        list.fx.settle();
        // Called directly, since the button's own path is covered by the test before.
        player->openVideo();
        QTRY_COMPARE(list.launcher->launched.size(), 1);
        QCOMPARE(list.launcher->launched.first(),
                 QUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")));
    }

    // With no video id to be found in the link, the page has neither an id nor a watch button, and
    // its title is the error title and not the one passed in.
    void aLinkWithoutAVideoIdShowsTheErrorPage() {
        ListPage list;
        QVERIFY(list.show());
        auto *player = new TutorialPlayerScreen(QStringLiteral("https://example.test/video"),
                                                QStringLiteral("Abuur akoon cusub"), QString());
        list.fx.navigator->push(player);
        list.fx.settle();
        QVERIFY(!player->videoId());
        QVERIFY(!player->watchButton());
        QCOMPARE(player->appBar()->titleLabel()->text(), QStringLiteral("Cilad"));
        QCOMPARE(player->invalidLinkState()->titleLabel()->text(),
                 QStringLiteral("Fadlan hubi in Link-ga YouTube-ka uu sax yahay."));
        // Calling it without an id must do nothing; the settling gives a wrongly started launch
        // time to be recorded.
        player->openVideo();
        list.fx.settle();
        QVERIFY(list.launcher->launched.isEmpty());
        list.fx.grab(QStringLiteral("tutorial-invalid-link"));
    }

    // Every new business home invites to the tutorials; "Daawado Hadda" opens them over the whole
    // window, on the navigator that holds the home, not in the home's content area.
    void theHomeInvitesToTheTutorials_data() {
        // Both rows share the path up to the two buttons and differ in the one that is pressed.
        QTest::addColumn<bool>("watch");
        QTest::newRow("later") << false;
        QTest::newRow("watch now") << true;
    }
    void theHomeInvitesToTheTutorials() {
        QFETCH(bool, watch);
        // This test needs a signed-in owner and the home below, so it uses the bare fixture and
        // not `ListPage`.
        testing::AppFixture fx({1280, 720});
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        auto *home = new HomeScreen;
        fx.navigator->push(home);
        // The home opens the invitation by itself as a route above it, so the test waits for the
        // route's name.
        QTRY_COMPARE(fx.navigator->topRoute().name, QStringLiteral("tutorialInvitation"));
        // The first load of the figures was started before.
        DashboardProvider *figures = fx.registry->read<DashboardProvider>();
        // Either state proves that loading has begun, so the check holds however fast the service
        // answers.
        QVERIFY(figures->isLoading() || figures->dashboardData());
        QWidget *card = fx.navigator->topPage();
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
                 QStringLiteral("Booqo Cashirada"));
        fx.grab(QStringLiteral("tutorial-invitation"));

        // A click beside the card does not close it.
        QWidget *scrim = fx.navigator->findChild<QWidget *>(QStringLiteral("navigatorScrim"));
        QVERIFY(scrim);
        // The scrim's own corner is clicked; a click at its default place, the centre, could land
        // where the card is.
        QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(5, 5));
        fx.settle();
        QCOMPARE(fx.navigator->topRoute().name, QStringLiteral("tutorialInvitation"));

        auto *button = card->findChild<QPushButton *>(watch ? QStringLiteral("watchNowButton")
                                                            : QStringLiteral("laterButton"));
        QCOMPARE(button->text(), watch ? QStringLiteral("Daawado Hadda") : QStringLiteral("Dib u dhig"));
        QTest::mouseClick(button, Qt::LeftButton);
        if (watch) {
            QTRY_VERIFY(qobject_cast<TutorialsScreen *>(fx.navigator->topPage()));
            // Two routes are the home and the tutorials: the invitation has left the stack and
            // does not wait below the list.
            QCOMPARE(fx.navigator->routeCount(), 2);
            // The home's inner navigator still has its one route, so the tutorials were not opened
            // inside the content area.
            QCOMPARE(home->contentNavigator()->routeCount(), 1);
        } else {
            QTRY_COMPARE(fx.navigator->topPage(), home);
            QCOMPARE(fx.navigator->routeCount(), 1);
        }
        // Nothing is remembered: the next home invites again.
        fx.navigator->pushAndRemoveUntil(new HomeScreen, {}, [](const RouteInfo &) { return false; });
        QTRY_COMPARE(fx.navigator->topRoute().name, QStringLiteral("tutorialInvitation"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the generated .moc file has to be
// included below it.
QUORVANE_TEST(TestTutorialsScreen)
#include "test_tutorials_screen.moc"
