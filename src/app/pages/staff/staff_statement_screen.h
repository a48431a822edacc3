#pragma once

#include "data/finance/worker_statement.h"
#include "ui/binding/watch.h"
#include "ui/inputs/date_pickers.h"
#include "ui/lists/record_list_model.h"
#include "ui/reports/report_page.h"
#include "ui/reports/report_record.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class ProductionProvider;
class ReportField;
class ReportSection;
class WalletProvider;

// One member of staff's statement on two tabs of the report frame: the wallet (the balance, the money
// earned by task type and the movements) and the tasks of a chosen period (today at first) with the
// money earned. Each tab has its own load; the task figures never load twice at once (an ask during a
// load gives one more load, for the period of its own moment), a wallet ask during a wallet load is
// dropped. The holders are shared with other pages: a tab shows no figures until this page's first
// load of it has ended, so that another worker's figures never show under this name.
class StaffStatementScreen : public ReportPage {
    Q_OBJECT
public:
    StaffStatementScreen(qint64 staffUserId, QString staffName, QWidget *parent = nullptr);

    qint64 staffUserId() const { return staffUserId_; }
    const QString &staffName() const { return staffName_; }
    const DateRange &period() const { return period_; }
    const ReportLoad &walletLoad() const { return tab(0)->load(); }
    const ReportLoad &statsLoad() const { return tab(1)->load(); }

    TabController *tabs() const { return tabController(); }
    GenericListReportView *walletView() const { return tab(0)->listView(); }
    GenericListReportView *tasksView() const { return tab(1)->listView(); }
    QProgressBar *walletProgress() const { return tab(0)->progressBar(); }
    QProgressBar *tasksProgress() const { return tab(1)->progressBar(); }
    CollectionPanel *walletErrorPanel() const { return tab(0)->errorPanel(); }
    CollectionPanel *tasksErrorPanel() const { return tab(1)->errorPanel(); }
    ReportSection *walletSection() const { return walletSection_; }
    QWidget *tasksSummary() const { return tasksSummary_; }
    // The cards of the tabs as they are shown.
    const RecordListModel<WalletMovement> *movements() const { return movements_; }
    const RecordListModel<WorkerTask> *tasks() const { return tasksModel_; }
    ReportRecord movementRecord(const WalletMovement &movement) const;
    ReportRecord taskRecord(const WorkerTask &task) const;

    // The wallet's load (dropped while one runs) and the task figures' (one more while one runs).
    void loadWallet();
    void loadStats();
    // The period picker; a confirmed range becomes the period and the tasks load again.
    QCoro::Task<> pickDates();
    // F5 pulls the tab shown.
    void refresh() override;

protected:
    void redrawData() override;

private:
    QCoro::Task<std::optional<QString>> walletPass();
    QCoro::Task<std::optional<QString>> statsPass();
    void redrawWallet();
    void redrawTasks();

    qint64 staffUserId_;
    QString staffName_;
    DateRange period_;
    // This page asked for the tab's figures: until then, and while its load runs, the holder's
    // figures are another page's.
    bool walletAsked_ = false;
    bool statsAsked_ = false;
    Watched<WalletProvider> wallet_;
    Watched<ProductionProvider> production_;
    RecordListModel<WalletMovement> *movements_;
    RecordListModel<WorkerTask> *tasksModel_;
    ReportSection *walletSection_;
    FormNotice *walletNotice_;
    ReportField *balance_;
    ReportField *cutting_;
    ReportField *sewing_;
    ReportField *finishing_;
    QWidget *tasksSummary_;
    ReportField *completed_;
    ReportField *pending_;
    ReportField *earned_;
};
