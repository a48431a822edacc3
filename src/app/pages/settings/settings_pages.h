#pragma once

// Registers the pages of the business settings in the page catalogue.
void registerSettingsPages();
