/*
 * Drafts one order for each chosen customer, keeps the drafts on the device and sends them one
 * after another. The list of entries is the shared state: a change to it is written with the whole
 * batch by persist and shown by refresh, or by rebuildCards when entries come or go. To send,
 * submit walks the unsaved entries; readyToSend prepares an entry's photos and stores it as
 * attempted, deliverEntry sends it, and the outcome is recorded and stored before the next one.
 * Across waits an entry is found again by its operation id, and sending_, preparing_, loading_ and
 * loadError_ hold back actions that would collide.
 */
#include "pages/orders/batch_orders_screen.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/customers/customer.h"
#include "data/orders/order.h"
#include "data/orders/order_batch.h"
#include "data/orders/order_draft_photos.h"
#include "data/orders/order_provider.h"
#include "data/pending_operations.h"
#include "data/receipts/receipt_business_name.h"
#include "pages/orders/orders_keys.h"
#include "pages/receipts/receipts_keys.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/async/app_loading.h"
#include "ui/async/first_show.h"
#include "ui/kit/framed_block.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/scroll_column.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/pop_guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <stdexcept>

const QString BatchOrdersScreen::uncertainText = OrderBatch::uncertainText;

namespace {

// The message of BatchDraftFailure, which reportFailure puts in place of {v0} in one of the two
// reports below.
const QString batchStoreFailedText = QStringLiteral("Qabyada lama keydin karin.");
// The reports of a failure (its text in {v0}) while editing the batch and while sending it.
const QString editNotStoredText = QStringLiteral("Qabyada lama keydin: {v0}");
const QString sendNotStoredText = QStringLiteral("Kaydinta qabyada: {v0}");
const QString batchUnreadableText =
    QStringLiteral("Qabyadii lama furi karin. Xogta lama tirtirin; la xiriir taageerada.");

// A write of the batch store that was not confirmed, or a folder that cannot be named.
class BatchDraftFailure : public std::runtime_error {
public:
    // The text is held as UTF-8 bytes, as std::runtime_error takes no QString. Not being a
    // WorkflowFailure, this type is shown inside a report by reportFailure and not by its message
    // alone.
    explicit BatchDraftFailure(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Sends one entry of the batch (its draft builds the same bytes at every send) and says how it ended:
// not sent when a photo went missing, unconfirmed when no answer says how it ended.
QCoro::Task<OperationResult> deliverEntry(OrderProvider *orders, QString batchId, QString operationId,
                                          OrderDraft draft) {
    // submit awaits this coroutine outside its try block, so both handlers turn an exception into
    // a result. One that escaped would skip the recording of the outcome and the line that clears
    // sending_.
    OperationResult result;
    try {
        const PendingOperation operation = WorkflowService::orderOperation(batchId, operationId, draft);
        result = co_await orders->deliverOperation(operation);
    } catch (const WorkflowFailure &failure) {
        // Fills in the message and leaves the outcome as OperationResult sets it by default.
        result.message = failure.message;
    } catch (...) {
        // Whether the request was applied is not known here, so the entry must not be treated as
        // unsent.
        result.outcome = OperationOutcome::Unconfirmed;
    }
    co_return result;
}

const KeptIcon batchUploadIcon{R"(<path d="M12 16V4M7 9l5-5 5 5M5 15v4a1 1 0 0 0 1 1h12)"
                               R"(a1 1 0 0 0 1-1v-4"/>)"};

const QString sentMeanwhileText = QStringLiteral("Dalabkan waa la diray; isbeddelkii lama keydin.");

// The draft the wizard hands back; nullopt for none. When the page has closed meanwhile, the draft's
// picked photo copies are deleted here, as nothing else will take them.
QCoro::Task<std::optional<OrderDraft>> wizardDraft(QCoro::Task<Navigator::Result> pushed,
                                                   std::shared_ptr<ApiCancellation> page) {
    // Works on its own parameters and on no member of the screen, as the page may be gone when the
    // wizard answers. The shared token outlives the page and tells whether that happened.
    const Navigator::Result answer = co_await std::move(pushed);
    if (!answer || !answer->canConvert<OrderDraft>())
        co_return std::nullopt;
    const OrderDraft draft = answer->value<OrderDraft>();
    if (page->isCancelled() || !draft.is_object()) {
        OrderBatch::removePickedCopies(draft);
        co_return std::nullopt;
    }
    co_return draft;
}

// The draft with its photos prepared into `folder`; the picked copies are deleted once that is done,
// whether or not the page is still open.
QCoro::Task<OrderDraft> preparedDraft(OrderDraft draft, QString folder) {
    // The exception is held back so that the removal below follows a failed preparation too.
    // Rethrowing it keeps its type, by which reportFailure chooses what to show.
    std::exception_ptr failure;
    OrderDraft prepared;
    try {
        prepared = co_await OrderDraftPhotos::prepare(draft, folder);
    } catch (...) {
        failure = std::current_exception();
    }
    OrderBatch::removePickedCopies(draft);
    if (failure)
        std::rethrow_exception(failure);
    co_return prepared;
}

} // namespace

// The widgets of one entry, all children of the frame. Cards stand in the order of entries_, so
// one index serves both lists as long as rebuildCards runs after entries are added or removed.
struct BatchOrdersScreen::EntryCard {
    QFrame *frame = nullptr;
    QLabel *name = nullptr;
    QLabel *status = nullptr;
    QLabel *draft = nullptr;
    QLabel *error = nullptr;
    QPushButton *edit = nullptr;
    QPushButton *receipt = nullptr;
    QPushButton *remove = nullptr;
};

// Builds the fixed widgets once, with most texts left empty for refresh to fill. Reading the
// stored batch waits for the first show, and cards are made only after that, by rebuildCards.
BatchOrdersScreen::BatchOrdersScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BatchOrdersScreen"));
    auth_ = watch<AuthProvider>(this, {});
    // The lambda reads sending_ when it is asked, so the page is held from the moment submit sets
    // the flag until it clears it.
    guardPopWhile(this, [this] { return sending_; });
    QVBoxLayout *layout = kit::column(this, 0);
    newBatch_ = kit::named(kit::iconButton(kitIcon(KitIcon::add), QString(), this), "batchNewBatch");
    connect(newBatch_, &QToolButton::clicked, this, [this] { startNewBatch(); });
    bar_ = new PageAppBar({.actions = {newBatch_}}, this);
    layout->addWidget(bar_);

