// The customer picker over the seeded demo workshop and over scripted answers: one customer or
// several (kept by id across searches, in the order chosen), the delayed search, paging without
// repeats, failures and their retry, and a stale answer dropped.
#include "app_fixture.h"
#include "fake_service.h"
#include "pages/orders/orders_keys.h"
#include "pages/orders/select_customer_screen.h"
#include "test_main.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/page_catalogue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// A customer as the service would send it. The phone is a fixed prefix followed by 1000 + id, so
// different ids get different numbers: id 9 gives 252615551009.
Json pickedCustomerJson(int id, const QString &name) {
    return Json{{"id", id}, {"business_id", 1}, {"branch_id", 11}, {"name", name.toStdString()},
                {"phone", "25261555" + std::to_string(1000 + id)}};
}

// Wraps rows in the service's paging envelope. The picker decides from page and lastPage whether
// to go on: 1 of 2 leads to another read, 2 of 2 ends the list.
Json customerPickerPage(std::initializer_list<Json> rows, int page, int lastPage) {
    return Json{{"data", Json(rows)}, {"current_page", page}, {"last_page", lastPage}};
}

// A customer picker opened through the catalogue, together with the result it closes with.
// Building the frame starts the first load, so scripted answers must be queued on the service
// beforehand. The fixture is only referenced and must outlive the frame.
struct CustomerPickerFrame {
    testing::AppFixture &fx;
    QPointer<SelectCustomerScreen> page;
    // The outer optional stays empty until the picker closes. It is shared with the coroutine in
    // watch(), which keeps its own hold on it and can therefore still write after the frame is
    // gone.
    std::shared_ptr<std::optional<Navigator::Result>> result =
        std::make_shared<std::optional<Navigator::Result>>();

