/*
 * Opens pages by route text from two process-wide tables: page factories, and the links a
 * placeholder shows. The header's templates erase typed keys to std::any, and both ways of making
 * a page end in makeErased. It runs the factory if the key holds a value, else builds a
 * placeholder whose buttons call makeErased again with a converted key.
 */
#include "ui/navigation/page_catalogue.h"

#include "ui/navigation/navigator.h"
#include "ui/navigation/placeholder_page.h"

#include <QHash>
#include <QList>
#include <QPointer>

namespace {

struct CatalogueEntry {
    std::function<QWidget *(const std::any &)> factory;
    std::any defaultKey; // empty when the page needs arguments
};

QHash<QString, CatalogueEntry> &entries() {
    static QHash<QString, CatalogueEntry> table;
    return table;
}

struct PlaceholderLink {
    QString title;
    QString target;
    std::function<std::any(const std::any &)> convert;
};

QHash<QString, QList<PlaceholderLink>> &placeholderLinks() {
    static QHash<QString, QList<PlaceholderLink>> table;
    return table;
}

} // namespace

void PageCatalogue::addErased(const QString &route, ErasedFactory factory, std::any defaultKey) {
    if (!factory) {
        entries().remove(route);
        return;
    }
    entries().insert(route, {std::move(factory), std::move(defaultKey)});
}

bool PageCatalogue::has(const QString &route) { return entries().contains(route); }

QWidget *PageCatalogue::make(const QString &route, const QString &title) {
    const auto found = entries().constFind(route);
    if (found != entries().constEnd() && !found->defaultKey.has_value())
        qWarning("the page %s needs arguments; a placeholder opens instead", qPrintable(route));
    // Empty for an unknown route as well as for a page that needs arguments, so makeErased falls
    // back to a placeholder.
    const std::any key = found != entries().constEnd() ? found->defaultKey : std::any();
    return makeErased(route, title, key);
}

QWidget *PageCatalogue::makeErased(const QString &route, const QString &title, const std::any &key) {
    const auto found = entries().constFind(route);
    // An empty key must not reach the factory: its any_cast to the key type would throw
    // std::bad_any_cast.
    if (found != entries().constEnd() && key.has_value())
        return found->factory(key);
    auto *page = new PlaceholderPage(title);
    page->setProperty("catalogueKey", route);
    for (const PlaceholderLink &link : placeholderLinks().value(route)) {
        const QPointer<PlaceholderPage> from(page);
        // The link is captured by value, since the list it comes from is a temporary that ends
        // with the loop.
        page->addLink(link.title, [from, link, key] {
            if (Navigator *navigator = from ? Navigator::of(from) : nullptr)
                navigator->push(makeErased(link.target, link.title, link.convert(key)));
        });
    }
    return page;
}

void PageCatalogue::addLinkErased(const QString &route, const QString &title, const QString &target,
                                  KeyConversion convert) {
    QList<PlaceholderLink> &links = placeholderLinks()[route];
    // One link per target: after "A" to X, adding "B" to X changes nothing and the button keeps
    // "A".
    for (const PlaceholderLink &link : std::as_const(links))
        if (link.target == target)
            return;
    links.append({title, target, std::move(convert)});
}
