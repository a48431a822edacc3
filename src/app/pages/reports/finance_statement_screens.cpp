/*
 * Holds two finance reports over a date range that starts as the last thirty days: the movements
 * of one chosen account, and the withdrawals. In both, `pass` has the shared finance report holder
 * fetch the rows and then sets `fresh_`; `redrawData` gives the held rows to `showEntries`, which
 * replaces those in the model once per load. The account page must first read the accounts and
 * have one chosen, and it counts the requests it sends in `sent_` so that a refresh does not
 * repeat one made meanwhile.
 */
#include "pages/reports/finance_statement_screens.h"

#include "core/format.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/finance/financial_account.h"
#include "data/reports/finance_report_provider.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_filters.h"
#include "ui/reports/report_icons.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr qint64 financeStatementSpanSeconds = 30 * 24 * 3600;

ReportPage::Params financeParams(QString title) {
    // Both ends come from one reading of the clock, so midnight cannot fall between them. On 15
    // March of a common year the range is 13 February to 15 March.
    const QDateTime now = QDateTime::currentDateTime();
    return {.title = std::move(title),
            .filters = ReportPage::FilterStyle::section,
            .refreshKey = QStringLiteral("statement-refresh"),
            .range = DateRange{now.addSecs(-financeStatementSpanSeconds).date(), now.date()},
            .needsSession = true};
}

const KeptIcon outgoingIcon{R"(<path d="M7 17L17 7"/><path d="M9 7h8v8"/>)"};

// The rows of a report, numbered in order (in one pass: a refresh replaces them without rebuilding the
// page).
template <typename Entry, typename Row>
QList<Entry> numbered(const QList<Row> &rows) {
    QList<Entry> entries;
    entries.reserve(rows.size());
    qint64 position = 0;
    for (const Row &row : rows)
        entries.append(Entry{position++, row});
    return entries;
}

// Shows the rows of the report held (`rows`; null while none is shown). While a load runs (`withheld`)
// the rows stay in the model out of sight: its end replaces them in one go (once per load, `fresh`).
template <typename Entry, typename Row>
void showEntries(RecordListModel<Entry> *model, GenericListReportView *view, bool &fresh,
                 const QList<Row> *rows, bool withheld) {
    if (!rows) {
        // With nothing to show and no load to wait for, as after a failure, the old rows are
        // dropped; during a load they are only hidden.
        if (!withheld)
            model->setRows({});
        view->setRowsWithheld(withheld);
        return;
    }
    // Redraws also come from holders and other changes that bring no new rows. Leaving the model
    // alone then keeps opened rows open. A model emptied by an earlier redraw is filled again even
    // without a new load.
    if (fresh || model->rowCount() == 0) {
        fresh = false;
        model->replaceRows(numbered<Entry>(*rows));
    }
    // Released only after the replacement, so the old rows do not come back into view first.
    view->setRowsWithheld(false);
}

} // namespace

// ---- the account statement

