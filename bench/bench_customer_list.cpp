// The customer list at 10,000 rows, filled as the page fills it: page by page (15 rows a page, as the
// service sends them), each page appended to the holder's list and handed to the model, then the
// event loop runs (the view lays the rows out). Measured: the whole fill, one paint of the rows on
// screen, and one scroll step (72 px, the same distance on both sides) with its paint, for the record
// list (the record model, its painted cards and view) beside a plain QListView over a plain list
// model of the names, filled by the same pages in the same run, with and without uniform item sizes;
// and the widget-per-row lazy list for comparison. Median of several runs, in ms.
//
//     bench_customer_list [rows] [runs] [page size]
#include "bench_support.h"
#include "core/paged_list.h"
#include "data/customers/customer.h"
#include "pages/customers/customer_icons.h"
#include "pages/customers/customer_list_screen.h"
#include "ui/lists/catalogue_record_card.h"
#include "ui/kit/kit_icons.h"
#include "ui/lists/lazy_widget_list.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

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

// The distance of one scroll step on both sides: a mouse wheel notch of the record list (three steps
// of 24 px).
constexpr int scrollPixels = 72;

// One scroll step and its paint.
double scrollStep(QAbstractScrollArea *view) {
    QScrollBar *bar = view->verticalScrollBar();
    return timeMs([&] {
        bar->setValue(std::min(bar->maximum(), bar->value() + scrollPixels));
        QCoreApplication::processEvents();
        paintViewport(view);
    });
}

struct Figures {
    double fill;
    double paint;
    double scroll;
    int contentHeight; // the scroll range after the fill, to see that the rows were laid out
    int scrolled;      // the pixels the last scroll step moved
};

// The service's answer of one page, at once.
QCoro::Task<Page<Customer>> servePage(QList<Customer> rows, int page, int lastPage) {
    Page<Customer> answer;
    answer.items = std::move(rows);
    answer.currentPage = page;
    answer.lastPage = lastPage;
    co_return answer;
}

// Feeds `rows` to `appendPage(from, to)` page by page, running the event loop after each page as the
// page's holder does between two answers of the service.
template <typename AppendPage>
double fillByPages(qsizetype rows, int pageSize, AppendPage appendPage) {
    return timeMs([&] {
        for (qsizetype from = 0; from < rows; from += pageSize) {
            appendPage(from, std::min<qsizetype>(rows, from + pageSize));
            QCoreApplication::processEvents();
        }
    });
}

// Paints, then scrolls from the middle by one step.
void paintAndScroll(QAbstractScrollArea *view, std::vector<double> &paints, std::vector<double> &scrolls,
                    int &scrolled) {
    paintViewport(view); // the first paint tints the icons once
    paints.push_back(timeMs([&] { paintViewport(view); }));
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    const int before = bar->value();
    scrolls.push_back(scrollStep(view));
    scrolled = bar->value() - before;
}

Figures measureRecordList(const QList<Customer> &customers, int runs, int pageSize) {
    std::vector<double> fills, paints, scrolls;
    int height = 0;
    int scrolled = 0;
    for (int run = 0; run < runs; ++run) {
        auto view = bench::shownView<RecordListView>(viewSize);
        RecordListModel<Customer> model(&CustomerListScreen::cardOf);
        model.setLineCount([](const Customer &c) { return c.address && !c.address->isEmpty() ? 2 : 1; });
        view->setRecordModel(&model);
        // The holder's list, each page answered at once; the model takes its rows on every notice, as
        // the page's binding does (a page's load notifies when it starts and when it ends).
        const int lastPage = static_cast<int>((customers.size() + pageSize - 1) / pageSize);
        PagedList<Customer> list([&customers, pageSize, lastPage](int page, auto) {
            return servePage(customers.mid(qsizetype(page - 1) * pageSize, pageSize), page, lastPage);
        });
        QObject::connect(&list, &PagedListBase::changed, &model,
                         [&] { model.setRows(list.items(), list.rowsRevision()); });
        fills.push_back(fillByPages(customers.size(), pageSize, [&](qsizetype from, qsizetype) {
            if (from == 0)
                list.reload();
            else
                list.loadMore();
        }));
        height = view->verticalScrollBar()->maximum();
        paintAndScroll(view.get(), paints, scrolls, scrolled);
        view->setRecordModel(nullptr);
    }
    return {median(fills), median(paints), median(scrolls), height, scrolled};
}

// The share of the models in the fill: the same pages into the record model (through the paged list)
// and into the plain model, with no view over either.
double fillRecordModelAlone(const QList<Customer> &customers, int pageSize) {
    RecordListModel<Customer> model(&CustomerListScreen::cardOf);
    const int lastPage = static_cast<int>((customers.size() + pageSize - 1) / pageSize);
    PagedList<Customer> list([&customers, pageSize, lastPage](int page, auto) {
        return servePage(customers.mid(qsizetype(page - 1) * pageSize, pageSize), page, lastPage);
    });
    QObject::connect(&list, &PagedListBase::changed, &model,
                     [&] { model.setRows(list.items(), list.rowsRevision()); });
    return fillByPages(customers.size(), pageSize, [&](qsizetype from, qsizetype) {
        if (from == 0)
            list.reload();
        else
            list.loadMore();
    });
}

