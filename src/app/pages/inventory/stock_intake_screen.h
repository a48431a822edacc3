#pragma once

#include "core/one_shot_clock.h"
#include "data/inventory/stock_intake.h"
#include "data/write_outcome.h"
#include "ui/binding/watch.h"
#include "ui/forms/form_host.h"
#include "ui/async/page_scope.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QDate>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AuthProvider;
class BranchProvider;
class FinanceProvider;
class FormController;
class FormValidation;
class PageAppBar;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class SearchPicker;
class SupplierProvider;

// The one form on which a workshop registers new materials and receives stock of new or existing ones
// from a supplier, with the amount paid now and the account it is paid from. Everything typed is kept
// as a draft by the data layer (StockIntakeStore; 350 ms after the last change, and on close),
// restored when the page opens. The intake is sent as one operation: its request is stored in the
// draft before it leaves and sent again unchanged, under the same operation id, until the service
// confirms or refuses it, so the same stock is never received twice. The send is the form's save
// (FormController's submit): busy while it runs, closed with true after a confirmed intake, the
// outcome's text as the page's notice otherwise.
class StockIntakeScreen : public QWidget, public FormHost {
    Q_OBJECT
public:
    static constexpr int draftDelayMs = 350;
    static constexpr int maxBodyWidth = 900;

    explicit StockIntakeScreen(QWidget *parent = nullptr);
    ~StockIntakeScreen() override;

    // The clock of the draft's delay (the event loop's unless another is given); a write waiting on
    // the previous clock is dropped.
    void setDraftClock(std::shared_ptr<OneShotClock> clock);

    const StockIntakeDraft &draft() const { return draft_; }
    const QString &storageKey() const { return storageKey_; }
    const std::optional<QString> &notice() const { return notice_; }
    bool isLoading() const { return loading_; }
    // A save runs.
    bool isSaving() const override;
    // Input is ignored while a save runs or a request awaits confirmation.
    bool isReadOnly() const { return isSaving() || draft_.pending.has_value(); }

    QLabel *centreLabel() const { return centre_; }
    QScrollArea *form() const { return scroll_; }
    QWidget *editable() const { return editable_; }
    QLabel *pendingBox() const { return pendingBox_; }
    QComboBox *branchBox() const { return branchBox_; }
    QCheckBox *receiveSwitch() const { return receive_; }
    QComboBox *supplierBox() const { return supplierBox_; }
    QPushButton *addButton() const { return add_; }
    QLabel *totalLabel() const { return total_; }
    QLineEdit *paidField() const { return paid_; }
    QComboBox *accountBox() const { return accountBox_; }
    QLabel *dueLabel() const { return due_; }
    QPushButton *saveButton() const { return save_; }
    FormValidation *validation() const { return validation_; }

    struct LineView {
        QWidget *section = nullptr;
        QLabel *title = nullptr;
        QToolButton *remove = nullptr;
        QRadioButton *isNew = nullptr;
        QRadioButton *isExisting = nullptr;
        QLineEdit *name = nullptr;
        QLabel *nameError = nullptr;
        QComboBox *unit = nullptr;
        QLabel *unitError = nullptr;
        SearchPicker *group = nullptr;
        QLabel *groupError = nullptr;
        SearchPicker *item = nullptr;
        QLabel *itemError = nullptr;
        QLineEdit *quantity = nullptr;
        QLabel *quantityError = nullptr;
        QLineEdit *cost = nullptr;
        QLabel *costError = nullptr;
        // The captioned fields shown for a new material, for an existing one, and when receiving.
        QList<QWidget *> newOnly;
        QList<QWidget *> existingOnly;
        QList<QWidget *> receivingOnly;
    };
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const LineView &line(int index) const { return *lines_.at(index); }

    void addLine();
    void removeLine(int index);
    void chooseBranch(std::optional<qint64> branchId);
    void setDate(const QDate &day);
    // Runs the form's checks and shows their messages; true when all pass.
    bool validate();
    // The save button's action: validate and build the request, or send the pending one again.
    QCoro::Task<> save();

    // FormHost: the page lays out its own fields and save button; the form's failure line is the
    // page's notice.
    QWidget *formWidget() override { return this; }
    void setFields(const QList<QWidget *> &fields) override { (void)fields; }
    void setSubmit(const QString &label, std::function<void()> onSubmit) override;
    std::function<void()> submitAction() const override { return onSubmit_; }
    void setSaving(bool saving) override;
    void setErrorText(const QString &text) override;

private:
    // The intake's send as the form's save: saved once the service confirmed it, unknown while it
    // awaits confirmation. The end is kept in
    // `ended` and, while the page is open, taken into its draft.
    static QCoro::Task<WriteOutcome> sendIntake(QPointer<StockIntakeScreen> page, StockIntakeStore store,
                                                StockIntakeDraft draft, QPointer<AuthProvider> auth,
                                                std::shared_ptr<StockIntakeSendResult> ended);
    QCoro::Task<> init();
    QCoro::Task<> pickDay();
    // Writes the draft of the present state; false when the store did not keep it.
    bool persist();
    void changed();
    void addLineView(int index);
    // A label whose source text is shown again on a change of language.
    QLabel *caption(QLabel *label, const QString &text);
    // Lays out a captioned field with its message below; the caption and the field join `shownWith`.
    QLabel *addField(QVBoxLayout *column, const QString &text, QWidget *field,
                     QList<QWidget *> *shownWith = nullptr);
    void relabel();
    void refresh();
    void refreshChoices();
    void refreshTotals();

    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    Watched<SupplierProvider> suppliers_;
    Watched<FinanceProvider> finance_;

    StockIntakeDraft draft_;
    QString storageKey_;
    bool loading_ = true;
    bool done_ = false;
    std::optional<QString> notice_;
    std::shared_ptr<OneShotClock> draftClock_;
    std::unique_ptr<OneShotClock::Timer> draftTimer_;

    PageAppBar *bar_ = nullptr;
    QLabel *centre_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *editable_ = nullptr;
    QLabel *noticeLabel_ = nullptr;
    QList<std::pair<QPointer<QLabel>, QString>> captions_;
    QList<QWidget *> ownerOnly_;
    QList<QWidget *> receivingOnly_;
    QList<QWidget *> payingOnly_;
    QLabel *pendingBox_ = nullptr;
    QComboBox *branchBox_ = nullptr;
    QLabel *branchError_ = nullptr;
    QCheckBox *receive_ = nullptr;
    QComboBox *supplierBox_ = nullptr;
    QLabel *supplierError_ = nullptr;
    QPushButton *date_ = nullptr;
    QVBoxLayout *linesColumn_ = nullptr;
    QList<LineView *> lines_;
    QPushButton *add_ = nullptr;
    QWidget *summary_ = nullptr;
    QLabel *total_ = nullptr;
    QLineEdit *paid_ = nullptr;
    QLabel *totalError_ = nullptr;
    QLabel *paidError_ = nullptr;
    QComboBox *accountBox_ = nullptr;
    QLabel *accountError_ = nullptr;
    QLabel *due_ = nullptr;
    QPushButton *save_ = nullptr;
    FormValidation *validation_ = nullptr;
    FormController *form_ = nullptr;
    std::function<void()> onSubmit_;
    PageScope scope_;
};
