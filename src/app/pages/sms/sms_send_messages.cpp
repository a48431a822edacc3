/*
 * Lets the user write one SMS and send it to all customers or to a list of chosen numbers, and
 * send debt reminders. The state is kept in members (the branch, the numbers, the error and the
 * busy flags); handlers change them and call refresh(), which sets the widgets from them again.
 * Sending and reminding run as coroutines on scope_: they set a busy flag, call SmsProvider and,
 * after a success, read the user's profile again. start() chooses the first branch, and the later
 * flows all work on that branchId_, where no value means all branches for an owner.
 */
#include "pages/sms/sms_send_messages.h"

#include "core/error_text.h"
#include "core/json_value.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/customers/customer_provider.h"
#include "data/sms/sms_provider.h"
#include "data/sms/sms_records.h"
#include "pages/sms/sms_customer_picker.h"
#include "pages/sms/sms_icons.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/multiline_field.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_error.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>

namespace {

const QString doesNotFitText = QStringLiteral(
    "Fariintu waa inay ku ekaataa hal SMS qofkiiba. Gaabi qoraalka ama ka saar calaamadaha gaarka ah.");
const QString noBranchText = QStringLiteral("Laanta isticmaalaha lama helin.");

// A chosen number with its remove button.
QWidget *numberChip(const QString &number, bool enabled, QWidget *parent, std::function<void()> remove) {
    auto *chip = new QWidget(parent);
    chip->setObjectName(QStringLiteral("sms-number-chip"));
    chip->setAttribute(Qt::WA_StyledBackground);
    const ColorScheme &colors = kit::colors(parent);
    // The style names the chip by its object name, so the background stays on the chip and does
    // not spread to the label and button inside it.
    chip->setStyleSheet(QStringLiteral("#sms-number-chip { background: %1; border-radius: 14px; }")
                            .arg(kit::css(colors.surfaceContainerHigh)));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 2, 2, 2);
    row->setSpacing(2);
    auto *text = kit::plainLabel(number, chip);
    kit::styleLabel(text, colors.onSurface, kit::font(TextStyle::bodyMedium));
    row->addWidget(text);
    auto *removeButton =
        kit::iconButton(kitIcon(KitIcon::close), appText(parent, QStringLiteral("Ka saar")), chip);
    removeButton->setObjectName(QStringLiteral("sms-number-remove"));
    removeButton->setFixedSize(28, 28);
    removeButton->setIconSize(QSize(16, 16));
    removeButton->setEnabled(enabled);
    // The chip is the connection's context, so the callback goes away with it. refreshChips() puts
    // the number into the callback by value, so it stays valid while the click itself changes the
    // list of numbers.
    QObject::connect(removeButton, &QToolButton::clicked, chip, std::move(remove));
    row->addWidget(removeButton);
    return chip;
}

} // namespace