// The plainest model of the names: each page appended as one insert.
class PlainNames : public QAbstractListModel {
public:
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(names_.at(index.row())) : QVariant();
    }
    void append(const QStringList &names) {
        const int count = static_cast<int>(names_.size());
        beginInsertRows({}, count, count + static_cast<int>(names.size()) - 1);
        names_.append(names);
        endInsertRows();
    }

private:
    QStringList names_;
};

double fillPlainModelAlone(const QList<Customer> &customers, int pageSize) {
    QStringList texts;
    for (const Customer &customer : customers)
        texts << customer.name;
    PlainNames model;
    return fillByPages(texts.size(), pageSize,
                       [&](qsizetype from, qsizetype to) { model.append(texts.mid(from, to - from)); });
}

// A plain QListView over the names, scrolled by pixels; with `uniform` it lays the rows out from the
// first row's size.
Figures measurePlainList(const QList<Customer> &customers, int runs, int pageSize, bool uniform) {
    QStringList texts;
    texts.reserve(customers.size());
    for (const Customer &customer : customers)
        texts << customer.name;
    std::vector<double> fills, paints, scrolls;
    int height = 0;
    int scrolled = 0;
    for (int run = 0; run < runs; ++run) {
        auto view = bench::shownView<QListView>(viewSize);
        view->setUniformItemSizes(uniform);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        PlainNames model;
        view->setModel(&model);
        fills.push_back(fillByPages(texts.size(), pageSize, [&](qsizetype from, qsizetype to) {
            model.append(texts.mid(from, to - from));
        }));
        height = view->verticalScrollBar()->maximum();
        paintAndScroll(view.get(), paints, scrolls, scrolled);
        view->setModel(nullptr);
    }
    return {median(fills), median(paints), median(scrolls), height, scrolled};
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
        int scrolled = 0;
        paintAndScroll(view.get(), paints, scrolls, scrolled);
    }
    return {median(fills), median(paints), median(scrolls), 0, 0};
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
    const int pageSize = bench::countArgument(args, 3, 15);
    const QList<Customer> customers = demoCustomers(rows);

    // One warm-up of each, so that fonts, icons and the style are loaded before timing.
    measureRecordList(customers, 1, pageSize);
    measurePlainList(customers, 1, pageSize, false);
    measurePlainList(customers, 1, pageSize, true);

    // Interleaved, so that both sides meet the same load of a shared machine.
    std::vector<Figures> ours, plain, uniform;
    std::vector<double> recordModel, plainModel;
    for (int run = 0; run < runs; ++run) {
        recordModel.push_back(fillRecordModelAlone(customers, pageSize));
        plainModel.push_back(fillPlainModelAlone(customers, pageSize));
        ours.push_back(measureRecordList(customers, 1, pageSize));
        plain.push_back(measurePlainList(customers, 1, pageSize, false));
        uniform.push_back(measurePlainList(customers, 1, pageSize, true));
    }
    auto middle = [](const std::vector<Figures> &all) {
        std::vector<double> fills, paints, scrolls;
        for (const Figures &figures : all) {
            fills.push_back(figures.fill);
            paints.push_back(figures.paint);
            scrolls.push_back(figures.scroll);
        }
        return Figures{median(fills), median(paints), median(scrolls), all.back().contentHeight,
                       all.back().scrolled};
    };
    const Figures o = middle(ours);
    const Figures p = middle(plain);
    const Figures u = middle(uniform);
    const Figures lazy = measureLazyWidgetList(customers, std::max(1, runs / 3));

    std::printf("%d customers in pages of %d, a %dx%d view, median of %d interleaved runs, in ms\n", rows,
                pageSize, viewSize.width(), viewSize.height(), runs);
    std::printf("baseline: a plain QListView over a plain model of the names, the same pages, scrolled\n"
                "by pixels (default item sizes; and with uniform item sizes, which skips measuring every\n"
                "row)\n\n");
    std::printf("%-28s %11s %11s %9s %11s %9s\n", "", "record list", "plain", "ratio", "uniform", "ratio");
    printRow("fill by pages (laid out)", o.fill, p.fill, u.fill);
    printRow("paint the visible rows", o.paint, p.paint, u.paint);
    printRow("one scroll step and paint", o.scroll, p.scroll, u.scroll);
    std::printf("\ncontent height laid out: record list %d px, plain %d px, uniform %d px\n",
                o.contentHeight, p.contentHeight, u.contentHeight);
    std::printf("last scroll step moved: record list %d px, plain %d px, uniform %d px\n", o.scrolled,
                p.scrolled, u.scrolled);
    std::printf("the models alone, filled by the same pages with no view: record model %.2f, plain model "
                "%.2f\n",
                median(recordModel), median(plainModel));
    std::printf("widget-per-row lazy list (record card widgets, filled at once): fill %.2f, paint %.2f, "
                "scroll step %.2f\n",
                lazy.fill, lazy.paint, lazy.scroll);
    return 0;
}
