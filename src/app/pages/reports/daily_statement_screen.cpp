#include "pages/reports/daily_statement_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/reports/report_provider.h"
#include "ui/kit/app_button.h"
#include "ui/kit/collapsible_tile.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"
#include "ui/kit/report_components.h"

#include <QDate>
#include <QToolButton>

namespace {

QWidget *dailyLine(const QString &label, const QString &value, bool translate = true) {
    return new ReportField(label, value, translate);
}

// The lines of one heading as a closed tile, or nothing when there is none.
QWidget *dailyDetails(QWidget *context, const QString &heading, const QList<DailyPaymentLine> &entries) {
    if (entries.isEmpty())
        return nullptr;
    auto *tile = new CollapsibleTile(appText(context, heading));
    for (const DailyPaymentLine &entry : entries) {
        QString label = appText(context, entry.paymentMethod.value_or(QStringLiteral("Lama Yaqaan")));
        if (entry.category)
            label += QStringLiteral(" (") + *entry.category + QStringLiteral(")");
        tile->addBodyWidget(dailyLine(label, format::money(entry.total), false));
    }
    return tile;
}

QWidget *dailyOrderLine(const DailyOrderCount &entry) {
    switch (entry.kind) {
    case DailyOrderCount::Kind::customer:
        return dailyLine(QStringLiteral("Macmiil"), entry.count);
    case DailyOrderCount::Kind::staff:
        return dailyLine(QStringLiteral("Shaqaale"), entry.count);
    case DailyOrderCount::Kind::charity:
        return dailyLine(QStringLiteral("Sadaqo"), entry.count);
    case DailyOrderCount::Kind::other:
        return dailyLine(entry.orderType, entry.count, false);
    case DailyOrderCount::Kind::unknown:
        break;
    }
    return dailyLine(QStringLiteral("Lama Yaqaan"), entry.count);
}

} // namespace

DailyStatementScreen::DailyStatementScreen(QWidget *parent)
    : RangeStatementPage(QStringLiteral("Warbixinta Maalinta"),
                         {refreshAction(QStringLiteral("daily-refresh"))}, QDate::currentDate(), QDate(),
                         parent) {
    end_ = start_; // today, read once
    refresh_ = bindRefreshAction(QStringLiteral("daily-refresh"));
    reports_ = watch<ReportProvider>(this, [this] { redraw(); });
    finance_ = watch<FinanceProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] { redraw(); });
}

DailyStatementScreen::~DailyStatementScreen() = default;

void DailyStatementScreen::startReads() {
    const bool open = statement::signedIn(auth_);
    if (!open || !isVisible())
        return;
    if (signedInUser(auth_).isOwner() && branches_)
        scope_.launch(scope_(branches_->fetchBranches()));
    if (finance_)
        scope_.launch(scope_(finance_->fetchAccounts()));
    fetch();
}

QCoro::Task<std::optional<QString>> DailyStatementScreen::pass() {
    const bool open = statement::signedIn(auth_);
    ReportProvider *reports = reports_;
    if (!open || !reports)
        co_return std::nullopt;
    // Arguments as locals: no temporaries in the awaited expression (GCC 12 destroys them twice).
    const QString startDay = reportDay(start_);
    const QString endDay = reportDay(end_);
    co_await scope_(reports->fetchDailyStatement(branch_, startDay, endDay));
    ReportProvider *now = reports_;
    co_return now ? now->errorMessage() : std::nullopt;
}

void DailyStatementScreen::redraw() {
    showFilters();

    const std::optional<DailyStatement> statement = reports_ ? reports_->dailyStatement() : std::nullopt;
    const bool hasData = !load_.isLoading() && !load_.error() && statement && statement->summary;
    clearSections();
    if (hasData)
        buildSections(*statement);
    const bool showEmpty = !hasData && !load_.isLoading() && !load_.error();
    showFrame(load_.isLoading(), load_.error(),
              showEmpty ? std::optional<QString>(QStringLiteral("Xog lama helin.")) : std::nullopt,
              [this] { fetch(); });
}