// Builds the widgets once and leaves titles, labels, hints and enabled states to refresh(), so a
// change of theme or session needs no rebuilding. The header, when there is one, goes above the
// form and outside its side margins of 16.
SmsSendMessages::SmsSendMessages(QWidget *header, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("smsSendMessages"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (header)
        column->addWidget(header);

    auto *form = new QWidget(this);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(16, 0, 16, 0);
    formColumn->setSpacing(16);
    column->addWidget(form);

    branchField_ = new AppChoiceField({}, form);
    branchField_->setObjectName(QStringLiteral("sms-send-branch"));
    // The field knows a choice only by its id, so allBranches is the id of the "every branch" row.
    // It becomes an empty branchId_ here, and refresh() turns it back when it fills the field.
    connect(branchField_, &AppChoiceField::chosen, this, [this](qint64 id) {
        chooseBranch(id == allBranches ? std::nullopt : std::optional<qint64>(id));
    });
    formColumn->addWidget(branchField_);

    auto *sendBody = new QWidget;
    auto *sendColumn = new QVBoxLayout(sendBody);
    sendColumn->setContentsMargins(0, 0, 0, 0);
    sendColumn->setSpacing(12);
    message_ = new AppMultilineField({.lines = 4}, sendBody);
    message_->setObjectName(QStringLiteral("sms-message"));
    QPlainTextEdit *edit = message_->edit();
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
        const QString text = edit->toPlainText();
        if (text.size() > maxMessageLength) {
            // The edit has no limit of its own: what goes past 320 characters is cut off.
            qsizetype keep = maxMessageLength;
            // Some characters, such as emoji, take two UTF-16 units. If the unit at index 319 is
            // the first half of such a pair, keep goes from 320 to 319, so the whole character is
            // dropped and no half of it stays behind.
            if (text.at(keep - 1).isHighSurrogate())
                --keep;
            // setPlainText() moves the cursor to the start, so its place is noted first and put
            // back afterwards. It is held to the new length: a cursor at 100 stays at 100, one at
            // 330 ends at 320.
            QTextCursor cursor = edit->textCursor();
            const int position = std::min<int>(cursor.position(), static_cast<int>(keep));
            edit->setPlainText(text.left(keep));
            cursor = edit->textCursor();
            cursor.setPosition(position);
            edit->setTextCursor(cursor);
            // setPlainText() has already raised textChanged for the shortened text, and that inner
            // call cleared the error and refreshed, so nothing is left to do here.
            return;
        }
        error_.reset();
        refresh();
    });
    sendColumn->addWidget(message_);
    usage_ = kit::plainLabel(sendBody);
    usage_->setObjectName(QStringLiteral("sms-usage"));
    sendColumn->addWidget(usage_);
    notice_ = new FormNotice({}, sendBody);
    notice_->setObjectName(QStringLiteral("sms-send-notice"));
    sendColumn->addWidget(notice_);

    sendToAllSwitch_ = new QCheckBox(sendBody);
    sendToAllSwitch_->setObjectName(QStringLiteral("sms-send-all"));
    kit::styleControlFont(sendToAllSwitch_, kit::font(TextStyle::titleSmall));
    // clicked is not raised by setChecked(), so refresh() can set the box from sendToAll_ without
    // calling setSendToAll() again.
    connect(sendToAllSwitch_, &QCheckBox::clicked, this, [this](bool on) { setSendToAll(on); });
    sendColumn->addWidget(sendToAllSwitch_);
    switchSubtitle_ = kit::wrappedLabel(sendBody, "sms-send-all-subtitle");
    sendColumn->addWidget(switchSubtitle_);

    manualBox_ = new QWidget(sendBody);
    auto *manualColumn = new QVBoxLayout(manualBox_);
    manualColumn->setContentsMargins(0, 0, 0, 0);
    manualColumn->setSpacing(10);
    pick_ = kit::outlinedButton(QString(), kitIcon(KitIcon::people), manualBox_);
    pick_->setObjectName(QStringLiteral("sms-pick-customers"));
    connect(pick_, &QPushButton::clicked, this, [this] { scope_.launch(pickCustomers()); });
    manualColumn->addWidget(pick_);
    auto *phoneRow = new QHBoxLayout;
    phone_ = new AppTextField({.inputHints = Qt::ImhDialableCharactersOnly}, manualBox_);
    phone_->setObjectName(QStringLiteral("sms-manual-phone"));
    connect(phone_->lineEdit(), &QLineEdit::returnPressed, this, [this] { addNumber(); });
    phoneRow->addWidget(phone_, 1);
    add_ = kit::iconButton(kitIcon(KitIcon::add), QString(), manualBox_);
    add_->setObjectName(QStringLiteral("sms-add-phone"));
    connect(add_, &QToolButton::clicked, this, [this] { addNumber(); });
    phoneRow->addWidget(add_, 0, Qt::AlignTop);
    manualColumn->addLayout(phoneRow);
    numbersButton_ = kit::outlinedButton(QString(), QIcon(), manualBox_);
    numbersButton_->setObjectName(QStringLiteral("sms-numbers"));
    connect(numbersButton_, &QPushButton::clicked, this, [this] { scope_.launch(showNumbers()); });
    manualColumn->addWidget(numbersButton_, 0, Qt::AlignLeft);
    chips_ = new QWidget(manualBox_);
    chips_->setObjectName(QStringLiteral("sms-number-chips"));
    auto *chipRows = new QVBoxLayout(chips_);
    chipRows->setContentsMargins(0, 0, 0, 0);
    chipRows->setSpacing(6);
    manualColumn->addWidget(chips_);
    numbersCount_ = kit::plainLabel(manualBox_);
    numbersCount_->setObjectName(QStringLiteral("sms-numbers-count"));
    manualColumn->addWidget(numbersCount_);
    sendColumn->addWidget(manualBox_);

    errorLabel_ = kit::wrappedLabel(sendBody, "sms-send-error");
    errorLabel_->setAccessibleDescription(QStringLiteral("live"));
    sendColumn->addWidget(errorLabel_);
    send_ = new AppButton({}, sendBody);
    send_->setObjectName(QStringLiteral("sms-send"));
    sendColumn->addWidget(send_);
    sendSection_ = new FormSection({.icon = sms_icons::send(), .child = sendBody}, form);
    formColumn->addWidget(sendSection_);

    auto *remindBody = new QWidget;
    auto *remindColumn = new QVBoxLayout(remindBody);
    remindColumn->setContentsMargins(0, 0, 0, 0);
    remindColumn->setSpacing(12);
    remindNotice_ = new FormNotice({}, remindBody);
    remindColumn->addWidget(remindNotice_);
    remind_ = new AppButton({}, remindBody);
    remind_->setObjectName(QStringLiteral("sms-remind"));
    remindColumn->addWidget(remind_);
    remindSection_ = new FormSection({.icon = kitIcon(KitIcon::schedule), .child = remindBody}, form);
    formColumn->addWidget(remindSection_);

    column->addStretch(1);
    column->addWidget(new BelvantorFooter(this));

    // refresh() uses the widgets built above, so the watches and the theme binding that call it
    // are set up only once these exist.
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    branches_ = watch<BranchProvider>(this, [this] { refresh(); });
    // Watched without a callback: a notice from SmsProvider does not redraw the form. The flows
    // below take their answers from the tasks they await.
    sms_ = watch<SmsProvider>(this, {});
    kit::bindTheme(this, [this] { refresh(); });
    onFirstShow(this, [this] { scope_.launch(start()); });
}

