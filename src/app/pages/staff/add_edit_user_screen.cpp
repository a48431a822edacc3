/*
 * Keeps the staff form's state in members (the full phone number, the role, branch and status, and
 * the flags of the code check) and mirrors it to the widgets. Edits flow into those members, and
 * refresh() writes them back to the fields, the buttons and the code row, so a handler changes a
 * member first and then calls refresh(). For a new member the path runs from onPhoneChanged()
 * through sendCode() and checkCode() to saveUser(), which refuses to go on until phoneVerified_ is
 * set. An edited member starts with that flag set. body() joins the members with the text fields
 * into the record that is sent.
 */
#include "pages/staff/add_edit_user_screen.h"

#include "core/json_value.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/settings/user_provider.h"
#include "data/write_outcome.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/async/first_show.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

// These names are the form's field keys and also the keys under which showFailure() hands over the
// service's field errors. A key changed here but not in the service's answers would leave its
// message without a field.
const QString AddEditUserScreen::nameField = QStringLiteral("full_name");
const QString AddEditUserScreen::phoneField = QStringLiteral("username");
const QString AddEditUserScreen::passwordField = QStringLiteral("password");
const QString AddEditUserScreen::salaryField = QStringLiteral("fixed_salary");
const QString AddEditUserScreen::roleField = QStringLiteral("role");
const QString AddEditUserScreen::branchField = QStringLiteral("branch_id");
const QString AddEditUserScreen::statusField = QStringLiteral("status");

namespace {

// Shown by sendCode() when a failed request brings no message it can show.
const QString staffFallbackError = QStringLiteral("Cilad ayaa dhacday.");

const KeptIcon staffTickIcon{R"(<path d="M5 12.5l4.5 4.5L19 7.5"/>)"};
const KeptIcon staffSendIcon{R"(<path d="M3 11l18-8-8 18-2-8z"/>)"};
const KeptIcon staffLockIcon{
    R"(<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V7a4 4 0 0 1 8 0v4"/>)"};

// The local part of a stored sign-in name: without its "+" and the preselected country's code.
QString localPartOf(const QString &username) {
    // Strips one leading "+" and then one leading country code. If the default code is 252,
    // "+252612345678" and "252612345678" both give "612345678", while "+44712345678" loses just
    // its plus. The result is for display, since an edited record keeps the whole stored name in
    // fullPhone_.
    QString local = username.startsWith(u'+') ? username.mid(1) : username;
    const QString code = QString::number(PhoneInput::defaultDialCode);
    if (local.startsWith(code))
        local = local.mid(code.size());
    return local;
}

} // namespace

// The position in this list doubles as the choice id in the role field: the constructor numbers
// the labels by it, the edited handler turns it back into a value, and refresh() looks it up
// again. Somali labels are source texts that pass through appText() before they are shown.
const QList<AddEditUserScreen::Choice> &AddEditUserScreen::roleChoices() {
    static const QList<Choice> list = {
        {QStringLiteral("branch_manager"), QStringLiteral("Maamulaha Laanta (Manager)")},
        {QStringLiteral("tailor"), QStringLiteral("Dawaarle (Tailor)")},
        {QStringLiteral("cutter"), QStringLiteral("Jarjare (Cutter)")},
        {QStringLiteral("finisher"), QStringLiteral("Feero/Feynuus (Finisher)")},
    };
    return list;
}

// Numbered by position like the roles. A new member is given "active" without being asked, as the
// status field is shown just when editing.
const QList<AddEditUserScreen::Choice> &AddEditUserScreen::statusChoices() {
    static const QList<Choice> list = {
        {QStringLiteral("active"), QStringLiteral("Firfircoon")},
        {QStringLiteral("inactive"), QStringLiteral("Aan Firfircoonayn")},
    };
    return list;
}

