/*
 * Builds a profit-and-loss page from a single summary record. pass() asks the report holder for
 * the figures of the chosen range, hasData() decides whether they may be shown, and redrawData()
 * lays them out as two sections and three boxes. The page keeps no copy of the figures: each
 * redraw reads them from the holder and builds the widgets anew. Amounts arrive as ready text, so
 * nothing is added up or rounded here.
 */
#include "pages/reports/financial_summary_screen.h"

#include "core/localization.h"
#include "data/reports/report_provider.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/reports/report_icons.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One line: the translated label on three fifths of the width, the amount right-aligned on two.
QWidget *profitLine(QWidget *context, const QString &label, const QString &amount, bool bold = false) {
    // The row starts without a parent. The context lends only its translation and colours, so the
    // caller has to place the row in a layout.
    auto *row = new QWidget;
    auto *layout = kit::row(row, -1, {0, 8, 0, 8});
    auto *name = new QLabel(appText(context, label), row);
    name->setWordWrap(true);
    auto *value = kit::named(new QLabel(amount, row), "profitAmount");
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const ColorScheme &c = kit::colors(context);
    // The amount stays heavier than its label in both styles: 600 against 400 normally, 800
    // against 700 on a sum line.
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

ReportPage::Params profitParams() {
    // A second call could fall after midnight, and the end of the range would then differ from the
    // last day that can be picked. Opened on 17 May, the page starts with 1 May to 17 May; on the
    // first of a month it starts with that one day.
    const QDate today = QDate::currentDate(); // read once
    return {.title = QStringLiteral("Faa'iidada & Khasaaraha"),
            .refreshKey = QStringLiteral("profit-refresh"),
            .range = DateRange{QDate(today.year(), today.month(), 1), today},
            .firstPickable = QDate(2023, 1, 1),
            .lastPickable = today,
            .followsReports = true,
            .lineIcon = ReportIcon::calendar,
            .notLoadedTitle = QStringLiteral("Xog lama helin.")};
}

} // namespace

FinancialSummaryScreen::FinancialSummaryScreen(QWidget *parent) : ReportPage(profitParams(), parent) {
    // The names are set before ready(), so whatever it starts already finds them in place.
    dateButton()->setObjectName(QStringLiteral("profit-dates"));
    filterLabel()->setObjectName(QStringLiteral("profitRange"));
    notLoadedState()->setObjectName(QStringLiteral("profitState"));
    ready();
}

FinancialSummaryScreen::~FinancialSummaryScreen() = default;

QCoro::Task<std::optional<QString>> FinancialSummaryScreen::pass() {
    ReportProvider *reports = this->reports();
    // Without a holder no request goes out and the outcome is empty. Past this test the range is
    // dereferenced unchecked, which relies on one being set; profitParams() supplies it from the
    // start.
    if (!reports)
        co_return std::nullopt;
    // The range as a local: no temporaries in the awaited expression (GCC 12 destroys them twice).
    const ReportRange range = *rangeToSend();
    // The outcome is passed on unchanged and does not carry the figures. They stay in the holder,
    // where hasData() and redrawData() look them up.
    const std::optional<QString> outcome = co_await scope_(reports->fetchFinancialSummary(range));
    co_return outcome;
}

// The page's own newest load: another page's load through the same holder does not show here.
bool FinancialSummaryScreen::hasData() const {
    // A failed load hides the figures even if the holder still has a summary. The holder is tested
    // before its summary is read, since it may be null.
    return !isPageLoading() && !load().error() && reports() && reports()->financialSummary();
}

// Needs hasData() to be true, because the holder and its summary are dereferenced without a test.
// The old sections are cleared first; otherwise each redraw would add another set of figures.
void FinancialSummaryScreen::redrawData() {
    clearSections();
    const FinancialSummary &summary = *reports()->financialSummary();
    // At most 960 wide, centred: the stretches on both sides take what is left.
    auto *outer = new QWidget;
    auto *outerLayout = kit::row(outer, -1, {0, 0, 0, 24});
    auto *figures = new QWidget(outer);
    figures->setMaximumWidth(960);
    QVBoxLayout *figuresLayout = kit::column(figures, 16);
    outerLayout->addStretch(1);
    // The factor of 1000 against 1 gives the figures nearly all the width until their maximum
    // stops them. With 1200 available they take 960 and about 120 is left on each side.
    outerLayout->addWidget(figures, 1000, Qt::AlignTop);
    outerLayout->addStretch(1);
    const ColorScheme &c = kit::colors(this);

    auto *total = kit::named(new QLabel(summary.totalRevenue), "profit-revenue");
    kit::styleLabel(total, c.primary, kit::font(TextStyle::headlineMedium, 900));
    figuresLayout->addWidget(
        reportSection(this, QStringLiteral("Dakhliga Guud (Revenue)"), kitIcon(KitIcon::barChart),
                      {total, profitDivider(),
                       profitLine(this, QStringLiteral("Dalabyada (Orders):"), summary.ordersRevenue),
                       profitLine(this, QStringLiteral("Iibka Dharka (Fabric):"), summary.fabricSalesRevenue),
                       profitLine(this, QStringLiteral("Dayntii Hore (Recovery):"), summary.otherPayments)}));
    // The sum line shows the summary's own total and is not added up from the three rows above it.
    figuresLayout->addWidget(reportSection(
        this, QStringLiteral("Kharashka Tooska ah (COGS)"), kitIcon(KitIcon::folderOpen),
        {profitLine(this, QStringLiteral("Dharka (Fabric Used):"), summary.fabricCost),
         profitLine(this, QStringLiteral("Shaqaalaha (Labor):"), summary.laborCost),
         profitLine(this, QStringLiteral("Agabka Yar (Consumables):"), summary.consumablesCost),
         profitDivider(), profitLine(this, QStringLiteral("Wadarta COGS"), summary.totalDirectCosts, true)}));

    // The last value of each box switches the red tone. It is fixed off for gross profit and fixed
    // on for running costs; only the net box lets the figures decide.
    figuresLayout->addWidget(kit::named(
        new BusinessSummary({appText(this, QStringLiteral("Faa'iidada Guud (Gross)")), summary.grossProfit,
                             appText(this, QStringLiteral("Dakhliga - COGS")), false}),
        "profit-gross"));
    figuresLayout->addWidget(
        kit::named(new BusinessSummary({appText(this, QStringLiteral("Kharashyada Hawlgelinta")),
                                        summary.operationalExpenses,
                                        appText(this, QStringLiteral("Kiro, Koronto, Mushaar...")), true}),
                   "profit-operating"));
    // Red as the figure shown, to the cent: -0.004 shows $0.00 and is no loss.
    figuresLayout->addWidget(kit::named(
        new BusinessSummary({appText(this, QStringLiteral("FAA'IIDADA DHABTA AH (NET)")), summary.netProfit,
                             appText(this, QStringLiteral("Saamiga faa’iidada: {margin}"),
                                     {{QStringLiteral("margin"), summary.profitMargin}}),
                             summary.netBelowZero}),
        "profit-net"));
    addSection(outer);
}
