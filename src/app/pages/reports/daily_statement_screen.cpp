/*
 * Shows the money and orders of a date range as a stack of sections, rebuilt from nothing on each
 * redraw. `startReads` sets off the branches, the accounts and the statement; `pass` has the
 * report holder fetch the statement, and `redrawData` turns what is held into lines and closed
 * tiles. The account balances come from the finance holder instead, so they follow its changes and
 * not the range. Labels that are already translated, or are stored names, are passed on with
 * translation off.
 */
#include "pages/reports/daily_statement_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/finance/finance_provider.h"
#include "data/reports/report_provider.h"
#include "ui/kit/collapsible_tile.h"
#include "ui/kit/kit_icons.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_filters.h"

#include <QDate>
#include <QMap>

namespace {

// The line is made without a parent, so the caller has to hand it to a section or a tile.
// `translate` is false for text that must appear as it stands, such as an account name.
QWidget *dailyLine(const QString &label, const QString &value, bool translate = true) {
    return new ReportField(label, value, translate);
}

// The lines of one heading as a closed tile, or nothing when there is none.
QWidget *dailyDetails(QWidget *context, const QString &heading, const QList<DailyPaymentLine> &entries) {
    // Callers must test for null before they append the tile.
    if (entries.isEmpty())
        return nullptr;
    auto *tile = new CollapsibleTile(appText(context, heading));
    for (const DailyPaymentLine &entry : entries) {
        // The method is translated and the category is not: "Cash" with the category "Rent" gives
        // "Cash (Rent)" where the method has no translation. The finished label then goes in with
        // translation off, so that it is not looked up a second time.
        QString label = appText(context, entry.paymentMethod.value_or(QStringLiteral("Lama Yaqaan")));
        if (entry.category)
            label += QStringLiteral(" (") + *entry.category + QStringLiteral(")");
        tile->addBodyWidget(dailyLine(label, format::money(entry.total), false));
    }
    return tile;
}

QWidget *dailyOrderLine(const DailyOrderCount &entry) {
    using Kind = DailyOrderCount::Kind;
    if (entry.kind == Kind::other)
        return dailyLine(entry.orderType, entry.count, false); // as the service names it
    // Built on the first call and kept. It holds the untranslated keys, so a change of language
    // does not make it stale; the line translates them.
    static const QMap<Kind, QString> labels{{Kind::customer, QStringLiteral("Macmiil")},
                                            {Kind::staff, QStringLiteral("Shaqaale")},
                                            {Kind::charity, QStringLiteral("Sadaqo")}};
    return dailyLine(labels.value(entry.kind, QStringLiteral("Lama Yaqaan")), entry.count);
}

ReportPage::Params dailyParams() {
    // Two separate reads on either side of midnight would give a range of two days, say the 4th to
    // the 5th, in place of one.
    const QDate today = QDate::currentDate(); // read once
    return {.title = QStringLiteral("Warbixinta Maalinta"),
            .filters = ReportPage::FilterStyle::section,
            .refreshKey = QStringLiteral("daily-refresh"),
            .range = DateRange{today, today},
            .followsReports = true,
            .needsSession = true};
}
} // namespace

DailyStatementScreen::DailyStatementScreen(QWidget *parent) : ReportPage(dailyParams(), parent) {
    // The balances arrive apart from the statement, so a change in the finance holder has to
    // redraw the page by itself.
    finance_ = watch<FinanceProvider>(this, [this] { redraw(); });
    ready();
}

// Defined here, where `FinanceProvider` is a complete type; the header only declares it.
DailyStatementScreen::~DailyStatementScreen() = default;

void DailyStatementScreen::startReads() {
    if (!statement::signedIn(auth_))
        return;
    readBranches();
    // Launched and not awaited, so the statement does not wait for the accounts. When they arrive,
    // the watch set in the constructor redraws the page.
    if (FinanceProvider *finance = finance_)
        scope_.launch(scope_(finance->fetchAccounts()));
    fetchData();
}

QCoro::Task<std::optional<QString>> DailyStatementScreen::pass() {
    ReportProvider *reports = this->reports();
    // The check of `dateRange()` comes first because `rangeToSend()` is dereferenced below without
    // a test of its own. Ending with no value reports no failure.
    if (!statement::signedIn(auth_) || !reports || !dateRange())
        co_return std::nullopt;
    // Arguments as locals: no temporaries in the awaited expression (GCC 12 destroys them twice).
    const ReportRange range = *rangeToSend();
    const std::optional<qint64> branch = this->branch();
    const std::optional<QString> outcome =
        co_await scope_(reports->fetchDailyStatement(branch, range.startDate, range.endDate));
    co_return outcome;
}

