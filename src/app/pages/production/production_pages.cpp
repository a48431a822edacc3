#include "pages/production/production_pages.h"

#include "pages/production/production_item_card.h"
#include "pages/production/quick_work_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerProductionPages() {
    PageCatalogue::add<pages::QuickWork>([](const pages::QuickWork &) { return new QuickWorkScreen; });
    PageCatalogue::add<pages::ProductionItemCard>([](const pages::ProductionItemCard &key) {
        return new ProductionItemCard(key.item, key.branchId, key.detailsOnly);
    });
}
