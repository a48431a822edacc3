#include "pages/reports/finance_statement_screens.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/finance/financial_account.h"
#include "data/reports/finance_report_provider.h"
#include "pages/reports/report_icons.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/collapsible_tile.h"
#include "ui/kit/combo_wheel.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/report_components.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr qint64 financeStatementSpanSeconds = 30 * 24 * 3600;

QWidget *financeBadges(QList<BusinessBadge::Params> badges) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(8);
    for (BusinessBadge::Params &badge : badges)
        layout->addWidget(new BusinessBadge(std::move(badge), row));
    layout->addStretch(1);
    return row;
}

} // namespace

// ---- the account statement

AccountStatementScreen::AccountStatementScreen(QWidget *parent)
    : RangeStatementPage(QStringLiteral("Dhaqdhaqaaqa Account-ka"),
                         {refreshAction(QStringLiteral("statement-refresh"))}, QDate(), QDate(), parent) {
    bindRefreshAction(QStringLiteral("statement-refresh"));
    const QDateTime now = QDateTime::currentDateTime();
    start_ = now.addSecs(-financeStatementSpanSeconds).date();
    end_ = now.date();
    accountBox_ = new QWidget;
    accountBoxLayout_ = new QVBoxLayout(accountBox_);
    accountBoxLayout_->setContentsMargins(0, 0, 0, 0);
    accountBoxLayout_->setSpacing(4);
    accountLabel_ = new QLabel(accountBox_);
    accountBoxLayout_->addWidget(accountLabel_);
    accountBoxLayout_->addSpacing(16);
    noAccounts_ = new FormNotice({}, accountBox_);
    noAccounts_->setObjectName(QStringLiteral("account-none"));
    accountBoxLayout_->addWidget(noAccounts_);
    filters()->addControl(accountBox_);
    makeAccountField();
    finance_ = watch<FinanceProvider>(this, [this] { redraw(); });
    reports_ = watch<FinanceReportProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] { redraw(); });
}

AccountStatementScreen::~AccountStatementScreen() = default;

bool AccountStatementScreen::canLoad() const { return account_.has_value() && RangeStatementPage::canLoad(); }

void AccountStatementScreen::prepareFirstShow() { makeAccountField(); }

void AccountStatementScreen::startReads() { scope_.launch(reload()); }

void AccountStatementScreen::refresh() { scope_.launch(reload()); }

QList<FinancialAccount> AccountStatementScreen::offeredAccounts() const {
    QList<FinancialAccount> offered;
    if (!finance_)
        return offered;
    for (const FinancialAccount &account : finance_->accounts())
        if (!branch_ || !account.branchId || account.branchId == branch_)
            offered.append(account);
    return offered;
}

void AccountStatementScreen::makeAccountField() {
    delete accountField_;
    accountField_ = new QComboBox(accountBox_);
    kit::keepWheelForScrolling(accountField_);
    accountField_->setObjectName(QStringLiteral("report-account-") +
                                 (branch_ ? QString::number(*branch_) : QStringLiteral("null")));
    accountField_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    accountField_->setMinimumContentsLength(8);
    if (auto *list = qobject_cast<QListView *>(accountField_->view()))
        list->setTextElideMode(Qt::ElideRight);
    accountBoxLayout_->insertWidget(1, accountField_);
    connect(accountField_, &QComboBox::activated, this, [this](int index) {
        const QVariant value = accountField_->itemData(index);
        if (value.isValid())
            setAccount(value.toLongLong());
    });
}

void AccountStatementScreen::setBranch(std::optional<qint64> branch) {
    branch_ = branch;
    account_.reset();
    load_.setError(std::nullopt);
    makeAccountField();
    redraw();
}

void AccountStatementScreen::setAccount(std::optional<qint64> account) {
    account_ = account;
    redraw();
    fetch();
}

