#include "pages/sms/sms_sender_request_dialog.h"

#include "core/localization.h"
#include "data/sms/sms_provider.h"
#include "pages/sms/sms_icons.h"
#include "platform/document_picker.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

const QStringList SmsSenderRequestDialog::extensions{QStringLiteral("pdf"), QStringLiteral("jpg"),
                                                     QStringLiteral("jpeg"), QStringLiteral("png")};

SmsSenderRequestDialog::SmsSenderRequestDialog(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("smsSenderRequestDialog"));
    setMinimumWidth(440);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    title_ = kit::plainLabel(this);
    column->addWidget(title_);
    notice_ = new FormNotice({}, this);
    column->addWidget(notice_);
    name_ = new AppTextField({}, this);
    name_->setObjectName(QStringLiteral("sms-sender-name"));
    name_->lineEdit()->setMaxLength(maxLength);
    connect(name_->lineEdit(), &QLineEdit::textChanged, this, [this] { refresh(); });
    column->addWidget(name_);
    fileTitle_ = kit::plainLabel(this);
    column->addWidget(fileTitle_);
    fileName_ = kit::plainLabel(this);
    fileName_->setObjectName(QStringLiteral("sms-sender-file"));
    column->addWidget(fileName_);
    pick_ = kit::outlinedButton(QString(), sms_icons::upload(), this);
    pick_->setObjectName(QStringLiteral("sms-sender-pick"));
    connect(pick_, &QPushButton::clicked, this, [this] { scope_.launch(pickFile()); });
    column->addWidget(pick_, 0, Qt::AlignLeft);
    error_ = kit::wrappedLabel(this, "sms-sender-error");
    error_->setAccessibleDescription(QStringLiteral("live"));
    column->addWidget(error_);
    send_ = new AppButton({}, this);
    send_->setObjectName(QStringLiteral("sms-sender-send"));
    column->addWidget(send_);
    cancel_ = kit::textButton(QString(), QIcon(), this);
    cancel_->setObjectName(QStringLiteral("sms-sender-cancel"));
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (!sending_)
            emit closeRequested(false);
    });
    column->addWidget(cancel_, 0, Qt::AlignRight);

    sms_ = watch<SmsProvider>(this, {});
    kit::bindTheme(this, [this] { refresh(); });
}

SmsSenderRequestDialog::~SmsSenderRequestDialog() = default;

SmsSenderRequestDialog *SmsSenderRequestDialog::open(QWidget *from) {
    Navigator *navigator = from ? Navigator::of(from) : nullptr;
    if (!navigator)
        return nullptr;
    auto *dialog = new SmsSenderRequestDialog;
    const QPointer<SmsSenderRequestDialog> shown(dialog);
    const QPointer<Navigator> shownIn(navigator);
    connect(dialog, &SmsSenderRequestDialog::closeRequested, dialog, [shownIn, shown](bool sent) {
        if (!shownIn || !shown || shownIn->topPage() != shown.data())
            return;
        if (sent)
            shownIn->pop(QVariant(true));
        else
            shownIn->pop();
    });
    DialogSettings settings;
    settings.name = QStringLiteral("SmsSenderRequestDialog");
    settings.barrierDismissible = false;
    settings.maxWidth = 488;
    settings.mayPop = PopGuard([shown] { return !shown || !shown->isSending(); });
    navigator->showDialog(dialog, settings);
    return dialog;
}

