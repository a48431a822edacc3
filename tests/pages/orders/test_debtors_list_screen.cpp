// The debtors page over the seeded demo workshop: the summary and the first page, the phone read
// from the field at every load, the date range and its clearing, the values of a card, the next
// pages and the generations that drop older answers, and opening an order after reading it afresh.
#include "app_fixture.h"
#include "fake_service.h"
#include "pages/orders/debtors_list_screen.h"
#include "test_main.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/placeholder_page.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

struct DebtorsFrame {
    testing::AppFixture &fx;
    QPointer<DebtorsListScreen> page;

    explicit DebtorsFrame(testing::AppFixture &fixture, const QString &phone = SeededService::ownerPhone())
        : fx(fixture) {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        page = new DebtorsListScreen;
        fx.navigator->push(page);
        fx.settle();
    }
    QList<fake::Request> reads() const { return fx.service.requestsTo(QStringLiteral("/debtors-list")); }
    bool settled() const {
        const bool rested = QTest::qWaitFor([this] {
            return !reads().isEmpty() && !page->shell()->state().loading && !page->shell()->state().loadingMore;
        });
        fx.settle();
        return rested;
    }
    int rows() const { return page->model()->rowCount(); }
};

Response debtorsReply(std::initializer_list<qint64> ids, const Json &current, const Json &last) {
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back(Json{{"id", id}, {"due_amount", "5.00"}, {"customer", {{"name", "Cali"}, {"phone", "2526"}}}});
    Json debtors{{"data", data}, {"current_page", current}};
    if (!last.is_null())
        debtors["last_page"] = last;
    return Response::json(200, Json{{"debtors", debtors},
                                    {"summary", {{"currency", "USD"}, {"total_outstanding_debt", "10.00"}, {"count", 2}}}});
}

} // namespace

