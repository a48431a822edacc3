#pragma once

// Registers the order wizard and the pages it is made of (the customer picker) in the page catalogue.
void registerOrderIntakePages();
