// The order list at 10,000 rows, loaded as the program loads it: 15 orders a page, the next page asked
// for when the view is scrolled near its end. Each step scrolls 800 px (appending a page when the end
// is near, as the list page shell does), lays the rows out and paints what is on screen. Three lists
// in one run:
//   ours     the record model with the order page's cards and badges, texts looked up through the
//            theme holder of the widget tree the page sits in (as the page does), its rows taken from
//            a PagedList that merges each page of 15 as the orders holder does;
//   former   the same cards, but each row's badges and height worked out again whenever the view
//            lays the rows out (what the record model did before it kept each row's shape);
//   plain    a bare QListView with uniform rows over a QStringListModel, appended 15 rows at a time.
// Figures: step time (median, p90, max), the time to reach the end, and the memory the list added.
//
// Then the rows set at once, in pairs of the two sides in turns (the side that goes first alternates):
// all the orders given to an empty list, laid out and painted once (the load), then the orders read
// again with every tenth one changed (its status) given to it, laid out and painted (the reload); the
// order page's record model and cards beside the plain list view of uniform rows. Median of the pairs.
//
//     bench_order_list [orders] [step px] [ours|former|plain|none] [pairs]
#include "bench_support.h"
#include "core/localization.h"
#include "core/paged_list.h"
#include "data/orders/order.h"
#include "data/settings/theme_provider.h"
#include "pages/orders/order_list_screen.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr QSize viewSize{480, 800};
constexpr int pageSize = 15;
constexpr int loadMoreDistance = 180; // the order page's

const char *const statuses[] = {"Diyaar u ah Jarjarid", "Gacanta lagu hayaa", "Diyaar u ah Qaadasho",
                                "Dhamaaday", "La Joojiyay"};

QList<OrderGroup> demoOrders(int count) {
    QList<OrderGroup> orders;
    orders.reserve(count);
    for (int i = 0; i < count; ++i) {
        OrderGroup order;
        order.id = i + 1;
        order.orderNumber = 1000 + i;
        order.status = QString::fromUtf8(statuses[i % 5]);
        order.totalPrice = Money::fromCents(10200 + 100 * (i % 100));
        order.neededDate = QStringLiteral("2026-12-20 00:00:00");
        order.daysOverdue = i % 7 == 0 ? 3 : 0;
        Customer customer;
        customer.id = 200 + i % 50;
        customer.name = QStringLiteral("Xaliimo Cabdi %1").arg(i);
        order.customer = customer;
        orders.append(order);
    }
    return orders;
}

// The resident memory of this process, in MB.
double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}

struct Figures {
    std::vector<double> steps;
    double total = 0;
    double memory = 0;
    int rows = 0;
};

// Scrolls `view` to the end of `count` rows by steps of `stepPx`; `append(n)` shows the first n rows.
Figures scrollToEnd(QAbstractScrollArea *view, int count, int stepPx, const std::function<void(int)> &append,
                    const std::function<void()> &layoutNow) {
    Figures figures;
    const double before = residentMb();
    QScrollBar *bar = view->verticalScrollBar();
    int shown = 0;
    const auto step = [&] {
        bar->setValue(std::min(bar->maximum(), bar->value() + stepPx));
        layoutNow();
        if (shown < count && bar->value() >= bar->maximum() - loadMoreDistance) {
            shown = std::min(count, shown + pageSize);
            append(shown);
            layoutNow();
        }
        QCoreApplication::processEvents();
        bench::paintViewport(view);
    };
    const double total = bench::timeMs([&] {
        while (shown < count || bar->value() < bar->maximum())
            figures.steps.push_back(bench::timeMs(step));
    });
    figures.total = total;
    figures.memory = residentMb() - before;
    figures.rows = shown;
    return figures;
}

double percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(p * samples.size()))];
}

// The record model as it was: a row's badges built again on every ask.
class FormerOrderModel : public RecordListModel<OrderGroup> {
public:
    FormerOrderModel(Present present, OrderListScreen::Translate translate)
        : RecordListModel<OrderGroup>(std::move(present)), translate_(std::move(translate)) {}
    int lineCountAt(int) const override { return 1; }
    int keptHeight(int, int) const override { return -1; }
    void keepHeight(int, int, int) const override {}
    QList<RecordCardBadge> badgesAt(int row) const override {
        return OrderListScreen::cardBadges(at(row), translate_);
    }

private:
    OrderListScreen::Translate translate_;
};

// A widget tree like the program's frame: the theme holder at its root, the page a few levels down.
struct Frame {
    ThemeProvider theme;
    QWidget root;
    QWidget *page = nullptr;
    Frame() {
        theme.attachTo(&root);
        root.resize(viewSize);
        QWidget *parent = &root;
        for (int depth = 0; depth < 6; ++depth) { // frame, navigator, stack, page
            auto *child = new QWidget(parent);
            auto *layout = new QVBoxLayout(parent);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(child);
            parent = child;
        }
        page = parent;
        new QVBoxLayout(page);
        page->layout()->setContentsMargins(0, 0, 0, 0);
        root.show();
        QCoreApplication::processEvents();
    }
};