std::optional<QString> DailyStatementScreen::emptyText() const { return QStringLiteral("Xog lama helin."); }

void DailyStatementScreen::redrawData() {
    ReportProvider *reports = this->reports();
    // This is a copy, so `summary` and the references to the income and outflow below stay valid
    // until the function ends, whatever the holder does.
    const std::optional<DailyStatement> statement = reports ? reports->dailyStatement() : std::nullopt;
    const bool shown = !isPageLoading() && !load().error() && statement && statement->summary;
    // Clearing comes before the early return: while a load runs or after a failure the old figures
    // must go, and on a normal redraw the sections would otherwise pile up.
    clearSections();
    if (!shown)
        return;
    const DailySummary &summary = *statement->summary;
    addSection("daily-summary", QStringLiteral("Kooban"), kitIcon(KitIcon::barChart),
               {dailyLine(QStringLiteral("Dakhliga"), format::money(summary.totalIncome)),
                dailyLine(QStringLiteral("Kharashka"), format::money(summary.totalExpenseAll)),
                dailyLine(QStringLiteral("Faa'iidada (Net)"), format::money(summary.netProfit)),
                dailyLine(QStringLiteral("Hadhaaga (Cash)"), format::money(summary.netCashFlow))});

    QList<QWidget *> balances;
    if (finance_) {
        for (const FinancialAccount &account : finance_->accounts()) {
            // With branch 2 chosen, only accounts of branch 2 are listed, not those of another
            // branch or of none; without a choice all of them are.
            if (branch() && account.branchId != branch())
                continue;
            balances.append(dailyLine(account.accountName, format::money(account.currentBalance), false));
        }
    }
    // No accounts, no heading: the section is left out whole.
    if (!balances.isEmpty())
        addSection("daily-balances", QStringLiteral("HARAAGA & DHAQDHAQAAQA (LIVE)"),
                   kitIcon(KitIcon::wallet), balances);

    // The total leads and the kinds follow, so a breakdown into customer and staff gives three
    // lines. An empty breakdown still gets the total, then a line saying that there were no
    // orders.
    QList<QWidget *> orders{dailyLine(QStringLiteral("Wadarta Dalabyada"), summary.totalOrders)};
    for (const DailyOrderCount &entry : statement->ordersBreakdown)
        orders.append(dailyOrderLine(entry));
    if (statement->ordersBreakdown.isEmpty())
        orders.append(dailyLine(QStringLiteral("Ma jiraan dalabyo waqtigan."), QString()));
    addSection("daily-orders", QStringLiteral("Dalabyada (Orders)"), kitIcon(KitIcon::receipt), orders);

    // Income and outflow are each optional in the statement, and a missing one drops its section
    // only. The closing total is read from the summary, not added up from the lines above it.
    if (const std::optional<DailyIncome> &income = statement->income) {
        QList<QWidget *> lines{
            dailyLine(QStringLiteral("Iibka Cusub (Orders)"), format::money(income->newOrderSales)),
            dailyLine(QStringLiteral("Iibka Dharka (Fabrics)"), format::money(income->fabricSales)),
            dailyLine(QStringLiteral("Deyn Lasoo Guday"), format::money(income->debtRecovery)),
            dailyLine(QStringLiteral("Wadarta Dakhliga"), format::money(summary.totalIncome))};
        if (QWidget *tile = dailyDetails(this, QStringLiteral("Habka Lacag-bixinta"), income->byMethod))
            lines.append(tile);
        addSection("daily-income", QStringLiteral("Faahfaahinta Dakhliga (Income)"), kitIcon(KitIcon::money),
                   lines);
    }

    if (const std::optional<DailyOutflow> &outflow = statement->outflow) {
        QList<QWidget *> lines{
            dailyLine(QStringLiteral("Kharashka Howl-galka (OpEx)"), format::money(summary.totalOpExpense))};
        // Appends at the current end of `lines`, so each call must directly follow the line whose
        // details it gives. An empty list adds nothing.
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
        addSection("daily-outflow", QStringLiteral("Kharashyada Baxay (Outflow)"), kitIcon(KitIcon::moreVert),
                   lines);
    }

    addSection(
        "daily-cashflow", QStringLiteral("Dhaqdhaqaaqa Kaashka (Cash Flow)"), kitIcon(KitIcon::refresh),
        {dailyLine(QStringLiteral("Lacag la soo shubay (Deposits)"), format::money(summary.totalDeposits)),
         dailyLine(QStringLiteral("Lacag la furtay (Withdrawals)"), format::money(summary.totalWithdrawals)),
         dailyLine(QStringLiteral("Net Cash Flow"), format::money(summary.netCashFlow))});
}
