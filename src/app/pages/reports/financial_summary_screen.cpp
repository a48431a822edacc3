#include "pages/reports/financial_summary_screen.h"

#include "core/json.h"
#include "core/localization.h"
#include "core/money.h"
#include "core/report_values.h"
#include "data/reports/report_provider.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const Json &profitKey(const Json &object, const char *key) {
    static const Json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// One line: the translated label on three fifths of the width, the amount right-aligned on two.
QWidget *profitLine(QWidget *context, const QString &label, const QString &amount, bool bold = false) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    auto *name = new QLabel(appText(context, label), row);
    name->setWordWrap(true);
    auto *value = new QLabel(amount, row);
    value->setObjectName(QStringLiteral("profitAmount"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const ColorScheme &c = kit::colors(context);
    kit::styleLabel(name, c.onSurface, kit::font(TextStyle::bodyMedium, bold ? 700 : 400));
    kit::styleLabel(value, c.onSurface, kit::font(TextStyle::bodyMedium, bold ? 800 : 600));
    layout->addWidget(name, 3);
    layout->addWidget(value, 2);
    return row;
}

QFrame *profitDivider() {
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    return line;
}

QString profitText(const Json &value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return QStringLiteral("null");
    return QString::fromStdString(value.dump());
}

ReportPage::Params profitParams() {
    const QDate today = QDate::currentDate();
    ReportPage::Params params;
    params.title = QStringLiteral("Faa'iidada & Khasaaraha");
    params.refreshKey = QStringLiteral("profit-refresh");
    params.range = DateRange{QDate(today.year(), today.month(), 1), today};
    params.lineCanClear = false;
    params.firstPickable = FinancialSummaryScreen::firstPickableDate();
    params.lastPickable = today;
    params.followsReports = true;
    return params;
}

} // namespace

FinancialSummaryScreen::FinancialSummaryScreen(QWidget *parent) : ReportPage(profitParams(), parent) {
    setObjectName(QStringLiteral("FinancialSummaryScreen"));
    ready();
}

FinancialSummaryScreen::~FinancialSummaryScreen() = default;

QCoro::Task<std::optional<QString>> FinancialSummaryScreen::pass() {
    ReportProvider *holder = reports();
    const std::optional<ReportRange> range = rangeToSend();
    if (!holder || !range)
        return nothingToLoad();
    return holder->fetchFinancialSummary(*range);
}

// The page's own newest load: another page's load through the same holder does not show here.
bool FinancialSummaryScreen::hasData() const {
    const ReportProvider *holder = reports();
    return !load().isLoading() && !load().error() && holder && holder->financialSummary();
}

const Json &FinancialSummaryScreen::summary() const {
    static const Json none;
    const ReportProvider *holder = reports();
    if (!holder || !holder->financialSummary())
        return none;
    return profitKey(*holder->financialSummary(), "summary");
}

std::optional<QString> FinancialSummaryScreen::emptyText() const {
    if (summary().is_object())
        return std::nullopt;
    return QStringLiteral("Xog lama helin.");
}

void FinancialSummaryScreen::redrawData() {
    clearSections();
    const Json &summary = this->summary();
    if (!summary.is_object())
        return;
    const ColorScheme &c = kit::colors(this);
    const Json &revenue = profitKey(summary, "revenue_breakdown");
    const Json &cogs = profitKey(summary, "cost_of_goods_sold");

    auto *revenueBody = new QWidget;
    auto *revenueColumn = kit::column(revenueBody);
    auto *total = new QLabel(reportMoney(profitKey(summary, "total_revenue")), revenueBody);
    total->setObjectName(QStringLiteral("profit-revenue"));
    kit::styleLabel(total, c.primary, kit::font(TextStyle::headlineMedium, 900));
    revenueColumn->addWidget(total);
    revenueColumn->addWidget(profitDivider());
    revenueColumn->addWidget(profitLine(this, QStringLiteral("Dalabyada (Orders):"),
                                        reportMoney(profitKey(revenue, "orders_revenue"))));
    revenueColumn->addWidget(profitLine(this, QStringLiteral("Iibka Dharka (Fabric):"),
                                        reportMoney(profitKey(revenue, "fabric_sales_revenue"))));
    revenueColumn->addWidget(profitLine(this, QStringLiteral("Dayntii Hore (Recovery):"),
                                        reportMoney(profitKey(revenue, "other_payments"))));
    addSection(new FormSection({appText(this, QStringLiteral("Dakhliga Guud (Revenue)")), QString(),
                                kitIcon(KitIcon::barChart), revenueBody}));

    auto *cogsBody = new QWidget;
    auto *cogsColumn = kit::column(cogsBody);
    cogsColumn->addWidget(profitLine(this, QStringLiteral("Dharka (Fabric Used):"),
                                     reportMoney(profitKey(cogs, "fabric_cost"))));
    cogsColumn->addWidget(
        profitLine(this, QStringLiteral("Shaqaalaha (Labor):"), reportMoney(profitKey(cogs, "labor_cost"))));
    cogsColumn->addWidget(profitLine(this, QStringLiteral("Agabka Yar (Consumables):"),
                                     reportMoney(profitKey(cogs, "consumables_cost"))));
    cogsColumn->addWidget(profitDivider());
    cogsColumn->addWidget(profitLine(this, QStringLiteral("Wadarta COGS"),
                                     reportMoney(profitKey(cogs, "total_direct_costs")), true));
    addSection(new FormSection({appText(this, QStringLiteral("Kharashka Tooska ah (COGS)")), QString(),
                                kitIcon(KitIcon::folderOpen), cogsBody}));

    auto *gross = new BusinessSummary({appText(this, QStringLiteral("Faa'iidada Guud (Gross)")),
                                       reportMoney(profitKey(summary, "gross_profit")),
                                       appText(this, QStringLiteral("Dakhliga - COGS")), false});
    gross->setObjectName(QStringLiteral("profit-gross"));
    addSection(gross);
    auto *operating = new BusinessSummary({appText(this, QStringLiteral("Kharashyada Hawlgelinta")),
                                           reportMoney(profitKey(summary, "operational_expenses")),
                                           appText(this, QStringLiteral("Kiro, Koronto, Mushaar...")), true});
    operating->setObjectName(QStringLiteral("profit-operating"));
    addSection(operating);
    const Json &net = profitKey(summary, "net_profit");
    // Red as the figure shown, to the cent: -0.004 shows $0.00 and is no loss.
    const bool netBelowZero = Money::fromJson(net).value_or(Money()) < Money();
    auto *netTile = new BusinessSummary(
        {appText(this, QStringLiteral("FAA'IIDADA DHABTA AH (NET)")), reportMoney(net),
         appText(this, QStringLiteral("Saamiga faa’iidada: {margin}"),
                 {{QStringLiteral("margin"), profitText(profitKey(summary, "profit_margin"))}}),
         netBelowZero});
    netTile->setObjectName(QStringLiteral("profit-net"));
    addSection(netTile);
}
