// The fabric sale page over the seeded demo workshop: the field checks, the bodies sent, the total,
// the guarded send and its outcomes, the history's loads and the error text of a failed sale.
#include "app_fixture.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/money.h"
#include "data/finance/finance_provider.h"
#include "data/inventory/fabric_sale_provider.h"
#include "data/orders/new_order_item.h"
#include "manual_clock.h"
#include "pages/inventory/fabric_sale_screen.h"
#include "strict_json.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_controllers.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/page_catalogue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using fake::Json;
using fake::Response;
using fake::SeededService;
using testing::jsonOf;

namespace {

// Signs the owner in and puts the sale page on screen for one test. It keeps a reference to the
// fixture, so the fixture must be declared first and outlive it.
struct FabricFrame {
    testing::AppFixture &fx;
    // A QPointer turns null if the page is deleted, so it does not own the page or keep it alive.
    QPointer<FabricSaleScreen> page;
    // Shared with the page through setSearchClock(). Only search() advances it here, so a search
    // typed with type() alone stays pending.
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();

    // A failed sign-in or an unregistered page ends the whole test program through qFatal. A page
    // that does not come to rest only warns, and the test then goes on to its own checks.
    explicit FabricFrame(testing::AppFixture &fixture) : fx(fixture) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        page = qobject_cast<FabricSaleScreen *>(
            PageCatalogue::make(QStringLiteral("FabricSaleScreen"), QStringLiteral("Iibka Dharka (Fabric)")));
        if (!page)
            qFatal("the fabric sale page is not registered");
        // Handed over before the page is pushed, so that a search in any test waits on this clock
        // and not on real time.
        page->setSearchClock(clock);
        fx.navigator->push(new QWidget);
        fx.navigator->push(page);
        if (!rested())
            qWarning("the page did not load");
    }
    FabricSaleProvider *sales() const { return fx.registry->read<FabricSaleProvider>(); }
    // Waits until the accounts and the history have loaded and the account drop-down is filled, or
    // gives up after the five seconds qWaitFor allows. It looks at the current state only, so call
    // it after the step that starts a load.
    bool rested() const {
        const bool idle = QTest::qWaitFor([this] {
            const FinanceProvider *finance = fx.registry->read<FinanceProvider>();
            // Neither provider is loading before its first load starts either. Asking for accounts
            // and choices as well keeps the constructor from taking that moment for a finished
            // load.
            return !finance->isLoading() && !finance->accounts().isEmpty() && !sales()->isLoading() &&
                   !sales()->isLoadingMore() && !page->accountField()->params().choices.isEmpty();
        });
        fx.settle();
        return idle;
    }
    // The history requests of this fixture's service. Tests compare the size before and after a
    // step, or look at the last one.
    QList<fake::Request> reads() const {
        QList<fake::Request> gets;
        for (const fake::Request &request : fx.service.requestsTo(QStringLiteral("/fabric-sales")))
            gets.append(request);
        return gets;
    }
    QList<fake::Request> sends() const { return fx.service.requestsTo(QStringLiteral("/sell-fabric")); }
    // last() needs a non-empty list, so at least one history read must have happened. The query is
    // fully decoded, so the tests can compare it as plain text.
    QString lastQuery() const { return reads().last().query.toString(QUrl::FullyDecoded); }
    void type(AppTextField *field, const QString &text) { field->controller()->setText(text); }
    // Types a search and waits for its load.
    bool search(const QString &text) {
        type(page->searchField(), text);
        // With nothing pending, advancing the clock would start no load and rested() would report
        // the old state as success. Returning false makes the caller's QVERIFY fail here instead.
        if (!page->hasPendingSearch())
            return false;
        // Moves the clock by the page's own delay, so the search falls due without a real wait,
        // even if that constant changes.
        clock->advance(std::chrono::milliseconds(FabricSaleScreen::searchDelayMs));
        return rested();
    }
    // A material of branch 11 with 12 yards on hand, yards, price and the cash account.
    void fill(const QString &yards, const QString &price, std::optional<qint64> account = 1) {
        // The 12.0 is the stock that the yards are checked against: checks() expects 12 to pass
        // and 12.0001 to fail.
        page->chooseMaterial(1001, QStringLiteral("Cudbi 1"), 12.0, 0);
        type(page->yardsField(), yards);
        type(page->priceField(), price);
        // An empty optional leaves the sale without an account, which refusedBeforeSending()
        // needs.
        page->chooseAccount(account);
    }
};

} // namespace

