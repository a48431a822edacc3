// The drawer of the business home: who sees which entries, the search, where the entries open their
// pages, the privacy link, the invitation, the dark-mode switch and the sign-out.
#include "app_fixture.h"
#include "core/app_config.h"
#include "core/localization_tables.h"
#include "fake_service.h"
#include "pages/home/business_actions.h"
#include "pages/home/main_drawer.h"
#include "test_main.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"
#include "ui/navigation/placeholder_page.h"
#include "ui/navigation/session_exit.h"
#include <platform/share_sheet.h>
#include <platform/url_launcher.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using fake::Json;
using fake::SeededService;

namespace {

// The drawer in the home's two arrangements: beside a content navigator (permanent), or inside the
// content navigator's first page (sliding). The content navigator is the one desktopNavigatorKey names.
struct DrawerFrame {
    // The frame borrows the fixture, so each test declares the fixture first. Locals are destroyed
    // in reverse order, which means the frame's destructor still runs while the fixture is alive.
    testing::AppFixture &fx;
    // These are QPointers because the widgets belong to their Qt parents or to a navigator, not to
    // the frame. Each turns null when its widget is destroyed, so a test can check that the drawer
    // is gone and topTitle() can cope with a missing content navigator.
    QPointer<QWidget> page;
    QPointer<Navigator> content;
    QPointer<QWidget> dashboard;
    QPointer<MainDrawer> drawer;
    int closeRequests = 0;
    // It stays at -1 until the drawer asks to close, and also reads -1 if the content navigator is
    // already gone at that moment. A value of 1 means the dashboard was still the sole route.
    int routesWhenClosing = -1; // the content navigator's routes when the drawer asked to close

    // The dashboard is pushed before the drawer exists, so the content navigator starts with one
    // route. The route counts in the tests build on that: 1 means just the dashboard, 2 means one
    // page was opened over it.
    DrawerFrame(testing::AppFixture &fixture, bool embedded) : fx(fixture) {
        page = new QWidget;
        page->setObjectName(QStringLiteral("homeFrame"));
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        content = new Navigator(page);
        dashboard = new QWidget;
        dashboard->setObjectName(QStringLiteral("dashboardPage"));
        content->push(dashboard);
        // The drawer is not given the content navigator. It has to reach it through this shared
        // key, so the key must be attached before a tap can open a page inside the frame.
        desktopNavigatorKey()->attach(content);
        // The permanent drawer is a sibling of the content navigator inside the home page, so
        // pages pushed there leave it standing. The sliding drawer is a child of the dashboard,
        // the navigator's first page, and therefore sits beneath whatever is pushed next.
        if (embedded) {
            drawer = new MainDrawer(true, page);
            row->addWidget(drawer);
        } else {
            drawer = new MainDrawer(false, dashboard);
            auto *column = new QHBoxLayout(dashboard);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(drawer);
            column->addStretch(1);
            drawer->setFixedWidth(304);
        }
        row->addWidget(content, 1);
        // This is the first connection made to closeRequested. Directly connected slots run in
        // connection order, so the route count is read before any handler a test adds later. Using
        // the drawer as context object ends the connection when the drawer is destroyed.
        QObject::connect(drawer, &MainDrawer::closeRequested, drawer, [this] {
            ++closeRequests;
            routesWhenClosing = content ? content->routeCount() : -1;
        });
        fx.navigator->push(page);
        fx.settle();
    }
    // The key outlives the frame, so it is detached here or the next test would find a navigator
    // from this one. The key is fetched anew instead of being remembered: after a sign-out it is a
    // different object, and the current one is what gets cleared.
    ~DrawerFrame() { desktopNavigatorKey()->attach(nullptr); }