// The order matters here: the members are filled from the record first, then the fields are built
// from them, and the providers are watched last, because their callbacks call refresh(), which
// touches the fields, both code buttons and the code row.
AddEditUserScreen::AddEditUserScreen(std::optional<User> user, QWidget *parent)
    : QWidget(parent), user_(std::move(user)) {
    setObjectName(QStringLiteral("addEditUserScreen"));
    page_ = FormPage::fillScreen(this, kitIcon(KitIcon::people));
    form_ = new FormController(page_);
    const bool editing = user_.has_value();

    // The page state: an edited record counts as confirmed and keeps what it holds.
    if (editing) {
        // Both take the stored sign-in name untouched, so saving an edited record sends back
        // exactly that name, whatever the phone field displays.
        fullPhone_ = user_->username;
        localNumber_ = user_->username;
        selectedRole_ = user_->role;
        // A staff row without a branch reads 0: no branch is chosen then.
        if (user_->branchId && *user_->branchId != 0)
            selectedBranchId_ = user_->branchId;
        selectedStatus_ = user_->status;
        phoneVerified_ = true;
    } else {
        selectedStatus_ = QStringLiteral("active");
    }

    form_->addText(nameField,
                   {.label = QStringLiteral("Magaca Shaqaalaha oo Buuxa"),
                    .icon = kitIcon(KitIcon::person),
                    .required = QStringLiteral("Fadlan geli Magaca shaqalaha.")},
                   editing ? user_->fullName : QString());
    PhoneInput *phone = form_->addPhone(phoneField,
                                        {.label = QStringLiteral("Taleefanka Shaqaalaha (Username)"),
                                         .required = QStringLiteral("Fadlan geli Taleefan.")},
                                        editing ? localPartOf(user_->username) : QString(),
                                        QString::fromLatin1(PhoneInput::defaultCountry));
    phone->numberEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto *tick = phone->numberEdit()->addAction(staffTickIcon(), QLineEdit::TrailingPosition);
    tick->setObjectName(QStringLiteral("phoneVerifiedTick"));
    // QLineEdit emits textEdited for typing but not for setText(), so filling the field from the
    // program does not undo a confirmed number.
    connect(phone->numberEdit(), &QLineEdit::textEdited, this,
            [this, phone] { onPhoneChanged(phone->country().dialCode, phone->number()); });
    // A new country changes the dial code and with it the full number, so it counts as a new
    // number. On a field that is not edited the change is ignored and fullPhone_ stays as it was.
    connect(phone, &PhoneInput::countryChanged, this, [this, phone] {
        if (phone->isEdited())
            onPhoneChanged(phone->country().dialCode, phone->number());
    });

    sendCode_ = new AppButton(
        {.label = QStringLiteral("Xaqiiji Telefoonka"), .onPressed = [this] { scope_.launch(sendCode()); }});
    sendCode_->setObjectName(QStringLiteral("sendCodeButton"));
    sendCode_->setIcon(staffSendIcon());
    form_->addWidget(sendCode_);
    codeRow_ = new QWidget;
    codeRow_->setObjectName(QStringLiteral("codeRow"));
    auto *codeLayout = new QHBoxLayout(codeRow_);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    code_ = new QLineEdit(codeRow_);
    code_->setObjectName(QStringLiteral("codeField"));
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    code_->installEventFilter(this); // Enter checks the code instead of saving the form
    checkCode_ = new AppButton(
        {.label = QStringLiteral("Hubi"), .onPressed = [this] { scope_.launch(checkCode()); }}, codeRow_);
    checkCode_->setObjectName(QStringLiteral("checkCodeButton"));
    codeLayout->addWidget(code_, 1);
    codeLayout->addWidget(checkCode_);
    form_->addWidget(codeRow_);

    AppTextField *password = form_->addText(
        passwordField, {.label = editing ? QStringLiteral("Furaha Sirta Cusub (Haddii la beddelayo)")
                                         : QStringLiteral("Furaha Sirta ah"),
                        .icon = staffLockIcon(),
                        .required = editing ? QString() : QStringLiteral("Password waa qasab."),
                        .rule = [](const QString &text) -> std::optional<QString> {
                            // Lengths 1 to 5 are refused and 6 passes. Empty text passes this rule
                            // on purpose: when creating, the required message deals with it, and
                            // when editing, the field may be left blank.
                            if (!text.isEmpty() && text.size() < 6)
                                return QStringLiteral("Password-ku waa inuu ahaadaa 6 xaraf ugu yaraan.");
                            return std::nullopt;
                        }});
    password->lineEdit()->setEchoMode(QLineEdit::Password);
    form_->addText(salaryField,
                   {.label = QStringLiteral("Mushaarka Go'an (Fixed Salary)"),
                    .icon = kitIcon(KitIcon::money),
                    .hint = QStringLiteral("0.00"),
                    .rule = [](const QString &text) -> std::optional<QString> {
                        if (!StaffBody::salaryOf(text))
                            return QStringLiteral("Geli mushaar sax ah, tusaale 1500 ama 1500.50.");
                        return std::nullopt;
                    },
                    .inputHints = Qt::ImhFormattedNumbersOnly},
                   // The stored salary as the service sent it: a salary that is no whole number of
                   // cents shows as it is and is refused when saved, never rounded behind the owner's
                   // back.
                   editing ? user_->fixedSalaryText : QString());
    // A role or status the choices do not hold shows none chosen, passes and is kept.
    form_->addChoice(roleField,
                     {.label = QStringLiteral("Doorka Shaqaalaha"),
                      .icon = kitIcon(KitIcon::people),
                      .rule = [this](std::optional<qint64>) -> std::optional<QString> {
                          // The rule ignores the choice it is given and asks selectedRole_,
                          // because a stored role that is not in the list leaves the field without
                          // a choice although the page still holds a value.
                          if (selectedRole_.isEmpty())
                              return QStringLiteral("Fadlan dooro door.");
                          return std::nullopt;
                      }},
                     {}, std::nullopt);
    form_->addChoice(branchField,
                     {.label = QStringLiteral("Laanta"),
                      .icon = kitIcon(KitIcon::store),
                      .rule = [this](std::optional<qint64>) -> std::optional<QString> {
                          // Reads the page's member as well: a branch whose entry has not been
                          // loaded yet still counts as chosen.
                          if (!selectedBranchId_)
                              return QStringLiteral("Fadlan dooro laan.");
                          return std::nullopt;
                      }},
                     {}, std::nullopt);
    form_->addChoice(statusField,
                     {.label = QStringLiteral("Xaaladda"),
                      .rule = [this](std::optional<qint64>) -> std::optional<QString> {
                          if (selectedStatus_.isEmpty())
                              return QStringLiteral("Fadlan dooro xaalad.");
                          return std::nullopt;
                      }},
                     {}, std::nullopt);
    form_->setFieldShown(statusField, editing);
    form_->setSubmit(editing ? QStringLiteral("Cusbooneysii Shaqaalaha") : QStringLiteral("Keydi Shaqaalaha"),
                     [this] { saveUser(); });
    // Carries the user's choices into the members. Role and status arrive as list positions and
    // are checked against the list before use, so 1 in the role field becomes "tailor". The branch
    // field's choice is the branch id itself. When there is no choice, the member keeps its former
    // value.
    connect(form_, &FormController::edited, this, [this](const QString &field) {
        if (field == roleField) {
            const std::optional<qint64> chosen = form_->choice(roleField);
            if (chosen && *chosen >= 0 && *chosen < roleChoices().size())
                selectedRole_ = roleChoices()[*chosen].value;
        } else if (field == branchField) {
            if (const std::optional<qint64> chosen = form_->choice(branchField))
                selectedBranchId_ = chosen;
        } else if (field == statusField) {
            const std::optional<qint64> chosen = form_->choice(statusField);
            if (chosen && *chosen >= 0 && *chosen < statusChoices().size())
                selectedStatus_ = statusChoices()[*chosen].value;
        }
    });

    // Made after the fields because the callbacks write to them. UserProvider is watched for its
    // last failure, BranchProvider for the entries of the branch field.
    users_ = watch<UserProvider>(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    branches_ = watch<BranchProvider>(this, [this] { fillBranches(); });
    // Holds the texts that go through appText(), so they are set again when the binding runs. The
    // ids given to the choices are the list positions the edited handler expects, and the closing
    // refresh() selects the held values in the new lists.
    kit::bindTheme(this, [this] {
        FormPage::Params shown = page_->params();
        shown.title = appText(this, isEditing() ? "Wax ka beddel Shaqaalaha" : "Abuur Shaqaale Cusub");
        shown.sectionTitle = shown.title;
        page_->setParams(shown);
        code_->setPlaceholderText(appText(this, "Geli OTP-ga (6-god)"));
        QList<AppChoiceField::Choice> roles;
        for (int index = 0; index < roleChoices().size(); ++index)
            roles.append({index, appText(this, roleChoices()[index].label)});
        form_->setChoices(roleField, roles);
        QList<AppChoiceField::Choice> statuses;
        for (int index = 0; index < statusChoices().size(); ++index)
            statuses.append({index, appText(this, statusChoices()[index].label)});
        form_->setChoices(statusField, statuses);
        refresh();
    });
    // Offers the branches the provider already holds, without waiting for a change.
    fillBranches();
    // The owner's branches are read after the first frame; a new member starts at the current branch,
    // read once the page sits in its frame.
    onFirstShow(
        this,
        [this] {
            const AuthProvider *auth = auth_;
            BranchProvider *branches = branches_;
            if (auth && branches && auth->currentUser().isOwner())
                scope_.launch(branches->fetchBranches());
        },
        [this] {
            // Applies to a new member alone; an edited record keeps the branch copied from it in
            // the constructor.
            const AuthProvider *auth = auth_;
            if (!isEditing() && auth)
                selectedBranchId_ = auth->selectedBranchId();
            refresh();
        });
}

PhoneInput *AddEditUserScreen::phoneInput() const { return form_->phoneField(phoneField); }

// Refills the field and then calls refresh(), so a branch id held before its entry arrived can be
// selected once the entry is there.
void AddEditUserScreen::fillBranches() {
    form_->setChoices(branchField, branchChoices(branches_));
    refresh();
}

// Writes the page's state to the widgets and changes none of the state members, so it can be
// called after any change and repeated freely. Handlers that set a busy flag call it before the
// wait and again after it.
void AddEditUserScreen::refresh() {
    // The choices show what the page holds; a value they do not list shows none.
    qsizetype role = -1;
    for (qsizetype index = 0; index < roleChoices().size(); ++index)
        if (roleChoices()[index].value == selectedRole_)
            role = index;
    form_->setChoice(roleField, role >= 0 ? std::optional<qint64>(role) : std::nullopt);
    qsizetype status = -1;
    for (qsizetype index = 0; index < statusChoices().size(); ++index)
        if (statusChoices()[index].value == selectedStatus_)
            status = index;
    form_->setChoice(statusField, status >= 0 ? std::optional<qint64>(status) : std::nullopt);
    form_->setChoice(branchField, selectedBranchId_);

    PhoneInput *phone = phoneInput();
    phone->setEnabled(!phoneVerified_);
    for (QAction *action : phone->numberEdit()->actions())
        if (action->objectName() == QLatin1String("phoneVerifiedTick"))
            action->setVisible(phoneVerified_);
    // The two steps of the check take turns. With an unconfirmed number the send button shows
    // until a code was sent, then the code row replaces it. An empty number or a confirmed one
    // hides both.
    const bool unverifiedNumber = !phoneVerified_ && !fullPhone_.isEmpty();
    sendCode_->setVisible(unverifiedNumber && !otpSent_);
    // The parameters are replaced as a whole, so the existing onPressed is handed on. Without it
    // the button would lose its action at the first refresh.
    sendCode_->setParams({.label = appText(this, "Xaqiiji Telefoonka"),
                          .onPressed = sendCode_->params().onPressed,
                          .loading = isSendingOtp_});
    sendCode_->setEnabled(!isSendingOtp_);
    codeRow_->setVisible(unverifiedNumber && otpSent_);
    checkCode_->setParams({.label = appText(this, "Hubi"),
                           .onPressed = checkCode_->params().onPressed,
                           .loading = isVerifyingOtp_});
    checkCode_->setEnabled(!isVerifyingOtp_);

    // A code request puts the form into its saving state until the answer has come.
    form_->setSaving(isSendingOtp_ || isVerifyingOtp_);
    // The last write's failure, until the next write starts: also on a form opened after it.
    if (const UserProvider *users = users_)
        showFailure(users->lastFailure());
    // The save button stays pressable; it is grey until the phone is confirmed.
    if (QWidget *save = page_->submitButton())
        save->setProperty("muted", !phoneVerified_);
    // Grey is a hint and not a lock: a press still reaches saveUser(), which tells the user to
    // confirm the phone first.
    if (QWidget *save = page_->submitButton())
        save->setStyleSheet(
            phoneVerified_ ? QString() : QStringLiteral("background: %1;").arg(kit::css(QColor(Qt::gray))));
}

// With field errors the general line is emptied, so a failure is told once, next to its field. An
// outcome without either clears what an earlier failure left.
void AddEditUserScreen::showFailure(const WriteOutcome &outcome) {
    form_->setFieldErrors(outcome.fieldErrors);
    form_->setErrorText(outcome.fieldErrors.isEmpty() ? outcome.text : QString());
}

// Rebuilds the full number and, if it differs, starts the confirmation over. Dial code 252 with
// "612345678" gives "+252612345678". An equal number returns early, so a signal that changes
// nothing does not discard a confirmation or a code already sent.
void AddEditUserScreen::onPhoneChanged(int dialCode, const QString &localNumber) {
    const QString full = QStringLiteral("+") + QString::number(dialCode) + localNumber;
    if (full == fullPhone_)
        return;
    fullPhone_ = full;
    localNumber_ = localNumber;
    phoneVerified_ = false;
    otpSent_ = false; // the code field keeps its text
    refresh();
}

QCoro::Task<> AddEditUserScreen::sendCode() {
    // Counts the local part without the dial code: 7 characters are refused, 8 go through.
    if (localNumber_.size() < 8) {
        showGlobalSnackBar(QStringLiteral("Fadlan geli lambar sax ah oo dhameystiran!"), true);
        co_return;
    }
    UserProvider *users = users_;
    if (!users || isSendingOtp_)
        co_return;
    // Set before the wait, so a second press during the request stops at the check above, and the
    // refresh shows the button as loading.
    isSendingOtp_ = true;
    refresh();
    QCoro::Task<WriteOutcome> sending = users->sendInlineOtp(fullPhone_);
    const WriteOutcome sent = co_await scope_(std::move(sending));
    isSendingOtp_ = false;
    if (sent.isSaved()) {
        otpSent_ = true;
        refresh();
        code_->setFocus(Qt::OtherFocusReason); // where the code is typed next
        showGlobalSnackBar(QStringLiteral("Koodhka xaqiijinta ayaa la diray!"));
        co_return;
    }
    refresh();
    // Picks the message in order: the error for "phone", then the general text if there are no
    // field errors, then the fallback. Errors for other fields alone therefore give the fallback
    // text.
    QString message = sent.fieldErrors.value(QStringLiteral("phone"));
    if (message.isEmpty())
        message = sent.fieldErrors.isEmpty() && !sent.text.isEmpty() ? sent.text : staffFallbackError;
    showGlobalSnackBar(message, true);
}

// Takes Enter in the code field for the "Hubi" button. The keypad's Enter carries KeypadModifier,
// which is masked out so that it counts as a plain Enter, while Shift+Enter passes on. The key is
// swallowed even when it repeats or a check is running, so that it cannot reach the form.
bool AddEditUserScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == code_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat() && checkCode_->isEnabled())
                checkCode_->click(); // "Hubi"
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sends the typed code with the current full number. A code that is not exactly 6 characters long
// returns without a message or a request.
QCoro::Task<> AddEditUserScreen::checkCode() {
    const QString code = code_->text();
    UserProvider *users = users_;
    if (code.size() != 6 || !users || isVerifyingOtp_)
        co_return;
    isVerifyingOtp_ = true;
    refresh();
    QCoro::Task<WriteOutcome> checking = users->verifyInlineOtp(fullPhone_, code);
    const WriteOutcome verified = co_await scope_(std::move(checking));
    isVerifyingOtp_ = false;
    if (verified.isSaved()) {
        // This one flag ends the check: the refresh hides the code row, shows the tick, locks the
        // phone field and takes the grey off the save button.
        phoneVerified_ = true;
        refresh();
        showGlobalSnackBar(QStringLiteral("Telefoonka waa la xaqiijiyay!"));
        co_return;
    }
    refresh();
    const bool told = verified.fieldErrors.isEmpty() && !verified.text.isEmpty();
    showGlobalSnackBar(told ? verified.text : QStringLiteral("Koodhka waa khalad."), true);
}

