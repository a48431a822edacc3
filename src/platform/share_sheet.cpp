#include <platform/share_sheet.h>

#include <platform/platform_registry.h>

#include <QClipboard>
#include <QGuiApplication>

ShareSheet::Outcome ClipboardShareSheet::shareText(const QString &text) {
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::clipboard()
                                : nullptr;
    if (!clipboard || text.isEmpty())
        return Outcome::Failed;
    clipboard->setText(text);
    return clipboard->text() == text ? Outcome::Copied : Outcome::Failed;
}

std::shared_ptr<ShareSheet> shareSheet() {
    if (auto sheet = PlatformRegistry::facility<ShareSheet>())
        return sheet;
    static const auto fallback = std::make_shared<ClipboardShareSheet>();
    return fallback;
}
