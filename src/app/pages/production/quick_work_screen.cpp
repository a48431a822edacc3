/*
 * Lets staff tick production tasks, give quantities and a worker, and send the choice as one
 * confirmed request to assign or complete them. load() fills tasks_ and the cards, ticks and typed
 * quantities go into selected_, and refresh() derives what the widgets show from these fields.
 * act() checks the selection, asks for confirmation and builds operation_, which send() delivers.
 * operation_ stays set after an unconfirmed answer and blocks a new act() until a retry ends as
 * applied or rejected. init() has to run first, as it sets the key the request is stored under.
 */
#include "pages/production/quick_work_screen.h"

#include "core/error_text.h"
#include "core/format.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/user.h"
#include "data/pending_operations.h"
#include "data/production/production_history.h"
#include "data/production/production_service.h"
#include "data/production/quick_work.h"
#include "pages/production/staff_picker.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/kit/app_text_field.h"
#include "ui/async/busy_bar.h"
#include "ui/async/first_show.h"
#include "ui/kit/framed_block.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/scroll_column.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/pop_guard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Shown both when setTicked() refuses a tick and when act() finds that the selection breaks the
// rule.
const QString QuickWorkScreen::branchRuleText =
    QStringLiteral("Hal laan shaqadeeda mar kasta dooro; ugu badnaan 100 shaqo.");

namespace {

// The two mode strings serve three purposes: they are the values of mode_, they go to
// quick_work::tasks() as the filter, and they end the object names by which modeButton() finds the
// segments.
const QString quickWorkUnassigned = QStringLiteral("unassigned");
const QString quickWorkAssigned = QStringLiteral("assigned");
const QString quickWorkPendingText =
    QStringLiteral("Xogta waa la ilaaliyay. Ku celi isla codsiga si aan laba jeer loo xisaabin.");
const QString quickWorkCompleteNote =
    QStringLiteral("Lacagtani waa xisaab gudaha wallet-ka. EVC dhab ah ma baxayo.");
const QString quickWorkUnconfirmedText = QStringLiteral("Jawaabta lama xaqiijin. Ku celi isla codsiga.");

} // namespace

// The widgets of one task row. The card at index i belongs to tasks_ at index i; the check box
// handler and refresh() both rely on that pairing.
struct QuickWorkScreen::TaskCard {
    QFrame *frame = nullptr;
    QCheckBox *check = nullptr;
    QLabel *title = nullptr;
    QLabel *subtitle = nullptr;
    // Null in the assigned mode and for a task without an id, so it has to be checked before use.
    AppTextField *quantity = nullptr;
    qint64 taskId = 0;
    // Tells a missing id apart from an id of 0. A row without an id cannot be ticked.
    bool hasId = false;
};

