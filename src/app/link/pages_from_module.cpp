// The program's library (data/app.so) loads the pages from their module beside it.
#include "core/modules.h"
#include "shell/pages_module.h"

const PagesModule &pagesModule() {
    static const PagesModule pages = [] {
        using Entry = const PagesModule *(*)();
        const auto entry =
            reinterpret_cast<Entry>(modules::entry(QStringLiteral("pages"), QUORVANE_PAGES_ENTRY, "pages"));
        const PagesModule *table = entry ? entry() : nullptr;
        return table ? *table : PagesModule{};
    }();
    return pages;
}
