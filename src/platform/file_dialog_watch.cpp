#include "file_dialog_watch.h"

#include <QFileDialog>
#include <QPointer>

#include <QCoroSignal>

#include <memory>

namespace {

// Watches one file dialog and settles once: with the chosen path when the dialog is accepted, with
// an empty path when it is rejected, closed, or destroyed without finishing. QCoro delivers a signal
// queued to its sender, and a dialog deleting itself on close is gone before such a delivery reaches
// it: the choice is read while the dialog still exists, and the coroutine waits on this watch, which
// outlives the dialog.
class FileDialogWatch : public QObject {
    Q_OBJECT
public:
    explicit FileDialogWatch(QFileDialog *dialog) {
        connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
            settle(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        });
        connect(dialog, &QObject::destroyed, this, [this] { settle(QStringList()); });
    }

    QStringList paths() const { return paths_; }

signals:
    void settled();

private:
    void settle(QStringList paths) {
        if (settled_)
            return;
        settled_ = true;
        paths_ = std::move(paths);
        emit settled();
    }

    QStringList paths_;
    bool settled_ = false;
};

} // namespace

QCoro::Task<QString> chooseWithFileDialog(QFileDialog *dialog) {
    const QStringList chosen = co_await chooseFilesWithFileDialog(dialog);
    co_return chosen.isEmpty() ? QString() : chosen.first();
}

QCoro::Task<QStringList> chooseFilesWithFileDialog(QFileDialog *dialog) {
    QPointer<QFileDialog> guard(dialog);
    const auto watch = std::make_unique<FileDialogWatch>(dialog);
    // Connected before the dialog opens: nothing it does can be missed.
    auto settled = qCoro(watch.get(), &FileDialogWatch::settled);
    dialog->open();
    co_await settled;
    // A dialog that finished without closing (hidden only) is not left behind.
    if (guard)
        guard->deleteLater();
    co_return watch->paths();
}

#include "file_dialog_watch.moc"
