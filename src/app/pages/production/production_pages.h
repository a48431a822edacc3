#pragma once

// Registers the production pages in the page catalogue.
void registerProductionPages();