void DailyStatementScreen::buildSections(const DailyStatement &statement) {
    const DailySummary &summary = *statement.summary;
    auto add = [this](QWidget *section, const char *name) {
        section->setObjectName(QString::fromLatin1(name));
        addSection(section);
    };

    add(statementSection(this, QStringLiteral("Kooban"), kitIcon(KitIcon::barChart),
                         {dailyLine(QStringLiteral("Dakhliga"), format::money(summary.totalIncome)),
                          dailyLine(QStringLiteral("Kharashka"), format::money(summary.totalExpenseAll)),
                          dailyLine(QStringLiteral("Faa'iidada (Net)"), format::money(summary.netProfit)),
                          dailyLine(QStringLiteral("Hadhaaga (Cash)"), format::money(summary.netCashFlow))}),
        "daily-summary");

    QList<QWidget *> balances;
    if (finance_) {
        for (const FinancialAccount &account : finance_->accounts()) {
            if (branch_ && account.branchId != branch_)
                continue;
            balances.append(dailyLine(account.accountName, format::money(account.currentBalance), false));
        }
    }
    if (!balances.isEmpty())
        add(statementSection(this, QStringLiteral("HARAAGA & DHAQDHAQAAQA (LIVE)"), kitIcon(KitIcon::wallet),
                             balances),
            "daily-balances");

    QList<QWidget *> orders{dailyLine(QStringLiteral("Wadarta Dalabyada"), summary.totalOrders)};
    for (const DailyOrderCount &entry : statement.ordersBreakdown)
        orders.append(dailyOrderLine(entry));
    if (statement.ordersBreakdown.isEmpty())
        orders.append(dailyLine(QStringLiteral("Ma jiraan dalabyo waqtigan."), QString()));
    add(statementSection(this, QStringLiteral("Dalabyada (Orders)"), kitIcon(KitIcon::receipt), orders),
        "daily-orders");

    if (const std::optional<DailyIncome> &income = statement.income) {
        QList<QWidget *> lines{
            dailyLine(QStringLiteral("Iibka Cusub (Orders)"), format::money(income->newOrderSales)),
            dailyLine(QStringLiteral("Iibka Dharka (Fabrics)"), format::money(income->fabricSales)),
            dailyLine(QStringLiteral("Deyn Lasoo Guday"), format::money(income->debtRecovery)),
            dailyLine(QStringLiteral("Wadarta Dakhliga"), format::money(summary.totalIncome))};
        if (QWidget *tile = dailyDetails(this, QStringLiteral("Habka Lacag-bixinta"), income->byMethod))
            lines.append(tile);
        add(statementSection(this, QStringLiteral("Faahfaahinta Dakhliga (Income)"), kitIcon(KitIcon::money),
                             lines),
            "daily-income");
    }

    if (const std::optional<DailyOutflow> &outflow = statement.outflow) {
        QList<QWidget *> lines{
            dailyLine(QStringLiteral("Kharashka Howl-galka (OpEx)"), format::money(summary.totalOpExpense))};
        auto details = [&](const QString &heading, const QList<DailyPaymentLine> &entries) {
            if (QWidget *tile = dailyDetails(this, heading, entries))
                lines.append(tile);
        };
        details(QStringLiteral("Faahfaahinta OpEx"), outflow->operationalExpenses);
        lines.append(
            dailyLine(QStringLiteral("Iibsiga Alaabta (Stock)"), format::money(summary.totalStockCost)));
        details(QStringLiteral("Lacagta Alaabta"), outflow->stockByAccount);
        lines.append(dailyLine(QStringLiteral("Mushaarka & Gunnada"), format::money(summary.totalSalary)));
        details(QStringLiteral("Lacagta Shaqaalaha"), outflow->salariesByAccount);
        lines.append(
            dailyLine(QStringLiteral("Wadarta Guud ee Baxday"), format::money(summary.totalExpenseAll)));
        add(statementSection(this, QStringLiteral("Kharashyada Baxay (Outflow)"), kitIcon(KitIcon::moreVert),
                             lines),
            "daily-outflow");
    }

    add(statementSection(this, QStringLiteral("Dhaqdhaqaaqa Kaashka (Cash Flow)"), kitIcon(KitIcon::refresh),
                         {dailyLine(QStringLiteral("Lacag la soo shubay (Deposits)"),
                                    format::money(summary.totalDeposits)),
                          dailyLine(QStringLiteral("Lacag la furtay (Withdrawals)"),
                                    format::money(summary.totalWithdrawals)),
                          dailyLine(QStringLiteral("Net Cash Flow"), format::money(summary.netCashFlow))}),
        "daily-cashflow");
}