Figures measureRecordList(const QList<OrderGroup> &orders, int stepPx, bool former) {
    Frame frame;
    QWidget *page = frame.page;
    const OrderListScreen::Translate translate = [page](const QString &source, const QString &v0) {
        return appText(page, source, v0.isNull() ? TextParams() : TextParams{{QStringLiteral("v0"), v0}});
    };
    const auto present = [translate](const OrderGroup &order) {
        return OrderListScreen::cardOf(order, translate);
    };
    std::unique_ptr<RecordListModel<OrderGroup>> model;
    if (former) {
        model = std::make_unique<FormerOrderModel>(present, translate);
    } else {
        model = std::make_unique<RecordListModel<OrderGroup>>(present);
        model->setLineCount([](const OrderGroup &) { return 1; });
        model->setBadges(
            [translate](const OrderGroup &order) { return OrderListScreen::cardBadges(order, translate); });
        model->setHeightKey(OrderListScreen::cardHeightKey);
    }
    auto *view = new RecordListView(page);
    page->layout()->addWidget(view);
    view->setRecordModel(model.get());
    QCoreApplication::processEvents();
    // The holder's list: each page read from memory at once, merged as a service page is.
    const int count = static_cast<int>(orders.size());
    const int lastPage = (count + pageSize - 1) / pageSize;
    PagedList<OrderGroup> paged(
        [&orders, lastPage](int page, std::shared_ptr<ApiCancellation>) -> QCoro::Task<Page<OrderGroup>> {
            Page<OrderGroup> answer;
            answer.items = orders.mid((page - 1) * pageSize, pageSize);
            answer.currentPage = page;
            answer.lastPage = lastPage;
            co_return answer;
        });
    // The page takes the holder's rows on every notice, as the order page does.
    QObject::connect(&paged, &PagedListBase::changed, [&] { model->setRows(paged.items()); });
    return scrollToEnd(
        view, count, stepPx,
        [&](int n) {
            while (paged.items().size() < n) { // each read lands at once
                if (paged.items().isEmpty())
                    paged.reload();
                else
                    paged.loadMore();
            }
        },
        [view] { view->layoutNow(); });
}

Figures measurePlainList(const QList<OrderGroup> &orders, int stepPx) {
    auto view = bench::shownView<QListView>(viewSize);
    view->setUniformItemSizes(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QStringListModel model;
    view->setModel(&model);
    int shown = 0;
    return scrollToEnd(
        view.get(), static_cast<int>(orders.size()), stepPx,
        [&](int n) {
            model.insertRows(shown, n - shown);
            for (; shown < n; ++shown) {
                const OrderGroup &order = orders.at(shown);
                model.setData(model.index(shown),
                              order.displayId() + QStringLiteral(" · ") + order.customer->name);
            }
        },
        [] {});
}

// The orders read again: the same orders, every tenth with another status.
QList<OrderGroup> reread(const QList<OrderGroup> &orders) {
    QList<OrderGroup> again;
    again.reserve(orders.size());
    for (qsizetype i = 0; i < orders.size(); ++i) {
        OrderGroup order = orders.at(i);
        if (i % 10 == 0)
            order.status = QString::fromUtf8(statuses[(i / 10 + 1) % 5]);
        again.append(order);
    }
    return again;
}

QString plainTitle(const OrderGroup &order) {
    return order.displayId() + QStringLiteral(" · ") + order.customer->name;
}

struct SetFigures {
    std::vector<double> load, reload;
};

// `pairs` pairs (after one warm-up pair) of the rows set at once and then read again.
void measureSetAtOnce(const QList<OrderGroup> &orders, int pairs, SetFigures &ours, SetFigures &plain) {
    const QList<OrderGroup> again = reread(orders);
    QStringList titles, titlesAgain;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        titles << plainTitle(orders.at(i));
        titlesAgain << plainTitle(again.at(i)) + (i % 10 == 0 ? QStringLiteral(" ·") : QString());
    }
    Frame frame;
    QWidget *page = frame.page;
    const OrderListScreen::Translate translate = [page](const QString &source, const QString &v0) {
        return appText(page, source, v0.isNull() ? TextParams() : TextParams{{QStringLiteral("v0"), v0}});
    };
    // The order page's model, as the page sets it up.
    RecordListModel<OrderGroup> model(
        [translate](const OrderGroup &order) { return OrderListScreen::cardOf(order, translate); });
    model.setLineCount([](const OrderGroup &) { return 1; });
    model.setBadges(
        [translate](const OrderGroup &order) { return OrderListScreen::cardBadges(order, translate); });
    model.setHeightKey(OrderListScreen::cardHeightKey);
    auto *view = new RecordListView(page);
    page->layout()->addWidget(view);
    view->setRecordModel(&model);
    QCoreApplication::processEvents();

    auto plainView = bench::shownView<QListView>(viewSize);
    plainView->setUniformItemSizes(true);
    QStringListModel plainModel;
    plainView->setModel(&plainModel);

    for (int pair = 0; pair <= pairs; ++pair) {
        const auto oursRun = [&] {
            model.setRows({});
            QCoreApplication::processEvents();
            const double load = bench::timeMs([&] {
                model.setRows(orders);
                view->layoutNow();
                bench::paintViewport(view);
            });
            const double reload = bench::timeMs([&] {
                model.setRows(again);
                view->layoutNow();
                bench::paintViewport(view);
            });
            if (pair > 0) {
                ours.load.push_back(load);
                ours.reload.push_back(reload);
            }
        };
        const auto plainRun = [&] {
            plainModel.setStringList({});
            QCoreApplication::processEvents();
            const double load = bench::timeMs([&] {
                plainModel.setStringList(titles);
                plainView->doItemsLayout();
                bench::paintViewport(plainView.get());
            });
            const double reload = bench::timeMs([&] {
                plainModel.setStringList(titlesAgain);
                plainView->doItemsLayout();
                bench::paintViewport(plainView.get());
            });
            if (pair > 0) {
                plain.load.push_back(load);
                plain.reload.push_back(reload);
            }
        };
        if (pair % 2 == 0) {
            oursRun();
            plainRun();
        } else {
            plainRun();
            oursRun();
        }
    }
    plainView->setModel(nullptr);
}