// Builds the widgets once, most of them without text. refresh() supplies the texts and states, so
// a new widget that changes with state needs its line there too.
QuickWorkScreen::QuickWorkScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QuickWorkScreen"));
    auth_ = watch<AuthProvider>(this, {});
    // The condition is sending_ alone. A request that merely waits for its retry does not hold the
    // page, because init() picks it up again at the next opening.
    guardPopWhile(this, [this] { return sending_; });
    QVBoxLayout *layout = kit::column(this, 0);
    // Made before the bar, which takes it as an action here and again in refresh().
    refresh_ = kit::named(kit::iconButton(kitIcon(KitIcon::refresh), QString(), this), "quickWorkRefresh");
    connect(refresh_, &QToolButton::clicked, this, [this] { scope_.launch(load(false)); });
    bar_ = new PageAppBar({.actions = {refresh_}}, this);
    layout->addWidget(bar_);

    // The request awaiting confirmation is pinned over the list, so that it is seen wherever the
    // list is scrolled when an answer is lost.
    auto *pendingFrame = kit::framedBlock(this, "quickWorkPending");
    pendingPanel_ = pendingFrame;
    QVBoxLayout *pendingColumn = kit::column(pendingFrame, -1, {12, 12, 12, 12});
    QLabel *pendingTitle = kit::wrappedLabel(pendingFrame, "quickWorkPendingTitle");
    kit::textFollowsTheme(pendingTitle, QStringLiteral("Codsi jawaab sugaya"), &ColorScheme::onErrorContainer,
                          kit::font(TextStyle::titleMedium, 600));
    QLabel *pendingText = kit::wrappedLabel(pendingFrame, "quickWorkPendingText");
    kit::textFollowsTheme(pendingText, quickWorkPendingText, &ColorScheme::onErrorContainer,
                          kit::font(TextStyle::bodyMedium));
    // No click handler is connected here: refresh() passes the callback together with the label
    // and the loading state.
    retry_ = kit::named(new AppButton({}, pendingFrame), "quickWorkRetry");
    pendingColumn->addWidget(pendingTitle);
    pendingColumn->addWidget(pendingText);
    pendingColumn->addWidget(retry_);
    auto *pendingRow = kit::nestedRow(-1, {16, 8, 16, 0});
    pendingRow->addWidget(pendingFrame);
    layout->addLayout(pendingRow);

    const kit::ScrollColumn scrolling = kit::scrollColumn(this, {16, 16, 16, 16}, 12);
    scroll_ = scrolling.scroll;
    QWidget *body = scrolling.body;
    QVBoxLayout *column = scrolling.column;
    layout->addWidget(scroll_, 1);

    auto *noticeFrame = kit::framedBlock(body, "quickWorkNotice");
    QHBoxLayout *noticeRow = kit::row(noticeFrame, -1, {12, 10, 12, 10});
    QLabel *walletIcon = kit::plainLabel(noticeFrame, "quickWorkWalletIcon");
    walletIcon->setFixedSize(24, 24);
    kit::pixmapFollowsTheme(walletIcon, kitIcon(KitIcon::wallet), 24, &ColorScheme::primary);
    noticeRow->addWidget(walletIcon, 0, Qt::AlignTop);
    QLabel *notice = kit::wrappedLabel(noticeFrame, "quickWorkNoticeText");
    kit::textFollowsTheme(
        notice, QStringLiteral("Dhammee = lacagta ku xisaabi wallet-ka shaqaalaha. EVC dhab ah ma baxayo."),
        &ColorScheme::onPrimaryContainer, kit::font(TextStyle::bodyMedium));
    noticeRow->addWidget(notice, 1);
    column->addWidget(noticeFrame);

    modeSwitch_ = kit::named(new QWidget(body), "quickWorkModeSwitch");
    QHBoxLayout *modeRow = kit::row(modeSwitch_, 0);
    auto *modeGroup = new QButtonGroup(this);
    modeGroup->setExclusive(true);
    for (const QString &mode : {quickWorkUnassigned, quickWorkAssigned}) {
        auto *segment = kit::outlinedButton(QString(), {}, modeSwitch_);
        segment->setObjectName(QStringLiteral("quickWorkMode_") + mode);
        segment->setCheckable(true);
        modeGroup->addButton(segment);
        modeRow->addWidget(segment, 1);
        // clicked is not emitted by setChecked(), so refresh() can set the segments without
        // calling setMode() again.
        connect(segment, &QPushButton::clicked, this, [this, mode] { setMode(mode); });
    }
    column->addWidget(modeSwitch_);

    search_ = kit::named(new AppTextField({}, body), "quickWorkSearch");
    // Typing alone starts no search. load() reads the field itself, so the refresh button and a
    // change of mode also apply the text that stands in it.
    connect(search_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!isBusy())
            scope_.launch(load(false));
    });
    column->addWidget(search_);

    progress_ = kit::busyBar(body, "quickWorkProgress", 4);
    column->addWidget(progress_);
    errorLabel_ = kit::wrappedLabel(body, "quickWorkError");
    empty_ = kit::wrappedLabel(body, "quickWorkEmpty");
    count_ = kit::wrappedLabel(body, "quickWorkCount");
    column->addWidget(errorLabel_);
    column->addWidget(empty_);
    column->addWidget(count_);
    cards_.placeIn(column, 8);
    loadMore_ = kit::named(kit::textButton(QString(), {}, body), "quickWorkLoadMore");
    connect(loadMore_, &QPushButton::clicked, this, [this] { scope_.launch(load(true)); });
    column->addWidget(loadMore_);
    column->addStretch(1);

    // The worker choice stands in the bottom bar over the buttons it serves, in view however long
    // the list is.
    auto *bottom = kit::named(new QWidget(this), "quickWorkBottomBar");
    QVBoxLayout *bottomColumn = kit::column(bottom, 8, {16, 8, 16, 16});
    typeNotice_ = kit::wrappedLabel(bottom, "quickWorkTypeNotice");
    bottomColumn->addWidget(typeNotice_);
    worker_ = kit::named(kit::outlinedButton(QString(), kitIcon(KitIcon::person), bottom), "quickWorkWorker");
    connect(worker_, &QPushButton::clicked, this, [this] { scope_.launch(chooseWorker()); });
    bottomColumn->addWidget(worker_);
    auto *bottomRow = kit::nestedRow(12);
    bottomColumn->addLayout(bottomRow);
    primary_ = kit::named(kit::outlinedButton(QString(), {}, bottom), "quickWorkAssign");
    connect(primary_, &QPushButton::clicked, this, [this] { scope_.launch(act(QStringLiteral("assign"))); });
    // What this button does depends on the mode, so its callback comes from refresh(), while the
    // button before it is fixed to "assign".
    secondary_ = kit::named(new AppButton({}, bottom), "quickWorkComplete");
    bottomRow->addWidget(primary_, 1);
    bottomRow->addWidget(secondary_, 1);
    layout->addWidget(bottom);

    // The frames are styled here because refresh() colours only the labels. Cards made later get
    // their frame style in rebuildCards().
    kit::bindTheme(this, [this, noticeFrame, pendingFrame] {
        const ColorScheme &c = kit::colors(this);
        kit::styleFramedBlock(noticeFrame, c.primaryContainer, c.primaryContainer);
        kit::styleFramedBlock(pendingFrame, c.errorContainer, c.error);
        for (TaskCard *card : cards_.cards())
            kit::styleFramedBlock(card->frame, c.surfaceContainerLow, c.outlineVariant);
        refresh();
    });
    // init() can start a request, so a page that is built but not shown loads nothing.
    onFirstShow(this, [this] { init(); });
}

