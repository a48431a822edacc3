/*
 * Keeps a page tied to the current holder in its frame's registry. Page events, a replaced holder
 * and holder() all lead to bind(), which looks the holder up and moves the connection when it
 * differs.
 */
#include "ui/binding/watch.h"

#include "core/registry.h"

#include <QEvent>
#include <QWidget>

HolderWatch::HolderWatch(QWidget *page, Reader read, Connector connector, std::function<void()> onChange)
    : QObject(page), page_(page), read_(std::move(read)), connector_(std::move(connector)),
      onChange_(std::move(onChange)) {
    page_->installEventFilter(this);
    // Without notice, as the page is usually still being constructed.
    bind(false);
}

QObject *HolderWatch::holder() {
    if (!holder_)
        bind(false);
    return holder_;
}

bool HolderWatch::eventFilter(QObject *watched, QEvent *event) {
    // Show is needed too: ParentChange reaches only the widget that was moved, not a page deeper
    // inside it.
    if (watched == page_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        bind(true);
    return QObject::eventFilter(watched, event);
}

QObject *HolderWatch::lookUp() {
    Registry *registry = Registry::of(page_);
    follow(registry);
    return registry ? read_(*registry) : nullptr;
}

void HolderWatch::follow(Registry *registry) {
    if (registry == registry_)
        return;
    // Otherwise a registry the page has left could still trigger bind().
    disconnect(replacedLink_);
    registry_ = registry;
    if (registry)
        replacedLink_ = connect(registry, &Registry::replaced, this, [this] { bind(true); });
}

void HolderWatch::bind(bool announce) {
    QObject *found = lookUp();
    if (found == holder_)
        return;
    disconnect(link_);
    holder_ = found;
    if (found)
        link_ = connector_(found, this);
    if (announce)
        notifyChange();
}
