/*
 * Defines the list reports and the drill-down from purchase categories to their items. The
 * ListReportScreen pages give their base a fetch method, the slot it fills and functions that turn
 * a row into a card and badges. The category page reads the same slot as the stock expense page
 * but groups, filters and sorts the rows locally. Activating a group pushes a details page that
 * receives the rows ready-made and sends no request of its own.
 */
#include "pages/reports/list_report_screens.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/money.h"
#include "core/report_values.h"
#include "pages/reports/reports_keys.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/reports/report_icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The pattern is translated first and the count filled in afterwards, so a translation may put the
// number where its grammar wants it. Left untranslated, "{count} dalab" with "5" reads "5 dalab".
QString countText(const QObject *context, const QString &source, const QString &count) {
    return appText(context, source, {{QStringLiteral("count"), count}});
}
// The values the drill-down shows: a row's "total_value", else its "total_cost_per_item".
double stockRowValue(const StockExpenseRow &row) { return row.totalValue.value_or(row.totalCostPerItem); }
} // namespace

BestCustomersReportScreen::BestCustomersReportScreen(QWidget *parent)
    : ListReportScreen(QStringLiteral("Macaamiisha Ugu Fiican"), &ReportProvider::fetchBestCustomers,
                       &ReportProvider::bestCustomers, parent) {
    setObjectName(QStringLiteral("BestCustomersReportScreen"));
    build(
        [this](const BestCustomerRow &row) {
            // value_or() replaces only an absent name; a name that is present but empty stays
            // empty. The same holds for the other fallbacks of these pages.
            return RecordCard{
                .title = row.customerName.value_or(appText(this, QStringLiteral("Macmiil"))),
                .avatarIcon = reportIcon(ReportIcon::person),
                .lines = {{QIcon(), countText(this, QStringLiteral("{count} dalab"), row.totalOrders)}}};
        },
        [](const BestCustomerRow &row) {
            // Positions count from zero, so the first row is shown as #1. The closing argument of
            // build() matches the number of detail lines on the card: 1 here, 0 on the pages whose
            // cards have a title only.
            return QList<RecordCardBadge>{
                {QStringLiteral("#%1").arg(row.position + 1), QIcon(), BusinessTone::neutral},
                {format::money(row.totalSpent), QIcon(), BusinessTone::primary}};
        },
        1);
}

DuePaymentsReportScreen::DuePaymentsReportScreen(QWidget *parent)
    : ListReportScreen(QStringLiteral("Warbixinta Deymaha"), &ReportProvider::fetchDuePayments,
                       &ReportProvider::duePayments, parent) {
    setObjectName(QStringLiteral("DuePaymentsReportScreen"));
    // The sum uses the same field as the badge of each card. With no rows, the default Money is
    // what gets formatted.
    addSummary(QStringLiteral("Wadarta Lacagaha Maqan"), [](const QList<DuePaymentRow> &rows) {
        Money total;
        for (const DuePaymentRow &row : rows)
            total = total + row.due;
        return format::money(total);
    });
    build(
        [this](const DuePaymentRow &row) {
            return RecordCard{.title = row.customerName.value_or(appText(this, QStringLiteral("Macmiil"))),
                              .avatarIcon = reportIcon(ReportIcon::moneyOff),
                              .lines = {{QIcon(), row.customerPhone.value_or(
                                                      appText(this, QStringLiteral("Taleefan la'aan")))}}};
        },
        [](const DuePaymentRow &row) {
            return QList<RecordCardBadge>{{format::money(row.due), QIcon(), BusinessTone::warning}};
        },
        1);
}

ExpensesByCategoryScreen::ExpensesByCategoryScreen(QWidget *parent)
    : ListReportScreen(QStringLiteral("Kharashyada Qayb Ahaan"), &ReportProvider::fetchExpensesByCategory,
                       &ReportProvider::expensesByCategory, parent) {
    setObjectName(QStringLiteral("ExpensesByCategoryScreen"));
    addSummary(QStringLiteral("Wadarta Guud ee Kharashka"), [](const QList<ExpenseCategoryRow> &rows) {
        Money total;
        for (const ExpenseCategoryRow &row : rows)
            total = total + row.totalAmount;
        return format::money(total);
    });
    build(
        [this](const ExpenseCategoryRow &row) {
            return RecordCard{.title =
                                  row.category.value_or(appText(this, QStringLiteral("Qayb aan la aqoon"))),
                              .avatarIcon = reportIcon(ReportIcon::categories)};
        },
        [](const ExpenseCategoryRow &row) {
            return QList<RecordCardBadge>{{format::money(row.totalAmount), QIcon(), BusinessTone::warning}};
        },
        0);
}

