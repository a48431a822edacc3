#pragma once

#include <QString>

#include <any>
#include <concepts>
#include <functional>

class QWidget;

// A page key: one small struct per page (pages/<subsystem>/<subsystem>_keys.h) holding what the page is
// opened with, and naming the page's route (its class name, "CustomerListScreen") in `route`. A page is
// made from its key, so a wrong page or a wrong argument does not compile.
template <class Key>
concept PageKey = std::copy_constructible<Key> && requires {
    { Key::route } -> std::convertible_to<const char *>;
};

// Pages reached by key, so that menus and lists open a page without including it. Each subsystem
// registers its pages once at start-up; a key with no page yet opens a placeholder titled with the
// entry's text. Routes named as data (menu entries, notification targets) are looked up by their
// text here, the one place where route texts meet the keys.
class PageCatalogue {
public:
    template <PageKey Key>
    using Factory = std::function<QWidget *(const Key &key)>;

    // Registers (or replaces) the page of `Key`; an empty factory removes it.
    template <PageKey Key>
    static void add(Factory<Key> factory) {
        ErasedFactory erased;
        if (factory)
            erased = [made = std::move(factory)](const std::any &key) -> QWidget * {
                return made(std::any_cast<const Key &>(key));
            };
        std::any defaultKey;
        if constexpr (std::default_initializable<Key>)
            defaultKey = Key{};
        addErased(QString::fromLatin1(Key::route), std::move(erased), std::move(defaultKey));
    }

    // Registers `Page`, made without arguments, as the page of `Key`.
    template <PageKey Key, class Page>
    static void add() {
        add<Key>([](const Key &) -> QWidget * { return new Page; });
    }

    template <PageKey Key>
    static bool has() {
        return has(QString::fromLatin1(Key::route));
    }

    // The page of `key`, or a placeholder titled `title` (a source text, shown through appText).
    template <PageKey Key>
    static QWidget *make(const Key &key, const QString &title = {}) {
        return makeErased(QString::fromLatin1(Key::route), title, std::any(key));
    }

    // By route text: the page of a key that needs no arguments, else a placeholder titled `title`.
    static bool has(const QString &route);
    static QWidget *make(const QString &route, const QString &title);

    // A way on from a page that is still a placeholder: the placeholder of `From` shows a button with
    // `title` (a source text) that opens the page of the key `convert` makes from the placeholder's
    // own key. A registered page of `From` does not show it. Registered once per pair of routes.
    template <PageKey From, PageKey Target>
    static void addPlaceholderLink(const QString &title, std::function<Target(const From &)> convert) {
        addLinkErased(QString::fromLatin1(From::route), title, QString::fromLatin1(Target::route),
                      [convert = std::move(convert)](const std::any &from) -> std::any {
                          if (const From *key = std::any_cast<From>(&from))
                              return Target(convert(*key));
                          if constexpr (std::default_initializable<From>)
                              return Target(convert(From{}));
                          return {};
                      });
    }
    template <PageKey From, PageKey Target>
    requires std::default_initializable<Target>
    static void addPlaceholderLink(const QString &title) {
        addPlaceholderLink<From, Target>(title, [](const From &) { return Target{}; });
    }

private:
    using ErasedFactory = std::function<QWidget *(const std::any &key)>;
    using KeyConversion = std::function<std::any(const std::any &from)>;

    static void addErased(const QString &route, ErasedFactory factory, std::any defaultKey);
    static QWidget *makeErased(const QString &route, const QString &title, const std::any &key);
    static void addLinkErased(const QString &route, const QString &title, const QString &target,
                              KeyConversion convert);
};
