#include "pages/production/production_pages.h"

#include "pages/production/quick_work_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerProductionPages() {
    PageCatalogue::add(QStringLiteral("QuickWorkScreen"),
                       [](const PageArgs &) -> QWidget * { return new QuickWorkScreen; });
}