SmsSendMessages::~SmsSendMessages() = default;

// The trimmed text is what is counted, checked and sent, so spaces at either end cost no units.
// The 320 character cut works on the untrimmed text of the field.
QString SmsSendMessages::messageText() const { return message_->edit()->toPlainText().trimmed(); }

SingleSmsBudget SmsSendMessages::budget() const { return SingleSmsBudget::analyze(messageText()); }

// Sets the branch in two steps: at once from the session, then, for an owner who still has none,
// from the branches read. With branches 7 and 9 and no earlier choice the owner ends on 7; with an
// empty list branchId_ stays empty.
QCoro::Task<> SmsSendMessages::start() {
    // The owner sends for the branch chosen on the home page; anyone else for their own branch.
    const AuthProvider *auth = auth_;
    const SessionUser user = signedInUser(auth);
    branchId_ = user.branchFor(auth ? auth->selectedBranchId() : std::nullopt);
    refresh();
    const SmsProvider *sms = sms_;
    BranchProvider *branches = branches_;
    // The branch field is shown to owners alone, so for anyone else the list is not read.
    if (!user.isOwner() || !branches || !sms || !sms->hasSession())
        co_return;
    QCoro::Task<> fetch = branches->fetchBranches();
    co_await scope_(std::move(fetch));
    // The provider is taken again from branches_ after the wait instead of reusing the pointer
    // from before it. branchTouched_ keeps a choice made during the read: an owner who chose every
    // branch also has an empty branchId_, and without the flag would be moved to the first branch.
    const BranchProvider *read = branches_;
    if (!branchTouched_ && !branchId_ && read && !read->branches().isEmpty()) {
        branchId_ = read->branches().first().id;
        refresh();
    }
}

void SmsSendMessages::keyPressEvent(QKeyEvent *event) {
    // Returning without ignoring the event leaves it accepted, so F5 does not go on to the parent
    // widget as well.
    if (event->key() == Qt::Key_F5) {
        scope_.launch(pull());
        return;
    }
    QWidget::keyPressEvent(event);
}

