#pragma once

// Puts the customer pages in the page catalogue: "CustomerListScreen" (no arguments) and
// "AddEditCustomerScreen" (a Customer to edit, nothing to create one).
void registerCustomerPages();
