/*
 * Shows customers page by page as cards with check boxes and hands back the chosen phone numbers
 * as a string list. A refreshing read or a collection over all pages takes a new number from
 * generation_ and compares it after each wait, so an overtaken answer changes nothing. The flags
 * loading_, loaded_ and collecting_ decide through isIdle() what may be pressed. Handlers change
 * these fields first and then call refresh(), which derives the widgets from them. The choice
 * lives in selected_ as numbers, apart from the rows, and so outlasts a new search.
 */
#include "pages/sms/sms_customer_picker.h"

#include "core/api_errors.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "ui/async/busy_bar.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_section.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/list_body.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Kept in error_ as the source text and translated in refresh(), so a shown failure follows a
// change of language.
const QString loadFailedText = QStringLiteral("Macaamiisha lama soo rari karin. Dib u tijaabi.");

} // namespace

SmsCustomerPickerDialog::SmsCustomerPickerDialog(AuthProvider *auth, std::optional<qint64> branchId,
                                                 QStringList initialSelection, QWidget *parent)
    : DialogFrame({.title = QStringLiteral("Dooro Macaamiisha"),
                   .cancelLabel = QStringLiteral("Jooji"),
                   .routeName = QStringLiteral("SmsCustomerPickerDialog"),
                   .width = bodyWidth + 2 * inset},
                  parent),
      reader_(auth), branchId_(branchId), session_(reader_.sessionIdentity()) {
    setObjectName(QStringLiteral("smsCustomerPicker"));
    // Going through choose() drops empty and repeated numbers: "61", "", "61" leaves a single
    // "61".
    for (const QString &number : initialSelection)
        choose(number);

    QVBoxLayout *column = header();
    column->setSpacing(10);
    search_ = new AppTextField({}, this);
    search_->setObjectName(QStringLiteral("sms-customer-search"));
    connect(search_->lineEdit(), &QLineEdit::textEdited, this, [this] { searchChanged(); });
    search_->lineEdit()->installEventFilter(this); // Enter searches at once
    column->addWidget(search_);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(4);
    selectPage_ = kit::textButton(QString(), QIcon(), this);
    selectPage_->setObjectName(QStringLiteral("sms-select-page"));
    connect(selectPage_, &QPushButton::clicked, this, [this] { selectPage(); });
    selectResults_ = kit::textButton(QString(), QIcon(), this);
    selectResults_->setObjectName(QStringLiteral("sms-select-results"));
    connect(selectResults_, &QPushButton::clicked, this, [this] { scope_.launch(selectAllResults()); });
    clear_ = kit::textButton(QString(), QIcon(), this);
    clear_->setObjectName(QStringLiteral("sms-select-clear"));
    connect(clear_, &QPushButton::clicked, this, [this] { clearAll(); });
    actions->addWidget(selectPage_);
    actions->addWidget(selectResults_);
    actions->addWidget(clear_);
    actions->addStretch(1);
    column->addLayout(actions);

    count_ = kit::plainLabel(this);
    count_->setObjectName(QStringLiteral("sms-customers-count"));
    column->addWidget(count_);
    collectingLine_ = kit::wrappedLabel(this, "sms-customers-collecting");
    column->addWidget(collectingLine_);
    // The bar of a collection across the pages; the list's own loads show in the list.
    progress_ = kit::plainBusyBar(this, "", 4);
    column->addWidget(progress_);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    // cardOf() reads selected_ and isIdle() as well as the customer, so cards must be refreshed
    // when those change, even if the rows stay the same.
    model_ =
        new RecordListModel<Customer>([this](const Customer &customer) { return cardOf(customer); }, this);
    model_->setLineCount([](const Customer &) { return 1; });
    body_ = new ListBody({.emptyText = QStringLiteral("Macaamiil la helin"),
                          .emptyIcon = kitIcon(KitIcon::people),
                          .errorTitle = QString(),
                          .loadMoreOnScroll = false,
                          .errorAsGiven = true,
                          .onRetry = [this] { retry(); },
                          .onOpen = [this](int row) { toggle(row); }},
                         model_, this);
    body_->setObjectName(QStringLiteral("sms-customers-body"));
    body_->view()->setObjectName(QStringLiteral("sms-customers"));
    body_->errorLabel()->setAccessibleDescription(QStringLiteral("live"));
    column->addWidget(body_, 1);
    more_ = kit::outlinedButton(QString(), QIcon(), this);
    more_->setObjectName(QStringLiteral("sms-customers-more"));
    // load(false) does not itself ask for loaded_. Without this check a press after a failed first
    // page would read page_ + 1 of a search that has no first page yet.
    connect(more_, &QPushButton::clicked, this, [this] {
        if (isIdle())
            scope_.launch(load(false));
    });
    column->addWidget(more_, 0, Qt::AlignHCenter);

    connect(this, &DialogFrame::cancelled, this, [this] { stopReads(); });

    // The signal also comes for changes that keep the session. Comparing the identity keeps those
    // from emptying the user's choice; a real change of session starts over with the same branch
    // id.
    if (auth)
        connect(auth, &AuthProvider::changed, this, [this] {
            if (reader_.sessionIdentity() != session_) {
                session_ = reader_.sessionIdentity();
                resetFor(branchId_);
            }
        });
    // refresh() touches the search field, the list and the buttons, so this stands after all of
    // them are made.
    kit::bindTheme(this, [this] {
        model_->refreshCards();
        refresh();
    });
    // loading_ is true from the start, so the dialog shows itself as loading before this first
    // read; load() lets a refreshing read pass in spite of that flag.
    onFirstShow(this, [this] { scope_.launch(load(true)); });
}

