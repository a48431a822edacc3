#include "pages/reports/financial_summary_screen.h"

#include "core/localization.h"
#include "core/report_values.h"
#include "data/reports/report_provider.h"
#include "pages/reports/report_icons.h"
#include "pages/reports/report_page.h"
#include "ui/inputs/date_pickers.h"
#include "ui/inputs/filter_range.h"
#include "ui/kit/app_button.h"
#include "ui/kit/belvantor_footer.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/busy_bar.h"
#include "ui/kit/first_show.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One line: the translated label on three fifths of the width, the amount right-aligned on two.
QWidget *profitLine(QWidget *context, const QString &label, const QString &amount, bool bold = false) {
    auto *row = new QWidget;
    auto *layout = kit::row(row, -1, {0, 8, 0, 8});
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

} // namespace

FinancialSummaryScreen::FinancialSummaryScreen(QWidget *parent)
    : QWidget(parent), load_(
                           scope_, [this] { return pass(); }, nullptr, [this] { redraw(); }) {
    const QDate today = QDate::currentDate();
    start_ = QDate(today.year(), today.month(), 1);
    end_ = today;
    auto *layout = kit::column(this, 0);
    dates_ = kit::iconButton(reportIcon(ReportIcon::calendar), QString());
    dates_->setObjectName(QStringLiteral("profit-dates"));
    refresh_ = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    refresh_->setObjectName(QStringLiteral("profit-refresh"));
    appBar_ = new PageAppBar({QString(), {dates_, refresh_}, true, false}, this);
    layout->addWidget(appBar_);
    connect(dates_, &QToolButton::clicked, this, [this] { scope_.launch(pickDates()); });
    connect(refresh_, &QToolButton::clicked, this, [this] { fetch(); });

    auto *panel = new QWidget;
    auto *panelRow = kit::row(panel);
    auto *calendar = new QLabel(panel);
    calendar->setObjectName(QStringLiteral("profitCalendar"));
    panelRow->addWidget(calendar);
    rangeLabel_ = new QLabel(panel);
    rangeLabel_->setObjectName(QStringLiteral("profitRange"));
    panelRow->addWidget(rangeLabel_, 1);
    layout->addWidget(new CollectionPanel(panel, this));

    progress_ = kit::plainBusyBar(this, "", 3);
    layout->addWidget(progress_);

    stack_ = new QStackedWidget(this);
    auto *stateBox = new QWidget;
    auto *stateLayout = new QVBoxLayout(stateBox);
    stateLayout->addStretch(1);
    state_ = new BusinessEmptyState({}, stateBox);
    state_->setObjectName(QStringLiteral("profitState"));
    stateLayout->addWidget(state_);
    stateLayout->addStretch(2);
    stack_->addWidget(stateBox);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QWidget;
    auto *outerLayout = kit::row(outer, -1, {16, 0, 16, 24});
    figures_ = new QWidget(outer);
    figures_->setMaximumWidth(960);
    figuresLayout_ = kit::column(figures_, 16);
    // At most 960 wide, centred: the stretches on both sides take what is left.
    outerLayout->addStretch(1);
    outerLayout->addWidget(figures_, 1000, Qt::AlignTop);
    outerLayout->addStretch(1);
    scroll->setWidget(outer);
    stack_->addWidget(scroll);
    layout->addWidget(stack_, 1);

    reports_ = watch<ReportProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this, calendar] {
        const ColorScheme &c = kit::colors(this);
        calendar->setPixmap(
            kit::tinted(reportIcon(ReportIcon::calendar), 20, c.primary, devicePixelRatioF()));
        kit::styleLabel(rangeLabel_, c.onSurface, kit::font(TextStyle::bodyMedium, 600));
        PageAppBar::Params bar = appBar_->params();
        bar.title = appText(this, QStringLiteral("Faa'iidada & Khasaaraha"));
        appBar_->setParams(bar);
        dates_->setToolTip(appText(this, QStringLiteral("Dooro Taariikh")));
        refresh_->setToolTip(appText(this, QStringLiteral("Cusbooneysii")));
        redraw();
    });
    onFirstShow(this, [this] {
        if (isVisible())
            fetch();
    });
}

FinancialSummaryScreen::~FinancialSummaryScreen() = default;

bool FinancialSummaryScreen::showsFigures() const { return stack_->currentIndex() == 1; }

void FinancialSummaryScreen::setRange(QDate start, QDate end) {
    start_ = start;
    end_ = end;
    redraw();
    fetch();
}

QCoro::Task<> FinancialSummaryScreen::pickDates() {
    QCoro::Task<std::optional<DateRange>> picking =
        pickFilterRange(this, QStringLiteral("Dooro Taariikh"), firstPickableDate(),
                        QDateTime::currentDateTime().date(), DateRange{start_, end_});
    const std::optional<DateRange> picked = co_await scope_(std::move(picking));
    if (!picked)
        co_return;
    setRange(picked->start, picked->end);
}

