/*
 * Runs a stock intake page in which draft_ is the one source of what is shown, stored and sent.
 * Controls write into draft_ and call changed(), which recomputes the totals and starts a delayed
 * write to StockIntakeStore; refresh() goes the other way, from draft_ and the page's flags to
 * texts and visibility. lines_ and draft_.lines run in parallel by index, so a draft line is added
 * before its view and both are removed before the next refresh(). init() fills the draft on first
 * show and loading_ holds back saving until it ends. save() validates, freezes the draft into a
 * pending request and sends it through a coroutine that can finish without the page.
 */
#include "pages/inventory/stock_intake_screen.h"

#include "core/finished_task.h"
#include "core/localization.h"
#include "core/money.h"
#include "core/workflow_service.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/account/user.h"
#include "data/finance/finance_provider.h"
#include "data/inventory/supplier_provider.h"
#include "data/settings/theme_provider.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_validation.h"
#include "ui/forms/search_picker.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/combo_wheel.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/pop_guard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// Each text is both the label shown and the value kept in the draft. A draft may hold a unit that
// is not here; addLineView() then adds it to that line's box.
const QString stockIntakeUnits[] = {QStringLiteral("yard"), QStringLiteral("mitir"), QStringLiteral("set"),
                                    QStringLiteral("xabo"), QStringLiteral("roll")};

const QString stockIntakeDraftFailedText = QStringLiteral("Qabyada lama keydin karin.");
const QString stockIntakeCorruptText =
    QStringLiteral("Qabyadii lama furi karin. Xogta lama tirtirin; la xiriir taageerada.");
const QString stockIntakeListsFailedText = QStringLiteral(
    "Xogta iibiyeyaasha/koontooyinka lama soo helin. Dib u fur foomka; qabyadaadu waa kaydsan tahay.");

// The label starts hidden and empty: the validation fills it, and refresh() hides it again when
// the field it belongs to goes out of view.
QLabel *stockIntakeErrorLabel(QWidget *parent) {
    QLabel *label = kit::wrappedLabel(parent, "");
    label->setStyleSheet(QStringLiteral("QLabel { color: #b3261e; }"));
    label->hide();
    return label;
}

QFrame *stockIntakeSection(QWidget *parent, const char *objectName) {
    auto *frame = kit::named(new QFrame(parent), QString::fromLatin1(objectName));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// Turns the result of a number check into the message for its field. An empty string means the
// number passed, which is how validate() reads it; a value outside the listed cases falls through
// to the general message.
QString stockIntakeMessage(stock_intake::NumberCheck check) {
    switch (check) {
    case stock_intake::NumberCheck::Valid:
        return {};
    case stock_intake::NumberCheck::TooManyDecimals:
        return QStringLiteral("Jajabka yaree");
    case stock_intake::NumberCheck::Invalid:
        break;
    }
    return QStringLiteral("Geli tiro sax ah");
}

// A typed amount above 0 (whatever the number rule says of it).
bool stockIntakePaysSomething(const QString &paid) {
    // Text that does not read as a number counts as paying nothing, as do "0" and "-5", while "12"
    // counts as paying. Both refresh(), which shows the account field, and validate(), which
    // demands an account, ask this function, so an account is never demanded while its field is
    // hidden.
    const Json number = stock_intake::numberOf(paid);
    return number.is_number() && number.get<double>() > 0;
}

// No value means the amount could not be worked out, and a dash is shown so that it is not
// mistaken for zero.
QString stockIntakeFigure(std::optional<qint64> cents) {
    return cents ? Money::fromCents(*cents).text() : QStringLiteral("—");
}

// The pickers' searches: everything they use is held by the search itself, which may outlive the page.
QCoro::Task<QList<SearchPicker::Entry>>
stockIntakeGroupEntries(QPointer<AuthProvider> session, QString text,
                        std::shared_ptr<QList<InventoryCategory>> found) {
    QList<SearchPicker::Entry> entries;
    // Emptied before anything else, so that an index from an earlier search finds no entry while
    // this one runs or when it ends early; the handler of the choice checks its index against this
    // list.
    found->clear();
    if (!session || !session->isSignedIn())
        co_return entries;
    const QList<InventoryCategory> groups = co_await stock_intake::searchGroups(session.data(), text);
    *found = groups;
    // The value of an entry is its position in the found list, not the group's id. The handler of
    // the choice takes the whole group back out by that position, so both lists must keep the same
    // order.
    for (int i = 0; i < groups.size(); ++i)
        entries.append({groups.at(i).name, i});
    co_return entries;
}

QCoro::Task<QList<SearchPicker::Entry>>
stockIntakeItemEntries(QPointer<AuthProvider> session, std::optional<qint64> branch, QString text,
                       std::shared_ptr<QList<stock_intake::ExistingChoice>> found) {
    QList<SearchPicker::Entry> entries;
    found->clear();
    // Existing materials are looked up within one branch, so without a chosen branch the search
    // ends with no entries instead of asking for them.
    if (!session || !session->isSignedIn() || !branch)
        co_return entries;
    const QList<stock_intake::ExistingChoice> items =
        co_await stock_intake::searchExisting(session.data(), *branch, text);
    *found = items;
    for (int i = 0; i < items.size(); ++i)
        entries.append({items.at(i).label, i});
    co_return entries;
}

// After an intake whose outcome is unknown: the suppliers' debts and the accounts' balances it may
// have moved are read again.
QCoro::Task<> stockIntakeReread(QPointer<SupplierProvider> suppliers, QPointer<FinanceProvider> finance) {
    if (suppliers) {
        QCoro::Task<> reading = suppliers->fetchSuppliers();
        co_await std::move(reading);
    }
    // Tested here and not together with the suppliers above: the provider may be destroyed while
    // that read is awaited, and the QPointer then reads as null.
    if (finance) {
        QCoro::Task<> reading = finance->fetchAccounts();
        co_await std::move(reading);
    }
}

} // namespace

