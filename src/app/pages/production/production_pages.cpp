/*
 * Ties each page key to what it opens: QuickWork by type alone, the garment card through a factory
 * that unpacks the key's fields.
 */
#include "pages/production/production_keys.h"

#include "pages/production/production_item_card.h"
#include "pages/production/quick_work_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerProductionPages() {
    PageCatalogue::add<pages::QuickWork, QuickWorkScreen>();
    PageCatalogue::add<pages::ProductionItemCard>(
        [](const auto &key) { return new ProductionItemCard(key.item, key.branchId, key.detailsOnly); });
}