ProductionStatusReportScreen::ProductionStatusReportScreen(QWidget *parent)
    : ListReportScreen(QStringLiteral("Heerka Shaqada (Production)"), &ReportProvider::fetchProductionStatus,
                       &ReportProvider::productionStatus, parent) {
    setObjectName(QStringLiteral("ProductionStatusReportScreen"));
    build(
        [this](const ProductionStatusRow &row) {
            // The status itself goes through the translation, along with its fallback. On the
            // other pages a name from the data is shown as received and only the fallback is
            // translated.
            return RecordCard{.title = appText(this, row.status.value_or(QStringLiteral("Lama Yaqaan"))),
                              .avatarIcon = reportIcon(ReportIcon::workHistory)};
        },
        [this](const ProductionStatusRow &row) {
            return QList<RecordCardBadge>{{countText(this, QStringLiteral("{count} dalab"), row.orderCount),
                                           QIcon(), BusinessTone::primary}};
        },
        0);
}

TopProductsReportScreen::TopProductsReportScreen(QWidget *parent)
    : ListReportScreen(QStringLiteral("Alaabta Ugu Iibsiga Badan"), &ReportProvider::fetchTopProducts,
                       &ReportProvider::topProducts, parent) {
    setObjectName(QStringLiteral("TopProductsReportScreen"));
    build(
        [this](const TopProductRow &row) {
            return RecordCard{.title = row.name.value_or(appText(this, QStringLiteral("Alaab"))),
                              .avatarIcon = reportIcon(ReportIcon::star)};
        },
        [this](const TopProductRow &row) {
            return QList<RecordCardBadge>{
                {QStringLiteral("#%1").arg(row.position + 1), QIcon(), BusinessTone::neutral},
                {countText(this, QStringLiteral("{count} xabbo"), row.totalQuantity), QIcon(),
                 BusinessTone::primary}};
        },
        0);
}

StockExpensesReportScreen::StockExpensesReportScreen(QWidget *parent)
    : ListReportScreen(QStringLiteral("Kharashka Agabka"), &ReportProvider::fetchStockExpenses,
                       &ReportProvider::stockExpenses, parent) {
    setObjectName(QStringLiteral("StockExpensesReportScreen"));
    // Amounts are added as plain numbers and formatted once at the end, so the grouping of digits
    // never enters the sum. The badges show the same field, total_cost_per_item.
    addSummary(QStringLiteral("Wadarta Guud ee Iibsiga"), [](const QList<StockExpenseRow> &rows) {
        double total = 0;
        for (const StockExpenseRow &row : rows)
            total += row.totalCostPerItem;
        return QStringLiteral("$") + reportGroupedAmount(total);
    });
    build(
        [this](const StockExpenseRow &row) {
            return RecordCard{.title = row.name.value_or(appText(this, QStringLiteral("Agab"))),
                              .avatarIcon = reportIcon(ReportIcon::bag),
                              .lines = {{QIcon(), row.categoryName.value_or(
                                                      appText(this, QStringLiteral("Qayb La'aan")))}}};
        },
        [](const StockExpenseRow &row) {
            return QList<RecordCardBadge>{{QStringLiteral("$") + reportGroupedAmount(row.totalCostPerItem),
                                           QIcon(), BusinessTone::warning}};
        },
        1);
}

