// The customer's orders and payments pages over real HTTP against the seeded demo (faults planned
// through the demo's own control path): the orders tab paged to its end from the footer, the cards as
// a table, the wallet tab's balance cards and its error view with the status and its retry, both
// languages, the pages without a session, and closing the payments page while its read runs.
#include "app_fixture.h"
#include "core/localization.h"
#include "data/marketplace/customer_history.h"
#include "pages/marketplace/customer_history_cards.h"
#include "pages/marketplace/customer_main_screen.h"
#include "pages/marketplace/my_orders_screen.h"
#include "pages/marketplace/payment_history_screen.h"
#include "seeded_service.h"
#include "strict_json.h"
#include "test_main.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/text_scale.h"
#include "ui/lists/list_page_shell.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;
using testing::jsonOf;

namespace {

bool historyShown(const QWidget *widget) { return widget && widget->isVisibleTo(widget->window()); }

QString historyShotFolder() {
    const QString folder = qEnvironmentVariable("QUORVANE_SHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// The customer shell of the demo customer (or of nobody), pushed on the fixture's navigator.
struct CustomerPages {
    testing::AppFixture fx;
    QPointer<CustomerMainScreen> shell;

    explicit CustomerPages(bool signIn = true) : fx({1280, 800}) {
        if (signIn && !fx.signIn(SeededService::customerPhone()))
            qFatal("the demo customer could not sign in");
    }
    bool open(int tab) {
        shell = new CustomerMainScreen;
        fx.navigator->push(shell);
        if (!fx.show())
            return false;
        shell->select(tab);
        return true;
    }
    MyOrdersScreen *orders() const { return qobject_cast<MyOrdersScreen *>(shell->page(1)); }
    PaymentHistoryScreen *payments() const { return qobject_cast<PaymentHistoryScreen *>(shell->page(3)); }
    // The demo's planned faults of the customer paths, as POST "/demo/customer-faults" sets them.
    void planFaults(const QString &path, const QStringList &faults) {
        fx.demo->state().customerHistoryFaults[path] = faults;
    }
    void shot(const QString &name) const {
        const QString folder = historyShotFolder();
        if (!folder.isEmpty())
            fx.window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }
};

QStringList fieldsOf(const ReportRecord &record) {
    QStringList lines;
    for (const ReportRecord::Field &field : record.fields)
        lines << field.label + QStringLiteral(": ") + field.value;
    return lines;
}

} // namespace

class TestCustomerHistoryPages : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { kit::setTextScale(1.0); }

    // The orders tab shows page 1 (the order sent twice once), and the footer's button loads pages
    // 2 and 3 (the order that comes again first on each once) until no page is left.
    void theOrdersTabLoadsItsPagesFromTheFooter() {
        CustomerPages p;
        QVERIFY(p.open(1));
        MyOrdersScreen *page = p.orders();
        QVERIFY(page);
        QCOMPARE(p.fx.navigator->topPage(), p.shell.data());
        QTRY_COMPARE(page->history().orders().size(), 30);
        QVERIFY(historyShown(page->section()));
        QPushButton *more = page->shell()->footerButton();
        QTRY_VERIFY(historyShown(more));
        QCOMPARE(more->text(), QStringLiteral("Soo rar kuwo kale"));
        QCOMPARE(page->shell()->appBar()->params().title, QStringLiteral("Dalabaadkeyga"));
        p.shot(QStringLiteral("orders-page-1"));
        QTest::mouseClick(more, Qt::LeftButton);
        QTRY_COMPARE(page->history().currentPage(), 2);
        QCOMPARE(page->history().orders().size(), 60);
        QTRY_VERIFY(historyShown(more));
        QTest::mouseClick(more, Qt::LeftButton);
        QTRY_COMPARE(page->history().currentPage(), 3);
        QTRY_VERIFY(!historyShown(page->shell()->footer()));
        QCOMPARE(page->model()->rowCount(), page->history().orders().size());
        QVERIFY(page->history().orders().size() > 60);
        p.shot(QStringLiteral("orders-page-3"));
        const QList<fake::Request> asked = p.fx.service.requestsTo(QStringLiteral("/customer/orders"));
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.constLast().query.queryItemValue(QStringLiteral("page")), QStringLiteral("3"));
    }

