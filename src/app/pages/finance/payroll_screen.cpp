/*
 * Shows one month of salaries in two tabs: the staff with their paid or unpaid state and a pay
 * button, and a report of what was paid. Both tabs depend on month_ and the branch filter;
 * changing either redraws the page and restarts both loads through loadData(). The salary rows
 * stay in the shared SalaryProvider and are shown only while they match the month and branch on
 * screen, whereas the report is parsed into report_ and dropped before a new read. payRow() joins
 * the two: it asks for account and day, pays through the provider, then reads again what the
 * payment may have changed.
 */
#include "pages/finance/payroll_screen.h"

#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/reports/report_provider.h"
#include "ui/binding/session_open.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/branch_choices.h"
#include "ui/kit/app_button.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/combo_wheel.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/localization/somali_localizations.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const KeptIcon payrollCheckIcon{R"(<path d="M5 12.5 10 17l9-10"/>)"};

const KeptIcon payrollChartIcon{R"(<path d="M4 20V10M10 20V4M16 20v-7M21 20H3"/>)"};

const KeptIcon payrollLeftIcon{R"(<path d="M15 5 8 12l7 7"/>)"};

const KeptIcon payrollRightIcon{R"(<path d="M9 5l7 7-7 7"/>)"};

// A card of a tab ("payroll-salary" or "payroll-report"): the badge, then the
// name over the lines, then what the caller adds to `row`.
struct PayrollCard {
    // Plain pointers to widgets and layouts that belong to the card's widget tree; the struct is
    // just a handle for adding to the card and owns nothing.
    QWidget *card;
    QHBoxLayout *row;
    QVBoxLayout *texts;

    // Lines appear under the name in the order of the calls. Without a name the label gets no
    // object name.
    QLabel *line(const QString &text, const char *name = nullptr) const {
        QLabel *label = kit::plainLabel(text, card);
        if (name)
            label->setObjectName(QString::fromLatin1(name));
        kit::styleLabel(label, kit::colors(card).onSurfaceVariant, kit::fontOfSize(13));
        texts->addWidget(label);
        return label;
    }
};

// `kind` is the stem of the object names: "payroll-salary" gives "payroll-salary-card" and
// "payroll-salary-name". The style rule selects by the same "-card" name, so the two have to
// change together, and the rule does not reach the labels inside.
PayrollCard payrollCard(QWidget *parent, const QString &kind, const QIcon &icon, BusinessTone tone,
                        const QString &name) {
    const ColorScheme &c = kit::colors(parent);
    auto *card = kit::named(new QWidget(parent), kind + QStringLiteral("-card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1-card { background: %2; border-radius: 14px; }")
                            .arg(kind, c.surfaceContainerLowest.name()));
    auto *row = kit::row(card, 12, {14, 12, 14, 12});
    const ToneColors colors = businessToneColors(tone, c);
    auto *badge = new QLabel(card);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(kit::tinted(icon, 22, colors.foreground, parent->devicePixelRatioF()));
    // Radius 20 is half of the badge's 40 pixel side, which makes it a circle.
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 20px; }").arg(colors.background.name()));
    row->addWidget(badge);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The texts take all the spare width, so whatever the caller adds to the row later (chip,
    // button or amount) sits at the far end.
    row->addLayout(texts, 1);
    QLabel *title = kit::named(kit::plainLabel(name, card), kind + QStringLiteral("-name"));
    kit::styleLabel(title, c.onSurface, kit::fontOfSize(15, 700));
    texts->addWidget(title);
    return {card, row, texts};
}

// "N/A" stands for an absent value; a text that is present but empty stays empty.
QString payrollOr(const std::optional<QString> &text) { return text.value_or(QStringLiteral("N/A")); }

} // namespace

