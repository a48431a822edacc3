/*
 * Asks yes/no questions by building a DialogFrame and waiting for the result it closes with.
 * confirmRemoval() translates its texts and goes through confirm(), which is confirmAndRun()
 * without a task. When there is a task, yes makes the dialog busy; runThenClose() then waits for
 * the task, ends the busy state and closes the dialog with true.
 */
#include "ui/dialogs/app_dialog.h"

#include "core/localization.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

QCoro::Task<bool> AppDialog::confirmRemoval(QWidget *context, const QString &title, const QString &message,
                                            const QString &confirmLabel, const QString &cancelLabel,
                                            const QMap<QString, QString> &params) {
    // The message and the confirm label are put on screen as they come, so the translation has to
    // happen here; params go into the message only.
    return confirm(context, appText(context, title), appText(context, message, params),
                   appText(context, confirmLabel), appText(context, cancelLabel), true);
}

QCoro::Task<bool> AppDialog::confirm(QWidget *context, QString title, QString message, QString confirmLabel,
                                     QString cancelLabel, bool destructive, bool outsideClickCloses) {
    // The empty task makes yes close the question at once.
    return confirmAndRun(context, std::move(title), std::move(message), std::move(confirmLabel),
                         std::move(cancelLabel), {}, destructive, outsideClickCloses);
}

namespace {

// Awaits the question's task, then closes the question with yes while it is still shown.
QCoro::Task<> runThenClose(QPointer<DialogFrame> shown, QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        // The caller's task keeps its own outcome; the question closes all the same.
    }
    // The dialog may have been destroyed during the wait; the QPointer is then null and there is
    // nothing to close.
    if (!shown)
        co_return;
    // Must come before close(), which does nothing while the dialog is busy and would leave the
    // question open.
    shown->setSaving(false);
    shown->close(QVariant(true));
}

} // namespace

QCoro::Task<bool> AppDialog::confirmAndRun(QWidget *context, QString title, QString message,
                                           QString confirmLabel, QString cancelLabel,
                                           std::function<QCoro::Task<>()> run, bool destructive,
                                           bool outsideClickCloses) {
    auto *frame = new DialogFrame({.title = title,
                                   .cancelLabel = cancelLabel,
                                   .dismissible = outsideClickCloses,
                                   .routeName = QStringLiteral("appConfirmDialog"),
                                   .width = 560,
                                   .destructive = destructive});
    frame->setObjectName(QStringLiteral("confirmDialog"));
    auto *messageLabel = kit::plainLabel(message, frame);
    messageLabel->setObjectName(QStringLiteral("dialogMessage"));
    messageLabel->setWordWrap(true);
    frame->header()->addWidget(messageLabel);
    kit::bindTheme(messageLabel, [messageLabel] {
        kit::styleLabel(messageLabel, kit::colors(messageLabel).onSurfaceVariant,
                        kit::font(TextStyle::bodyMedium));
    });
    const QPointer<DialogFrame> shown(frame);
    frame->setSubmit(confirmLabel, [shown, run] {
        // submitAction() hands out this callback without the button's own busy check, so a second
        // start is stopped here too.
        if (!shown || shown->isBusy())
            return;
        if (!run) {
            shown->close(QVariant(true));
            return;
        }
        shown->setSaving(true);
        (void)runThenClose(shown, run());
    });
    QWidget *from = context;
    if (!from || !Navigator::of(from))
        from = navigatorKey()->navigator();
    const Navigator::Result result = co_await DialogFrame::show(from, frame);
    // Cancelling gives no result, which counts as no. Only a bool holding true counts as yes; a
    // value of another type reads as false.
    co_return result && result->typeId() == QMetaType::Bool && result->toBool();
}