AccountStatementScreen::AccountStatementScreen(QWidget *parent)
    : ReportPage(financeParams(QStringLiteral("Dhaqdhaqaaqa Account-ka")), parent) {
    accountBox_ = new QWidget;
    accountBoxLayout_ = kit::column(accountBox_, 4);
    accountLabel_ = new QLabel(accountBox_);
    // The order of adding matters: the label takes index 0, and `makeAccountField` inserts the
    // choice at index 1, ahead of the spacing and the notice.
    accountBoxLayout_->addWidget(accountLabel_);
    accountBoxLayout_->addSpacing(16);
    noAccounts_ = kit::named(new FormNotice({}, accountBox_), "account-none");
    accountBoxLayout_->addWidget(noAccounts_);
    addFilterControl(accountBox_);
    makeAccountField();

    totals_ = {new ReportField(QStringLiteral("Soo Galay"), QString()),
               new ReportField(QStringLiteral("Ka Baxay"), QString()),
               new ReportField(QStringLiteral("Haraaga"), QString())};
    summary_ = addSection("account-summary", QStringLiteral("Kooban"), kitIcon(KitIcon::barChart),
                          {totals_[0], totals_[1], totals_[2]});

    model_ = new RecordListModel<StatementEntry>(
        [this](const StatementEntry &entry) {
            RecordCard card{.title =
                                appText(this, entry.movement.category.value_or(QStringLiteral("General")))};
            card.avatarIcon = entry.movement.income ? kitIcon(KitIcon::money) : outgoingIcon();
            if (entry.expanded)
                card.lines.append(RecordCardLine{QIcon(),
                                                 entry.movement.description.value_or(
                                                     appText(this, QStringLiteral("Faahfaahin lama hayo."))),
                                                 appText(this, QStringLiteral("Faahfaahinta"))});
            return card;
        },
        [](const StatementEntry &entry) { return entry.position; }, this);
    // Has to agree with the number of lines the card builder above adds: one for an opened row,
    // none for a closed one.
    model_->setLineCount([](const StatementEntry &entry) { return entry.expanded ? 1 : 0; });
    // The sign comes from the direction of the movement and is put before the formatted amount. A
    // movement without a date shows a dash.
    model_->setBadges([](const StatementEntry &entry) {
        const AccountMovement &movement = entry.movement;
        const QString amount = format::money(movement.amount);
        return QList<RecordCardBadge>{{(movement.income ? QStringLiteral("+") : QStringLiteral("-")) + amount,
                                       QIcon(),
                                       movement.income ? BusinessTone::success : BusinessTone::warning},
                                      {movement.date.value_or(QStringLiteral("—")),
                                       reportIcon(ReportIcon::calendar), BusinessTone::neutral}};
    });
    finance_ = watch<FinanceProvider>(this, [this] { redraw(); });
    reports_ = watch<FinanceReportProvider>(this, [this] { redraw(); });
    // The cards carry icons, so a change of theme rebuilds them while the rows stay as they are.
    kit::bindTheme(this, [this] { model_->refreshCards(); });
    setRecords(model_);
    ready();
    connect(listView(), &GenericListReportView::rowActivated, this, &AccountStatementScreen::toggleRow);
}

// Defined here because the watched holders are complete types in this file.
AccountStatementScreen::~AccountStatementScreen() = default;

// No statement can be asked for until an account is chosen, so opening the page reads the accounts
// alone.
bool AccountStatementScreen::canLoad() const { return account_.has_value() && statement::signedIn(auth_); }

// The name of the field contains the branch, which may have become known since the constructor
// made the first one.
void AccountStatementScreen::prepareFirstShow() { makeAccountField(); }

// The opening reads: a statement asked for before them (an account chosen as soon as the page showed
// the accounts its holder held) is not asked for again.
void AccountStatementScreen::startReads() { scope_.launch(readAccountsThenLoad(0)); }

void AccountStatementScreen::refresh() { scope_.launch(reload()); }

QList<FinancialAccount> AccountStatementScreen::offeredAccounts() const {
    QList<FinancialAccount> offered;
    if (!finance_)
        return offered;
    const std::optional<qint64> branch = this->branch();
    // With branch 2 chosen, accounts of branch 2 and those tied to no branch are offered, and one
    // of branch 3 is not. Without a branch all are.
    for (const FinancialAccount &account : finance_->accounts())
        if (!branch || !account.branchId || account.branchId == branch)
            offered.append(account);
    return offered;
}

void AccountStatementScreen::makeAccountField() {
    // Deleted at once and not later, so this must not be called from a handler of the field's own
    // signals. Qt takes a deleted widget out of its layout, which leaves index 1 free for the new
    // one.
    delete accountField_;
    const std::optional<qint64> branch = this->branch();
    // Branch 7 gives "report-account-7", no branch "report-account-null".
    accountField_ = kit::named(new QComboBox(accountBox_),
                               QStringLiteral("report-account-") +
                                   (branch ? QString::number(*branch) : QStringLiteral("null")));
    statement::setUpChoice(accountField_);
    accountBoxLayout_->insertWidget(1, accountField_);
    // `activated` comes from the user's choice only, not from the refill in `redrawData`. It also
    // comes when the same account is picked again, which then loads anew. The id is copied out of
    // the item first, because `setAccount` redraws and so refills the list.
    connect(accountField_, &QComboBox::activated, this, [this](int index) {
        const QVariant value = accountField_->itemData(index);
        if (value.isValid())
            setAccount(value.toLongLong());
    });
}

void AccountStatementScreen::setBranch(std::optional<qint64> branch) {
    // No request: the user picks an account of the new branch. A load still running was sent for the
    // old choice; its outcome is dropped.
    presetBranch(branch);
    account_.reset();
    forgetLoad();
    makeAccountField();
    redraw();
}

void AccountStatementScreen::setAccount(std::optional<qint64> account) {
    account_ = account;
    redraw();
    fetchData();
}

