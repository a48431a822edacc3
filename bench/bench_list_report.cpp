// The generic list report view at 10,000 rows (the inventory usage report's cards: a title, a
// subtitle, two label-and-value lines and a low-stock badge): the time to fill the model with the
// view laid out and of one scroll step with its paint, beside a plain QListView over a
// QStringListModel of the titles measured in the same run. Median of several runs, in ms.
//
//     bench_list_report [rows] [runs]
#include "bench_support.h"
#include "core/report_values.h"
#include "data/reports/report_rows.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/report_components.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QApplication>
#include <QScrollBar>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr QSize viewSize{480, 800};

QList<InventoryUsageRow> demoRows(int count) {
    QList<InventoryUsageRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        InventoryUsageRow row;
        row.position = i;
        row.itemName = QStringLiteral("Maro %1").arg(i + 1);
        row.categoryName = QStringLiteral("Maro");
        row.unit = QStringLiteral("yard");
        row.currentStock = (i * 7) % 90;
        row.totalQuantityUsed = (i * 3) % 40 + 0.5;
        rows.append(row);
    }
    return rows;
}

double scrollStep(QAbstractScrollArea *view) {
    QScrollBar *bar = view->verticalScrollBar();
    return bench::timeMs([&] {
        bar->setValue(std::min(bar->maximum(), bar->value() + 3 * bar->singleStep()));
        QCoreApplication::processEvents();
        bench::paintViewport(view);
    });
}

struct Figures {
    double fill;
    double scroll;
};

Figures measureReport(const QList<InventoryUsageRow> &rows, int runs) {
    std::vector<double> fills, scrolls;
    const QIcon box = kitIcon(KitIcon::store);
    for (int run = 0; run < runs; ++run) {
        RecordListModel<InventoryUsageRow> model(
            [&box](const InventoryUsageRow &row) {
                return RecordCard{
                    .title = row.itemName.value_or(QString()),
                    .avatarIcon = box,
                    .lines = {{QIcon(), row.categoryName.value_or(QString())},
                              {QIcon(), reportQuantity(row.totalQuantityUsed) + " yard", "Used"},
                              {QIcon(), reportQuantity(row.currentStock) + " yard", "In stock"}}};
            },
            [](const InventoryUsageRow &row) { return row.position; });
        model.setLineCount([](const InventoryUsageRow &) { return 3; });
        model.setBadges([](const InventoryUsageRow &row) {
            return row.currentStock < 10
                       ? QList<RecordCardBadge>{{"Low stock", QIcon(), BusinessTone::warning}}
                       : QList<RecordCardBadge>{};
        });
        auto view = std::make_unique<GenericListReportView>(&model, QList<QWidget *>{});
        view->resize(viewSize);
        view->show();
        QCoreApplication::processEvents();
        RecordListView *list = view->view();
        fills.push_back(bench::timeMs([&] {
            model.setRows(rows);
            list->doItemsLayout();
        }));
        bench::paintViewport(list);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        scrolls.push_back(scrollStep(list));
    }
    return {bench::median(fills), bench::median(scrolls)};
}

Figures measurePlain(const QList<InventoryUsageRow> &rows, int runs) {
    QStringList texts;
    for (const InventoryUsageRow &row : rows)
        texts << row.itemName.value_or(QString());
    std::vector<double> fills, scrolls;
    for (int run = 0; run < runs; ++run) {
        auto view = bench::shownView<QListView>(viewSize);
        QStringListModel model;
        fills.push_back(bench::fillPlainList(view.get(), &model, texts, false));
        bench::paintViewport(view.get());
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        scrolls.push_back(scrollStep(view.get()));
        view->setModel(nullptr);
    }
    return {bench::median(fills), bench::median(scrolls)};
}

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = bench::countArgument(args, 1, 10000);
    const int runs = bench::countArgument(args, 2, 9);
    const QList<InventoryUsageRow> rows = demoRows(count);
    measureReport(rows, 1);
    measurePlain(rows, 1);
    const Figures ours = measureReport(rows, runs);
    const Figures plain = measurePlain(rows, runs);
    std::printf("%d report rows, a %dx%d view, median of %d runs, in ms\n", count, viewSize.width(),
                viewSize.height(), runs);
    std::printf("%-28s %12s %11s %8s\n", "", "report view", "plain", "ratio");
    std::printf("%-28s %12.2f %11.2f %7.2fx\n", "fill the model (laid out)", ours.fill, plain.fill,
                plain.fill > 0 ? ours.fill / plain.fill : 0.0);
    std::printf("%-28s %12.2f %11.2f %7.2fx\n", "one scroll step and paint", ours.scroll, plain.scroll,
                plain.scroll > 0 ? ours.scroll / plain.scroll : 0.0);
    return 0;
}