// Builds the widgets first, then connects them, and calls relabel() and refresh() last because
// those two touch widgets from all parts of the page. No draft is read here; init() does that when
// the page is first shown.
StockIntakeScreen::StockIntakeScreen(QWidget *parent) : QWidget(parent), draftClock_(OneShotClock::system()) {
    setObjectName(QStringLiteral("StockIntakeScreen"));
    auth_ = watch<AuthProvider>(this, [this] { refreshChoices(); });
    branches_ = watch<BranchProvider>(this, [this] { refreshChoices(); });
    suppliers_ = watch<SupplierProvider>(this, [this] { refreshChoices(); });
    finance_ = watch<FinanceProvider>(this, [this] { refreshChoices(); });
    watch<ThemeProvider>(this, [this] { relabel(); });
    // Back leaves the page alone while the intake is being sent.
    guardPopWhile(this, [this] { return isSaving(); });

    auto *layout = kit::column(this, 0);
    bar_ = new PageAppBar({}, this);
    layout->addWidget(bar_);
    centre_ = kit::wrappedLabel(this, "stockIntakeCentre", Qt::AlignCenter);
    layout->addWidget(centre_, 1);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    kit::styleScrollBars(scroll_);
    auto *outer = new QWidget(scroll_);
    auto *centring = new QHBoxLayout(outer);
    auto *body = new QWidget(outer);
    body->setMaximumWidth(maxBodyWidth);
    centring->addStretch();
    // The body takes the width until it reaches maxBodyWidth; the stretches on both sides then
    // share what is left, which keeps it in the middle of a wide window.
    centring->addWidget(body, 100);
    centring->addStretch();
    scroll_->setWidget(outer);
    layout->addWidget(scroll_, 1);
    auto *column = kit::column(body, 12, {16, 16, 16, 16});

    noticeLabel_ = kit::wrappedLabel(body, "stockIntakeNotice");
    column->addWidget(noticeLabel_);
    pendingBox_ = kit::wrappedLabel(body, "stockIntakePending");
    pendingBox_->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #b3261e; padding: 10px; }"));
    column->addWidget(pendingBox_);

    // Holds what is locked while the page is read-only, as refresh() enables or disables this one
    // widget. The save button is left outside it, so a pending request can still be sent again
    // while the fields are locked.
    editable_ = kit::named(new QWidget(body), "stockIntakeEditable");
    column->addWidget(editable_);
    column->addStretch();
    auto *form = kit::column(editable_, 12);

    auto *general = stockIntakeSection(editable_, "stockIntakeGeneral");
    auto *generalColumn = new QVBoxLayout(general);
    generalColumn->addWidget(caption(new QLabel(general), QStringLiteral("Xogta guud")));
    generalColumn->addWidget(
        caption(kit::wrappedLabel(general, ""),
                QStringLiteral("Hal foom ku diiwaangeli dharka cusub iyo inta aad soo iibisay.")));
    branchBox_ = kit::scrollingComboBox(general, "stock-branch");
    branchError_ = addField(generalColumn, QStringLiteral("Laanta"), branchBox_, &ownerOnly_);
    receive_ = kit::named(new QCheckBox(general), "stock-receive");
    generalColumn->addWidget(receive_);
    generalColumn->addWidget(caption(kit::wrappedLabel(general, ""),
                                     QStringLiteral("Dami haddii aad rabto magacyada alaabta keliya.")));
    supplierBox_ = kit::scrollingComboBox(general, "stock-supplier");
    supplierError_ = addField(generalColumn, QStringLiteral("Iibiyaha"), supplierBox_, &receivingOnly_);
    date_ = kit::named(new QPushButton(general), "stock-date");
    addField(generalColumn, QStringLiteral("Taariikhda"), date_, &receivingOnly_); // the day has no message
    form->addWidget(general);

    // The lines live in a box of their own, so that their fields come in the form's depth-first order.
    auto *linesBox = new QWidget(editable_);
    linesColumn_ = kit::column(linesBox, 12);
    form->addWidget(linesBox);

    add_ = kit::named(new QPushButton(editable_), "add-stock-row");
    form->addWidget(add_);

    summary_ = stockIntakeSection(editable_, "stockIntakeSummary");
    auto *summaryColumn = new QVBoxLayout(summary_);
    summaryColumn->addWidget(caption(new QLabel(summary_), QStringLiteral("Wadarta iyo lacagta")));
    // A plain label, yet validate() registers it as a field so that an excessive total has a place
    // of its own for its message.
    total_ = kit::named(new QLabel(summary_), "stockIntakeTotal");
    totalError_ = kit::named(stockIntakeErrorLabel(summary_), "stockIntakeTotalError");
    summaryColumn->addWidget(total_);
    summaryColumn->addWidget(totalError_);
    paid_ = kit::named(new QLineEdit(summary_), "stock-paid");
    paid_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    kit::setPrefixText(paid_, QStringLiteral("$ "));
    paidError_ = addField(summaryColumn, QStringLiteral("Lacagta la bixiyay"), paid_);
    accountBox_ = kit::scrollingComboBox(summary_, "stock-account");
    accountError_ =
        addField(summaryColumn, QStringLiteral("Koontada laga bixiyay"), accountBox_, &payingOnly_);
    due_ = kit::named(new QLabel(summary_), "stockIntakeDue");
    summaryColumn->addWidget(due_);
    form->addWidget(summary_);

    save_ = kit::named(new QPushButton(this), "save-stock-intake");
    auto *saveRow = new QHBoxLayout;
    saveRow->setContentsMargins(16, 8, 16, 16);
    saveRow->addWidget(save_);
    layout->addLayout(saveRow);

    // activated comes from a choice by the user, not from setCurrentIndex(), so refilling the
    // boxes in refreshChoices() does not run these handlers.
    connect(branchBox_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            chooseBranch(branchBox_->itemData(index).toLongLong());
    });
    // Needs refresh() besides changed(), because receiving decides whether the supplier, date,
    // quantity, cost and summary are on show.
    connect(receive_, &QCheckBox::toggled, this, [this](bool on) {
        draft_.receiveStock = on;
        refresh();
        changed();
    });
    // The supplier and account boxes differ just in the draft member they set, so a pointer to
    // that member is passed along. Each handler copies the box and the member pointer, since the
    // loop variables are gone when it runs.
    for (auto [box, chosen] : {std::pair{supplierBox_, &StockIntakeDraft::supplierId},
                               std::pair{accountBox_, &StockIntakeDraft::accountId}})
        connect(box, &QComboBox::activated, this, [this, box = box, chosen = chosen](int index) {
            if (index < 0)
                return;
            draft_.*chosen = box->itemData(index).toLongLong();
            changed();
        });
    connect(date_, &QPushButton::clicked, this, [this] { scope_.launch(pickDay()); });
    connect(add_, &QPushButton::clicked, this, [this] { addLine(); });
    // textEdited reports typing and not setText(), so restoring the amount in init() starts no
    // write. refresh() is needed because the account field appears once the amount is above zero.
    connect(paid_, &QLineEdit::textEdited, this, [this](const QString &text) {
        draft_.paid = text;
        refresh();
        changed();
    });
    // The controller drives this page through its FormHost side. The button does not call save()
    // directly: it runs whatever handler setSubmit() has stored.
    form_ = new FormController(static_cast<FormHost *>(this));
    form_->setSubmit(QString(), [this] { scope_.launch(save()); });
    connect(save_, &QPushButton::clicked, this, [this] {
        if (onSubmit_)
            onSubmit_();
    });

    relabel();
    refresh();
    onFirstShow(this, [this] { scope_.launch(init()); });
}