// Each test that needs the page builds its own fixture and frame, so requests and sales are
// counted from a fresh start for every data row. Qt Test runs a slot once per row of the slot with
// the same name plus _data.
class TestFabricSaleScreen : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test and data row, when the test's local fixture is already destroyed.
    // Without it, shownToast() could find a message left by the row before.
    void cleanup() { AppToast::dismiss(); }

    // The drawer's entry opens the page; it loads the history afresh with nothing else.
    void opensFromTheCatalogue() {
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        // The whole query is compared, so a stray search, date or branch parameter would fail here
        // too.
        QCOMPARE(frame.lastQuery(), QString("page=1&per_page=20"));
        // One full page of the 45 sales that branchFilterAndPaging() counts to the end.
        QCOMPARE(frame.page->historyModel()->rowCount(), 20);
        QCOMPARE(frame.page->accountField()->params().choices.first().text, QString("Khasnadda (Cash)"));
        // isHidden() asks whether the field itself was hidden. isVisible() could also be false
        // merely because the history tab is not in front.
        QVERIFY(!frame.page->branchFilter()->isHidden());
    }

    // In a window 720 pixels high the summary and the filters scroll with the sales: at the top they
    // stand above the first sale; scrolled past them, the view is filled with sales.
    void historyScrollsAsOneList() {
        testing::AppFixture fx({900, 720});
        FabricFrame frame(fx);
        frame.page->tabs()->setIndex(FabricSaleScreen::historyTab);
        // Lets the layout finish after the tab change, since the checks below read real pixel
        // positions.
        fx.settle();
        RecordListView *view = frame.page->historyView();
        QWidget *header = view->listHeader();
        QVERIFY(header);
        for (QWidget *part : {static_cast<QWidget *>(frame.page->branchFilter()),
                              static_cast<QWidget *>(frame.page->searchField()),
                              frame.page->findChild<QWidget *>("fabricRevenue")})
            QVERIFY(part && header->isAncestorOf(part));
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        // visualRect() is in viewport coordinates, so at scroll position 0 the first sale must
        // start at or below the header's height.
        QVERIFY(view->visualRect(frame.page->historyModel()->index(0)).top() >= header->height());
        // Counts the rows that touch the viewport, even partly: each intersects() adds 0 or 1.
        const auto rowsInView = [&] {
            int shown = 0;
            for (int row = 0; row < frame.page->historyModel()->rowCount(); ++row)
                shown += view->visualRect(frame.page->historyModel()->index(row))
                             .intersects(view->viewport()->rect());
            return shown;
        };
        // Scrolls by exactly the header's height. A header 300 pixels high then has its top at
        // -300 and its bottom at -300 + 300 - 1 = -1, which is why the check below asks for less
        // than 0.
        view->verticalScrollBar()->setValue(header->height());
        fx.settle();
        QVERIFY(header->geometry().bottom() < 0);
        QVERIFY2(rowsInView() >= 3, qPrintable(QString::number(rowsInView())));
    }

    // Each failing row breaks one rule and expects its text under one field. Two empty error
    // columns mean that the form passes and one sale is sent.
    void checks_data() {
        QTest::addColumn<bool>("material");
        QTest::addColumn<QString>("yards");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("yardsError");
        QTest::addColumn<QString>("priceError");
        // A missing material is reported under the yards field, with the same text as a quantity
        // above the stock.
        QTest::newRow("no material") << false << "1"
                                     << "4"
                                     << "Kuma filna"
                                     << "";
        // Selling exactly the 12 yards on hand is allowed; the limit is inclusive.
        QTest::newRow("all the stock") << true << "12"
                                       << "4"
                                       << ""
                                       << "";
        // Guards against rounding before the comparison: 12.0001 rounded to two decimals would be
        // 12 and pass.
        QTest::newRow("a hair above") << true << "12.0001"
                                      << "4"
                                      << "Kuma filna"
                                      << "";
        QTest::newRow("yards empty") << true << ""
                                     << "4"
                                     << "Geli tirada"
                                     << "";
        // Zero yards is refused with the same text as junk, while a price of zero passes in the
        // last row.
        QTest::newRow("yards zero") << true << "0"
                                    << "4"
                                    << "Khalad"
                                    << "";
        QTest::newRow("yards junk") << true << "abc"
                                    << "4"
                                    << "Khalad"
                                    << "";
        QTest::newRow("price empty") << true << "1"
                                     << ""
                                     << ""
                                     << "Geli qiimaha";
        QTest::newRow("price negative") << true << "1"
                                        << "-5"
                                        << ""
                                        << "Khalad";
        QTest::newRow("price junk") << true << "1"
                                    << "abc"
                                    << ""
                                    << "Khalad";
        // Giving fabric away is a valid sale, so this row expects a request.
        QTest::newRow("price zero") << true << "1"
                                    << "0"
                                    << ""
                                    << "";
    }
    // The checks under the fields; a form that passes them is sent.
    void checks() {
        QFETCH(bool, material);
        QFETCH(QString, yards);
        QFETCH(QString, price);
        QFETCH(QString, yardsError);
        QFETCH(QString, priceError);
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        if (material)
            frame.page->chooseMaterial(1001, QStringLiteral("Cudbi 1"), 12.0, 0);
        frame.type(frame.page->yardsField(), yards);
        frame.type(frame.page->priceField(), price);
        frame.page->chooseAccount(1);
        const qsizetype before = frame.sends().size();
        // Runs the event loop until the submit coroutine ends, so the error texts and the request
        // count below are final.
        QCoro::waitFor(frame.page->submitSale());
        QCOMPARE(frame.page->yardsField()->errorText(), yardsError);
        QCOMPARE(frame.page->priceField()->errorText(), priceError);
        // "all the stock" expects one more request than before, "a hair above" the same number.
        QCOMPARE(frame.sends().size(), before + (yardsError.isEmpty() && priceError.isEmpty() ? 1 : 0));
    }

    void refusedBeforeSending_data() {
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QString>("message");
        QTest::newRow("no account") << false << "Fadlan dooro account-ka lacagta lagu shubayo.";
        QTest::newRow("transfer without a branch") << true << "Fadlan dooro Laanta wax iibsanaysa.";
    }
    // Covers the checks made after the field checks: with the drop-downs hidden the form passes,
    // and the page must still refuse with a toast and send nothing.
    void refusedBeforeSending() {
        QFETCH(bool, transfer);
        QFETCH(QString, message);
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        // The transfer row gets an account, so that it passes the account check and reaches the
        // one for the buyer branch.
        frame.fill("1", "4", transfer ? std::optional<qint64>(1) : std::nullopt);
        // Hidden fields are not checked: the accounts drop-down as while loading, the branch one as
        // with no other branch.
        frame.page->form()->setFieldShown(QStringLiteral("account_id"), false);
        frame.page->setSaleType(transfer);
        // Hidden after the sale type is set, so that the switch to a transfer cannot bring the
        // field back.
        frame.page->form()->setFieldShown(QStringLiteral("buyer_branch_id"), false);
        QCoro::waitFor(frame.page->submitSale());
        QCOMPARE(testing::shownToast(), message);
        QVERIFY(frame.sends().isEmpty());
    }

    // All rows sell 2.5 yards at a typed "4", which goes out as 4.0. The rows differ only in the
    // customer name and the buyer branch.
    void bodies_data() {
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        // An empty name is replaced by "Socoto"; in a transfer it is sent as null.
        QTest::newRow("walk-in, no name")
            << false << ""
            << QByteArray(R"({"inventory_id":1001,"yards":2.5,"price_per_yard":4.0,"account_id":1,)"
                          R"("customer_name":"Socoto","buyer_branch_id":null})");
        // Only a truly empty name is replaced. Blanks are neither trimmed nor taken as empty.
        QTest::newRow("name of blanks")
            << false << "  "
            << QByteArray(R"({"inventory_id":1001,"yards":2.5,"price_per_yard":4.0,"account_id":1,)"
                          R"("customer_name":"  ","buyer_branch_id":null})");
        QTest::newRow("transfer")
            << true << ""
            << QByteArray(R"({"inventory_id":1001,"yards":2.5,"price_per_yard":4.0,"account_id":1,)"
                          R"("customer_name":null,"buyer_branch_id":12})");
    }
    // The bodies at the service, byte for byte; after the sale the form is empty, the history is read
    // again without search, dates or branch while the controls keep them, and the history tab shows.
    void bodies() {
        QFETCH(bool, transfer);
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        // A search and a date range are set first, so that the reload after the sale has something
        // to leave out.
        QVERIFY(frame.search(QStringLiteral("Cudbi")));
        QCOMPARE(frame.lastQuery(), QString("page=1&per_page=20&search_query=Cudbi"));
        frame.page->applyDateRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
        QVERIFY(frame.rested());
        frame.fill("2.5", "4");
        QCOMPARE(frame.page->totalLabel()->text(), QString("$10.00"));
        // The type comes before the branch or the name, because switching it forgets both.
        frame.page->setSaleType(transfer);
        if (transfer) {
            QCOMPARE(frame.page->buyerBranchField()->params().choices.size(), 1); // the other branch
            frame.page->chooseBuyerBranch(12);
        } else {
            frame.type(frame.page->customerField(), name);
        }
        QCoro::waitFor(frame.page->submitSale());
        QCOMPARE(frame.sends().last().body, body);
        QCOMPARE(testing::shownToast(), QString("Iibka waa la guuleystay!"));
        QVERIFY(frame.rested());
        // Had the reload kept the filters, search_query, start_date and end_date would follow
        // here. The next two checks show that the controls still hold them.
        QCOMPARE(frame.lastQuery(), QString("page=1&per_page=20"));
        QCOMPARE(frame.page->searchField()->text(), QString("Cudbi"));
        QCOMPARE(frame.page->dateButton()->text(), QString("2026-01-01 – 2026-12-31"));
        QCOMPARE(frame.page->tabs()->index(), FabricSaleScreen::historyTab);
        QVERIFY(!frame.page->materialId());
        QCOMPARE(frame.page->yardsField()->text(), QString());
        QCOMPARE(frame.page->priceField()->text(), QString());
        QVERIFY(!frame.page->accountId());
        QVERIFY(!frame.page->isBranchTransfer());
        QCOMPARE(frame.page->totalLabel()->text(), QString("$0.00"));
        // The new sale is the first row of the history.
        QCOMPARE(frame.page->historyModel()->at(0).yardsSold, 2.5);
    }

    void total_data() {
        QTest::addColumn<QString>("yards");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("total");
        QTest::newRow("2.5 at 4") << "2.5"
                                  << "4"
                                  << "$10.00";
        // A price that is no number counts as zero in the total, with the yards still valid.
        QTest::newRow("price no number") << "2.5"
                                         << "abc"
                                         << "$0.00";
        // 0.333 × 3 = 0.999, which rounds to 1.00; cutting it off would show $0.99.
        QTest::newRow("a third") << "0.333"
                                 << "3"
                                 << "$1.00";
    }
    void total() {
        QFETCH(QString, yards);
        QFETCH(QString, price);
        QFETCH(QString, total);
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        frame.type(frame.page->yardsField(), yards);
        frame.type(frame.page->priceField(), price);
        QCOMPARE(frame.page->totalLabel()->text(), total);
    }

    // What the form shows is what the service books, in the history and on the account: quantity ×
    // price on the exact decimal product, rounded once, half away from zero.
    void theSaleRecordsWhatTheFormShows_data() {
        QTest::addColumn<QString>("yards");
        QTest::addColumn<QString>("price");
        QTest::addColumn<qint64>("cents");
        // The exact product is 8.325, a tie between 832 and 833 cents. Rounding half to even, or a
        // binary product slightly too low, would give 832.
        QTest::newRow("2.5 × 3.33") << "2.5"
                                    << "3.33" << qint64(833);
        // 0.225 is a tie as well: away from zero gives 23 cents, half to even 22.
        QTest::newRow("1.5 × 0.15") << "1.5"
                                    << "0.15" << qint64(23);
        // Half a cent becomes a whole one, so the smallest sale here is not booked as zero.
        QTest::newRow("0.5 × 0.01") << "0.5"
                                    << "0.01" << qint64(1);
        // 59.97 needs no rounding; a binary product cut to cents could lose one.
        QTest::newRow("3 × 19.99") << "3"
                                   << "19.99" << qint64(5997);
    }
    void theSaleRecordsWhatTheFormShows() {
        QFETCH(QString, yards);
        QFETCH(QString, price);
        QFETCH(qint64, cents);
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        FinanceProvider *finance = fx.registry->read<FinanceProvider>();
        // Reads the balance of account 1, the one fill() chooses, from the provider's loaded list.
        // It makes no request, so it is only as fresh as the last fetch.
        const auto cashBalance = [finance] {
            for (const FinancialAccount &account : finance->accounts())
                if (account.id == 1)
                    return Money::of(account.currentBalance);
            return Money();
        };
        const Money before = cashBalance();
        frame.fill(yards, price);
        const QString shown = format::money(Money::fromCents(cents));
        QCOMPARE(frame.page->totalLabel()->text(), shown);
        QCoro::waitFor(frame.page->submitSale());
        QCOMPARE(testing::shownToast(), QString("Iibka waa la guuleystay!"));
        QVERIFY(frame.rested());
        QCOMPARE(frame.page->historyModel()->at(0).totalAmount, Money::fromCents(cents));
        // Fetched again before the second reading, so that the balance comes from the service
        // after the sale.
        QCoro::waitFor(finance->fetchAccounts());
        // Comparing the difference keeps the test independent of the seeded balance.
        QCOMPARE(cashBalance() - before, Money::fromCents(cents));
    }

    // Switching the sale type forgets the buyer branch and the name.
    void switchingTheTypeForgets() {
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        frame.type(frame.page->customerField(), QStringLiteral("Caasha"));
        frame.page->setSaleType(true);
        QCOMPARE(frame.page->customerField()->text(), QString());
        frame.page->chooseBuyerBranch(12);
        // Goes to a walk-in sale and back, so the branch is checked in the type that uses it.
        frame.page->setSaleType(false);
        frame.page->setSaleType(true);
        // The page's value and the drop-down's shown value are checked apart, as clearing one need
        // not clear the other.
        QVERIFY(!frame.page->buyerBranchId());
        QVERIFY(!frame.page->buyerBranchField()->params().value);
    }

    void parseError_data() {
        QTest::addColumn<QByteArray>("errors"); // empty: none
        QTest::addColumn<QString>("text");
        // The test turns empty bytes into an empty optional, and the text is then the general
        // fallback.
        QTest::newRow("no map") << QByteArray() << "Cilad aan la garanayn.";
        // "general" wins even though another field stands before it.
        QTest::newRow("general") << QByteArray(R"({"yards":["x"],"general":"Xiriirka"})") << "Xiriirka";
        // Without "general" the first field in the order received is used, its list written in
        // brackets. Sorted keys would put "price" first and give "[C]".
        QTest::newRow("a field list") << QByteArray(R"({"yards":["A","B"],"price":["C"]})") << "[A, B]";
    }
    void parseError() {
        QFETCH(QByteArray, errors);
        QFETCH(QString, text);
        const std::optional<Json> read =
            errors.isEmpty() ? std::nullopt : std::optional<Json>(jsonOf(errors));
        QCOMPARE(FabricSaleScreen::parseError(read), text);
    }

    // A picked range reloads without the search text; the next refresh sends both.
    void rangeThenRefresh() {
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        QVERIFY(frame.search(QStringLiteral("Cudbi")));
        frame.page->applyDateRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
        QVERIFY(frame.rested());
        // The field still shows "Cudbi", yet the request for the new range carries no
        // search_query.
        QCOMPARE(frame.lastQuery(), QString("page=1&per_page=20&start_date=2026-01-01&end_date=2026-12-31"));
        QCOMPARE(frame.page->searchField()->text(), QString("Cudbi"));
        QCoro::waitFor(frame.page->refreshHistory());
        QCOMPARE(frame.lastQuery(),
                 QString("page=1&per_page=20&search_query=Cudbi&start_date=2026-01-01&end_date=2026-12-31"));
        QVERIFY(!frame.page->hasPendingSearch());
    }

    // F5 in the search field reads the history afresh with the search typed, at once.
    void f5ReadsTheHistoryAgain() {
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        frame.page->tabs()->setIndex(FabricSaleScreen::historyTab);
        fx.settle();
        QLineEdit *search = frame.page->searchField()->lineEdit();
        // The clock is not advanced, so this search stays pending and only F5 can send it.
        frame.type(frame.page->searchField(), QStringLiteral("Cudbi"));
        frame.page->activateWindow();
        search->setFocus();
        // Focus arrives only once the window is active, which can take some turns of the event
        // loop.
        QVERIFY(QTest::qWaitFor([&] { return search->hasFocus(); }));
        const qsizetype reads = frame.reads().size();
        QTest::keyClick(search, Qt::Key_F5);
        // Exactly one more read is expected, so F5 must not start a second load for the pending
        // search.
        QVERIFY(QTest::qWaitFor([&] { return frame.reads().size() == reads + 1; }));
        QCOMPARE(frame.lastQuery(), QString("page=1&per_page=20&search_query=Cudbi"));
        QVERIFY(!frame.page->hasPendingSearch());
        QVERIFY(frame.rested());
    }

    // The owner's branch filter reloads with the typed search; scrolling to the end loads the next page.
    void branchFilterAndPaging() {
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        frame.page->tabs()->setIndex(FabricSaleScreen::historyTab);
        frame.page->chooseFilterBranch(11);
        QVERIFY(frame.rested());
        QCOMPARE(frame.lastQuery(), QString("page=1&per_page=20&branch_id=11"));
        frame.page->chooseFilterBranch(std::nullopt);
        QVERIFY(frame.rested());
        // The first page is already loaded, so two scrolls to the end bring 20 + 20 + 5 = 45
        // sales.
        for (int page = 2; page <= 3; ++page) {
            QScrollBar *bar = frame.page->historyView()->verticalScrollBar();
            bar->setValue(bar->maximum());
            QVERIFY(QTest::qWaitFor([&] {
                // The size check protects lastQuery(). The "&" after the number keeps "page=2"
                // from matching a page such as 20.
                return frame.reads().size() > 0 &&
                       frame.lastQuery().startsWith(QStringLiteral("page=%1&").arg(page));
            }));
            // The new rows must be in before the next turn, because the scroll bar's maximum grows
            // with them.
            QVERIFY(frame.rested());
        }
        QCOMPARE(frame.page->historyModel()->rowCount(), 45);
    }

    // A double click sends one sale.
    void doubleClickSendsOnce() {
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        frame.fill("1", "3");
        // The 200 ms delay keeps the first sale under way while the second press comes.
        fx.service.once("POST", "/sell-fabric", Response::json(201, Json{{"message", "ok"}}).withDelay(200));
        // Calls the handler directly, so a disabled button cannot stop the second call; the guard
        // has to be in the send itself.
        frame.page->sendButton()->params().onPressed();
        frame.page->sendButton()->params().onPressed();
        QVERIFY(!frame.page->sendButton()->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return frame.page->tabs()->index() == FabricSaleScreen::historyTab; }));
        // Leaves time for a wrongly started second sale to reach the service before the count.
        QTest::qWait(50);
        QCOMPARE(frame.sends().size(), 1);
    }

    // A sale whose answer is lost says it may have gone through and reads the history again; the
    // form keeps what was typed.
    void unknownOutcome() {
        testing::AppFixture fx({900, 900});
        FabricFrame frame(fx);
        // Tells the demo service to drop the answer to the sale request. This must succeed before
        // the form is sent, or the sale would simply go through.
        QVERIFY(!testing::run(ApiClient::post(
                                  "/demo/answer-faults",
                                  Json{{"method", "POST"}, {"path", "/sell-fabric"}, {"faults", {"drop"}}}))
                     .error);
        frame.fill("1", "3");
        const qsizetype reads = frame.reads().size();
        QCoro::waitFor(frame.page->submitSale());
        QCOMPARE(testing::shownToast(), FabricSaleProvider::unknownOutcomeText);
        QVERIFY(frame.rested());
        // Asks for at least one new read, not an exact number.
        QVERIFY(frame.reads().size() > reads);
        QCOMPARE(frame.page->yardsField()->text(), QString("1"));
        // Still the form's tab; only a confirmed sale moves on to the history.
        QCOMPARE(frame.page->tabs()->index(), 0);
    }
};

QUORVANE_TEST(TestFabricSaleScreen)
#include "test_fabric_sale_screen.moc"
