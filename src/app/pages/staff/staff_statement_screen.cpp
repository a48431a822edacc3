#include "pages/staff/staff_statement_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "data/finance/wallet_provider.h"
#include "data/production/production_provider.h"
#include "pages/staff/staff_icons.h"
#include "ui/binding/session_open.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/busy_bar.h"
#include "ui/kit/first_show.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"
#include "ui/localization/app_date_time_text.h"
#include "ui/reports/report_components.h"

#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The label of a task type as the statement shows it (a source text); any other type as it came.
QString taskTypeLabel(const QString &type) {
    if (type == QLatin1String("jarjarid"))
        return QStringLiteral("Jarjarid");
    if (type == QLatin1String("tolmo"))
        return QStringLiteral("Tolmo");
    if (type == QLatin1String("feynuus"))
        return QStringLiteral("Feynuus");
    return type;
}

} // namespace

StaffStatementScreen::StaffStatementScreen(qint64 staffUserId, QString staffName, QWidget *parent)
    : QWidget(parent), staffUserId_(staffUserId),
      staffName_(std::move(staffName)), period_{QDate::currentDate(), QDate::currentDate()},
      walletLoad_(
          scope_, [this] { return walletPass(); }, [this] { return signedIn(); }, [this] { redraw(); }),
      statsLoad_(
          scope_, [this] { return statsPass(); }, [this] { return signedIn(); }, [this] { redraw(); }) {
    setObjectName(QStringLiteral("StaffStatementScreen"));
    kit::markAsPage(this);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    appBar_ = new PageAppBar({.title = staffName_}, this);
    appBar_->setObjectName(QStringLiteral("staff-statement-bar"));
    layout->addWidget(appBar_);

    const kit::SectionTabs tabs = kit::sectionTabs(
        this, "staff-statement-tabs", {QStringLiteral("Lacagta (Wallet)"), QStringLiteral("Shaqada (Tasks)")},
        {kitIcon(KitIcon::wallet), staff_icons::scissors()});
    tabs_ = tabs.controller;
    layout->addWidget(tabs.bar);

    // The wallet tab: the progress, the failure, the balance section, then the movements.
    walletProgress_ = kit::plainBusyBar(this, "staff-wallet-progress", 3);
    walletError_ = errorPanel("staff-wallet-error", &walletErrorNotice_, &walletRetry_);
    connect(walletRetry_, &QPushButton::clicked, this, [this] { loadWallet(); });
    balance_ = new ReportField(QStringLiteral("Haraaga Hadda (Balance)"), QString());
    balance_->setObjectName(QStringLiteral("staff-wallet-balance"));
    cutting_ = new ReportField(QStringLiteral("Jarjarid"), QString());
    sewing_ = new ReportField(QStringLiteral("Tolmo"), QString());
    finishing_ = new ReportField(QStringLiteral("Feynuus"), QString());
    auto *walletNotice = new FormNotice({.icon = kitIcon(KitIcon::info)});
    walletNotice->setObjectName(QStringLiteral("staff-wallet-notice"));
    walletSection_ = new ReportSection({.title = QStringLiteral("Lacagta (Wallet)"),
                                        .icon = staff_icons::chart(),
                                        .children = {balance_, cutting_, sewing_, finishing_, walletNotice}});
    walletSection_->setObjectName(QStringLiteral("staff-wallet-section"));
    movements_ = new RecordListModel<WalletMovement>(
        [this](const WalletMovement &movement) { return movementRecord(movement).card(); },
        [](const WalletMovement &movement) { return static_cast<qint64>(movement.position); }, this);
    movements_->setBadges(
        [this](const WalletMovement &movement) { return movementRecord(movement).badges(); });
    walletView_ = new GenericListReportView(movements_, {walletProgress_, walletError_, walletSection_});
    walletView_->setObjectName(QStringLiteral("staff-wallet-tab"));

    // The tasks tab: the period with the summary, the progress, the failure, then the tasks.
    dateButton_ = kit::outlinedButton(QString(), staff_icons::dateRange());
    dateButton_->setObjectName(QStringLiteral("staff-statement-date"));
    connect(dateButton_, &QPushButton::clicked, this, [this] { scope_.launch(pickDates()); });
    tasksSummary_ = new QWidget;
    tasksSummary_->setObjectName(QStringLiteral("staff-tasks-summary"));
    auto *summaryColumn = new QVBoxLayout(tasksSummary_);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    completed_ = new ReportField(QStringLiteral("Dhamaaday"), QString(), true, tasksSummary_);
    pending_ = new ReportField(QStringLiteral("La Sugaya"), QString(), true, tasksSummary_);
    earned_ = new ReportField(QStringLiteral("Lacagta"), QString(), true, tasksSummary_);
    for (ReportField *field : {completed_, pending_, earned_})
        summaryColumn->addWidget(field);
    periodSection_ = new ReportSection({.title = QStringLiteral("Muddada:"),
                                        .icon = staff_icons::chart(),
                                        .children = {dateButton_, tasksSummary_}});
    periodSection_->setObjectName(QStringLiteral("staff-period-section"));
    tasksProgress_ = kit::plainBusyBar(this, "staff-tasks-progress", 3);
    tasksError_ = errorPanel("staff-tasks-error", &tasksErrorNotice_, &tasksRetry_);
    connect(tasksRetry_, &QPushButton::clicked, this, [this] { loadStats(); });
    tasksModel_ = new RecordListModel<WorkerTask>(
        [this](const WorkerTask &task) { return taskRecord(task).card(); },
        [](const WorkerTask &task) { return static_cast<qint64>(task.position); }, this);
    tasksModel_->setBadges([this](const WorkerTask &task) { return taskRecord(task).badges(); });
    tasksView_ = new GenericListReportView(tasksModel_, {periodSection_, tasksProgress_, tasksError_});
    tasksView_->setObjectName(QStringLiteral("staff-tasks-tab"));

    tabs.body->addWidget(walletView_);
    tabs.body->addWidget(tasksView_);
    layout->addWidget(tabs.body, 1);

    // F5 pulls the tab shown.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { refreshTab(); });

    wallet_ = watch<WalletProvider>(this, [this] { redraw(); });
    production_ = watch<ProductionProvider>(this, [this] { redraw(); });
    auth_ = watch<AuthProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] {
        movements_->refreshCards(); // their texts follow the language
        tasksModel_->refreshCards();
        redraw();
    });
    onFirstShow(this, [this] {
        loadWallet();
        loadStats();
    });
    redraw();
}

