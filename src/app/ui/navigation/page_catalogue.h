#pragma once

#include <QString>

#include <any>
#include <functional>

class QWidget;

// The arguments a page is opened with: nothing for most pages, else the record or value its factory
// expects (an order, a customer, an id).
using PageArgs = std::any;

// Pages reached by key (the page's class name, "CustomerListScreen"), so that menus and lists open a
// page without including it. Each subsystem registers its pages once at start-up; a key with no page
// yet opens a placeholder titled with the entry's text.
class PageCatalogue {
public:
    using Factory = std::function<QWidget *(const PageArgs &args)>;

    static void add(const QString &key, Factory factory);
    static bool has(const QString &key);
    // The page registered under `key`, made with `args`, or a placeholder titled `title` (a source
    // text, shown through appText).
    static QWidget *make(const QString &key, const QString &title, const PageArgs &args = {});
    // A way on from a page that is still a placeholder: the placeholder of `key` shows a button with
    // `title` (a source text) that opens the page of `target` with the placeholder's own arguments.
    // A registered page of `key` does not show it.
    static void addPlaceholderLink(const QString &key, const QString &title, const QString &target);
};
