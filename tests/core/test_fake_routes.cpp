// The seeded demo's route table (which route answers a request) and its paged replies.
#include "test_main.h"
#include "route_table.h"
#include "seeded_replies.h"

#include <QTest>

using fake::Caller;
using fake::Captures;
using fake::Json;
using fake::Request;
using fake::Response;
using fake::RouteTable;

namespace {

// Builds a small route table whose handlers echo what they were given, sends it hand-made
// requests, and reads the JSON replies to see which route answered and with what captures and
// caller. Requests that no handler may answer are checked for their status and message. The paged
// replies are tested apart from the table, by slicing numbered rows according to a request's
// query. The helpers here make the requests, handlers and rows that the data-driven slots below
// share.
Request request(const QByteArray &method, const QString &path, const QString &query = QString()) {
    Request r;
    r.method = method;
    r.path = path;
    // Routes are matched on the path without "/api", while the next page's address is expected to
    // contain it, so both forms are set.
    r.fullPath = QStringLiteral("/api") + path;
    r.rawQuery = query.toUtf8();
    r.query = QUrlQuery(query);
    return r;
}

// Parsing throws on a body that is not JSON, so such a reply fails the test.
Json bodyOf(const Response &response) { return Json::parse(response.body.toStdString()); }

// The captures as a JSON object, keys in alphabetical order.
Json capturesJson(const Captures &captures) {
    // The JSON type keeps insertion order, as the key order check on paged replies relies on, so
    // the names are sorted to give one fixed text for comparison.
    QStringList names = captures.keys();
    names.sort();
    // Starting from an object makes a route without captures dump as "{}"; a default Json would
    // dump as "null".
    Json out = Json::object();
    for (const QString &name : names)
        out[name.toStdString()] = captures.value(name).toStdString();
    return out;
}

// Handlers answering with their name, the captures they got and the caller's phone.
RouteTable::Handler signedIn(const char *name) {
    // The lambda keeps the bare pointer, not a copy of the text, so name must outlive the table.
    // The string literals passed in routes() do.
    return [name](const Request &, const Captures &captures, const Caller &caller) {
        return Response::json(200, Json{{"route", name},
                                        {"captures", capturesJson(captures)},
                                        {"caller", caller.phone.toStdString()}});
    };
}

RouteTable::PublicHandler anyone(const char *name) {
    // A public handler gets no caller, so its reply has no "caller" key, and the test uses that
    // absence to skip the caller check.
    return [name](const Request &, const Captures &captures) {
        return Response::json(200, Json{{"route", name}, {"captures", capturesJson(captures)}});
    };
}

// Rows {"n": 1} ... {"n": count}.
Json rows(int count) {
    // An explicit array keeps a count of 0 an empty list instead of null.
    Json out = Json::array();
    for (int n = 1; n <= count; ++n)
        out.push_back(Json{{"n", n}});
    return out;
}

} // namespace

class TestFakeRoutes : public QObject {
    Q_OBJECT

    static RouteTable routes() {
        // The order of adding matters to the tests: "/customers/{id}" comes before
        // "/customers/search", and "{order}" before "latest", so a table that took the first match
        // would fail. The lower-case "delete" has to answer a "DELETE" request.
        RouteTable table;
        table.add("GET", "/customers/{id}", signedIn("customer"));
        table.add("delete", "/customers/{id}", signedIn("delete customer"));
        table.add("GET", "/customers/search", signedIn("search"));
        table.add("GET", "/customers/{id}/orders/{order}", signedIn("customer order"));
        table.add("GET", "/customers/{id}/orders/latest", signedIn("latest order"));
        table.addPublic("POST", "/login", anyone("login"));
        table.addPublic("GET", "/market/tailors/{tailor}", anyone("tailor"));
        return table;
    }
    // No value stands for a request without a signed-in caller. The phone given here is the one
    // the signed-in handlers echo and the test expects back.
    static std::optional<Caller> callerIf(bool signedIn) {
        if (!signedIn)
            return std::nullopt;
        return Caller{QStringLiteral("t1"), QStringLiteral("252610000001"), Json{{"id", 1}}};
    }

private slots:
    void requestsReachTheirRoute_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("route");    // the route that answered
        QTest::addColumn<QString>("captures"); // as compact JSON