// Writes the draft one last time if there is something to keep, then frees the line records. It
// does not wait for a running send, which works on copies and checks whether the page still
// exists.
StockIntakeScreen::~StockIntakeScreen() {
    // Cancelled first, so that the delayed write does not run on a page that is going away;
    // persist() below covers what it would have written.
    draftTimer_.reset();
    // What was typed since the last write is kept; a page still opening (or frozen on a draft it
    // cannot read) and a confirmed intake write nothing.
    if (!loading_ && !done_)
        persist();
    // The records are plain structures and not widgets. The widgets they point to are owned by
    // their Qt parents and go with the page.
    qDeleteAll(lines_);
}

// Fills the draft with defaults, replaces them with a stored draft if there is one, builds the
// line views and then loads the lists. loading_ becomes false only at the very end, so until then
// adding a line, saving and the final write in the destructor are all held back.
QCoro::Task<> StockIntakeScreen::init() {
    AuthProvider *auth = auth_.get();
    // Taken once, from the user signed in as the page opens; later writes and the send use this
    // same key. With an empty key persist() refuses to write.
    storageKey_ = stock_intake::storageKey(signedInUser(auth));
    // These defaults serve a new intake. A restored draft replaces them as a whole, so it brings
    // its own operation id, branch and date and is not taken for a new operation.
    draft_.operationId = workflowId();
    draft_.branchId = auth ? auth->currentUser().branchFor(auth->selectedBranchId()) : std::nullopt;
    draft_.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (const std::optional<QString> text = StockIntakeStore(storageKey_).text()) {
        std::optional<StockIntakeDraft> restored = StockIntakeDraft::restore(*text);
        if (!restored) {
            // The stored text stays as it is (it may hold a request awaiting confirmation): the page
            // stays on the notice and never writes over it.
            notice_ = stockIntakeCorruptText;
            refresh();
            co_return;
        }
        draft_ = std::move(*restored);
    }
    // The page keeps at least one line: an empty draft gets a blank one here, and removeLine()
    // refuses to take the last.
    if (draft_.lines.isEmpty())
        draft_.lines.append(StockIntakeLine::blank());
    paid_->setText(draft_.paid);
    // setChecked() emits toggled, whose handler would refresh the page and start a draft write in
    // the middle of opening. The signal is held back because the draft already has this value.
    receive_->blockSignals(true);
    receive_->setChecked(draft_.receiveStock);
    receive_->blockSignals(false);
    for (int i = 0; i < draft_.lines.size(); ++i)
        addLineView(i);
    // Fills the boxes from what the providers already hold; the call at the end repeats this with
    // the lists just read.
    refreshChoices();

    if (auth && auth->isSignedIn()) {
        // The three lists load together; each holder keeps its own failure, the notice covers one
        // that escapes it.
        BranchProvider *branches = branches_.get();
        SupplierProvider *suppliers = suppliers_.get();
        FinanceProvider *finance = finance_.get();
        // A QCoro task starts running when it is called, so the three reads overlap although they
        // are awaited in turn below. finishedTask() takes the place of a read that is not needed,
        // such as the branches for a user who is not an owner, so that the awaits stay the same in
        // each case.
        QCoro::Task<> branchRead = signedInUser(auth_).isOwner() && branches && branches->branches().isEmpty()
                                       ? branches->fetchBranches()
                                       : finishedTask();
        QCoro::Task<> supplierRead = suppliers ? suppliers->fetchSuppliers() : finishedTask();
        QCoro::Task<> accountRead = finance ? finance->fetchAccounts() : finishedTask();
        // All three results are collected before any is looked at, so a failed first read does not
        // leave the others unawaited. A failure adds a notice and the page still opens, with
        // whatever lists there are.
        const Attempted<void> branchesRead = co_await scope_.attempt(std::move(branchRead));
        const Attempted<void> suppliersRead = co_await scope_.attempt(std::move(supplierRead));
        const Attempted<void> accountsRead = co_await scope_.attempt(std::move(accountRead));
        if (!branchesRead || !suppliersRead || !accountsRead)
            notice_ = stockIntakeListsFailedText;
    }
    loading_ = false;
    refreshChoices();
    refresh();
}