// Defined in this file, after TaskCard is complete, for the member that holds the cards.
QuickWorkScreen::~QuickWorkScreen() = default;

QString QuickWorkScreen::pendingKey(const SessionUser &user) { return quick_work::pendingKey(user); }

// The roles that may switch between the two modes. Any other role is put into the assigned mode by
// init() and kept there by setMode().
bool QuickWorkScreen::manager() const {
    const Role role = signedInUser(auth_).role;
    return role == Role::Owner || role == Role::BranchManager || role == Role::Admin;
}

void QuickWorkScreen::init() {
    // The key of the signed-in user's pending request; workers see only their assigned tasks.
    AuthProvider *auth = auth_.get();
    // Taken once, so that each later send() stores its request under the same key that is looked
    // up here.
    key_ = pendingKey(signedInUser(auth));
    if (!manager())
        mode_ = quickWorkAssigned;
    const auto stored = quick_work::pending(key_);
    // With an unreadable record the page starts no load, and act() refuses while unreadable_ is
    // set, so no new request is begun beside the old one.
    if (stored.unreadable()) {
        // The stored text stays where it is: it may be the only record of an operation.
        unreadable_ = true;
        // No load follows on this path, so the flag is cleared here instead of by load().
        loading_ = false;
        error_ = QStringLiteral("Codsiga sugaya lama akhrin karo.");
        refresh();
        return;
    }
    // A request left from an earlier visit is taken up again: its panel appears with the retry
    // button, and the list is loaded beneath it.
    if (stored.operation)
        operation_ = *stored.operation;
    scope_.launch(load(false));
}

// The branch a task counts under: its own, else the branch selected in the session, else the
// user's own branch. An owner has no such last resort, so for an owner with no branch selected a
// task without a branch yields nothing and setTicked() refuses it.
std::optional<qint64> QuickWorkScreen::taskBranch(const QuickWorkTask &task) const {
    if (task.branchId)
        return task.branchId;
    AuthProvider *auth = auth_.get();
    if (!auth)
        return std::nullopt;
    if (const auto current = auth->selectedBranchId())
        return current;
    const SessionUser user = auth->currentUser();
    if (user.isOwner())
        return std::nullopt;
    return user.branchId;
}

// The pointer leads into tasks_ and holds only until the list changes, so it must not be kept
// across a co_await. A task without an id matches no number.
const QuickWorkTask *QuickWorkScreen::taskById(qint64 taskId) const {
    for (const QuickWorkTask &task : tasks_)
        if (task.id == taskId)
            return &task;
    return nullptr;
}

// The distinct branches of the ticked tasks, in the order of ticking. A tick whose task is not
// loaded or has no branch adds nothing, so the result can be empty although something is ticked.
QList<qint64> QuickWorkScreen::selectedBranches() const {
    QList<qint64> branches;
    for (const auto &[taskId, quantity] : selected_) {
        const QuickWorkTask *task = taskById(taskId);
        if (!task)
            continue;
        if (const auto branch = taskBranch(*task); branch && !branches.contains(*branch))
            branches.append(*branch);
    }
    return branches;
}

