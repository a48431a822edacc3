// The staff picker sheet over real HTTP: the debounced search, dropped late answers, entries kept
// unique across pages, "load more" and retry, and closing with nothing when the session's scope
// changes.
#include "app_fixture.h"
#include "data/finance/wallet_service.h"
#include "pages/production/staff_picker.h"
#include "strict_json.h"
#include "test_main.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/lists/record_list_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

// Named: the tests' lambdas capture these fixtures.
namespace staff_picker_support {

Json staffPage(std::initializer_list<int> ids, Json currentPage, Json lastPage, Json next = nullptr) {
    Json data = Json::array();
    for (int id : ids)
        data.push_back(Json{{"id", id}, {"full_name", "Shaqaale " + std::to_string(id)}, {"role", "tailor"}});
    Json reply{{"data", data}, {"next_page_url", next}};
    if (!currentPage.is_null())
        reply["current_page"] = currentPage;
    if (!lastPage.is_null())
        reply["last_page"] = lastPage;
    return reply;
}

// A shown frame signed in as the owner with the picker open for the tailors of branch 11.
struct PickerFrame {
    testing::AppFixture &fx;
    std::shared_ptr<std::optional<std::optional<Json>>> result =
        std::make_shared<std::optional<std::optional<Json>>>();

    explicit PickerFrame(testing::AppFixture &fixture) : fx(fixture) {
        WalletService::clearAssignableStaffCache();
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        auto *page = new QWidget;
        fx.navigator->push(page);
        fx.settle();
        keep(showStaffPicker(page, 11, "tailor"), result);
        fx.settle();
    }
    static QCoro::Task<> keep(QCoro::Task<std::optional<Json>> shown,
                              std::shared_ptr<std::optional<std::optional<Json>>> into) {
        *into = co_await std::move(shown);
    }
    StaffPicker *picker() const { return qobject_cast<StaffPicker *>(fx.navigator->topPage()); }
    bool loaded() const { return picker() && !picker()->isLoading(); }
    int reads() const { return fx.service.count("/wallet/balances"); }
};

} // namespace staff_picker_support

using namespace staff_picker_support;
using testing::entryAt;
using testing::textAt;

