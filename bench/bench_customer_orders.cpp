// The customer's orders tab at 10,000 orders (a shop, a status, two dates, one or two garments, the
// total and what is owed), opened as a page of its own in the test frame signed in as the demo
// customer and timed through its real loads (bench_customer_pages.h): the first load when the page
// shows, a reload (the page's refresh: every order read again is a new record) and a scroll step, each
// laid out and painted; beside the plain side: the bare request and parse of the same answer and a
// plain QListView of the shops' names. The two sides in turns, median of the pairs, in ms.
//
//     bench_customer_orders [orders] [pairs]
#include "bench_customer_pages.h"
#include "data/marketplace/customer_history.h"
#include "pages/marketplace/my_orders_screen.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_view.h"

#include <string>

namespace {

Json customerOrders(int count) {
    static const char *const statuses[] = {"Pending", "Gacanta lagu hayaa", "Diyaar u ah Qaadasho",
                                           "Dhamaaday", "La Joojiyay"};
    static const char *const shops[] = {"Hiddo Tailors", "Dukaanka Tolmada Sahra", "Tolmo Waaberi"};
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string day = std::to_string(10 + i % 18);
        Json items = Json::array({Json{{"quantity", 1 + i % 3}, {"product", {{"name", "Khamiis"}}}}});
        if (i % 3 == 0)
            items.push_back(Json{{"quantity", "2"}, {"product", {{"name", "Macawis"}}}});
        Json order{{"id", i + 1},
                   {"display_id", "D-" + std::to_string(1000 + i)},
                   {"status", statuses[i % 5]},
                   {"created_at", "2026-03-" + day + " 09:30:00"},
                   {"total_price", std::to_string(20 + i % 90) + ".00"},
                   {"due_amount", i % 4 == 0 ? Json("7.50") : Json(0)},
                   {"business", {{"business_name", shops[i % 3]}}},
                   {"dalab_items", items}};
        if (i % 2 == 0)
            order["needed_date"] = "2026-04-" + day + " 00:00:00";
        rows.push_back(order);
    }
    return Json{{"data", rows}, {"current_page", 1}, {"last_page", 1}};
}

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rows = bench::countArgument(args, 1, 10000);
    const int runs = bench::countArgument(args, 2, 15);

    bench::CustomerFrame frame;
    frame.fx.service.on("GET", QStringLiteral("/customer/orders"),
                        fake::Response::json(200, customerOrders(rows)));
    if (!frame.start()) {
        std::fprintf(stderr, "the demo customer did not sign in\n");
        return 1;
    }
    fake::FakeService &service = frame.fx.service;
    const QString path = QStringLiteral("/customer/orders");
    QPointer<MyOrdersScreen> page;
    const auto shown = [&page, rows] {
        return page && page->model()->rowCount() >= rows && !page->history().list().isLoading();
    };
    const auto paint = [&page] {
        RecordListView *view = page->shell()->view();
        view->layoutNow();
        bench::paintViewport(view);
    };

    bench::CustomerPageSide side;
    side.load = [&] {
        const int before = service.count(path);
        page = new MyOrdersScreen;
        frame.fx.navigator->push(page);
        if (!bench::waitFor([&] { return service.count(path) > before && shown(); }))
            return false;
        paint();
        return true;
    };
    side.reload = [&] {
        const int before = service.count(path);
        const qint64 first = page->model()->idAt(0);
        page->shell()->refresh();
        if (!bench::waitFor(
                [&] { return service.count(path) > before && shown() && page->model()->idAt(0) != first; }))
            return false;
        paint();
        return true;
    };
    side.view = [&page]() -> QAbstractScrollArea * { return page->shell()->view(); };
    side.close = [&] {
        frame.fx.navigator->pop();
        testing::AppFixture::settle();
    };
    bench::PlainReport plain(
        path + QStringLiteral("?paginate=1&page=1&per_page=30"), frame.token(), [](const Json &answer) {
            const bool paged = answer.is_object() && answer.contains("data");
            return bench::rowTexts(paged ? answer.at("data") : answer, {"business", "business_name"});
        });
    bench::PageFigures ours, base;
    if (!bench::measurePairs(runs, side, plain, ours, base)) {
        std::fprintf(stderr, "the orders did not load\n");
        return 1;
    }
    bench::printPairs("the customer's orders tab", rows, runs, ours, base);
    bench::printLoad();
    return 0;
}
