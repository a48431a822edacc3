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
#include "ui/kit/app_loading.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/combo_wheel.h"
#include "ui/kit/first_show.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/kit/page_app_bar.h"
#include "ui/kit/scroll_column.h"
#include "ui/localization/somali_localizations.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

const KeptIcon payrollCheckIcon{R"(<path d="M5 12.5 10 17l9-10"/>)"};

const KeptIcon payrollChartIcon{R"(<path d="M4 20V10M10 20V4M16 20v-7M21 20H3"/>)"};

const KeptIcon payrollLeftIcon{R"(<path d="M15 5 8 12l7 7"/>)"};

const KeptIcon payrollRightIcon{R"(<path d="M9 5l7 7-7 7"/>)"};

// The scrolling column of a tab ("payroll-pay" or "payroll-report"), its spinner and its state first.
QScrollArea *payrollTab(QWidget *parent, const QString &name, QVBoxLayout **column, AppLoading **loading,
                        BusinessEmptyState **state) {
    const kit::ScrollColumn tab = kit::scrollColumn(parent, {16, 12, 16, 16}, 10);
    tab.scroll->setObjectName(name + QStringLiteral("-tab"));
    *column = tab.column;
    *loading = kit::named(new AppLoading(28, tab.body), name + QStringLiteral("-loading"));
    tab.column->addWidget(*loading, 0, Qt::AlignHCenter);
    *state = kit::named(new BusinessEmptyState({}, tab.body), name + QStringLiteral("-state"));
    tab.column->addWidget(*state);
    return tab.scroll;
}

// A card of a tab ("payroll-salary" or "payroll-report"): the badge, then the name over the lines,
// then what the caller adds to `row`.
struct PayrollCard {
    QWidget *card;
    QHBoxLayout *row;
    QVBoxLayout *texts;

    QLabel *line(const QString &text, const char *name = nullptr) const {
        QLabel *label = kit::plainLabel(text, card);
        if (name)
            label->setObjectName(QString::fromLatin1(name));
        kit::styleLabel(label, kit::colors(card).onSurfaceVariant, kit::fontOfSize(13));
        texts->addWidget(label);
        return label;
    }
};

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
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 20px; }").arg(colors.background.name()));
    row->addWidget(badge);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    row->addLayout(texts, 1);
    QLabel *title = kit::named(kit::plainLabel(name, card), kind + QStringLiteral("-name"));
    kit::styleLabel(title, c.onSurface, kit::fontOfSize(15, 700));
    texts->addWidget(title);
    return {card, row, texts};
}

QString payrollOr(const std::optional<QString> &text) { return text.value_or(QStringLiteral("N/A")); }

} // namespace

