#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

class QFileDialog;

// Opens `dialog` (window-modal, never with an event loop of its own) and completes with the file
// chosen: empty when the dialog is rejected, closed, or destroyed without finishing. The dialog is
// deleted afterwards. Internal to the platform layer: the file dialogs of the facilities use it.
QCoro::Task<QString> chooseWithFileDialog(QFileDialog *dialog);
// The same for a dialog that lets several files be chosen: all of them, in the dialog's order.
QCoro::Task<QStringList> chooseFilesWithFileDialog(QFileDialog *dialog);
