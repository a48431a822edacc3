/*
 * Shows one staff member's wallet movements and, for a chosen period, their tasks, each in its own
 * tab. A tab's pass asks a provider to fetch and hands back that provider's error text. The reply
 * itself stays in the provider, where the tab's redraw function reads it, parses it and fills the
 * fields and rows. The asked flags and the state of each tab's load decide whether the reply may
 * be shown. The period is shared by the date button, the date picker and the task request.
 */
#include "pages/staff/staff_statement_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/report_values.h"
#include "data/finance/wallet_provider.h"
#include "data/production/production_provider.h"
#include "pages/staff/staff_icons.h"
#include "ui/kit/app_button.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_controllers.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/localization/app_date_time_text.h"
#include "ui/reports/report_components.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The label of a task type as the statement shows it (a source text); any other type as it came.
QString taskTypeLabel(const QString &type) {
    // The match is case-sensitive: "tolmo" gives "Tolmo", but "TOLMO" falls through and is shown
    // unchanged.
    if (type == QLatin1String("jarjarid"))
        return QStringLiteral("Jarjarid");
    if (type == QLatin1String("tolmo"))
        return QStringLiteral("Tolmo");
    if (type == QLatin1String("feynuus"))
        return QStringLiteral("Feynuus");
    return type;
}

} // namespace

// The base class is initialised before the members, so the title copies staffName before
// staffName_ moves from it. The order of the tabs fixes their indexes, 0 for the wallet and 1 for
// the tasks, which tab() and refresh() rely on. The period starts as a single day, from today to
// today.
StaffStatementScreen::StaffStatementScreen(qint64 staffUserId, QString staffName, QWidget *parent)
    : ReportPage({.title = staffName,
                  .titleIsName = true,
                  .filters = FilterStyle::own,
                  .refreshKey = QString(),
                  .needsSession = true,
                  .tabs = {{QStringLiteral("staff-wallet"), QStringLiteral("Lacagta (Wallet)"),
                            kitIcon(KitIcon::wallet)},
                           {QStringLiteral("staff-tasks"), QStringLiteral("Shaqada (Tasks)"),
                            staff_icons::scissors()}},
                  .tabBarName = QStringLiteral("staff-statement-tabs")},
                 parent),
      staffUserId_(staffUserId),
      staffName_(std::move(staffName)), period_{QDate::currentDate(), QDate::currentDate()} {
    setObjectName(QStringLiteral("StaffStatementScreen"));
    kit::markAsPage(this);
    setFocusPolicy(Qt::StrongFocus);

    // The wallet tab: the balance section over the movements.
    balance_ = new ReportField(QStringLiteral("Haraaga Hadda (Balance)"), QString());
    balance_->setObjectName(QStringLiteral("staff-wallet-balance"));
    cutting_ = new ReportField(QStringLiteral("Jarjarid"), QString());
    sewing_ = new ReportField(QStringLiteral("Tolmo"), QString());
    finishing_ = new ReportField(QStringLiteral("Feynuus"), QString());
    // Starts with an icon alone; redrawWallet sets the message, so that it follows the language.
    walletNotice_ = new FormNotice({.icon = kitIcon(KitIcon::info)});
    walletNotice_->setObjectName(QStringLiteral("staff-wallet-notice"));
    walletSection_ =
        new ReportSection({.title = QStringLiteral("Lacagta (Wallet)"),
                           .icon = staff_icons::chart(),
                           .children = {balance_, cutting_, sewing_, finishing_, walletNotice_}});
    walletSection_->setObjectName(QStringLiteral("staff-wallet-section"));
    // The second function gives a row its number from the movement's position, while the first
    // builds the card.
    movements_ = new RecordListModel<WalletMovement>(
        [this](const WalletMovement &movement) { return movementRecord(movement).card(); },
        [](const WalletMovement &movement) { return static_cast<qint64>(movement.position); }, this);
    // Badges come from the same movementRecord as the card, so a change to the record reaches
    // both.
    movements_->setBadges(
        [this](const WalletMovement &movement) { return movementRecord(movement).badges(); });
    tab(0)->setUp({.pass = [this] { return walletPass(); },
                   .redrawData = [this] { redrawWallet(); },
                   .records = movements_,
                   .headers = {walletSection_},
                   .emptyWhileBusy = true});

    // The tasks tab: the period with the summary over the tasks.
    dateButton_ = kit::outlinedButton(QString(), staff_icons::dateRange());
    dateButton_->setObjectName(QStringLiteral("staff-statement-date"));
    // A click handler cannot await, so the coroutine is handed to the page's scope to run.
    connect(dateButton_, &QAbstractButton::clicked, this, [this] { scope_.launch(pickDates()); });
    // The three figures share one widget so that redrawTasks can hide them together while the date
    // button stays in view.
    tasksSummary_ = new QWidget;
    tasksSummary_->setObjectName(QStringLiteral("staff-tasks-summary"));
    auto *summaryColumn = new QVBoxLayout(tasksSummary_);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    completed_ = new ReportField(QStringLiteral("Dhamaaday"), QString(), true, tasksSummary_);
    pending_ = new ReportField(QStringLiteral("La Sugaya"), QString(), true, tasksSummary_);
    earned_ = new ReportField(QStringLiteral("Lacagta"), QString(), true, tasksSummary_);
    for (ReportField *field : {completed_, pending_, earned_})
        summaryColumn->addWidget(field);
    auto *periodSection = new ReportSection({.title = QStringLiteral("Muddada:"),
                                             .icon = staff_icons::chart(),
                                             .children = {dateButton_, tasksSummary_}});
    periodSection->setObjectName(QStringLiteral("staff-period-section"));
    tasksModel_ = new RecordListModel<WorkerTask>(
        [this](const WorkerTask &task) { return taskRecord(task).card(); },
        [](const WorkerTask &task) { return static_cast<qint64>(task.position); }, this);
    tasksModel_->setBadges([this](const WorkerTask &task) { return taskRecord(task).badges(); });
    tab(1)->setUp({.pass = [this] { return statsPass(); },
                   .redrawData = [this] { redrawTasks(); },
                   .records = tasksModel_,
                   .filters = periodSection,
                   .emptyWhileBusy = true});

    // The redraw functions write to the fields and models without null checks, so watching starts
    // after all of these exist.
    wallet_ = watch<WalletProvider>(this, [this] { redraw(); });
    production_ = watch<ProductionProvider>(this, [this] { redraw(); });
    // Comes last, since a pass that ran before its provider was watched would end without
    // fetching.
    ready();
}