class TestDebtorsListScreen : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppToast::dismiss(); }

    void cardValues_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QString>("date"); // "-": none
        QTest::newRow("texts") << QByteArray(R"({"id": "41", "due_amount": "12.5", "days_overdue": "3",
                                                "payment_due_date": "2024-05-01T00:00:00.000000Z"})")
                               << qint64(41) << 12.5 << qint64(3) << "2024-05-01";
        QTest::newRow("numbers") << QByteArray(R"({"id": 41, "due_amount": 7, "days_overdue": 0,
                                                  "payment_due_date": "2024-05-01"})")
                                 << qint64(41) << 7.0 << qint64(0) << "2024-05-01";
        QTest::newRow("odd values") << QByteArray(R"({"id": "x", "due_amount": "lots", "payment_due_date": "soon"})")
                                    << qint64(0) << 0.0 << qint64(0) << "soon";
        QTest::newRow("a date that is no ISO date")
            << QByteArray(R"({"id": 1, "payment_due_date": "01/05/2024T09"})") << qint64(1) << 0.0 << qint64(0)
            << "01/05/2024";
        QTest::newRow("no date") << QByteArray(R"({"id": 1})") << qint64(1) << 0.0 << qint64(0) << "-";
    }
    void cardValues() {
        QFETCH(QByteArray, row);
        QFETCH(qint64, id);
        QFETCH(double, amount);
        QFETCH(qint64, days);
        QFETCH(QString, date);
        const DebtorRow debtor = DebtorRow::fromJson(Json::parse(row.toStdString()));
        QCOMPARE(debtor.id, id);
        QCOMPARE(debtor.dueAmount.toDouble(), amount);
        QCOMPARE(debtor.daysOverdue, days);
        QCOMPARE(DebtorsListScreen::rowDate(debtor),
                 date == u"-" ? std::nullopt : std::optional<QString>(date));
    }

    // The owner: the summary and the first page; the phone typed is read at the refresh; a date range
    // is sent and its clearing sends none; a branch is sent once chosen.
    void theOwnerSearchesAndFilters() {
        testing::AppFixture fx({900, 800});
        DebtorsFrame frame(fx);
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().first().rawQuery, QByteArray("page=1"));
        QVERIFY(frame.rows() > 0);
        QVERIFY(frame.page->summaryTile()->isVisible());
        QVERIFY(frame.page->summaryTile()->valueLabel()->text().startsWith("USD "));
        QVERIFY(frame.page->summaryTile()->captionLabel()->text().startsWith("Tirada Dalabyada: "));
        QCOMPARE(frame.page->shell()->appBar()->titleLabel()->text(), QString("Maamulka Deymaha"));
        QVERIFY(frame.page->branchFilter()->isVisible());
        fx.grab("debtors_so");

        QLineEdit *edit = frame.page->shell()->searchField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, " 2526155 ");
        QTest::qWait(400);
        QCOMPARE(frame.reads().size(), 1); // typing alone loads nothing
        frame.page->shell()->refreshButton()->click();
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().last().query.queryItemValue("search_phone"), QString("2526155"));

        frame.page->setDateRange(DebtorsListScreen::DateRange{QDate(2024, 3, 5), QDate(2030, 1, 1)});
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().last().rawQuery,
                 QByteArray("page=1&search_phone=2526155&start_date=2024-03-05&end_date=2030-01-01"));
        QVERIFY(frame.page->findChild<BusinessBadge *>(QStringLiteral("debtorsRange"))->isVisible());
        QCOMPARE(frame.page->findChild<BusinessBadge *>(QStringLiteral("debtorsRange"))->params().label,
                 QString("05/03/2024 – 01/01/2030"));
        frame.page->findChild<QToolButton *>(QStringLiteral("debtors-clear-dates"))->click();
        QVERIFY(frame.settled());
        QVERIFY(!frame.reads().last().query.hasQueryItem("start_date"));
        QVERIFY(!frame.reads().last().query.hasQueryItem("end_date"));

        fx.theme->setLanguage("en");
        fx.settle();
        fx.grab("debtors_en");
    }

    // A worker of a branch sees no branch filter and sends no branch.
    void aNonOwnerSendsNoBranch() {
        testing::AppFixture fx({900, 800});
        fx.service.on("GET", "/debtors-list", debtorsReply({1, 2}, 1, 1));
        DebtorsFrame frame(fx, SeededService::workerPhone());
        QVERIFY(frame.settled());
        QVERIFY(!frame.page->branchFilter()->isVisible());
        QVERIFY(!frame.reads().last().query.hasQueryItem("branch_id"));
    }

    // Paging values as text count, a missing last page ends paging; a fresh load while a next page
    // loads drops that page's answer.
    void pagingAndGenerations() {
        testing::AppFixture fx({900, 800});
        fx.service.once("GET", "/debtors-list", debtorsReply({1, 2}, "1", 3));
        fx.service.once("GET", "/debtors-list", debtorsReply({3}, 2, 3).withDelay(500));
        fx.service.once("GET", "/debtors-list", debtorsReply({7}, 1, nullptr));
        DebtorsFrame frame(fx);
        // Two rows do not fill the view: the next page is asked for at once.
        QTRY_COMPARE(frame.reads().size(), 2);
        QCOMPARE(frame.reads().last().query.queryItemValue("page"), QString("2"));
        QCOMPARE(frame.page->currentPage(), 1);
        QCOMPARE(frame.page->lastPage(), 3);
        QVERIFY(testing::run(frame.page->fetchDebtors(false)).value);
        QTest::qWait(700); // the next page's answer arrives, and is dropped
        fx.settle();
        QCOMPARE(frame.rows(), 1);
        QCOMPARE(frame.page->model()->at(0).id, 7);
        QCOMPARE(frame.page->currentPage(), 1);
        QCOMPARE(frame.page->lastPage(), 1);
        const int reads = static_cast<int>(frame.reads().size());
        QVERIFY(testing::run(frame.page->fetchDebtors(true)).value);
        QCOMPARE(frame.reads().size(), reads); // no page after the last
    }

    // Two searches in a row: the older one is abandoned on the wire, and its answer, held back until
    // the newer one has landed, changes neither the rows nor the summary.
    void onlyTheNewestSearchLands() {
        testing::AppFixture fx({900, 800});
        fx.service.once("GET", "/debtors-list", debtorsReply({1, 2}, 1, 1));
        DebtorsFrame frame(fx);
        QVERIFY(frame.settled());
        const auto gate = std::make_shared<fake::AnswerGate>();
        const Json rows = Json::array({Json{{"id", 11}}});
        Json older{{"debtors", {{"data", rows}, {"current_page", 1}, {"last_page", 1}}},
                   {"summary", {{"currency", "SOS"}, {"total_outstanding_debt", "99"}, {"count", 1}}}};
        fx.service.once("GET", "/debtors-list", Response::json(200, older).heldBy(gate));
        fx.service.once("GET", "/debtors-list", debtorsReply({22, 23}, 1, 1));
        QLineEdit *edit = frame.page->shell()->searchField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, "111");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(frame.reads().size(), 2);
        const int heldRead = frame.reads().last().index;
        edit->clear();
        QTest::keyClicks(edit, "222");
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(fx.service.waitForClientClose(heldRead));
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().last().query.queryItemValue("search_phone"), QString("222"));
        QCOMPARE(frame.rows(), 2);
        gate->release();
        QTest::qWait(100);
        fx.settle();
        QCOMPARE(frame.rows(), 2);
        QCOMPARE(frame.page->model()->at(0).id, 22);
        QCOMPARE(frame.page->model()->at(1).id, 23);
        QVERIFY(frame.page->summaryTile()->valueLabel()->text().startsWith("USD "));
        QVERIFY(frame.page->shell()->state().error.isEmpty());
    }

    // A reply without its summary fails the load, keeping the rows it brought.
    void aReplyWithoutSummaryFails() {
        testing::AppFixture fx({900, 800});
        fx.service.once("GET", "/debtors-list",
                        Response::json(200, Json{{"debtors", {{"data", Json::array({Json{{"id", 4}}})},
                                                             {"current_page", 1}, {"last_page", 1}}}}));
        DebtorsFrame frame(fx);
        QVERIFY(frame.settled());
        QCOMPARE(frame.rows(), 1);
        QVERIFY(!frame.page->shell()->state().error.isEmpty());
        QVERIFY(!frame.page->summaryTile()->isVisible());
    }

    // A failed first load (a 500, a dropped connection) is no "nobody owes money": the crossed-out
    // cloud with "Xogta lama soo helin." and the failure take the list's place, and the retry loads
    // afresh.
    void aFailedLoadIsNoEmptyList_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("500") << false;
        QTest::newRow("dropped connection") << true;
    }
    void aFailedLoadIsNoEmptyList() {
        QFETCH(bool, dropped);
        testing::AppFixture fx({900, 800});
        // The HTTP layer may send a GET once more after a drop: both attempts are dropped.
        for (int attempt = 0; attempt < (dropped ? 2 : 1); ++attempt)
            fx.service.once("GET", "/debtors-list",
                            dropped ? Response::dropped() : Response::json(500, Json{{"message", "boom"}}));
        fx.service.once("GET", "/debtors-list", debtorsReply({1, 2}, 1, 1));
        DebtorsFrame frame(fx);
        QVERIFY(frame.settled());
        ListPageShell *shell = frame.page->shell();
        QVERIFY(!shell->state().error.isEmpty());
        QCOMPARE(frame.rows(), 0);
        QVERIFY(!shell->emptyState()->isVisible());
        QVERIFY(shell->errorState()->isVisible());
        QCOMPARE(shell->errorState()->titleLabel()->text(), QString("Xogta lama soo helin."));
        QVERIFY(!shell->errorState()->messageLabel()->text().isEmpty());
        QCOMPARE(shell->errorState()->actionButton()->text(), QString("Isku day mar kale"));
        const qsizetype failed = frame.reads().size();
        QTest::mouseClick(shell->errorState()->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(frame.rows(), 2);
        QCOMPARE(frame.reads().size(), failed + 1);
        QCOMPARE(frame.reads().last().query.queryItemValue("page"), QString("1"));
        QVERIFY(!shell->errorState()->isVisible());

        // An empty answer is the empty state, with its tick.
        fx.service.once("GET", "/debtors-list", debtorsReply({}, 1, 1));
        QVERIFY(testing::run(frame.page->fetchDebtors()).value);
        fx.settle();
        QVERIFY(shell->emptyState()->isVisible());
        QCOMPARE(shell->emptyState()->titleLabel()->text(), QString("Lama helin wax deyn ah."));
        QVERIFY(!shell->errorState()->isVisible());
    }

    // The footer under the cards: "Soo rar bogga xiga" loads the next page; after a failed next page
    // it offers "Isku day mar kale" (the rows stay), and scrolling loads nothing until then.
    void theFooterLoadsTheNextPageAndRetries() {
        testing::AppFixture fx({900, 700});
        std::initializer_list<qint64> first = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                               11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        fx.service.once("GET", "/debtors-list", debtorsReply(first, 1, 3));
        fx.service.once("GET", "/debtors-list", Response::json(500, Json{{"message", "boom"}}));
        fx.service.once("GET", "/debtors-list", debtorsReply({21}, 2, 3));
        DebtorsFrame frame(fx);
        QVERIFY(frame.settled());
        ListPageShell *shell = frame.page->shell();
        QCOMPARE(frame.rows(), 20);
        QCOMPARE(frame.reads().size(), 1);
        QCOMPARE(shell->loadMoreDistance(), 180);
        QVERIFY(shell->footerButton()->isVisible());
        QCOMPARE(shell->footerButton()->text(), QString("Soo rar bogga xiga"));
        QTest::mouseClick(shell->footerButton(), Qt::LeftButton);
        QVERIFY(frame.settled());
        QCOMPARE(frame.reads().size(), 2);
        QCOMPARE(frame.reads().last().query.queryItemValue("page"), QString("2"));
        QCOMPARE(frame.rows(), 20);
        QVERIFY(shell->footerButton()->isVisible());
        QCOMPARE(shell->footerButton()->text(), QString("Isku day mar kale"));
        QVERIFY(shell->footerError()->isVisible());

        QScrollBar *bar = shell->view()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() - 40);
        bar->setValue(bar->maximum());
        QTest::qWait(100);
        QCOMPARE(frame.reads().size(), 2);

        bar->setValue(0); // the page that arrives then does not reach the end of the view
        QTest::mouseClick(shell->footerButton(), Qt::LeftButton);
        QVERIFY(frame.settled());
        QTRY_COMPARE(frame.rows(), 21);
        QCOMPARE(frame.reads().last().query.queryItemValue("page"), QString("2"));
        QCOMPARE(shell->footerButton()->text(), QString("Soo rar bogga xiga"));
    }

    // "Dooro Taariikh" opens the program's range picker (Sunday first, the Somali day letters, the
    // page's texts); a saved range becomes the filter, a cancelled one changes nothing.
    void theDateButtonOpensTheRangePicker() {
        testing::AppFixture fx({900, 800});
        DebtorsFrame frame(fx);
        QVERIFY(frame.settled());
        auto *button = frame.page->findChild<QPushButton *>(QStringLiteral("debtors-date"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        DateRangePickerCard *card = nullptr;
        QTRY_VERIFY((card = fx.window->findChild<DateRangePickerCard *>()) != nullptr);
        fx.settle();
        QVERIFY(fx.window->findChildren<QDateEdit *>().isEmpty());
        QCOMPARE(card->calendar()->headerLetters(), QStringList({"A", "I", "T", "A", "K", "J", "S"}));
        QCOMPARE(card->cancelButton()->text(), QString("Jooji"));
        QCOMPARE(card->confirmButton()->text(), QString("Keydi"));
        card->cancelButton()->click();
        QTRY_VERIFY(!fx.window->findChild<DateRangePickerCard *>());
        QVERIFY(!frame.page->dateRange());

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY((card = fx.window->findChild<DateRangePickerCard *>()) != nullptr);
        fx.settle();
        card->startInput()->clear();
        QTest::keyClicks(card->startInput(), "05/03/2024");
        card->endInput()->clear();
        QTest::keyClicks(card->endInput(), "20/03/2024");
        card->confirmButton()->click();
        QTRY_VERIFY(frame.page->dateRange().has_value());
        QVERIFY(frame.settled());
        QCOMPARE(*frame.page->dateRange(), (DateRange{QDate(2024, 3, 5), QDate(2024, 3, 20)}));
        QCOMPARE(frame.reads().last().query.queryItemValue("start_date"), QString("2024-03-05"));
        QCOMPARE(frame.reads().last().query.queryItemValue("end_date"), QString("2024-03-20"));
    }

    // A card reads its order afresh; the order page opens titled with its display id; a missing order
    // shows the message.
    void openingAnOrderReadsItFirst() {
        testing::AppFixture fx({900, 800});
        DebtorsFrame frame(fx);
        QVERIFY(frame.settled());
        const qint64 id = frame.page->model()->at(0).id;
        const int before = fx.service.count(QStringLiteral("/orders/%1").arg(id));
        emit frame.page->shell()->view()->openRequested(0);
        QTRY_VERIFY(fx.navigator->topPage() != frame.page);
        QCOMPARE(fx.service.count(QStringLiteral("/orders/%1").arg(id)), before + 1);
        QVERIFY(frame.page->openingOrder());
        fx.navigator->pop();
        QTRY_VERIFY(!frame.page->openingOrder());

        fx.service.once("GET", QStringLiteral("/orders/%1").arg(id),
                        Response::json(404, Json{{"message", "none"}}));
        emit frame.page->shell()->view()->openRequested(0);
        QTRY_VERIFY(!frame.page->openingOrder());
        QCOMPARE(fx.navigator->topPage(), frame.page.data());
    }

    // A sign-out empties the page at once, and an answer still on its way for the old session is
    // dropped.
    void aSignOutEmptiesThePage() {
        testing::AppFixture fx({900, 800});
        DebtorsFrame frame(fx);
        QVERIFY(frame.settled());
        QVERIFY(frame.rows() > 0);
        fx.service.once("GET", "/debtors-list", debtorsReply({1, 2}, 1, 1).withDelay(400));
        QCoro::Task<> late = frame.page->fetchDebtors();
        QCoro::waitFor(fx.auth->logout());
        fx.settle();
        if (!frame.page)
            return; // the frame may close the page with the session
        QCOMPARE(frame.rows(), 0);
        QVERIFY(!frame.page->summaryTile()->isVisible());
        QVERIFY(testing::run(std::move(late)).value);
        fx.settle();
        QCOMPARE(frame.rows(), 0);
    }
};

QUORVANE_TEST(TestDebtorsListScreen)
#include "test_debtors_list_screen.moc"