SmsCustomerPickerDialog::~SmsCustomerPickerDialog() { stopReads(); }

QWidget *SmsCustomerPickerDialog::previousNotice() const { return body_->noticeBox(); }

QLabel *SmsCustomerPickerDialog::errorLabel() const { return body_->errorLabel(); }

QPushButton *SmsCustomerPickerDialog::retryButton() const { return body_->shownRetryButton(); }

QLabel *SmsCustomerPickerDialog::emptyLabel() const { return body_->emptyState()->titleLabel(); }

RecordListView *SmsCustomerPickerDialog::list() const { return body_->view(); }

// A confirmed empty choice comes back as an empty list, while a dialog closed in another way gives
// nullopt. Callers can thus tell "nobody chosen" from "leave things as they were".
QCoro::Task<std::optional<QStringList>>
SmsCustomerPickerDialog::pick(QWidget *from, std::optional<qint64> branchId, QStringList initialSelection) {
    Registry *registry = from ? Registry::of(from) : nullptr;
    auto *dialog = new SmsCustomerPickerDialog(registry ? registry->read<AuthProvider>() : nullptr, branchId,
                                               std::move(initialSelection));
    QCoro::Task<Navigator::Result> shown = DialogFrame::show(from, dialog);
    const Navigator::Result result = co_await std::move(shown);
    if (!result || !result->canConvert<QStringList>())
        co_return std::nullopt;
    co_return result->toStringList();
}

// Takes 80 % of the surrounding window, in whole pixels: a window 900 high gives 720. While the
// dialog has no other window around it, 560 stands in.
int SmsCustomerPickerDialog::heightForWidth(int) const {
    const QWidget *top = window();
    return top && top != this ? top->height() * 8 / 10 : 560;
}

// Returning true ends the key press here, so Enter in the search field starts a search and is not
// handled further by the field.
bool SmsCustomerPickerDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == search_->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            submitSearch();
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

QString SmsCustomerPickerDialog::searchText() const { return search_->text().trimmed(); }

// The tick depends on the number, not on the customer: two customers with the same phone are
// ticked and unticked together. One without a phone can't be ticked, as there is nothing to return
// for it.
RecordCard SmsCustomerPickerDialog::cardOf(const Customer &customer) const {
    RecordCard card;
    card.title = customer.name;
    card.lines.append({QIcon(), customer.phone});
    card.check = !customer.phone.isEmpty() && selected_.contains(customer.phone) ? RecordCardCheck::checked
                                                                                 : RecordCardCheck::unchecked;
    card.checkEnabled = isIdle() && !customer.phone.isEmpty();
    return card;
}

// Keeps selected_ free of empty and repeated entries and in the order of choosing, which is the
// order pick() returns.
void SmsCustomerPickerDialog::choose(const QString &phone) {
    if (!phone.isEmpty() && !selected_.contains(phone))
        selected_.append(phone);
}

// Refused during a collection, because selected_ does not yet hold what is being gathered. A list
// read may still be running; stopReads() ends it before the dialog closes.
void SmsCustomerPickerDialog::confirm() {
    if (collecting_)
        return;
    const QStringList chosen = selected_;
    stopReads();
    close(QVariant(chosen));
}

// Raising the generation makes answers still on their way count as outdated. The loading flags are
// left as they are, so this suits a dialog that is closing; resetFor() and searchChanged() do
// their own fuller reset.
void SmsCustomerPickerDialog::stopReads() {
    ++generation_;
    debounce_.reset();
    reader_.cancel();
}

