#pragma once

#include "core/latest_request.h"
#include "core/money.h"
#include "core/workflow_service.h"
#include "data/pending_operations.h"
#include "data/production/quick_work.h"
#include "ui/binding/watch.h"
#include "ui/kit/card_column.h"
#include "ui/async/page_scope.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>
#include <utility>

class AppTextField;
class AuthProvider;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class PageAppBar;

// Assigns, or assigns and completes, many open production tasks of one branch at once, and lets a
// worker complete the tasks assigned to them. The request of an action is kept by the data layer
// (quick_work::send) before it is sent and stays there until the service confirms or definitely
// rejects it; while it is stored the page only offers to send that very request again (same operation
// id, same bytes), so that a lost answer never pays a worker twice.
class QuickWorkScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxSelected = 100;
    static const QString branchRuleText;

    explicit QuickWorkScreen(QWidget *parent = nullptr);
    ~QuickWorkScreen() override;

    // The key under which the signed-in user's pending request is kept.
    static QString pendingKey(const SessionUser &user);

    const QList<QuickWorkTask> &tasks() const { return tasks_; }
    // Ticked task ids with their quantities, in ticking order.
    const QList<std::pair<qint64, int>> &selected() const { return selected_; }
    // The request awaiting confirmation, as it is stored and sent.
    const std::optional<PendingOperation> &pending() const { return operation_; }
    const QString &mode() const { return mode_; }
    const QString &key() const { return key_; }
    std::optional<qint64> workerId() const { return workerId_; }
    const std::optional<QString> &workerName() const { return workerName_; }
    const std::optional<QString> &error() const { return error_; }
    bool isLoading() const { return loading_; }
    bool isSending() const { return sending_; }
    // Busy: a request is being sent or awaits confirmation. An unreadable stored request also holds
    // the page still, so that a new request never takes the place of its text.
    bool isBusy() const { return sending_ || operation_.has_value() || unreadable_; }
    int currentPage() const { return currentPage_; }
    int lastPage() const { return lastPage_; }
    // The total pay of the ticked tasks, as the confirmation shows it: each task counted once, as
    // the request sends it, even when a task came on two pages.
    Money totalPay() const;

    PageAppBar *appBar() const { return bar_; }
    QToolButton *refreshButton() const { return refresh_; }
    QWidget *pendingPanel() const { return pendingPanel_; }
    QPushButton *retryButton() const { return retry_; }
    QWidget *modeSwitch() const { return modeSwitch_; }
    QPushButton *modeButton(const QString &mode) const;
    AppTextField *searchField() const { return search_; }
    QProgressBar *progressBar() const { return progress_; }
    QLabel *errorLabel() const { return errorLabel_; }
    QLabel *emptyLabel() const { return empty_; }
    QLabel *countLabel() const { return count_; }
    QPushButton *loadMoreButton() const { return loadMore_; }
    QLabel *typeNotice() const { return typeNotice_; }
    QPushButton *workerButton() const { return worker_; }
    QPushButton *primaryButton() const { return primary_; }
    QPushButton *secondaryButton() const { return secondary_; }
    // The card of the task at `index` of tasks() and its parts.
    QWidget *card(int index) const;
    QCheckBox *checkBox(int index) const;
    AppTextField *quantityField(int index) const;

    QCoro::Task<> load(bool more = false);
    // Ticks or unticks the task at `index`; false when ticking is refused.
    bool setTicked(int index, bool ticked);
    void setQuantity(qint64 taskId, const QString &typed);
    void setMode(const QString &mode);
    QCoro::Task<> chooseWorker();
    QCoro::Task<> act(QString action);
    QCoro::Task<> send();

private:
    struct TaskCard;

    bool manager() const;
    std::optional<qint64> taskBranch(const QuickWorkTask &task) const;
    QList<qint64> selectedBranches() const;
    QStringList selectedTaskTypes() const;
    int selectedQuantity(qint64 taskId) const;
    bool hasInvalidQuantity() const;
    const QuickWorkTask *taskById(qint64 taskId) const;
    void init();
    void rebuildCards();
    void refresh();

    Watched<AuthProvider> auth_;
    QList<QuickWorkTask> tasks_;
    std::optional<QString> workerName_;
    QList<std::pair<qint64, int>> selected_;
    // The pending request as it is stored and sent, byte for byte.
    std::optional<PendingOperation> operation_;
    LatestRequest<QuickWorkTaskPage> tasksRead_;
    QString mode_ = QStringLiteral("unassigned");
    int currentPage_ = 1;
    int lastPage_ = 1;
    std::optional<qint64> workerId_;
    bool loading_ = true;
    bool sending_ = false;
    std::optional<QString> error_;
    QString key_;
    bool unreadable_ = false;

    PageAppBar *bar_;
    QToolButton *refresh_;
    QScrollArea *scroll_;
    QWidget *pendingPanel_;
    QPushButton *retry_;
    QWidget *modeSwitch_;
    AppTextField *search_;
    QProgressBar *progress_;
    QLabel *errorLabel_;
    QLabel *empty_;
    QLabel *count_;
    kit::CardColumn<TaskCard> cards_;
    QPushButton *loadMore_;
    QLabel *typeNotice_;
    QPushButton *worker_;
    QPushButton *primary_;
    QPushButton *secondary_;
    // Last: the page's awaits end before any widget or state of the page is destroyed.
    PageScope scope_;
};
