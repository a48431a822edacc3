#pragma once

#include "data/reports/report_provider.h"
#include "pages/reports/list_report_screens.h"
#include "ui/lists/record_list_model.h"
#include "ui/reports/report_filters.h"

#include <QList>

class ReportField;

// The yards (and metres) of the materials in stock and used: rows whose unit names yards or metres.
struct YardTotals {
    double left = 0;
    double used = 0;
};
YardTotals yardTotals(const QList<InventoryUsageRow> &rows);
// Below 10 of a material is low stock (exactly 10 is not).
bool isLowStock(const InventoryUsageRow &row);

// The materials of the selected branch with how much was used and is left, low-stock marks and the
// yard totals. Its search is sent to the service: on Enter and on the clear button only, and with
// every later load (refresh, dates, retry) while the page is open.
class InventoryUsageReportScreen : public SlotReportPage<InventoryUsageRow> {
    Q_OBJECT
public:
    explicit InventoryUsageReportScreen(QWidget *parent = nullptr);

    QLineEdit *searchField() const { return search_->field(); }
    QToolButton *searchClearButton() const { return search_->clearButton(); }
    RecordListModel<InventoryUsageRow> *model() const { return model_; }
    QString yardsLeftText() const;

protected:
    QCoro::Task<std::optional<QString>> pass() override; // with the search: the slot has no fetch of its own
    void redrawData() override;

private:
    ReportSearchRow *search_;
    ReportField *left_;
    ReportField *used_;
    RecordListModel<InventoryUsageRow> *model_;
};