// Reads the profile again, then empties the customers cache, so customers cached before the pull
// are not used after it. Without a session provider neither step is done.
QCoro::Task<> SmsSendMessages::pull() {
    AuthProvider *auth = auth_;
    if (!auth)
        co_return;
    QCoro::Task<> profile = auth->refreshUserProfile();
    co_await scope_(std::move(profile));
    if (CustomerProvider *customers =
            Registry::of(this) ? Registry::of(this)->read<CustomerProvider>() : nullptr)
        customers->clearAllCustomersCache();
}

// Numbers gathered for one branch are not carried over to another, so the list is emptied with
// each choice. The choice is ignored while busy, which keeps branchId_ steady during a send.
void SmsSendMessages::chooseBranch(std::optional<qint64> branchId) {
    if (isBusy())
        return;
    branchTouched_ = true;
    branchId_ = branchId;
    numbers_.clear();
    refresh();
}

void SmsSendMessages::setSendToAll(bool on) {
    // The click has already turned the box over by itself; refresh() sets it back to sendToAll_,
    // so the box does not show a choice that was not taken.
    if (isBusy()) {
        refresh();
        return;
    }
    sendToAll_ = on;
    // Emptied in both directions: turning the switch on and off again leaves no numbers, and a
    // send to all hands over an empty list.
    numbers_.clear();
    refresh();
}

void SmsSendMessages::addNumber() {
    if (isBusy())
        return;
    const QString number = phone_->text().trimmed();
    if (number.isEmpty())
        return;
    // A number that is too short stays in the field to be corrected. The length counts the
    // characters of the trimmed text, whatever they are.
    if (number.size() < minPhoneLength) {
        error_ = QStringLiteral("Lambarka waa inuu ahaadaa ugu yaraan 9 lambar");
        refresh();
        return;
    }
    // A number already in the list is not added twice, but the field is cleared as for a new one.
    // The comparison is by exact text, so the same number written with and without a leading +
    // counts as two.
    if (!numbers_.contains(number))
        numbers_.append(number);
    phone_->lineEdit()->clear();
    error_.reset();
    refresh();
}

void SmsSendMessages::removeNumber(const QString &number) {
    if (isBusy())
        return;
    numbers_.removeAll(number);
    refresh();
}

QCoro::Task<> SmsSendMessages::pickCustomers() {
    const SmsProvider *sms = sms_;
    if (picking_ || sending_ || reminding_ || !sms || !sms->hasSession())
        co_return;
    // The branch the picker is opened for, kept to compare with branchId_ on return. A pick opened
    // for branch 3 that comes back when branch 5 is chosen changes nothing.
    const std::optional<qint64> branch = branchId_;
    picking_ = true;
    refresh();
    // The picker gets the present numbers, and its answer replaces the list instead of being added
    // to it. An empty answer leaves the list as it was.
    QCoro::Task<std::optional<QStringList>> picked = SmsCustomerPickerDialog::pick(this, branch, numbers_);
    const Attempted<std::optional<QStringList>> chosen = co_await scope_.attempt(std::move(picked));
    if (!chosen)
        error_ = whatOf(chosen.failure).replace(QStringLiteral("Exception: "), QString());
    else if (*chosen.value && branchId_ == branch) // a pick made for another branch is dropped
        numbers_ = **chosen.value;
    // attempt() hands a failure back as a value, so this line is reached after a failed pick too
    // and the button does not stay in its loading state.
    picking_ = false;
    refresh();
}

// Runs one send and shows its outcome. An answer that is not a success puts its message, or a
// general text if it has none, into error_; send() refreshes afterwards, which is what makes it
// visible.
QCoro::Task<> SmsSendMessages::sendAndTell(SmsProvider *sms, QString text) {
    QCoro::Task<SmsSent> sending = sms->sendBulkSms(branchId_, text, numbers_, sendToAll_);
    const SmsSent sent = co_await scope_(std::move(sending));
    const SmsSendOutcome outcome = SmsSendOutcome::of(sent.answer);
    // The message and the numbers are kept on this path, so the user can try again without
    // entering them anew.
    if (!outcome.success) {
        error_ = outcome.message.value_or(QStringLiteral("Dirista way fashilantay."));
        co_return;
    }
    showGlobalSnackBar(outcome.message.value_or(QStringLiteral("Fariimaha si guul ah ayaa loo diray!")));
    message_->setText(QString());
    // Cleared only after a success, so that a second press does not send the same text to the same
    // numbers.
    numbers_.clear();
    refresh();
    co_await refreshBalance();
}

