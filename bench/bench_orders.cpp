// The orders at scale: reading a 1 MB orders page (about 1,000 orders with their garments) into
// records the way the program does (its reply reader, then the records) beside a bare nlohmann::json
// parse of the same bytes, and filling the order list with 10,000 orders (model, painted cards with
// their badges translated through the program's text tables, view laid out, first paint) beside a
// plain QListView of uniform rows over the display ids. Median of several runs, in ms.
//
//     bench_orders [orders in the list] [runs]
#include "bench_support.h"
#include "core/json.h"
#include "core/localization.h"
#include "data/orders/order.h"
#include "pages/orders/order_list_screen.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds synthetic orders as JSON and times two paths over them in one process. In the first, one
// generated page is held both as a std::string and as a QByteArray; each round parses the former
// bare and reads the latter into records. In the second, records made through the same
// OrderGroup::fromJson go into a record list, while their display ids go into a QListView. Both
// loops run one round more than asked and leave the first out of the samples. The printed ratios
// divide one median by the other.
constexpr QSize benchViewSize{480, 800};

// Indexed by i % 5 in benchOrder, so the divisor has to change with the number of entries.
const char *const benchStatuses[] = {"Diyaar u ah Jarjarid", "Gacanta lagu hayaa", "Diyaar u ah Qaadasho",
                                     "Dhamaaday", "La Joojiyay"};

// The values depend on i alone, so two runs with the same counts work on the same data. Amounts
// come as strings, integers and floating-point numbers in turn ("102.00", 52, 102.0), so the
// record reader meets each form. For i = 7 the order has id 8, number 1007, customer 207, the
// third status, three days overdue and garments 70 and 71.
Json benchOrder(int i) {
    Json items = Json::array();
    for (int line = 0; line < 2; ++line) {
        // With two garments an order, i * 10 + line stays unique across orders; more than ten
        // lines would make the ids overlap.
        items.push_back(
            Json{{"id", i * 10 + line},
                 {"product_id", line + 1},
                 {"wearer_name", "Xaliimo"},
                 {"price", "25.50"},
                 {"quantity", 2},
                 {"details", "Gacmo dhaadheer, qoor wareegsan"},
                 {"is_customer_fabric", line == 0 ? 1 : 0},
                 {"photos", Json::array({Json{{"photo_type", "fabric"}, {"photo_path", "orders/a.jpg"}}})},
                 {"product",
                  {{"id", line + 1}, {"name", "Khamiis"}, {"is_active", 1}, {"consumables_cost", "1.50"}}},
                 {"inventory_usages", Json::array({Json{{"inventory_item_id", 4},
                                                        {"quantity_used", 2.5},
                                                        {"inventory_item", {{"name", "Cudbi"}}}}})}});
    }
    return Json{{"id", i + 1},
                {"order_number", 1000 + i},
                {"customer_id", 200 + i % 50},
                {"branch_id", 11},
                {"subtotal", "102.00"},
                {"discount", 0},
                {"total_price", 102.0},
                {"paid", "50.00"},
                {"due", 52},
                {"status", benchStatuses[i % 5]},
                {"needed_date", "2026-12-20 00:00:00"},
                {"created_at", "2026-12-01 09:30:00"},
                {"order_type", "customer"},
                {"days_overdue", i % 7 == 0 ? 3 : 0},
                {"customer",
                 {{"id", 200 + i % 50},
                  {"business_id", 3},
                  {"branch_id", 11},
                  {"name", "Xaliimo Cabdi " + std::to_string(i)},
                  {"phone", "252615550101"}}},
                {"branch", {{"id", 11}, {"name", "Laanta Dhexe"}}},
                {"payments", Json::array({Json{{"payment_method", "cash"}, {"financial_account_id", 2}}})},
                {"dalab_items", items}};
}

// A page of `count` orders as GET "/orders" sends it.
std::string benchPage(int count) {
    // Made an array explicitly, so that a count of 0 is written as [] and not as null.
    Json data = Json::array();
    for (int i = 0; i < count; ++i)
        data.push_back(benchOrder(i));
    return Json{{"data", data}, {"current_page", 1}, {"last_page", 1}}.dump();
}

// Goes through JSON instead of filling the fields directly, so the list shows records as the page
// reader makes them.
QList<OrderGroup> benchOrders(int count) {
    QList<OrderGroup> orders;
    orders.reserve(count);
    for (int i = 0; i < count; ++i)
        orders.append(OrderGroup::fromJson(benchOrder(i)));
    return orders;
}

} // namespace

