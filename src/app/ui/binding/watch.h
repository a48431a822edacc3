#pragma once

#include "core/registry.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Binds a page to one state holder of the frame it sits in: the holder is found in the frame's
// registry when the page is made, enters a frame or is shown (again when it moves to another frame or
// the registry makes the holder anew), and `onChange` runs on every `changed` notice of the holder and
// whenever the holder found is another one. Use through `watch<Holder>(page, onChange)`.
class HolderWatch : public QObject {
public:
    using Reader = std::function<QObject *(Registry &)>;
    using Connector = std::function<QMetaObject::Connection(QObject *holder, HolderWatch *watch)>;

    HolderWatch(QWidget *page, Reader read, Connector connector, std::function<void()> onChange);

    // The holder of the page's frame; looked up now when none was found yet (without `onChange`).
    QObject *holder();
    void notifyChange() {
        if (onChange_)
            onChange_();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *lookUp();
    void bind(bool announce);
    void follow(Registry *registry);

    QWidget *page_;
    Reader read_;
    Connector connector_;
    std::function<void()> onChange_;
    QPointer<QObject> holder_;
    QPointer<Registry> registry_;
    QMetaObject::Connection link_;
    QMetaObject::Connection replacedLink_;
};

// A page's handle on a watched holder: null while the page is in no frame.
template <typename Holder>
class Watched {
public:
    Watched() = default;
    explicit Watched(HolderWatch *watch) : watch_(watch) {}

    Holder *get() const { return watch_ ? static_cast<Holder *>(watch_->holder()) : nullptr; }
    Holder *operator->() const { return get(); }
    operator Holder *() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    QPointer<HolderWatch> watch_;
};

template <typename Holder>
Watched<Holder> watch(QWidget *page, std::function<void()> onChange) {
    auto *made = new HolderWatch(
        page, [](Registry &registry) -> QObject * { return registry.template read<Holder>(); },
        [](QObject *holder, HolderWatch *watch) {
            return QObject::connect(static_cast<Holder *>(holder), &Holder::changed, watch,
                                    [watch] { watch->notifyChange(); });
        },
        std::move(onChange));
    return Watched<Holder>(made);
}