// Takes the same path as sendAndTell(), but hands over the branch alone: the message and the
// numbers on the form play no part in the reminders and are left as they are.
QCoro::Task<> SmsSendMessages::remindAndTell(SmsProvider *sms) {
    QCoro::Task<SmsSent> sending = sms->sendDebtReminders(branchId_);
    const SmsSent sent = co_await scope_(std::move(sending));
    const SmsSendOutcome outcome = SmsSendOutcome::of(sent.answer);
    if (!outcome.success) {
        error_ = outcome.message.value_or(QStringLiteral("Xusuusintii way fashilantay."));
        co_return;
    }
    showGlobalSnackBar(outcome.message.value_or(QStringLiteral("Xusuusintii waa la diray!")));
    co_await refreshBalance();
}

// The SMS balance comes with the user's profile, so reading the profile again is what brings the
// figure up to date after a send.
QCoro::Task<> SmsSendMessages::refreshBalance() {
    if (AuthProvider *auth = auth_) {
        QCoro::Task<> profile = auth->refreshUserProfile();
        co_await scope_(std::move(profile));
    }
}

// Checks the input from the top of the form down: text, length, recipients, then session and
// branch. The first check that fails ends the flow, so one error shows at a time, and each error
// needs its own refresh() to appear.
QCoro::Task<> SmsSendMessages::send() {
    if (sending_ || reminding_)
        co_return;
    const QString text = messageText();
    if (text.isEmpty()) {
        error_ = QStringLiteral("Fadlan qor fariinta aad rabto inaad dirto");
        refresh();
        co_return;
    }
    // The send button already has no action while the text is too long; this check holds whatever
    // way send() was started.
    if (!SingleSmsBudget::analyze(text).fits()) {
        error_ = doesNotFitText;
        refresh();
        co_return;
    }
    if (!sendToAll_ && numbers_.isEmpty()) {
        error_ = QStringLiteral("Fadlan ku dar ugu yaraan hal lambar ama dooro in dhammaan loo diro");
        refresh();
        co_return;
    }
    SmsProvider *sms = sms_;
    if (!sms || !sms->hasSession())
        co_return;
    // For an owner an empty branchId_ means every branch. Anyone else must have a branch of their
    // own, so the same empty value is an error for them.
    if (!signedInUser(auth_).isOwner() && !branchId_) {
        error_ = noBranchText;
        refresh();
        co_return;
    }
    // The flag is set and drawn before the first wait, so the fields are already locked while the
    // request runs and a second send() returns at its first line.
    sending_ = true;
    error_.reset();
    refresh();
    QCoro::Task<> sending = sendAndTell(sms, text);
    // A failure comes back as a value instead of leaving the coroutine, so sending_ is reset below
    // in either case. Without that the form would stay locked.
    const Attempted<void> sent = co_await scope_.attempt(std::move(sending));
    if (!sent)
        error_ = whatOf(sent.failure);
    sending_ = false;
    refresh();
}

// Asks first, then sends. confirming_ covers the time the question is open and reminding_ the
// request itself; a "no" skips the sending but still runs to the end, where both flags are
// cleared.
QCoro::Task<> SmsSendMessages::remind() {
    if (isBusy())
        co_return;
    confirming_ = true;
    refresh();
    QCoro::Task<bool> asked = AppDialog::confirm(
        this, appText(this, QStringLiteral("Xusuusin Deynta")),
        appText(this, QStringLiteral("Ma dirtaa xusuusinta deynta? Nidaamku wuxuu dooranayaa macaamiisha "
                                     "balantoodu gaartay ama dhaaftay.")),
        appText(this, QStringLiteral("Haa, Dir")), appText(this, QStringLiteral("Maya")));
    const bool confirmed = co_await scope_(std::move(asked));
    // Read after the dialog has closed, not before, since the question can stay open for a long
    // time.
    SmsProvider *sms = sms_;
    if (confirmed) {
        reminding_ = true;
        refresh();
    }
    if (confirmed && sms && sms->hasSession()) {
        if (!signedInUser(auth_).isOwner() && !branchId_) {
            error_ = noBranchText;
        } else {
            QCoro::Task<> reminding = remindAndTell(sms);
            // As in send(), the failure is caught as a value so that the flags below are cleared.
            const Attempted<void> sent = co_await scope_.attempt(std::move(reminding));
            if (!sent)
                error_ = whatOf(sent.failure);
        }
    }
    reminding_ = false;
    confirming_ = false;
    refresh();
}