// month_ starts as today rather than the first of the month. That is enough, because the queries
// and the label use just its month and year.
PayrollScreen::PayrollScreen(QWidget *parent)
    : ReportPage({.title = QStringLiteral("Mushaarka (Payroll)"),
                  .filters = FilterStyle::own,
                  .refreshKey = QStringLiteral("payroll-refresh"),
                  .followsReports = true,
                  .needsSession = true,
                  .tabs = {{QStringLiteral("payroll-pay"), QStringLiteral("Bixinta Mushaarka"),
                            kitIcon(KitIcon::money)},
                           {QStringLiteral("payroll-report"), QStringLiteral("Warbixinta (Reports)"),
                            payrollChartIcon()}},
                  .tabBarName = QStringLiteral("payroll-tabs")},
                 parent),
      month_(QDate::currentDate()) {
    setObjectName(QStringLiteral("PayrollScreen"));
    kit::markAsPage(this);
    setFocusPolicy(Qt::StrongFocus);

    // The month strip, with the owner's branch filter.
    auto *strip = kit::named(new QWidget(this), "payroll-strip");
    auto *stripRow = kit::row(strip, -1, {12, 8, 12, 8});
    previous_ = kit::named(kit::iconButton(payrollLeftIcon(), QString(), strip), "payroll-previous");
    // addMonths() shortens the day when the target month lacks it: 31 March less one month is 28
    // or 29 February, so a step cannot skip a month.
    connect(previous_, &QToolButton::clicked, this, [this] { setMonth(month_.addMonths(-1)); });
    stripRow->addWidget(previous_);
    monthLabel_ = kit::plainLabel(strip, "payroll-month");
    monthLabel_->setAlignment(Qt::AlignCenter);
    monthLabel_->setMinimumWidth(140);
    stripRow->addWidget(monthLabel_);
    next_ = kit::named(kit::iconButton(payrollRightIcon(), QString(), strip), "payroll-next");
    connect(next_, &QToolButton::clicked, this, [this] { setMonth(month_.addMonths(1)); });
    stripRow->addWidget(next_);
    stripRow->addStretch(1);
    branchBox_ = kit::scrollingComboBox(strip, "payroll-branch");
    branchBox_->setMinimumWidth(180);
    // Index -1 means that no entry is current; it carries no branch id and must not change the
    // filter.
    connect(branchBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            setBranchFilter(filteredBranch(branchBox_->itemData(index).toLongLong()));
    });
    stripRow->addWidget(branchBox_);
    addFilterControl(strip);

    tab(0)->setUp({.pass = [this] { return payPass(); },
                   .hasData = [this] { return holdsSalaries(); },
                   .redrawData = [this] { redrawPayTab(); },
                   .idleState = [this]() -> std::optional<BusinessEmptyState::Params> {
                       const ReportLoad &load = tab(0)->load();
                       // The failure state is for a finished read that has an error. While
                       // reading, or after a read without an error, nothing is returned here, and
                       // an empty list is described by emptyText below.
                       if (load.isLoading() || !load.error())
                           return std::nullopt;
                       return BusinessEmptyState::Params{
                           .title = appText(this, QStringLiteral("Cilad ayaa dhacday")),
                           .message = appErrorText(this, *load.error()),
                           .icon = kitIcon(KitIcon::cloudOff),
                           .actionLabel = appText(this, QStringLiteral("Isku day mar kale")),
                           .onAction = [this] { loadData(); }};
                   },
                   .emptyText = QStringLiteral("Lama helin shaqaale mushaar leh."),
                   .emptyIcon = kitIcon(KitIcon::people)});

    // summary_ and reportEmpty_ are made without a parent and reach the second tab through its
    // headers below.
    summary_ = kit::named(new QWidget, "payroll-report-summary");
    auto *summaryRow = kit::row(summary_, -1, {16, 16, 16, 16});
    // Makes a caption over its value and stores both through the given member addresses. The
    // labels stay blank until redrawReportTab() fills them.
    const auto figure = [this, summaryRow](const char *name, QLabel **label, QLabel **value) {
        auto *column = new QVBoxLayout;
        *label = kit::plainLabel(summary_);
        *value = kit::plainLabel(summary_, name);
        column->addWidget(*label);
        column->addWidget(*value);
        summaryRow->addLayout(column, 1);
    };
    figure("payroll-report-total", &reportTotalLabel_, &reportTotal_);
    figure("payroll-report-count", &reportCountLabel_, &reportCount_);
    reportEmpty_ = kit::wrappedLabel(nullptr, "payroll-report-empty", Qt::AlignCenter);
    // A report with no rows still counts as data: the summary shows its totals and reportEmpty_
    // explains the missing rows, which is why this tab has no emptyText.
    tab(1)->setUp(
        {.pass = [this] { return reportPass(); },
         .hasData = [this] { return report_ && !isReportLoading(); },
         .redrawData = [this] { redrawReportTab(); },
         .idleState = [this]() -> std::optional<BusinessEmptyState::Params> {
             // Unlike the first tab, a finished load without an error also gets a state here, with
             // a general text, because it is asked for when there is no report to show. Its retry
             // reads both tabs.
             const ReportLoad &load = tab(1)->load();
             if (load.isLoading())
                 return std::nullopt;
             return BusinessEmptyState::Params{
                 .title = appErrorText(this, load.error().value_or(QStringLiteral("Lama helin warbixinta."))),
                 .icon = kitIcon(KitIcon::cloudOff),
                 .actionLabel = appText(this, QStringLiteral("Isku day mar kale")),
                 .onAction = [this] { loadData(); }};
         },
         .headers = {summary_, reportEmpty_},
         .emptyText = std::nullopt});

    // A change in either provider redraws the page, so the watches are set after the widgets that
    // a redraw writes to.
    salaries_ = watch<SalaryProvider>(this, [this] { redraw(); });
    finance_ = watch<FinanceProvider>(this, [this] { redraw(); });
    ready();
}