// The sign-in name comes from fullPhone_, as the field shows the local part alone. A missing
// branch becomes 0, the same value that the constructor reads as no branch; saveUser() does not
// get that far without one, because the branch rule fails first.
StaffBody AddEditUserScreen::body() const {
    StaffBody body;
    body.fullName = form_->text(nameField);
    body.username = fullPhone_;
    body.role = selectedRole_;
    body.branchId = selectedBranchId_.value_or(0);
    body.status = isEditing() ? selectedStatus_ : QStringLiteral("active");
    body.fixedSalaryText = form_->text(salaryField);
    body.password = form_->text(passwordField);
    return body;
}

// Passes three gates in turn: a confirmed phone, valid fields, and a signed-in user with a
// provider. The first answers with a snack bar, the second is left to the form, and the third
// returns silently.
void AddEditUserScreen::saveUser() {
    // The phone first, before the fields' own checks.
    if (!phoneVerified_) {
        showGlobalSnackBar(QStringLiteral("Fadlan xaqiiji telefoonka (Verify) inta aadan kaydinin."), true);
        return;
    }
    if (!form_->validate())
        return;
    const AuthProvider *auth = auth_;
    const QPointer<UserProvider> users = users_.get();
    if (!auth || !auth->isSignedIn() || !users)
        return;
    // The body is fixed here, before the request. The function given to submit() holds copies of
    // it, the mode and the id, and does not refer to this page.
    const Json sent = body().toJson();
    const bool editing = isEditing();
    const qint64 id = editing ? user_->id : 0;
    form_->submit([users, sent, editing,
                   id] { return editing ? users->updateUser(id, sent) : users->createUser(sent); },
                  {.successText = editing ? QStringLiteral("Waa la cusbooneysiiyay!")
                                          : QStringLiteral("Si guul leh ayaa loo abuuray!"),
                   .close = true});
}
