#pragma once

// Registers every subsystem's pages in the page catalogue. Safe to call more than once.
void registerPages();
