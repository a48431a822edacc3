// The top tailors at 10,000 workshops (a name, the customers, a rating, a branch with its coordinates for
// most; half of them VIPs), shown by their page in the test frame signed in as the demo customer and
// timed through the marketplace holder's real loads (bench_customer_pages.h): the load is the holder
// reading the tailors' first page for a gender (as the home's gender chips do) whose workshops are not
// the ones shown, the reload the same page read again; each laid out and painted. Beside the plain
// side: the bare request and parse of the same answer and a plain QListView of the workshops' names.
// The two sides in turns, median of the pairs, in ms.
//
//     bench_top_tailors [tailors] [pairs]
#include "bench_customer_pages.h"
#include "data/marketplace/marketplace_provider.h"
#include "pages/marketplace/vip_tailors_screen.h"
#include "ui/lists/record_list_view.h"

#include <QCoroTask>

#include <string>

namespace {

// The tailors' page of `count` workshops whose ids start after `firstId`.
fake::Response topTailors(int count, int firstId) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i + 1;
        Json tailor{{"id", id},
                    {"business_name", "Tolmo " + std::to_string(id)},
                    {"customers_count", i % 2 == 0 ? Json(3 + i % 40) : Json(0)},
                    {"average_rating", i % 3 == 0 ? Json("4.5") : Json(4)}};
        if (i % 4 != 3)
            tailor["branches"] = Json::array({Json{{"name", i % 5 == 0 ? Json() : Json("Laanta Hodan")},
                                                   {"latitude", "2.0469"},
                                                   {"longitude", "45.3182"}}});
        rows.push_back(tailor);
    }
    return fake::Response::json(
        200, Json{{"data", rows}, {"current_page", 1}, {"last_page", 1}, {"total", count}});
}

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rows = bench::countArgument(args, 1, 10000);
    const int runs = bench::countArgument(args, 2, 15);

    bench::CustomerFrame frame;
    const QString path = QStringLiteral("/market/top-tailors");
    // Two sets of workshops: a load shows the set that is not on screen.
    const fake::Response answers[] = {topTailors(rows, 0), topTailors(rows, 1000000)};
    frame.fx.service.on("GET", path, answers[0]);
    if (!frame.start()) {
        std::fprintf(stderr, "the demo customer did not sign in\n");
        return 1;
    }
    fake::FakeService &service = frame.fx.service;
    MarketplaceProvider *market = frame.fx.registry->read<MarketplaceProvider>();
    auto *page = new VipTailorsScreen;
    frame.fx.navigator->push(page);
    testing::AppFixture::settle();
    int shownSet = -1;
    // The holder reads the first page of answer `set`; true when its rows are shown, laid out and painted.
    const auto read = [&](int set) {
        const int before = service.count(path);
        service.once("GET", path, answers[set]);
        QCoro::Task<> reading = market->fetchTailorsWithFilter(QStringLiteral("all"));
        const qint64 first = set == 0 ? 1 : 1000001;
        if (!bench::waitFor([&] {
                return service.count(path) > before && !market->isLoadingTailors() &&
                       page->model()->rowCount() >= rows && page->model()->idAt(0) == first;
            }))
            return false;
        shownSet = set;
        page->view()->layoutNow();
        bench::paintViewport(page->view());
        return true;
    };
    bench::CustomerPageSide side;
    side.load = [&] { return read(shownSet == 0 ? 1 : 0); };
    side.reload = [&] { return read(shownSet); };
    side.view = [page]() -> QAbstractScrollArea * { return page->view(); };
    side.close = [] {};
    bench::PlainReport plain(path + QStringLiteral("?page=1"), frame.token(), [](const Json &answer) {
        return bench::rowTexts(answer.is_object() && answer.contains("data") ? answer.at("data") : answer,
                               {"business_name"});
    });
    bench::PageFigures ours, base;
    if (!bench::measurePairs(runs, side, plain, ours, base)) {
        std::fprintf(stderr, "the tailors did not load\n");
        return 1;
    }
    bench::printPairs("top tailors", rows, runs, ours, base);
    bench::printLoad();
    return 0;
}