void printSet(const char *what, const std::vector<double> &ours, const std::vector<double> &plain) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < plain.size(); ++i)
        ratios.push_back(plain[i] > 0 ? ours[i] / plain[i] : 0);
    std::printf("%-8s %9.2f %9.2f %7.2fx %7.2fx-%5.2fx (median of ratios %.2fx)\n", what, bench::median(ours),
                bench::median(plain), bench::median(ours) / std::max(1e-9, bench::median(plain)),
                percentile(ratios, 0), percentile(ratios, 1), bench::median(ratios));
}

void print(const char *name, const Figures &f, const Figures &plain) {
    const double medianStep = bench::median(f.steps);
    const double p90 = percentile(f.steps, 0.9);
    std::printf("%-8s %7.2f %7.2f %7.2f %9.0f %8.1f %7.2fx %7.2fx %7.2fx\n", name, medianStep, p90,
                *std::max_element(f.steps.begin(), f.steps.end()), f.total, f.memory,
                medianStep / bench::median(plain.steps), p90 / percentile(plain.steps, 0.9),
                f.memory / std::max(0.1, plain.memory));
}

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = bench::countArgument(args, 1, 10000);
    const int stepPx = bench::countArgument(args, 2, 800);
    const QList<OrderGroup> orders = demoOrders(count);

    // The plain list first, so that the memory it adds is not room freed by an earlier list. A third
    // argument measures one list alone ("ours", "former" or "plain"), for a profiler.
    const QString only = args.value(3);
    const auto runs = [&only](const char *name) { return only.isEmpty() || only == QLatin1String(name); };
    const int pairs = bench::countArgument(args, 4, 15);
    const Figures plain = runs("plain") ? measurePlainList(orders, stepPx) : Figures{{0}, 0, 0, 0};
    const Figures ours = runs("ours") ? measureRecordList(orders, stepPx, false) : plain;
    const Figures former = runs("former") ? measureRecordList(orders, stepPx, true) : plain;
    SetFigures setOurs, setPlain;
    measureSetAtOnce(orders, pairs, setOurs, setPlain);

    std::printf("order list: %d orders appended %d at a time, %d px scroll steps\n", count, pageSize, stepPx);
    std::printf("%-8s %7s %7s %7s %9s %8s %8s %8s %8s\n", "", "med ms", "p90 ms", "max ms", "end ms", "+MB",
                "med/pl", "p90/pl", "mem/pl");
    print("ours", ours, plain);
    print("former", former, plain);
    print("plain", plain, plain);
    std::printf("rows reached: ours %d, former %d, plain %d\n", ours.rows, former.rows, plain.rows);
    std::printf("\n%d orders set at once, laid out and painted; median of %d pairs in ms\n", count, pairs);
    std::printf("%-8s %9s %9s %8s %15s\n", "", "ours", "plain", "ratio", "pairs' ratios");
    printSet("load", setOurs.load, setPlain.load);
    printSet("reload", setOurs.reload, setPlain.reload);
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("load average: %s\n", loadavg.readAll().trimmed().constData());
    return 0;
}
