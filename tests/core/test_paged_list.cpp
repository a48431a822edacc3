// The paged list every long list holds: pages, generations, cancellation of the read in flight,
// merging by id, the last-page rule and failures, over real HTTP against the scripted fake.
#include "core/json.h"
#include "core/latest_request.h"
#include "core/paged_list.h"
#include "core/service_reads_json.h"
#include "test_main.h"
#include "test_support.h"

#include <QSignalSpy>

#include <functional>
#include <limits>

using fake::Json;
using fake::Response;

namespace {

struct PagedRow {
    qint64 id = 0;
    QString name;
    static PagedRow fromJson(const ::Json &map) {
        if (!json::field(map, "id").is_number_integer())
            throw ReplyShapeError("row without id");
        return PagedRow{json::integer(map, "id"), json::text(map, "name")};
    }
};

// A list of GET "/rows" pages, read with token "t".
class RowList : public PagedList<PagedRow> {
public:
    RowList()
        : PagedList<PagedRow>([](int page, std::shared_ptr<ApiCancellation> cancellation) {
              FormFields none;
              return service::getPage<PagedRow>(QStringLiteral("/rows"), QStringLiteral("t"), page, none,
                                                std::move(cancellation));
          }) {}
    QList<qint64> ids() const {
        QList<qint64> result;
        for (const PagedRow &row : items())
            result.append(row.id);
        return result;
    }
};

Json rows(std::initializer_list<qint64> ids) {
    Json list = Json::array();
    for (qint64 id : ids)
        list.push_back(Json{{"id", id}, {"name", "Row " + std::to_string(id)}});
    return list;
}

// A page reply; `last` < 0 leaves "last_page" out, `next` gives "next_page_url" (null when empty).
Response page(std::initializer_list<qint64> ids, int current, int last, const char *next = nullptr) {
    Json body{{"data", rows(ids)}, {"current_page", current}};
    if (last >= 0)
        body["last_page"] = last;
    if (next)
        body["next_page_url"] = std::string(next);
    else if (last < 0)
        body["next_page_url"] = nullptr;
    return Response::json(200, body);
}

QList<int> askedPages(const fake::FakeService &service) {
    QList<int> pages;
    for (const fake::Request &request : service.requestsTo(QStringLiteral("/rows")))
        pages.append(request.query.queryItemValue(QStringLiteral("page")).toInt());
    return pages;
}

} // namespace

class TestPagedList : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::ServiceFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

