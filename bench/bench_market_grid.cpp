// The market's item grid at 2,000 items, as the market home holds it: the grid (its model of item
// records and its painted cards) inside a scroll area 1100 x 800 (four columns), filled page by page
// (15 items a page, as the service sends them) with the event loop run after each page; then one
// paint of the cards on screen and one scroll step (72 px) with its paint. Beside it, in the same
// run, a plain QListView in icon mode over a QStringListModel of the titles with the same cell size,
// filled by the same pages. Median of several runs, in ms.
//
//     bench_market_grid [items] [runs]
#include "bench_support.h"
#include "core/json_value.h"
#include "data/marketplace/market_item.h"
#include "ui/lists/market_item_grid.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace {

constexpr QSize viewSize{1100, 800};
constexpr int pageSize = 15;
constexpr int scrollPixels = 72;

QList<MarketItem> marketItems(int count) {
    static const char *const names[] = {"Khamiis cad",   "Dirac casri ah",   "Macawis dhaqameed",
                                        "Shaati gaaban", "Garbasaar xariir", "Nashqad arooseed"};
    QList<MarketItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        Json map{{"id", i + 1},
                 {"title", std::string(names[i % 6]) + " " + std::to_string(i + 1)},
                 {"price", i % 7 == 0 ? Json("0.00") : Json(10 + i % 40)},
                 {"is_template", i % 11 == 0},
                 {"business", Json{{"business_name", "Hiddo Tailors"}}}};
        items.append(MarketItem::fromJson(map));
    }
    return items;
}

using bench::median;
using bench::timeMs;

struct Figures {
    double fill;
    double paint;
    double scroll;
};

void paintArea(QAbstractScrollArea *area) { bench::paintViewport(area); }

double scrollStep(QAbstractScrollArea *area) {
    QScrollBar *bar = area->verticalScrollBar();
    return timeMs([&] {
        bar->setValue(std::min(bar->maximum(), bar->value() + scrollPixels));
        QCoreApplication::processEvents();
        paintArea(area);
    });
}

Figures measureGrid(const QList<MarketItem> &items, int runs) {
    std::vector<double> fills, paints, scrolls;
    for (int run = 0; run < runs; ++run) {
        auto area = bench::shownView<QScrollArea>(viewSize);
        area->setWidgetResizable(true);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        MarketItemModel model;
        auto *grid = new MarketItemGrid({}, &model, column);
        layout->addWidget(grid);
        layout->addStretch(1);
        area->setWidget(column);
        grid->setReferenceWidth(area->viewport()->width());
        QCoreApplication::processEvents();
        fills.push_back(timeMs([&] {
            for (qsizetype to = pageSize; to < items.size() + pageSize; to += pageSize) {
                model.setRows(items.mid(0, std::min<qsizetype>(to, items.size())));
                QCoreApplication::processEvents();
            }
        }));
        paintArea(area.get()); // the first paint tints the icons once
        paints.push_back(timeMs([&] { paintArea(area.get()); }));
        QScrollBar *bar = area->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QCoreApplication::processEvents();
        scrolls.push_back(scrollStep(area.get()));
        if (run == 0)
            std::printf("grid: %d columns, %d px of content, %d cards painted\n", grid->columnCount(),
                        grid->height(), grid->paintedCards());
    }
    return {median(fills), median(paints), median(scrolls)};
}

Figures measurePlainIconList(const QList<MarketItem> &items, int runs) {
    QStringList titles;
    for (const MarketItem &item : items)
        titles << item.title.value_or(QString());
    std::vector<double> fills, paints, scrolls;
    for (int run = 0; run < runs; ++run) {
        auto view = bench::shownView<QListView>(viewSize);
        view->setViewMode(QListView::IconMode);
        view->setMovement(QListView::Static);
        view->setResizeMode(QListView::Adjust);
        view->setUniformItemSizes(true);
        view->setGridSize(QSize((viewSize.width() - 32) / 4, 312));
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        QStringListModel model;
        view->setModel(&model);
        fills.push_back(timeMs([&] {
            for (qsizetype from = 0; from < titles.size(); from += pageSize) {
                const QStringList page = titles.mid(from, pageSize);
                const int row = model.rowCount();
                model.insertRows(row, static_cast<int>(page.size()));
                for (int i = 0; i < page.size(); ++i)
                    model.setData(model.index(row + i), page.at(i));
                QCoreApplication::processEvents();
            }
        }));
        paintArea(view.get());
        paints.push_back(timeMs([&] { paintArea(view.get()); }));
        QScrollBar *bar = view->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QCoreApplication::processEvents();
        scrolls.push_back(scrollStep(view.get()));
        view->setModel(nullptr);
    }
    return {median(fills), median(paints), median(scrolls)};
}

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int count = bench::countArgument(args, 1, 2000);
    const int runs = bench::countArgument(args, 2, 7);
    const QList<MarketItem> items = marketItems(count);
    const Figures grid = measureGrid(items, runs);
    const Figures plain = measurePlainIconList(items, runs);
    std::printf("%d items, median of %d runs (ms)\n", count, runs);
    std::printf("%-28s %10s %10s %10s\n", "", "fill", "paint", "scroll");
    std::printf("%-28s %10.2f %10.2f %10.2f\n", "market item grid", grid.fill, grid.paint, grid.scroll);
    std::printf("%-28s %10.2f %10.2f %10.2f\n", "plain QListView (icon mode)", plain.fill, plain.paint,
                plain.scroll);
    std::printf("%-28s %10.2f %10.2f %10.2f\n", "ratio", grid.fill / plain.fill, grid.paint / plain.paint,
                grid.scroll / plain.scroll);
    return 0;
}
