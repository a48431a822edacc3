/*
 * Asks for a business's SMS sender name in a modal form: a short name plus a licence document,
 * sent through SmsProvider. Picking and sending exclude each other: picking_ and the form
 * controller's submitting state are checked before either starts. State changes end in refresh(),
 * which rewrites the texts, the counter, the file row and the buttons from the current fields. The
 * name and the file are checked here before the form controller runs the request, and open() gives
 * its caller a plain yes or no.
 */
#include "pages/sms/sms_sender_request_dialog.h"

#include "core/error_text.h"
#include "core/http_transport.h"
#include "core/localization.h"
#include "data/sms/sms_provider.h"
#include "pages/sms/sms_icons.h"
#include "platform/document_picker.h"
#include "ui/forms/form_controller.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/forms/form_error.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The one key under which the name field is added to the form and later looked up, so the three
// uses cannot drift apart.
const QString senderField = QStringLiteral("sender_name");

// Takes its arguments by value because a coroutine's frame keeps copies, whereas references could
// dangle once it suspends. A provider destroyed before the start yields a dropped outcome instead
// of a call.
QCoro::Task<WriteOutcome> requestOnce(QPointer<SmsProvider> sms, QString name, QString file) {
    if (!sms)
        co_return WriteOutcome::dropped();
    QCoro::Task<WriteOutcome> sent = sms->requestSenderName(std::move(name), std::move(file));
    WriteOutcome outcome = co_await std::move(sent);
    // Only a failure with no text gets the general message; a reason from the service passes
    // through unchanged.
    if (outcome.kind == WriteOutcome::Kind::failed && outcome.text.isEmpty())
        outcome.text = QStringLiteral("Cilad ayaa dhacday"); // a refusal without a reason of its own
    co_return outcome;
}

} // namespace

const QStringList SmsSenderRequestDialog::extensions{QStringLiteral("pdf"), QStringLiteral("jpg"),
                                                     QStringLiteral("jpeg"), QStringLiteral("png")};

SmsSenderRequestDialog::SmsSenderRequestDialog(QWidget *parent)
    : DialogFrame({.title = QStringLiteral("Dalbo Sender ID"),
                   .cancelLabel = QStringLiteral("Jooji"),
                   .dismissible = false,
                   .routeName = QStringLiteral("SmsSenderRequestDialog"),
                   .width = 488},
                  parent) {
    setObjectName(QStringLiteral("smsSenderRequestDialog"));
    notice_ = new FormNotice({}, this);
    header()->addWidget(notice_);

    form_ = new FormController(static_cast<FormHost *>(this));
    FormController::TextSpec name;
    name.label = QStringLiteral("Magaca (Sender Name)");
    name.icon = sms_icons::badge();
    name.required = QStringLiteral("Fadlan gali magaca");
    // Both checks measure the trimmed name, the same form request() sends: two blanks count as
    // empty, and " AB " counts as 2 characters.
    name.rule = [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) // blanks only
            return QStringLiteral("Fadlan gali magaca");
        if (text.trimmed().size() > maxLength)
            return QStringLiteral("Ugu badnaan waa 11 xaraf");
        return std::nullopt;
    };
    AppTextField *nameField = form_->addText(senderField, name);
    nameField->setObjectName(QStringLiteral("sms-sender-name"));
    // The line edit's limit applies to the raw text, so surrounding blanks use up room while
    // typing although they are trimmed later.
    nameField->lineEdit()->setMaxLength(maxLength);
    connect(nameField->lineEdit(), &QLineEdit::textChanged, this, [this] { refresh(); });

    auto *file = new QWidget(this);
    auto *fileColumn = new QVBoxLayout(file);
    fileColumn->setContentsMargins(0, 0, 0, 0);
    fileColumn->setSpacing(8);
    fileTitle_ = kit::plainLabel(file);
    fileColumn->addWidget(fileTitle_);
    fileName_ = kit::plainLabel(file);
    fileName_->setObjectName(QStringLiteral("sms-sender-file"));
    fileColumn->addWidget(fileName_);
    // Created without text; refresh() sets the caption, which depends on whether a pick is
    // running.
    pick_ = kit::outlinedButton(QString(), sms_icons::upload(), file);
    pick_->setObjectName(QStringLiteral("sms-sender-pick"));
    connect(pick_, &QPushButton::clicked, this, [this] { scope_.launch(pickFile()); });
    fileColumn->addWidget(pick_, 0, Qt::AlignLeft);
    fileError_ = kit::wrappedLabel(file, "sms-sender-file-error");
    fileColumn->addWidget(fileError_);
    form_->addWidget(file);
    form_->setSubmit(QStringLiteral("Dir Codsiga"), [this] { request(); });
    connect(form_, &FormController::submittingChanged, this, [this] { refresh(); });

    sms_ = watch<SmsProvider>(this, {});
    // Comes after the widgets are built, since refresh() dereferences them without null checks.
    kit::bindTheme(this, [this] { refresh(); });
}