PayrollScreen::PayrollScreen(QWidget *parent) : QWidget(parent), month_(QDate::currentDate()) {
    setObjectName(QStringLiteral("PayrollScreen"));
    kit::markAsPage(this);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = kit::column(this, 0);

    refresh_ = kit::named(kit::iconButton(kitIcon(KitIcon::refresh), QString(), this), "payroll-refresh");
    connect(refresh_, &QToolButton::clicked, this, [this] { loadData(); });
    kit::onRefreshKey(this, [this] { loadData(); });
    appBar_ = new PageAppBar({.actions = {refresh_}}, this);
    layout->addWidget(appBar_);

    const kit::SectionTabs tabs = kit::sectionTabs(
        this, "payroll-tabs", {QStringLiteral("Bixinta Mushaarka"), QStringLiteral("Warbixinta (Reports)")},
        {kitIcon(KitIcon::money), payrollChartIcon()});
    tabBar_ = tabs.bar;
    layout->addWidget(tabBar_);

    // The month strip, with the owner's branch filter.
    auto *strip = kit::named(new QWidget(this), "payroll-strip");
    auto *stripRow = kit::row(strip, -1, {12, 8, 12, 8});
    previous_ = kit::named(kit::iconButton(payrollLeftIcon(), QString(), strip), "payroll-previous");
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
    connect(branchBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            setBranchFilter(filteredBranch(branchBox_->itemData(index).toLongLong()));
    });
    stripRow->addWidget(branchBox_);
    layout->addWidget(strip);

    QStackedWidget *pages = kit::named(tabs.body, "payroll-pages");
    pages->addWidget(payrollTab(pages, QStringLiteral("payroll-pay"), &payColumn_, &payLoading_, &payState_));
    pages->addWidget(
        payrollTab(pages, QStringLiteral("payroll-report"), &reportColumn_, &reportLoading_, &reportState_));
    layout->addWidget(pages, 1);

    payColumn_->addStretch(1);

    QWidget *reportContent = reportColumn_->parentWidget();
    summary_ = kit::named(new QWidget(reportContent), "payroll-report-summary");
    auto *summaryRow = kit::row(summary_, -1, {16, 16, 16, 16});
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
    reportColumn_->addWidget(summary_);
    reportEmpty_ = kit::wrappedLabel(reportContent, "payroll-report-empty", Qt::AlignCenter);
    reportColumn_->addWidget(reportEmpty_);
    reportColumn_->addStretch(1);

    salaries_ = watch<SalaryProvider>(this, [this] { refreshPage(); });
    reports_ = watch<ReportProvider>(this, [this] { refreshPage(); });
    finance_ = watch<FinanceProvider>(this, [this] { refreshPage(); });
    branches_ = watch<BranchProvider>(this, [this] { refreshPage(); });
    auth_ = watch<AuthProvider>(this, [this] { refreshPage(); });
    kit::bindTheme(this, [this] { refreshPage(); });
    onFirstShow(this, [this] {
        loadData();
        if (!sessionOpenFor(this))
            return;
        if (BranchProvider *branches = branches_; branches && signedInUser(auth_).isOwner())
            scope_.launch(branches->fetchBranches());
        if (FinanceProvider *finance = finance_)
            scope_.launch(finance->fetchAccounts(std::nullopt));
    });
}

void PayrollScreen::setMonth(QDate month) {
    month_ = salaryMonthStart(month);
    refreshPage();
    loadData();
}

void PayrollScreen::setBranchFilter(std::optional<qint64> branchId) {
    if (branch_ == branchId)
        return;
    branch_ = branchId;
    refreshPage();
    loadData();
}

void PayrollScreen::loadData() {
    if (!sessionOpenFor(this))
        return;
    if (SalaryProvider *salaries = salaries_)
        scope_.launch(salaries->fetchSalaryStatus(salaryMonthText(month_), branch_));
    scope_.launch(loadReport(month_, branch_));
}

QCoro::Task<> PayrollScreen::loadReport(QDate month, std::optional<qint64> branch) {
    ReportProvider *reports = reports_;
    if (!reports)
        co_return;
    const quint64 generation = ++reportGeneration_;
    reportBusy_ = true;
    reportError_.reset();
    report_.reset();
    refreshPage();
    const QString start = reportDay(salaryMonthStart(month));
    const QString end = reportDay(salaryMonthEnd(month));
    const std::optional<QString> failure =
        co_await scope_(reports->fetchFixedSalaryReport(branch, start, end, !branch));
    // Only the newest load speaks for the month and branch on screen, with its own outcome (the
    // holder's error text may be another load's); the holder's slot is read at once, before any later
    // answer replaces it.
    if (generation != reportGeneration_)
        co_return;
    ReportProvider *now = reports_;
    if (now && now != reports) {
        // The holder was made anew meanwhile (a session notice): the month is read from the new one.
        scope_.launch(loadReport(month_, branch_));
        co_return;
    }
    reportBusy_ = false;
    if (now != reports || failure || !reports->fixedSalaryReport()) {
        reportError_ = failure.value_or(QStringLiteral("Lama helin warbixinta."));
    } else {
        report_ = PaidSalariesReport::fromJson(*reports->fixedSalaryReport());
    }
    refreshPage();
}