int main(int argc, char **argv) {
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int listRows = bench::countArgument(args, 1, 10000);
    const int runs = bench::countArgument(args, 2, 7);

    // About 1 MB of orders.
    int pageOrders = 100;
    std::string bytes = benchPage(pageOrders);
    // Scales the 100-order sample to one MiB: if the sample took 105,000 bytes, 100 * 1,048,576 /
    // 105,000 gives 998 orders. The later orders have longer numbers, so the page comes out near
    // that size, not exactly at it.
    pageOrders = static_cast<int>(pageOrders * (1024.0 * 1024.0) / static_cast<double>(bytes.size()));
    bytes = benchPage(pageOrders);
    // Copied ahead of the timers, so the read isn't charged for the conversion.
    const QByteArray text = QByteArray::fromStdString(bytes);

    std::vector<double> parses, reads;
    // Takes in a size from each parse and read, so that their results are used. A bare parse adds
    // 3, the keys of the page object, and a read adds its orders: 8 rounds of 998 orders print 8 *
    // (3 + 998) = 8008.
    std::size_t readCount = 0;
    for (int run = 0; run < runs + 1; ++run) {
        const double parse = bench::timeMs([&] {
            const nlohmann::json parsed = nlohmann::json::parse(bytes);
            readCount += parsed.size();
        });
        // The parsed tree and the records are locals of the lambda, so freeing them is timed too,
        // as it is for the bare parse above.
        const double read = bench::timeMs([&] {
            // A failed parse leaves the list empty and adds 0, which shows as a lower checksum.
            const std::optional<Json> parsed = json::parse(text);
            QList<OrderGroup> orders;
            if (parsed) {
                const Json &rows = json::field(*parsed, "data");
                orders.reserve(static_cast<qsizetype>(rows.size()));
                for (const Json &entry : rows)
                    orders.append(OrderGroup::fromJson(entry));
            }
            readCount += static_cast<std::size_t>(orders.size());
        });
        if (run > 0) { // the first is a warm-up
            parses.push_back(parse);
            reads.push_back(read);
        }
    }

    const QList<OrderGroup> orders = benchOrders(listRows);
    // As the page translates: the Somali table, through the program's lookup.
    const QString language = QStringLiteral("so");
    // A null v0 means the text has no parameter; an empty but non-null one is still passed on as
    // v0.
    const OrderListScreen::Translate translate = [language](const QString &source, const QString &v0) {
        return appTextForLanguage(language, source,
                                  v0.isNull() ? TextParams() : TextParams{{QStringLiteral("v0"), v0}});
    };
    std::vector<double> fills, plainFills;
    int height = 0;
    for (int run = 0; run < runs + 1; ++run) {
        // Each round gets a new view and model, set up before the timer starts, so no rows or
        // layout carry over from the round before.
        const auto view = bench::shownView<RecordListView>(benchViewSize);
        RecordListModel<OrderGroup> model(
            [translate](const OrderGroup &order) { return OrderListScreen::cardOf(order, translate); });
        model.setLineCount([](const OrderGroup &) { return 1; });
        model.setBadges(
            [translate](const OrderGroup &order) { return OrderListScreen::cardBadges(order, translate); });
        view->setRecordModel(&model);
        const double fill = bench::timeMs([&] {
            model.setRows(orders);
            // Item views put their layout off to a later event; asking for it here keeps its cost
            // inside the timer.
            view->doItemsLayout();
            bench::paintViewport(view.get());
        });
        height = view->verticalScrollBar()->maximum();
        // The model is declared after the view and is destroyed first, so the view lets go of it
        // here. The plain view below does the same.
        view->setRecordModel(nullptr);

        const auto plain = bench::shownView<QListView>(benchViewSize);
        plain->setUniformItemSizes(true);
        QStringList texts;
        // The strings are ready before the plain fill is timed, so it doesn't pay for displayId().
        texts.reserve(orders.size());
        for (const OrderGroup &order : orders)
            texts << order.displayId();
        QStringListModel plainModel;
        const double plainFill = bench::fillPlainList(plain.get(), &plainModel, texts, true);
        plain->setModel(nullptr);
        // Round 0 is the warm-up here too, dropped for both lists so that the samples stay paired.
        if (run > 0) {
            fills.push_back(fill);
            plainFills.push_back(plainFill);
        }
    }

    const double parse = bench::median(parses);
    const double read = bench::median(reads);
    const double fill = bench::median(fills);
    const double plainFill = bench::median(plainFills);
    std::printf("orders page: %d orders, %.2f MB (checksum %zu)\n", pageOrders,
                static_cast<double>(bytes.size()) / (1024.0 * 1024.0), readCount);
    std::printf("%-40s %10s %10s %8s\n", "", "ours ms", "plain ms", "ratio");
    std::printf("%-40s %10.2f %10.2f %7.2fx\n", "page to records / bare nlohmann parse", read, parse,
                read / parse);
    std::printf("%-40s %10.2f %10.2f %7.2fx\n", "list fill + first paint / plain uniform view", fill,
                plainFill, fill / plainFill);
    std::printf("list: %d orders, laid-out height %d px\n", listRows, height);
    return 0;
}
