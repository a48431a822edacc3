#pragma once

// Registers the marketplace customer's measurement and profile pages in the page catalogue.
void registerCustomerProfilePages();