        const QString none = QStringLiteral("{}");
        QTest::newRow("placeholder")
            << QByteArray("GET") << "/customers/7" << true << "customer" << R"({"id":"7"})";
        QTest::newRow("two placeholders") << QByteArray("GET") << "/customers/7/orders/12" << true
                                          << "customer order" << R"({"id":"7","order":"12"})";
        QTest::newRow("literal beats placeholder added first")
            << QByteArray("GET") << "/customers/search" << true << "search" << none;
        // Both order routes match this path and agree up to the last segment, where "latest" beats
        // "{order}". The captures therefore hold just the id.
        QTest::newRow("later literal segment decides")
            << QByteArray("GET") << "/customers/7/orders/latest" << true << "latest order"
            << R"({"id":"7"})";
        QTest::newRow("same path, other method")
            << QByteArray("DELETE") << "/customers/7" << true << "delete customer" << R"({"id":"7"})";
        QTest::newRow("public route without a caller")
            << QByteArray("POST") << "/login" << false << "login" << none;
        QTest::newRow("public route with a caller")
            << QByteArray("POST") << "/login" << true << "login" << none;
        QTest::newRow("public placeholder")
            << QByteArray("GET") << "/market/tailors/5" << false << "tailor" << R"({"tailor":"5"})";
    }
    void requestsReachTheirRoute() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        QFETCH(QString, route);
        QFETCH(QString, captures);

        const Response response = routes().answer(request(method, path), callerIf(signedIn));
        QCOMPARE(response.status, 200);
        const Json body = bodyOf(response);
        // The empty default turns a missing "route" into a failed comparison instead of an
        // exception.
        QCOMPARE(QString::fromStdString(body.value("route", std::string())), route);
        QCOMPARE(QString::fromStdString(body["captures"].dump()), captures);
        if (body.contains("caller")) // a signed-in route gets the caller behind the token
            QCOMPARE(QString::fromStdString(body["caller"].get<std::string>()), QString("252610000001"));
    }

    void requestsWithoutARouteAreRefused_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");

        QTest::newRow("signed-in route without a caller")
            << QByteArray("GET") << "/customers/7" << false << 401;
        // Without a caller, a path known to a signed-in route gives 401 even for a method it
        // lacks; the next row shows that the same request with a caller gives 404.
        QTest::newRow("other method of a signed-in path, no caller")
            << QByteArray("PUT") << "/customers/7" << false << 401;
        QTest::newRow("other method of a signed-in path")
            << QByteArray("PUT") << "/customers/7" << true << 404;
        QTest::newRow("other method of a public path")
            << QByteArray("GET") << "/login" << false << 404;
        QTest::newRow("unknown path") << QByteArray("GET") << "/suppliers" << true << 404;
        QTest::newRow("unknown path, no caller") << QByteArray("GET") << "/suppliers" << false << 404;
        // The path ends in an empty segment, which "{id}" does not accept.
        QTest::newRow("placeholder needs a segment") << QByteArray("GET") << "/customers/" << true << 404;
        QTest::newRow("placeholder takes one segment")
            << QByteArray("GET") << "/customers/7/notes" << true << 404;
        QTest::newRow("trailing slash") << QByteArray("POST") << "/login/" << false << 404;
    }
    void requestsWithoutARouteAreRefused() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        QFETCH(int, status);

        const Response response = routes().answer(request(method, path), callerIf(signedIn));
        QCOMPARE(response.status, status);
        // Compares the whole header list, so an additional header on a refusal would fail here.
        QCOMPARE(response.headers, fake::Headers({{"Content-Type", "application/json"}}));
        const Json body = bodyOf(response);
        QCOMPARE(QString::fromStdString(body.value("message", std::string())),
                 status == 401 ? QStringLiteral("Unauthenticated.") : QStringLiteral("Not found"));
    }

    void pagedReplySlicesTheRows_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first");    // "n" of the first row, empty for none
        QTest::addColumn<int>("rowsOnPage");
        QTest::addColumn<int>("currentPage");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<bool>("hasNext");

        // The last page is the row count divided by the page size, rounded up: 25 rows at 10 a
        // page give 3.
        QTest::newRow("first page") << 25 << "" << "1" << 10 << 1 << 3 << 10 << true;
        QTest::newRow("middle page") << 25 << "page=2" << "11" << 10 << 2 << 3 << 10 << true;
        QTest::newRow("short last page") << 25 << "page=3" << "21" << 5 << 3 << 3 << 10 << false;
        QTest::newRow("exact fill") << 20 << "page=2" << "11" << 10 << 2 << 2 << 10 << false;
        // A page beyond the last is reported as asked, 9 and not 3, with an empty data list and no
        // next page.
        QTest::newRow("past the end") << 25 << "page=9" << "" << 0 << 9 << 3 << 10 << false;
        // Even without rows the last page is 1, not 0.
        QTest::newRow("no rows") << 0 << "" << "" << 0 << 1 << 1 << 10 << false;
        // A page that is no number, or is below 1 as in the next row, counts as page 1.
        QTest::newRow("page not a number") << 25 << "page=x" << "1" << 10 << 1 << 3 << 10 << true;
        QTest::newRow("page zero") << 25 << "page=0" << "1" << 10 << 1 << 3 << 10 << true;
        // The asked size replaces the default of 10: page 2 at 20 a page skips 20 rows, starts at
        // 21 and holds the remaining 5.
        QTest::newRow("asked page size") << 25 << "page=2&per_page=20" << "21" << 5 << 2 << 2 << 20 << false;
        // A negative size falls back to the default, and the address of the next page is expected
        // to carry just "page=2", without the rejected value.
        QTest::newRow("bad page size") << 25 << "per_page=-4" << "1" << 10 << 1 << 3 << 10 << true;
    }
    void pagedReplySlicesTheRows() {
        QFETCH(int, count);
        QFETCH(QString, query);
        QFETCH(QString, first);
        QFETCH(int, rowsOnPage);
        QFETCH(int, currentPage);
        QFETCH(int, lastPage);
        QFETCH(int, perPage);
        QFETCH(bool, hasNext);

        Request asked = request("GET", "/customers", query);
        // The next page's address takes its host and port from this header, so it must be set
        // before the reply is made.
        asked.headers.append(qMakePair(QByteArray("Host"), QByteArray("127.0.0.1:8765")));
        const Json reply = fake::pagedReply(rows(count), asked, 10);
        QStringList keys;
        for (const auto &[key, value] : reply.items())
            keys << QString::fromStdString(key);
        const QStringList shape{"data", "current_page", "last_page", "per_page", "total", "next_page_url"};
        // Compares the keys in order, so both a missing key and a moved one fail.
        QCOMPARE(keys, shape);
        QVERIFY(reply["data"].is_array());
        QCOMPARE(int(reply["data"].size()), rowsOnPage);
        // An empty page has no element 0 to read, so its rows leave "first" empty and skip this
        // check.
        if (!first.isEmpty())
            QCOMPARE(QString::number(reply["data"][0]["n"].get<int>()), first);
        QCOMPARE(reply["current_page"].get<int>(), currentPage);
        QCOMPARE(reply["last_page"].get<int>(), lastPage);
        QCOMPARE(reply["per_page"].get<int>(), perPage);
        QCOMPARE(reply["total"].get<int>(), count);
        // On the last page, or past it, the key is still present but holds null.
        QCOMPARE(!reply["next_page_url"].is_null(), hasNext);
        if (hasNext)
            QCOMPARE(QString::fromStdString(reply["next_page_url"].get<std::string>()),
                     QStringLiteral("http://127.0.0.1:8765/api/customers?page=%1").arg(currentPage + 1));
    }
};

QUORVANE_TEST(TestFakeRoutes)
#include "test_fake_routes.moc"
