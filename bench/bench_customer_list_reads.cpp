// The owner's customer list at 10,000 customers (a name, a phone, an address for half of them, an
// opening balance for some), opened as a page of its own in the test frame signed in as the demo owner
// and timed through its real loads (bench_customer_pages.h): the first load when the page shows, a
// reload (the page's refresh reads the first page again, whose customers are not the ones shown) and a
// scroll step, each laid out and painted. Then the memory of the first load: the most that the
// process's resident memory grows while the page opens and shows its rows, from a heap whose free pages
// were given back first. Beside the plain side: the bare request and parse of the same answer and a
// plain QListView of the customers' names. The two sides in turns (the side that goes first
// alternates), median of the pairs, in ms and MB.
//
//     bench_customer_list_reads [customers] [pairs]
#include "bench_customer_pages.h"
#include "data/customers/customer_provider.h"
#include "pages/customers/customer_list_screen.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QPointer>

#include <string>

namespace {

// The customers' page of `count` customers whose ids start after `firstId`.
fake::Response customers(int count, int firstId) {
    static const char *const given[] = {"Xaliimo", "Cabdiraxmaan", "Maxamed", "Sahra",
                                        "Faadumo", "Axmed",        "Hodan"};
    static const char *const family[] = {"Cabdi", "Nuur", "Warsame", "Ismaaciil", "Faarax", "Jaamac"};
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i + 1;
        Json customer{
            {"id", id},
            {"business_id", 3},
            {"branch_id", 11},
            {"name", std::string(given[i % 7]) + " " + family[(i / 7) % 6] + " " + std::to_string(id)},
            {"phone", "2526155" + std::to_string(10000 + i % 90000)},
            {"address", i % 2 == 0 ? Json("Hargeysa, Waaberi") : Json()},
            {"opening_balance", i % 5 == 0 ? Json("12.50") : Json(0)},
            {"created_at", "2026-03-10 09:30:00"}};
        rows.push_back(customer);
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

    testing::AppFixture fx({480, 900});
    const QString path = QStringLiteral("/customers");
    // Two sets of customers: the first load shows one, a reload the other.
    const fake::Response answers[] = {customers(rows, 0), customers(rows, 1000000)};
    int nextSet = 0;
    fx.service.on("GET", path, answers[0]);
    if (!fx.signIn(fake::SeededService::ownerPhone()) || !fx.show()) {
        std::fprintf(stderr, "the demo owner did not sign in\n");
        return 1;
    }
    const QString token = fx.auth->token().value_or(QString());
    CustomerProvider *provider = fx.registry->read<CustomerProvider>();
    QPointer<CustomerListScreen> page;
    // Answers the next read with the next set; true when the page shows it, laid out and painted.
    const auto shows = [&](const std::function<void()> &ask) {
        const int set = nextSet;
        nextSet = 1 - nextSet;
        const int before = fx.service.count(path);
        fx.service.once("GET", path, answers[set]);
        ask();
        const qint64 first = set == 0 ? 1 : 1000001;
        if (!bench::waitFor([&] {
                return fx.service.count(path) > before && page && !provider->isLoading() &&
                       page->model()->rowCount() >= rows && page->model()->idAt(0) == first;
            }))
            return false;
        RecordListView *view = page->shell()->view();
        view->layoutNow();
        bench::paintViewport(view);
        return true;
    };

    bench::CustomerPageSide side;
    side.load = [&] {
        return shows([&] {
            page = new CustomerListScreen;
            fx.navigator->push(page);
        });
    };
    side.reload = [&] { return shows([&] { page->shell()->refresh(); }); };
    side.view = [&page]() -> QAbstractScrollArea * { return page->shell()->view(); };
    side.close = [&] {
        fx.navigator->pop();
        testing::AppFixture::settle();
    };
    bench::PlainReport plain(path + QStringLiteral("?page=1"), token, [](const Json &answer) {
        return bench::rowTexts(answer.is_object() && answer.contains("data") ? answer.at("data") : answer,
                               {"name"});
    });
    bench::PageFigures ours, base;
    if (!bench::measurePairs(runs, side, plain, ours, base)) {
        std::fprintf(stderr, "the customers did not load\n");
        return 1;
    }
    // The memory of each side's first load, in turns, each from a heap given back first.
    for (int run = 0; run < runs; ++run) {
        bool loaded = false;
        const auto pageRun = [&] {
            ours.memory.push_back(bench::loadMemoryKb([&] { loaded = side.load(); }));
            side.close();
            return loaded;
        };
        const auto plainRun = [&] {
            plain.clear();
            base.memory.push_back(bench::loadMemoryKb([&] { loaded = plain.load(); }));
            return loaded;
        };
        if (!(run % 2 == 0 ? pageRun() && plainRun() : plainRun() && pageRun())) {
            std::fprintf(stderr, "the customers did not load\n");
            return 1;
        }
    }
    bench::printPairs("the customer list", rows, runs, ours, base);
    std::vector<double> ratios;
    for (std::size_t run = 0; run < ours.memory.size(); ++run)
        ratios.push_back(base.memory[run] > 0 ? ours.memory[run] / base.memory[run] : 0.0);
    const double pageMb = bench::median(ours.memory) / 1024;
    const double plainMb = bench::median(base.memory) / 1024;
    std::printf("%-24s %10.2f %10.2f %7.2fx %7.2fx-%6.2fx (median of ratios %.2fx)\n", "first load, MB",
                pageMb, plainMb, plainMb > 0 ? pageMb / plainMb : 0.0, bench::percentile(ratios, 0),
                bench::percentile(ratios, 1), bench::median(ratios));
    bench::printLoad();
    return 0;
}