// The tabs' loads are restarted first, whatever the session's state; the branches and accounts are
// requested only with an open session.
void PayrollScreen::startReads() {
    loadData();
    if (!sessionOpenFor(this))
        return;
    // The branch filter is visible to the owner alone, so nobody else needs the list of branches.
    if (BranchProvider *branches = branches_; branches && signedInUser(auth_).isOwner())
        scope_.launch(branches->fetchBranches());
    if (FinanceProvider *finance = finance_)
        scope_.launch(finance->fetchAccounts(std::nullopt));
}

// There is no test for an unchanged month: setting the same one again reads both tabs anew. As
// soon as month_ differs from the month of the held rows, holdsSalaries() turns false, so the
// redraw cannot put old salaries under the new month.
void PayrollScreen::setMonth(QDate month) {
    month_ = salaryMonthStart(month);
    redraw();
    loadData();
}

void PayrollScreen::setBranchFilter(std::optional<qint64> branchId) {
    // Choosing the branch already in force reads nothing again.
    if (branch() == branchId)
        return;
    presetBranch(branchId);
    redraw();
    loadData();
}

void PayrollScreen::loadData() {
    tab(0)->load().restart();
    reloadReport();
}

void PayrollScreen::reloadReport() {
    // report_ does not record which month or branch it was read for, so it is dropped before the
    // new read. The salary rows need no such step, as holdsSalaries() compares their query.
    report_.reset();
    tab(1)->load().restart();
}

// The month and branch on screen as one key: payPass() asks with it, and the provider's held rows
// are compared with it.
SalaryProvider::Query PayrollScreen::shownQuery() const { return {salaryMonthText(month_), branch()}; }

bool PayrollScreen::holdsSalaries() const {
    // Rows of another month or branch are never shown here.
    const SalaryProvider *salaries = salaries_;
    // An error of this tab's load hides the rows even when the provider still holds matching ones,
    // so the failure state can take their place.
    const ReportLoad &load = tab(0)->load();
    return salaries && !load.isLoading() && !load.error() && !salaries->isLoading() &&
           salaries->heldFor() == shownQuery();
}

// Reads the salaries into the provider and completes with the failure text, or with none. The rows
// are not returned; holdsSalaries() and redrawPayTab() take them from the provider.
QCoro::Task<std::optional<QString>> PayrollScreen::payPass() {
    const QPointer<SalaryProvider> salaries(salaries_.get());
    if (!salaries)
        co_return std::nullopt;
    // Taken before the wait, since the month or the filter can change during it.
    const SalaryProvider::Query query = shownQuery();
    QCoro::Task<> read = salaries->fetchSalaryStatus(query.month, query.branchId);
    co_await scope_(std::move(read));
    // The provider may be gone by now, which the QPointer shows, or may hold another query. If
    // March was asked for and the provider has moved on to April, its error message is not about
    // March and is left out.
    co_return salaries && salaries->heldFor() == query ? salaries->errorMessage() : std::nullopt;
}

