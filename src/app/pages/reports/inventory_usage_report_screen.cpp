/*
 * Lists materials as cards under a search row and two yard totals. pass() sends the range and the
 * search text to the report holder, and redrawData() turns the rows of the answer into the totals
 * and the list. The page filters nothing itself, so the totals cover exactly the rows listed.
 */
#include "pages/reports/inventory_usage_report_screen.h"

#include "core/localization.h"
#include "core/report_values.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The unit is matched by a part of its lower-cased text, so "Yards" and "MITIR" count while "kg"
// is skipped. Rows of 12 "Yards" and 3 "Mitir" in stock give 15 left.
YardTotals yardTotals(const QList<InventoryUsageRow> &rows) {
    YardTotals totals;
    for (const InventoryUsageRow &row : rows) {
        const QString unit = row.unit.toLower();
        if (!unit.contains(QStringLiteral("yard")) && !unit.contains(QStringLiteral("mitir")) &&
            !unit.contains(QStringLiteral("mtr")))
            continue;
        totals.left += row.currentStock;
        totals.used += row.totalQuantityUsed;
    }
    return totals;
}

bool isLowStock(const InventoryUsageRow &row) { return row.currentStock < 10; }

InventoryUsageReportScreen::InventoryUsageReportScreen(QWidget *parent)
    : SlotReportPage(QStringLiteral("Warbixinta Agabka (Inventory)"), nullptr,
                     &ReportProvider::inventoryUsage, parent) {
    setObjectName(QStringLiteral("InventoryUsageReportScreen"));
    auto *header = new QWidget;
    auto *headerLayout = kit::column(header, 4);
    auto *searchLabel = new QLabel(header);
    headerLayout->addWidget(searchLabel);
    search_ = new ReportSearchRow({.fieldName = "inventory-report-search",
                                   .clearName = "inventory-report-search-clear",
                                   .onSearch = [this] { fetchData(); },
                                   .fieldHeight = 0},
                                  header);
    headerLayout->addWidget(search_);
    headerLayout->addSpacing(16);
    left_ = new ReportField(QStringLiteral("Yard Yaala"), QString(), true, header);
    used_ = new ReportField(QStringLiteral("Yard Baxay"), QString(), true, header);
    headerLayout->addWidget(left_);
    headerLayout->addWidget(used_);

    // A missing item name falls back to a translated general word and a missing category to a
    // dash. The row's position serves as its id in the model.
    model_ = new RecordListModel<InventoryUsageRow>(
        [this](const InventoryUsageRow &row) {
            const QString unit = row.unit;
            return RecordCard{.title = row.itemName.value_or(appText(this, QStringLiteral("Agab"))),
                              .avatarIcon = reportIcon(ReportIcon::box),
                              .lines = {{QIcon(), row.categoryName.value_or(QStringLiteral("—"))},
                                        {QIcon(), reportQuantity(row.totalQuantityUsed) + u' ' + unit,
                                         appText(this, QStringLiteral("Wadarta Baxay"))},
                                        {QIcon(), reportQuantity(row.currentStock) + u' ' + unit,
                                         appText(this, QStringLiteral("Hadda Yaala"))}}};
        },
        [](const InventoryUsageRow &row) { return row.position; }, this);
    // The mark depends on the number alone, whatever the unit: 9.5 yards and 9.5 pieces both get
    // it. An empty list means a card without badges.
    model_->setBadges([this](const InventoryUsageRow &row) {
        QList<RecordCardBadge> badges;
        if (isLowStock(row))
            badges.append({appText(this, QStringLiteral("Kayd yar")), QIcon(), BusinessTone::warning});
        return badges;
    });
    addHeader(new CollectionPanel(header, this));
    // Bound only after the label, the search row and the model exist, because the callback uses
    // all three.
    kit::bindTheme(this, [this, searchLabel] {
        kit::styleLabel(searchLabel, kit::colors(this).onSurfaceVariant, kit::font(TextStyle::bodyMedium),
                        appText(this, QStringLiteral("Raadi Agab (Tusaale: Suuf)")));
        searchField()->setAccessibleName(searchLabel->text());
        // The card and badge functions translate while they run, so the cards need a refresh to
        // take up new wording.
        model_->refreshCards();
    });
    setRecords(model_);
    ready();
}

QCoro::Task<std::optional<QString>> InventoryUsageReportScreen::pass() {
    ReportProvider *holder = reports();
    if (!holder)
        return nothingToLoad();
    // This is a plain function that hands on the holder's task. The search text is therefore read
    // when the load starts, and later typing does not affect that request.
    return holder->fetchInventoryUsage(rangeToSend(), searchField()->text());
}

void InventoryUsageReportScreen::redrawData() {
    const QList<InventoryUsageRow> &rows = slot()->rows;
    const YardTotals totals = yardTotals(rows);
    // The sums are rounded only for display, after all rows are added: 12.34 shows as 12.3.
    left_->setValue(QString::number(totals.left, 'f', 1));
    used_->setValue(QString::number(totals.used, 'f', 1));
    model_->setRows(rows);
    model_->refreshCards();
}

// Reads back the text on show, so it is the rounded figure and not the exact sum.
QString InventoryUsageReportScreen::yardsLeftText() const { return left_->valueLabel()->text(); }
