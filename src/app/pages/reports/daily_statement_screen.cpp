#include "pages/reports/daily_statement_screen.h"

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

// A count as sent ("12" or 12), 0 when missing.
QString dailyCountText(const Json &value) {
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(value.get<double>());
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QStringLiteral("0");
}

QWidget *dailyLine(const QString &label, const QString &value, bool translate = true) {
    return new ReportField(label, value, translate);
}

// The entries of one heading as a closed tile, or nothing for a value that is no list or empty.
QWidget *dailyDetails(QWidget *context, const QString &heading, const Json &entries) {
    if (!entries.is_array() || entries.empty())
        return nullptr;
    auto *tile = new CollapsibleTile(appText(context, heading));
    for (const Json &entry : entries) {
        const Json &method = json::field(entry, "payment_method");
        const Json &category = json::field(entry, "category");
        QString label =
            appText(context, method.is_string() ? QString::fromStdString(method.get<std::string>())
                                                : QStringLiteral("Lama Yaqaan"));
        if (category.is_string())
            label += QStringLiteral(" (") + QString::fromStdString(category.get<std::string>()) +
                     QStringLiteral(")");
        tile->addBodyWidget(dailyLine(label, reportMoney(json::field(entry, "total")), false));
    }
    return tile;
}

} // namespace

DailyStatementScreen::DailyStatementScreen(QWidget *parent)
    : RangeStatementPage(QStringLiteral("Warbixinta Maalinta"), {refreshAction(QStringLiteral("daily-refresh"))}, QDate::currentDate(),
                         QDate(), parent) {
    end_ = start_; // today, read once
    refresh_ = bindRefreshAction(QStringLiteral("daily-refresh"));
    reports_ = watch<ReportProvider>(this, [this] { redraw(); });
    finance_ = watch<FinanceProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] {
        redraw();
    });
}

DailyStatementScreen::~DailyStatementScreen() = default;

void DailyStatementScreen::startReads() {
    const std::optional<QString> token = statement::tokenOf(auth_);
    if (!token || !isVisible())
        return;
    if (statement::isOwner(auth_) && branches_)
        scope_.launch(scope_(branches_->fetchBranches(*token)));
    if (finance_)
        scope_.launch(scope_(finance_->fetchAccounts(*token)));
    fetch();
}

QCoro::Task<std::optional<QString>> DailyStatementScreen::pass() {
    const std::optional<QString> token = statement::tokenOf(auth_);
    ReportProvider *reports = reports_;
    if (!token || !reports)
        co_return std::nullopt;
    // Arguments as locals: no temporaries in the awaited expression (GCC 12 destroys them twice).
    const QString startDay = reportDay(start_);
    const QString endDay = reportDay(end_);
    co_await scope_(reports->fetchDailyStatement(branch_, startDay, endDay, *token));
    ReportProvider *now = reports_;
    co_return now ? now->errorMessage() : std::nullopt;
}

void DailyStatementScreen::redraw() {
    showFilters();

    const std::optional<Json> answer = reports_ ? reports_->dailyStatement() : std::nullopt;
    const bool hasData = !load_.isLoading() && !load_.error() && answer && answer->is_object() &&
                         json::field(*answer, "summary").is_object();
    clearSections();
    if (hasData)
        buildSections(*answer);
    const bool showEmpty = !hasData && !load_.isLoading() && !load_.error();
    showFrame(load_.isLoading(), load_.error(),
              showEmpty ? std::optional<QString>(QStringLiteral("Xog lama helin.")) : std::nullopt,
              [this] { fetch(); });
}