// Shows the whole list in a dialog where numbers can be removed one by one or all at once. The
// dialog works directly on numbers_, so each change is already in force and closing it has nothing
// to save or undo.
QCoro::Task<> SmsSendMessages::showNumbers() {
    if (isBusy() || numbers_.isEmpty())
        co_return;
    auto *dialog = new DialogFrame({.title = QStringLiteral("Lambarada La Doortay"),
                                    .cancelLabel = QStringLiteral("Xir"),
                                    .routeName = QStringLiteral("smsSelectedNumbers")});
    dialog->setObjectName(QStringLiteral("smsSelectedNumbers"));
    auto *scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("sms-numbers-list"));
    scroll->setFixedSize(440, 320);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    kit::styleScrollBars(scroll);
    dialog->header()->addWidget(scroll);
    // The dialog's callbacks can outlive the tab or the scroll area, so both are held by QPointer,
    // which turns null when its object is destroyed.
    const QPointer<SmsSendMessages> self(this);
    const QPointer<QScrollArea> list(scroll);
    // The list is drawn again after each removal, in the dialog and on the tab. Only this flow holds
    // the drawing; its buttons reach it weakly.
    auto fill = std::make_shared<std::function<void()>>();
    // A function holding a shared pointer to itself would never be freed. The weak one breaks that
    // ring: once this coroutine ends, lock() gives null and a late redraw does nothing.
    const std::weak_ptr<std::function<void()>> redraw = fill;
    *fill = [self, list, redraw] {
        if (!self || !list)
            return;
        auto *rows = new QWidget;
        auto *rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        for (const QString &number : self->numbers_) {
            auto *row = new QHBoxLayout;
            auto *text = kit::plainLabel(number, rows);
            kit::styleLabel(text, kit::colors(self).onSurface, kit::font(TextStyle::bodyLarge));
            row->addWidget(text, 1);
            auto *remove =
                kit::iconButton(kitIcon(KitIcon::deleteBin), appText(self, QStringLiteral("Ka saar")), rows);
            remove->setObjectName(QStringLiteral("sms-numbers-remove"));
            // The number is captured by value, because removeNumber() changes the list it was read
            // from.
            QObject::connect(remove, &QToolButton::clicked, self, [self, number, redraw] {
                if (!self)
                    return;
                self->removeNumber(number);
                // The list (this button too) is replaced once the click is over.
                QTimer::singleShot(0, self, [redraw] {
                    if (const auto again = redraw.lock())
                        (*again)();
                });
            });
            row->addWidget(remove);
            rowColumn->addLayout(row);
        }
        rowColumn->addStretch(1);
        // setWidget() deletes the rows shown before, together with their buttons. That is why a
        // removal does not call this function straight from the click.
        list->setWidget(rows);
    };
    (*fill)();
    // Empties the list and redraws the tab before closing; the rows in the dialog need no redraw,
    // as it goes away.
    dialog->setSubmit(appText(this, QStringLiteral("Nadiifi dhammaan")), [self, dialog] {
        if (self) {
            self->numbers_.clear();
            self->refresh();
        }
        dialog->close();
    });
    QCoro::Task<Navigator::Result> shown = DialogFrame::show(this, dialog);
    // Waits until the dialog is closed, which keeps fill alive for as long as its buttons can be
    // pressed.
    co_await scope_(std::move(shown));
}

