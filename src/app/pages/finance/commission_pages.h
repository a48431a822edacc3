#pragma once

// Puts the labour-rate pages in the page catalogue: "CommissionListScreen" and "AddCommissionScreen"
// (no arguments). While the settings hub is a placeholder, it shows a button on to the rates.
void registerCommissionPages();
