/*
 * Keeps hold of the AuthProvider found through the widget's registry and relays its notices to a
 * callback. The constructor looks it up without calling back. Show and parent-change events of the
 * widget repeat the lookup in bind(), which reconnects and calls back only if the holder differs.
 */
#include "ui/session_binding.h"

#include "core/registry.h"
#include "data/account/auth_provider.h"

#include <QEvent>
#include <QWidget>

SessionBinding::SessionBinding(QWidget *widget, std::function<void()> changed)
    : QObject(widget), widget_(widget), changed_(std::move(changed)) {
    widget_->installEventFilter(this);
    Registry *registry = Registry::of(widget_);
    auth_ = registry ? registry->read<AuthProvider>() : nullptr;
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, [this] { changed_(); });
}

bool SessionBinding::eventFilter(QObject *watched, QEvent *event) {
    if (watched == widget_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        bind();
    return QObject::eventFilter(watched, event);
}

void SessionBinding::bind() {
    Registry *registry = Registry::of(widget_);
    AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    if (auth == auth_)
        return;
    // Otherwise the former holder's notices would still reach the callback.
    if (auth_)
        disconnect(auth_, nullptr, this, nullptr);
    auth_ = auth;
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, [this] { changed_(); });
    changed_();
}
