#pragma once

// Puts the customer pages in the page catalogue: "CustomerListScreen" (no arguments),
// "AddEditCustomerScreen" (a Customer to edit, nothing to create one), "CustomerMeasurementScreen"
// (the Customer whose measurements are recorded), "MeasurementSetListScreen" (no arguments) and
// "MeasurementTypeListScreen" (the MeasurementSet whose types are kept). A page opened without the
// argument it needs is a placeholder. While the customer page and the settings hub are placeholders,
// they show a button on to the customer's measurements and to the measurement sets.
void registerCustomerPages();
