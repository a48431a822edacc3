// The market's item grid at 2,000 items, as the market home holds it: the grid (its model of item
// records and its painted cards) inside a scroll area 1100 x 800 (four columns), filled page by page
// (15 items a page, as the service sends them: each page merged into a PagedList as the marketplace
// holder does, whose rows and revision the model takes as the market home gives them) with the event
// loop run after each page; then one
// paint of the cards on screen and one scroll step (72 px) with its paint. Beside it, in the same run,
// a plain QListView in icon mode with the same cell size whose delegate draws, per cell, a picture (one
// pixmap of the picture area's size), the title and the price, filled by the same pages. The two sides
// in turns (the side that goes first alternates), median of the pairs, in ms.
//
// An event-loop probe runs while the grid fills: a timer asks to run as often as it can, and the longest
// time between two of its runs is how long the interface thread was blocked at most (goal: 50 ms).
//
//     bench_market_grid [items] [pairs]
#include "bench_support.h"
#include "core/json_value.h"
#include "core/paged_list.h"
#include "data/marketplace/market_item.h"
#include "ui/market/market_item_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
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
    std::vector<double> fill, paint, scroll, blocked;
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

// The longest time between two runs of a timer that asks to run as often as it can, while it lives.
class LoopProbe {
public:
    LoopProbe() {
        clock_.start();
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        timer_.start();
    }
    // The longest gap so far, the time since the last run included.
    double longestMs() const {
        return static_cast<double>(std::max(longest_, clock_.nsecsElapsed() - last_)) / 1e6;
    }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Counts the paint events a widget receives while `counting`.
class PaintCounter : public QObject {
public:
    int paints = 0;
    qint64 pixels = 0;
    bool counting = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (counting && event->type() == QEvent::Paint) {
            ++paints;
            const QRect rect = static_cast<QPaintEvent *>(event)->rect();
            pixels += qint64(rect.width()) * rect.height();
        }
        return false;
    }
};

void measureGrid(const QList<MarketItem> &items, bool kept, Figures &figures) {
    auto area = bench::shownView<QScrollArea>(viewSize);
    area->setWidgetResizable(true);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    MarketItemModel model;
    // The holder's list: each page read from memory at once, merged as a service page is.
    const int lastPage = static_cast<int>((items.size() + pageSize - 1) / pageSize);
    PagedList<MarketItem> paged(
        [&items, lastPage](int page, std::shared_ptr<ApiCancellation>) -> QCoro::Task<Page<MarketItem>> {
            Page<MarketItem> answer;
            answer.items = items.mid((page - 1) * pageSize, pageSize);
            answer.currentPage = page;
            answer.lastPage = lastPage;
            co_return answer;
        },
        [](const MarketItem &row) { return row.id.integer().value_or(0); });
    // The market home takes the holder's rows on every notice.
    QObject::connect(&paged, &PagedListBase::changed,
                     [&] { model.setRows(paged.items(), paged.rowsRevision()); });
    auto *grid = new MarketItemGrid({}, &model, column);
    layout->addWidget(grid);
    layout->addStretch(1);
    area->setWidget(column);
    grid->setReferenceWidth(area->viewport()->width());
    QCoreApplication::processEvents();
    PaintCounter gridPaints, columnPaints;
    grid->installEventFilter(&gridPaints);
    column->installEventFilter(&columnPaints);
    gridPaints.counting = columnPaints.counting = true;
    double blocked = 0;
    const double fill = timeMs([&] {
        LoopProbe probe;
        paged.reload();
        QCoreApplication::processEvents();
        while (paged.items().size() < items.size()) {
            paged.loadMore();
            QCoreApplication::processEvents();
        }
        blocked = probe.longestMs();
    });
    gridPaints.counting = columnPaints.counting = false;
    if (!kept)
        std::printf("while filling: the grid painted %d times (%lld px), its column %d times (%lld px)\n",
                    gridPaints.paints, static_cast<long long>(gridPaints.pixels), columnPaints.paints,
                    static_cast<long long>(columnPaints.pixels));
    paintArea(area.get()); // the first paint tints the icons once
    const double paint = timeMs([&] { paintArea(area.get()); });
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    const double scroll = scrollStep(area.get());
    if (kept) {
        figures.fill.push_back(fill);
        figures.paint.push_back(paint);
        figures.scroll.push_back(scroll);
        figures.blocked.push_back(blocked);
    } else {
        std::printf("grid: %d columns, %d px of content, %d cards painted\n", grid->columnCount(),
                    grid->height(), grid->paintedCards());
    }
}

