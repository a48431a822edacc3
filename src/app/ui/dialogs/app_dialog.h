#pragma once

#include <QMap>
#include <QString>

#include "ui/navigation/navigator.h"

#include <QCoroTask>

#include <functional>

// The yes/no question of every page, on the dialog frame (ui/dialogs/dialog_frame.h) of the navigator
// that holds `context` (the root navigator when there is none). The four texts are shown unchanged.
class AppDialog {
public:
    AppDialog() = delete;

    // A title, the message, a text button with `cancelLabel` on the left and a filled button with
    // `confirmLabel` on the right. true only for the filled button; the text button, a click
    // outside the card, the back key or the dialog's going for any other reason give false.
    // `destructive` fills the confirming button with the error colour (an action hard to take back);
    // `outsideClickCloses` false leaves the dialog open on a click outside it.
    static QCoro::Task<bool> confirm(QWidget *context, QString title, QString message, QString confirmLabel,
                                     QString cancelLabel, bool destructive = false,
                                     bool outsideClickCloses = true);

    // The question before a removal: its texts in the source language, shown in the language of
    // `context` (`params` filled into the message), the confirming button in the error colour.
    static QCoro::Task<bool> confirmRemoval(QWidget *context, const QString &title, const QString &message,
                                            const QString &confirmLabel, const QString &cancelLabel,
                                            const QMap<QString, QString> &params = {});

    // The same question, whose yes runs `run` with the question still open: while it runs the
    // question is busy (a spinner in place of the buttons) and nothing closes it; then it closes.
    // true when the question was answered yes (and `run` ended, however it ended: `run` keeps its
    // own outcome for the caller to tell).
    static QCoro::Task<bool> confirmAndRun(QWidget *context, QString title, QString message,
                                           QString confirmLabel, QString cancelLabel,
                                           std::function<QCoro::Task<>()> run, bool destructive = false,
                                           bool outsideClickCloses = true);
};