// The distinct task types of the ticks. Unlike in selectedBranches(), a tick whose task is not
// loaded still counts, as an empty type, so together with a known type it makes two.
QStringList QuickWorkScreen::selectedTaskTypes() const {
    QStringList types;
    for (const auto &[taskId, quantity] : selected_) {
        const QuickWorkTask *task = taskById(taskId);
        const QString type = task ? task->taskType : QString();
        if (!types.contains(type))
            types.append(type);
    }
    return types;
}

// Keeps two cases apart: -1 means not ticked, 0 means ticked with a quantity that was not
// accepted. Test for >= 0 to learn whether a task is ticked.
int QuickWorkScreen::selectedQuantity(qint64 taskId) const {
    for (const auto &[id, quantity] : selected_)
        if (id == taskId)
            return quantity;
    return -1;
}

// Looks for the 0 that setQuantity() stores in place of an unacceptable entry.
bool QuickWorkScreen::hasInvalidQuantity() const {
    return std::any_of(selected_.cbegin(), selected_.cend(),
                       [](const auto &entry) { return entry.second == 0; });
}

// The pay shown in the confirmation. A task's cost stands for its whole open quantity, so a part
// earns its share: a cost of 12 for 8 open pieces gives 3 when 2 are ticked. A quantity of 0 adds
// nothing.
Money QuickWorkScreen::totalPay() const {
    Money total;
    for (const auto &[taskId, ticked] : selected_) {
        const QuickWorkTask *task = taskById(taskId);
        if (!task || ticked < 0)
            continue;
        const Money whole = task->cost;
        const qint64 open = task->quantity;
        // A task without an open quantity pays nothing rather than dividing by zero.
        if (open <= 0)
            continue;
        total += whole.scaled(ticked, open);
    }
    return total;
}

// Reads one page of tasks. load(false) starts over and drops the tasks, the ticks and the worker;
// load(true) appends the next page and keeps them. Without a session it returns before it changes
// anything.
QCoro::Task<> QuickWorkScreen::load(bool more) {
    AuthProvider *auth = auth_.get();
    if (!auth || !auth->isSignedIn())
        co_return;
    // The read holds a QPointer, so if the provider is destroyed before the read runs, it passes
    // on null and not a dangling pointer.
    const QPointer<AuthProvider> session(auth);
    const std::optional<qint64> branchId = auth->selectedBranchId();
    loading_ = true;
    error_.reset();
    if (!more) {
        currentPage_ = 1;
        tasks_.clear();
        selected_.clear();
        workerId_.reset();
        workerName_.reset();
        rebuildCards();
    }
    refresh();
    // currentPage_ moves only when an answer arrives. If page 3 fails after page 2, the next
    // attempt asks for page 3 again.
    const int page = more ? currentPage_ + 1 : 1;
    // Mode and search text are copied before the wait, so the request keeps the values it was
    // started with.
    const QString mode = mode_;
    const QString search = search_->text();
    // A newer load abandons this one: its answer never lands.
    const LatestRequest<QuickWorkTaskPage>::Read read = [=](const std::shared_ptr<ApiCancellation> &) {
        return quick_work::tasks(session.data(), branchId, mode, page, search);
    };
    QCoro::Task<QuickWorkTaskPage> latest = tasksRead_.run(read);
    const Attempted<QuickWorkTaskPage> answer = co_await scope_.attempt(std::move(latest));
    // Returns without clearing loading_ or refreshing: the newer load that replaced this one now
    // owns that state.
    if (endedWith<ApiRequestCancelled>(answer.failure))
        co_return;
    if (answer.value) {
        tasks_.append(answer.value->tasks);
        currentPage_ = answer.value->currentPage;
        lastPage_ = answer.value->lastPage;
        rebuildCards();
    }
    // A success clears the old error. A failure leaves tasks_ alone, so a failed next page keeps
    // the rows already listed.
    error_ = answer ? std::nullopt : std::optional<QString>(errorTextOf(answer.failure));
    loading_ = false;
    refresh();
}