QCoro::Task<std::optional<QString>> PayrollScreen::reportPass() {
    // After the wait this pointer is first just compared with the current provider, and it is read
    // only when they match, so a replaced provider is not touched.
    ReportProvider *reports = this->reports();
    if (!reports)
        co_return std::nullopt;
    // Remembered to tell, after the wait, whether a newer load has started in the meantime.
    const quint64 asked = tab(1)->load().generation();
    const std::optional<qint64> branch = this->branch();
    const QString start = reportDay(salaryMonthStart(month_));
    const QString end = reportDay(salaryMonthEnd(month_));
    // The last argument is true exactly when no branch is chosen.
    QCoro::Task<std::optional<QString>> read = reports->fetchFixedSalaryReport(branch, start, end, !branch);
    const std::optional<QString> failure = co_await scope_(std::move(read));
    // A holder made anew meanwhile (a session notice) is read by the frame's next
    // load; a newer load speaks for the month on screen. The holder's slot is
    // read at once, before a later answer replaces it.
    if (this->reports() != reports || asked != tab(1)->load().generation())
        co_return std::nullopt;
    // An answer with neither a failure nor a report is treated as a failure too, with a general
    // text.
    if (failure || !reports->fixedSalaryReport())
        co_return failure.value_or(QStringLiteral("Lama helin warbixinta."));
    report_ = PaidSalariesReport::fromJson(*reports->fixedSalaryReport());
    co_return std::nullopt;
}

void PayrollScreen::redrawData() {
    const bool owner = signedInUser(auth_).isOwner();
    kit::styleLabel(monthLabel_, kit::colors(this).onSurface, kit::fontOfSize(16, 700),
                    materialLocalizationsFor(currentLanguage(this)).formatMonthYear(month_));

    // The owner's branch filter: "Dhamaan" (every branch, id 0), then every
    // branch by name.
    branchBox_->setVisible(owner);
    if (!owner)
        return;
    const QList<AppChoiceField::Choice> entries =
        branchChoices(branches_, AppChoiceField::Choice{0, appText(this, QStringLiteral("Dhamaan"))});
    // Filled again only when its entries change: refilling closes a list the user
    // has open.
    bool same = branchBox_->count() == entries.size();
    // The test of `same` comes first in both conditions: with unequal counts the loop is not
    // entered, so at(i) stays within the entries, and the first difference ends it.
    for (int i = 0; same && i < branchBox_->count(); ++i)
        same = branchBox_->itemText(i) == entries.at(i).text && branchBox_->itemData(i) == entries.at(i).id;
    // Filling the box and setting its index can emit currentIndexChanged, which would reach
    // setBranchFilter() as if the user had chosen a branch and start new reads.
    const QSignalBlocker quiet(branchBox_);
    branchBox_->setPlaceholderText(appText(this, QStringLiteral("Dhamaan Laamaha")));
    if (!same) {
        branchBox_->clear();
        for (const AppChoiceField::Choice &entry : entries)
            branchBox_->addItem(entry.text, entry.id);
    }
    // Without a filter, 0 is looked up and finds "Dhamaan". A branch missing from the list, for
    // instance before the branches have arrived, gives -1, which is raised to 0. Just the display
    // moves then: the signals are blocked, so branch() keeps its value.
    branchBox_->setCurrentIndex(std::max(0, branchBox_->findData(branch().value_or(0))));
}

void PayrollScreen::redrawPayTab() {
    tab(0)->clearSections();
    // Emptied together with the sections, so that the list keeps no pointers to cards that were
    // taken out.
    salaryCards_.clear();
    const SalaryProvider *salaries = salaries_;
    // This also covers a missing provider, for which holdsSalaries() is false; the loop below
    // relies on that.
    if (!holdsSalaries())
        return;
    const bool owner = signedInUser(auth_).isOwner();
    for (const SalaryStatusRow &row : salaries->salaryStatus()) {
        QWidget *card = salaryCard(row, owner);
        tab(0)->addSection(card);
        salaryCards_.append(card);
    }
}

// Builds the card of one salary: a paid one gets a chip, an unpaid one a button that starts
// payRow(). The owner also sees the branch, as the list may span several.
QWidget *PayrollScreen::salaryCard(const SalaryStatusRow &row, bool owner) {
    const PayrollCard card = payrollCard(
        tab(0), QStringLiteral("payroll-salary"), row.paid ? payrollCheckIcon() : kitIcon(KitIcon::schedule),
        row.paid ? BusinessTone::success : BusinessTone::warning, row.name.value_or(QString()));
    card.line(appText(this, QStringLiteral("Mushaarka: ${v0}"), {{QStringLiteral("v0"), row.fixedSalary}}),
              "payroll-salary-amount");
    if (owner)
        card.line(appText(this, QStringLiteral("Laanta: {v0}"),
                          {{QStringLiteral("v0"), payrollOr(row.branchName)}}),
                  "payroll-salary-branch");
    if (row.paid) {
        auto *chip = kit::named(new BusinessBadge({.label = appText(this, QStringLiteral("La Bixiyay")),
                                                   .tone = BusinessTone::success},
                                                  card.card),
                                "payroll-salary-paid");
        card.row->addWidget(chip);
    } else {
        auto *pay = kit::named(new QPushButton(appText(this, QStringLiteral("Bixi")), card.card),
                               "payroll-salary-pay");
        pay->setCursor(Qt::PointingHandCursor);
        const SalaryProvider *salaries = salaries_;
        // A row without an id cannot be paid. The running payment is looked up once, while the
        // card is built; the button follows later changes because the provider's notice redraws
        // the page.
        pay->setEnabled(row.id && !(salaries && salaries->isPaying(*row.id)));
        // The row is captured by value, since the provider may replace its list while the button
        // still exists.
        connect(pay, &QPushButton::clicked, this, [this, row] { scope_.launch(payRow(row)); });
        card.row->addWidget(pay);
    }
    return card.card;
}

