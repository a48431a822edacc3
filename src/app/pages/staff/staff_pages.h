#pragma once

// Registers the staff pages in the page catalogue.
void registerStaffPages();