// Returns true when the row is in the asked state, even if it already was. It returns false for an
// index out of range, while busy, for a task without an id, and when the selection rule refuses
// the tick.
bool QuickWorkScreen::setTicked(int index, bool ticked) {
    if (index < 0 || index >= tasks_.size() || isBusy())
        return false;
    const QuickWorkTask &task = tasks_.at(index);
    const std::optional<qint64> id = task.id;
    if (!id)
        return false;
    const bool isTicked = selectedQuantity(*id) >= 0;
    if (ticked == isTicked)
        return true;
    if (ticked) {
        const auto branch = taskBranch(task);
        // The first tick may be of any known branch and fixes it for the rest: with a task of
        // branch 3 ticked, one of branch 5 is refused.
        const QList<qint64> branches = selectedBranches();
        if (!branch || (!selected_.isEmpty() && !branches.contains(*branch)) ||
            selected_.size() >= maxSelected) {
            showGlobalSnackBar(branchRuleText, true);
            // The click has already checked the box on screen; refresh() sets it back from
            // selected_.
            refresh();
            return false;
        }
        // A tick starts with the whole open quantity, which the user can then lower in the row's
        // field.
        selected_.append({*id, static_cast<int>(task.quantity)});
        // setText() does not emit textEdited, so filling the field does not call setQuantity().
        if (TaskCard *card = cards_.at(index); card && card->quantity)
            card->quantity->lineEdit()->setText(QString::number(selected_.last().second));
    } else {
        selected_.removeIf([id](const auto &entry) { return entry.first == *id; });
    }
    // The worker was picked for the branch and task type of the earlier ticks, so a changed
    // selection needs a new choice.
    workerId_.reset();
    workerName_.reset();
    refresh();
    return true;
}

// Stores what is typed in a ticked row's field. It has no effect in the assigned mode, where the
// rows have no quantity field.
void QuickWorkScreen::setQuantity(qint64 taskId, const QString &typed) {
    if (mode_ != quickWorkUnassigned)
        return;
    const QuickWorkTask *task = taskById(taskId);
    if (!task)
        return;
    const qint64 open = task->quantity;
    bool ok = false;
    const int value = typed.trimmed().toInt(&ok);
    // Text that is no whole number from 1 to the open quantity is stored as 0, and the tick stays.
    // With 8 open, "8" gives 8, while "9", "0" and an empty field give 0, which disables the
    // action buttons until it is corrected.
    for (auto &entry : selected_)
        if (entry.first == taskId)
            entry.second = ok && value >= 1 && value <= open ? value : 0;
    refresh();
}

void QuickWorkScreen::setMode(const QString &mode) {
    if (!manager() || isBusy()) {
        // The click has already moved the checked state to the other segment, so a refused change
        // must be drawn back.
        refresh();
        return;
    }
    // Set before load(), because the request carries the mode and rebuildCards() decides by it
    // whether a row gets a quantity field.
    mode_ = mode;
    scope_.launch(load(false));
}

// Opens the staff picker for the ticked tasks. They must share one task type, because the role to
// look for follows from it. When they do not give exactly one branch, the picker is called without
// one.
QCoro::Task<> QuickWorkScreen::chooseWorker() {
    if (isBusy() || selected_.isEmpty())
        co_return;
    const QStringList types = selectedTaskTypes();
    if (types.size() != 1)
        co_return;
    const QList<qint64> branches = selectedBranches();
    const std::optional<qint64> branch =
        branches.size() == 1 ? std::optional<qint64>(branches.first()) : std::nullopt;
    const QString role = production_task::roleFor(types.first());
    QCoro::Task<std::optional<ProductionWorker>> picking = pickProductionWorker(this, branch, role);
    const std::optional<ProductionWorker> member = co_await scope_(std::move(picking));
    // Without an answer from the picker the earlier choice stays.
    if (!member)
        co_return;
    workerId_ = member->id;
    workerName_ = member->fullName;
    refresh();
}

// Takes "assign", "assign_complete" or "complete". It works in the order check, confirm, build,
// send, and leaves the selection untouched when a check fails or the user declines.
QCoro::Task<> QuickWorkScreen::act(QString action) {
    if (sending_ || operation_ || unreadable_ || selected_.isEmpty())
        co_return;
    // Checked again although setTicked() enforces the rule, because a task without its own branch
    // follows the session's. Say one ticked task belongs to branch 3 and another has no branch
    // while 3 is selected: if the selection moves to 5, they no longer agree.
    if (selectedBranches().size() != 1 || selected_.size() > maxSelected) {
        showGlobalSnackBar(branchRuleText, true);
        co_return;
    }
    // Completing needs no worker choice; both actions that assign do.
    if (action != u"complete" && !workerId_) {
        showGlobalSnackBar(QStringLiteral("Dooro shaqaalaha."), true);
        co_return;
    }
    const Money total = totalPay();
    // Only the plain "assign" gets the assignment wording. "assign_complete" also credits the
    // wallet, so it shares the title and note of a completion.
    const QString title = action == u"assign" ? QStringLiteral("Xilsaar shaqooyinka?")
                                              : QStringLiteral("Dhammee oo wallet-ka xisaabi?");
    const QString note = action == u"assign"
                             ? QStringLiteral("Wallet-ku isma beddelayo ilaa shaqada la dhammeeyo.")
                             : quickWorkCompleteNote;
    // Each part is looked up on its own, so that both lines follow the language.
    const QString message = appText(this, QStringLiteral("{v0} shaqo · ${v1}\n"),
                                    {{QStringLiteral("v0"), QString::number(selected_.size())},
                                     {QStringLiteral("v1"), total.text()}}) +
                            appText(this, note);
    const QString titleText = appText(this, title);
    const QString yes = appText(this, QStringLiteral("Xaqiiji"));
    const QString no = appText(this, QStringLiteral("Dib"));
    const bool confirmed = co_await scope_(AppDialog::confirm(this, titleText, message, yes, no));
    // Asked a second time because the state can change while the dialog is open; without this, a
    // request started meanwhile would be overwritten.
    if (!confirmed || sending_ || operation_)
        co_return;
    // Built once from the ticks. A retry sends this same operation and does not read the selection
    // again.
    operation_ = quick_work::request(action, workerId_, selected_);
    co_await send();
}

