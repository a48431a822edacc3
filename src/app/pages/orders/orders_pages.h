#pragma once

// Registers the order pages in the page catalogue.
void registerOrderPages();