void PayrollScreen::redrawReportTab() {
    const ColorScheme &c = kit::colors(this);
    tab(1)->clearSections();
    // The same condition as the tab's hasData. The early return below matters, as everything after
    // it dereferences report_.
    const bool shown = report_ && !isReportLoading();
    summary_->setVisible(shown);
    reportEmpty_->setVisible(shown && report_->rows.isEmpty());
    if (!shown)
        return;
    summary_->setAttribute(Qt::WA_StyledBackground);
    summary_->setStyleSheet(QStringLiteral("#payroll-report-summary { background: %1; border-radius: 16px; }")
                                .arg(c.primaryContainer.name()));
    kit::styleLabel(reportTotalLabel_, c.onPrimaryContainer, kit::fontOfSize(13),
                    appText(this, QStringLiteral("Wadarta La Bixiyay")));
    // The total is text and is not calculated or rounded here: "450.00" becomes "$450.00".
    kit::styleLabel(reportTotal_, c.onPrimaryContainer, kit::fontOfSize(22, 800),
                    appText(this, u'$' + report_->totalPaid));
    kit::styleLabel(reportCountLabel_, c.onPrimaryContainer, kit::fontOfSize(13),
                    appText(this, QStringLiteral("Tirada Dadka")));
    kit::styleLabel(reportCount_, c.onPrimaryContainer, kit::fontOfSize(22, 800),
                    appText(this, report_->totalStaffPaid));
    kit::styleLabel(reportEmpty_, c.onSurfaceVariant, kit::fontOfSize(14),
                    appText(this, QStringLiteral("Ma jiro mushaar la bixiyay bishan.")));
    for (const PaidSalariesReport::Row &row : std::as_const(report_->rows))
        tab(1)->addSection(reportCard(row));
}

QWidget *PayrollScreen::reportCard(const PaidSalariesReport::Row &row) {
    const PayrollCard card = payrollCard(tab(1), QStringLiteral("payroll-report"), kitIcon(KitIcon::person),
                                         BusinessTone::primary, appText(this, payrollOr(row.staffName)));
    // `text` carries the {v0} placeholder, and an absent value is shown as "N/A" so that the line
    // keeps its place.
    const auto line = [&](const QString &text, const std::optional<QString> &value) {
        card.line(appText(this, text, {{QStringLiteral("v0"), payrollOr(value)}}));
    };
    line(QStringLiteral("Taariikhda Bixinta: {v0}"), row.paymentDate);
    line(QStringLiteral("Aqoonsiga Bankiga: {v0}"), row.financialAccount);
    line(QStringLiteral("Laanta: {v0}"), row.branchName);
    auto *amount =
        kit::named(kit::plainLabel(appText(this, u'$' + row.amount), card.card), "payroll-report-amount");
    kit::styleLabel(amount, businessToneColors(BusinessTone::success, kit::colors(this)).foreground,
                    kit::fontOfSize(15, 800));
    card.row->addWidget(amount);
    return card.card;
}

