#pragma once

// Registers the pages the order wizard is made of (the customer picker) in the page catalogue.
void registerOrderIntakePages();
