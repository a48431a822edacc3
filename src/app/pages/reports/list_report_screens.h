#pragma once

#include "core/localization.h"
#include "core/money.h"
#include "data/reports/report_provider.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/lists/record_list_model.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_page.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class GenericListReportView;
class QLineEdit;

// A report on the report frame that shows one slot of ReportProvider, with the range line of the list
// reports: it loads the slot with `fetch` (a page that sends more overrides pass) and takes the range
// the held rows were loaded for.
template <typename Row>
class SlotReportPage : public ReportPage {
public:
    using Slot = const std::optional<ReportSlot<Row>> &(ReportProvider::*)() const;
    using Fetch = QCoro::Task<ReportProvider::Outcome> (ReportProvider::*)(std::optional<ReportRange>);

protected:
    SlotReportPage(QString title, Fetch fetch, Slot slot, QWidget *parent)
        : ReportPage(listReportParams(std::move(title)), parent), fetch_(fetch), slot_(slot) {}

    const std::optional<ReportSlot<Row>> &slot() const { return (reports()->*slot_)(); }
    QCoro::Task<std::optional<QString>> pass() override {
        ReportProvider *holder = reports();
        if (!holder)
            return nothingToLoad();
        return (holder->*fetch_)(rangeToSend());
    }
    bool hasData() const override { return reports() && slot().has_value(); }
    std::optional<ReportRange> heldRange() const override { return hasData() ? slot()->range : std::nullopt; }

private:
    Fetch fetch_;
    Slot slot_;
};

// A list report: the rows of its slot as report cards, under the report's own headers.
template <typename Row>
class ListReportScreen : public SlotReportPage<Row> {
public:
    using typename SlotReportPage<Row>::Fetch;
    using typename SlotReportPage<Row>::Slot;

    RecordListModel<Row> *model() const { return model_; }
    BusinessSummary *summary() const { return summary_; } // null on a report without one

protected:
    ListReportScreen(QString title, Fetch fetch, Slot slot, QWidget *parent)
        : SlotReportPage<Row>(std::move(title), fetch, slot, parent) {}

    // Makes the view; the subclass calls it once, last in its constructor. Every card of the report
    // has `lines` lines under its title (the view lays the rows out without making their cards).
    void build(typename RecordListModel<Row>::Present present, typename RecordListModel<Row>::Badges badges,
               int lines) {
        model_ = new RecordListModel<Row>(
            std::move(present), [](const Row &row) { return row.position; }, this);
        model_->setLineCount([lines](const Row &) { return lines; });
        model_->setBadges(std::move(badges));
        kit::bindTheme(this, [this] {
            model_->refreshCards();
            if (this->reports() && this->hasData())
                showSummary(this->slot()->rows); // the summary's texts
        });
        this->setRecords(model_);
        this->ready();
    }
    // A summary above the cards: `label` beside what `total` makes of the rows held; call before build.
    void addSummary(QString label, std::function<QString(const QList<Row> &)> total) {
        summary_ = kit::named(new BusinessSummary({}), "reportSummary");
        this->addHeader(new CollectionPanel(summary_, this));
        summaryLabel_ = std::move(label);
        summaryTotal_ = std::move(total);
    }
    void showSummary(const QList<Row> &rows) {
        if (summary_)
            summary_->setParams({appText(summary_, summaryLabel_), summaryTotal_(rows), QString(), true});
    }

    // The model takes the held rows as they change (one insert on a first load; a reload applies only
    // what differs); the cards are made again only when the language changes. A redraw with the rows
    // already shown (a load's start or end, a notice of the holder) neither sums them again nor hands
    // them to the model.
    void redrawData() override {
        const QList<Row> &rows = this->slot()->rows;
        if (shown_ && rows.size() == shown_->size() &&
            (rows.isEmpty() || rows.constData() == shown_->constData()))
            return;
        shown_ = rows; // shared with the holder, which replaces its rows rather than change them
        showSummary(rows);
        model_->setRows(rows);
    }

    RecordListModel<Row> *model_ = nullptr;

private:
    std::optional<QList<Row>> shown_; // the holder's rows last drawn
    BusinessSummary *summary_ = nullptr;
    QString summaryLabel_;
    std::function<QString(const QList<Row> &)> summaryTotal_;
};

class BestCustomersReportScreen : public ListReportScreen<BestCustomerRow> {
public:
    explicit BestCustomersReportScreen(QWidget *parent = nullptr);
};

class DuePaymentsReportScreen : public ListReportScreen<DuePaymentRow> {
public:
    explicit DuePaymentsReportScreen(QWidget *parent = nullptr);
};

class ExpensesByCategoryScreen : public ListReportScreen<ExpenseCategoryRow> {
public:
    explicit ExpensesByCategoryScreen(QWidget *parent = nullptr);
};

class ProductionStatusReportScreen : public ListReportScreen<ProductionStatusRow> {
public:
    explicit ProductionStatusReportScreen(QWidget *parent = nullptr);
};

class TopProductsReportScreen : public ListReportScreen<TopProductRow> {
public:
    explicit TopProductsReportScreen(QWidget *parent = nullptr);
};

class StockExpensesReportScreen : public ListReportScreen<StockExpenseRow> {
public:
    explicit StockExpensesReportScreen(QWidget *parent = nullptr);
};

// One item group of the stock purchases: its key (trimmed "category_name", "Uncategorized" for none),
// its rows in answer order and the sum of their "total_cost_per_item", in cents.
struct StockPurchaseGroup {
    qint64 position = 0; // the order in which the key first occurs
    QString key;
    QList<StockExpenseRow> rows;
    Money total;
};
// Groups by exact key, keeps those whose key and its translation (`translate`) contain `search`
// (trimmed, any case) and orders them by total, largest first, equal totals in first-seen order.
QList<StockPurchaseGroup> groupStockPurchases(const QList<StockExpenseRow> &rows, const QString &search,
                                              const std::function<QString(const QString &)> &translate);

class StockPurchasesByCategoryScreen : public SlotReportPage<StockExpenseRow> {
    Q_OBJECT
public:
    explicit StockPurchasesByCategoryScreen(QWidget *parent = nullptr);
    RecordListModel<StockPurchaseGroup> *model() const { return model_; }
    QLineEdit *searchField() const { return search_; }

protected:
    void redrawData() override;

private:
    QLineEdit *search_;
    RecordListModel<StockPurchaseGroup> *model_;
};

// The rows of one item group, as given (nothing is loaded).
class CategoryStockDetailsScreen : public QWidget {
    Q_OBJECT
public:
    CategoryStockDetailsScreen(QString categoryName, QList<StockExpenseRow> items, QWidget *parent = nullptr);
    RecordListModel<StockExpenseRow> *model() const { return model_; }
    GenericListReportView *listView() const { return view_; }
    QList<QString> summaryValues() const; // "Noocyada", "Wadarta Yard", "Qiimaha Guud"

private:
    RecordListModel<StockExpenseRow> *model_;
    GenericListReportView *view_;
    QList<class ReportField *> fields_;
};