QCoro::Task<> AccountStatementScreen::reload() {
    const bool open = statement::signedIn(auth_);
    if (scope_.isClosed() || !open)
        co_return;
    FinanceProvider *finance = finance_;
    BranchProvider *branches = branches_;
    std::optional<QCoro::Task<>> accounts;
    std::optional<QCoro::Task<>> branchList;
    if (finance)
        accounts.emplace(finance->fetchAccounts());
    if (branches && signedInUser(auth_).isOwner())
        branchList.emplace(branches->fetchBranches());
    if (accounts)
        co_await scope_(std::move(*accounts));
    if (branchList)
        co_await scope_(std::move(*branchList));
    if (account_ && finance_) {
        bool exists = false;
        for (const FinancialAccount &account : finance_->accounts())
            exists = exists || account.id == *account_;
        if (!exists) {
            account_.reset();
            redraw();
        }
    }
    co_await load_.runAndWait();
}

QCoro::Task<std::optional<QString>> AccountStatementScreen::pass() {
    const bool open = statement::signedIn(auth_);
    FinanceReportProvider *reports = reports_;
    if (!account_ || !open || !reports)
        co_return std::nullopt;
    // Arguments as locals: no temporaries in the awaited expression (GCC 12 destroys them twice).
    const QString startDay = reportDay(start_);
    const QString endDay = reportDay(end_);
    co_await scope_(reports->fetchAccountStatement(*account_, branch_, startDay, endDay));
    FinanceReportProvider *now = reports_;
    co_return now ? now->errorMessage() : std::nullopt;
}

void AccountStatementScreen::redraw() {
    if (!accountField_)
        makeAccountField();
    showFilters();

    const QList<FinancialAccount> offered = offeredAccounts();
    {
        const QSignalBlocker quiet(accountField_);
        accountField_->clear();
        int shown = -1;
        for (const FinancialAccount &account : offered) {
            accountField_->addItem(account.accountName, QVariant::fromValue<qint64>(account.id));
            if (account_ && account.id == *account_)
                shown = accountField_->count() - 1;
        }
        accountField_->setCurrentIndex(shown);
        accountField_->setPlaceholderText(appText(this, QStringLiteral("Dooro Account (EVC/Cash)")));
    }
    const bool financeLoading = finance_ && finance_->isLoading();
    accountLabel_->setText(appText(this, QStringLiteral("Dooro Account (EVC/Cash)")));
    kit::styleLabel(accountLabel_, kit::colors(this).onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    noAccounts_->setVisible(offered.isEmpty() && !financeLoading);
    noAccounts_->setParams(
        {appText(this, QStringLiteral("Xisaabo lama helin. Soo cusbooneysii.")), kitIcon(KitIcon::info)});

    const bool loading = load_.isLoading() || financeLoading;
    const std::optional<AccountStatement> statement = reports_ ? reports_->accountStatement() : std::nullopt;
    const bool shown = account_ && !loading && !load_.error() && statement;
    clearSections();
    int rows = 0;
    if (shown) {
        QWidget *section = statementSection(
            this, QStringLiteral("Kooban"), kitIcon(KitIcon::barChart),
            {new ReportField(QStringLiteral("Soo Galay"), format::money(statement->totalIn)),
             new ReportField(QStringLiteral("Ka Baxay"), format::money(statement->totalOut)),
             new ReportField(QStringLiteral("Haraaga"), format::money(statement->currentBalance))});
        section->setObjectName(QStringLiteral("account-summary"));
        addSection(section);
        for (const AccountMovement &movement : statement->movements) {
            auto *tile =
                new CollapsibleTile(appText(this, movement.category.value_or(QStringLiteral("General"))));
            tile->setObjectName(QStringLiteral("account-transaction-") + QString::number(rows++));
            const QString amount = format::money(movement.amount);
            tile->setSubtitle(
                financeBadges({{(movement.income ? QStringLiteral("+") : QStringLiteral("-")) + amount,
                                QIcon(), movement.income ? BusinessTone::success : BusinessTone::warning},
                               {movement.date.value_or(QStringLiteral("—")), reportIcon(ReportIcon::calendar),
                                BusinessTone::neutral}}));
            tile->addBodyWidget(new ReportField(
                QStringLiteral("Faahfaahinta"),
                movement.description.value_or(appText(this, QStringLiteral("Faahfaahin lama hayo.")))));
            addSection(new CollectionPanel(tile));
        }
    }
    std::optional<QString> empty;
    if (!account_)
        empty = QStringLiteral("Fadlan dooro account sare");
    else if (!load_.error() && !loading && rows == 0)
        empty = QStringLiteral("Ma jirto xog muddadan.");
    showFrame(loading, load_.error(), empty, [this] { scope_.launch(reload()); });
}

// ---- the withdrawals

WithdrawalReportScreen::WithdrawalReportScreen(QWidget *parent)
    : RangeStatementPage(QStringLiteral("Warbixinta La-bixida"),
                         {refreshAction(QStringLiteral("statement-refresh"))}, QDate(), QDate(), parent) {
    bindRefreshAction(QStringLiteral("statement-refresh"));
    const QDateTime now = QDateTime::currentDateTime();
    start_ = now.addSecs(-financeStatementSpanSeconds).date();
    end_ = now.date();
    reports_ = watch<FinanceReportProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] { redraw(); });
}

