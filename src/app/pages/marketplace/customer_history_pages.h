#pragma once

// Registers the customer's orders and payments pages in the page catalogue (the customer shell's
// orders and wallet tabs; the notification routing opens the orders by route).
void registerCustomerHistoryPages();