// The flags change at the first key, not when the timer fires, so isIdle() is false throughout the
// wait and the old rows can't be taken for the new search. results_ stays untouched. With keys at
// 0, 100 and 200 ms, one read starts at 550 ms.
void SmsCustomerPickerDialog::searchChanged() {
    debounce_.reset();
    ++generation_;
    reader_.cancel();
    loading_ = true;
    loaded_ = false;
    error_.reset();
    selectAllFailed_ = false;
    refresh();
    // The timer callback holds a guarded pointer, since it may run after the dialog is gone.
    // load() takes the search text at that moment, not the text of the key press.
    const QPointer<SmsCustomerPickerDialog> self(this);
    debounce_ = clock_->start(std::chrono::milliseconds(searchDelayMs), [self] {
        if (self)
            self->scope_.launch(self->load(true));
    });
}

void SmsCustomerPickerDialog::submitSearch() {
    if (collecting_)
        return;
    // Without dropping the timer, the same text would be read a second time when it fires.
    debounce_.reset();
    scope_.launch(load(true));
}

// A refreshing read replaces whatever read is running; a next page is refused while one is
// loading. The next page keeps the current generation, so a later search or reset overtakes it.
QCoro::Task<> SmsCustomerPickerDialog::load(bool refreshing) {
    if (collecting_ || (loading_ && !refreshing))
        co_return;
    if (refreshing) {
        ++generation_;
        reader_.cancel();
    }
    const quint64 generation = generation_;
    // page_ moves on only after success: if page 3 fails, page_ is still 2 and the retry asks for
    // page 3 again.
    const int page = refreshing ? 1 : page_ + 1;
    loading_ = true;
    error_.reset();
    selectAllFailed_ = false;
    if (refreshing)
        loaded_ = false;
    refresh();
    QCoro::Task<Page<Customer>> reading = reader_.read(branchId_, page, searchText());
    const Attempted<Page<Customer>> read = co_await scope_.attempt(std::move(reading));
    if (generation != generation_)
        co_return; // a newer read owns the flags
    if (!read) {
        error_ = loadFailedText;
    } else {
        // The old rows go only once the new first page is here, so they stay visible during the
        // read and also after a failure.
        if (refreshing) {
            results_.clear();
            resultIds_.clear();
        }
        // Customers added or removed between two reads can shift the pages, so an id already held
        // may come again; it is skipped and appears once.
        for (const Customer &customer : read.value->items) {
            if (resultIds_.contains(customer.id))
                continue;
            resultIds_.insert(customer.id);
            results_.append(customer);
        }
        page_ = page;
        // An answer without a last page counts as the last one, which hides the button for more.
        lastPage_ = read.value->lastPage.value_or(page);
        loaded_ = true;
    }
    loading_ = false;
    refresh();
}

// Takes the rows of all pages loaded so far, not just the latest page, and adds to the earlier
// choice.
void SmsCustomerPickerDialog::selectPage() {
    if (!isIdle())
        return;
    for (const Customer &customer : results_)
        choose(customer.phone);
    refresh();
}

// Starts from the present choice, so hand-typed numbers stay in front. `held` serves the lookup,
// `working` keeps the order: with "1", "2" held, a page of "2", "3" and an empty phone gives "1",
// "2", "3". A failed read is not handled here; selectAllResults() sees it through attempt().
QCoro::Task<QStringList> SmsCustomerPickerDialog::collectAllPhones(quint64 generation, QString search,
                                                                   QStringList working) {
    QSet<QString> held(working.cbegin(), working.cend());
    for (int page = 1;; ++page) {
        QCoro::Task<Page<Customer>> reading = reader_.read(branchId_, page, search);
        const Page<Customer> read = co_await scope_(std::move(reading));
        // Checked before the count is written, so an overtaken collection can't change the number
        // shown.
        if (generation != generation_)
            co_return working; // a newer read took over: what was collected is dropped
        for (const Customer &customer : read.items) {
            if (customer.phone.isEmpty() || held.contains(customer.phone))
                continue;
            held.insert(customer.phone);
            working.append(customer.phone);
        }
        collectedCount_ = static_cast<int>(working.size());
        refreshCount();
        if (page >= read.lastPage.value_or(page))
            break;
    }
    co_return working;
}