void PayrollScreen::refreshPage() {
    const ColorScheme &c = kit::colors(this);
    const bool owner = signedInUser(auth_).isOwner();
    appBar_->setParams(
        {.title = appText(this, QStringLiteral("Mushaarka (Payroll)")), .actions = {refresh_}});
    kit::setTip(refresh_, appText(this, QStringLiteral("Cusbooneysii")));
    tabBar_->setLabels({appText(this, QStringLiteral("Bixinta Mushaarka")),
                        appText(this, QStringLiteral("Warbixinta (Reports)"))});

    kit::styleLabel(monthLabel_, c.onSurface, kit::fontOfSize(16, 700),
                    materialLocalizationsFor(currentLanguage(this)).formatMonthYear(month_));

    // The owner's branch filter: "Dhamaan" (every branch, id 0), then every branch by name.
    branchBox_->setVisible(owner);
    if (owner) {
        const QList<AppChoiceField::Choice> entries =
            branchChoices(branches_, AppChoiceField::Choice{0, appText(this, QStringLiteral("Dhamaan"))});
        // Filled again only when its entries change: refilling closes a list the user has open.
        bool same = branchBox_->count() == entries.size();
        for (int i = 0; same && i < branchBox_->count(); ++i)
            same =
                branchBox_->itemText(i) == entries.at(i).text && branchBox_->itemData(i) == entries.at(i).id;
        const QSignalBlocker quiet(branchBox_);
        branchBox_->setPlaceholderText(appText(this, QStringLiteral("Dhamaan Laamaha")));
        if (!same) {
            branchBox_->clear();
            for (const AppChoiceField::Choice &entry : entries)
                branchBox_->addItem(entry.text, entry.id);
        }
        branchBox_->setCurrentIndex(std::max(0, branchBox_->findData(branch_.value_or(0))));
    }
    redrawPayTab(owner);
    redrawReportTab();
}

void PayrollScreen::redrawPayTab(bool owner) {
    const SalaryProvider *salaries = salaries_;
    const SalaryProvider::Query shownQuery{salaryMonthText(month_), branch_};
    // Rows of another month or branch are never shown here.
    const bool current = salaries && salaries->heldFor() == shownQuery;
    const bool loading = salaries && (!current || salaries->isLoading());
    const std::optional<QString> failure = current ? salaries->errorMessage() : std::nullopt;
    payLoading_->setVisible(loading);
    for (QWidget *card : std::as_const(salaryCards_))
        card->deleteLater();
    salaryCards_.clear();
    if (!loading && failure) {
        payState_->setParams({.title = appText(this, QStringLiteral("Cilad ayaa dhacday")),
                              .message = appErrorText(this, *failure),
                              .icon = kitIcon(KitIcon::cloudOff),
                              .actionLabel = appText(this, QStringLiteral("Isku day mar kale")),
                              .onAction = [this] { loadData(); }});
        payState_->setVisible(true);
        return;
    }
    const bool empty = !loading && (!salaries || salaries->salaryStatus().isEmpty());
    payState_->setVisible(empty);
    if (empty)
        payState_->setParams({.title = appText(this, QStringLiteral("Lama helin shaqaale mushaar leh.")),
                              .icon = kitIcon(KitIcon::people)});
    if (loading || empty)
        return;
    int at = payColumn_->indexOf(payState_) + 1;
    for (const SalaryStatusRow &row : salaries->salaryStatus()) {
        QWidget *card = salaryCard(row, owner);
        payColumn_->insertWidget(at++, card);
        salaryCards_.append(card);
    }
}

QWidget *PayrollScreen::salaryCard(const SalaryStatusRow &row, bool owner) {
    const PayrollCard card =
        payrollCard(payColumn_->parentWidget(), QStringLiteral("payroll-salary"),
                    row.paid ? payrollCheckIcon() : kitIcon(KitIcon::schedule),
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
        pay->setEnabled(row.id && !(salaries && salaries->isPaying(*row.id)));
        connect(pay, &QPushButton::clicked, this, [this, row] { scope_.launch(payRow(row)); });
        card.row->addWidget(pay);
    }
    return card.card;
}