// Returns false when there is no storage key or the store could not write. The delayed write in
// changed() tells the user of a failure; the destructor ignores the result.
bool StockIntakeScreen::persist() {
    if (storageKey_.isEmpty())
        return false;
    return StockIntakeStore(storageKey_).write(draft_);
}

// Drops a delayed write still waiting on the old clock, so a change not yet written waits for the
// next change or for the destructor. A null clock brings back the system one.
void StockIntakeScreen::setDraftClock(std::shared_ptr<OneShotClock> clock) {
    draftTimer_.reset();
    draftClock_ = clock ? std::move(clock) : OneShotClock::system();
}

// To be called after draft_ has been altered. The totals follow at once, while the write waits for
// a pause: with ten keys typed, each within draftDelayMs of the one before, the draft is written
// once, after the last.
void StockIntakeScreen::changed() {
    refreshTotals();
    // Each change starts the delay again (the timer it replaces is cancelled).
    draftTimer_ = draftClock_->start(std::chrono::milliseconds(draftDelayMs), [this] {
        if (!persist())
            showGlobalSnackBar(appText(this, stockIntakeDraftFailedText), true);
    });
}

void StockIntakeScreen::addLine() {
    if (draft_.lines.size() >= stock_intake::maxLines || isReadOnly() || loading_)
        return;
    // The draft line comes first because addLineView() reads it by index and ends in a refresh
    // that pairs each view with a draft line.
    draft_.lines.append(StockIntakeLine::blank());
    addLineView(static_cast<int>(draft_.lines.size()) - 1);
    refresh();
    changed();
}

// An index of -1, which a button gets when its view is no longer in lines_, is refused here along
// with the last remaining line.
void StockIntakeScreen::removeLine(int index) {
    if (draft_.lines.size() <= 1 || index < 0 || index >= draft_.lines.size() || isReadOnly())
        return;
    // Both lists lose the same index before refresh() runs. If just one did, the views below would
    // show and change the data of their neighbours.
    draft_.lines.removeAt(index);
    LineView *view = lines_.takeAt(index);
    // The click that leads here comes from a button inside this section, so destroying it at once
    // would destroy the sender during its own signal. It is hidden now because the deletion waits
    // for the event loop.
    view->section->hide();
    view->section->deleteLater(); // its widgets go after the present event
    delete view;
    refresh();
    changed();
}