void SmsSendMessages::refreshChips() {
    // The chips of the last drawing go later: a chip's own remove button may be what asked for this.
    auto *rows = static_cast<QVBoxLayout *>(chips_->layout());
    kit::clearLayout(rows);
    // Chips are for a short list. Above chipLimit refresh() shows the numbers button instead, and
    // with no numbers neither is shown; the two tests must use the same limit, or a list could
    // appear twice or not at all.
    const bool asChips = !numbers_.isEmpty() && numbers_.size() <= chipLimit;
    chips_->setVisible(asChips);
    if (!asChips)
        return;
    QHBoxLayout *row = nullptr;
    for (qsizetype i = 0; i < numbers_.size(); ++i) {
        // Five numbers give rows of three and two: index 0 opens the first row and index 3 the
        // second, after the first has got its stretch.
        if (i % 3 == 0) { // three chips a row
            if (row)
                row->addStretch(1);
            row = new QHBoxLayout;
            row->setSpacing(6);
            rows->addLayout(row);
        }
        const QString number = numbers_.at(i);
        row->addWidget(numberChip(number, !isBusy(), chips_, [this, number] { removeNumber(number); }));
    }
    // The last row gets its stretch here, as no later row follows to add it. row is not null,
    // since an empty list has returned above.
    row->addStretch(1);
}