// A cell of the plain list: a picture (one pixmap of the picture area's size), the title and the price.
class PlainCellDelegate : public QStyledItemDelegate {
public:
    PlainCellDelegate(QSize cell, const QStringList *prices, QObject *parent)
        : QStyledItemDelegate(parent), cell_(cell), prices_(prices),
          picture_(cell.width() - 12, (cell.height() - 12) * 5 / 9) {
        picture_.fill(QColor(0xE3, 0xE8, 0xEE));
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return cell_; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const QRect box = option.rect.adjusted(6, 6, -6, -6);
        painter->drawPixmap(box.topLeft(), picture_);
        const int top = box.top() + picture_.height() + 8;
        painter->drawText(QRect(box.left() + 10, top, box.width() - 20, 40), Qt::AlignLeft | Qt::TextWordWrap,
                          index.data().toString());
        painter->drawText(QRect(box.left() + 10, box.bottom() - 40, box.width() - 20, 30),
                          Qt::AlignLeft | Qt::AlignVCenter, prices_->value(index.row()));
    }

private:
    QSize cell_;
    const QStringList *prices_;
    QPixmap picture_;
};

void measurePlain(const QStringList &titles, const QStringList &prices, bool kept, Figures &figures) {
    auto view = bench::shownView<QListView>(viewSize);
    view->setViewMode(QListView::IconMode);
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    view->setUniformItemSizes(true);
    const QSize cell((viewSize.width() - 32) / 4, 312);
    view->setGridSize(cell);
    view->setItemDelegate(new PlainCellDelegate(cell, &prices, view.get()));
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QStringListModel model;
    view->setModel(&model);
    double blocked = 0;
    const double fill = timeMs([&] {
        LoopProbe probe;
        for (qsizetype from = 0; from < titles.size(); from += pageSize) {
            const QStringList page = titles.mid(from, pageSize);
            const int row = model.rowCount();
            model.insertRows(row, static_cast<int>(page.size()));
            for (int i = 0; i < page.size(); ++i)
                model.setData(model.index(row + i), page.at(i));
            QCoreApplication::processEvents();
        }
        blocked = probe.longestMs();
    });
    paintArea(view.get());
    const double paint = timeMs([&] { paintArea(view.get()); });
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    const double scroll = scrollStep(view.get());
    view->setModel(nullptr);
    if (kept) {
        figures.fill.push_back(fill);
        figures.paint.push_back(paint);
        figures.scroll.push_back(scroll);
        figures.blocked.push_back(blocked);
    }
}

void printLine(const char *what, const std::vector<double> &grid, const std::vector<double> &plain) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < grid.size() && i < plain.size(); ++i)
        ratios.push_back(plain[i] > 0 ? grid[i] / plain[i] : 0);
    std::printf("%-8s %10.2f %10.2f %7.2fx %7.2fx-%5.2fx (median of ratios %.2fx)\n", what, median(grid),
                median(plain), median(grid) / std::max(1e-9, median(plain)), bench::percentile(ratios, 0),
                bench::percentile(ratios, 1), median(ratios));
}

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int count = bench::countArgument(args, 1, 2000);
    const int pairs = bench::countArgument(args, 2, 15);
    const QList<MarketItem> items = marketItems(count);
    QStringList titles, prices;
    for (const MarketItem &item : items) {
        const MarketCardView view = MarketCardView::from(item);
        titles << view.title;
        prices << (view.design ? QStringLiteral("Nashqad") : view.priceText);
    }
    Figures grid, plain;
    for (int pair = 0; pair <= pairs; ++pair) { // pair 0: a warm-up of each side
        const bool kept = pair > 0;
        if (pair % 2 == 0) {
            measureGrid(items, kept, grid);
            measurePlain(titles, prices, kept, plain);
        } else {
            measurePlain(titles, prices, kept, plain);
            measureGrid(items, kept, grid);
        }
    }
    std::printf("%d items, median of %d pairs (ms); the ratio of each pair, lowest and highest\n", count,
                pairs);
    std::printf("%-8s %10s %10s %8s %13s\n", "", "grid", "plain", "ratio", "pairs' ratios");
    printLine("fill", grid.fill, plain.fill);
    printLine("paint", grid.paint, plain.paint);
    printLine("scroll", grid.scroll, plain.scroll);
    std::printf("interface thread blocked while filling (event-loop probe), longest: grid %.1f ms (median of "
                "pairs %.1f), plain %.1f ms; goal 50 ms\n",
                bench::percentile(grid.blocked, 1), median(grid.blocked),
                bench::percentile(plain.blocked, 1));
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("load average: %s\n", loadavg.readAll().trimmed().constData());
    return 0;
}
