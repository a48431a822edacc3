#pragma once

// Registers the expense pages in the page catalogue.
void registerExpensePages();
