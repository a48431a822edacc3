// The SMS centre, its bundle checkout and its sender-name request in the frame the program builds,
// against the seeded demo and scripted answers.
#include "app_fixture.h"
#include "core/http_transport.h"
#include "data/finance/finance_provider.h"
#include "data/sms/sms_provider.h"
#include "fake_service.h"
#include "manual_clock.h"
#include "pages/sms/sms_checkout_sheet.h"
#include "pages/sms/sms_dashboard_screen.h"
#include "pages/sms/sms_keys.h"
#include "pages/sms/sms_sender_request_dialog.h"
#include "platform/document_picker.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/navigation/page_catalogue.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <chrono>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// The common start of the page tests: the constructor shows the window, signs in as the owner,
// opens the centre and waits for its lists. A test then begins with one read of each list behind
// it and counts later requests from there.
struct SmsFrame {
    testing::AppFixture fx;
    // A QPointer, so it turns null if the page is deleted, and it stays null if the top page is
    // not the SMS centre. That is why tests check f.page first.
    QPointer<SmsDashboardScreen> page;
    // Request time-outs run on this clock, so they pass only when a test calls advance() and not
    // while the test waits.
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    std::shared_ptr<ScriptedDocumentPicker> picker = std::make_shared<ScriptedDocumentPicker>();

    explicit SmsFrame(QSize size = {1280, 720}) : fx(size) {
        // The clock and the picker go in before the sign-in, so that whatever the window requests
        // or opens from here on already uses them.
        setRequestTimeoutClockForTesting(clock);
        PlatformRegistry::registerFacility<DocumentPicker>(picker);
        // A QVERIFY here would only leave the constructor and let the test run on without a
        // session, so a failed sign-in ends the whole run.
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        // A blank page goes below, so that the centre has a page under it in the navigator.
        fx.navigator->push(new QWidget);
        // The drawer opens the centre by its route.
        fx.navigator->push(
            PageCatalogue::make(QStringLiteral("SmsDashboardScreen"), QStringLiteral("Xarunta SMS")));
        page = qobject_cast<SmsDashboardScreen *>(fx.navigator->topPage());
        // The first load starts once the page has shown.
        (void)QTest::qWaitFor([this] { return gets("/sms/purchase-history") == 1; });
        rest();
    }
    // The clock was set through a free function and would outlive this frame. It is taken out
    // here, before the members are destroyed, so that the next test does not inherit it.
    ~SmsFrame() { setRequestTimeoutClockForTesting(nullptr); }
    SmsProvider *sms() const { return fx.registry->read<SmsProvider>(); }
    // Waits until none of the watched loads is running. It returns at once if a load has not
    // started yet, so start the read first. A wait that runs out is not reported here; the checks
    // that follow in the test then fail.
    void rest() const {
        (void)QTest::qWaitFor([this] {
            // The profile is not among these conditions. A test that depends on a new balance has
            // to wait for the balance itself.
            return !sms()->isLoadingSenderNames() && !sms()->isLoadingPackages() &&
                   !sms()->isLoadingHistory() && !fx.registry->read<FinanceProvider>()->isLoading();
        });
        fx.settle();
    }
    // Searches the tab's whole widget tree by object name, and T narrows the result by type. With
    // no match the list is empty, so callers use value(0), which gives a null pointer, where the
    // list may be empty.
    template <typename T = QWidget>
    QList<T *> inTab(int index, const QString &name) const {
        return page->tabContent(index)->findChildren<T *>(name);
    }
    // Gives the labels in the order of the widget tree. Comparing the whole list therefore also
    // catches a badge too many.
    QStringList badges(QWidget *within) const {
        QStringList labels;
        for (const BusinessBadge *badge : within->findChildren<BusinessBadge *>())
            labels << badge->params().label;
        return labels;
    }
    // The count runs from the start of the frame, opening reads included. After one pull of the
    // history it gives 2, not 1.
    int gets(const QString &path) const { return fx.service.count(path); }
    // Looks at the method of each recorded request, so reads of the same path are left out.
    int posts(const QString &path) const {
        int count = 0;
        for (const fake::Request &request : fx.service.requestsTo(path))
            count += request.method == "POST" ? 1 : 0;
        return count;
    }
    // Opens the checkout of the bundle at the given row, counted from 0, by clicking as a user
    // would. Returns null if there is no such row or if the click led to another page.
    SmsCheckoutSheet *openCheckout(int row) {
        page->setCurrentTab(SmsDashboardScreen::packagesTab);
        fx.settle();
        const QList<QPushButton *> buy = inTab<QPushButton>(2, "sms-buy-package");
        // With the demo's three bundles row 3 gives null here, where at() would stop the program
        // on an index out of range.
        if (buy.size() <= row)
            return nullptr;
        buy.at(row)->click();
        fx.settle();
        // The cast comes before the wait, but the sheet is handed out only after the finance reads
        // have ended, so a test does not choose an account in the middle of a load.
        auto *sheet = qobject_cast<SmsCheckoutSheet *>(fx.navigator->topPage());
        (void)QTest::qWaitFor([this] { return !fx.registry->read<FinanceProvider>()->isLoading(); });
        fx.settle();
        return sheet;
    }
    SmsSenderRequestDialog *openRequest() {
        page->setCurrentTab(SmsDashboardScreen::senderTab);
        fx.settle();
        // The button is missing while a name is approved or pending. Callers get null then and
        // must check for it.
        if (!page->requestButton())
            return nullptr;
        page->requestButton()->click();
        fx.settle();
        return qobject_cast<SmsSenderRequestDialog *>(fx.navigator->topPage());
    }
};