    loadingIndicator_ = kit::named(new AppLoading(28, this), "batchLoading");
    layout->addWidget(loadingIndicator_, 1, Qt::AlignCenter);

    const kit::ScrollColumn scrolling = kit::scrollColumn(this, {16, 16, 16, 16}, 12);
    scroll_ = scrolling.scroll;
    body_ = scrolling.body;
    QVBoxLayout *column = scrolling.column;
    layout->addWidget(scroll_, 1);

    notice_ = kit::wrappedLabel(body_, "batchLoadError");
    column->addWidget(notice_);

    section_ = kit::framedBlock(body_, "batchSection");
    QVBoxLayout *sectionColumn = kit::column(section_, 8, {16, 14, 16, 14});
    sectionTitle_ = kit::wrappedLabel(section_, "batchSectionTitle");
    QLabel *sectionText = kit::wrappedLabel(section_, "batchSectionText");
    kit::textFollowsTheme(
        sectionText,
        QStringLiteral("Macmiil kasta dalabkiisa iyo rasiidkiisa. Qabyadu qalabkan ayey ku kaydsan tahay."),
        &ColorScheme::onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    choose_ = kit::named(kit::outlinedButton(QString(), kitIcon(KitIcon::person), section_), "batchChoose");
    connect(choose_, &QPushButton::clicked, this, [this] { scope_.launch(choose()); });
    sectionColumn->addWidget(sectionTitle_);
    sectionColumn->addWidget(sectionText);
    sectionColumn->addWidget(choose_);
    column->addWidget(section_);

    cards_.placeIn(column, 8);
    column->addStretch(1);

    bottom_ = kit::named(new QWidget(this), "batchBottomBar");
    QHBoxLayout *bottomRow = kit::row(bottom_, 12, {16, 8, 16, 16});
    sendingIndicator_ = kit::named(new AppLoading(20, bottom_), "batchSendingIndicator");
    save_ = kit::named(new AppButton({}, bottom_), "batchSave");
    bottomRow->addWidget(sendingIndicator_);
    bottomRow->addWidget(save_, 1);
    layout->addWidget(bottom_);

    kit::bindTheme(this, [this] {
        const ColorScheme &c = kit::colors(this);
        kit::styleFramedBlock(section_, c.surfaceContainerLow, c.outlineVariant);
        // refresh does not style the frames, so cards that already exist get the new colours here;
        // new ones get theirs in rebuildCards.
        for (EntryCard *card : cards_.cards())
            kit::styleFramedBlock(card->frame, c.surfaceContainerLow, c.outlineVariant);
        refresh();
    });
    onFirstShow(
        this, [this] { load(); },
        [this] {
            // load reads the store under this key, persist writes under it, and it is part of each
            // entry's photo folder. It must therefore be set before load runs, or another key's
            // batch would be read.
            key_ = OrderBatch::storeKey(signedInUser(auth_.get()));
            refresh();
        });
}

// Defaulted here, below the definition of EntryCard, so that the complete type is known where
// cards_ is destroyed.
BatchOrdersScreen::~BatchOrdersScreen() = default;

// The application's own data directory, under which photoFolderOf names a folder for an entry.
QString BatchOrdersScreen::photoRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void BatchOrdersScreen::load() {
    const std::optional<OrderBatch> batch = OrderBatch::readStored(key_);
    // Cleared for both outcomes: while it is set, refresh hides the scroll area, and with it the
    // notice that tells of an unreadable batch.
    loading_ = false;
    // Once loadError_ is set, persist throws and choosing, editing, removing, starting a batch and
    // sending return at once. Without that, the first change would write an almost empty batch
    // over the text that could not be read.
    if (!batch) {
        // The stored text stays where it is, for support.
        loadError_ = batchUnreadableText;
        showGlobalSnackBar(appText(this, QStringLiteral("Qabyadii lama furi karin. Xogta lama tirtirin.")),
                           true);
    } else {
        batch_ = batch->batchId;
        entries_ = batch->entries;
    }
    rebuildCards();
}

// Writes the batch id and all entries at each call, so a later write also carries changes that an
// earlier failed one left out. Failure is an exception and not a return value, so that readyToSend
// cannot go on to a send by overlooking it.
void BatchOrdersScreen::persist() {
    if (loadError_)
        throw BatchDraftFailure(batchStoreFailedText);
    const OrderBatch batch{batch_, entries_};
    if (!batch.store(key_))
        throw BatchDraftFailure(batchStoreFailedText);
}

void BatchOrdersScreen::reportFailure(const std::exception &failure, const QString &report) {
    // A WorkflowFailure has a message meant for the user and is shown as it is. Any other
    // exception becomes the {v0} of the report, which says whether editing or sending was under
    // way.
    if (const auto *workflow = dynamic_cast<const WorkflowFailure *>(&failure)) {
        showGlobalSnackBar(appText(this, workflow->message), true);
        return;
    }
    showGlobalSnackBar(
        appText(this, report,
                {{QStringLiteral("v0"), appText(this, failureText(failure, ExceptionPrefix::leading))}}),
        true);
}

int BatchOrdersScreen::savedCount() const {
    return static_cast<int>(
        std::count_if(entries_.cbegin(), entries_.cend(), [](const OrderBatchEntry &entry) {
            return entry.state() == OrderBatchEntry::State::Saved;
        }));
}

// Handlers and coroutines keep the operation id and ask for the position when they need it, since
// a removal shifts the entries behind it. The -1 for an entry that is gone may be passed straight
// to isEditable, photoFolderOf and openReceipt, which refuse it.
int BatchOrdersScreen::indexOf(const QString &operationId) const {
    for (int index = 0; index < entries_.size(); ++index)
        if (entries_.at(index).operationId == operationId)
            return index;
    return -1;
}

// The operation id in the path keeps the entries' photos apart, and the batch id those of
// different batches. Callers turn a missing folder into a BatchDraftFailure.
std::optional<QString> BatchOrdersScreen::photoFolderOf(int index) const {
    if (index < 0 || index >= entries_.size())
        return std::nullopt;
    return OrderBatch::photoFolder(photoRoot(), key_, batch_, entries_.at(index).operationId);
}

// Adds entries for the customers picked and leaves existing entries with their drafts alone; a
// customer missing from the answer is not removed.
QCoro::Task<> BatchOrdersScreen::choose() {
    if (sending_ || loading_ || loadError_)
        co_return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const pages::SelectCustomer key{.multiSelect = true};
    QWidget *picker = PageCatalogue::make(key, appText(this, QStringLiteral("Dooro macaamiisha")));
    const Navigator::Result answer = co_await scope_(navigator->push(picker));
    if (!answer || !answer->canConvert<QList<Customer>>())
        co_return;
    const QList<Customer> chosen = answer->value<QList<Customer>>();
    if (chosen.isEmpty())
        co_return;
    bool added = false;
    for (const Customer &customer : chosen) {
        // The check also sees entries appended in this same loop, so a customer given twice is
        // added once. With entries for customers 4 and 7, an answer of 7, 9, 9 adds one entry, for
        // 9.
        if (std::any_of(entries_.cbegin(), entries_.cend(),
                        [&](const OrderBatchEntry &entry) { return entry.customer.id == customer.id; }))
            continue;
        entries_.append(OrderBatchEntry::forCustomer(customer));
        added = true;
    }
    rebuildCards();
    if (!added)
        co_return;
    // The new entries stay on the page when the write fails; the user is told, and the next
    // successful write includes them.
    persistOrReport(editNotStoredText);
}

// A saved entry is finished, an awaiting one has to be resent as the same request, and one in
// preparing_ is about to get a new draft; none of them may change. An index out of range counts as
// not editable.
bool BatchOrdersScreen::isEditable(int index) const {
    if (index < 0 || index >= entries_.size())
        return false;
    const OrderBatchEntry &entry = entries_.at(index);
    const OrderBatchEntry::State state = entry.state();
    return state != OrderBatchEntry::State::Saved && state != OrderBatchEntry::State::Awaiting &&
           !preparing_.contains(entry.operationId);
}

QCoro::Task<> BatchOrdersScreen::edit(int index) {
    if (sending_ || loading_ || loadError_ || !isEditable(index))
        co_return;
    // A copy, because entries_ can change during the waits below and a reference into it could
    // dangle.
    const OrderBatchEntry entry = entries_.at(index);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const QString operationId = entry.operationId;
    CreateOrderArgs args;
    args.customer = entry.customer;
    if (!entry.draft.is_null())
        args.draft = entry.draft;
    // The wizard is to answer with the draft, which wizardDraft reads. The customer is locked
    // because the entry belongs to that customer, and the answer is checked for it again below.
    args.returnDraft = true;
    args.lockCustomer = true;
    const pages::CreateOrder key{args};
    QWidget *wizard = PageCatalogue::make(key, appText(this, QStringLiteral("Diyaari dalabka")));
    QCoro::Task<Navigator::Result> pushed = navigator->push(wizard);
    // wizardDraft gets the scope's token so that a draft arriving after the page has closed still
    // has its picked photo copies removed.
    const std::optional<OrderDraft> answer = co_await scope_(wizardDraft(std::move(pushed), scope_.token()));
    if (!answer)
        co_return;
    const OrderDraft draft = *answer;
    // The draft's customer id is compared as text. On a mismatch the entry keeps the draft it had.
    if (OrderBatch::customerIdOf(draft) != QString::number(entry.customer.id)) {
        // Whoever drops the draft before preparedDraft takes it over must remove its picked
        // copies, as here and at the two later exits; from then on preparedDraft does it.
        OrderBatch::removePickedCopies(draft);
        showGlobalSnackBar(appText(this, QStringLiteral("Macmiilka qabyadan lama beddeli karo.")), true);
        co_return;
    }
    // The entry may have been sent, removed or taken by another edit while the wizard was open.
    if (!isEditable(indexOf(operationId)) || sending_) {
        OrderBatch::removePickedCopies(draft);
        // A removed entry gives -1 and gets no message, as there is no card left that it could be
        // about.
        if (indexOf(operationId) >= 0)
            showGlobalSnackBar(appText(this, sentMeanwhileText), true);
        co_return;
    }
    // While its photos are prepared the entry is locked: it can be neither edited, removed nor sent.
    preparing_.insert(operationId);
    // Turns off this card's edit button and hides its remove button. The save button goes off too,
    // since refresh disables it while preparing_ is not empty.
    refresh();
    OrderDraft prepared;
    bool ready = false;
    try {
        // The position is looked up anew, as the index passed in dates from before the wizard was
        // opened.
        const std::optional<QString> folder = photoFolderOf(indexOf(operationId));
        if (!folder) {
            OrderBatch::removePickedCopies(draft);
            throw BatchDraftFailure(batchStoreFailedText);
        }
        prepared = co_await scope_(preparedDraft(draft, *folder));
        ready = true;
    } catch (const std::exception &failure) {
        reportFailure(failure, editNotStoredText);
    }
    // Must come before isEditable is asked again, which refuses an entry found in preparing_. It
    // runs after a failure too, or the entry would stay locked and submit would keep returning at
    // its first check.
    preparing_.remove(operationId);
    const int now = indexOf(operationId);
    // An entry attempted or saved since the edit began keeps what was sent.
    const bool stillEditable = now >= 0 && isEditable(now);
    // A failed preparation has already been reported in the handler above, so this message is
    // limited to drafts that were ready.
    if (ready && now >= 0 && !stillEditable)
        showGlobalSnackBar(appText(this, sentMeanwhileText), true);
    if (!ready || !stillEditable) {
        refresh();
        co_return;
    }
    entries_[now].setDraft(std::move(prepared));
    // The number of entries is unchanged, so the existing cards are updated and not rebuilt.
    refresh();
    persistOrReport(editNotStoredText);
}

// Entries behind the removed one move up: with A, B and C, removing B puts C at index 1. This is
// why the buttons hold operation ids and not positions.
void BatchOrdersScreen::remove(int index) {
    if (sending_ || loadError_ || !isEditable(index))
        return;
    entries_.removeAt(index);
    rebuildCards();
    persistOrReport(editNotStoredText);
}

// Relies on refresh, which shows the button only when every entry is saved; called at another
// time, this would drop unsent drafts from the batch.
void BatchOrdersScreen::startNewBatch() {
    if (sending_ || loadError_ || loading_ || !preparing_.isEmpty())
        return;
    entries_.clear();
    // The batch id goes into each order operation and each photo folder, so a new group needs one
    // of its own. The write below replaces the old batch, as both use the same key.
    batch_ = workflowId();
    rebuildCards();
    persistOrReport(editNotStoredText);
}

QCoro::Task<> BatchOrdersScreen::submit() {
    // Nothing is sent while an entry's photos are being prepared: its draft is about to change.
    if (sending_ || loading_ || loadError_ || !preparing_.isEmpty())
        co_return;
    // Counts the unsaved entries for the question to the user: with five entries of which two are
    // saved, it asks about three. All entries are checked before the first is sent, so one that is
    // empty or has the wrong customer stops the whole run with nothing sent.
    int open = 0;
    for (const OrderBatchEntry &entry : entries_) {
        const OrderBatchEntry::State state = entry.state();
        if (state == OrderBatchEntry::State::Saved)
            continue;
        ++open;
        if (state == OrderBatchEntry::State::Empty) {
            showGlobalSnackBar(appText(this, QStringLiteral("Macmiil kasta marka hore dalabkiisa buuxi.")),
                               true);
            co_return;
        }
        if (OrderBatch::customerIdOf(entry.draft) != QString::number(entry.customer.id)) {
            showGlobalSnackBar(
                appText(this, QStringLiteral("Macmiilka iyo qabyada dalabkiisu isma waafaqaan. Dib u sax.")),
                true);
            co_return;
        }
    }
    if (open == 0)
        co_return;
    AuthProvider *auth = auth_.get();
    Registry *registry = Registry::of(this);
    // The pointer turns null if the provider is destroyed during a wait, and the loop asks it
    // again before each delivery.
    const QPointer<OrderProvider> orders = registry ? registry->read<OrderProvider>() : nullptr;
    if (!auth || !auth->isSignedIn() || !orders)
        co_return;
    // Texts are made before the await: no temporaries inside the co_await expression.
    const QString title = appText(this, QStringLiteral("Keydi dalabyada?"));
    const QString message =
        appText(this,
                QStringLiteral("{v0} dalab ayaa la dirayaa. Mid kasta stock-giisa iyo lacagtiisa si gaar ah "
                               "ayaa loo xaqiijinayaa."),
                {{QStringLiteral("v0"), QString::number(open)}});
    const QString yes = appText(this, QStringLiteral("Keydi"));
    const QString no = appText(this, QStringLiteral("Dib"));
    const bool confirmed = co_await scope_(AppDialog::confirm(this, title, message, yes, no));
    // Checked again because the dialog was a wait: another submit may have begun, or an entry's
    // photos may be in preparation by now.
    if (!confirmed || sending_ || !preparing_.isEmpty())
        co_return;
    sending_ = true;
    refresh();

    // The entries to send, in list order; nothing can add, remove or reorder entries while sending.
    QStringList queue;
    // Awaiting entries are queued as well and go out again under their old operation id. Of a
    // saved, a drafted and an awaiting entry, the last two are queued.
    for (const OrderBatchEntry &entry : entries_)
        if (entry.state() != OrderBatchEntry::State::Saved)
            queue.append(entry.operationId);
    const QString batchId = batch_;

    for (const QString &operationId : queue) {
        if (indexOf(operationId) < 0)
            continue;
        std::optional<OrderDraft> draft;
        try {
            draft = co_await scope_(readyToSend(operationId));
        } catch (const std::exception &failure) {
            reportFailure(failure, sendNotStoredText);
            // Either kind of failure ends the run. The entries not reached stay as they are and
            // are queued at the next submit.
            break;
        }
        if (!draft)
            continue;

        // The entry is stored as attempted: its draft builds these same bytes on every send.
        if (!orders)
            break;
        QCoro::Task<OperationResult> delivering = deliverEntry(orders, batchId, operationId, *draft);
        const OperationResult result = co_await scope_(std::move(delivering));
        // Looked up after the wait, as the outcome has to go to the entry that was sent, wherever
        // it stands now.
        const int index = indexOf(operationId);
        if (index < 0)
            break;
        const bool next = entries_[index].recordOutcome(result);
        // The outcome is stored before the next entry is sent. If that write fails the run stops,
        // and the last confirmed write still has this entry as attempted, so it would be resent
        // under the same operation id.
        const bool written = persistOrReport(sendNotStoredText);
        refresh();
        if (!written || !next)
            break;
    }
    // The loop is left by break and not by co_return, so that control comes here; otherwise the
    // flag would stay set, the page could not be left and nothing could be edited or sent.
    sending_ = false;
    rebuildCards();
}

// Prepares the photos of an entry not yet attempted, then stores it as attempted: nothing is sent unless
// the store holds it so. The draft to send; nullopt when the entry is gone. Throws WorkflowFailure for
// a problem of the entry's own (it waits for correction) and other errors for a failed write.
QCoro::Task<std::optional<OrderDraft>> BatchOrdersScreen::readyToSend(QString operationId) {
    int index = indexOf(operationId);
    if (index < 0)
        co_return std::nullopt;
    const OrderBatchEntry &entry = entries_.at(index);
    // An attempted entry skips the preparation: preparing it again could alter a draft that must
    // build the same request as before.
    if (!entry.attempted && OrderDraftPhotos::hasPhotos(entry.draft)) {
        const std::optional<QString> folder = photoFolderOf(index);
        if (!folder)
            throw BatchDraftFailure(batchStoreFailedText);
        // Copied before the wait, as entry refers into entries_ and is not used after it.
        const OrderDraft stored = entry.draft;
        OrderDraft prepared;
        try {
            prepared = co_await scope_(OrderDraftPhotos::prepare(stored, *folder));
        } catch (const WorkflowFailure &failure) {
            // A photo that is gone is the entry's own problem: it waits for correction.
            entries_[indexOf(operationId)].error = failure.message;
            refresh();
            // The reason is stored with the entry before it is passed on. If this write throws,
            // that failure reaches submit in place of the photo's.
            persist();
            throw;
        }
        index = indexOf(operationId);
        entries_[index].setDraft(std::move(prepared));
    }
    // The reference holds to the end: no wait follows, and neither persist nor refresh adds or
    // removes entries.
    OrderBatchEntry &ready = entries_[index];
    // A prepared photo that has gone from the disk since: the same request can never be built again, so
    // the entry is released for correction instead of being resent for ever. It keeps its operation id,
    // so that a request the service did apply is never applied twice.
    if (!OrderBatch::missingPhotos(ready.draft).isEmpty()) {
        ready.release(OrderDraftPhotos::missingText);
        refresh();
        persist();
        throw WorkflowFailure(OrderDraftPhotos::missingText, false);
    }
    // When the write fails the entry is left unattempted, as it was never sent.
    const OrderBatchEntry unsent = ready;
    // Marked and stored before the send and not after it. If the application ends while the
    // request is under way, the stored batch shows the entry as attempted, and the same request is
    // repeated instead of an edited one being sent.
    ready.markAttempted();
    try {
        persist();
    } catch (const std::exception &) {
        // Puts back the state from before the mark. An entry attempted in an earlier run was
        // copied as attempted, so this does not open it for editing.
        entries_[index] = unsent;
        refresh();
        throw;
    }
    refresh();
    // The sender gets a copy and does not depend on the entry while the request is under way.
    co_return OrderDraft(ready.draft);
}

// For callers that can carry on after a failed write. Editing ignores the answer, submit stops at
// false, and readyToSend calls persist itself because it needs the exception.
bool BatchOrdersScreen::persistOrReport(const QString &report) {
    try {
        persist();
        return true;
    } catch (const std::exception &failure) {
        reportFailure(failure, report);
        return false;
    }
}

void BatchOrdersScreen::openReceipt(int index) {
    if (index < 0 || index >= entries_.size())
        return;
    // The receipt kept with the entry is enough to draw the preview, so nothing is fetched. One
    // that is not a JSON object is passed over without a message.
    const Json receipt = entries_.at(index).receipt;
    if (!receipt.is_object())
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    OrderGroup order;
    try {
        order = OrderGroup::fromJson(receipt);
    } catch (const std::exception &) {
        // A kept receipt of an unexpected shape cannot be drawn.
        showGlobalSnackBar(appText(this, QStringLiteral("Rasiidka lama diyaarin karin.")), true);
        return;
    }
    AuthProvider *auth = auth_.get();
    const QString businessName = receiptBusinessName(signedInUser(auth), receipt);
    navigator->push(PageCatalogue::make(pages::ReceiptPreview{order, businessName}));
}

QPushButton *BatchOrdersScreen::saveButton() const { return save_; }

// This and the accessors below reach into the cards of the last rebuildCards, so ask again after a
// rebuild instead of keeping the pointer.
QWidget *BatchOrdersScreen::card(int index) const { return cards_.part(index, &EntryCard::frame); }
QLabel *BatchOrdersScreen::statusLine(int index) const { return cards_.part(index, &EntryCard::status); }
QLabel *BatchOrdersScreen::draftLine(int index) const { return cards_.part(index, &EntryCard::draft); }
QLabel *BatchOrdersScreen::errorLine(int index) const { return cards_.part(index, &EntryCard::error); }
QPushButton *BatchOrdersScreen::editButton(int index) const { return cards_.part(index, &EntryCard::edit); }
QPushButton *BatchOrdersScreen::receiptButton(int index) const {
    return cards_.part(index, &EntryCard::receipt);
}
QPushButton *BatchOrdersScreen::removeButton(int index) const {
    return cards_.part(index, &EntryCard::remove);
}

// One card per entry, made anew when entries come or go, then updated by refresh (as on every change).
void BatchOrdersScreen::rebuildCards() {
    cards_.clear();
    const ColorScheme &c = kit::colors(this);
    for (int index = 0; index < entries_.size(); ++index) {
        auto *card = new EntryCard;
        card->frame = kit::framedBlock(body_, "batchEntryCard");
        kit::styleFramedBlock(card->frame, c.surfaceContainerLow, c.outlineVariant);
        QVBoxLayout *cardColumn = kit::column(card->frame, 4, {14, 12, 14, 12});
        card->name = kit::wrappedLabel(card->frame, "batchEntryName");
        card->status = kit::wrappedLabel(card->frame, "batchEntryStatus");
        card->draft = kit::wrappedLabel(card->frame, "batchEntryDraft");
        card->error = kit::wrappedLabel(card->frame, "batchEntryError");
        for (QLabel *line : {card->name, card->status, card->draft, card->error})
            cardColumn->addWidget(line);
        auto *buttons = kit::nestedRow(8, {0, 6, 0, 0});
        card->edit = kit::outlinedButton(QString(), kitIcon(KitIcon::edit), card->frame);
        card->edit->setObjectName(QStringLiteral("batchEntryEdit"));
        card->receipt = kit::outlinedButton(QString(), kitIcon(KitIcon::receipt), card->frame);
        card->receipt->setObjectName(QStringLiteral("batchEntryReceipt"));
        card->remove =
            kit::textButton(QString(), kitIcon(KitIcon::deleteBin), card->frame, &ColorScheme::error);
        card->remove->setObjectName(QStringLiteral("batchEntryRemove"));
        buttons->addWidget(card->edit);
        buttons->addWidget(card->receipt);
        buttons->addStretch(1);
        buttons->addWidget(card->remove);
        cardColumn->addLayout(buttons);
        // Captured by value in the three handlers, which look up the position at the click; an
        // index captured here would be wrong once an earlier entry had gone.
        const QString operationId = entries_.at(index).operationId;
        connect(card->edit, &QPushButton::clicked, this,
                [this, operationId] { scope_.launch(edit(indexOf(operationId))); });
        connect(card->receipt, &QPushButton::clicked, this,
                [this, operationId] { openReceipt(indexOf(operationId)); });
        connect(card->remove, &QPushButton::clicked, this,
                [this, operationId] { remove(indexOf(operationId)); });
        cards_.add(card);
    }
    refresh();
}

// Works out texts, visibility and enabled states afresh from the entries and flags, so it can be
// called after any change. It makes no cards; a change in the number of entries needs
// rebuildCards.
void BatchOrdersScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const int saved = savedCount();
    const int total = static_cast<int>(entries_.size());
    // The test for total keeps an empty batch, where 0 equals 0, from counting as finished and
    // offering a new one.
    const bool allSaved = total > 0 && saved == total;