void AccountStatementScreen::toggleRow(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    // Works on a copy and hands the whole list back. The opened state lives only in the model's
    // rows, so it outlasts plain redraws, but the next load numbers new entries and closes them
    // all.
    QList<StatementEntry> rows = model_->rows();
    rows[row].expanded = !rows[row].expanded;
    model_->setRows(rows);
}

// Reads the counter at the call, before any waiting, so that requests sent during the reads can be
// told apart.
QCoro::Task<> AccountStatementScreen::reload() { return readAccountsThenLoad(sent_); }

// `sentBefore` is the request count the caller saw. On opening it is 0: if the user picks an
// account during the reads, `pass` raises `sent_` to 1, the two differ and no second request
// follows. On a refresh with `sent_` at 3 and nothing sent meanwhile, both are 3 and the statement
// loads.
QCoro::Task<> AccountStatementScreen::readAccountsThenLoad(quint64 sentBefore) {
    const bool open = statement::signedIn(auth_);
    if (scope_.isClosed() || !open)
        co_return;
    FinanceProvider *finance = finance_;
    BranchProvider *branches = branches_;
    // A QCoro task starts running when it is made, so both reads are under way before the first
    // wait and overlap. The optionals keep the tasks until they are awaited.
    std::optional<QCoro::Task<>> accounts;
    std::optional<QCoro::Task<>> branchList;
    if (finance)
        accounts.emplace(finance->fetchAccounts());
    // Only an owner reads the list of branches.
    if (branches && signedInUser(auth_).isOwner())
        branchList.emplace(branches->fetchBranches());
    if (accounts)
        co_await scope_(std::move(*accounts));
    if (branchList)
        co_await scope_(std::move(*branchList));
    // An account no longer in the list is given up before the load, so no statement is asked for
    // it and the field shows no choice.
    if (account_ && finance_) {
        bool exists = false;
        for (const FinancialAccount &account : finance_->accounts())
            exists = exists || account.id == *account_;
        if (!exists) {
            account_.reset();
            redraw();
        }
    }
    // A statement asked for since `sentBefore` (an account chosen while the accounts were read) was
    // sent for the page's choice as it stands: another request would read the same rows again.
    if (sent_ != sentBefore)
        co_return;
    co_await loadAndWait();
}

QCoro::Task<std::optional<QString>> AccountStatementScreen::pass() {
    const bool open = statement::signedIn(auth_);
    FinanceReportProvider *reports = reports_;
    // Every condition for a request is tested before `sent_` goes up, so a pass that sends nothing
    // is not counted as one that did.
    if (!account_ || !open || !reports || !dateRange())
        co_return std::nullopt;
    // Arguments as locals: no temporaries in the awaited expression (GCC 12 destroys them twice).
    const qint64 account = *account_;
    const std::optional<qint64> branch = this->branch();
    const ReportRange range = *rangeToSend();
    ++sent_;
    const std::optional<QString> outcome =
        co_await scope_(reports->fetchAccountStatement(account, branch, range.startDate, range.endDate));
    // Set whatever the outcome. After a failure no rows are shown, so the flag stays up until a
    // later redraw shows some.
    fresh_ = true;
    co_return outcome;
}

std::optional<QString> AccountStatementScreen::emptyText() const {
    // The list is empty for two reasons: no account chosen yet, or no movements in the range.
    if (!account_)
        return QStringLiteral("Fadlan dooro account sare");
    return QStringLiteral("Ma jirto xog muddadan.");
}