// Builds the widgets of one line from the draft line at the index, which must already exist.
// Values are set before the signals are connected, so filling in a restored line does not count as
// an edit.
void StockIntakeScreen::addLineView(int index) {
    auto *view = new LineView;
    const StockIntakeLine &line = draft_.lines.at(index);
    QFrame *section = stockIntakeSection(linesColumn_->parentWidget(), "stockIntakeLine");
    view->section = section;
    auto *column = new QVBoxLayout(section);
    auto *head = new QHBoxLayout;
    view->title = new QLabel(section);
    view->remove = kit::named(new QToolButton(section), "stockIntakeRemove");
    view->remove->setText(QStringLiteral("✕"));
    head->addWidget(view->title, 1);
    head->addWidget(view->remove);
    column->addLayout(head);
    auto *kinds = new QHBoxLayout;
    view->isNew = new QRadioButton(section);
    view->isExisting = new QRadioButton(section);
    auto *kindGroup = new QButtonGroup(section);
    kindGroup->addButton(view->isNew);
    kindGroup->addButton(view->isExisting);
    (line.isNew ? view->isNew : view->isExisting)->setChecked(true);
    kinds->addWidget(view->isNew);
    kinds->addWidget(view->isExisting);
    kinds->addStretch();
    column->addLayout(kinds);

    view->name = kit::named(new QLineEdit(line.name, section), "stockIntakeName");
    view->name->setMaxLength(stock_intake::maxNameLength);
    view->nameError = addField(column, QStringLiteral("Magaca / midabka dharka"), view->name, &view->newOnly);
    view->unit = kit::scrollingComboBox(section, "stockIntakeUnit");
    for (const QString &unit : stockIntakeUnits)
        view->unit->addItem(unit, unit);
    // Keeps a unit that is not in the fixed list: the five known units take indexes 0 to 4 and the
    // extra one gets index 5, which is then selected. Without this the box would look empty
    // although the draft has a unit.
    if (line.unit && view->unit->findData(*line.unit) < 0)
        view->unit->addItem(*line.unit, *line.unit);
    view->unit->setCurrentIndex(line.unit ? view->unit->findData(*line.unit) : -1);
    view->unitError = addField(column, QStringLiteral("Halbeegga *"), view->unit, &view->newOnly);
    view->group = kit::named(new SearchPicker(section), "stockIntakeGroup");
    view->group->setCurrentText(line.category ? line.category->name : QString());
    view->groupError = addField(column, QStringLiteral("Qaybta / group-ka *"), view->group, &view->newOnly);
    view->item = kit::named(new SearchPicker(section), "stockIntakeItem");
    view->item->setCurrentText(line.existing ? stock_intake::existingLabel(*line.existing) : QString());
    view->itemError =
        addField(column, QStringLiteral("Raadi alaabta laantan"), view->item, &view->existingOnly);
    view->quantity = kit::named(new QLineEdit(line.quantity, section), "stockIntakeQuantity");
    view->quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    view->quantityError =
        addField(column, QStringLiteral("Tirada soo gashay"), view->quantity, &view->receivingOnly);
    view->cost = kit::named(new QLineEdit(line.cost, section), "stockIntakeCost");
    view->cost->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    kit::setPrefixText(view->cost, QStringLiteral("$ "));
    view->costError = addField(column, QStringLiteral("Qiimaha halbeegga"), view->cost, &view->receivingOnly);
    linesColumn_->addWidget(section);
    lines_.insert(index, view);

    // Each control finds its line by its view: indexes move when a line above is removed.
    auto lineOf = [this, view]() -> StockIntakeLine * {
        // The pointer is meant for immediate use. Adding or removing a line may move the elements
        // of the list, so each handler asks again instead of keeping it.
        const qsizetype at = lines_.indexOf(view);
        // Null once the line is removed, which makes late signals from its widgets do nothing. The
        // handlers test this before using the view, whose record is already deleted by then.
        return at < 0 ? nullptr : &draft_.lines[at];
    };
    connect(view->remove, &QToolButton::clicked, this,
            [this, view] { removeLine(static_cast<int>(lines_.indexOf(view))); });
    // One handler serves both buttons: they exclude each other, so choosing the existing kind
    // switches this one off and arrives here as false.
    connect(view->isNew, &QRadioButton::toggled, this, [this, lineOf](bool on) {
        if (StockIntakeLine *target = lineOf()) {
            target->isNew = on;
            refresh();
            changed();
        }
    });
    // Makes the handler for one text member of the line. It calls changed() without refresh(),
    // since typing a name, quantity or cost alters the totals at most and not which fields are
    // shown.
    auto typed = [this, lineOf](QString StockIntakeLine::*member) {
        return [this, lineOf, member](const QString &text) {
            if (StockIntakeLine *target = lineOf()) {
                target->*member = text;
                changed();
            }
        };
    };
    connect(view->name, &QLineEdit::textEdited, this, typed(&StockIntakeLine::name));
    connect(view->quantity, &QLineEdit::textEdited, this, typed(&StockIntakeLine::quantity));
    connect(view->cost, &QLineEdit::textEdited, this, typed(&StockIntakeLine::cost));
    connect(view->unit, &QComboBox::activated, this, [this, lineOf, view](int index) {
        StockIntakeLine *target = lineOf();
        if (!target || index < 0)
            return;
        target->unit = view->unit->itemData(index).toString();
        changed();
    });

    // Shared by the search, which fills it, and the choice, which reads it by index. Shared
    // ownership lets a search still running finish its work after the picker and its handlers are
    // gone.
    auto groups = std::make_shared<QList<InventoryCategory>>();
    view->group->setSearch([this, groups](QString text) {
        return stockIntakeGroupEntries(QPointer<AuthProvider>(auth_.get()), std::move(text), groups);
    });
    connect(view->group, &SearchPicker::chosen, this, [this, lineOf, groups](const QVariant &value) {
        StockIntakeLine *target = lineOf();
        const int at = value.toInt();
        if (!target || at < 0 || at >= groups->size())
            return;
        target->category = groups->at(at);
        changed();
    });
    auto items = std::make_shared<QList<stock_intake::ExistingChoice>>();
    // The branch is read at each search and not when the line is built, so a search after
    // chooseBranch() looks in the new branch.
    view->item->setSearch([this, items](QString text) {
        return stockIntakeItemEntries(QPointer<AuthProvider>(auth_.get()), draft_.branchId, std::move(text),
                                      items);
    });
    connect(view->item, &SearchPicker::chosen, this, [this, lineOf, items](const QVariant &value) {
        StockIntakeLine *target = lineOf();
        const int at = value.toInt();
        if (!target || at < 0 || at >= items->size())
            return;
        target->existing = items->at(at).map;
        changed();
    });
    // The captions made above have no text until now. relabel() sets them and ends in refresh(),
    // which also shows or hides the fields that suit this line.
    relabel();
}

void StockIntakeScreen::chooseBranch(std::optional<qint64> branchId) {
    if (isReadOnly())
        return;
    draft_.branchId = branchId;
    // Suppliers, accounts and materials belong to a branch; new materials' names, units and groups
    // do not.
    draft_.supplierId.reset();
    draft_.accountId.reset();
    for (int i = 0; i < draft_.lines.size(); ++i) {
        draft_.lines[i].existing.reset();
        // Clears the text left in the picker, which would otherwise still name a material the
        // draft has just dropped.
        if (i < lines_.size())
            lines_.at(i)->item->setCurrentText({});
    }
    refreshChoices();
    changed();
}

// Ignores an invalid day. The text form used here is the one pickDay() parses again, so the two
// formats have to stay alike.
void StockIntakeScreen::setDate(const QDate &day) {
    if (!day.isValid() || isReadOnly())
        return;
    draft_.date = day.toString(QStringLiteral("yyyy-MM-dd"));
    refresh();
    changed();
}

