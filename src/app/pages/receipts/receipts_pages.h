#pragma once

// Registers the receipt pages in the page catalogue.
void registerReceiptPages();
