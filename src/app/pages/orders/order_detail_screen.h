#pragma once

#include "data/orders/order.h"
#include "data/write_outcome.h"
#include "ui/binding/watch.h"
#include "ui/forms/choice_field.h"
#include "ui/async/page_scope.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppSectionTabs;
class AuthProvider;
class DetailPageFrame;
struct AccountPayment;
struct AccountPaymentEnd;
class OrderProvider;
class QAction;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class PageAppBar;
class TabController;

// The page of one order: the order as the opening page held it at once, then as read again. The
// Details tab shows the customer, the garment lines, the dates, the money (to managers) with the
// payment and the delivery on credit, and the status drop-down; the Production tab one production
// card per garment line. The app bar shares the receipt, and offers managers the edit and the full
// cancellation. The page returns no value when it closes.
//
// One operation runs at a time: while a status change, payment, delivery on credit or cancellation
// runs, the body shows only a progress indicator and the cancellation in the app bar is disabled,
// so money is never moved twice by a second action started meanwhile.
class OrderDetailScreen : public QWidget {
    Q_OBJECT
public:
    // The latest day the promised payment date of a delivery on credit may take.
    static const QDate lastPromisedDate;
    // Said after a change whose answer was lost (it may have been applied), once the order was read
    // again.
    static const QString outcomeUnknownText;

    explicit OrderDetailScreen(OrderGroup order, QWidget *parent = nullptr);

    const OrderGroup &currentOrder() const { return currentOrder_; }
    bool isLoading() const { return loading_; }
    // "owner" and "branch_manager" manage the order's money, its edits and its cancellation.
    bool isManager() const;
    // The entries of the status drop-down: the current status, then every other status.
    static QStringList statusEntries(const QString &current);

    TabController *tabController() const { return tabs_; }
    PageAppBar *appBar() const { return appBar_; }
    QToolButton *shareButton() const { return share_; }
    QToolButton *editButton() const { return edit_; }
    QToolButton *menuButton() const { return menuButton_; }
    QMenu *menu() const { return menu_; }
    QAction *cancelAction() const { return cancelAction_; }
    AppChoiceField *statusField() const { return statusField_; }

    // Reads the order again; a failure changes nothing and shows nothing. Only the newest read lands:
    // the answer of a read overtaken by a newer read or by an operation of the page is dropped.
    QCoro::Task<> refreshOrder();
    // One money operation of the order at a time: `operation` with the order's
    // id, then the order read again and `doneText` (a source text) or the failure shown. A failure
    // that `takeFailure` answers true for is the caller's to show (a dialog shows a refusal itself).
    using OrderOperation = std::function<QCoro::Task<WriteOutcome>(OrderProvider &, qint64 orderId)>;
    using FailureTaker = std::function<bool(const WriteOutcome &)>;
    QCoro::Task<> runOperation(OrderOperation operation, QString doneText, FailureTaker takeFailure = {});
    QCoro::Task<> showOutcomeUnknown();
    QCoro::Task<> updateStatus(QString status);
    QCoro::Task<> confirmCancelOrder();
    void openReceipt();
    QCoro::Task<> openEdit();
    void showAddPaymentDialog();
    void showDeliverCreditDialog();
    QCoro::Task<> addPayment(QString amountText, qint64 accountId, FailureTaker takeFailure = {});
    // The payment of the open dialog, which stays open (busy) while it runs and after a refusal.
    QCoro::Task<AccountPaymentEnd> payFromDialog(AccountPayment payment);
    QCoro::Task<> processCreditDelivery(QDate promisedDate, QString note);

private:
    bool beginOperation();
    void endOperation();
    void refresh();
    // The frame, then the Details tab anew (not while an operation runs).
    void rebuildDetails();
    void rebuildProduction();
    void closePage();
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildDebtCard(QWidget *parent);
    QWidget *buildCustomerCard(QWidget *parent);
    QWidget *buildInfoCard(QWidget *parent);
    QWidget *row(QWidget *parent, const QString &label, const QString &value,
                 std::optional<QColor> color = std::nullopt, bool isBold = false, int size = 14);

    Watched<AuthProvider> auth_;
    Watched<OrderProvider> orders_;
    OrderGroup currentOrder_;
    quint64 readGeneration_ = 0; // counts the page's reads and operations up
    bool loading_ = false;

    TabController *tabs_;
    DetailPageFrame *frame_;
    PageAppBar *appBar_;
    QToolButton *share_;
    QToolButton *edit_;
    QToolButton *menuButton_;
    QMenu *menu_;
    QAction *cancelAction_;
    AppSectionTabs *tabBar_;
    QStackedWidget *body_;
    QScrollArea *detailsScroll_;
    QScrollArea *productionScroll_;
    QPointer<AppChoiceField> statusField_;
    PageScope scope_;
};