void StaffStatementScreen::loadWallet() {
    // A wallet ask during a wallet load is dropped.
    if (!walletLoad().isLoading())
        tab(0)->load().run();
}

// Unlike loadWallet, this has no check for a running load: the period may have changed since that
// load began, and the new one still has to be asked for.
void StaffStatementScreen::loadStats() { tab(1)->load().run(); }

// Reloads the tab in front and leaves the other as it is.
void StaffStatementScreen::refresh() {
    if (tabs()->index() == 0)
        loadWallet();
    else
        loadStats();
}

// An empty result means no error to report. That is also the answer when there is no provider, but
// walletAsked_ then stays unset and redrawWallet keeps the section hidden.
QCoro::Task<std::optional<QString>> StaffStatementScreen::walletPass() {
    // Kept in a local so that the provider asked can be compared with the one watched after the
    // wait.
    WalletProvider *wallet = wallet_;
    if (!wallet)
        co_return std::nullopt;
    walletAsked_ = true;
    QCoro::Task<> read = wallet->fetchWorkerLogs(staffUserId_);
    co_await scope_(std::move(read));
    // The watched provider may have changed during the wait. The old pointer is used again only if
    // it is still the watched one; otherwise no error is reported.
    co_return wallet_.get() == wallet ? wallet->errorMessage() : std::nullopt;
}

// Follows the same steps as walletPass, with the production provider and the period.
QCoro::Task<std::optional<QString>> StaffStatementScreen::statsPass() {
    ProductionProvider *production = production_;
    if (!production)
        co_return std::nullopt;
    statsAsked_ = true;
    // The period of this moment: a period chosen during the load is read by the next pass.
    QCoro::Task<> read =
        production->fetchWorkerDailyStats(staffUserId_, reportDay(period_.start), reportDay(period_.end));
    co_await scope_(std::move(read));
    co_return production_.get() == production ? production->errorMessage() : std::nullopt;
}

QCoro::Task<> StaffStatementScreen::pickDates() {
    QCoro::Task<std::optional<DateRange>> asked = pickReportDates(this, period_, QDate::currentDate());
    const std::optional<DateRange> picked = co_await scope_(std::move(asked));
    // Without a choice, the period and the figures on show stay as they are.
    if (!picked)
        co_return;
    // Set before the next two calls, because the date button's text and the request both read it.
    period_ = *picked;
    redraw();
    loadStats();
}