QCoro::Task<> StockIntakeScreen::pickDay() {
    const QDate today = QDate::currentDate();
    const QDate shown = QDate::fromString(draft_.date, QStringLiteral("yyyy-MM-dd"));
    DatePickerOptions options;
    // A stored day that cannot be parsed, or that lies after today, is replaced by today, because
    // the picker's last selectable day is today. The draft itself changes only if a day is picked.
    options.initialDate = shown.isValid() && shown <= today ? shown : today;
    options.firstDate = QDate(2020, 1, 1);
    options.lastDate = today;
    const std::optional<QDate> picked = co_await scope_(pickDate(this, options));
    if (picked)
        setDate(*picked);
}

// Remembers the label with its untranslated text and leaves the label blank. relabel() translates
// from that text each time, so a later relabel() does not translate a translation.
QLabel *StockIntakeScreen::caption(QLabel *label, const QString &text) {
    captions_.append({label, text});
    return label;
}

// Stacks caption, field and message in the column and returns the message label for validate() to
// use. The column must already be set on a widget, because that widget becomes the parent of the
// new labels.
QLabel *StockIntakeScreen::addField(QVBoxLayout *column, const QString &text, QWidget *field,
                                    QList<QWidget *> *shownWith) {
    QWidget *parent = column->parentWidget();
    QLabel *label = caption(new QLabel(parent), text);
    QLabel *error = stockIntakeErrorLabel(parent);
    column->addWidget(label);
    column->addWidget(field);
    column->addWidget(error);
    // The message label is left out of the group on purpose: showing the group must not bring up
    // an empty or outdated message. refresh() gets the messages separately and just hides them.
    if (shownWith)
        *shownWith << label << field;
    return error;
}

// Sets the texts that do not depend on the draft and hands over to refresh() for those that do. It
// runs on a theme notification and after each new line view.
void StockIntakeScreen::relabel() {
    bar_->setParams({.title = appText(this, QStringLiteral("Alaab + stock hal mar"))});
    // The captions of removed lines are gone.
    captions_.removeIf([](const auto &entry) { return entry.first.isNull(); });
    for (const auto &[label, text] : std::as_const(captions_))
        label->setText(appText(this, text));
    receive_->setText(appText(this, QStringLiteral("Tirada iyo iibka diiwaangeli")));
    add_->setText(QStringLiteral("+ ") + appText(this, QStringLiteral("Ku dar item kale")));
    pendingBox_->setText(
        appText(this, QStringLiteral("Codsi jawaab sugaya: xogta waa la ilaaliyay. Taabo dib u tijaabi.")));
    for (LineView *view : lines_) {
        view->remove->setToolTip(appText(this, QStringLiteral("Ka saar")));
        view->isNew->setText(appText(this, QStringLiteral("Alaab cusub")));
        view->isExisting->setText(appText(this, QStringLiteral("Alaab jirta")));
        view->group->setPlaceholder(QStringLiteral("Qaybta / group-ka *"));
        view->item->setPlaceholder(QStringLiteral("Raadi alaabta laantan"));
    }
    refresh();
}

// Rebuilds the three boxes from the providers and selects again what the draft holds. A chosen id
// missing from a list leaves its box blank but stays in the draft, so a restored supplier is
// selected once the suppliers have been read.
void StockIntakeScreen::refreshChoices() {
    const QSignalBlocker branchBlock(branchBox_);
    branchBox_->clear();
    if (BranchProvider *branches = branches_.get())
        for (const Branch &branch : branches->branches())
            branchBox_->addItem(branch.name, branch.id);
    branchBox_->setCurrentIndex(draft_.branchId ? branchBox_->findData(*draft_.branchId) : -1);

    const QSignalBlocker supplierBlock(supplierBox_);
    supplierBox_->clear();
    if (SupplierProvider *suppliers = suppliers_.get())
        for (const Supplier &supplier : suppliers->suppliers())
            if (!supplier.branchId || supplier.branchId == draft_.branchId)
                supplierBox_->addItem(supplier.name, supplier.id);
    supplierBox_->setCurrentIndex(draft_.supplierId ? supplierBox_->findData(*draft_.supplierId) : -1);

    const QSignalBlocker accountBlock(accountBox_);
    accountBox_->clear();
    if (FinanceProvider *finance = finance_.get())
        for (const FinancialAccount &account : finance->getAccountsForBranch(draft_.branchId))
            if (account.isActive)
                accountBox_->addItem(account.accountName, account.id);
    accountBox_->setCurrentIndex(draft_.accountId ? accountBox_->findData(*draft_.accountId) : -1);
    refresh();
}

// Kept apart from refresh() so that changed() can update the figures at each key without going
// through the whole page.
void StockIntakeScreen::refreshTotals() {
    const std::optional<qint64> total = draft_.totalCents();
    total_->setText(appText(this, QStringLiteral("Wadarta")) + QStringLiteral(": $") +
                    stockIntakeFigure(total));
    // Multiplying by "1" turns the typed amount into cents by the same route as a line total, and
    // text that gives no amount counts as 0. With a total of 5000 cents and 2000 paid, 3000 remain
    // due; without a total the debt shows as a dash.
    const qint64 paid = stock_intake::lineTotalCents(draft_.paid, QStringLiteral("1")).value_or(0);
    due_->setText(appText(this, QStringLiteral("Deynta iibiyaha")) + QStringLiteral(": $") +
                  stockIntakeFigure(total ? std::optional<qint64>(*total - paid) : std::nullopt));
}