// A file of the given name in a folder that lives as long as the test.
QString documentIn(const QTemporaryDir &dir, const QString &name) {
    // The file is closed and flushed when the local QFile goes out of scope. The result is the
    // full path, good only while the caller's folder exists, since QTemporaryDir removes it at its
    // end.
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write("%PDF-1.4\n");
    return file.fileName();
}

// The owner fills the checkout: branch 11, its wallet, EVC Plus and the payer's number.
void fillCheckout(SmsCheckoutSheet *sheet, const QString &phone) {
    // The branch comes first because choosing one clears the account; the other way round the
    // account would be lost. The tests choose the account again after rest(), when the reads that
    // the branch started are over.
    sheet->chooseBranch(11);
    sheet->chooseAccount(2);
    sheet->chooseMethod(QStringLiteral("EVC Plus"));
    sheet->phoneField()->lineEdit()->setText(phone);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Tests that need the program build their own SmsFrame, so request counts
// and open pages do not carry over.
class TestSmsPages : public QObject {
    Q_OBJECT

private slots:
    // The drawer's entry opens the centre, which reads the three lists and shows the balance.
    void theCentreShowsTheDemo() {
        SmsFrame f;
        QVERIFY(f.page);
        // Exactly one read each: a page that loaded its lists both when built and when shown would
        // give 2.
        QCOMPARE(f.gets("/sms/sender-names"), 1);
        QCOMPARE(f.gets("/sms/packages"), 1);
        QCOMPARE(f.gets("/sms/purchase-history"), 1);
        QCOMPARE(f.page->findChild<QLabel *>("sms-balance")->text(), "500 SMS");
        QCOMPARE(f.badges(f.page->balancePanel()),
                 (QStringList{"Magacyo la ansixiyey: 0", "Dhacaya: 2027-06-30"}));
        // The tab indexes used here and below: 1 holds the sender names, 2 the bundles and 3 the
        // purchase history.
        QCOMPARE(f.inTab(1, "sms-sender-panel").size(), 2);
        QCOMPARE(f.inTab(2, "sms-package-panel").size(), 3);
        QCOMPARE(f.inTab(3, "sms-purchase-panel").size(), 2);
        // Only the purchase with a reference shows one.
        QCOMPARE(f.inTab<QLabel>(3, "sms-purchase-reference").size(), 1);
        // A refused name with a reason shows it; "Rejected" with a capital R takes the warning tone.
        QCOMPARE(f.inTab(1, "sms-sender-reason").size(), 1);
        const QList<BusinessBadge *> statuses = f.page->tabContent(1)->findChildren<BusinessBadge *>();
        // Without this count a tab with no badges at all would pass the loop below.
        QCOMPARE(statuses.size(), 2);
        for (const BusinessBadge *status : statuses)
            QCOMPARE(status->params().tone, BusinessTone::warning);
        QVERIFY(f.page->requestButton());
        // "Iibso SMS" leads to the bundles.
        f.page->findChild<QPushButton *>("sms-buy")->click();
        // The tab and the strip are checked apart: the strip must mark the new tile and also clear
        // the one that was marked on opening.
        QCOMPARE(f.page->currentTab(), int(SmsDashboardScreen::packagesTab));
        QVERIFY(f.page->tabStrip()->tile(2)->isChecked());
        QVERIFY(!f.page->tabStrip()->tile(0)->isChecked());
    }

    // Each list is built only when what it shows changed: on opening, at most its state before the
    // reads, in the window's theme, its spinner and its rows; a reread of the bundles rebuilds the
    // bundles alone (spinner, rows), and a notice about the balance rebuilds nothing.
    void eachListIsBuiltOnlyWhenItChanges() {
        SmsFrame f;
        QVERIFY(f.page);
        // The limit is 3 lists times the 4 states named above, 12 builds. It is an upper bound, so
        // states that fall together and give fewer builds pass too.
        QVERIFY2(f.page->listBuilds() <= 12, qPrintable(QString::number(f.page->listBuilds())));
        // These pointers turn null when their panel is deleted, which is how the test tells a
        // rebuilt list from one left alone.
        const QPointer<QWidget> sender = f.inTab(1, "sms-sender-panel").value(0);
        const QPointer<QWidget> purchase = f.inTab(3, "sms-purchase-panel").value(0);
        const QPointer<QWidget> package = f.inTab(2, "sms-package-panel").value(0);
        QVERIFY(sender && purchase && package);

        int before = f.page->listBuilds();
        QCoro::waitFor(f.page->refreshTab(SmsDashboardScreen::packagesTab));
        f.rest();
        // One build for the spinner and one for the rows. A third would mean that another list, or
        // the profile read that follows the bundles, caused a build.
        QCOMPARE(f.page->listBuilds() - before, 2);
        QVERIFY(sender && purchase);
        // The old panel must still be the first one found in the tab, not merely still alive.
        QCOMPARE(f.inTab(1, "sms-sender-panel").value(0), sender.data());
        QCOMPARE(f.inTab(3, "sms-purchase-panel").value(0), purchase.data());
        QVERIFY(!package); // the bundles were built again
        QCOMPARE(f.inTab(2, "sms-package-panel").size(), 3);

        // The count is taken again, because the bundles have just added two builds.
        before = f.page->listBuilds();
        QCoro::waitFor(f.sms()->refreshProfile());
        f.fx.settle();
        // Since the count has not moved, the same starting value also serves for the change of
        // language below.
        QCOMPARE(f.page->listBuilds(), before);

        // A change of language builds the three again, in the new language.
        const QPointer<QWidget> shownSender = f.inTab(1, "sms-sender-panel").value(0);
        f.fx.theme->setLanguage("en");
        f.fx.settle();
        // At least one build for each of the three lists. More are allowed, so this does not fix
        // how many steps a change of language takes.
        QVERIFY(f.page->listBuilds() - before >= 3);
        QVERIFY(!shownSender);
    }

    // The request button shows only when no name is approved or pending and the names were read.
    void theRequestButton_data() {
        // Each row gives the answer to the next read of the names, whether the button should show
        // and how many names count as approved.
        QTest::addColumn<Response>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("approved");
        QTest::newRow("one pending") << Response::json(200,
                                                       Json::array({Json{{"id", 1}, {"status", "pending"}}}))
                                     << false << 0;
        // The status comes in capitals here and still counts as approved, so the comparison must
        // ignore case.
        QTest::newRow("one approved")
            << Response::json(200, Json::array({Json{{"id", 1}, {"status", "APPROVED"}}})) << false << 1;
        QTest::newRow("none") << Response::json(200, Json::array()) << true << 0;
        // An error leaves it unknown whether a name exists, so unlike the empty list it must not
        // offer the button.
        QTest::newRow("an error") << Response::json(500, Json{{"message", "Cilad"}}) << false << 0;
    }
    void theRequestButton() {
        QFETCH(Response, answer);
        QFETCH(bool, shown);
        QFETCH(int, approved);
        SmsFrame f;
        // The frame has already made its first read with the demo's names. This answer is used
        // once, by the refresh two lines below.
        f.fx.service.once("GET", "/sms/sender-names", answer);
        f.page->setCurrentTab(SmsDashboardScreen::senderTab);
        QCoro::waitFor(f.page->refreshTab(SmsDashboardScreen::senderTab));
        f.fx.settle();
        QCOMPARE(f.page->requestButton() != nullptr, shown);
        QCOMPARE(f.sms()->approvedSenderCount(), approved);
        // Only the error row gets here: the tab shows one error state, carrying the service's own
        // message.
        if (answer.status == 500) {
            const QList<BusinessEmptyState *> failed = f.inTab<BusinessEmptyState>(1, "sms-list-error");
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed.first()->params().message, "Cilad");
        }
    }

    void noRequestButtonWhileLoading() {
        SmsFrame f;
        // The gate holds the answer back until release(), which keeps the list in its loading
        // state for as long as the checks need.
        const auto gate = std::make_shared<fake::AnswerGate>();
        f.fx.service.once("GET", "/sms/sender-names", Response::json(200, Json::array()).heldBy(gate));
        f.page->refreshButton()->click();
        // Once one answer is held the request has reached the service, so the page is surely
        // loading when the button is looked for.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        f.fx.settle();
        QVERIFY(!f.page->requestButton());
        QCOMPARE(f.inTab(1, "sms-list-loading").size(), 1);
        gate->release();
        f.rest();
        // The released answer is an empty list, so the button comes back. Its absence before was
        // due to the loading alone.
        QVERIFY(f.page->requestButton());
    }

    void theTilesFollowTheWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("perRow");
        // The two widths lie one pixel apart on either side of the change from two tiles a row to
        // four.
        QTest::newRow("639") << 639 << 2;
        QTest::newRow("640") << 640 << 4;
    }
    void theTilesFollowTheWindow() {
        QFETCH(int, width);
        QFETCH(int, perRow);
        SmsFrame f(QSize(width, 720));
        f.fx.window->resize(width, 720);
        f.fx.settle();
        SmsTabStrip *strip = f.page->tabStrip();
        QCOMPARE(strip->tilesPerRow(), perRow);
        // 32 is the space at the two sides together and 8 the gap between tiles. A strip 640 wide
        // with four tiles gives (640 - 32 - 24) / 4 = 146; one 639 wide with two gives (639 - 32 -
        // 8) / 2 = 299, rounded down.
        QCOMPARE(strip->tileWidth(), (strip->width() - 32 - 8 * (perRow - 1)) / perRow);
        QVERIFY(strip->tileHeight() >= 56 && strip->tileHeight() <= 110);
        // 16 is the space above and below together, and a second row adds a tile and a gap of 8.
        // With tiles 56 high, one row makes 72 and two rows make 136.
        QCOMPARE(strip->height(), perRow == 4 ? strip->tileHeight() + 16 : 2 * strip->tileHeight() + 16 + 8);
        // Tile 3 is the last, so it shares the top edge of tile 0 only when all four stand in one
        // row.
        const bool oneRow = strip->tile(3)->y() == strip->tile(0)->y();
        QCOMPARE(oneRow, perRow == 4);
        // A screen reader must hear the tile as a button and learn from the selected state which
        // tab is open.
        QAccessibleInterface *tile = QAccessible::queryAccessibleInterface(strip->tile(0));
        QCOMPARE(tile->role(), QAccessible::Button);
        QVERIFY(tile->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(strip->tile(1))->state().selected);
    }

    // Pulling the history reads it alone; pulling the bundles reads them and then the profile.
    void aPullReadsItsTab() {
        SmsFrame f;
        // The sign-in may read the profile as well, so its reads are counted from here and not
        // from zero.
        const int profiles = f.gets("/profile");
        QCoro::waitFor(f.page->refreshTab(SmsDashboardScreen::historyTab));
        QCOMPARE(f.gets("/sms/purchase-history"), 2);
        QCOMPARE(f.gets("/sms/packages"), 1);
        QCOMPARE(f.gets("/profile"), profiles);
        QCoro::waitFor(f.page->refreshTab(SmsDashboardScreen::packagesTab));
        QCOMPARE(f.gets("/sms/packages"), 2);
        QCOMPARE(f.gets("/profile"), profiles + 1);
        // Neither pull touched the sender names: the count is still that of the opening.
        QCOMPARE(f.gets("/sms/sender-names"), 1);
    }

    // A balance of 0 hides the expiry.
    void anExpiryWithoutBalanceIsHidden() {
        SmsFrame f;
        // This changes the service's data behind the page's back. The page learns of it only
        // through the refresh below, which must therefore bring in the profile too.
        f.fx.demo->state().users[SeededService::ownerPhone()]["business"]["sms_limit"] = 0;
        QCoro::waitFor(f.page->refreshTab(SmsDashboardScreen::senderTab));
        f.fx.settle();
        QCOMPARE(f.page->findChild<QLabel *>("sms-balance")->text(), "0 SMS");
        // The expiry date is still in the service's data; only its badge is gone, while the other
        // badge stays.
        QCOMPARE(f.badges(f.page->balancePanel()), QStringList{"Magacyo la ansixiyey: 0"});
    }

    void checkoutAmounts_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("shownPrice");
        QTest::addColumn<QString>("tax");
        // The tax is 5% in both rows: 10.00 gives 0.50 and a total of 10.50. For 0.99 it is
        // 0.0495, shown as 0.05, and the total 1.0395 is shown as 1.04.
        QTest::newRow("10") << 10.0 << "$10.50"
                            << "$10.00"
                            << "$0.50";
        QTest::newRow("0.99") << 0.99 << "$1.04"
                              << "$0.99"
                              << "$0.05";
    }
    void checkoutAmounts() {
        QFETCH(double, price);
        QFETCH(QString, total);
        QFETCH(QString, shownPrice);
        QFETCH(QString, tax);
        // The texts come from static functions of the price alone, so no frame or sign-in is
        // needed.
        QCOMPARE(SmsCheckoutSheet::totalText(Money::of(price)), total);
        QCOMPARE(SmsCheckoutSheet::priceText(Money::of(price)), shownPrice);
        QCOMPARE(SmsCheckoutSheet::taxText(Money::of(price)), tax);
    }

    // The checks of the checkout, in their order, and a purchase that raises the balance shown.
    void theCheckoutChecksThenBuys() {
        SmsFrame f;
        SmsCheckoutSheet *sheet = f.openCheckout(1);
        QVERIFY(sheet);
        QVERIFY(sheet->findChild<AppChoiceField *>("sms-pay-account-null"));
        // A global account chosen before a branch fails the check.
        sheet->chooseAccount(1);
        sheet->chooseMethod("EVC Plus");
        sheet->phoneField()->lineEdit()->setText("252615550011");
        sheet->payButton()->click();
        // One click must mark both fields, so the checks do not stop at the first field that
        // fails.
        QCOMPARE(sheet->accountField()->errorText(), "Fadlan dooro xisaabta aad ka bixinayso");
        QCOMPARE(sheet->branchField()->errorText(), "Fadlan dooro laanta bixinaysa lacagta");
        QCOMPARE(f.posts("/sms/packages/purchase"), 0);
        // A branch clears the account and reads the accounts for it.
        const int reads = f.gets("/finance/accounts");
        sheet->chooseBranch(11);
        QVERIFY(!sheet->chosenAccount());
        // The field's name carries the branch, "null" before one is chosen and 11 now, so this
        // shows which branch the account choices belong to.
        QVERIFY(sheet->findChild<AppChoiceField *>("sms-pay-account-11"));
        QVERIFY(QTest::qWaitFor([&] { return f.gets("/finance/accounts") == reads + 1; }));
        QCOMPARE(f.fx.service.requestsTo("/finance/accounts").last().query.queryItemValue("branch_id"), "11");
        f.rest();
        // A phone of blanks fails.
        sheet->chooseAccount(2);
        sheet->phoneField()->lineEdit()->setText("   ");
        sheet->payButton()->click();
        QCOMPARE(sheet->phoneField()->errorText(), "Fadlan geli lambarkaaga");
        // "E-DAHAB" cannot be chosen; without a method the fields pass and the method is asked for.
        QVERIFY(!sheet->methodTiles().at(3)->isEnabled());
        sheet->chooseMethod("E-DAHAB");
        // A method that cannot be chosen leaves the earlier choice in place. The "-" stands in for
        // no choice, so that a failure prints readable text.
        QCOMPARE(sheet->chosenMethod().value_or("-"), "EVC Plus");
        SmsCheckoutSheet *fresh = nullptr;
        {
            // A method once chosen stays chosen, so the case without one needs a new sheet. The
            // first sheet is popped here and must not be used after this.
            f.fx.navigator->pop();
            f.fx.settle();
            fresh = f.openCheckout(1);
            QVERIFY(fresh);
            fresh->chooseBranch(11);
            f.rest();
            fresh->chooseAccount(2);
            fresh->methodTiles().at(3)->click();
            // The blanks around the number are there on purpose: the fields accept it, and the
            // request checked below must carry it trimmed.
            fresh->phoneField()->lineEdit()->setText(" 252615550011 ");
            fresh->payButton()->click();
            // This message stands in the sheet's own error label and not under a field, since the
            // fields have passed.
            QCOMPARE(fresh->errorLabel()->text(), "Fadlan dooro habka lacag bixinta");
            QCOMPARE(f.posts("/sms/packages/purchase"), 0);
        }
        fresh->methodTiles().at(0)->click();
        fresh->payButton()->click();
        fresh->payButton()->click(); // a second click while paying sends nothing
        // A purchase that succeeds closes the sheet by itself, which leaves the centre on top.
        QVERIFY(QTest::qWaitFor([&] { return f.fx.navigator->topPage() == f.page.data(); }));
        QCOMPARE(f.posts("/sms/packages/purchase"), 1);
        QVERIFY(f.fx.service.requestsTo("/sms/packages/purchase").last().json()["phone_number"] ==
                Json("252615550011"));
        QCOMPARE(testing::shownToast(), "Lacag bixinta waa lagu guuleystay. Xirmada SMS waa laguu shubay!");
        // The balance changes only after a further read, so the test waits for the label: the
        // demo's 500 plus the 500 of this bundle.
        QVERIFY(QTest::qWaitFor(
            [&] { return f.page->findChild<QLabel *>("sms-balance")->text() == "1000 SMS"; }));
    }

    void aRefusalWithoutMessage() {
        SmsFrame f;
        SmsCheckoutSheet *sheet = f.openCheckout(0);
        QVERIFY(sheet);
        fillCheckout(sheet, SeededService::smsRefusedPayerPhone());
        f.rest();
        sheet->chooseAccount(2);
        sheet->payButton()->click();
        // Both conditions are needed: the label is also empty before the answer comes, and the
        // sheet must have stopped paying.
        QVERIFY(
            QTest::qWaitFor([&] { return !sheet->isPaying() && !sheet->errorLabel()->text().isEmpty(); }));
        // The service gives no reason for this payer, so the sheet falls back on its own text. It
        // stays open, so the payer can try again.
        QCOMPARE(sheet->errorLabel()->text(), "Iibsashada way fashilantay.");
        QCOMPARE(f.fx.navigator->topPage(), sheet);
    }

    // While paying nothing closes the sheet. A purchase held past the time-out, or whose connection
    // drops, says its outcome is unknown; until the history and the profile were read again, paying
    // again sends nothing.
    void aPaymentOfUnknownOutcome_data() {
        QTest::addColumn<QString>("phone");
        QTest::newRow("held") << SeededService::smsHeldPayerPhone();
        QTest::newRow("dropped") << SeededService::smsDroppedPayerPhone();
    }
    void aPaymentOfUnknownOutcome() {
        QFETCH(QString, phone);
        SmsFrame f;
        SmsCheckoutSheet *sheet = f.openCheckout(0);
        QVERIFY(sheet);
        fillCheckout(sheet, phone);
        f.rest();
        sheet->chooseAccount(2);
        const int histories = f.gets("/sms/purchase-history");
        const auto gate = std::make_shared<fake::AnswerGate>();
        // The next read of the history is held, which keeps open the moment between the lost
        // answer and the end of the reread. The answer is built now, from the purchases as they
        // stand before the payment.
        f.fx.service.once("GET", "/sms/purchase-history",
                          Response::json(200, Json{{"data", f.fx.demo->state().smsPurchases}}).heldBy(gate));
        sheet->payButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return f.posts("/sms/packages/purchase") == 1; }));
        QVERIFY(sheet->isPaying());
        // The close button, Esc and the navigator's back are tried in turn. The sheet has to
        // refuse each of them, and maybePop() reports the refusal as false.
        QVERIFY(!sheet->closeButton()->isEnabled());
        sheet->closeButton()->click();
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!QCoro::waitFor(f.fx.navigator->maybePop()));
        f.fx.settle();
        QCOMPARE(f.fx.navigator->topPage(), sheet);
        // Only the held purchase needs the clock moved. A dropped connection ends the request by
        // itself.
        if (phone == SeededService::smsHeldPayerPhone()) {
            // After 30 seconds the purchase must still be waiting, and after 30 + 61 = 91 it must
            // have given up. Its time-out is thus longer than that of other requests.
            f.clock->advance(std::chrono::seconds(30)); // past the client's usual 20 seconds
            f.fx.settle();
            QVERIFY(sheet->isPaying());
            f.clock->advance(std::chrono::seconds(61));
        }
        // The history is being read again: paying again sends nothing.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        QVERIFY(sheet->isPaying());
        sheet->payButton()->click();
        // pay() is also called directly, because a disabled button would hide a missing guard
        // inside it.
        sheet->pay();
        f.fx.settle();
        QCOMPARE(f.posts("/sms/packages/purchase"), 1);
        gate->release();
        QVERIFY(QTest::qWaitFor([&] { return !sheet->isPaying(); }));
        QCOMPARE(sheet->errorLabel()->text(), SmsProvider::purchaseOutcomeUnknownText);
        // One reread and no more, counted from before the payment.
        QCOMPARE(f.gets("/sms/purchase-history"), histories + 1);
        QCOMPARE(f.fx.navigator->topPage(), sheet);
        // The demo's 500 plus the 100 of the first bundle. The held history was built before the
        // payment, so the new balance comes from the profile read.
        QCOMPARE(f.sms()->smsBalance(), 600); // the service booked it
    }

    void theSenderRequest() {
        SmsFrame f;
        QTemporaryDir dir;
        SmsSenderRequestDialog *dialog = f.openRequest();
        QVERIFY(dialog);
        // Blanks only.
        dialog->nameField()->lineEdit()->setText("    ");
        dialog->sendButton()->click();
        QCOMPARE(dialog->nameField()->errorText(), "Fadlan gali magaca");
        // Typing stops at 11 characters, blanks included.
        QTest::keyClicks(dialog->nameField()->lineEdit(), QStringLiteral(" HODANSHOP X"));
        // The field still held the four blanks from before, so it is emptied to count the 11
        // characters from the start.
        dialog->nameField()->lineEdit()->clear();
        QTest::keyClicks(dialog->nameField()->lineEdit(), QStringLiteral(" HODANSHOP XYZ"));
        // One blank, the nine letters of HODANSHOP and one more blank make 11, so "XYZ" is
        // dropped.
        QCOMPARE(dialog->nameField()->lineEdit()->text(), " HODANSHOP ");
        // No file.
        dialog->sendButton()->click();
        // The name now passes, although it has blanks at both ends, so the missing file is the
        // next thing reported.
        QCOMPARE(dialog->errorLabel()->text(), "Fadlan soo shub shatiga ganacsiga (License)");
        QCOMPARE(f.posts("/sms/sender-name"), 0);
        // A file, then a cancelled file dialog keeps it.
        f.picker->answer = documentIn(dir, "shati.pdf");
        QCoro::waitFor(dialog->pickFile());
        // Without an answer the scripted picker acts like a file dialog that was cancelled.
        f.picker->answer.reset();
        QCoro::waitFor(dialog->pickFile());
        QCOMPARE(dialog->fileLabel()->text(), "shati.pdf");
        QCOMPARE(f.picker->asked.last(), (QStringList{"pdf", "jpg", "jpeg", "png"}));
        // A refusal keeps the dialog open with the service's reason.
        f.fx.service.once(
            "POST", "/sms/sender-name",
            Response::json(200, Json{{"success", false}, {"message", "Magacan waa la qaatay."}}));
        // The service answers with status 200 but "success" false. The dialog must go by the body
        // here, not by the status alone.
        dialog->sendButton()->click();
        QVERIFY(
            QTest::qWaitFor([&] { return !dialog->isSending() && !dialog->errorLabel()->text().isEmpty(); }));
        QCOMPARE(dialog->errorLabel()->text(), "Magacan waa la qaatay.");
        QCOMPARE(f.fx.navigator->topPage(), dialog);
        // Accepted: the trimmed name and the file's own name go out; the tab shows it pending.
        dialog->sendButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return f.fx.navigator->topPage() == f.page.data(); }));
        const fake::Request sent = f.fx.service.requestsTo("/sms/sender-name").last();
        QCOMPARE(QString::fromUtf8(sent.part("sender_name")->data), "HODANSHOP");
        QCOMPARE(sent.part("license_document")->fileName, "shati.pdf");
        QCOMPARE(testing::shownToast(), "Codsigaaga si guul leh ayaa loo diray.");
        f.rest();
        // The demo's two names plus the new one. As the new one is pending, the request button
        // goes away.
        QCOMPARE(f.inTab(1, "sms-sender-panel").size(), 3);
        QVERIFY(!f.page->requestButton());
    }

    // A licence over the upload limit is named under the file as soon as it is chosen and nothing is
    // sent; a smaller one takes its place and goes out, with the dialog busy while it uploads.
    void aLicenceOverTheLimitIsRefusedBeforeSending() {
        SmsFrame f;
        QTemporaryDir dir;
        SmsSenderRequestDialog *dialog = f.openRequest();
        QVERIFY(dialog);
        dialog->nameField()->lineEdit()->setText("HODAN");
        QFile large(dir.filePath("scan.pdf"));
        QVERIFY(large.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused. resize() sets the
        // length without writing the content.
        QVERIFY(large.resize(maxUploadFileBytes + 1)); // sparse
        large.close();
        f.picker->answer = large.fileName();
        QCoro::waitFor(dialog->pickFile());
        QVERIFY(dialog->fileErrorLabel()->isVisible());
        QCOMPARE(dialog->fileErrorLabel()->text(), "Faylku wuu ka weyn yahay 10 MB. Dooro fayl ka yar.");
        dialog->sendButton()->click();
        f.fx.settle();
        // The refusal must come before any request, so the events are settled first to let a
        // wrongly started one show up.
        QCOMPARE(f.posts("/sms/sender-name"), 0);
        QVERIFY(!dialog->isSending());

        QFile fits(dir.filePath("scan-small.pdf"));
        QVERIFY(fits.open(QIODevice::WriteOnly));
        // A file of exactly the limit is still allowed, so together with the one above this pins
        // the edge.
        QVERIFY(fits.resize(maxUploadFileBytes));
        fits.close();
        f.picker->answer = fits.fileName();
        QCoro::waitFor(dialog->pickFile());
        QVERIFY(!dialog->fileErrorLabel()->isVisible());
        const auto gate = std::make_shared<fake::AnswerGate>();
        f.fx.service.once("POST", "/sms/sender-name",
                          Response::json(201, Json{{"success", true}}).heldBy(gate));
        dialog->sendButton()->click();
        // Checked straight after the click, with no wait between: the dialog must be busy before
        // the upload begins, or a second click could send it twice.
        QVERIFY(dialog->isSending());
        QVERIFY(dialog->spinner()->isVisible());
        // The wait is longer than the usual 5 seconds because the whole 10 MB body has to arrive
        // before the answer is held.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }, 20000));
        gate->release();
        QVERIFY(QTest::qWaitFor([&] { return f.fx.navigator->topPage() == f.page.data(); }));
        const fake::Request sent = f.fx.service.requestsTo("/sms/sender-name").last();
        // The size as received shows that the file went out whole.
        QCOMPARE(sent.part("license_document")->data.size(), maxUploadFileBytes);
    }

    // While the request is on its way, neither "Jooji", Esc nor the back key closes the dialog.
    void theRequestCannotBeClosedWhileSending() {
        SmsFrame f;
        QTemporaryDir dir;
        SmsSenderRequestDialog *dialog = f.openRequest();
        QVERIFY(dialog);
        dialog->nameField()->lineEdit()->setText("HODAN");
        f.picker->answer = documentIn(dir, "shati.png");
        QCoro::waitFor(dialog->pickFile());
        const auto gate = std::make_shared<fake::AnswerGate>();
        f.fx.service.once("POST", "/sms/sender-name",
                          Response::json(201, Json{{"success", true}}).heldBy(gate));
        dialog->sendButton()->click();
        // Waiting for the held answer makes sure the request is really on its way when the closing
        // is tried.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        // The cancel button is hidden while sending, not just disabled, and the navigator's back
        // is refused as well.
        QVERIFY(!dialog->cancelButton()->isVisible());
        QVERIFY(!QCoro::waitFor(f.fx.navigator->maybePop()));
        QCOMPARE(f.fx.navigator->topPage(), dialog);
        gate->release();
        // Once the answer is in, the dialog closes by itself, so the block ends with the request.
        QVERIFY(QTest::qWaitFor([&] { return f.fx.navigator->topPage() == f.page.data(); }));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included at the
// end, where the class is already known.
QUORVANE_TEST(TestSmsPages)
#include "test_sms_pages.moc"