QCoro::Task<std::optional<QString>> FinancialSummaryScreen::pass() {
    ReportProvider *reports = reports_;
    if (!reports)
        co_return std::nullopt;
    // The range as a local: no temporaries in the awaited expression (GCC 12 destroys them twice).
    const ReportRange range{reportDay(start_), reportDay(end_)};
    const std::optional<QString> outcome = co_await scope_(reports->fetchFinancialSummary(range));
    co_return outcome;
}

void FinancialSummaryScreen::redraw() {
    rangeLabel_->setText(
        appText(this, QStringLiteral("Shaandho: {start} ilaa {end}"),
                {{QStringLiteral("start"), reportDay(start_)}, {QStringLiteral("end"), reportDay(end_)}}));
    ReportProvider *reports = reports_;
    // The page's own newest load: another page's load through the same holder does not show here.
    const bool loading = load_.isLoading();
    const std::optional<QString> &error = load_.error();
    progress_->setVisible(loading);
    const std::optional<FinancialSummary> summary = reports ? reports->financialSummary() : std::nullopt;
    if (!loading && !error && summary) {
        buildFigures(*summary);
        stack_->setCurrentIndex(1);
        return;
    }
    showReportNotLoaded(this, state_, loading, error, QStringLiteral("Xog lama helin."), [this] { fetch(); });
    stack_->setCurrentIndex(0);
}

void FinancialSummaryScreen::buildFigures(const FinancialSummary &summary) {
    while (QLayoutItem *item = figuresLayout_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const ColorScheme &c = kit::colors(this);

    auto *revenueBody = new QWidget;
    auto *revenueColumn = kit::column(revenueBody);
    auto *total = new QLabel(summary.totalRevenue, revenueBody);
    total->setObjectName(QStringLiteral("profit-revenue"));
    kit::styleLabel(total, c.primary, kit::font(TextStyle::headlineMedium, 900));
    revenueColumn->addWidget(total);
    revenueColumn->addWidget(profitDivider());
    revenueColumn->addWidget(profitLine(this, QStringLiteral("Dalabyada (Orders):"),
                                        summary.ordersRevenue));
    revenueColumn->addWidget(profitLine(this, QStringLiteral("Iibka Dharka (Fabric):"),
                                        summary.fabricSalesRevenue));
    revenueColumn->addWidget(profitLine(this, QStringLiteral("Dayntii Hore (Recovery):"),
                                        summary.otherPayments));
    figuresLayout_->addWidget(new FormSection({appText(this, QStringLiteral("Dakhliga Guud (Revenue)")),
                                               QString(), kitIcon(KitIcon::barChart), revenueBody}));

    auto *cogsBody = new QWidget;
    auto *cogsColumn = kit::column(cogsBody);
    cogsColumn->addWidget(profitLine(this, QStringLiteral("Dharka (Fabric Used):"),
                                     summary.fabricCost));
    cogsColumn->addWidget(
        profitLine(this, QStringLiteral("Shaqaalaha (Labor):"), summary.laborCost));
    cogsColumn->addWidget(profitLine(this, QStringLiteral("Agabka Yar (Consumables):"),
                                     summary.consumablesCost));
    cogsColumn->addWidget(profitDivider());
    cogsColumn->addWidget(profitLine(this, QStringLiteral("Wadarta COGS"),
                                     summary.totalDirectCosts, true));
    figuresLayout_->addWidget(new FormSection({appText(this, QStringLiteral("Kharashka Tooska ah (COGS)")),
                                               QString(), kitIcon(KitIcon::folderOpen), cogsBody}));

    auto *gross = new BusinessSummary({appText(this, QStringLiteral("Faa'iidada Guud (Gross)")),
                                       summary.grossProfit,
                                       appText(this, QStringLiteral("Dakhliga - COGS")), false});
    gross->setObjectName(QStringLiteral("profit-gross"));
    figuresLayout_->addWidget(gross);
    auto *operating = new BusinessSummary({appText(this, QStringLiteral("Kharashyada Hawlgelinta")),
                                           summary.operationalExpenses,
                                           appText(this, QStringLiteral("Kiro, Koronto, Mushaar...")), true});
    operating->setObjectName(QStringLiteral("profit-operating"));
    figuresLayout_->addWidget(operating);
    // Red as the figure shown, to the cent: -0.004 shows $0.00 and is no loss.
    auto *netTile = new BusinessSummary({appText(this, QStringLiteral("FAA'IIDADA DHABTA AH (NET)")),
                                         summary.netProfit,
                                         appText(this, QStringLiteral("Saamiga faa’iidada: {margin}"),
                                                 {{QStringLiteral("margin"), summary.profitMargin}}),
                                         summary.netBelowZero});
    netTile->setObjectName(QStringLiteral("profit-net"));
    figuresLayout_->addWidget(netTile);
    figuresLayout_->addWidget(new BelvantorFooter);
}
