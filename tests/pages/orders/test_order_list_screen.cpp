// The order list page over the seeded demo workshop: the card badges and the status chip (two tone
// tables), the title and filters per role, the two-column filters from 620 pixels, the search on
// submit, the status and branch filters and the next pages.
#include "app_fixture.h"
#include "data/orders/order_provider.h"
#include "pages/orders/order_list_screen.h"
#include "pages/orders/order_status_chip.h"
#include "test_main.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/record_list_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

using fake::SeededService;

namespace {

// An order list page pushed for one signed-in user, with helpers to wait for it and read what it
// asked of the service. The fixture is held by reference, so it has to be declared before this
// frame and outlive it; the page is a QPointer, which turns null if the page is deleted.
struct OrderListFrame {
    testing::AppFixture &fx;
    QPointer<OrderListScreen> page;

    // The phone number decides the role. Signing in comes before the page is built, because the
    // title and the branch filter depend on who is signed in.
    explicit OrderListFrame(testing::AppFixture &fixture, const QString &phone = SeededService::ownerPhone())
        : fx(fixture) {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        page = new OrderListScreen;
        fx.navigator->push(page);
        fx.settle();
    }
    OrderProvider *provider() const { return fx.registry->read<OrderProvider>(); }
    bool settled() const {
        // The request count covers the moment before the first load, when the provider is idle but
        // has read nothing. After that first read only the two loading flags matter, so a later
        // call is useful only once the action before it has started its load. On a timeout the
        // result is false, which the callers verify.
        const bool rested = QTest::qWaitFor([this] {
            return fx.service.count(QStringLiteral("/orders")) > 0 && !provider()->isLoading() &&
                   !provider()->isLoadingMore();
        });
        fx.settle();
        return rested;
    }
    // Holds the requests to the path since the fixture began, oldest first: first() is the opening
    // load and last() the latest one.
    QList<fake::Request> reads() const { return fx.service.requestsTo(QStringLiteral("/orders")); }
    int rows() const { return page->model()->rowCount(); }
    void choose(AppChoiceField *field, int index) {
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so the signal is emitted by hand to act like a real pick.
        field->comboBox()->setCurrentIndex(index);
        emit field->comboBox()->activated(index);
        fx.settle();
    }
};

// Only the fields that decide the badges vary. The dates are optional so that a missing date and
// an empty text can be told apart.
OrderGroup orderWith(const QString &status, qint64 daysOverdue, std::optional<QString> needed,
                     std::optional<QString> paymentDue) {
    OrderGroup order;
    order.id = 1;
    order.status = status;
    order.daysOverdue = daysOverdue;
    order.neededDate = std::move(needed);
    order.paymentDueDate = std::move(paymentDue);
    return order;
}

} // namespace

