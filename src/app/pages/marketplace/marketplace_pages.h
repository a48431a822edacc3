#pragma once

// Registers the marketplace pages in the page catalogue.
void registerMarketplacePages();
