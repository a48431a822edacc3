/*
 * Keeps one process-wide table from page keys to factories and builds pages from it. Adding a key
 * again replaces its factory.
 */
#include "ui/page_catalogue.h"

#include "ui/placeholder_page.h"

#include <QHash>

namespace {
QHash<QString, PageCatalogue::Factory> &factories() {
    static QHash<QString, PageCatalogue::Factory> table;
    return table;
}
} // namespace

void PageCatalogue::add(const QString &key, Factory factory) { factories().insert(key, std::move(factory)); }

bool PageCatalogue::has(const QString &key) { return factories().contains(key); }

QWidget *PageCatalogue::make(const QString &key, const QString &title, const PageArgs &args) {
    const auto found = factories().constFind(key);
    // An entry holding an empty factory gets the placeholder as well, although has() reports its
    // key as present.
    if (found != factories().constEnd() && *found)
        return (*found)(args);
    auto *page = new PlaceholderPage(title);
    page->setProperty("catalogueKey", key);
    return page;
}
