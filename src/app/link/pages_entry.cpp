// The entry of the pages module (data/pages.so).
#include "link/pages_table.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const PagesModule *quorvane_pages() { return &linkedPages(); }
