#pragma once

#include "data/account/user.h"
#include "data/orders/order.h"
#include "data/production/production_history.h"
#include "data/production/production_service.h"
#include "ui/binding/watch.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/async/page_scope.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class AuthProvider;
class ProductionManageDialog;
class ProductionProvider;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One garment line of an order: its head (quantity, product, wearer, unit price), the materials
// used, the details and the photo strip; unless `detailsOnly`, below them the production section,
// which reads the garment's history when the card starts, shows it as a table and offers the
// production actions the signed-in user's role allows: a manager manages the work (assign a
// quantity of a task to a worker, complete a task) and undoes completions, a worker completes a task
// of their own. The order page hosts one card per garment line; `branchId` is the order's branch,
// whose workers the staff picker lists.
//
// Every production button (and the manager dialog's) is disabled while a read or an action runs, so
// that a double click sends one request: a completion names no operation and credits a worker's pay.
class ProductionItemCard : public QWidget {
    Q_OBJECT
public:
    // The button the production section shows: managers and every other role without a task type
    // manage the work; a worker with a pending row of their own task under their exact name
    // completes it; any other worker sees the disabled "not assigned to you".
    enum class RoleAction { manage, complete, notAssigned };
    static RoleAction roleAction(const QString &role, const QString &fullName,
                                 const QList<ProductionHistoryRow> &history);
    // The most pieces one task row (or the free quantity of a task type) is taken to hold.
    static constexpr qint64 maxRowQuantity = 1'000'000;
    // The unassigned quantity of a task type: the whole-number quantities of its "Lama Xilsaarin"
    // rows (a quantity that is no whole number, below 1 or above maxRowQuantity counts 0), at most
    // maxRowQuantity in all.
    static qint64 freeQuantity(const QList<ProductionHistoryRow> &history, const QString &taskType);
    // Where a garment photo is fetched from: the path itself when it already starts with "http",
    // else the path under the storage base.
    static QString photoAddress(const QString &path);
    // The product's name, or "Product #" and the product id when the line has none.
    static QString productTitle(const OrderItem &item);

    ProductionItemCard(OrderItem item, qint64 branchId, bool detailsOnly, QWidget *parent = nullptr);

    const OrderItem &item() const { return item_; }
    qint64 branchId() const { return branchId_; }
    bool detailsOnly() const { return detailsOnly_; }
    bool isLoading() const { return running_ > 0; }
    const QList<ProductionHistoryRow> &history() const { return history_; }

    // The production section's parts (null with `detailsOnly`), for tests.
    QProgressBar *progressBar() const { return progress_; }
    QWidget *historyTable() const { return table_; }
    QLabel *emptyHistoryLabel() const { return emptyHistory_; }
    QPushButton *actionButton() const { return action_; }
    QList<QToolButton *> undoButtons() const;
    ProductionManageDialog *openDialog() const;

    // Opens the manager's dialog (only with a token); what the "manage" button does.
    void showActionDialog();

private:
    friend class ProductionManageDialog;

    bool signedIn() const;
    // The production holder while a session is open; none otherwise.
    ProductionProvider *production() const;
    void buildGarment(QVBoxLayout *layout);
    void buildProduction(QVBoxLayout *layout);
    void refresh();
    void refreshProduction();
    QCoro::Task<> loadHistory();
    QCoro::Task<> performAction(bool assign, QString taskType, qint64 staffId = 0, qint64 assignedQty = 0);
    QCoro::Task<> confirmRevert(QString taskType);
    void beginWork();
    void endWork();

    Watched<AuthProvider> auth_;
    OrderItem item_;
    qint64 branchId_;
    bool detailsOnly_;
    int running_ = 0;
    QList<ProductionHistoryRow> history_;
    std::unique_ptr<ProductionService> productionService_;

    QProgressBar *progress_ = nullptr;
    QWidget *table_ = nullptr;
    QLabel *emptyHistory_ = nullptr;
    QPushButton *action_ = nullptr;
    QVBoxLayout *productionLayout_ = nullptr;
    QPointer<ProductionManageDialog> dialog_;
    PageScope scope_; // last: closed first, before the members the card's coroutines use
};

// The manager's dialog of one card: the task type, the assignment (worker, quantity up to the free
// quantity) and the completion, on the dialog frame with its close button. It holds its choices only
// while it is open.
class ProductionManageDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit ProductionManageDialog(ProductionItemCard *card);

    const QString &taskType() const { return taskType_; }
    std::optional<qint64> workerId() const { return workerId_; }
    const QString &workerName() const { return workerName_; }
    qint64 quantity() const { return quantity_; }
    qint64 freeQuantity() const;

    void setTaskType(const QString &taskType);
    // Takes a staff picker answer for the task type that was chosen when the picker opened.
    void takeWorker(const QString &askedFor, const std::optional<ProductionWorker> &member);

    QPushButton *workerButton() const { return worker_; }
    QToolButton *minusButton() const { return minus_; }
    QToolButton *plusButton() const { return plus_; }
    QLabel *quantityLabel() const { return quantityText_; }
    QLabel *noFreeLabel() const { return noFree_; }
    QPushButton *assignButton() const { return assign_; }
    QPushButton *completeButton() const { return complete_; }
    QPushButton *closeButton() const { return cancelButton(); }

    void refresh();

signals:
    void assignRequested(const QString &taskType, qint64 workerId, qint64 quantity);
    void completeRequested(const QString &taskType);

private:
    QCoro::Task<> pickWorker();

    QPointer<ProductionItemCard> card_;
    QString taskType_ = production_task::cutting;
    std::optional<qint64> workerId_;
    QString workerName_;
    qint64 quantity_ = 1;

    QComboBox *taskBox_;
    QLabel *taskLabel_;
    QPushButton *worker_;
    QWidget *quantityRow_;
    QLabel *quantityCaption_;
    QToolButton *minus_;
    QLabel *quantityText_;
    QToolButton *plus_;
    QLabel *noFree_;
    QPushButton *assign_;
    QPushButton *complete_;
    PageScope scope_; // last: closed first
};