WithdrawalReportScreen::~WithdrawalReportScreen() = default;

void WithdrawalReportScreen::startReads() {
    if (!isVisible())
        return;
    const bool open = statement::signedIn(auth_);
    if (open && signedInUser(auth_).isOwner() && branches_)
        scope_.launch(scope_(branches_->fetchBranches()));
    fetch();
}

QCoro::Task<std::optional<QString>> WithdrawalReportScreen::pass() {
    const bool open = statement::signedIn(auth_);
    FinanceReportProvider *reports = reports_;
    if (!open || !reports)
        co_return std::nullopt;
    const QString startDay = reportDay(start_);
    const QString endDay = reportDay(end_);
    co_await scope_(reports->fetchWithdrawalReport(branch_, startDay, endDay));
    FinanceReportProvider *now = reports_;
    co_return now ? now->errorMessage() : std::nullopt;
}

void WithdrawalReportScreen::redraw() {
    showFilters();

    const std::optional<WithdrawalList> report = reports_ ? reports_->withdrawalReport() : std::nullopt;
    const bool shown = !load_.isLoading() && !load_.error() && report;
    clearSections();
    int rows = 0;
    if (shown) {
        auto *total = new QLabel(format::money(report->totalWithdrawn));
        total->setObjectName(QStringLiteral("withdrawal-total"));
        kit::styleLabel(total, kit::colors(this).onSurface, kit::font(TextStyle::headlineSmall, 800));
        QWidget *section =
            statementSection(this, QStringLiteral("Wadarta La Baxay"), kitIcon(KitIcon::barChart), {total});
        section->setObjectName(QStringLiteral("withdrawal-summary"));
        addSection(section);
        for (const WithdrawalRow &row : report->withdrawals) {
            auto *card = new QWidget;
            card->setObjectName(QStringLiteral("withdrawal-") + QString::number(rows++));
            auto *column = new QVBoxLayout(card);
            column->setContentsMargins(0, 0, 0, 0);
            auto *title = new QLabel(row.note.value_or(appText(this, QStringLiteral("La-bixid"))), card);
            title->setObjectName(QStringLiteral("withdrawalTitle"));
            title->setWordWrap(true);
            kit::styleLabel(title, kit::colors(this).onSurface, kit::font(TextStyle::titleSmall, 700));
            column->addWidget(title);
            column->addWidget(
                financeBadges({{format::money(row.amount), kitIcon(KitIcon::money), BusinessTone::warning},
                               {row.day, reportIcon(ReportIcon::calendar), BusinessTone::neutral}}));
            column->addWidget(new ReportField(
                QStringLiteral("Xisaabta"),
                row.accountName.value_or(appText(this, QStringLiteral("Lama Yaqaan"))), true, card));
            addSection(new CollectionPanel(card));
        }
    }
    std::optional<QString> empty;
    if (!load_.error() && !load_.isLoading() && rows == 0)
        empty = QStringLiteral("Ma jirto lacag la baxay muddadan");
    showFrame(load_.isLoading(), load_.error(), empty, [this] { fetch(); });
}