// Collects rows by category in order of first appearance, then filters, then sorts by total,
// largest first. Positions are given out before the last two steps, so they identify a group and
// are not its rank. Rows A 10, B 30, A 5 give A at position 0 with 15 and B at position 1 with 30,
// and the result lists B before A.
QList<StockPurchaseGroup> groupStockPurchases(const QList<StockExpenseRow> &rows, const QString &search,
                                              const std::function<QString(const QString &)> &translate) {
    QList<StockPurchaseGroup> groups;
    QHash<QString, qsizetype> where;
    for (const StockExpenseRow &row : rows) {
        // Missing, empty and blank categories all end up in one group. Names are trimmed but keep
        // their case, so "Dhar" and "dhar" are two groups.
        QString key = row.categoryName.value_or(QString()).trimmed();
        if (key.isEmpty())
            key = QStringLiteral("Uncategorized");
        // The hash keeps indexes into the list instead of pointers, because appending a group may
        // move the list's storage.
        auto found = where.constFind(key);
        if (found == where.constEnd()) {
            // The size is read before the append, which makes it the index of the group about to
            // be added.
            found = where.insert(key, groups.size());
            groups.append({static_cast<qint64>(groups.size()), key, {}, Money()});
        }
        // This reference is valid only until the next append, so it is fetched again for each row.
        StockPurchaseGroup &group = groups[*found];
        group.rows.append(row);
        group.total += Money::of(row.totalCostPerItem);
    }
    // Trimming lets a search made of spaces count as empty, and an empty search keeps every group.
    const QString needle = search.trimmed().toLower();
    QList<StockPurchaseGroup> kept;
    for (const StockPurchaseGroup &group : groups) {
        // The stored name and its translation are searched together, so either wording finds the
        // group. " DHAR " becomes "dhar" and matches "Dharka".
        if (needle.isEmpty() || (group.key + u' ' + translate(group.key)).toLower().contains(needle))
            kept.append(group);
    }
    // A stable sort keeps groups with equal totals in order of first appearance, so they do not
    // swap places between redraws.
    std::stable_sort(kept.begin(), kept.end(), [](const StockPurchaseGroup &a, const StockPurchaseGroup &b) {
        return a.total > b.total;
    });
    return kept;
}

StockPurchasesByCategoryScreen::StockPurchasesByCategoryScreen(QWidget *parent)
    : SlotReportPage(QStringLiteral("Iibsiga Qayb Ahaan"), &ReportProvider::fetchStockExpenses,
                     &ReportProvider::stockExpenses, parent) {
    setObjectName(QStringLiteral("StockPurchasesByCategoryScreen"));
    auto *searchBox = new QWidget;
    auto *searchLayout = kit::column(searchBox);
    search_ = kit::named(new QLineEdit(searchBox), "stock-category-search");
    search_->setClearButtonEnabled(true);
    kit::addSearchGlass(search_);
    searchLayout->addWidget(search_);
    // Typing only regroups the rows already held; no request is sent.
    connect(search_, &QLineEdit::textChanged, this, [this] { redraw(); });
    model_ = new RecordListModel<StockPurchaseGroup>(
        [this](const StockPurchaseGroup &group) {
            return RecordCard{.title = group.key == QStringLiteral("Uncategorized") ? appText(this, group.key)
                                                                                    : group.key,
                              .avatarIcon = reportIcon(ReportIcon::categories)};
        },
        [](const StockPurchaseGroup &group) { return group.position; }, this);
    model_->setBadges([this](const StockPurchaseGroup &group) {
        return QList<RecordCardBadge>{
            {countText(this, QStringLiteral("{count} nooc ayaa ku jira"), QString::number(group.rows.size())),
             QIcon(), BusinessTone::neutral},
            {format::money(group.total), QIcon(), BusinessTone::primary}};
    });
    addHeader(new CollectionPanel(searchBox, this));
    kit::bindTheme(this, [this] {
        search_->setPlaceholderText(appText(this, QStringLiteral("Raadi Category (Tusaale: Dhar...)")));
        // The accessible name is copied from the placeholder, so the placeholder has to be
        // translated first.
        search_->setAccessibleName(search_->placeholderText());
    });
    setRecords(model_);
    ready();
    connect(listView(), &GenericListReportView::rowActivated, this, [this](int row) {
        // at() needs a valid index, so a row outside the current list is ignored.
        if (row < 0 || row >= model_->rowCount())
            return;
        const StockPurchaseGroup &group = model_->at(row);
        // The rows travel inside the page key, so the details page shows the group as it stood
        // when it was activated. Without a navigator the activation has no effect.
        const pages::CategoryStockDetails key{group.key, group.rows};
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(PageCatalogue::make(key));
    });
}