CollectionPanel *StaffStatementScreen::errorPanel(const char *name, FormNotice **notice,
                                                  QPushButton **retry) {
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    *notice = new FormNotice({.icon = kitIcon(KitIcon::info)}, box);
    column->addWidget(*notice);
    *retry = kit::textButton(QString(), kitIcon(KitIcon::refresh), box);
    (*retry)->setObjectName(QString::fromLatin1(name) + QStringLiteral("-retry"));
    column->addWidget(*retry, 0, Qt::AlignLeft);
    auto *panel = new CollectionPanel(box);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

bool StaffStatementScreen::signedIn() const { return sessionOpenFor(this); }

void StaffStatementScreen::loadWallet() {
    // A wallet ask during a wallet load is dropped.
    if (walletLoad_.isLoading() || !signedIn())
        return;
    walletAsked_ = true;
    walletLoad_.run();
}

void StaffStatementScreen::loadStats() {
    if (!signedIn())
        return;
    statsAsked_ = true;
    statsLoad_.run();
}

void StaffStatementScreen::refreshTab() {
    if (tabs_->index() == 0)
        loadWallet();
    else
        loadStats();
}

QCoro::Task<std::optional<QString>> StaffStatementScreen::walletPass() {
    // The pass may run on after the page has closed: it touches only the holder after its wait.
    const QPointer<WalletProvider> wallet(wallet_.get());
    if (!wallet)
        co_return std::nullopt;
    QCoro::Task<> read = wallet->fetchWorkerLogs(staffUserId_);
    co_await std::move(read);
    co_return wallet ? wallet->errorMessage() : std::nullopt;
}

QCoro::Task<std::optional<QString>> StaffStatementScreen::statsPass() {
    const QPointer<ProductionProvider> production(production_.get());
    if (!production)
        co_return std::nullopt;
    // The period of this moment: a period chosen during the load is read by the next pass.
    QCoro::Task<> read =
        production->fetchWorkerDailyStats(staffUserId_, reportDay(period_.start), reportDay(period_.end));
    co_await std::move(read);
    co_return production ? production->errorMessage() : std::nullopt;
}

QCoro::Task<> StaffStatementScreen::pickDates() {
    QCoro::Task<std::optional<DateRange>> asked = pickReportDates(this, period_, QDate::currentDate());
    const std::optional<DateRange> picked = co_await scope_(std::move(asked));
    if (!picked)
        co_return;
    period_ = *picked;
    redraw();
    loadStats();
}

ReportRecord StaffStatementScreen::movementRecord(const WalletMovement &movement) const {
    ReportRecord record;
    record.title = movement.description ? *movement.description
                                        : appText(this, QStringLiteral("Faahfaahin laguma darin"));
    record.subtitle = formatAppDateTime(this, movement.createdAt).value_or(movement.createdAt);
    record.icon = movement.income ? staff_icons::incoming() : staff_icons::outgoing();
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
    const QString type = taskTypeLabel(task.taskType);
    record.fields = {
        {appText(this, QStringLiteral("Dalab")),
         QStringLiteral("#") + (task.orderRef.isEmpty() ? QStringLiteral("—") : task.orderRef)},
        {appText(this, QStringLiteral("Shaqada")), type.isEmpty() ? QString() : appText(this, type)},
        {appText(this, QStringLiteral("Waqtiga")), task.time.value_or(QStringLiteral("—"))},
        {appText(this, QStringLiteral("Lacagta")), format::money(task.cost)},
    };
    return record;
}

void StaffStatementScreen::redraw() {
    appBar_->setParams({.title = staffName_});
    walletRetry_->setText(appText(this, QStringLiteral("Isku day mar kale")));
    tasksRetry_->setText(appText(this, QStringLiteral("Isku day mar kale")));

    // The wallet: figures only once this page's own load has ended without a failure.
    const WalletProvider *wallet = wallet_;
    const bool walletLoading = walletLoad_.isLoading() || !walletAsked_;
    const std::optional<QString> walletError = walletLoading ? std::nullopt : walletLoad_.error();
    walletProgress_->setVisible(walletLoading);
    walletError_->setVisible(walletError.has_value());
    walletErrorNotice_->setParams(
        {.message = walletError.value_or(QString()), .icon = kitIcon(KitIcon::info)});
    const bool walletShown = !walletLoading && !walletError;
    walletSection_->setVisible(walletShown);
    WorkerWalletLog log;
    if (walletShown && wallet && wallet->workerLog())
        log = WorkerWalletLog::fromJson(*wallet->workerLog());
    balance_->setValue(format::money(log.balance));
    cutting_->setValue(format::money(log.cutting));
    sewing_->setValue(format::money(log.sewing));
    finishing_->setValue(format::money(log.finishing));
    if (auto *notice = walletSection_->findChild<FormNotice *>(QStringLiteral("staff-wallet-notice")))
        notice->setParams(
            {.message = appText(
                 this, QStringLiteral("Wallet-ku waa xisaab gudaha nidaamka, ma aha lacag EVC la diray.")),
             .icon = kitIcon(KitIcon::info)});
    movements_->setRows(walletShown ? log.movements : QList<WalletMovement>());

    // The tasks.
    const ProductionProvider *production = production_;
    const bool statsLoading = statsLoad_.isLoading() || !statsAsked_;
    const std::optional<QString> statsError = statsLoading ? std::nullopt : statsLoad_.error();
    dateButton_->setText(reportDay(period_.start) + QStringLiteral(" – ") + reportDay(period_.end));
    tasksProgress_->setVisible(statsLoading);
    tasksError_->setVisible(statsError.has_value());
    tasksErrorNotice_->setParams({.message = statsError.value_or(QString()), .icon = kitIcon(KitIcon::info)});
    const bool statsShown = !statsLoading && !statsError;
    WorkerStats stats;
    if (statsShown && production && production->workerStats())
        stats = WorkerStats::fromJson(*production->workerStats());
    tasksSummary_->setVisible(statsShown && stats.summary.has_value());
    if (stats.summary) {
        completed_->setValue(stats.summary->completed);
        pending_->setValue(stats.summary->pending);
        earned_->setValue(format::money(stats.summary->earned));
    }
    tasksModel_->setRows(statsShown ? stats.tasks : QList<WorkerTask>());
}