// Text is translated here, while the record is built. A movement with no description gets the
// fallback title, but one that is present and empty is kept. If the time cannot be formatted, the
// raw createdAt text is shown.
ReportRecord StaffStatementScreen::movementRecord(const WalletMovement &movement) const {
    ReportRecord record;
    record.title = movement.description ? *movement.description
                                        : appText(this, QStringLiteral("Faahfaahin laguma darin"));
    record.subtitle = formatAppDateTime(this, movement.createdAt).value_or(movement.createdAt);
    record.icon = movement.income ? staff_icons::incoming() : staff_icons::outgoing();
    // The sign and the tone follow the income flag, not the amount: an outgoing 5 shows as "-"
    // followed by format::money(5), in the warning tone.
    record.chips = {
        {(movement.income ? QStringLiteral("+") : QStringLiteral("-")) + format::money(movement.amount),
         QIcon(), movement.income ? BusinessTone::success : BusinessTone::warning}};
    return record;
}

ReportRecord StaffStatementScreen::taskRecord(const WorkerTask &task) const {
    ReportRecord record;
    record.title = task.productName ? *task.productName : appText(this, QStringLiteral("Dhar"));
    record.icon = task.done ? staff_icons::taskDone() : staff_icons::hourglass();
    record.chips = {
        {task.done ? appText(this, QStringLiteral("Dhamaaday")) : appText(this, QStringLiteral("La Sugaya")),
         QIcon(), task.done ? BusinessTone::success : BusinessTone::warning}};
    // The label is also the source text for the translation below, so a new task type needs its
    // label in taskTypeLabel first.
    const QString type = taskTypeLabel(task.taskType);
    // An order reference of "17" shows as "#17" and an empty one as "#—". An empty type skips the
    // translation and leaves the value empty, and a missing time shows a dash.
    record.fields = {
        {appText(this, QStringLiteral("Dalab")),
         QStringLiteral("#") + (task.orderRef.isEmpty() ? QStringLiteral("—") : task.orderRef)},
        {appText(this, QStringLiteral("Shaqada")), type.isEmpty() ? QString() : appText(this, type)},
        {appText(this, QStringLiteral("Waqtiga")), task.time.value_or(QStringLiteral("—"))},
        {appText(this, QStringLiteral("Lacagta")), format::money(task.cost)},
    };
    return record;
}

// Built cards hold text that was already translated, so they have to be built again even when
// their rows have not changed.
void StaffStatementScreen::redrawData() {
    movements_->refreshCards(); // their texts follow the language
    tasksModel_->refreshCards();
}

void StaffStatementScreen::redrawWallet() {
    // Figures only once this page's own load has ended without a failure.
    const WalletProvider *wallet = wallet_;
    // workerLog() names no staff member, so a log held from before this page's load could be
    // another person's. All three conditions must hold before anything is read from it.
    const bool walletShown = walletAsked_ && !walletLoad().isLoading() && !walletLoad().error();
    walletSection_->setVisible(walletShown);
    // Stays at its defaults while the load is unfinished or failed, and also when the provider
    // holds no log. In the last case the section is visible and shows those defaults.
    WorkerWalletLog log;
    if (walletShown && wallet && wallet->workerLog())
        log = WorkerWalletLog::fromJson(*wallet->workerLog());
    balance_->setValue(format::money(log.balance));
    cutting_->setValue(format::money(log.cutting));
    sewing_->setValue(format::money(log.sewing));
    finishing_->setValue(format::money(log.finishing));
    // The parameters are passed as a whole, so the icon is given again with the newly translated
    // message.
    walletNotice_->setParams(
        {.message = appText(
             this, QStringLiteral("Wallet-ku waa xisaab gudaha nidaamka, ma aha lacag EVC la diray.")),
         .icon = kitIcon(KitIcon::info)});
    // An empty list clears the rows of an earlier load while a new one runs or after it fails.
    movements_->setRows(walletShown ? log.movements : QList<WalletMovement>());
}

void StaffStatementScreen::redrawTasks() {
    const ProductionProvider *production = production_;
    const bool statsShown = statsAsked_ && !statsLoad().isLoading() && !statsLoad().error();
    // Set outside the check above, so a newly picked period shows before its figures arrive. The
    // request formats its dates with reportDay too, so the button matches what was asked.
    dateButton_->setText(reportDay(period_.start) + QStringLiteral(" – ") + reportDay(period_.end));
    WorkerStats stats;
    if (statsShown && production && production->workerStats())
        stats = WorkerStats::fromJson(*production->workerStats());
    // The reply may lack a summary; the three figures are then hidden, and their old values stay
    // in the fields unseen.
    tasksSummary_->setVisible(statsShown && stats.summary.has_value());
    if (stats.summary) {
        completed_->setValue(stats.summary->completed);
        pending_->setValue(stats.summary->pending);
        earned_->setValue(format::money(stats.summary->earned));
    }
    // The tasks do not depend on the summary: a reply without one still lists them.
    tasksModel_->setRows(statsShown ? stats.tasks : QList<WorkerTask>());
}