class TestOrderListScreen : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, so a toast from one run does
    // not stay up into the next.
    void cleanup() { AppToast::dismiss(); }

    // One status can have different tones on the card and on the chip: work in progress is neutral
    // on the card but a warning on the chip, and an order ready for collection is primary on the
    // card but success on the chip. An empty status falls back to neutral in both.
    void theTwoToneTables_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<BusinessTone>("card");
        QTest::addColumn<BusinessTone>("chip");
        QTest::newRow("ready for cutting")
            << "Diyaar u ah Jarjarid" << BusinessTone::neutral << BusinessTone::primary;
        QTest::newRow("in progress") << "Gacanta lagu hayaa" << BusinessTone::neutral << BusinessTone::warning;
        QTest::newRow("ready for collection")
            << "Diyaar u ah Qaadasho" << BusinessTone::primary << BusinessTone::success;
        QTest::newRow("completed") << "Dhamaaday" << BusinessTone::success << BusinessTone::success;
        QTest::newRow("cancelled") << "La Joojiyay" << BusinessTone::warning << BusinessTone::warning;
        QTest::newRow("awaiting details")
            << "Macluumaad Sugaha" << BusinessTone::neutral << BusinessTone::neutral;
        QTest::newRow("empty") << "" << BusinessTone::neutral << BusinessTone::neutral;
    }
    void theTwoToneTables() {
        QFETCH(QString, status);
        QFETCH(BusinessTone, card);
        QFETCH(BusinessTone, chip);
        QCOMPARE(OrderListScreen::cardStatusTone(status), card);
        QCOMPARE(OrderStatusChip::chipTone(status), chip);
        // The widget has to take its tone from the same table, show the status text unchanged and
        // carry no icon.
        OrderStatusChip widget(status);
        QCOMPARE(widget.params().tone, chip);
        QCOMPARE(widget.params().label, status);
        QVERIFY(widget.params().icon.isNull());
    }

    // The badges after the status: the overdue one, else the date one (the promised payment before
    // the promised day), else none.
    void cardBadges_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("overdue");
        QTest::addColumn<QString>("needed"); // "-": none
        QTest::addColumn<QString>("paymentDue");
        QTest::addColumn<QStringList>("texts");
        // The order also has a needed date, but being 3 days late wins and only the overdue badge
        // follows the status.
        QTest::newRow("overdue") << "Gacanta lagu hayaa" << 3 << "2024-03-01" << "-"
                                 << QStringList{"Gacanta lagu hayaa", "Dhaaftay 3 maalin"};
        // A completed order is not reported as late even with 5 days overdue, so its date is shown
        // instead, with the time of day cut off: "2024-03-01 00:00:00" becomes 01-03-2024.
        QTest::newRow("completed and late: the date")
            << "Dhamaaday" << 5 << "2024-03-01 00:00:00" << "-" << QStringList{"Dhamaaday", "Balan: 01-03-2024"};
        // Both dates are present and the payment one is taken, although the needed date is
        // earlier.
        QTest::newRow("a payment promised") << "Dhamaaday" << 0 << "2024-01-01" << "2024-03-05"
                                            << QStringList{"Dhamaaday", "Deyn: 05-03-2024"};
        // The day is expected as written. Converting midnight UTC to a zone west of it would give
        // 30-04-2024.
        QTest::newRow("a date-time with zone") << "Dhamaaday" << 0 << "-" << "2024-05-01T00:00:00.000000Z"
                                               << QStringList{"Dhamaaday", "Deyn: 01-05-2024"};
        // A text that cannot be read as a date is shown as it came instead of being dropped.
        QTest::newRow("a date that is no date") << "Diyaar u ah Jarjarid" << 0 << "berri" << "-"
                                                << QStringList{"Diyaar u ah Jarjarid", "Balan: berri"};
        QTest::newRow("empty texts count as none")
            << "Diyaar u ah Jarjarid" << 0 << "" << "" << QStringList{"Diyaar u ah Jarjarid"};
        QTest::newRow("no dates") << "Diyaar u ah Jarjarid" << 0 << "-" << "-" << QStringList{"Diyaar u ah Jarjarid"};
    }
    void cardBadges() {
        QFETCH(QString, status);
        QFETCH(int, overdue);
        QFETCH(QString, needed);
        QFETCH(QString, paymentDue);
        QFETCH(QStringList, texts);
        // A dash in the table becomes a missing value, while "" stays a present but empty text, so
        // the last two rows reach the code as different input and must give the same result.
        const auto given = [](const QString &text) {
            return text == u"-" ? std::nullopt : std::optional<QString>(text);
        };
        const OrderGroup order = orderWith(status, overdue, given(needed), given(paymentDue));
        // Takes the place of the translator: the Somali source text is kept and {v0} filled in, so
        // that 3 days give "Dhaaftay 3 maalin" whatever language is set.
        const auto badges = OrderListScreen::cardBadges(order, [](const QString &source, const QString &v0) {
            return QString(source).replace(QStringLiteral("{v0}"), v0);
        });
        QStringList shown;
        for (const RecordCardBadge &badge : badges)
            shown << badge.text;
        QCOMPARE(shown, texts);
        // Badge 0 is the status, so the tone under test is at index 1. The text comparison above
        // has already returned if that badge is absent where it is expected.
        if (overdue >= 1 && status != u"Dhamaaday")
            QCOMPARE(badges.at(1).tone, BusinessTone::warning);
        else if (badges.size() > 1)
            QCOMPARE(badges.at(1).tone, BusinessTone::neutral);
    }

    // The owner: every branch at first, the filters taken by each first-page load, the search sent
    // on submit only, the next pages with the same filters.
    void theOwnerFiltersSearchesAndPages() {
        testing::AppFixture fx({900, 760});
        OrderListFrame list(fx);
        QVERIFY(list.settled());
        // The whole raw query is compared, which proves that unset filters and an empty search are
        // left out and not sent as empty values.
        QCOMPARE(list.reads().first().rawQuery, QByteArray("page=1"));
        QCOMPARE(list.rows(), 15);
        QCOMPARE(list.page->shell()->appBar()->titleLabel()->text(), QString("Dalabyada"));
        QVERIFY(list.page->branchFilter()->isVisible());
        // The branch names arrive with a read of their own, so the count is retried until they are
        // in.
        QTRY_COMPARE(list.page->branchFilter()->comboBox()->count(), 3); // every branch + the two
        fx.grab("order_list_so");

        // The next page keeps the filters.
        QScrollBar *bar = list.page->shell()->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        // Waiting for the second request has to come before settled(), which could otherwise
        // return at once because the first read already satisfies it.
        QTRY_COMPARE(list.reads().size(), 2);
        QVERIFY(list.settled());
        QCOMPARE(list.reads().last().rawQuery, QByteArray("page=2"));
        // Two pages of 15 rows: the second is added to the first and does not replace it.
        QCOMPARE(list.rows(), 30);

        // Typing sends nothing; Enter sends the trimmed text.
        QLineEdit *edit = list.page->shell()->searchField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, " Xaliimo ");
        // Half a second gives a delayed search time to show itself; the count must still be 2
        // afterwards.
        QTest::qWait(500);
        QCOMPARE(list.reads().size(), 2);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(list.settled());
        QCOMPARE(list.reads().last().query.queryItemValue("search_query"), QString("Xaliimo"));
        // Without this the loop below would also pass on an empty list.
        QVERIFY(list.rows() > 0);
        for (const OrderGroup &order : list.page->model()->rows())
            QVERIFY(order.customer && order.customer->name.contains("Xaliimo"));

        // A status and a branch.
        list.choose(list.page->statusFilter(), 4); // "Dhamaaday"
        QVERIFY(list.settled());
        QCOMPARE(list.reads().last().query.queryItemValue("status"), QString("Dhamaaday"));
        // Entry 0 stands for all branches, so index 2 is the second real branch, whose id is 12.
        // The status chosen before must go along in the same request.
        list.choose(list.page->branchFilter(), 2);
        QVERIFY(list.settled());
        const fake::Request last = list.reads().last();
        QCOMPARE(last.query.queryItemValue("branch_id"), QString("12"));
        QCOMPARE(last.query.queryItemValue("status"), QString("Dhamaaday"));
        for (const OrderGroup &order : list.page->model()->rows()) {
            QCOMPARE(order.branchId, 12);
            QCOMPARE(order.status, QString("Dhamaaday"));
        }

        // Blanks only search for everything.
        edit->clear();
        QTest::keyClicks(edit, "   ");
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(list.settled());
        // Once trimmed, three blanks leave nothing, and the parameter has to vanish from the query
        // instead of being sent empty.
        QVERIFY(!list.reads().last().query.hasQueryItem("search_query"));

        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(list.page->shell()->appBar()->titleLabel()->text(), QString("Orders"));
        fx.grab("order_list_en");
    }

    // The new order is the title bar's action (no floating button) and opens the order wizard; the
    // next page is asked for within 180 pixels of the end, not from farther away.
    void theNewOrderActionAndTheLoadDistance() {
        testing::AppFixture fx({900, 760});
        OrderListFrame list(fx);
        QVERIFY(list.settled());
        QVERIFY(!list.page->shell()->addButton());
        QToolButton *add = list.page->newOrderButton();
        QVERIFY(add);
        QVERIFY(add->isVisible());
        QVERIFY(list.page->shell()->appBar()->isAncestorOf(add));
        QCOMPARE(add->toolTip(), QString("Dalab cusub"));

        QScrollBar *bar = list.page->shell()->view()->verticalScrollBar();
        // The list must be long enough for a position 190 pixels before the end to be well away
        // from the top.
        QVERIFY(bar->maximum() > 400);
        // The two positions lie on either side of the 180 pixel limit: 190 from the end must ask
        // for nothing, 170 must ask for page 2.
        bar->setValue(bar->maximum() - 190);
        QTest::qWait(50);
        QCOMPARE(list.reads().size(), 1);
        bar->setValue(bar->maximum() - 170);
        QTRY_COMPARE(list.reads().size(), 2);
        QVERIFY(list.settled());

        QTest::mouseClick(add, Qt::LeftButton);
        // The page opened is recognised by its object name, so the wizard's class is not needed
        // here.
        QTRY_COMPARE(fx.navigator->topPage()->objectName(), QString("CreateOrderScreen"));
    }

    // A production worker: the page titled as their own work, no branch filter, no branch sent.
    void aWorkerSeesTheirOwnWork() {
        testing::AppFixture fx({900, 760});
        OrderListFrame list(fx, SeededService::workerPhone());
        QVERIFY(list.settled());
        QCOMPARE(list.page->shell()->appBar()->titleLabel()->text(), QString("Shaqooyinkeyga"));
        // The filter object exists for a worker too and is only hidden, so the pointer can be
        // used.
        QVERIFY(!list.page->branchFilter()->isVisible());
        // Changing the status forces a second read, so the check below covers a filtered request
        // as well as the opening one.
        list.choose(list.page->statusFilter(), 2);
        QVERIFY(list.settled());
        for (const fake::Request &request : list.reads())
            QVERIFY(!request.query.hasQueryItem("branch_id"));
        fx.grab("order_list_worker");
    }

    // An owner's filters stand side by side from 620 pixels of panel width, each half the width less
    // the gap; below, one above the other.
    void theFiltersShareALineFrom620Pixels_data() {
        // The column holds the window width, while the rule concerns the narrower panel inside it.
        // The test therefore first checks that the panel falls on the intended side of
        // twoColumnWidth.
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("wide") << 900 << true;
        QTest::newRow("narrow") << 560 << false;
    }
    void theFiltersShareALineFrom620Pixels() {
        QFETCH(int, window);
        QFETCH(bool, sideBySide);
        testing::AppFixture fx({window, 760});
        OrderListFrame list(fx);
        QVERIFY(list.settled());
        AppChoiceField *status = list.page->statusFilter();
        AppChoiceField *branch = list.page->branchFilter();
        const int panel = status->parentWidget()->width();
        QCOMPARE(panel >= OrderListScreen::twoColumnWidth, sideBySide);
        if (sideBySide) {
            QCOMPARE(status->y(), branch->y());
            // One pixel of tolerance allows for the rounding when the panel width less the gap is
            // odd.
            QVERIFY(qAbs(status->width() - (panel - OrderListScreen::filterGap) / 2) <= 1);
        } else {
            QVERIFY(branch->y() > status->y());
            QCOMPARE(status->width(), panel);
        }
    }
};

// Expands to the registration of the class with the test runner; the moc include has to stay after
// the class.
QUORVANE_TEST(TestOrderListScreen)
#include "test_order_list_screen.moc"
