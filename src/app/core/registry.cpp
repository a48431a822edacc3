/*
 * Keeps one entry per class and makes its object on first read, by a factory that may read other
 * entries through the same registry. The order of making is recorded as types, not pointers, so
 * the destructor can walk it backwards and look up the object each entry holds by then. Objects
 * made elsewhere are listed there as well but never deleted.
 */
#include "core/registry.h"

#include <QDebug>
#include <QVariant>

namespace {
const char *attachedProperty = "quorvaneRegistry";
}

Registry::Registry(QObject *parent) : QObject(parent) {}

Registry::~Registry() {
    // Reverse order of making: a holder never outlives one it was made from.
    for (auto it = madeOrder_.crbegin(); it != madeOrder_.crend(); ++it) {
        // A type can be listed twice if its object was destroyed elsewhere and made again; the
        // QPointer turns null on the first delete, so the second visit does nothing.
        Entry *entry = nullptr;
        for (auto &candidate : entries_)
            if (candidate.type == *it)
                entry = &candidate;
        if (entry && entry->owned && entry->object)
            delete entry->object.data();
    }
}

void Registry::addEntry(const std::type_info &type, std::function<QObject *(Registry &)> factory,
                        QObject *existing) {
    if (find(type)) {
        qWarning("Registry: %s registered twice", type.name());
        return;
    }
    Entry entry{std::type_index(type), std::move(factory), existing, false};
    entries_.push_back(std::move(entry));
    if (existing)
        madeOrder_.append(std::type_index(type));
}

Registry::Entry *Registry::find(std::type_index type) {
    for (auto &entry : entries_)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

const Registry::Entry *Registry::find(std::type_index type) const {
    for (const auto &entry : entries_)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

// An object destroyed elsewhere counts as not made, because the QPointer has cleared itself.
bool Registry::isEntryMade(const std::type_info &type) const {
    const Entry *entry = find(type);
    return entry && entry->object;
}

QObject *Registry::readEntry(std::type_index type) {
    Entry *entry = find(type);
    if (!entry)
        return nullptr;
    if (!entry->object && entry->factory) {
        QObject *made = entry->factory(*this);
        entry = find(type); // the factory may have read (and so made) entries above it
        entry->object = made;
        entry->owned = true;
        madeOrder_.append(entry->type);
    }
    return entry->object;
}

QList<QObject *> Registry::readAll() {
    // The types are copied first because a factory run by readEntry could add entries and
    // invalidate an iterator over the vector.
    QList<std::type_index> types;
    for (const auto &entry : entries_)
        types.append(entry.type);
    QList<QObject *> objects;
    for (const auto &type : types)
        objects.append(readEntry(type));
    return objects;
}

QObject *Registry::rebuildEntry(const std::type_info &type) {
    Entry *entry = find(type);
    if (!entry || !entry->factory)
        return nullptr;
    QPointer<QObject> old = entry->object;
    QObject *made = entry->factory(*this);
    // Looked up again since an entry added by the factory could reallocate the vector and leave
    // the earlier pointer dangling.
    entry = find(type);
    entry->object = made;
    // A rebuilt entry keeps its first place in the order: with A then B made, rebuilding A still
    // destroys B before A.
    if (!entry->owned)
        madeOrder_.append(entry->type);
    entry->owned = true;
    if (old)
        old->deleteLater();
    // Emitted once the new object is in place, so a slot that reads the entry gets that one.
    emit replaced(entry->type);
    return made;
}

void Registry::attachTo(QObject *root) {
    if (root)
        root->setProperty(attachedProperty, QVariant::fromValue<QObject *>(this));
}

Registry *Registry::of(const QObject *context) {
    // A property holding something other than a Registry does not end the search; the walk goes on
    // to the parent.
    for (const QObject *o = context; o; o = o->parent()) {
        const QVariant attached = o->property(attachedProperty);
        if (attached.isValid())
            if (auto *registry = qobject_cast<Registry *>(attached.value<QObject *>()))
                return registry;
    }
    return nullptr;
}
