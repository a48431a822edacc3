// The customer list at 10,000 rows: the time to fill the list's model (the view laid out), the time
// of one paint of the rows on screen and of one scroll step with its paint, for the record list (the
// record model, its painted cards and view) beside a plain QListView over a QStringListModel measured
// in the same run, and the widget-per-row lazy list for comparison. Median of several runs, in ms.
//
//     bench_customer_list [rows] [runs]
#include "bench_support.h"
#include "data/customers/customer.h"
#include "pages/customers/customer_icons.h"
#include "pages/customers/customer_list_screen.h"
#include "ui/kit/catalogue_record_card.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/lazy_widget_list.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr QSize viewSize{480, 800};

QList<Customer> demoCustomers(int count) {
    static const char *const given[] = {"Xaliimo", "Cabdiraxmaan", "Maxamed", "Sahra",
                                        "Faadumo", "Axmed",        "Hodan"};
    static const char *const family[] = {"Cabdi", "Nuur", "Warsame", "Ismaaciil", "Faarax", "Jaamac"};
    QList<Customer> customers;
    customers.reserve(count);
    for (int i = 0; i < count; ++i) {
        Customer customer;
        customer.id = i + 1;
        customer.businessId = 3;
        customer.branchId = 11;
        customer.name = QStringLiteral("%1 %2 %3").arg(given[i % 7], family[(i / 7) % 6]).arg(i + 1);
        customer.phone = QStringLiteral("2526155%1").arg(i, 5, 10, QLatin1Char('0'));
        if (i % 2 == 0)
            customer.address = QStringLiteral("Hargeysa, Waaberi");
        customers.append(customer);
    }
    return customers;
}

using bench::median;
using bench::paintViewport;
using bench::timeMs;

// One scroll step (a mouse wheel notch: three lines) and its paint.
double scrollStep(QAbstractScrollArea *view) {
    QScrollBar *bar = view->verticalScrollBar();
    return timeMs([&] {
        bar->setValue(std::min(bar->maximum(), bar->value() + 3 * bar->singleStep()));
        QCoreApplication::processEvents();
        paintViewport(view);
    });
}

struct Figures {
    double fill;
    double paint;
    double scroll;
    int contentHeight; // the scroll range after the fill, to see that the rows were laid out
};

Figures measureRecordList(const QList<Customer> &customers, int runs) {
    std::vector<double> fills, paints, scrolls;
    int height = 0;
    for (int run = 0; run < runs; ++run) {
        auto view = bench::shownView<RecordListView>(viewSize);
        RecordListModel<Customer> model(&CustomerListScreen::cardOf);
        model.setLineCount([](const Customer &c) { return c.address && !c.address->isEmpty() ? 2 : 1; });
        view->setRecordModel(&model);
        fills.push_back(timeMs([&] {
            model.setRows(customers);
            view->doItemsLayout();
        }));
        height = view->verticalScrollBar()->maximum();
        paintViewport(view.get()); // the first paint tints the icons once
        paints.push_back(timeMs([&] { paintViewport(view.get()); }));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        scrolls.push_back(scrollStep(view.get()));
        view->setRecordModel(nullptr);
    }
    return {median(fills), median(paints), median(scrolls), height};
}

// A plain QListView over the names; with `uniform` it lays the rows out from the first row's size.
Figures measurePlainList(const QList<Customer> &customers, int runs, bool uniform) {
    QStringList texts;
    texts.reserve(customers.size());
    for (const Customer &customer : customers)
        texts << customer.name;
    std::vector<double> fills, paints, scrolls;
    int height = 0;
    for (int run = 0; run < runs; ++run) {
        auto view = bench::shownView<QListView>(viewSize);
        view->setUniformItemSizes(uniform);
        QStringListModel model;
        fills.push_back(bench::fillPlainList(view.get(), &model, texts, false));
        height = view->verticalScrollBar()->maximum();
        paintViewport(view.get());
        paints.push_back(timeMs([&] { paintViewport(view.get()); }));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        scrolls.push_back(scrollStep(view.get()));
        view->setModel(nullptr);
    }
    return {median(fills), median(paints), median(scrolls), height};
}

// The widget-per-row list the short catalogue lists use, with a record card per customer.
Figures measureLazyWidgetList(const QList<Customer> &customers, int runs) {
    std::vector<double> fills, paints, scrolls;
    for (int run = 0; run < runs; ++run) {
        auto view = bench::shownView<LazyWidgetList>(viewSize);
        fills.push_back(timeMs([&] {
            view->setContent({}, static_cast<int>(customers.size()),
                             [&customers](int index) -> QWidget * {
                                 const Customer &customer = customers.at(index);
                                 return new CatalogueRecordCard({customer.name, kitIcon(KitIcon::person),
                                                                customer.phone, nullptr, [] {}, [] {},
                                                                [] {}});
                             },
                             {});
            QCoreApplication::processEvents();
        }));
        paintViewport(view.get());
        paints.push_back(timeMs([&] { paintViewport(view.get()); }));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        scrolls.push_back(scrollStep(view.get()));
    }
    return {median(fills), median(paints), median(scrolls), 0};
}

void printRow(const char *what, double ours, double plain, double uniform) {
    std::printf("%-28s %11.2f %11.2f %8.2fx %11.2f %8.2fx\n", what, ours, plain,
                plain > 0 ? ours / plain : 0.0, uniform, uniform > 0 ? ours / uniform : 0.0);
}

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = bench::countArgument(args, 1, 10000);
    const int runs = bench::countArgument(args, 2, 9);
    const QList<Customer> customers = demoCustomers(rows);

    // One warm-up of each, so that fonts, icons and the style are loaded before timing.
    measureRecordList(customers, 1);
    measurePlainList(customers, 1, false);
    measurePlainList(customers, 1, true);

    const Figures ours = measureRecordList(customers, runs);
    const Figures plain = measurePlainList(customers, runs, false);
    const Figures uniform = measurePlainList(customers, runs, true);
    const Figures lazy = measureLazyWidgetList(customers, std::max(1, runs / 3));

    std::printf("%d customers, a %dx%d view, median of %d runs, in ms\n", rows, viewSize.width(),
                viewSize.height(), runs);
    std::printf("baseline: a plain QListView over a QStringListModel of the names (default item sizes;\n"
                "and with uniform item sizes, which skips measuring every row)\n\n");
    std::printf("%-28s %11s %11s %9s %11s %9s\n", "", "record list", "plain", "ratio", "uniform", "ratio");
    printRow("fill the model (laid out)", ours.fill, plain.fill, uniform.fill);
    printRow("paint the visible rows", ours.paint, plain.paint, uniform.paint);
    printRow("one scroll step and paint", ours.scroll, plain.scroll, uniform.scroll);
    std::printf("\ncontent height laid out: record list %d px, plain %d px, uniform %d px\n",
                ours.contentHeight, plain.contentHeight, uniform.contentHeight);
    std::printf("widget-per-row lazy list (record card widgets): fill %.2f, paint %.2f, scroll step %.2f\n",
                lazy.fill, lazy.paint, lazy.scroll);
    return 0;
}