// Delivers operation_, both right after act() and from the retry button. It returns at once while
// another send is running or when nothing is pending.
QCoro::Task<> QuickWorkScreen::send() {
    if (sending_ || !operation_)
        co_return;
    AuthProvider *auth = auth_.get();
    if (!auth || !auth->isSignedIn())
        co_return;
    const QString key = key_;
    const PendingOperation operation = *operation_;
    // Set before the wait begins, so a second click meets the check at the top and sends nothing.
    sending_ = true;
    refresh();
    // Stored before it leaves, and kept until the service applies or refuses it: a page closed meanwhile
    // finds it again at its next opening.
    const Attempted<OperationResult> sent = co_await scope_.attempt(quick_work::send(key, operation, auth));
    OperationResult result = sent.value.value_or(OperationResult{});
    // A failed attempt does not tell whether the service applied the request, so it counts as
    // unconfirmed and the operation is kept for a retry.
    if (!sent)
        result.outcome = OperationOutcome::Unconfirmed;
    sending_ = false;
    switch (result.outcome) {
    // The reload also clears the ticks, which refer to tasks as they were before the request.
    case OperationOutcome::Applied:
        operation_.reset();
        showGlobalSnackBar(appText(this, QStringLiteral("Waa la keydiyay · Wallet: ${v0}"),
                                   {{QStringLiteral("v0"), quick_work::walletCredit(result)}}));
        refresh();
        co_await load(false);
        co_return;
    // The operation is finished but the ticks stay, so the user can change the selection and start
    // a new request.
    case OperationOutcome::Rejected:
        operation_.reset();
        break;
    // operation_ stays set in both cases: the pending panel remains visible and act() refuses
    // until a retry settles it.
    case OperationOutcome::Unconfirmed:
    case OperationOutcome::NotSent:
        break;
    }
    // A failing status with the service's words says them; a lost or unreadable answer cannot.
    const OperationTexts texts{QStringLiteral("Shaqada lama keydin."), quickWorkUnconfirmedText,
                               quickWorkUnconfirmedText};
    showGlobalSnackBar(operationOutcomeText(result, texts), true);
    refresh();
}

// Relies on the object names given in the constructor. refresh() uses the result unchecked, so
// only the two mode strings may be passed.
QPushButton *QuickWorkScreen::modeButton(const QString &mode) const {
    return modeSwitch_->findChild<QPushButton *>(QStringLiteral("quickWorkMode_") + mode);
}

QWidget *QuickWorkScreen::card(int index) const { return cards_.part(index, &TaskCard::frame); }
QCheckBox *QuickWorkScreen::checkBox(int index) const { return cards_.part(index, &TaskCard::check); }
AppTextField *QuickWorkScreen::quantityField(int index) const {
    return cards_.part(index, &TaskCard::quantity);
}