SmsSenderRequestDialog::~SmsSenderRequestDialog() = default;

// True only when the dialog closes with a result that converts to true; closing without a result
// gives false.
QCoro::Task<bool> SmsSenderRequestDialog::open(QWidget *from) {
    QCoro::Task<Navigator::Result> shown = DialogFrame::show(from, new SmsSenderRequestDialog);
    const Navigator::Result result = co_await std::move(shown);
    co_return result && result->toBool();
}

bool SmsSenderRequestDialog::isSending() const { return form_->isSubmitting(); }

AppTextField *SmsSenderRequestDialog::nameField() const { return form_->textField(senderField); }

void SmsSenderRequestDialog::refresh() {
    const ColorScheme &colors = kit::colors(this);
    const bool sending = isSending();
    notice_->setParams(
        {appText(this, QStringLiteral("Fadlan gali magaca gaaban (ugu badnaan 11 xaraf) oo aad "
                                      "rabto inaad fariimaha ku dirto.")),
         kitIcon(KitIcon::info)});
    // The counter under the name.
    AppTextField *name = nameField();
    // Changes a copy of the current parameters and sets it back, so the label and icon given in
    // the constructor survive.
    AppTextField::Params nameParams = name->params();
    nameParams.decoration.helperText = QStringLiteral("%1/%2").arg(name->text().size()).arg(maxLength);
    name->setParams(nameParams);
    fileTitle_->setText(appText(this, QStringLiteral("Shatiga Ganacsiga (PDF ama Sawir)")));
    kit::styleLabel(fileTitle_, colors.onSurface, kit::font(TextStyle::bodyMedium));
    fileName_->setText(file_ ? QFileInfo(*file_).fileName() : QString());
    kit::styleLabel(fileName_, colors.onSurface, kit::font(TextStyle::bodyMedium, 700));
    fileName_->setVisible(file_.has_value());
    pick_->setText(picking_ ? appText(this, QStringLiteral("Faylka ayaa la furayaa..."))
                            : appText(this, QStringLiteral("Kudar Fayl")));
    // Locked during a send as well, so the shown file stays the one being sent.
    pick_->setEnabled(!sending && !picking_);
    kit::showFormError(fileError_, fileTooLarge_ ? appText(this, uploadTooLargeText()) : QString(),
                       kit::font(TextStyle::bodySmall), this);
    setDefaultEnabled(!picking_);
}

// Lets the user choose the licence file, replacing an earlier choice only when a non-empty path
// comes back.
QCoro::Task<> SmsSenderRequestDialog::pickFile() {
    if (isSending() || picking_)
        co_return;
    // Set before the first suspension, so a second click while the picker is open returns at the
    // guard above.
    picking_ = true;
    refresh();
    // Held in a local so that the picker outlives the wait below.
    const std::shared_ptr<DocumentPicker> picker = documentPicker();
    QCoro::Task<std::optional<QString>> picking = picker->pickFile(extensions);
    const Attempted<std::optional<QString>> chosen = co_await scope_.attempt(std::move(picking));
    // Three outcomes: a failure shows its reason on the form, a cancelled pick (no value or an
    // empty path) keeps the earlier file, and a path replaces it.
    if (!chosen)
        form_->setErrorText(whatOf(chosen.failure));
    else if (*chosen.value && !(*chosen.value)->isEmpty()) {
        file_ = **chosen.value;
        // The size is known before anything is sent: a file over the limit is named under the field.
        fileTooLarge_ = isUploadTooLarge(*file_);
    }
    // Reached after a failure, a cancel and a choice alike; otherwise the pick button would stay
    // disabled.
    picking_ = false;
    refresh();
}

// Checks run in order: name, file present, file size, session. The first that fails ends the
// attempt before anything is sent.
void SmsSenderRequestDialog::request() {
    if (isSending() || picking_)
        return;
    if (!form_->validate())
        return;
    if (!file_) {
        form_->setErrorText(QStringLiteral("Fadlan soo shub shatiga ganacsiga (License)"));
        return;
    }
    // Measured again because the file on disk may have grown or shrunk since it was picked.
    fileTooLarge_ = isUploadTooLarge(*file_);
    if (fileTooLarge_) {
        refresh();
        return;
    }
    SmsProvider *held = sms_;
    if (!held || !held->hasSession())
        return;
    // Becomes null if the provider is destroyed, which requestOnce() tests before using it.
    const QPointer<SmsProvider> sms(held);
    const QString name = form_->text(senderField).trimmed();
    const QString file = *file_;
    // The lambda captures copies and not the dialog, so the request itself does not depend on the
    // dialog's fields.
    form_->submit([sms, name, file] { return requestOnce(sms, name, file); },
                  {.successText = QStringLiteral("Codsigaaga si guul leh ayaa loo diray.")});
}