    bar_->setParams({.title = appText(this, QStringLiteral("Dalabyo badan")), .actions = {newBatch_}});
    kit::setTip(newBatch_, appText(this, QStringLiteral("Koox cusub")));
    newBatch_->setVisible(!sending_ && allSaved && !loadError_ && preparing_.isEmpty());

    loadingIndicator_->setVisible(loading_);
    scroll_->setVisible(!loading_);
    bottom_->setVisible(!loading_);

    notice_->setVisible(loadError_.has_value());
    kit::styleLabel(notice_, c.error, kit::font(TextStyle::bodyLarge, 600),
                    loadError_ ? appText(this, *loadError_) : QString());

    section_->setVisible(!loadError_);
    kit::styleLabel(sectionTitle_, c.onSurface, kit::font(TextStyle::titleMedium, 600),
                    appText(this, QStringLiteral("{v0} / {v1} la keydiyay"),
                            {{QStringLiteral("v0"), QString::number(saved)},
                             {QStringLiteral("v1"), QString::number(total)}}));
    choose_->setText(appText(this, QStringLiteral("Dooro macaamiisha")));
    choose_->setEnabled(!sending_ && !loadError_ && !loading_);

    // Bounded by both lists, so a call made while cards and entries differ in number runs past
    // neither.
    for (int index = 0; index < cards_.size() && index < entries_.size(); ++index) {
        EntryCard *card = cards_.at(index);
        const OrderBatchEntry &entry = entries_.at(index);
        const OrderBatchEntry::State state = entry.state();
        const bool attempted = entry.attempted;
        const bool hasReceipt = state == OrderBatchEntry::State::Saved;
        const bool hasDraft = !entry.draft.is_null();
        const bool preparing = preparing_.contains(entry.operationId);
        kit::styleLabel(card->name, c.onSurface, kit::font(TextStyle::titleMedium, 600), entry.customer.name);
        // The line of each state, in the order of OrderBatchEntry::State.
        const QString statuses[] = {appText(this, QStringLiteral("Waa la keydiyay · #{v0}"),
                                            {{QStringLiteral("v0"), entry.receiptId()}}),
                                    appText(this, QStringLiteral("Jawaab sugaysa · ku celi isla codsiga")),
                                    appText(this, QStringLiteral("Qabyo diyaar ah")),
                                    appText(this, QStringLiteral("Dalabka buuxi"))};
        // The state's number is the index: 0 picks the saved line with the receipt id, 3 the
        // prompt to fill in the order. A state added to the enum needs its text at the same place
        // here, or the index would miss or pass the end.
        kit::styleLabel(card->status, hasReceipt ? c.primary : c.onSurfaceVariant,
                        kit::font(TextStyle::bodyMedium), statuses[static_cast<int>(state)]);

        card->draft->setVisible(hasDraft);
        kit::styleLabel(card->draft, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        // Two texts are joined, each with its own {v0} and {v1}. The dollar sign is plain text
        // before the placeholder: a total of 30 with 10 due reads "Wadar $30 · Haraa $10" when not
        // translated.
        if (hasDraft)
            card->draft->setText(appText(this, QStringLiteral("{v0} shay · Laan {v1} · "),
                                         {{QStringLiteral("v0"), QString::number(entry.itemCount())},
                                          {QStringLiteral("v1"), entry.branchText()}}) +
                                 appText(this, QStringLiteral("Wadar ${v0} · Haraa ${v1}"),
                                         {{QStringLiteral("v0"), entry.totalText()},
                                          {QStringLiteral("v1"), entry.dueText()}}));
        card->error->setVisible(entry.error.has_value());
        kit::styleLabel(card->error, c.error, kit::font(TextStyle::bodyMedium),
                        appText(this, entry.error.value_or(QString())));

        card->edit->setVisible(!hasReceipt);
        card->edit->setText(appText(this, QStringLiteral("Diyaari dalabka")));
        // Stays visible but off for an attempted entry or one in preparation, while the remove
        // button disappears. Both actions ask isEditable again when they run.
        card->edit->setEnabled(!sending_ && !attempted && !preparing);
        card->receipt->setVisible(hasReceipt);
        card->receipt->setText(appText(this, QStringLiteral("Arag / wadaag rasiidka")));
        card->remove->setVisible(!sending_ && !attempted && !hasReceipt && !preparing);
        card->remove->setText(appText(this, QStringLiteral("Ka saar kooxdan")));
    }

    sendingIndicator_->setVisible(sending_);
    // No onPressed is given here, so the button starts no second run. The label counts entries
    // saved so far, those from earlier runs included: "2 / 5" while the third of five is being
    // sent.
    if (sending_) {
        save_->setIcon(QIcon());
        save_->setParams({.label = appText(this, QStringLiteral("{v0} / {v1} · Keydin…"),
                                           {{QStringLiteral("v0"), QString::number(saved)},
                                            {QStringLiteral("v1"), QString::number(total)}})});
    } else {
        // The same button serves the first send and a retry, so it stays on as long as one entry
        // is unsaved. An empty entry does not turn it off; submit then says what is missing.
        const bool enabled = !loading_ && total > 0 && !allSaved && !loadError_ && preparing_.isEmpty();
        save_->setParams({.label = appText(this, QStringLiteral("Keydi dhammaan / dib u tijaabi")),
                          .onPressed = enabled ? std::function<void()>([this] { scope_.launch(submit()); })
                                               : std::function<void()>()});
        // The colour is drawn into the icon, so it is made anew whenever the enabled state or the
        // theme may have changed.
        save_->setIcon(kit::tinted(batchUploadIcon(), 20, enabled ? c.onPrimary : c.onSurfaceVariant,
                                   devicePixelRatioF()));
    }
}