// One card per loaded task; the cards are rebuilt only when the list changes, so that a quantity
// being typed keeps its field.
void QuickWorkScreen::rebuildCards() {
    cards_.clear();
    const ColorScheme &c = kit::colors(this);
    QWidget *body = scroll_->widget();
    for (int index = 0; index < tasks_.size(); ++index) {
        const QuickWorkTask &task = tasks_.at(index);
        auto *card = new TaskCard;
        card->frame = kit::framedBlock(body, "quickWorkCard");
        kit::styleFramedBlock(card->frame, c.surfaceContainerLow, c.outlineVariant);
        QHBoxLayout *row = kit::row(card->frame, -1, {8, 10, 12, 10});
        card->check = kit::named(new QCheckBox(card->frame), "quickWorkCheck");
        row->addWidget(card->check, 0, Qt::AlignTop);
        auto *texts = kit::nestedColumn(4);
        card->title = kit::wrappedLabel(card->frame, "quickWorkCardTitle");
        card->subtitle = kit::wrappedLabel(card->frame, "quickWorkCardSubtitle");
        texts->addWidget(card->title);
        texts->addWidget(card->subtitle);
        row->addLayout(texts, 1);
        if (task.id) {
            card->taskId = *task.id;
            card->hasId = true;
        }
        // A quantity can be chosen only while assigning. Assigned tasks are completed with the
        // quantity they were ticked with.
        if (mode_ == quickWorkUnassigned && card->hasId) {
            card->quantity = kit::named(new AppTextField({}, card->frame), "quickWorkQuantity");
            card->quantity->setFixedWidth(180);
            // Hidden until refresh() finds the row ticked.
            card->quantity->hide();
            // Loading a further page replaces the fields as well, so a ticked quantity is written
            // back from selected_: 3 ticked shows "3" again.
            const int ticked = selectedQuantity(card->taskId);
            if (ticked >= 0)
                card->quantity->lineEdit()->setText(QString::number(ticked));
            const qint64 taskId = card->taskId;
            // textEdited reports typing only, so the text set just above does not come back as an
            // edit.
            connect(card->quantity->lineEdit(), &QLineEdit::textEdited, this,
                    [this, taskId](const QString &typed) { setQuantity(taskId, typed); });
            row->addWidget(card->quantity, 0, Qt::AlignTop);
        }
        // The captured index stays right because the cards are rebuilt whenever tasks_ changes.
        // clicked ignores the setChecked() in refresh(), which would otherwise lead back into
        // setTicked().
        connect(card->check, &QCheckBox::clicked, this,
                [this, index](bool ticked) { setTicked(index, ticked); });
        cards_.add(card);
    }
}