// Brings the widgets in line with draft_, notice_, loading_ and the saving state. It changes none
// of these and starts no write, so it can be called as often as needed, but lines_ must not be
// longer than draft_.lines.
void StockIntakeScreen::refresh() {
    centre_->setVisible(loading_);
    // A notice set while the page is still loading appears here, since the scrolled part is hidden
    // then. That is where an unreadable draft is reported, as loading_ stays true in that case.
    centre_->setText(notice_ ? appText(this, *notice_) : appText(this, QStringLiteral("Waa la furayaa...")));
    scroll_->setVisible(!loading_);
    noticeLabel_->setVisible(notice_.has_value());
    noticeLabel_->setText(notice_ ? appText(this, *notice_) : QString());
    pendingBox_->setVisible(draft_.pending.has_value() && !isSaving());
    editable_->setEnabled(!isReadOnly());

    // A group of captioned fields shows as one; a message shows only under a field that shows.
    const auto showGroup = [](const QList<QWidget *> &group, bool shown,
                              std::initializer_list<QLabel *> errors) {
        for (QWidget *widget : group)
            widget->setVisible(shown);
        if (!shown)
            for (QLabel *error : errors)
                error->hide();
    };
    showGroup(ownerOnly_, signedInUser(auth_).isOwner(), {});
    const bool receiving = draft_.receiveStock;
    showGroup(receivingOnly_, receiving, {supplierError_});
    date_->setText(QStringLiteral("📅 ") + draft_.date);
    for (int i = 0; i < lines_.size(); ++i) {
        LineView *view = lines_.at(i);
        const StockIntakeLine &line = draft_.lines.at(i);
        view->title->setText(appText(this, QStringLiteral("Alaab")) + u' ' + QString::number(i + 1));
        view->remove->setEnabled(lines_.size() > 1);
        // With receiving off a line can no longer be switched to an existing material. A line that
        // already is one stays so, and save() then refuses the intake.
        view->isExisting->setEnabled(receiving);
        showGroup(view->newOnly, line.isNew, {view->nameError, view->unitError, view->groupError});
        showGroup(view->existingOnly, !line.isNew, {view->itemError});
        showGroup(view->receivingOnly, receiving, {view->quantityError, view->costError});
    }
    add_->setEnabled(lines_.size() < stock_intake::maxLines);
    summary_->setVisible(receiving);
    showGroup(payingOnly_, stockIntakePaysSomething(draft_.paid), {accountError_});
    refreshTotals();

    const bool saving = isSaving();
    // Does not ask isReadOnly(): the button has to work while a pending request is waiting, and
    // its label then says that the same request is sent again.
    save_->setEnabled(!loading_ && !saving);
    const QString label =
        draft_.pending ? QStringLiteral("Dib u tijaabi isla codsiga") : QStringLiteral("Keydi dhammaan");
    save_->setText((saving ? QStringLiteral("⏳ ") : QStringLiteral("💾 ")) + appText(this, label));
}

// Checks the draft under the same conditions by which refresh() shows the fields, so that a
// message does not land on a hidden one. An empty message means the check passes.
bool StockIntakeScreen::validate() {
    // The checks are built afresh each time because the lines, their kind and the receiving choice
    // may have changed since the last attempt.
    delete validation_;
    validation_ = new FormValidation(this);
    // The draft stays as it is while the checks run: each message is known when its field is added.
    const auto check = [this](QWidget *field, QLabel *error, const QString &message) {
        validation_->add(
            field, [message] { return message; }, error);
    };
    const bool receiving = draft_.receiveStock;
    if (signedInUser(auth_).isOwner())
        check(branchBox_, branchError_, draft_.branchId ? QString() : QStringLiteral("Dooro laan"));
    if (receiving)
        check(supplierBox_, supplierError_, draft_.supplierId ? QString() : QStringLiteral("Dooro iibiyaha"));
    for (int i = 0; i < lines_.size(); ++i) {
        const LineView *view = lines_.at(i);
        const StockIntakeLine &line = draft_.lines.at(i);
        if (line.isNew) {
            check(view->name, view->nameError,
                  line.name.trimmed().isEmpty() ? QStringLiteral("Geli magaca") : QString());
            check(view->unit, view->unitError,
                  !line.unit || line.unit->trimmed().isEmpty() ? QStringLiteral("Dooro halbeegga alaabta")
                                                               : QString());
            check(view->group, view->groupError,
                  !line.category || line.category->id < 1 ? QStringLiteral("Dooro group-ka alaabtu galayso")
                                                          : QString());
        } else {
            check(view->item, view->itemError,
                  !line.existing ? QStringLiteral("Dooro alaab")
                  : !stock_intake::existingComplete(*line.existing)
                      ? QStringLiteral(
                            "Alaabtan halbeeg/group ayaa ka maqan. Ka sax liiska alaabta marka hore.")
                      : QString());
        }
        if (receiving) {
            check(view->quantity, view->quantityError,
                  stockIntakeMessage(stock_intake::checkNumber(line.quantity, true)));
            check(view->cost, view->costError,
                  stockIntakeMessage(stock_intake::checkNumber(line.cost, false)));
        }
    }
    if (receiving) {
        // A total beyond any amount is refused under the total itself, whatever is paid.
        const std::optional<qint64> total = draft_.totalCents();
        check(total_, totalError_, total ? QString() : QStringLiteral("Wadarta aad bay u badan tahay"));
        QString paidMessage = stockIntakeMessage(stock_intake::checkNumber(draft_.paid, false));
        const std::optional<qint64> paid = stock_intake::amountCents(draft_.paid);
        // Compared only when both amounts are known and the number itself is fine, so a malformed
        // number keeps its own message. With a total of 5000 cents, 6000 paid is refused and 5000
        // is accepted.
        if (paidMessage.isEmpty() && total && paid && *paid > *total)
            paidMessage = QStringLiteral("Lacagtu kama badnaan karto wadarta");
        check(paid_, paidError_, paidMessage);
        if (stockIntakePaysSomething(draft_.paid))
            check(accountBox_, accountError_, draft_.accountId ? QString() : QStringLiteral("Dooro koonto"));
    }
    if (validation_->validate())
        return true;
    FormValidation *checks = validation_;
    // Looks for the first field with an error in the order of the form and scrolls it into view,
    // since in a long intake it may be out of sight.
    if (QWidget *first = form_errors::firstWithin(
            editable_, [checks](const QWidget *widget) { return checks->hasError(widget); }))
        form_errors::revealSoon(first, 0.2);
    return false;
}

