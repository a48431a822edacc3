#include "ui/navigation/page_catalogue.h"

#include "ui/navigation/navigator.h"
#include "ui/navigation/placeholder_page.h"

#include <QHash>
#include <QList>
#include <QPointer>

namespace {
QHash<QString, PageCatalogue::Factory> &factories() {
    static QHash<QString, PageCatalogue::Factory> table;
    return table;
}

struct PlaceholderLink {
    QString title;
    QString target;
};

QHash<QString, QList<PlaceholderLink>> &placeholderLinks() {
    static QHash<QString, QList<PlaceholderLink>> table;
    return table;
}
} // namespace

void PageCatalogue::add(const QString &key, Factory factory) { factories().insert(key, std::move(factory)); }

bool PageCatalogue::has(const QString &key) { return factories().contains(key); }

QWidget *PageCatalogue::make(const QString &key, const QString &title, const PageArgs &args) {
    const auto found = factories().constFind(key);
    if (found != factories().constEnd() && *found)
        return (*found)(args);
    auto *page = new PlaceholderPage(title);
    page->setProperty("catalogueKey", key);
    for (const PlaceholderLink &link : placeholderLinks().value(key)) {
        const QPointer<PlaceholderPage> from(page);
        page->addLink(link.title, [from, link, args] {
            if (Navigator *navigator = from ? Navigator::of(from) : nullptr)
                navigator->push(make(link.target, link.title, args));
        });
    }
    return page;
}

void PageCatalogue::addPlaceholderLink(const QString &key, const QString &title, const QString &target) {
    QList<PlaceholderLink> &links = placeholderLinks()[key];
    for (const PlaceholderLink &link : std::as_const(links))
        if (link.target == target)
            return;
    links.append({title, target});
}
