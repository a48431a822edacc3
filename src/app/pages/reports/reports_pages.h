#pragma once

// Registers the report pages in the page catalogue.
void registerReportPages();