void StockPurchasesByCategoryScreen::redrawData() {
    // Groups are rebuilt whole: their positions are ids of the grouping, not of the rows.
    const QList<StockPurchaseGroup> groups = groupStockPurchases(
        slot()->rows, search_->text(), [this](const QString &key) { return appText(this, key); });
    // After a reload or a new search, position 0 may stand for another category. Emptying the
    // model first keeps a new group from being matched with an old one that had the same id.
    model_->setRows({});
    model_->setRows(groups);
}

// The sums are worked out once, here, from the rows handed in. Nothing later recomputes them; a
// theme or language change only renews texts and cards.
CategoryStockDetailsScreen::CategoryStockDetailsScreen(QString categoryName, QList<StockExpenseRow> items,
                                                       QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CategoryStockDetailsScreen"));
    auto *layout = kit::column(this, 0);
    auto *bar = new PageAppBar({}, this);
    layout->addWidget(bar);
    double quantity = 0;
    Money value;
    for (const StockExpenseRow &row : items) {
        quantity += row.quantity;
        // A row with a total_value of 120 and a cost of 30 adds 120, and without the total_value
        // it adds 30. A number that cannot be turned into Money counts as zero and leaves the rest
        // of the sum intact.
        value = value + Money::fromNumber(stockRowValue(row)).value_or(Money());
    }
    auto *fieldsBox = new QWidget;
    auto *fieldsLayout = kit::column(fieldsBox);
    // The order is item count, quantity, value, and summaryValues() returns the texts in this
    // order. Three rows of 2.5 each give "3" and "7.5" in the first two fields.
    fields_ = {
        new ReportField(QStringLiteral("Noocyada"), QString::number(items.size()), true, fieldsBox),
        new ReportField(QStringLiteral("Wadarta Yard"), QString::number(quantity, 'f', 1), true, fieldsBox),
        new ReportField(QStringLiteral("Qiimaha Guud"), format::money(value), true, fieldsBox)};
    for (ReportField *field : fields_)
        fieldsLayout->addWidget(field);
    auto *sectionBox = new QWidget;
    auto *sectionLayout = kit::column(sectionBox, -1, {16, 8, 16, 12});
    auto *section = new FormSection(
        {appText(this, QStringLiteral("Kooban")), QString(), kitIcon(KitIcon::barChart), fieldsBox},
        sectionBox);
    sectionLayout->addWidget(section);
    model_ = new RecordListModel<StockExpenseRow>(
        [this](const StockExpenseRow &row) {
            // The value line uses the same rule as the sum above, so the cards and the total field
            // speak of the same amounts.
            return RecordCard{
                .title = row.name.value_or(appText(this, QStringLiteral("Magac La'aan"))),
                .avatarIcon = reportIcon(ReportIcon::box),
                .lines = {{QIcon(), reportQuantity(row.quantity), appText(this, QStringLiteral("Yard"))},
                          {QIcon(), reportMoney(stockRowValue(row)),
                           appText(this, QStringLiteral("Qiimaha Guud"))}}};
        },
        [](const StockExpenseRow &row) { return row.position; }, this);
    model_->setRows(items);
    view_ = new GenericListReportView(model_, {sectionBox}, this);
    layout->addWidget(view_, 1);
    // The name is moved into the callback, which keeps it for every later run; categoryName must
    // not be used after this point.
    kit::bindTheme(this, [this, bar, section, name = std::move(categoryName)] {
        // The parameters are taken from the bar and only the title is changed, so its other
        // settings survive.
        PageAppBar::Params params = bar->params();
        params.title = name == QStringLiteral("Uncategorized") ? appText(this, name) : name;
        bar->setParams(params);
        // The title was translated when the section was made, so it has to be set again to follow
        // a change of language.
        section->titleLabel()->setText(appText(this, QStringLiteral("Kooban")));
        model_->refreshCards();
    });
}

// Returns the texts as displayed, already formatted, not the numbers behind them.
QList<QString> CategoryStockDetailsScreen::summaryValues() const {
    QList<QString> values;
    for (ReportField *field : fields_)
        values.append(field->valueLabel()->text());
    return values;
}