    // A missing entry fails the test, but QVERIFY2 returns from tap() alone, so the caller still
    // runs its next line. The button is not touched after the click, because settling may destroy
    // the drawer and the button with it.
    void tap(const QString &key) {
        QAbstractButton *button = drawer->entryButton(key);
        QVERIFY2(button, qPrintable(key));
        QTest::mouseClick(button, Qt::LeftButton);
        fx.settle();
    }
    // The whole text is replaced in one step, not typed key by key, so going from "ba" to "ban"
    // counts as one change. Setting the text the field already holds would raise no change at all.
    void search(const QString &text) {
        drawer->searchField()->lineEdit()->setText(text);
        fx.settle();
    }
    // The title of the page on top: a placeholder's, or the app bar's of a page that exists.
    QString topTitle() const {
        // A placeholder's title, else the title of the page's app bar, else the page's name.
        QWidget *top = content ? content->topPage() : nullptr;
        if (auto *placeholder = qobject_cast<PlaceholderPage *>(top))
            return placeholder->title();
        // Without a content navigator, or with no page on it, top is null and the result is an
        // empty string. A page that has no app bar anywhere among its children answers with its
        // object name.
        auto *bar = top ? top->findChild<PageAppBar *>() : nullptr;
        return bar ? bar->params().title : top ? top->objectName() : QString();
    }
};

// A signed-out session holder showing a user record: enough for what the drawer reads.
void showUser(testing::AppFixture &fx, const QString &role,
              const QString &name = QStringLiteral("Cali Xasan")) {
    // A null role or name leaves the field out of the record, while an empty but non-null string
    // is written as an empty field. The header test relies on this difference to check a missing
    // full_name and an empty one separately.
    Json user{{"id", 40}, {"status", "active"}};
    if (!role.isNull())
        user["role"] = role.toStdString();
    if (!name.isNull())
        user["full_name"] = name.toStdString();
    fx.auth->updateUser(user);
    fx.settle();
}

// Returns the keys of the entry buttons below a group's body, in the order findChildren yields
// them. A null body gives an empty list, so a role without the group compares equal to an expected
// empty list. The prefix "drawer-entry-" has 13 characters, so mid(13) turns
// "drawer-entry-accounts" into "accounts".
QStringList childEntries(QWidget *groupBody) {
    QStringList keys;
    if (!groupBody)
        return keys;
    for (QAbstractButton *button : groupBody->findChildren<QAbstractButton *>())
        if (button->objectName().startsWith(QLatin1String("drawer-entry-")))
            keys << button->objectName().mid(13);
    return keys;
}

// The order counts, because the lists are compared element by element with shownEntries(). Entries
// inside a closed group belong here too: accounts is expected while the finance group is still
// shut. Being listed is therefore not the same as being visible on screen.
const QStringList ownerEntries{
    "dashboard", "customers", "orders",   "debtors",   "fabric-sales", "material-usage",
    "accounts",  "expenses",  "reports",  "warehouse", "suppliers",    "marketplace-items",
    "tutorials", "sms",       "settings", "privacy",   "share",        "sign-out"};

// Works on its own copy and keeps the order of what remains. The 18 owner entries lose reports and
// marketplace-items to become the 16 of a branch manager, and those lose accounts to become the 15
// of the other staff.
QStringList without(QStringList list, const QStringList &gone) {
    for (const QString &key : gone)
        list.removeAll(key);
    return list;
}

} // namespace