// Brings the widgets in line with the fields and is called after a change of state. It sets no
// text in the quantity or search fields, so it can run at each keystroke.
void QuickWorkScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const bool busy = isBusy();
    const bool unassigned = mode_ == quickWorkUnassigned;
    bar_->setParams(
        {.title = appText(this, QStringLiteral("Quick work · Shaqooyinka")), .actions = {refresh_}});
    kit::setTip(refresh_, appText(this, QStringLiteral("Cusbooneysii")));
    refresh_->setEnabled(!busy);

    pendingPanel_->setVisible(operation_.has_value());
    // The cast holds because the constructor makes retry_ an AppButton. While sending, the
    // callback is empty, so the button starts nothing.
    static_cast<AppButton *>(retry_)->setParams(
        {.label = appText(this, QStringLiteral("Xaqiiji / dib u tijaabi")),
         .onPressed =
             sending_ ? std::function<void()>() : std::function<void()>([this] { scope_.launch(send()); }),
         .loading = sending_});

    modeSwitch_->setVisible(manager());
    modeSwitch_->setEnabled(!busy);
    for (const QString &mode : {quickWorkUnassigned, quickWorkAssigned}) {
        QPushButton *segment = modeButton(mode);
        segment->setText(appText(this, mode == quickWorkUnassigned ? QStringLiteral("Bannaan")
                                                                   : QStringLiteral("La xilsaaray")));
        // Also undoes the segment change of a click that setMode() refused.
        segment->setChecked(mode == mode_);
    }

    search_->setParams({.decoration = {.label = appText(this, QStringLiteral("Raadi macmiil / telefoon")),
                                       .prefixIcon = kitIcon(KitIcon::search)},
                        .enabled = !busy});

    progress_->setVisible(loading_);
    errorLabel_->setVisible(error_.has_value());
    kit::styleLabel(errorLabel_, c.error, kit::font(TextStyle::bodyMedium),
                    error_ ? appErrorText(this, *error_) : QString());
    // Waits for the load to end; load(false) empties the list first, and the message would
    // otherwise appear during each reload.
    empty_->setVisible(!loading_ && tasks_.isEmpty());
    kit::styleLabel(empty_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge),
                    appText(this, QStringLiteral("Shaqo sugaysa ma jirto.")));
    count_->setVisible(!tasks_.isEmpty());
    kit::styleLabel(count_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium),
                    appText(this,
                            QStringLiteral("{v0} shaqo la doortay · Xulo items ka kala socda dalabyo badan"),
                            {{QStringLiteral("v0"), QString::number(selected_.size())}}));

    // Bounded by both sizes, so a difference between the two lists cannot lead to a read past
    // either end.
    for (int index = 0; index < cards_.size() && index < tasks_.size(); ++index) {
        TaskCard *card = cards_.at(index);
        const QuickWorkTask &task = tasks_.at(index);
        const int ticked = card->hasId ? selectedQuantity(card->taskId) : -1;
        card->check->setChecked(ticked >= 0);
        card->check->setEnabled(!busy && card->hasId);
        const std::optional<QString> &item = task.item;
        const QString &type = task.taskType;
        kit::styleLabel(card->title, c.onSurface, kit::font(TextStyle::titleMedium, 600),
                        appText(this, (item ? *item : appText(this, QStringLiteral("Dhar"))) +
                                          QStringLiteral(" · ") + appText(this, type)));
        // The same branch that setTicked() goes by. A dash means that none is known and that a
        // tick will be refused.
        const auto branch = taskBranch(task);
        kit::styleLabel(
            card->subtitle, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium),
            appText(this, QStringLiteral("{v0} · Dalab #{v1} · Laan {v5}\n{v2} x · ${v3} {v4}"),
                    {{QStringLiteral("v0"), task.customer},
                     {QStringLiteral("v1"), task.orderId},
                     {QStringLiteral("v2"), task.quantityText},
                     {QStringLiteral("v3"), task.costText},
                     {QStringLiteral("v4"), task.workerName},
                     {QStringLiteral("v5"), branch ? QString::number(*branch) : QStringLiteral("—")}}));
        // The check box has no text of its own, so assistive tools are given the title, which must
        // be set before this line.
        card->check->setAccessibleName(card->title->text());
        if (card->quantity) {
            card->quantity->setVisible(unassigned && ticked >= 0);
            card->quantity->setParams(
                {.decoration = {.label = appText(this, QStringLiteral("Tirada (ugu badnaan {v0})"),
                                                 {{QStringLiteral("v0"), task.quantityText}})},
                 .enabled = !busy,
                 .inputHints = Qt::ImhDigitsOnly});
        }
    }

    // With 3 pages the button shows after pages 1 and 2 and disappears after page 3.
    loadMore_->setVisible(currentPage_ < lastPage_);
    loadMore_->setText(appText(this, QStringLiteral("Soo rar kuwo kale")));
    loadMore_->setEnabled(!loading_ && !busy);

    const QStringList types = selectedTaskTypes();
    const bool oneType = types.size() == 1;
    const bool anyTicked = !selected_.isEmpty();
    // Mixed task types matter only when assigning, since one worker takes the whole selection;
    // assigned tasks of several types can be completed together.
    typeNotice_->setVisible(unassigned && anyTicked && types.size() > 1);
    kit::styleLabel(typeNotice_, c.error, kit::font(TextStyle::bodyMedium),
                    appText(this, QStringLiteral("Hal nooc shaqo dooro marka aad shaqaale u xilsaarayso.")));
    worker_->setVisible(unassigned && anyTicked);
    worker_->setText(workerName_ ? *workerName_ : appText(this, QStringLiteral("Dooro shaqaale")));
    worker_->setEnabled(!busy && oneType);

    // A single ticked row with an unaccepted quantity disables both action buttons.
    const bool quantitiesValid = !hasInvalidQuantity();
    primary_->setVisible(unassigned);
    primary_->setText(appText(this, QStringLiteral("Xilsaar dhammaan")));
    primary_->setEnabled(!busy && anyTicked && oneType && quantitiesValid);
    // With two task types ticked, this is false in the unassigned mode and can be true in the
    // assigned mode.
    const bool secondaryEnabled = !busy && anyTicked && quantitiesValid && (!unassigned || oneType);
    // act() compares these exact strings and passes them on to quick_work::request().
    const QString secondaryAction =
        unassigned ? QStringLiteral("assign_complete") : QStringLiteral("complete");
    static_cast<AppButton *>(secondary_)
        ->setParams({.label = appText(this, unassigned ? QStringLiteral("Xilsaar + dhammee")
                                                       : QStringLiteral("Dhammee → wallet")),
                     .onPressed = secondaryEnabled ? std::function<void()>([this, secondaryAction] {
                         // The action is captured by value, so the button keeps the one that fits
                         // its label until the next refresh().
                         scope_.launch(act(secondaryAction));
                     })
                                                   : std::function<void()>()});
}
