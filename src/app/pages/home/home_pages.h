#pragma once

// Registers the pages of the home subsystem in the page catalogue.
void registerHomePages();