// Without a pending request the draft is validated and turned into one. With one, validation and
// building are skipped and the stored request goes out again. A call while the page is loading or
// already saving does nothing.
QCoro::Task<> StockIntakeScreen::save() {
    if (loading_ || isSaving())
        co_return;
    if (!draft_.pending) {
        if (!validate())
            co_return;
        // Without receiving, the intake registers new names and nothing else. If the second of
        // three lines is an existing material, the user is told and the page returns before a
        // pending request is made, so the draft can still be edited.
        if (!draft_.receiveStock)
            for (const StockIntakeLine &line : draft_.lines)
                if (!line.isNew) {
                    showGlobalSnackBar(appText(this, QStringLiteral("Magacyo keliya: geli alaab cusub.")),
                                       true);
                    co_return;
                }
        // From here on the request is fixed: a later attempt sends this one and does not build
        // another from the fields.
        draft_.pending = draft_.request();
    }
    AuthProvider *auth = auth_.get();
    if (!auth || !auth->isSignedIn())
        co_return;
    // A delayed write firing during the send would write to the same stored draft that the send
    // works with, so it is cancelled first.
    draftTimer_.reset();
    // Carries the result from sendIntake() to the step that shows the message. Both hold it, so it
    // remains valid even if the page closes in between.
    const auto ended = std::make_shared<StockIntakeSendResult>();
    const QPointer<SupplierProvider> suppliers = suppliers_.get();
    const QPointer<FinanceProvider> finance = finance_.get();
    // Built before the submit: GCC 12 destroys temporaries of an awaited expression twice.
    std::function<QCoro::Task<WriteOutcome>()> request =
        [page = QPointer<StockIntakeScreen>(this), store = StockIntakeStore(storageKey_), draft = draft_,
         session = QPointer<AuthProvider>(auth),
         ended] { return sendIntake(page, store, draft, session, ended); };
    FormSaveSteps steps{.close = true,
                        .reread = [suppliers, finance] { return stockIntakeReread(suppliers, finance); },
                        .saved = [ended] { showGlobalSnackBar(ended->message); }};
    QCoro::Task<> saving = form_->submitAndWait(std::move(request), std::move(steps));
    co_await std::move(saving);
}

// Takes everything by value, so the coroutine owns its copies for as long as it runs, and reaches
// the page only through a QPointer. The result goes into ended, back to the page if it still
// exists, and into the outcome returned to the form controller.
QCoro::Task<WriteOutcome> StockIntakeScreen::sendIntake(QPointer<StockIntakeScreen> page,
                                                        StockIntakeStore store, StockIntakeDraft draft,
                                                        QPointer<AuthProvider> auth,
                                                        std::shared_ptr<StockIntakeSendResult> ended) {
    try {
        QCoro::Task<StockIntakeSendResult> sending = store.send(draft, auth.data());
        *ended = co_await std::move(sending);
    } catch (...) {
        // No answer that tells how it ended: the request stays, to be sent again as it is.
        ended->kind = StockIntakeSendResult::Kind::Unconfirmed;
        ended->pending = draft.pending;
        ended->message = StockIntakeStore::unconfirmedText;
    }
    // The page may have been destroyed during the await. If it is there, a result without a
    // pending request clears the page's own, and the next save() validates and builds a new one.
    if (page) {
        page->draft_.pending = ended->pending;
        // Tells the destructor not to write the draft of a confirmed intake back into storage.
        page->done_ = ended->kind == StockIntakeSendResult::Kind::Confirmed;
    }
    // Three outcomes are told apart: confirmed is saved; not confirmed but with a request still
    // pending is unknown; not confirmed with nothing pending is a plain failure.
    if (ended->kind == StockIntakeSendResult::Kind::Confirmed)
        co_return WriteOutcome::saved();
    // Still awaiting confirmation: it may have been applied, and is only ever sent again as it is.
    co_return ended->pending ? WriteOutcome::unknown(ended->message) : WriteOutcome::failed(ended->message);
}

void StockIntakeScreen::setSubmit(const QString &label, std::function<void()> onSubmit) {
    (void)label; // the button says whether it sends a new request or the pending one again
    onSubmit_ = std::move(onSubmit);
}

// The controller holds the saving state and the page keeps no copy of it. While there is no
// controller the page counts as not saving.
bool StockIntakeScreen::isSaving() const { return form_ && form_->isSubmitting(); }

// The argument is not needed, as refresh() asks isSaving() for the state and then updates the
// button, the pending box and the fields.
void StockIntakeScreen::setSaving(bool saving) {
    (void)saving;
    refresh();
}

void StockIntakeScreen::setErrorText(const QString &text) {
    // An empty text clears the notice, and so removes the label instead of leaving it blank. The
    // same notice_ also carries the messages set by init(), so a new text replaces those.
    notice_ = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    refresh();
}