class TestStaffPicker : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { WalletService::clearAssignableStaffCache(); }

    // Three letters typed quickly send one search, after the pause; the list then holds its matches.
    void typingSendsOneSearchAfterThePause() {
        testing::AppFixture fx({700, 800});
        PickerFrame frame(fx);
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        QCOMPARE(frame.picker()->staff().size(), 15);
        QVERIFY(frame.picker()->shell()->footerButton()->isVisible());
        const int before = frame.reads();
        QLineEdit *edit = frame.picker()->searchField()->lineEdit();
        QTest::keyClicks(edit, "Mar");
        QVERIFY(frame.picker()->isLoading());
        QVERIFY(frame.picker()->staff().isEmpty());
        QTest::qWait(StaffPicker::searchDelayMs / 2);
        QCOMPARE(frame.reads(), before);
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        QCOMPARE(frame.reads(), before + 1);
        QCOMPARE(fx.service.requestsTo("/wallet/balances").last().query.queryItemValue("search"),
                 QString("Mar"));
        QVERIFY(!frame.picker()->staff().isEmpty());
        for (const StaffMember &member : frame.picker()->staff())
            QVERIFY(textAt(*member.map, "full_name").contains("mar", Qt::CaseInsensitive));
        fx.grab("staff_picker_search_so");
    }

    // An answer of an earlier load that arrives after a newer one is dropped.
    void aLateAnswerIsDropped() {
        testing::AppFixture fx({700, 800});
        fx.service.once("GET", "/wallet/balances",
                        Response::json(200, staffPage({1, 2}, 1, 1)).withDelay(600));
        fx.service.once("GET", "/wallet/balances", Response::json(200, staffPage({7}, 1, 1)));
        PickerFrame frame(fx);
        // The slow answer goes to the first load: the search goes out once that has arrived.
        QTRY_COMPARE(frame.reads(), 1);
        QLineEdit *edit = frame.picker()->searchField()->lineEdit();
        QTest::keyClicks(edit, "S");
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        QTest::qWait(800);
        QCOMPARE(frame.picker()->staff().size(), 1);
        QCOMPARE_JSON(entryAt(*frame.picker()->staff().first().map, "id"), Json(7));
    }

    // Repeated ids are listed once; "load more" follows "next_page_url" without "last_page" and
    // goes once the answer has neither; two quick presses send one request.
    void pagesStayUniqueAndLoadMoreFollowsTheAnswer() {
        testing::AppFixture fx({700, 800});
        fx.service.once("GET", "/wallet/balances",
                        Response::json(200, staffPage({1, 2, 2}, nullptr, nullptr, "https://x/?page=2")));
        fx.service.once("GET", "/wallet/balances",
                        Response::json(200, staffPage({2, 3}, 2, nullptr)).withDelay(100));
        PickerFrame frame(fx);
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        QCOMPARE(frame.picker()->staff().size(), 2);
        QCOMPARE(frame.picker()->lastPage(), 2);
        QVERIFY(frame.picker()->shell()->footerButton()->isVisible());
        frame.picker()->shell()->footerButton()->click();
        frame.picker()->shell()->footerButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        QCOMPARE(frame.reads(), 2);
        QCOMPARE(fx.service.requestsTo("/wallet/balances").last().query.queryItemValue("page"), QString("2"));
        QCOMPARE(frame.picker()->staff().size(), 3);
        QVERIFY(!frame.picker()->shell()->footerButton()->isVisible());
    }

    // Retry after a failed first page loads afresh; after a failed later page it asks for that page
    // again and keeps what was listed.
    void retryRepeatsTheFailedPage() {
        testing::AppFixture fx({700, 800});
        fx.service.once("GET", "/wallet/balances", Response::json(500, Json{{"message", "Server Error"}}));
        PickerFrame frame(fx);
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        QVERIFY(frame.picker()->error());
        // With no staff listed the failure stands in the list's place, never "Shaqaale lama helin.".
        ListPageShell *shell = frame.picker()->shell();
        QVERIFY(shell->errorState()->isVisible());
        QVERIFY(!shell->emptyState()->isVisible());
        QVERIFY(shell->errorState()->actionButton()->isVisible());
        QCOMPARE(shell->errorState()->actionButton()->text(), QStringLiteral("Dib u tijaabi"));
        fx.grab("staff_picker_error_so");
        shell->errorState()->actionButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        QCOMPARE(frame.picker()->staff().size(), 15);
        QCOMPARE(fx.service.requestsTo("/wallet/balances").last().query.queryItemValue("page"), QString("1"));

        fx.service.once("GET", "/wallet/balances", Response::json(500, Json{{"message", "Server Error"}}));
        frame.picker()->shell()->footerButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        QVERIFY(frame.picker()->error());
        QCOMPARE(frame.picker()->staff().size(), 15);
        QVERIFY(shell->footerError()->isVisible());
        QCOMPARE(shell->footerButton()->text(), QStringLiteral("Dib u tijaabi"));
        shell->footerButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        QCOMPARE(fx.service.requestsTo("/wallet/balances").last().query.queryItemValue("page"), QString("2"));
        QCOMPARE(frame.picker()->staff().size(), 30);
    }

    // A notice that leaves token, branch and user as they were keeps the sheet; another branch closes
    // it with nothing and empties the picker cache.
    void aChangeOfScopeClosesWithNothing() {
        testing::AppFixture fx({700, 800});
        PickerFrame frame(fx);
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        QCOMPARE(WalletService::cachedPickerPages(), 1);
        fx.auth->updateUser(fx.auth->user());
        fx.settle();
        QVERIFY(frame.picker());
        QVERIFY(!frame.result->has_value());
        fx.auth->selectBranch(12);
        QVERIFY(QTest::qWaitFor([&] { return frame.result->has_value(); }));
        QVERIFY(!frame.result->value());
        QVERIFY(!frame.picker());
        QCOMPARE(WalletService::cachedPickerPages(), 0);
    }

    // Choosing a row closes the sheet with that staff map.
    void choosingARowGivesItsMap() {
        testing::AppFixture fx({700, 800});
        PickerFrame frame(fx);
        QVERIFY(QTest::qWaitFor([&] { return frame.loaded(); }));
        RecordListView *list = frame.picker()->shell()->view();
        QCOMPARE(frame.picker()->model()->cardAt(0).title, frame.picker()->staff().first().fullName);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(frame.picker()->model()->index(0)).center());
        QVERIFY(QTest::qWaitFor([&] { return frame.result->has_value(); }));
        QVERIFY(frame.result->value());
        QCOMPARE_JSON(entryAt(frame.result->value().value(), "id"), Json(701));
        QCOMPARE(textAt(frame.result->value().value(), "role"), QString("tailor"));
    }
};

QUORVANE_TEST(TestStaffPicker)
#include "test_staff_picker.moc"
