/*
 * Asks yes-or-no questions in dialogs and gives the answer as an awaitable bool. On one path
 * confirmRemoval translates its texts and calls confirm, which finds a navigator and has ask show
 * a confirmCard whose buttons pop the page with the answer. On the other, confirmAndRun shows a
 * DialogFrame that stays open while the confirmed work runs, and runThenClose closes it
 * afterwards. Both paths count only a bool true as yes; a dismissal or a result of another type is
 * false.
 */
#include "ui/kit/app_dialog.h"

#include "core/localization.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

// The card only reports presses through answer and does not close itself; closing is the
// callback's part, as in ask. It is made without a parent and has to be handed to something that
// shows it.
QWidget *AppDialog::confirmCard(const QString &title, const QString &message, const QString &confirmLabel,
                                const QString &cancelLabel, std::function<void(bool)> answer,
                                bool destructive) {
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("confirmDialog"));
    card->setAccessibleName(title);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(0);

    auto *titleLabel = kit::plainLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    layout->addSpacing(16);
    auto *messageLabel = kit::plainLabel(message, card);
    messageLabel->setObjectName(QStringLiteral("dialogMessage"));
    messageLabel->setWordWrap(true);
    layout->addWidget(messageLabel);
    layout->addSpacing(24);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    QPushButton *cancel = kit::textButton(cancelLabel, {}, card);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    if (destructive) // the question opens on its "no"
        Navigator::markSafeChoice(cancel);
    auto *confirm = new QPushButton(confirmLabel, card);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setDefault(true); // Enter answers yes
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    layout->addLayout(actions);

    // The card is the context object, so both connections end with it. Nothing here stops a second
    // press from calling answer again; the callback made in ask guards against that.
    QObject::connect(cancel, &QPushButton::clicked, card, [answer] { answer(false); });
    QObject::connect(confirm, &QPushButton::clicked, card, [answer] { answer(true); });
    kit::bindTheme(card, [card, titleLabel, messageLabel, confirm, destructive] {
        const ColorScheme &c = kit::colors(card);
        kit::styleLabel(titleLabel, c.onSurface, kit::font(TextStyle::headlineSmall));
        kit::styleLabel(messageLabel, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        // A compact filled button, as dialogs have them.
        confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                              " border-radius: 20px; min-height: 40px; padding: 0 24px; }"
                                              "QPushButton:focus { border: 3px solid %3; outline: none; }")
                                   .arg(kit::css(destructive ? c.error : c.primary),
                                        kit::css(destructive ? c.onError : c.onPrimary),
                                        kit::css(c.dark ? c.onPrimary : c.inversePrimary)));
    });
    return card;
}

QCoro::Task<bool> AppDialog::confirmRemoval(QWidget *context, const QString &title, const QString &message,
                                            const QString &confirmLabel, const QString &cancelLabel,
                                            const QMap<QString, QString> &params) {
    // The texts are translated here because confirm passes them on as given. Only the message
    // takes params.
    return confirm(context, appText(context, title), appText(context, message, params),
                   appText(context, confirmLabel), appText(context, cancelLabel), true);
}

// The texts are taken by value because the coroutine can outlive the caller's strings while it
// waits for the answer.
QCoro::Task<bool> AppDialog::confirm(QWidget *context, QString title, QString message, QString confirmLabel,
                                     QString cancelLabel, bool destructive, bool outsideClickCloses) {
    // The context itself is tried first, then the navigator found from it, then the one behind
    // navigatorKey(). With none of them no question can be shown, and the answer is false.
    Navigator *found = qobject_cast<Navigator *>(context);
    if (!found)
        found = Navigator::of(context);
    if (!found)
        found = navigatorKey()->navigator();
    if (!found)
        co_return false;
    // Named locals: a braced temporary inside a co_await expression is not safe with GCC 12.
    CardMaker card = [=](std::function<void(bool)> answer) {
        return confirmCard(title, message, confirmLabel, cancelLabel, std::move(answer), destructive);
    };
    DialogSettings settings{.name = QStringLiteral("appConfirmDialog"),
                            .barrierDismissible = outsideClickCloses,
                            .barrierLabel = title};
    co_return co_await ask(found, std::move(card), std::move(settings));
}

// The navigator must not be null; confirm tests it before the call.
QCoro::Task<bool> AppDialog::ask(Navigator *navigator, CardMaker makeCard, DialogSettings settings) {
    const QPointer<Navigator> shownIn(navigator);
    // The answer callback is made before the card exists, so it holds a shared slot that is filled
    // once makeCard returns. The slot is a QPointer, so a deleted card reads as null.
    auto shownCard = std::make_shared<QPointer<QWidget>>();
    QWidget *card = makeCard([shownIn, shownCard](bool yes) {
        // Pops only while this card is the top page. Without the test, a second click after the
        // first pop, or a press while another page lies above, could close the wrong page.
        if (shownIn && *shownCard && shownIn->topPage() == shownCard->data())
            shownIn->pop(QVariant(yes));
    });
    *shownCard = card;
    const Navigator::Result result = co_await navigator->showDialog(card, std::move(settings));
    // The type test keeps conversions out: QVariant(1) would become true with toBool alone, but it
    // counts as no here.
    co_return result && result->typeId() == QMetaType::Bool && result->toBool();
}

namespace {

// Awaits the question's task, then closes the question with yes while it is still shown.
QCoro::Task<> runThenClose(QPointer<DialogFrame> shown, QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        // The caller's task keeps its own outcome; the question closes all the same.
    }
    // The question may have been closed and deleted while the task ran; the QPointer is null then.
    if (!shown)
        co_return;
    shown->setSaving(false);
    shown->close(QVariant(true));
}

} // namespace

// True means that the user confirmed, not that run succeeded: runThenClose closes with true after
// an exception as well.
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
        if (!shown || shown->isBusy())
            return;
        if (!run) {
            shown->close(QVariant(true));
            return;
        }
        // Set before run() is called, because a QCoro task starts at once and may finish without
        // ever suspending; the setSaving(false) in runThenClose has to come after this call.
        shown->setSaving(true);
        (void)runThenClose(shown, run());
    });
    QWidget *from = context;
    if (!from || !Navigator::of(from))
        from = navigatorKey()->navigator();
    const Navigator::Result result = co_await DialogFrame::show(from, frame);
    co_return result && result->typeId() == QMetaType::Bool && result->toBool();
}