// Sets the whole form from the members and changes none of them, so it can be called at any time
// and as often as needed. Whoever changes the state must call it, or the form keeps showing the
// old one.
void SmsSendMessages::refresh() {
    const ColorScheme &colors = kit::colors(this);
    const bool busy = isBusy();
    const bool owner = signedInUser(auth_).isOwner();

    // The owner's branch: "Dhammaan Laamaha" (every branch), then the business's branches.
    branchField_->setVisible(owner);
    if (owner) {
        QList<AppChoiceField::Choice> choices{
            {allBranches, appText(this, QStringLiteral("Dhammaan Laamaha"))}};
        bool known = false;
        if (const BranchProvider *branches = branches_)
            for (const Branch &branch : branches->branches()) {
                choices.append({branch.id, branch.name});
                known = known || (branchId_ && branch.id == *branchId_);
            }
        AppChoiceField::Params branchParams;
        branchParams.label = appText(this, QStringLiteral("Laanta"));
        branchParams.hint = appText(this, QStringLiteral("Dhammaan Laamaha"));
        branchParams.icon = kitIcon(KitIcon::store);
        branchParams.choices = std::move(choices);
        branchParams.value = known ? branchId_ : std::optional<qint64>(allBranches);
        branchParams.enabled = !busy;
        branchField_->setParams(branchParams);
    }

    // The params are replaced as a whole, so the child already in the section is passed along
    // again; left out, the new params would have no body.
    sendSection_->setParams({.title = appText(this, QStringLiteral("Dir Fariin (Bulk SMS)")),
                             .subtitle = appText(this, QStringLiteral("U dir fariin macaamiil badan")),
                             .icon = sms_icons::send(),
                             .child = sendSection_->params().child});
    // Starts from the field's present params and changes only what is named here, so other
    // settings stay. The phone field below keeps its dial pad hint the same way.
    AppMultilineField::Params messageParams = message_->params();
    messageParams.label = appText(this, QStringLiteral("Fariinta"));
    messageParams.hint = appText(this, QStringLiteral("Qor fariinta aad rabto inaad dirto..."));
    messageParams.readOnly = busy;
    messageParams.lines = 4;
    message_->setParams(messageParams);

    // One count feeds the usage line, the notice and the send button, so the three agree on
    // whether the text fits.
    const SingleSmsBudget cost = budget();
    usage_->setText(appText(
        this, QStringLiteral("Isticmaalka: {units}/{limit} | {encoding} | {parts} SMS/qof"),
        {{QStringLiteral("units"), QString::number(cost.units())},
         {QStringLiteral("limit"), QString::number(cost.limit())},
         {QStringLiteral("encoding"), cost.isGsm() ? QStringLiteral("GSM-7") : QStringLiteral("Unicode")},
         {QStringLiteral("parts"), QString::number(cost.parts())}}));
    kit::styleLabel(usage_, cost.fits() ? colors.onSurfaceVariant : colors.error,
                    kit::font(TextStyle::bodySmall, 600));
    notice_->setParams({cost.fits()
                            ? appText(this, QStringLiteral("Hal SMS qofkiiba: GSM-7 160 unug ama Unicode "
                                                           "70 unug. Calaamado qaarkood laba unug ayay "
                                                           "qaataan."))
                            : appText(this, doesNotFitText),
                        kitIcon(KitIcon::info)});

    sendToAllSwitch_->setText(appText(this, QStringLiteral("U dir dhammaan macaamiisha")));
    sendToAllSwitch_->setChecked(sendToAll_);
    sendToAllSwitch_->setEnabled(!busy);
    switchSubtitle_->setText(
        branchId_ ? appText(this, QStringLiteral("Macaamiisha laanta la doortay oo dhan."))
                  : appText(this, QStringLiteral("Dhammaan laamaha ayaa ku jira doorashadan.")));
    kit::styleLabel(switchSubtitle_, colors.onSurfaceVariant, kit::font(TextStyle::bodySmall));

    // Hiding the box hides the picker, the phone field and the chips in one go, as they are its
    // children.
    manualBox_->setVisible(!sendToAll_);
    pick_->setText(picking_ ? appText(this, QStringLiteral("Macaamiisha ayaa la soo rarayaa..."))
                            : appText(this, QStringLiteral("Dooro Macaamiisha")));
    pick_->setEnabled(!busy && !picking_);
    AppTextField::Params phoneParams = phone_->params();
    phoneParams.decoration.label = appText(this, QStringLiteral("Ku dar lambar"));
    phoneParams.decoration.hint = QStringLiteral("252XXXXXXXXX");
    phoneParams.decoration.prefixIcon = kitIcon(KitIcon::phone);
    phoneParams.readOnly = busy;
    phone_->setParams(phoneParams);
    add_->setToolTip(appText(this, QStringLiteral("Ku dar lambar")));
    add_->setAccessibleName(add_->toolTip());
    add_->setEnabled(!busy);
    const QString count = QString::number(numbers_.size());
    numbersButton_->setText(
        appText(this, QStringLiteral("Eeg lambarada ({count})"), {{QStringLiteral("count"), count}}));
    numbersButton_->setVisible(numbers_.size() > chipLimit);
    numbersButton_->setEnabled(!busy);
    refreshChips();
    numbersCount_->setText(
        appText(this, QStringLiteral("Lambaro la doortay: {count}"), {{QStringLiteral("count"), count}}));
    kit::styleLabel(numbersCount_, colors.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    numbersCount_->setVisible(!numbers_.isEmpty());

    kit::showFormError(errorLabel_, error_ ? appText(this, *error_) : QString(),
                       kit::font(TextStyle::bodyMedium), this);
    errorLabel_->setVisible(error_.has_value()); // an empty message of the service keeps its line

    // Built from empty params, so onPressed is unset unless the test below sets it. An action from
    // an earlier refresh() cannot stay behind.
    AppButton::Params sendParams;
    sendParams.label = appText(this, QStringLiteral("Dir Fariimaha"));
    sendParams.loading = sending_;
    // An open pick holds sending back too, since its answer may still replace numbers_. An empty
    // message or list is not tested here: send() answers those with an error that tells the user
    // what to add.
    if (!busy && !picking_ && cost.fits())
        sendParams.onPressed = [this] { scope_.launch(send()); };
    send_->setParams(sendParams);

    remindSection_->setParams({.title = appText(this, QStringLiteral("Xusuusin Deynta")),
                               .icon = kitIcon(KitIcon::schedule),
                               .child = remindSection_->params().child});
    remindNotice_->setParams(
        {appText(this, QStringLiteral("Nidaamku wuxuu u diraa SMS macaamiisha balantoodu "
                                      "gaartay ama dhaaftay.")),
         kitIcon(KitIcon::info)});
    AppButton::Params remindParams;
    remindParams.label = appText(this, QStringLiteral("Dir Xusuusin Deynta"));
    remindParams.loading = reminding_;
    // The reminders do not depend on the message, so a text that is too long does not hold them
    // back.
    if (!busy)
        remindParams.onPressed = [this] { scope_.launch(remind()); };
    remind_->setParams(remindParams);
}
