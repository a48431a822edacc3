#pragma once

#include "data/finance/worker_statement.h"
#include "ui/binding/watch.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/page_scope.h"
#include "ui/lists/record_list_model.h"
#include "ui/reports/report_load.h"
#include "ui/reports/report_record.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class CollectionPanel;
class FormNotice;
class GenericListReportView;
class PageAppBar;
class ProductionProvider;
class QProgressBar;
class QPushButton;
class ReportField;
class ReportSection;
class TabController;
class WalletProvider;

// One member of staff's statement on two tabs: the wallet (the balance, the money earned by task
// type and the movements) and the tasks of a chosen period (today at first) with the money earned.
// Each tab has its own load, loading flag and error; the task figures never load twice at once (an
// ask during a load gives one more load, for the period of its own moment), a wallet ask during a
// wallet load is dropped. The holders are shared with other pages: a tab shows no figures until this
// page's first load of it has ended, so that another worker's figures never show under this name.
class StaffStatementScreen : public QWidget {
    Q_OBJECT
public:
    StaffStatementScreen(qint64 staffUserId, QString staffName, QWidget *parent = nullptr);

    qint64 staffUserId() const { return staffUserId_; }
    const QString &staffName() const { return staffName_; }
    const DateRange &period() const { return period_; }
    const ReportLoad &walletLoad() const { return walletLoad_; }
    const ReportLoad &statsLoad() const { return statsLoad_; }

    PageAppBar *appBar() const { return appBar_; }
    TabController *tabs() const { return tabs_; }
    GenericListReportView *walletView() const { return walletView_; }
    GenericListReportView *tasksView() const { return tasksView_; }
    QPushButton *dateButton() const { return dateButton_; }
    QProgressBar *walletProgress() const { return walletProgress_; }
    QProgressBar *tasksProgress() const { return tasksProgress_; }
    CollectionPanel *walletErrorPanel() const { return walletError_; }
    CollectionPanel *tasksErrorPanel() const { return tasksError_; }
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

private:
    QCoro::Task<std::optional<QString>> walletPass();
    QCoro::Task<std::optional<QString>> statsPass();
    bool signedIn() const;
    void redraw();
    void refreshTab();
    CollectionPanel *errorPanel(const char *name, FormNotice **notice, QPushButton **retry);

    qint64 staffUserId_;
    QString staffName_;
    DateRange period_;
    // This page asked for the tab's figures: until then, and while its load runs, the holder's
    // figures are another page's.
    bool walletAsked_ = false;
    bool statsAsked_ = false;
    Watched<WalletProvider> wallet_;
    Watched<ProductionProvider> production_;
    Watched<AuthProvider> auth_;
    PageAppBar *appBar_;
    TabController *tabs_;
    GenericListReportView *walletView_;
    GenericListReportView *tasksView_;
    RecordListModel<WalletMovement> *movements_;
    RecordListModel<WorkerTask> *tasksModel_;
    QProgressBar *walletProgress_;
    QProgressBar *tasksProgress_;
    CollectionPanel *walletError_;
    CollectionPanel *tasksError_;
    FormNotice *walletErrorNotice_;
    FormNotice *tasksErrorNotice_;
    QPushButton *walletRetry_;
    QPushButton *tasksRetry_;
    ReportSection *walletSection_;
    ReportField *balance_;
    ReportField *cutting_;
    ReportField *sewing_;
    ReportField *finishing_;
    ReportSection *periodSection_;
    QPushButton *dateButton_;
    QWidget *tasksSummary_;
    ReportField *completed_;
    ReportField *pending_;
    ReportField *earned_;
    PageScope scope_;
    ReportLoad walletLoad_;
    ReportLoad statsLoad_;
};