void DailyStatementScreen::buildSections(const Json &answer) {
    const Json &summary = json::field(answer, "summary");
    auto money = [&summary](const char *key) { return reportMoney(json::field(summary, key)); };
    auto add = [this](QWidget *section, const char *name) {
        section->setObjectName(QString::fromLatin1(name));
        addSection(section);
    };

    add(statementSection(this, QStringLiteral("Kooban"), kitIcon(KitIcon::barChart),
                         {dailyLine(QStringLiteral("Dakhliga"), money("total_income")),
                          dailyLine(QStringLiteral("Kharashka"), money("total_expense_all")),
                          dailyLine(QStringLiteral("Faa'iidada (Net)"), money("net_profit")),
                          dailyLine(QStringLiteral("Hadhaaga (Cash)"), money("net_cash_flow"))}),
        "daily-summary");

    QList<QWidget *> balances;
    if (finance_) {
        for (const FinancialAccount &account : finance_->accounts()) {
            if (branch_ && account.branchId != branch_)
                continue;
            balances.append(dailyLine(account.accountName,
                                      QStringLiteral("$") + QString::number(account.currentBalance, 'f', 2),
                                      false));
        }
    }
    if (!balances.isEmpty())
        add(statementSection(this, QStringLiteral("HARAAGA & DHAQDHAQAAQA (LIVE)"), kitIcon(KitIcon::wallet),
                             balances),
            "daily-balances");

    QList<QWidget *> orders{
        dailyLine(QStringLiteral("Wadarta Dalabyada"), dailyCountText(json::field(summary, "total_orders")))};
    const Json &breakdown = json::field(answer, "orders_breakdown");
    if (breakdown.is_array() && !breakdown.empty()) {
        for (const Json &entry : breakdown) {
            const Json &type = json::field(entry, "order_type");
            const QString count = dailyCountText(json::field(entry, "count"));
            if (!type.is_string()) {
                orders.append(dailyLine(QStringLiteral("Lama Yaqaan"), count));
                continue;
            }
            const QString text = QString::fromStdString(type.get<std::string>());
            const QString lower = text.toLower();
            if (lower == QStringLiteral("customer"))
                orders.append(dailyLine(QStringLiteral("Macmiil"), count));
            else if (lower == QStringLiteral("staff"))
                orders.append(dailyLine(QStringLiteral("Shaqaale"), count));
            else if (lower == QStringLiteral("charity") || lower == QStringLiteral("sadaqo"))
                orders.append(dailyLine(QStringLiteral("Sadaqo"), count));
            else
                orders.append(dailyLine(text, count, false));
        }
    } else {
        orders.append(dailyLine(QStringLiteral("Ma jiraan dalabyo waqtigan."), QString()));
    }
    add(statementSection(this, QStringLiteral("Dalabyada (Orders)"), kitIcon(KitIcon::receipt), orders),
        "daily-orders");

    const Json &income = json::field(answer, "detailed_income");
    if (income.is_object()) {
        QList<QWidget *> lines{
            dailyLine(QStringLiteral("Iibka Cusub (Orders)"),
                      reportMoney(json::field(income, "new_order_sales"))),
            dailyLine(QStringLiteral("Iibka Dharka (Fabrics)"),
                      reportMoney(json::field(income, "fabric_sales"))),
            dailyLine(QStringLiteral("Deyn Lasoo Guday"), reportMoney(json::field(income, "debt_recovery"))),
            dailyLine(QStringLiteral("Wadarta Dakhliga"), money("total_income"))};
        if (QWidget *tile =
                dailyDetails(this, QStringLiteral("Habka Lacag-bixinta"), json::field(income, "by_method")))
            lines.append(tile);
        add(statementSection(this, QStringLiteral("Faahfaahinta Dakhliga (Income)"), kitIcon(KitIcon::money),
                             lines),
            "daily-income");
    }

    const Json &detailedOutflow = json::field(answer, "detailed_outflow");
    const Json &outflow = detailedOutflow.is_null() ? json::field(answer, "detailed_expense") : detailedOutflow;
    if (outflow.is_object()) {
        QList<QWidget *> lines{
            dailyLine(QStringLiteral("Kharashka Howl-galka (OpEx)"), money("total_op_expense"))};
        auto details = [&](const char *heading, const char *key) {
            if (QWidget *tile = dailyDetails(this, QString::fromLatin1(heading), json::field(outflow, key)))
                lines.append(tile);
        };
        details("Faahfaahinta OpEx", "operational_expenses");
        lines.append(dailyLine(QStringLiteral("Iibsiga Alaabta (Stock)"), money("total_stock_cost")));
        details("Lacagta Alaabta", "stock_by_account");
        lines.append(dailyLine(QStringLiteral("Mushaarka & Gunnada"), money("total_salary")));
        details("Lacagta Shaqaalaha", "salaries_by_account");
        lines.append(dailyLine(QStringLiteral("Wadarta Guud ee Baxday"), money("total_expense_all")));
        add(statementSection(this, QStringLiteral("Kharashyada Baxay (Outflow)"), kitIcon(KitIcon::moreVert),
                             lines),
            "daily-outflow");
    }

    add(statementSection(
            this, QStringLiteral("Dhaqdhaqaaqa Kaashka (Cash Flow)"), kitIcon(KitIcon::refresh),
            {dailyLine(QStringLiteral("Lacag la soo shubay (Deposits)"), money("total_deposits")),
             dailyLine(QStringLiteral("Lacag la furtay (Withdrawals)"), money("total_withdrawals")),
             dailyLine(QStringLiteral("Net Cash Flow"), money("net_cash_flow"))}),
        "daily-cashflow");
}