void AccountStatementScreen::redrawData() {
    if (!accountField_)
        makeAccountField();
    const QList<FinancialAccount> offered = offeredAccounts();
    {
        // Clearing and refilling change the current index; with signals blocked, nobody hears of
        // these passing states.
        const QSignalBlocker quiet(accountField_);
        accountField_->clear();
        int shownIndex = -1;
        for (const FinancialAccount &account : offered) {
            accountField_->addItem(account.accountName, QVariant::fromValue<qint64>(account.id));
            if (account_ && account.id == *account_)
                shownIndex = accountField_->count() - 1;
        }
        // Qt selects the first item added to an empty combo box. With no account chosen, setting
        // -1 undoes that and lets the placeholder show.
        accountField_->setCurrentIndex(shownIndex);
        accountField_->setPlaceholderText(appText(this, QStringLiteral("Dooro Account (EVC/Cash)")));
    }
    const bool financeLoading = finance_ && finance_->isLoading();
    kit::styleLabel(accountLabel_, kit::colors(this).onSurfaceVariant, kit::font(TextStyle::bodyMedium),
                    appText(this, QStringLiteral("Dooro Account (EVC/Cash)")));
    // While the accounts are still being read, an empty list does not yet mean that there are
    // none.
    noAccounts_->setVisible(offered.isEmpty() && !financeLoading);
    noAccounts_->setParams(
        {appText(this, QStringLiteral("Xisaabo lama helin. Soo cusbooneysii.")), kitIcon(KitIcon::info)});

    const bool loading = isPageLoading() || financeLoading;
    FinanceReportProvider *reports = reports_;
    // Points into the holder without copying, and is null without a holder. It is used only within
    // this call, which has no suspension point.
    const std::optional<AccountStatement> *statement = reports ? &reports->accountStatement() : nullptr;
    const bool shown = account_ && !loading && !load().error() && statement && statement->has_value();
    summary_->setVisible(shown);
    // While the statement of the account chosen loads, its rows are withheld.
    showEntries(model_, listView(), fresh_, shown ? &(*statement)->movements : nullptr, account_ && loading);
    if (!shown)
        return;
    const AccountStatement &held = **statement;
    totals_[0]->setValue(format::money(held.totalIn));
    totals_[1]->setValue(format::money(held.totalOut));
    totals_[2]->setValue(format::money(held.currentBalance));
}

// ---- the withdrawals

WithdrawalReportScreen::WithdrawalReportScreen(QWidget *parent)
    : ReportPage(financeParams(QStringLiteral("Warbixinta La-bixida")), parent) {
    total_ = kit::named(new QLabel, "withdrawal-total");
    summary_ = addSection("withdrawal-summary", QStringLiteral("Wadarta La Baxay"),
                          kitIcon(KitIcon::barChart), {total_});
    model_ = new RecordListModel<WithdrawalEntry>(
        [this](const WithdrawalEntry &entry) {
            return RecordCard{
                .title = entry.row.note.value_or(appText(this, QStringLiteral("La-bixid"))),
                .avatarIcon = outgoingIcon(),
                .lines = {{QIcon(),
                           entry.row.accountName.value_or(appText(this, QStringLiteral("Lama Yaqaan"))),
                           appText(this, QStringLiteral("Xisaabta"))}}};
        },
        [](const WithdrawalEntry &entry) { return entry.position; }, this);
    // Matches the single line each card has, the account name.
    model_->setLineCount([](const WithdrawalEntry &) { return 1; });
    model_->setBadges([](const WithdrawalEntry &entry) {
        return QList<RecordCardBadge>{
            {format::money(entry.row.amount), kitIcon(KitIcon::money), BusinessTone::warning},
            {entry.row.day, reportIcon(ReportIcon::calendar), BusinessTone::neutral}};
    });
    reports_ = watch<FinanceReportProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] { model_->refreshCards(); });
    setRecords(model_);
    ready();
}

WithdrawalReportScreen::~WithdrawalReportScreen() = default;

QCoro::Task<std::optional<QString>> WithdrawalReportScreen::pass() {
    const bool open = statement::signedIn(auth_);
    FinanceReportProvider *reports = reports_;
    if (!open || !reports || !dateRange())
        co_return std::nullopt;
    // Taken into locals before the wait, as in the account statement's `pass`.
    const std::optional<qint64> branch = this->branch();
    const ReportRange range = *rangeToSend();
    const std::optional<QString> outcome =
        co_await scope_(reports->fetchWithdrawalReport(branch, range.startDate, range.endDate));
    fresh_ = true;
    co_return outcome;
}

std::optional<QString> WithdrawalReportScreen::emptyText() const {
    return QStringLiteral("Ma jirto lacag la baxay muddadan");
}

void WithdrawalReportScreen::redrawData() {
    FinanceReportProvider *reports = reports_;
    // Null without a holder, and otherwise a pointer to an optional that may be empty; `shown`
    // tests both before anything below dereferences it.
    const std::optional<WithdrawalList> *report = reports ? &reports->withdrawalReport() : nullptr;
    const bool shown = !isPageLoading() && !load().error() && report && report->has_value();
    summary_->setVisible(shown);
    showEntries(model_, listView(), fresh_, shown ? &(*report)->withdrawals : nullptr, isPageLoading());
    // Colour, font and text are set together on each redraw that shows the report. Otherwise the
    // label keeps its old total, hidden with its section.
    if (shown)
        kit::styleLabel(total_, kit::colors(this).onSurface, kit::font(TextStyle::headlineSmall, 800),
                        format::money((*report)->totalWithdrawn));
}