// Takes the row by value because the coroutine outlives the click: the card and the provider's row
// may be gone before the dialog closes. It goes through the dialog, the payment and then a new
// read, and stops without sending anything when the dialog is cancelled or the session has ended.
QCoro::Task<> PayrollScreen::payRow(SalaryStatusRow row) {
    SalaryProvider *salaries = salaries_;
    // dialogOpen_ keeps a second click from opening another dialog over the first. The paid and
    // paying states are tested here as well, because the card may be older than the provider's
    // state.
    if (!row.id || row.paid || dialogOpen_ || !salaries || salaries->isPaying(*row.id))
        co_return;
    // Fixed before the dialog opens, so the sum is paid for the month the user clicked in, even if
    // month_ changes during the wait.
    const QString monthText = salaryMonthText(month_);
    // The one money dialog: the month and the sum to pay above the day and the
    // account paid from.
    AccountPaymentDialog::Params params;
    // The title is translated here because it carries the name; the texts below are handed over as
    // source text.
    params.title = appText(this, QStringLiteral("Bixi Mushaarka: {v0}"),
                           {{QStringLiteral("v0"), row.name.value_or(QString())}});
    params.accountLabel = QStringLiteral("Dooro Account (Source)");
    params.accountMissingText = QStringLiteral("Fadlan dooro Account-ka");
    params.noAccountsText = QStringLiteral("Koonto lama helin");
    params.confirmText = QStringLiteral("Bixi Hadda");
    params.cancelText = QStringLiteral("Jooji");
    params.dateLabel = QStringLiteral("Taariikhda Bixinta");
    params.dateFormat = QStringLiteral("yyyy-MM-dd");
    params.dateHelp = QStringLiteral("Dooro Taariikhda Lacag Bixinta");
    params.date = initialSalaryPaymentDate(month_, QDate::currentDate());
    // The same range as PayrollPayDialog::firstDate and lastDate, written out again; a change to
    // one has to be made to the other.
    params.firstDate = QDate(2020, 1, 1);
    params.lastDate = QDate(2030, 1, 1);
    params.allBranches = true;
    params.checks = AccountPaymentDialog::Checks::told;
    params.routeName = QStringLiteral("PayrollPayDialog");
    // Built ahead and captured by value, so the header shows the same month text that is sent with
    // the payment.
    const QString info =
        appText(this, QStringLiteral("Mushaarka Bisha: {v0}"), {{QStringLiteral("v0"), monthText}}) + u'\n' +
        appText(this, QStringLiteral("Lacagta la bixinayo: ${v0}"),
                {{QStringLiteral("v0"), row.fixedSalary}});
    // The dialog closes with the choice; the page pays (its row shows the payment
    // running).
    auto chosen = std::make_shared<std::optional<AccountPayment>>();
    dialogOpen_ = true;
    // Named first: GCC 12 destroys a temporary made inside a co_await expression
    // twice.
    QCoro::Task<bool> asked = AccountPaymentDialog::ask(
        this, params,
        [chosen](AccountPayment payment) {
            *chosen = std::move(payment);
            return AccountPaymentDialog::ended();
        },
        [info](AccountPaymentDialog *dialog) {
            QLabel *shown = kit::wrappedLabel(dialog, "payroll-pay-info");
            shown->setMargin(12);
            shown->setText(info);
            kit::bindTheme(shown, [shown] {
                const ColorScheme &c = kit::colors(shown);
                kit::styleLabel(shown, c.onPrimaryContainer, kit::fontOfSize(14));
                kit::setStyleSheetOnce(
                    shown, QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; }")
                               .arg(c.onPrimaryContainer.name(), c.primaryContainer.name()));
            });
            dialog->header()->addWidget(shown);
        });
    co_await scope_(std::move(asked));
    dialogOpen_ = false;
    // Still empty when the dialog was closed without a choice, so nothing is sent.
    if (!*chosen)
        co_return;
    const AccountPayment payment = **chosen;
    // Fetched again rather than reusing `salaries` from above: the session may have ended or the
    // provider may have been replaced while the dialog was open.
    SalaryProvider *payer = salaries_;
    if (!sessionOpenFor(this) || !payer)
        co_return;
    // A missing date becomes an invalid QDate, whose text form is empty.
    const QString day = payment.date.value_or(QDate()).toString(QStringLiteral("yyyy-MM-dd"));
    QCoro::Task<WriteOutcome> paying = payer->paySalary(*row.id, monthText, payment.accountId, day);
    const WriteOutcome paid = co_await scope_(std::move(paying));
    // On success just the report is read again from here; the failure path below restarts both
    // tabs.
    if (paid.isSaved()) {
        showGlobalSnackBar(appText(this, QStringLiteral("Guul: Mushaarka waa la bixiyay")));
        // The month's paid salaries now count this one.
        reloadReport();
        co_return;
    }
    // A failure without a text of its own is shown as plain "Cilad".
    showGlobalSnackBar(
        paid.text.isEmpty() ? appText(this, QStringLiteral("Cilad")) : appErrorText(this, paid.text), true);
    // The salary's state may have changed whatever the answer said: it is read again.
    loadData();
}