    CustomerPickerFrame(testing::AppFixture &fixture, bool multi) : fx(fixture) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        page = qobject_cast<SelectCustomerScreen *>(
            PageCatalogue::make(pages::SelectCustomer{multi}, QStringLiteral("x")));
        if (!page)
            qFatal("the picker is not registered");
        // The task is not awaited here: the coroutine runs on by itself and fills result when the
        // page is popped, while the test carries on driving the page.
        watch(fx.navigator->push(page), result);
        fx.settle();
    }
    // Static and with its arguments by value, so the suspended coroutine owns what it needs and
    // never refers back to the frame.
    static QCoro::Task<> watch(QCoro::Task<Navigator::Result> pushed,
                               std::shared_ptr<std::optional<Navigator::Result>> into) {
        *into = co_await std::move(pushed);
    }
    // A search still waiting for its delay counts as busy, so a test that has just typed does not
    // go on before the read was sent and answered. False means the wait timed out.
    bool rested() const {
        const bool idle = QTest::qWaitFor([this] {
            return !page->customers().isLoading() && !page->customers().isLoadingMore() &&
                   !page->shell()->hasPendingSearch();
        });
        fx.settle();
        return idle;
    }
    // Gives the first row with that name, or -1 when it is not listed.
    int rowOf(const QString &name) const {
        for (int row = 0; row < page->model()->rowCount(); ++row)
            if (page->model()->at(row).name == name)
                return row;
        return -1;
    }
    // Item views receive their mouse events on the viewport, and visualRect() uses its
    // coordinates. The row has to be scrolled into view for the click to land on it.
    void click(int row) {
        RecordListView *view = page->shell()->view();
        const QRect rect = view->visualRect(page->model()->index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void type(const QString &text) {
        QLineEdit *edit = page->shell()->searchField()->lineEdit();
        edit->setFocus();
        // Selecting the old text first makes the new text replace it.
        edit->selectAll();
        // keyClicks() with an empty text would send no key at all, so clearing the field is done
        // with Backspace on the selection.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    QList<fake::Request> reads() const { return fx.service.requestsTo(QStringLiteral("/customers")); }
};

} // namespace

class TestSelectCustomerScreen : public QObject {
    Q_OBJECT

private slots:
    void singleModeReturnsTheTappedCustomer() {
        testing::AppFixture fx;
        CustomerPickerFrame picker(fx, false);
        QVERIFY(picker.rested());
        QVERIFY(picker.page->model()->rowCount() > 0);
        QVERIFY(!picker.page->confirmButton());
        QCOMPARE(picker.reads().constFirst().query.queryItemValue("page"), QStringLiteral("1"));
        // Copied before the click, because the click closes the picker and its model may go with
        // it.
        const Customer first = picker.page->model()->at(0);
        picker.click(0);
        QVERIFY(QTest::qWaitFor([&] { return picker.result->has_value(); }));
        // One star follows the shared pointer and the other the outer optional. What remains is
        // the navigator's result, which must hold a value, as the picker was closed by a choice.
        QVERIFY(**picker.result);
        QCOMPARE((**picker.result)->value<Customer>().id, first.id);
    }

    void multiModeKeepsTheChoiceAcrossSearchesInOrder() {
        testing::AppFixture fx;
        CustomerPickerFrame picker(fx, true);
        QVERIFY(picker.rested());
        QVERIFY(picker.page->model()->rowCount() >= 2);
        // With several allowed the button is there from the start but stays disabled while nothing
        // is chosen.
        QVERIFY(!picker.page->confirmButton()->isEnabled());
        const Customer second = picker.page->model()->at(1);
        const Customer first = picker.page->model()->at(0);
        // Chosen from the lower row upwards, so that the order of choice differs from the order in
        // the list.
        picker.click(1);
        picker.click(0);
        QCOMPARE(picker.page->confirmButton()->text(), QStringLiteral("Dooro 2 macmiil"));
        // Toggling a chosen one off and on again puts it last.
        picker.click(1);
        picker.click(1);

        // Several keys: one read, 350 ms after the last; the list stays empty meanwhile.
        const int before = picker.reads().size();
        picker.type(QStringLiteral("252615550103"));
        // The rows are cleared and loading is reported as soon as something is typed, before the
        // delay has run out.
        QCOMPARE(picker.page->model()->rowCount(), 0);
        QVERIFY(picker.page->customers().isLoading());
        QVERIFY(picker.rested());
        // Twelve keys have led to a single read.
        QCOMPARE(picker.reads().size(), before + 1);
        QCOMPARE(picker.reads().constLast().query.queryItemValue("search"), QStringLiteral("252615550103"));
        QCOMPARE(picker.page->model()->rowCount(), 1);
        const int third = picker.rowOf(QStringLiteral("Maxamed Warsame"));
        QCOMPARE(third, 0);
        // The id is kept now, since the comparison comes after the picker has closed.
        const qint64 thirdId = picker.page->model()->at(third).id;
        picker.click(third);
        // The count includes the two customers that the search has removed from view, so the
        // choice does not depend on the rows listed.
        QCOMPARE(picker.page->confirmButton()->text(), QStringLiteral("Dooro 3 macmiil"));

        fx.theme->setLanguage("en");
        // The new language must reach the button without any settling in between.
        QCOMPARE(picker.page->confirmButton()->text(), QStringLiteral("Choose 3 customers"));
        picker.page->confirmButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return picker.result->has_value(); }));
        const QList<Customer> chosen = (**picker.result)->value<QList<Customer>>();
        QCOMPARE(chosen.size(), 3);
        QCOMPARE(chosen[0].id, first.id);
        QCOMPARE(chosen[1].id, second.id);
        QCOMPARE(chosen[2].id, thirdId);
    }

    // Paging: a customer sent again on the next page is listed once; a short first page still leads to
    // the next one; after the last page nothing more is asked.
    void pagesMergeByIdAndStopAtTheLast() {
        testing::AppFixture fx;
        // Queued answers are handed out in order. Page 1 brings ids 1 and 2, page 2 brings 2 and
        // 3; merged by id they make 3 rows, where plain appending would make 4.
        fx.service.once("GET", "/customers",
                        Response::json(200, customerPickerPage({pickedCustomerJson(1, "Axmed"),
                                                                pickedCustomerJson(2, "Bile")},
                                                               1, 2)));
        fx.service.once("GET", "/customers",
                        Response::json(200, customerPickerPage({pickedCustomerJson(2, "Bile"),
                                                                pickedCustomerJson(3, "Cawo")},
                                                               2, 2)));
        CustomerPickerFrame picker(fx, false);
        // Nothing is scrolled here: the picker asks for the second page on its own, since two rows
        // do not fill the list.
        QVERIFY(QTest::qWaitFor([&] { return picker.page->model()->rowCount() == 3; }));
        QVERIFY(picker.rested());
        QCOMPARE(picker.reads().size(), 2);
        QCOMPARE(picker.reads().at(1).query.queryItemValue("page"), QStringLiteral("2"));
        QVERIFY(!picker.page->customers().hasMore());
        // Leaves time for an unwanted third read to show up before counting again.
        QTest::qWait(100);
        QCOMPARE(picker.reads().size(), 2);
    }

    // A failed next page (a 500, a dropped connection) keeps the rows and says the page's own words
    // in the footer; scrolling to the end then asks nothing until "Dib u tijaabi", which asks for the
    // same page. While a further page exists the footer offers "Soo rar kuwo kale".
    void failureShowsItsLineAndRetriesTheSamePage_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("500") << false;
        QTest::newRow("dropped connection") << true;
    }
    void failureShowsItsLineAndRetriesTheSamePage() {
        QFETCH(bool, dropped);
        const QString failure = QStringLiteral("Macaamiisha lama soo rari karin. Dib u tijaabi.");
        testing::AppFixture fx({900, 600});
        Json rows = Json::array();
        // Thirty rows overflow the 600 pixel high window, so the next page waits for a scroll and
        // the failure can be triggered on purpose.
        for (int id = 1; id <= 30; ++id)
            rows.push_back(pickedCustomerJson(id, QStringLiteral("Macmiil %1").arg(id)));
        fx.service.once("GET", "/customers",
                        Response::json(200, Json{{"data", rows}, {"current_page", 1}, {"last_page", 3}}));
        // The HTTP layer may send a GET once more after a drop: both attempts are dropped.
        for (int attempt = 0; attempt < (dropped ? 2 : 1); ++attempt)
            fx.service.once("GET", "/customers",
                            dropped ? Response::dropped()
                                    : Response::json(500, Json{{"message", "SQLSTATE[HY000]"}}));
        // Queued behind the failures, so it is the answer to the retry. It is page 2 of 3 and
        // brings one customer, which makes 31 rows.
        fx.service.once("GET", "/customers",
                        Response::json(200, customerPickerPage({pickedCustomerJson(40, "Dahir")}, 2, 3)));
        CustomerPickerFrame picker(fx, false);
        QVERIFY(QTest::qWaitFor([&] { return picker.page->model()->rowCount() == 30; }));
        QVERIFY(picker.rested());
        ListPageShell *shell = picker.page->shell();
        // Exactly one read so far: the long first page did not fetch the next one by itself.
        QCOMPARE(picker.reads().size(), 1);
        QVERIFY(shell->footerButton()->isVisible());
        QCOMPARE(shell->footerButton()->text(), QStringLiteral("Soo rar kuwo kale"));

        QScrollBar *bar = shell->view()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QVERIFY(QTest::qWaitFor([&] { return picker.page->customers().error().has_value(); }));
        fx.settle();
        // The text is the picker's own, although the 500 carried a message of the server's.
        QCOMPARE(*picker.page->customers().error(), failure);
        QCOMPARE(shell->footerError()->text(), failure);
        QVERIFY(shell->footerError()->isVisible());
        QCOMPARE(shell->footerButton()->text(), QStringLiteral("Dib u tijaabi"));
        // The failure is told in the footer only, and the separate error row stays hidden.
        QVERIFY(!shell->errorRow()->isVisible());
        QCOMPARE(picker.page->model()->rowCount(), 30);
        // The number differs between the rows of the table, because a dropped GET may be sent
        // twice. Later checks are therefore relative to it.
        const qsizetype failedReads = picker.reads().size();

        // Scrolling near the end again asks nothing while the error is shown.
        bar->setValue(bar->maximum() - 40);
        bar->setValue(bar->maximum());
        QTest::qWait(100);
        fx.settle();
        QCOMPARE(picker.reads().size(), failedReads);

        QTest::mouseClick(shell->footerButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return picker.page->model()->rowCount() == 31; }));
        // One more read, again for page 2: a failed load must not advance the page number.
        QCOMPARE(picker.reads().size(), failedReads + 1);
        QCOMPARE(picker.reads().last().query.queryItemValue("page"), QStringLiteral("2"));
        QVERIFY(!picker.page->customers().error());
    }

    // A failed first load is no "no matching customer": the failure and its retry take the list's
    // place, and the retry reads the first page again.
    void aFailedFirstLoadIsNoEmptyList() {
        testing::AppFixture fx;
        // The first load gets the 500 and the retry the single customer. With nothing listed yet,
        // the failure appears in the error state and not in the footer.
        fx.service.once("GET", "/customers", Response::json(500, Json{{"message", "boom"}}));
        fx.service.once("GET", "/customers",
                        Response::json(200, customerPickerPage({pickedCustomerJson(1, "Axmed")}, 1, 1)));
        CustomerPickerFrame picker(fx, false);
        QVERIFY(QTest::qWaitFor([&] { return picker.page->customers().error().has_value(); }));
        fx.settle();
        ListPageShell *shell = picker.page->shell();
        // The empty state would claim that no customer matches, which is not known after a failed
        // read.
        QVERIFY(!shell->emptyState()->isVisible());
        QVERIFY(shell->errorState()->isVisible());
        QCOMPARE(shell->errorState()->titleLabel()->text(),
                 QStringLiteral("Macaamiisha lama soo rari karin. Dib u tijaabi."));
        QCOMPARE(shell->errorState()->actionButton()->text(), QStringLiteral("Dib u tijaabi"));
        QTest::mouseClick(shell->errorState()->actionButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return picker.page->model()->rowCount() == 1; }));
        QCOMPARE(picker.reads().last().query.queryItemValue("page"), QStringLiteral("1"));
        QVERIFY(!shell->errorState()->isVisible());
    }

    // An answer for an older search arrives after the newer search started: it is dropped.
    void staleAnswerIsDropped() {
        testing::AppFixture fx;
        // The delay of 400 ms is longer than the 350 ms search pause, so the old answer is still
        // under way when the newer search begins.
        fx.service.once("GET", "/customers",
                        Response::json(200, customerPickerPage({pickedCustomerJson(9, "Hore")}, 1, 1))
                            .withDelay(400));
        fx.service.once("GET", "/customers",
                        Response::json(200, customerPickerPage({pickedCustomerJson(5, "Cusub")}, 1, 1)));
        CustomerPickerFrame picker(fx, false);
        // The first request has to reach the service before anything is typed; otherwise the newer
        // search could be the one to receive the delayed answer.
        QVERIFY(fx.service.waitForRequests(1));
        picker.type(QStringLiteral("Cu"));
        QVERIFY(picker.rested());
        // Another 500 ms outlasts the delay of the old answer, so it has had its chance to
        // overwrite the list before the row is checked.
        QTest::qWait(500);
        fx.settle();
        QCOMPARE(picker.page->model()->rowCount(), 1);
        QCOMPARE(picker.page->model()->at(0).name, QStringLiteral("Cusub"));
    }
};

QUORVANE_TEST(TestSelectCustomerScreen)
#include "test_select_customer_screen.moc"
