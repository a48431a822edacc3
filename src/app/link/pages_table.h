#pragma once

#include "shell/pages_module.h"

// The pages' table where the pages are linked: in the pages module and in the programs that link
// every layer (tests, benchmarks).
const PagesModule &linkedPages();
