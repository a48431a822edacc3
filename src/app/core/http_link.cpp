#include "core/http_link.h"

#include "core/modules.h"

#include <QDebug>
#include <QLibrary>
#include <QMutex>

HttpLink *httpLink() {
    static QMutex mutex;
    static HttpLink *link = nullptr;
    static bool tried = false;
    const QMutexLocker lock(&mutex);
    if (!tried) {
        tried = true;
        // Kept loaded for the life of the process: the link's managers and replies live in it.
        QLibrary module(modules::path(QStringLiteral("http_link")));
        module.setLoadHints(QLibrary::PreventUnloadHint);
        const auto entry = reinterpret_cast<QuorvaneHttpLinkEntry>(module.resolve(QUORVANE_HTTP_LINK_ENTRY));
        if (entry)
            link = entry();
        if (!link)
            qWarning().noquote() << "the network module did not load:" << module.errorString();
    }
    return link;
}