void SmsSenderRequestDialog::refresh() {
    const ColorScheme &colors = kit::colors(this);
    title_->setText(appText(this, QStringLiteral("Dalbo Sender ID")));
    kit::styleLabel(title_, colors.onSurface, kit::font(TextStyle::titleLarge, 700));
    notice_->setParams(
        {appText(this, QStringLiteral("Fadlan gali magaca gaaban (ugu badnaan 11 xaraf) oo aad "
                                      "rabto inaad fariimaha ku dirto.")),
         kitIcon(KitIcon::info)});
    AppTextField::Params nameParams = name_->params();
    nameParams.decoration.label = appText(this, QStringLiteral("Magaca (Sender Name)"));
    nameParams.decoration.prefixIcon = sms_icons::badge();
    nameParams.decoration.helperText = QStringLiteral("%1/%2").arg(name_->text().size()).arg(maxLength);
    nameParams.readOnly = sending_;
    const QString required = appText(this, QStringLiteral("Fadlan gali magaca"));
    const QString tooLong = appText(this, QStringLiteral("Ugu badnaan waa 11 xaraf"));
    nameParams.validator = [required, tooLong](const QString &text) -> std::optional<QString> {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return required;
        if (trimmed.size() > maxLength)
            return tooLong;
        return std::nullopt;
    };
    name_->setParams(nameParams);
    fileTitle_->setText(appText(this, QStringLiteral("Shatiga Ganacsiga (PDF ama Sawir)")));
    fileName_->setText(file_ ? QFileInfo(*file_).fileName() : QString());
    kit::styleLabel(fileName_, colors.onSurface, kit::font(TextStyle::bodyMedium, 700));
    fileName_->setVisible(file_.has_value());
    pick_->setText(picking_ ? appText(this, QStringLiteral("Faylka ayaa la furayaa..."))
                            : appText(this, QStringLiteral("Kudar Fayl")));
    pick_->setEnabled(!sending_ && !picking_);
    error_->setText(errorText_ ? appText(this, *errorText_) : QString());
    kit::styleLabel(error_, colors.error, kit::font(TextStyle::bodyMedium));
    error_->setVisible(errorText_.has_value());
    AppButton::Params sendParams;
    sendParams.label = appText(this, QStringLiteral("Dir Codsiga"));
    sendParams.loading = sending_;
    if (!picking_)
        sendParams.onPressed = [this] { request(); };
    send_->setParams(sendParams);
    cancel_->setText(appText(this, QStringLiteral("Jooji")));
    cancel_->setEnabled(!sending_);
}

QCoro::Task<> SmsSenderRequestDialog::pickFile() {
    if (sending_ || picking_)
        co_return;
    picking_ = true;
    refresh();
    try {
        const std::shared_ptr<DocumentPicker> picker = documentPicker();
        const std::optional<QString> chosen = co_await scope_(picker->pickFile(extensions));
        if (chosen && !chosen->isEmpty())
            file_ = *chosen;
    } catch (const PageClosed &) {
        throw;
    } catch (const std::exception &error) {
        errorText_ = QString::fromUtf8(error.what());
    }
    picking_ = false;
    refresh();
}

void SmsSenderRequestDialog::request() {
    if (sending_)
        return;
    if (!name_->validate())
        return;
    if (!file_) {
        errorText_ = QStringLiteral("Fadlan soo shub shatiga ganacsiga (License)");
        refresh();
        return;
    }
    const SmsProvider *sms = sms_;
    if (!sms || !sms->hasSession())
        return;
    scope_.launch(send(name_->text().trimmed(), *file_));
}

QCoro::Task<> SmsSenderRequestDialog::send(QString name, QString file) {
    SmsProvider *sms = sms_;
    if (!sms)
        co_return;
    sending_ = true;
    errorText_.reset();
    refresh();
    bool sent = false;
    std::optional<QString> failure;
    try {
        sent = co_await scope_(sms->requestSenderName(std::move(name), std::move(file)));
    } catch (const PageClosed &) {
        throw;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    sending_ = false;
    if (sent) {
        showGlobalSnackBar(QStringLiteral("Codsigaaga si guul leh ayaa loo diray."));
        refresh();
        emit closeRequested(true);
        co_return;
    }
    if (!failure) {
        const SmsProvider *now = sms_;
        failure = now && now->message() ? *now->message() : QStringLiteral("Cilad ayaa dhacday");
    }
    errorText_ = failure;
    refresh();
}