private slots:
    void init() { fixture = std::make_unique<testing::ServiceFixture>(); }
    void cleanup() { fixture.reset(); }

    // Each row: the answers in the order the pages are asked, the operations run one after the other
    // (R = reload, M = loadMore), and the list afterwards.
    void pagesMergeByIdAndFollowTheLastPageRule_data() {
        QTest::addColumn<QList<Response>>("answers");
        QTest::addColumn<QString>("operations");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("nextPage");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<QString>("error");

        QTest::newRow("three pages, then nothing is left")
            << QList<Response>{page({1, 2}, 1, 3), page({3, 4}, 2, 3), page({5}, 3, 3)} << "RMMM"
            << QList<int>{1, 2, 3} << QList<qint64>{1, 2, 3, 4, 5} << false << 4 << 3 << "";
        QTest::newRow("an id repeated inside a page is kept once")
            << QList<Response>{page({1, 1, 2}, 1, 1)} << "R" << QList<int>{1} << QList<qint64>{1, 2} << false
            << 2 << 1 << "";
        QTest::newRow("a row that moved to the next page is kept once")
            << QList<Response>{page({1, 2}, 1, 2), page({2, 3}, 2, 2)} << "RM" << QList<int>{1, 2}
            << QList<qint64>{1, 2, 3} << false << 3 << 2 << "";
        QTest::newRow("no last page but a next page url")
            << QList<Response>{page({1}, 1, -1, "http://x/rows?page=2")} << "R" << QList<int>{1}
            << QList<qint64>{1} << true << 2 << 2 << "";
        QTest::newRow("no last page and no next page url")
            << QList<Response>{page({1}, 1, -1)} << "RM" << QList<int>{1} << QList<qint64>{1} << false << 2
            << 1 << "";
        QTest::newRow("the reply's own page counts for the next page url")
            << QList<Response>{page({7}, 2, -1, "http://x/rows?page=3")} << "R" << QList<int>{1}
            << QList<qint64>{7} << true << 2 << 3 << "";
        QTest::newRow("a failed next page is asked again")
            << QList<Response>{page({1}, 1, 2), Response::json(404, Json{{"message", "Lama helin."}}),
                               page({2}, 2, 2)}
            << "RMM" << QList<int>{1, 2, 2} << QList<qint64>{1, 2} << false << 3 << 2 << "";
        QTest::newRow("the failure stays until the retry")
            << QList<Response>{page({1}, 1, 2), Response::json(404, Json{{"message", "Lama helin."}})} << "RM"
            << QList<int>{1, 2} << QList<qint64>{1} << true << 2 << 2 << "Lama helin.";
        QTest::newRow("after a failed first page, more reloads page 1")
            << QList<Response>{Response::json(403, Json{{"message", "Ogolaansho la'aan."}}), page({1}, 1, 1)}
            << "RM" << QList<int>{1, 1} << QList<qint64>{1} << false << 2 << 1 << "";
        QTest::newRow("a reply the list cannot read")
            << QList<Response>{Response::json(200, Json{{"data", Json::array({Json{{"id", "x"}}})}})} << "R"
            << QList<int>{1} << QList<qint64>{} << true << 1 << 1 << PagedListBase::defaultFailureText;
        // Paging numbers past an int are clamped: no overflow, no wrap-around to a small number.
        const int largest = std::numeric_limits<int>::max();
        QTest::newRow("the largest current page with a next page url")
            << QList<Response>{page({1}, largest, -1, "http://x/rows?page=2")} << "R" << QList<int>{1}
            << QList<qint64>{1} << true << 2 << largest << "";
        QTest::newRow("a 64-bit last page")
            << QList<Response>{Response::json(
                   200, Json{{"data", rows({1})}, {"current_page", 1}, {"last_page", 1099511627776LL}})}
            << "R" << QList<int>{1} << QList<qint64>{1} << true << 2 << service::maxPagingNumber << "";
        QTest::newRow("a negative last page")
            << QList<Response>{Response::json(
                   200, Json{{"data", rows({1})}, {"current_page", 1}, {"last_page", -3}})}
            << "RM" << QList<int>{1} << QList<qint64>{1} << false << 2 << 0 << "";
        QTest::newRow("a reload starts again from page 1")
            << QList<Response>{page({1}, 1, 2), page({2}, 2, 2), page({9}, 1, 2)} << "RMR"
            << QList<int>{1, 2, 1} << QList<qint64>{9} << true << 2 << 2 << "";
    }
    void pagesMergeByIdAndFollowTheLastPageRule() {
        QFETCH(QList<Response>, answers);
        QFETCH(QString, operations);
        QFETCH(QList<int>, asked);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, hasMore);
        QFETCH(int, nextPage);
        QFETCH(int, lastPage);
        QFETCH(QString, error);
        for (const Response &answer : answers)
            service().once("GET", "/rows", answer);
        RowList list;
        for (const QChar operation : operations) {
            const auto outcome = testing::run(operation == u'R' ? list.reload() : list.loadMore());
            QVERIFY2(outcome.value, "a load never throws");
        }
        QCOMPARE(askedPages(service()), asked);
        QCOMPARE(list.ids(), ids);
        QCOMPARE(list.hasMore(), hasMore);
        QCOMPARE(list.nextPage(), nextPage);
        QCOMPARE(list.lastPage(), lastPage);
        QCOMPARE(list.error().value_or(QString()), error);
        QVERIFY(!list.isLoading());
        QVERIFY(!list.isLoadingMore());
        QVERIFY(!list.pendingRead());
    }

    // A one-shot read whose newest request wins: the older read is abandoned on the wire and its
    // caller gets ApiRequestCancelled even when its answer comes after the newer one's.
    void theLatestOneShotReadWins() {
        const auto gate = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/figures/1", Response::json(200, Json{{"n", 1}}).heldBy(gate));
        service().once("GET", "/figures/2", Response::json(200, Json{{"n", 2}}));
        auto read = [](int which) {
            return [which](std::shared_ptr<ApiCancellation> cancellation) {
                ApiClient::GetOptions options;
                options.cancellation = std::move(cancellation);
                return ApiClient::authGet(QStringLiteral("/figures/%1").arg(which), QStringLiteral("t"),
                                          std::move(options));
            };
        };
        LatestRequest<::Json> latest;
        QCoro::Task<::Json> older = latest.run(read(1));
        QVERIFY(service().waitForRequests(1));
        QCoro::Task<::Json> newer = latest.run(read(2));
        const auto newest = testing::run(std::move(newer));
        QVERIFY(newest.value && json::integer(*newest.value, "n") == 2);
        gate->release();
        const auto late = testing::run(std::move(older));
        QVERIFY(!late.value);
        QVERIFY(late.errorAs<ApiRequestCancelled>());
    }

    // A newer load abandons the older read on the wire; the older answer changes nothing and emits
    // nothing, even when it arrives after the newer one.
    void aNewerLoadDropsTheOlderOne() {
        service().once("GET", "/rows", page({1, 2}, 1, 1).withDelay(600));
        service().once("GET", "/rows", page({3}, 1, 1).withDelay(50));
        RowList list;
        QSignalSpy changed(&list, &PagedListBase::changed);
        QCoro::Task<> older = list.reload();
        QVERIFY(service().waitForRequests(1));
        const quint64 olderGeneration = list.generation();
        QCoro::Task<> newer = list.reload(PagedListBase::Reload::ClearRows);
        QVERIFY(list.generation() > olderGeneration);
        QVERIFY(service().waitForClientClose(service().requestsTo("/rows")[0].index));
        QVERIFY(testing::run(std::move(newer)).value);
        QCOMPARE(list.ids(), QList<qint64>{3});
        const int afterNewer = static_cast<int>(changed.count());
        QVERIFY(testing::run(std::move(older)).value);
        QTest::qWait(700);
        QCOMPARE(changed.count(), afterNewer);
        QCOMPARE(list.ids(), QList<qint64>{3});
        QVERIFY(!list.isLoading());
    }

    // A list shown a page at a time: any page replaces the rows, its reply says which page it is and
    // how many rows there are; a failed page keeps the rows of the page before, or none when they
    // were cleared as it began.
    void aPageAtATimeReplacesTheRows() {
        service().once("GET", "/rows", page({1, 2}, 1, 3));
        service().once(
            "GET", "/rows",
            Response::json(
                200, Json{{"data", rows({5, 6})}, {"current_page", 3}, {"last_page", 3}, {"total", 6}}));
        service().once("GET", "/rows", Response::json(500, Json{{"message", "down"}}));
        service().once("GET", "/rows", page({3, 4}, 2, 3).withDelay(300));
        RowList list;
        QVERIFY(testing::run(list.loadPage(1)).value);
        QCOMPARE(list.currentPage(), 1);
        QVERIFY(!list.total());
        QVERIFY(testing::run(list.loadPage(3)).value);
        QCOMPARE(list.ids(), (QList<qint64>{5, 6}));
        QCOMPARE(list.currentPage(), 3);
        QCOMPARE(list.total(), std::optional<int>(6));
        QVERIFY(!list.hasMore());
        QVERIFY(testing::run(list.loadPage(2)).value);
        QVERIFY(list.error());
        QCOMPARE(list.ids(), (QList<qint64>{5, 6}));
        QCOMPARE(list.currentPage(), 3);
        QCoro::Task<> cleared = list.loadPage(2, PagedListBase::Reload::ClearRows);
        QVERIFY(list.ids().isEmpty());
        QVERIFY(list.isLoading());
        QVERIFY(!list.error());
        QVERIFY(testing::run(std::move(cleared)).value);
        QCOMPARE(list.ids(), (QList<qint64>{3, 4}));
        QCOMPARE(list.currentPage(), 2);
        QCOMPARE(askedPages(service()), (QList<int>{1, 3, 2, 2}));
    }

    // A typed search: the read in flight is abandoned, the rows stay but are unconfirmed, and no
    // further page is offered until the search's own first page arrives.
    void prepareAbandonsTheReadAndKeepsTheRowsUnconfirmed() {
        service().once("GET", "/rows", page({1, 2}, 1, 3));
        service().once("GET", "/rows", page({3}, 2, 3).withDelay(400));
        RowList list;
        QVERIFY(testing::run(list.reload()).value);
        QCoro::Task<> more = list.loadMore();
        QVERIFY(service().waitForRequests(2));
        QSignalSpy changed(&list, &PagedListBase::changed);
        list.prepare();
        QCOMPARE(changed.count(), 1);
        QVERIFY(service().waitForClientClose(service().requestsTo("/rows")[1].index));
        QVERIFY(list.isLoading());
        QVERIFY(!list.isLoadingMore());
        QVERIFY(!list.firstPageLoaded());
        QVERIFY(!list.hasMore());
        QCOMPARE(list.ids(), (QList<qint64>{1, 2}));
        QVERIFY(testing::run(std::move(more)).value);
        QCOMPARE(changed.count(), 1); // the abandoned page emitted nothing
        QVERIFY(testing::run(list.loadMore()).value);
        QCOMPARE(service().count("/rows"), 2); // nothing is asked while the search is only prepared

        // cancel() is silent and clears the flags; clear() empties everything.
        list.cancel();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!list.isLoading());
        QVERIFY(list.clear());
        QVERIFY(list.items().isEmpty());
        QVERIFY(list.firstPageLoaded());
        QVERIFY(!list.clear());
    }

    void rowsAreReplacedAndRemovedById() {
        service().once("GET", "/rows", page({1, 2, 3}, 1, 1));
        RowList list;
        QVERIFY(testing::run(list.reload()).value);
        QSignalSpy changed(&list, &PagedListBase::changed);
        QVERIFY(list.replaceFirst(PagedRow{2, QStringLiteral("Two")}));
        QCOMPARE(list.items().at(1).name, QStringLiteral("Two"));
        QVERIFY(!list.replaceFirst(PagedRow{8, QStringLiteral("None")}));
        QCOMPARE(list.removeAll(1), 1);
        QCOMPARE(list.removeAll(1), 0);
        QCOMPARE(list.ids(), (QList<qint64>{2, 3}));
        QCOMPARE(changed.count(), 2);
    }

    // The revision of the rows stays while pages are only appended and changes with every other
    // change of the rows, each list's values its own: a view that took the rows at a revision it sees
    // again holds the list's first rows as they are.
    void theRowsRevisionChangesWithAnyChangeButAnAppend() {
        service().once("GET", "/rows", page({1, 2}, 1, 3));
        service().once("GET", "/rows", page({3, 4}, 2, 3));
        service().once("GET", "/rows", page({4, 5}, 3, 3)); // 4 again: kept as it was
        service().once("GET", "/rows", page({1}, 1, 1));
        RowList list;
        RowList other;
        QVERIFY(list.rowsRevision() != other.rowsRevision());
        QVERIFY(testing::run(list.reload()).value);
        quint64 revision = list.rowsRevision();
        QVERIFY(testing::run(list.loadMore()).value);
        QVERIFY(testing::run(list.loadMore()).value);
        QCOMPARE(list.ids(), (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(list.rowsRevision(), revision);

        const auto changes = [&](const char *what, const std::function<void()> &change) {
            change();
            QVERIFY2(list.rowsRevision() != revision, what);
            QVERIFY2(list.rowsRevision() != other.rowsRevision(), what);
            revision = list.rowsRevision();
        };
        changes("a row patched", [&] { list.itemAt(0).name = QStringLiteral("One"); });
        changes("a row replaced", [&] { list.replaceFirst(PagedRow{2, QStringLiteral("Two")}); });
        changes("a row removed", [&] { list.removeAll(3); });
        changes("rows put back", [&] { list.restoreRows(list.items()); });
        changes("a fresh first page", [&] { QVERIFY(testing::run(list.reload()).value); });
        changes("the rows cleared", [&] { list.clear(); });
        list.prepare();
        list.cancel();
        QCOMPARE(list.rowsRevision(), revision); // the flags alone
    }

    // A list going away abandons its read; the answer reaches nothing.
    void aDestroyedListAbandonsItsRead() {
        service().once("GET", "/rows", page({1}, 1, 1).withDelay(300));
        auto list = std::make_unique<RowList>();
        QCoro::Task<> load = list->reload();
        QVERIFY(service().waitForRequests(1));
        list.reset();
        QVERIFY(service().waitForClientClose(service().requests()[0].index));
        QVERIFY(testing::run(std::move(load)).value);
    }

    // Rows told apart by a key of their own; "has more" from "next_page_url" alone.
    void keysAndNextPageUrlPaging() {
        RowList list;
        list.setKeyOf([](const PagedRow &row) { return row.name.left(5); }); // "Row 1" for 1 and 12
        list.setPaging(PagedListBase::Paging::NextPageUrl);
        service().once("GET", "/rows", page({1, 12, 2}, 1, 1, "http://x/rows?page=2"));
        QVERIFY(testing::run(list.reload()).value);
        QCOMPARE(list.ids(), (QList<qint64>{1, 2}));
        QVERIFY(list.hasMore()); // "last_page" says 1, "next_page_url" says more
        service().once("GET", "/rows", page({13, 3}, 2, 9));
        QVERIFY(testing::run(list.loadMore()).value);
        QCOMPARE(list.ids(), (QList<qint64>{1, 2, 3}));
        QVERIFY(!list.hasMore()); // no "next_page_url"
        QCOMPARE(askedPages(service()), (QList<int>{1, 2}));
    }

    // A first page the holder reads itself lands only while its load is the newest.
    void aFreshLoadReadElsewhereLandsWhileCurrent() {
        RowList list;
        QSignalSpy changed(&list, &PagedListBase::changed);
        const RowList::FreshLoad older = list.startFresh();
        const RowList::FreshLoad newer = list.startFresh();
        QVERIFY(older.cancellation->isCancelled());
        QVERIFY(list.isLoading());
        Page<PagedRow> first;
        first.items = {PagedRow{4, "Row 4"}, PagedRow{4, "Row 4 again"}, PagedRow{5, "Row 5"}};
        first.lastPage = 2;
        QVERIFY(!list.finishFresh(older, first));
        QVERIFY(!list.failFresh(older, std::make_exception_ptr(ReplyShapeError("late"))));
        QVERIFY(list.isLoading());
        QVERIFY(list.finishFresh(newer, first));
        QCOMPARE(list.ids(), (QList<qint64>{4, 5}));
        QVERIFY(!list.isLoading());
        QVERIFY(list.hasMore());
        QCOMPARE(list.nextPage(), 2);
        const RowList::FreshLoad failing = list.startFresh();
        QVERIFY(list.failFresh(failing, std::make_exception_ptr(ReplyShapeError("bad"))));
        QCOMPARE(list.error(), std::optional<QString>(PagedListBase::defaultFailureText));
        QCOMPARE(list.ids(), (QList<qint64>{4, 5}));
        QVERIFY(!list.isLoading());
        QVERIFY(changed.count() >= 5);
        QVERIFY(service().requests().isEmpty());
    }
};

QUORVANE_TEST(TestPagedList)
#include "test_paged_list.moc"