// All or nothing: the collection works on copies of the search text and the choice, and selected_
// is replaced only when the last page has come. A failure halfway leaves the earlier choice as it
// was.
QCoro::Task<> SmsCustomerPickerDialog::selectAllResults() {
    if (!isIdle())
        co_return;
    const quint64 generation = ++generation_;
    collecting_ = true;
    collectedCount_ = static_cast<int>(selected_.size());
    error_.reset();
    selectAllFailed_ = false;
    refresh();
    QCoro::Task<QStringList> collecting = collectAllPhones(generation, searchText(), selected_);
    const Attempted<QStringList> collected = co_await scope_.attempt(std::move(collecting));
    if (generation != generation_)
        co_return; // a newer read took over
    if (collected) {
        selected_ = *collected.value;
    } else {
        error_ = loadFailedText;
        // Tells retry() to repeat the collection instead of reading a list page.
        selectAllFailed_ = true;
    }
    collecting_ = false;
    refresh();
}

// Possible while a list page loads, but not during a collection, whose result would overwrite the
// emptied choice.
void SmsCustomerPickerDialog::clearAll() {
    if (collecting_)
        return;
    selected_.clear();
    refresh();
}

// `row` indexes results_, which refresh() hands to the model in the same order. Since a press can
// arrive when the rows may not change, the state and the range are checked here too.
void SmsCustomerPickerDialog::toggle(int row) {
    if (!isIdle() || row < 0 || row >= results_.size())
        return;
    const QString phone = results_.at(row).phone;
    if (phone.isEmpty())
        return;
    if (selected_.contains(phone))
        selected_.removeAll(phone);
    else
        selected_.append(phone);
    refresh();
}

// After a failed first page loaded_ is false and page 1 is read again; after a failed later page
// it is still true, so load(false) asks for that page once more.
void SmsCustomerPickerDialog::retry() {
    if (loading_ || collecting_)
        return;
    if (selectAllFailed_)
        scope_.launch(selectAllResults());
    else
        scope_.launch(load(!loaded_));
}

// An overtaken collection returns without clearing collecting_, and load() refuses to run while it
// is set, so it must be cleared here before the launch.
void SmsCustomerPickerDialog::resetFor(std::optional<qint64> branchId) {
    branchId_ = branchId;
    debounce_.reset();
    ++generation_;
    reader_.cancel();
    results_.clear();
    resultIds_.clear();
    selected_.clear();
    collecting_ = false;
    scope_.launch(load(true));
}

// Kept apart from refresh() so that a running collection can update its count after each page
// without setting the rows again.
void SmsCustomerPickerDialog::refreshCount() {
    const int count = collecting_ ? collectedCount_ : static_cast<int>(selected_.size());
    count_->setText(appText(this, QStringLiteral("Lambaro la doortay: {count}"),
                            {{QStringLiteral("count"), QString::number(count)}}));
}

void SmsCustomerPickerDialog::refresh() {
    const ColorScheme &colors = kit::colors(this);
    const bool idle = isIdle();
    AppTextField::Params searchParams = search_->params();
    searchParams.decoration.label = appText(this, QStringLiteral("Raadi magaca ama telefoonka"));
    searchParams.decoration.prefixIcon = kitIcon(KitIcon::search);
    // Keeps the search text fixed while its results are being collected.
    searchParams.readOnly = collecting_;
    search_->setParams(searchParams);
    selectPage_->setText(appText(this, QStringLiteral("Dooro boggan")));
    selectPage_->setEnabled(idle);
    selectResults_->setText(appText(this, QStringLiteral("Dooro natiijooyinka oo dhan")));
    selectResults_->setEnabled(idle);
    clear_->setText(appText(this, QStringLiteral("Nadiifi dhammaan")));
    clear_->setEnabled(!collecting_);
    refreshCount();
    kit::styleLabel(count_, colors.onSurface, kit::font(TextStyle::bodyMedium, 600));
    collectingLine_->setText(appText(this, QStringLiteral("Doorashada waa la soo ururinayaa…")));
    kit::styleLabel(collectingLine_, colors.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    collectingLine_->setVisible(collecting_);
    progress_->setVisible(collecting_);
    model_->setRows(results_);
    model_->refreshCards(); // the ticks and whether they can change
    // A search pending keeps the previous results, said to be the previous ones, until its answer;
    // a next page loads under the rows; a failure says so, with its retry.
    body_->setState({.loading = loading_ && !loaded_,
                     .loadingMore = loading_ && loaded_,
                     .confirmed = loaded_,
                     .error = error_ ? appText(this, *error_) : QString()});
    more_->setText(appText(this, QStringLiteral("Soo rar kuwo kale")));
    more_->setVisible(loaded_ && page_ < lastPage_);
    more_->setEnabled(idle);
    setSubmit(appText(this, QStringLiteral("Xaqiiji doorashada")), [this] { confirm(); });
    setDefaultEnabled(!collecting_);
}