    // The card of an order as a table: what each key sent (or not sent) shows.
    void anOrderCard_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("all there")
            << QByteArray(
                   R"({"id":4,"display_id":"A-9","status":"Dhamaaday","created_at":"2026-03-05T10:00:00Z",
                "needed_date":"2026-03-09 00:00:00","total_price":"40","due_amount":"7.5",
                "business":{"business_name":"Hiddo"},
                "dalab_items":[{"quantity":2,"product":{"name":"Khamiis"}},{"quantity":"1"}]})")
            << "Hiddo"
            << "Dhamaaday"
            << QStringList{"Taariikh: 5 Mar 2026", "Xiliga Balanta: 9 Mar 2026", "Khamiis: 2 x", "Alaab: 1 x",
                           "WADARTA: $40.00",      "Laguugu leeyahay: $7.50"};
        QTest::newRow("no status, no needed date, no lines, due 0, no shop")
            << QByteArray(R"({"id":5,"created_at":"jiif","total_price":12,"due_amount":0})") << "Xarqaan"
            << "Pending"
            << QStringList{"Taariikh: jiif", "Alaabta:: Faahfaahin laguma darin", "WADARTA: $12.00"};
        QTest::newRow("due negative")
            << QByteArray(R"({"id":6,"created_at":"2026-03-05","due_amount":-5})") << "Xarqaan"
            << "Pending"
            << QStringList{"Taariikh: 5 Mar 2026", "Alaabta:: Faahfaahin laguma darin", "WADARTA: $0.00"};
        QTest::newRow("due abc, lines no list")
            << QByteArray(R"({"id":7,"due_amount":"abc","dalab_items":{}})") << "Xarqaan"
            << "Pending" << QStringList{"Taariikh: ", "Alaabta:: Faahfaahin laguma darin", "WADARTA: $0.00"};
    }
    void anOrderCard() {
        QFETCH(QByteArray, order);
        QFETCH(QString, title);
        QFETCH(QString, chip);
        QFETCH(QStringList, fields);
        const CustomerOrder read = CustomerOrder::fromJson(jsonOf(order));
        const ReportRecord record = customerOrderRecord(nullptr, read);
        QCOMPARE(record.title, title);
        QCOMPARE(record.chips.size(), 1);
        QCOMPARE(record.chips.constFirst().text, appText(nullptr, chip)); // the chip shows it translated
        QCOMPARE(fieldsOf(record), fields);
        QVERIFY(record.subtitle.startsWith(QStringLiteral("Dalab #")));
        // The list's heights come from the order alone: its line count and its one chip.
        QCOMPARE(customerOrderLineCount(read), record.lineCount());
        QCOMPARE(customerOrderChip(currentLanguage(nullptr), read).text, record.chips.constFirst().text);
        // A record made without its days read shows the same dates.
        CustomerOrder unread = read;
        unread.createdDay = QDate();
        unread.neededDay = QDate();
        QCOMPARE(fieldsOf(customerOrderRecord(nullptr, unread)), fields);
    }

    // A payment's tile without date and method, and with them.
    void aPaymentTile() {
        const ReportRecord bare =
            customerPaymentRecord(nullptr, CustomerPayment::fromJson(Json{{"amount", 25}}));
        QCOMPARE(bare.title, QStringLiteral("Xarqaan"));
        QCOMPARE(bare.chips.constFirst().text, QStringLiteral("+$25.00"));
        QCOMPARE(fieldsOf(bare),
                 (QStringList{"Taariikh: Taariikh la'aan", "Habka Lacag qabashada: Lacag caddaan ah"}));
        const ReportRecord full = customerPaymentRecord(
            nullptr, CustomerPayment::fromJson(Json{{"amount", "3.5"},
                                                    {"created_at", "2026-01-02 09:00:00"},
                                                    {"payment_method", "EVC"},
                                                    {"business", {{"business_name", "Hiddo"}}}}));
        QCOMPARE(full.title, QStringLiteral("Hiddo"));
        QCOMPARE(fieldsOf(full), (QStringList{"Taariikh: 2 Jan 2026", "Habka Lacag qabashada: EVC"}));
    }

    // The wallet tab whose first read fails with 500 shows the error view with its status line; its
    // retry loads the balances (one card per shop, 280 wide, the row's height from the text scale)
    // and the payments, whose footer loads the next page.
    void theWalletTabFailsWithItsStatusAndRetries() {
        CustomerPages p;
        p.planFaults(QStringLiteral("payments"), {QStringLiteral("fail")});
        kit::setTextScale(1.5);
        QVERIFY(p.open(3));
        PaymentHistoryScreen *page = p.payments();
        QVERIFY(page);
        BusinessEmptyState *error = page->shell()->errorState();
        QTRY_VERIFY(historyShown(error));
        QCOMPARE(error->params().title, CustomerPaymentHistory::failedText);
        QCOMPARE(error->params().message, QStringLiteral("HTTP 500 · customer/payments"));
        QVERIFY(!historyShown(page->balancesHeading()) && !historyShown(page->activityHeading()));
        p.shot(QStringLiteral("wallet-error"));
        error->params().onAction();
        QTRY_VERIFY(!page->history().payments().isEmpty());
        QTRY_VERIFY(historyShown(page->balanceRow()));
        QCOMPARE(page->balanceCards().size(), 3);
        QTRY_COMPARE(page->balanceCards().constFirst()->width(), PaymentHistoryScreen::balanceCardWidth);
        QCOMPARE(page->balanceRow()->height(), 210);
        QVERIFY(historyShown(page->activityHeading()));
        QCOMPARE(page->history().payments().size(), 30);
        QPushButton *more = page->shell()->footerButton();
        QTRY_VERIFY(historyShown(more));
        QTest::mouseClick(more, Qt::LeftButton);
        QTRY_COMPARE(page->history().currentPage(), 2);
        QCOMPARE(page->model()->rowCount(), 61); // the payment sent again without "id" is kept
        p.shot(QStringLiteral("wallet-page-2"));
    }

    // Balances without payments are the content view: the cards and the activity heading, not the
    // empty view; a failed refresh keeps the cards (and payments) with the notice above them.
    void balancesWithoutPaymentsAndAFailedRefreshKeepTheCards_data() {
        QTest::addColumn<bool>("withPayments");
        QTest::newRow("balances only") << false;
        QTest::newRow("balances and payments") << true;
    }
    void balancesWithoutPaymentsAndAFailedRefreshKeepTheCards() {
        QFETCH(bool, withPayments);
        CustomerPages p;
        const Json balances =
            Json::array({Json{{"business_name", "Xarun Hodan"}, {"total_paid", 20}, {"total_due", 5}},
                         Json{{"business_name", "Xarun Xamar"}, {"total_paid", 0}, {"total_due", 12}}});
        const Json payments =
            withPayments
                ? Json::array(
                      {Json{{"id", 1}, {"amount", 20}, {"business", {{"business_name", "Xarun Hodan"}}}}})
                : Json::array();
        p.fx.service.once("GET", "/customer/payments",
                          Response::json(200, Json{{"payments", payments}, {"balances", balances}}));
        QVERIFY(p.open(3));
        PaymentHistoryScreen *page = p.payments();
        QTRY_COMPARE(page->balanceCards().size(), 2);
        const auto contentShown = [page, withPayments] {
            return historyShown(page->balanceRow()) && historyShown(page->balancesHeading()) &&
                   historyShown(page->activityHeading()) && !historyShown(page->shell()->emptyState()) &&
                   !historyShown(page->shell()->errorState()) &&
                   page->model()->rowCount() == (withPayments ? 1 : 0);
        };
        QTRY_VERIFY(contentShown());
        QVERIFY(!historyShown(page->errorNotice()));
        p.shot(QStringLiteral("wallet-balances-only"));

        p.planFaults(QStringLiteral("payments"), {QStringLiteral("fail")});
        QTest::mouseClick(page->shell()->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(page->history().list().error());
        QTRY_VERIFY(contentShown());
        QVERIFY(historyShown(page->errorNotice()));
        QCOMPARE(page->errorNotice()->params().message, CustomerPaymentHistory::failedText);
        const QWidget *header = page->balanceRow()->parentWidget();
        QVERIFY(page->errorNotice()->mapTo(header, QPoint()).y() <
                page->balanceRow()->mapTo(header, QPoint()).y());
        QVERIFY(!historyShown(page->shell()->footerError()));
        p.shot(QStringLiteral("wallet-balances-failed-refresh"));
    }

    // A tab whose list is empty is refreshed from its button as from F5.
    void anEmptyTabIsRefreshedFromItsButton_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("path");
        QTest::newRow("orders") << 1 << "/customer/orders";
        QTest::newRow("payments") << 3 << "/customer/payments";
    }
    void anEmptyTabIsRefreshedFromItsButton() {
        QFETCH(int, tab);
        QFETCH(QString, path);
        CustomerPages p;
        const Json empty = tab == 1 ? Json{{"data", Json::array()}, {"last_page", 1}}
                                    : Json{{"payments", Json::array()}, {"balances", Json::array()}};
        p.fx.service.once("GET", path, Response::json(200, empty));
        QVERIFY(p.open(tab));
        ListPageShell *shell = tab == 1 ? p.orders()->shell() : p.payments()->shell();
        QTRY_COMPARE(p.fx.service.count(path), 1);
        QTRY_VERIFY(!shell->state().loading && historyShown(shell->emptyState()));
        QVERIFY(shell->refreshButton()->isEnabled());
        QTest::mouseClick(shell->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(p.fx.service.count(path), 2);
        QTRY_VERIFY(tab == 1 ? !p.orders()->history().orders().isEmpty()
                             : !p.payments()->history().payments().isEmpty());
    }

    // In English the pages' texts and the cards follow the language, and a failed next page offers
    // its retry in the footer.
    void inEnglishTheTextsFollowTheLanguage() {
        CustomerPages p;
        QVERIFY(p.open(3));
        p.fx.theme->setLanguage(QStringLiteral("en"));
        PaymentHistoryScreen *payments = p.payments();
        QTRY_COMPARE(payments->history().payments().size(), 30);
        QTRY_COMPARE(payments->shell()->appBar()->params().title, QStringLiteral("Payment history"));
        QCOMPARE(payments->activityHeading()->text(),
                 appTextForLanguage(QStringLiteral("en"), QStringLiteral("Dhaqdhaqaaqii U Dambeeyay")));
        // A payment without method is cash, said in the language.
        const ReportRecord cash =
            customerPaymentRecord(payments, CustomerPayment::fromJson(Json{{"amount", 1}}));
        QCOMPARE(fieldsOf(cash).constLast(), QStringLiteral("Payment method: Cash"));
        p.planFaults(QStringLiteral("payments"), {QStringLiteral("shape")});
        QTest::mouseClick(payments->shell()->footerButton(), Qt::LeftButton);
        QTRY_VERIFY(payments->history().list().error());
        QTRY_VERIFY(historyShown(payments->shell()->footerButton()));
        QCOMPARE(payments->shell()->footerButton()->text(),
                 appTextForLanguage(QStringLiteral("en"), QStringLiteral("Dib u tijaabi")));
        QCOMPARE(payments->history().payments().size(), 30);
        p.shot(QStringLiteral("wallet-english-failed-next"));
        p.shell->select(1);
        MyOrdersScreen *orders = p.orders();
        QTRY_COMPARE(orders->history().orders().size(), 30);
        QCOMPARE(orders->shell()->appBar()->params().title, QStringLiteral("My orders"));
        const RecordCard card = orders->model()->cardAt(0);
        QVERIFY(card.lines.size() >= 3);
        QCOMPARE(card.lines.at(1).label,
                 appTextForLanguage(QStringLiteral("en"), QStringLiteral("Taariikh")));
        p.shot(QStringLiteral("orders-english"));
    }

    // Signed out: the orders page sends nothing and shows its empty view; the payments page sends
    // nothing and shows its error view without status line.
    void withoutASessionNothingIsRead() {
        CustomerPages p(false);
        p.fx.navigator->push(new MyOrdersScreen);
        QVERIFY(p.fx.show());
        auto *orders = qobject_cast<MyOrdersScreen *>(p.fx.navigator->topPage());
        QTRY_VERIFY(historyShown(orders->shell()->emptyState()));
        QCOMPARE(orders->shell()->emptyState()->params().title, QStringLiteral("Dalabaad ma lahan"));
        auto *payments = new PaymentHistoryScreen;
        p.fx.navigator->push(payments);
        QTRY_VERIFY(historyShown(payments->shell()->errorState()));
        QCOMPARE(payments->shell()->errorState()->params().message, QString());
        QCOMPARE(p.fx.service.count(QStringLiteral("/customer/orders")), 0);
        QCOMPARE(p.fx.service.count(QStringLiteral("/customer/payments")), 0);
    }

    // Closing the payments page while its read runs cancels the read: the service sees the
    // connection closed.
    void closingThePaymentsPageCancelsItsRead() {
        CustomerPages p;
        p.planFaults(QStringLiteral("payments"), {QStringLiteral("timeout")});
        p.fx.navigator->push(new QWidget);
        QVERIFY(p.fx.show());
        p.fx.navigator->push(new PaymentHistoryScreen);
        QVERIFY(
            QTest::qWaitFor([&p] { return p.fx.service.count(QStringLiteral("/customer/payments")) == 1; }));
        const int index = p.fx.service.requestsTo(QStringLiteral("/customer/payments")).constFirst().index;
        p.fx.navigator->pop();
        testing::AppFixture::settle();
        QVERIFY(p.fx.service.waitForClientClose(index));
    }
};

QUORVANE_TEST(TestCustomerHistoryPages)
#include "test_customer_history_pages.moc"
