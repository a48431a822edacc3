/*
 * Registers the labour-rate list and the form that adds a rate, each under its page key with a
 * function that builds it.
 */
#include "pages/finance/commission_pages.h"

#include "pages/finance/commission_screens.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerCommissionPages() {
    PageCatalogue::add<pages::CommissionList>(
        [](const pages::CommissionList &) { return new CommissionListScreen; });
    PageCatalogue::add<pages::AddCommission>(
        [](const pages::AddCommission &) { return new AddCommissionScreen; });
}