// Each test that needs a drawer builds its own fixture and frame, so user, language, theme and
// routes start afresh for each data row. The usual order is to build the frame, show the window,
// then set the user, which means the drawer must follow changes made after it was built.
class TestMainDrawer : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and data row, also when a check failed and returned early. The
    // toast and the page catalogue outlive the fixture. The sign-out test registers a builder that
    // captures its local variables by reference, so leaving it in place would let a later test
    // call into a dead stack frame.
    void cleanup() {
        AppToast::dismiss();
        PageCatalogue::add<pages::AccountRouter>(nullptr);
    }

    // ---- who sees what ----

    void entriesFollowTheRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("financeGroup"); // empty: no group at all
        QTest::addColumn<bool>("marketSection");

        const QStringList business = without(ownerEntries, {"reports", "marketplace-items"});
        const QStringList staff = without(business, {"accounts"});
        // Production workers have a list of their own instead of a shortened owner list, because
        // my-work appears for them alone. They get no finance or inventory group.
        const QStringList worker{"dashboard", "my-work", "tutorials", "privacy", "share", "sign-out"};
        QTest::newRow("owner") << "owner" << ownerEntries << QStringList{"accounts", "expenses", "reports"}
                               << true;
        QTest::newRow("branch manager")
            << "branch_manager" << business << QStringList{"accounts", "expenses"} << false;
        QTest::newRow("admin") << "admin" << staff << QStringList{"expenses"} << false;
        // A role text the drawer does not know, and a record with no role at all, must both end
        // with the same entries as an admin: no accounts, no reports and no market section.
        QTest::newRow("role not listed") << "cashier" << staff << QStringList{"expenses"} << false;
        QTest::newRow("no role") << QString() << staff << QStringList{"expenses"} << false;
        QTest::newRow("tailor") << "tailor" << worker << QStringList{} << false;
        QTest::newRow("cutter") << "cutter" << worker << QStringList{} << false;
        QTest::newRow("finisher") << "finisher" << worker << QStringList{} << false;
    }
    void entriesFollowTheRole() {
        QFETCH(QString, role);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, financeGroup);
        QFETCH(bool, marketSection);
        testing::AppFixture fx;
        DrawerFrame frame(fx, true);
        QVERIFY(fx.show());
        showUser(fx, role);

        QCOMPARE(frame.drawer->shownEntries(), entries);
        // The data has no column for the inventory group. Both groups come and go together, so an
        // empty finance list also says that the inventory header and the finance and stock section
        // label must be missing.
        const bool hasGroups = !financeGroup.isEmpty();
        // Headers are looked up by a key prefix ending in a dash, "finance-", whereas the body's
        // object name ends in plain "finance". The two spellings cannot be swapped.
        QCOMPARE(frame.drawer->groupHeader("finance-") != nullptr, hasGroups);
        QCOMPARE(frame.drawer->groupHeader("inventory-") != nullptr, hasGroups);
        QCOMPARE(childEntries(frame.drawer->findChild<QWidget *>("drawer-group-body-finance")),
                 financeGroup);
        QCOMPARE(frame.drawer->findChild<QLabel *>("drawer-section-market") != nullptr, marketSection);
        QCOMPARE(frame.drawer->findChild<QLabel *>("drawer-section-finance-stock") != nullptr, hasGroups);
        // The fixed rows stand for everyone.
        QVERIFY(frame.drawer->findChild<QLabel *>("drawer-section-daily-work"));
        QVERIFY(frame.drawer->findChild<QLabel *>("drawer-section-help"));
        QVERIFY(frame.drawer->darkModeSwitch());
        QVERIFY(frame.drawer->findChild<QLabel *>("belvantorFooter"));
        // Both groups start closed without a search.
        QVERIFY(!frame.drawer->isGroupOpen("finance-"));
        // The worker rows reach this line as well, so isGroupOpen() has to answer false for a
        // group that does not exist, not just for one that is closed.
        QVERIFY(!frame.drawer->isGroupOpen("inventory-"));
    }

    // Two real sign-ins follow each other on the same drawer, first a worker and then the owner.
    // The second comparison is exact, so an entry left over from the worker, such as my-work,
    // would make it fail.
    void signedInAccountsSeeTheirOwnDrawer() {
        testing::AppFixture fx;
        DrawerFrame frame(fx, true);
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::workerPhone()));
        fx.settle();
        QCOMPARE(frame.drawer->shownEntries(),
                 (QStringList{"dashboard", "my-work", "tutorials", "privacy", "share", "sign-out"}));
        QCOMPARE(frame.drawer->entryButton("my-work")->text(), QString("Shaqooyinkeyga"));

        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        fx.settle();
        QCOMPARE(frame.drawer->shownEntries(), ownerEntries);
        QCOMPARE(frame.drawer->shownName(), QString("Hodan Cali"));
        QCOMPARE(frame.drawer->avatar()->text(), QString("H"));
        QCOMPARE(frame.drawer->shownEmail(), QString("hodan@example.so"));
        QVERIFY(frame.drawer->findChild<QWidget *>("drawer-profile-header"));
    }

    void headerFallsBackForMissingFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("letter");
        QTest::newRow("no full_name") << QString() << "Quorvane User"
                                      << "Q";
        QTest::newRow("empty full_name") << ""
                                         << "Quorvane User"
                                         << "Q";
        QTest::newRow("lower-case name") << "xaliimo"
                                         << "xaliimo"
                                         << "X";
    }
    // The avatar letter is taken from the name that is shown, not from the raw field: with no name
    // it is the "Q" of the fallback. It is upper-cased as well, so "xaliimo" gives "X".
    void headerFallsBackForMissingFields() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, letter);
        testing::AppFixture fx;
        DrawerFrame frame(fx, true);
        QVERIFY(fx.show());
        showUser(fx, "owner", name);
        QCOMPARE(frame.drawer->shownName(), shown);
        QCOMPARE(frame.drawer->avatar()->text(), letter);
        QCOMPARE(frame.drawer->shownEmail(), AppConfig::contactEmail()); // the record has no "email"
        QCOMPARE(frame.drawer->versionLabel(), "V " + AppConfig::version());
        // isVisible() is true just when the parents are shown too, so this check depends on the
        // window having been shown above.
        QVERIFY(frame.drawer->findChild<QLabel *>("drawerVersion")->isVisible());
    }

    void textsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("so dashboard") << "so"
                                      << "dashboard"
                                      << "Dulmar"
                                      << "Aragti guud ee ganacsigaaga";
        QTest::newRow("so settings") << "so"
                                     << "settings"
                                     << "Dejimaha"
                                     << "Nidaami ganacsigaaga";
        QTest::newRow("so privacy") << "so"
                                    << "privacy"
                                    << "Siyaasadda sirta"
                                    << "Akhri siyaasadda sirta";
        QTest::newRow("en dashboard") << "en"
                                      << "dashboard"
                                      << "Dashboard"
                                      << "Your business at a glance";
        QTest::newRow("en orders") << "en"
                                   << "orders"
                                   << "Orders"
                                   << "Create and track orders";
        QTest::newRow("en reports") << "en"
                                    << "reports"
                                    << "Reports"
                                    << "Profit, loss and outstanding balances";
        QTest::newRow("en accounts") << "en"
                                     << "accounts"
                                     << "Financial accounts"
                                     << "Manage mobile money, cash and bank accounts";
        QTest::newRow("en sign-out") << "en"
                                     << "sign-out"
                                     << "Sign out"
                                     << "Sign out securely";
    }
    // The language changes while the drawer is already on screen, so its texts must be renewed in
    // place. The entry is looked up by its key, which does not depend on the language, and after
    // the change, because a button fetched earlier might have been replaced. Accounts and reports
    // can be read here although their group is closed.
    void textsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        testing::AppFixture fx;
        DrawerFrame frame(fx, true);
        QVERIFY(fx.show());
        showUser(fx, "owner");
        fx.theme->setLanguage(language);
        fx.settle();
        QAbstractButton *entry = frame.drawer->entryButton(key);
        QVERIFY(entry);
        QCOMPARE(entry->text(), title);
        // The subtitle is read through the accessible description, so an entry must publish it
        // there in addition to painting it.
        QCOMPARE(entry->accessibleDescription(), subtitle);
        QCOMPARE(frame.drawer->searchField()->lineEdit()->placeholderText(),
                 language == "en" ? QString("Find a page") : QString("Raadi qaybta aad rabto"));
    }

    // ---- search ----

    void searchFiltersTheEntries_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("bank, owner") << "owner"
                                     << "so"
                                     << "bank" << QStringList{"accounts"};
        QTest::newRow("bank, branch manager") << "branch_manager"
                                              << "so"
                                              << "bank" << QStringList{"accounts"};
        // The search works within what the role may see. An admin has no accounts entry, so the
        // word that finds it for an owner or a branch manager finds nothing here.
        QTest::newRow("bank, admin") << "admin"
                                     << "so"
                                     << "bank" << QStringList{};
        QTest::newRow("trimmed and lower-cased") << "owner"
                                                 << "so"
                                                 << "  DULMAR " << QStringList{"dashboard"};
        // Subtitles are searched as well as titles: reports matches because its English subtitle
        // reads "Profit, loss and outstanding balances", while its title does not contain the
        // word.
        QTest::newRow("English display form") << "owner"
                                              << "en"
                                              << "outstanding" << QStringList{"debtors", "reports"};
        // Entries handed over as Somali source texts still match a Somali word in English...
        QTest::newRow("Somali word, orders") << "owner"
                                             << "en"
                                             << "dalab" << QStringList{"orders"};
        QTest::newRow("Somali word, usage") << "owner"
                                            << "en"
                                            << "yardi" << QStringList{"material-usage"};
        QTest::newRow("Somali word, reports") << "owner"
                                              << "en"
                                              << "deymaha" << QStringList{"reports"};
        QTest::newRow("Somali word, worker") << "tailor"
                                             << "en"
                                             << "shaqo" << QStringList{"my-work"};
        // ...the translated ones do not.
        QTest::newRow("Somali word, customers") << "owner"
                                                << "en"
                                                << "macaamiisha" << QStringList{};
        QTest::newRow("nothing") << "owner"
                                 << "so"
                                 << "zzzz" << QStringList{};
    }
    void searchFiltersTheEntries() {
        QFETCH(QString, role);
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(QStringList, entries);
        testing::AppFixture fx;
        DrawerFrame frame(fx, true);
        QVERIFY(fx.show());
        showUser(fx, role);
        fx.theme->setLanguage(language);
        frame.search(typed);

        // The drawer reports the text in the form used for matching, so "  DULMAR " is expected
        // back as "dulmar". That is how it can match the title "Dulmar".
        QCOMPARE(frame.drawer->searchText(), typed.trimmed().toLower());
        QCOMPARE(frame.drawer->shownEntries(), entries);
        // What the search never hides.
        QVERIFY(frame.drawer->findChild<QLabel *>("drawer-section-daily-work"));
        QVERIFY(frame.drawer->findChild<QLabel *>("drawer-section-help"));
        QVERIFY(frame.drawer->darkModeSwitch());
        QVERIFY(frame.drawer->findChild<QLabel *>("belvantorFooter"));
        QVERIFY(!frame.drawer->findChildren<QWidget *>("drawerDivider").isEmpty());
        // The tailor row has no groups to check. For the other roles the groups must exist and be
        // open even when the search matches nothing inside them, as with "zzzz" or an admin's
        // "bank".
        if (!isProductionWorker(roleFromText(role))) {
            QVERIFY(frame.drawer->isGroupOpen("finance-"));
            QVERIFY(frame.drawer->isGroupOpen("inventory-"));
        }
    }

    void groupsOpenWhileSearchingAndCloseWhenCleared() {
        testing::AppFixture fx;
        DrawerFrame frame(fx, true);
        QVERIFY(fx.show());
        showUser(fx, "owner");

        // Opened by hand, a group stays open through a language change (the same key)...
        QTest::mouseClick(frame.drawer->groupHeader("finance-"), Qt::LeftButton);
        QVERIFY(frame.drawer->isGroupOpen("finance-"));
        fx.theme->setLanguage("en");
        fx.settle();
        QVERIFY(frame.drawer->isGroupOpen("finance-"));
        QVERIFY(!frame.drawer->isGroupOpen("inventory-"));

        // ...while every change of the search text makes both groups anew: open during a search.
        frame.search("ba");
        QVERIFY(frame.drawer->isGroupOpen("finance-") && frame.drawer->isGroupOpen("inventory-"));
        // Closing a group by hand during a search lasts until the text changes. The next change,
        // from "ba" to "ban", has to open it again.
        QTest::mouseClick(frame.drawer->groupHeader("finance-"), Qt::LeftButton);
        QVERIFY(!frame.drawer->isGroupOpen("finance-"));
        frame.search("ban");
        QVERIFY(frame.drawer->isGroupOpen("finance-"));
        QCOMPARE(frame.drawer->shownEntries(), QStringList{"accounts"});
        // shownEntries() also lists entries of closed groups, so the visibility check is what
        // proves that the match can actually be seen.
        QVERIFY(frame.drawer->entryButton("accounts")->isVisible());

        // Clearing the text counts as a change too, so both groups are made anew and start closed.
        // That the finance group was opened by hand before the search is not remembered.
        frame.search("");
        QVERIFY(!frame.drawer->isGroupOpen("finance-"));
        QVERIFY(!frame.drawer->isGroupOpen("inventory-"));
        QCOMPARE(frame.drawer->shownEntries(), ownerEntries);
    }

    // ---- taps ----

    void permanentDrawerOpensPagesInTheContentArea_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("group"); // the group to open first; empty at the top level
        QTest::addColumn<QString>("title");
        QTest::newRow("customers") << "customers"
                                   << ""
                                   << "Macaamiisha";
        QTest::newRow("orders") << "orders"
                                << ""
                                << "Dalabyada";
        QTest::newRow("accounts") << "accounts"
                                  << "finance-"
                                  << "Koontooyinka maaliyadda";
        QTest::newRow("warehouse") << "warehouse"
                                   << "inventory-"
                                   << "Maareynta bakhaarka";
        QTest::newRow("market items") << "marketplace-items"
                                      << ""
                                      << "Dharkeyga";
        QTest::newRow("tutorials") << "tutorials"
                                   << ""
                                   << "Casharrada & Caawimaadda";
        // The title column holds the title of the opened page, which can differ from the entry's
        // own text: the settings entry reads "Dejimaha", its page "Dejinta".
        QTest::newRow("settings") << "settings"
                                  << ""
                                  << "Dejinta";
    }
    void permanentDrawerOpensPagesInTheContentArea() {
        QFETCH(QString, key);
        QFETCH(QString, group);
        QFETCH(QString, title);
        testing::AppFixture fx;
        DrawerFrame frame(fx, true);
        QVERIFY(fx.show());
        showUser(fx, "owner");
        if (!group.isEmpty()) {
            // The button already exists while its group is closed and is merely hidden. Opening
            // the group first matters, because a simulated click needs a button that is really on
            // screen.
            QVERIFY(!frame.drawer->entryButton(key)->isVisible());
            QTest::mouseClick(frame.drawer->groupHeader(group), Qt::LeftButton);
            QVERIFY(frame.drawer->entryButton(key)->isVisible());
        }
        frame.tap(key);
        // Two routes are the dashboard and the one page just opened. The check on the outer
        // navigator below shows that the page went into the content area and did not cover the
        // home.
        QCOMPARE(frame.content->routeCount(), 2);
        QCOMPARE(frame.topTitle(), title);
        QCOMPARE(fx.navigator->topPage(), frame.page.data()); // the home itself stays
        QCOMPARE(frame.closeRequests, 0);
        QVERIFY(frame.drawer); // the permanent drawer stays
    }

    void dashboardEntryAndEditButton() {
        testing::AppFixture fx;
        DrawerFrame frame(fx, true);
        QVERIFY(fx.show());
        showUser(fx, "owner");

        QTest::mouseClick(frame.drawer->editButton(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(frame.topTitle(), QString("Maaree Profile-kaaga"));
        QCOMPARE(frame.drawer->editButton()->toolTip(), QString("Beddel Profile-kaaga"));
        frame.tap("customers");
        frame.tap("sms");
        // Four routes are the dashboard, the profile page from the edit button, customers and sms.
        // Pages stack up in the permanent arrangement, so a tap does not replace the page opened
        // before it.
        QCOMPARE(frame.content->routeCount(), 4);

        frame.tap("dashboard"); // every page of the content area closes
        QCOMPARE(frame.content->routeCount(), 1);
        QCOMPARE(frame.content->topPage(), frame.dashboard.data());

        // Without a content navigator nothing happens.
        desktopNavigatorKey()->attach(nullptr);
        // The drawer must look the key up at the moment of the tap. Had it kept the navigator from
        // an earlier tap, customers would open here, since the navigator itself is still alive and
        // merely detached.
        frame.tap("customers");
        QCOMPARE(frame.content->routeCount(), 1);
    }

    void slidingDrawerClosesBeforeThePageOpens() {
        testing::AppFixture fx;
        DrawerFrame frame(fx, false);
        QVERIFY(fx.show());
        showUser(fx, "owner");
        // The host lets the drawer go once it has asked to close.
        QObject::connect(frame.drawer, &MainDrawer::closeRequested, frame.drawer, &QObject::deleteLater);

        // This tap closes the drawer, deletes it and opens a page. Deletion is deferred, but the
        // page must still open when the drawer is on its way out, so the opening may not depend on
        // the drawer staying alive.
        frame.tap("debtors");
        QCOMPARE(frame.closeRequests, 1);
        QCOMPARE(frame.routesWhenClosing, 1);     // closed first...
        QCOMPARE(frame.content->routeCount(), 2); // ...then the page opened inside the content area
        QCOMPARE(frame.topTitle(), QString("Maamulka Deymaha"));
        QVERIFY(!frame.drawer);
    }

    // The dashboard already lies under the sliding drawer and is the sole route, so the entry has
    // nothing to pop or push and just asks once to be closed.
    void slidingDashboardEntryOnlyCloses() {
        testing::AppFixture fx;
        DrawerFrame frame(fx, false);
        QVERIFY(fx.show());
        showUser(fx, "owner");
        frame.tap("dashboard");
        QCOMPARE(frame.closeRequests, 1);
        QCOMPARE(frame.content->routeCount(), 1);
    }

    // ---- privacy, invitation, dark mode ----

    void privacyLinkOpensOrSaysItCannot_data() {
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<bool>("opens");
        QTest::newRow("permanent, opens") << true << true;
        QTest::newRow("permanent, fails") << true << false;
        QTest::newRow("sliding, fails") << false << false;
    }
    void privacyLinkOpensOrSaysItCannot() {
        QFETCH(bool, embedded);
        QFETCH(bool, opens);
        testing::AppFixture fx;
        auto launcher = std::make_shared<RecordingUrlLauncher>();
        launcher->opens = opens;
        // The test keeps its own shared pointer to the launcher, so it can read the recorded
        // addresses after the drawer has used the registered one.
        PlatformRegistry::registerFacility<UrlLauncher>(launcher);
        DrawerFrame frame(fx, embedded);
        QVERIFY(fx.show());
        showUser(fx, "owner");
        frame.tap("privacy");

        QCOMPARE(launcher->launched, QList<QUrl>{QUrl(AppConfig::privacyUrl())});
        // The permanent drawer has nothing to close and must not ask, while the sliding one asks
        // exactly once, even when the link then fails to open.
        QCOMPARE(frame.closeRequests, embedded ? 0 : 1);
        QCOMPARE(frame.content->routeCount(), 1);
        if (opens) {
            // Success is silent. This check would also trip over a toast left by an earlier test,
            // which is one reason cleanup() dismisses it.
            QVERIFY(!AppToast::current());
        } else {
            QVERIFY(AppToast::current());
            QCOMPARE(AppToast::current()->message(),
                     QString("Kama furi karno link-ga. Fadlan mar kale isku day."));
            QCOMPARE(AppToast::current()->type(), ToastType::Error); // a failure looks like one
        }
    }

    void invitationIsHandedToTheShareLayer() {
        testing::AppFixture fx;
        auto sheet = std::make_shared<RecordingShareSheet>();
        PlatformRegistry::registerFacility<ShareSheet>(sheet);
        DrawerFrame frame(fx, false);
        QVERIFY(fx.show());
        showUser(fx, "owner");
        fx.theme->setLanguage("en");
        fx.settle();
        frame.tap("share");

        QCOMPARE(frame.closeRequests, 1);
        // Not translated: the Somali invitation and the download page, in either language.
        QCOMPARE(sheet->shared, QStringList{invitationKey()});
        QVERIFY(sheet->shared.first().startsWith("Ku soo biir Quorvane"));
        QVERIFY(sheet->shared.first().endsWith(AppConfig::downloadUrl()));
        QVERIFY(AppToast::current());
        // The toast follows the chosen language although the invitation does not: with English
        // set, the message is English while the shared text stays Somali.
        QVERIFY(AppToast::current()->message().startsWith("Invitation copied"));
    }

    void clipboardShareSheetCopiesTheText() {
        ClipboardShareSheet sheet;
        QCOMPARE(sheet.shareText(QStringLiteral("Ku soo biir")), ShareSheet::Outcome::Copied);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Ku soo biir"));
        // A null text must be reported as a failure, so callers cannot take an empty share for a
        // finished copy.
        QCOMPARE(sheet.shareText(QString()), ShareSheet::Outcome::Failed);
    }

    void darkModeSwitchSetsTheModeForGood_data() {
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("after"); // AppThemeMode after the click
        QTest::newRow("system light -> dark") << false << false << int(AppThemeMode::Dark);
        QTest::newRow("system dark -> light") << true << true << int(AppThemeMode::Light);
    }
    void darkModeSwitchSetsTheModeForGood() {
        QFETCH(bool, systemDark);
        QFETCH(bool, checked);
        QFETCH(int, after);
        testing::AppFixture fx;
        // The system's brightness is set before the drawer is built. The theme still follows the
        // system at that point, so the switch has to come up in the matching position.
        fx.appearance->setDark(systemDark);
        DrawerFrame frame(fx, false);
        QVERIFY(fx.show());
        showUser(fx, "owner");
        QCOMPARE(fx.theme->themeMode(), AppThemeMode::System);
        QCOMPARE(frame.drawer->darkModeSwitch()->isChecked(), checked);
        // The row is looked up again on each call instead of being stored, because a theme change
        // may rebuild it and leave an old pointer dangling.
        const auto row = [&] { return frame.drawer->findChild<QAbstractButton *>("drawer-dark-mode-row"); };
        // The switch names what it turns on: "dark mode" is on exactly while the dark theme shows.
        QCOMPARE(row()->text(), QString("Qaabka Madoow"));
        QCOMPARE(fx.theme->isDarkMode(), checked);

        QTest::mouseClick(frame.drawer->darkModeSwitch(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(int(fx.theme->themeMode()), after);
        QCOMPARE(frame.drawer->darkModeSwitch()->isChecked(), !checked);
        QCOMPARE(row()->text(), QString("Qaabka Madoow"));
        QCOMPARE(fx.theme->isDarkMode(), !checked);
        QCOMPARE(frame.closeRequests, 0); // the drawer stays open

        // The row itself toggles as well; the system's brightness no longer matters.
        QTest::mouseClick(row(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(fx.theme->isDarkMode(), checked);
        // With a light system, the first click chose dark and the second, on the row, chose light.
        // Turning the system dark now must leave the theme light. A theme that had fallen back to
        // following the system would switch here.
        fx.appearance->setDark(!systemDark);
        fx.settle();
        QCOMPARE(fx.theme->isDarkMode(), checked);
    }

    // ---- sign-out ----

    void signOutDropsTheSessionThenCleansUp() {
        testing::AppFixture fx;
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        // Three preferences are planted to see which survive: the language and the intake draft
        // must be kept, the report filter must be erased. Without the filter, a clean-up that
        // deletes nothing would pass.
        fx.prefs->setValue(QStringLiteral("app_language"), QStringLiteral("so"));
        fx.prefs->setValue(QStringLiteral("stock_intake_draft"), QStringLiteral("{}"));
        fx.prefs->setValue(QStringLiteral("last_report_filter"), QStringLiteral("month"));
        // Empty means the router page has not been built yet, which is what the wait below looks
        // for. A plain bool could not tell "not yet" from "the token was still there".
        std::optional<bool> tokenGoneAtCleanUp;
        // Building the router page serves as the probe for the clean-up: the builder notes whether
        // the token is gone at that moment. It must be registered before the tap, and its label is
        // recognised later by its object name as the page on top.
        PageCatalogue::add<pages::AccountRouter>([&](const pages::AccountRouter &) {
            tokenGoneAtCleanUp = !fx.auth->token().has_value();
            auto *router = new QLabel(QStringLiteral("router"));
            router->setObjectName(QStringLiteral("accountRouter"));
            return router;
        });
        DrawerFrame frame(fx, false);
        QVERIFY(fx.show());
        // Holding the old key keeps it alive through the sign-out. Otherwise a new key could be
        // allocated at the same address and the comparison below would prove nothing.
        const std::shared_ptr<NavigatorKey> keyBefore = desktopNavigatorKey();
        const int before = fx.service.count(QStringLiteral("/logout"));

        frame.tap("sign-out");
        QCOMPARE(frame.closeRequests, 1);
        QVERIFY(QTest::qWaitFor([&] { return tokenGoneAtCleanUp.has_value(); }));
        QVERIFY(*tokenGoneAtCleanUp); // the session was dropped before the clean-up ran
        QCOMPARE(fx.auth->status(), AuthStatus::Unauthenticated);
        // The logout request is counted against the number before the tap and waited for
        // separately. The test thus asks for exactly one more request, without fixing when it
        // arrives relative to the local clean-up.
        QVERIFY(QTest::qWaitFor([&] { return fx.service.count(QStringLiteral("/logout")) == before + 1; }));
        QVERIFY(desktopNavigatorKey() != keyBefore); // a fresh, empty content area for the next sign-in
        QVERIFY(!desktopNavigatorKey()->navigator());
        // The home and its content pages must be gone, not covered: with the router as the sole
        // route there is no way back into the signed-out home.
        QCOMPARE(fx.navigator->routeCount(), 1);
        QCOMPARE(fx.navigator->topPage()->objectName(), QString("accountRouter"));
        QVERIFY(fx.prefs->text(QStringLiteral("app_language")).has_value());
        QVERIFY(fx.prefs->text(QStringLiteral("stock_intake_draft")).has_value());
        QVERIFY(!fx.prefs->text(QStringLiteral("last_report_filter")).has_value());
    }

    // ---- pictures ----

    // QUORVANE_SHOT_DIR=... keeps pictures of the drawer in both themes and languages.
    void rendersInBothThemesAndLanguages() {
        // With the variable unset the directory is empty and no file is written, but the drawing
        // and the colour check below still run.
        const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR");
        testing::AppFixture fx({1100, 900});
        DrawerFrame frame(fx, true);
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        // Two themes and two languages give four pictures, all from the same drawer, so each pass
        // also checks that it repaints after a live change.
        for (const bool dark : {false, true}) {
            for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
                fx.theme->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
                fx.theme->setLanguage(language);
                fx.settle();
                const QImage shot = frame.drawer->grab().toImage();
                QVERIFY(!shot.isNull());
                // The header stands in the primary container colour of the theme shown.
                const QColor expected = AppTheme::forMode(dark).colors.primaryContainer;
                // One pixel is sampled, 6 in from the right edge and 6 down from the top, so the
                // header must cover that corner with its plain background. Moving content there
                // would break the test without the colour being wrong.
                QCOMPARE(shot.pixelColor(frame.drawer->width() - 6, 6).rgb(), expected.rgb());
                if (!dir.isEmpty())
                    shot.save(
                        QStringLiteral("%1/drawer_%2_%3.png").arg(dir, dark ? "dark" : "light", language));
            }
        }
        // The loop ends on dark and English, so the search picture is taken in that state.
        // Changing the text makes both groups anew and open, whatever the click before did.
        if (!dir.isEmpty()) {
            QTest::mouseClick(frame.drawer->groupHeader("finance-"), Qt::LeftButton);
            frame.search("ba");
            frame.drawer->grab().save(dir + "/drawer_search.png");
        }
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included below, after the full class definition.
QUORVANE_TEST(TestMainDrawer)
#include "test_main_drawer.moc"