void PayrollScreen::redrawReportTab() {
    const ColorScheme &c = kit::colors(this);
    reportLoading_->setVisible(reportBusy_);
    for (QWidget *card : std::as_const(reportCards_))
        card->deleteLater();
    reportCards_.clear();
    summary_->setVisible(report_.has_value());
    reportEmpty_->setVisible(report_ && report_->rows.isEmpty());
    const bool failed = !reportBusy_ && !report_;
    reportState_->setVisible(failed);
    if (failed)
        reportState_->setParams(
            {.title = appErrorText(this, reportError_.value_or(QStringLiteral("Lama helin warbixinta."))),
             .icon = kitIcon(KitIcon::cloudOff),
             .actionLabel = appText(this, QStringLiteral("Isku day mar kale")),
             .onAction = [this] { loadData(); }});
    if (!report_)
        return;
    summary_->setAttribute(Qt::WA_StyledBackground);
    summary_->setStyleSheet(QStringLiteral("#payroll-report-summary { background: %1; border-radius: 16px; }")
                                .arg(c.primaryContainer.name()));
    kit::styleLabel(reportTotalLabel_, c.onPrimaryContainer, kit::fontOfSize(13),
                    appText(this, QStringLiteral("Wadarta La Bixiyay")));
    kit::styleLabel(reportTotal_, c.onPrimaryContainer, kit::fontOfSize(22, 800),
                    appText(this, u'$' + report_->totalPaid));
    kit::styleLabel(reportCountLabel_, c.onPrimaryContainer, kit::fontOfSize(13),
                    appText(this, QStringLiteral("Tirada Dadka")));
    kit::styleLabel(reportCount_, c.onPrimaryContainer, kit::fontOfSize(22, 800),
                    appText(this, report_->totalStaffPaid));
    kit::styleLabel(reportEmpty_, c.onSurfaceVariant, kit::fontOfSize(14),
                    appText(this, QStringLiteral("Ma jiro mushaar la bixiyay bishan.")));
    int at = reportColumn_->indexOf(reportEmpty_) + 1;
    for (const PaidSalariesReport::Row &row : std::as_const(report_->rows)) {
        QWidget *card = reportCard(row);
        reportColumn_->insertWidget(at++, card);
        reportCards_.append(card);
    }
}

QWidget *PayrollScreen::reportCard(const PaidSalariesReport::Row &row) {
    const PayrollCard card =
        payrollCard(reportColumn_->parentWidget(), QStringLiteral("payroll-report"), kitIcon(KitIcon::person),
                    BusinessTone::primary, appText(this, payrollOr(row.staffName)));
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

QCoro::Task<> PayrollScreen::payRow(SalaryStatusRow row) {
    SalaryProvider *salaries = salaries_;
    if (!row.id || row.paid || dialogOpen_ || !salaries || salaries->isPaying(*row.id))
        co_return;
    const QString monthText = salaryMonthText(month_);
    // The one money dialog: the month and the sum to pay above the day and the account paid from.
    AccountPaymentDialog::Params params;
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
    params.firstDate = QDate(2020, 1, 1);
    params.lastDate = QDate(2030, 1, 1);
    params.allBranches = true;
    params.checks = AccountPaymentDialog::Checks::told;
    params.routeName = QStringLiteral("PayrollPayDialog");
    const QString info =
        appText(this, QStringLiteral("Mushaarka Bisha: {v0}"), {{QStringLiteral("v0"), monthText}}) + u'\n' +
        appText(this, QStringLiteral("Lacagta la bixinayo: ${v0}"),
                {{QStringLiteral("v0"), row.fixedSalary}});
    // The dialog closes with the choice; the page pays (its row shows the payment running).
    auto chosen = std::make_shared<std::optional<AccountPayment>>();
    dialogOpen_ = true;
    // Named first: GCC 12 destroys a temporary made inside a co_await expression twice.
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
    if (!*chosen)
        co_return;
    const AccountPayment payment = **chosen;
    SalaryProvider *payer = salaries_;
    if (!sessionOpenFor(this) || !payer)
        co_return;
    const QString day = payment.date.value_or(QDate()).toString(QStringLiteral("yyyy-MM-dd"));
    QCoro::Task<WriteOutcome> paying = payer->paySalary(*row.id, monthText, payment.accountId, day);
    const WriteOutcome paid = co_await scope_(std::move(paying));
    if (paid.isSaved()) {
        showGlobalSnackBar(appText(this, QStringLiteral("Guul: Mushaarka waa la bixiyay")));
        // The month's paid salaries now count this one.
        scope_.launch(loadReport(month_, branch_));
        co_return;
    }
    showGlobalSnackBar(
        paid.text.isEmpty() ? appText(this, QStringLiteral("Cilad")) : appErrorText(this, paid.text), true);
    // The salary's state may have changed whatever the answer said: it is read again.
    loadData();
}
