/*
 * Lets the user choose one document through a Qt file dialog and checks the extension again on the
 * result. pickFile builds the dialog, waits on chooseWithFileDialog without blocking the event
 * loop, and returns the path only if hasExtension accepts it; documentPicker prefers a registered
 * picker to this one.
 */
#include <platform/document_picker.h>

#include <platform/platform_registry.h>

#include "file_dialog_watch.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

bool DocumentPicker::hasExtension(const QString &path, const QStringList &extensions) {
    const QString name = QFileInfo(path).fileName();
    // The name needs at least one character before the dot: for pdf, ".pdf" has 4 characters and
    // is refused, "a.PDF" has 5 and passes. An empty extension is skipped, since it would match a
    // name ending in a dot.
    for (const QString &extension : extensions)
        if (!extension.isEmpty() && name.size() > extension.size() + 1 &&
            name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
            return true;
    return false;
}

QCoro::Task<std::optional<QString>> DialogDocumentPicker::pickFile(QStringList extensions) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return std::nullopt;
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("documentPickerDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Documents (%1)").arg(patterns.join(u' ')));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString chosen = co_await chooseWithFileDialog(dialog);
    if (chosen.isEmpty() || !hasExtension(chosen, extensions))
        co_return std::nullopt;
    co_return chosen;
}

std::shared_ptr<DocumentPicker> documentPicker() {
    if (auto picker = PlatformRegistry::facility<DocumentPicker>())
        return picker;
    static const auto fallback = std::make_shared<DialogDocumentPicker>();
    return fallback;
}
