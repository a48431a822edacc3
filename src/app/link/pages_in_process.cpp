// The programs that link every layer (tests, benchmarks) have the pages in themselves.
#include "link/pages_table.h"

const PagesModule &pagesModule() { return linkedPages(); }
