#pragma once

#include "data/orders/order.h"

#include <QString>

// The page catalogue's keys of the receipt pages (ui/navigation/page_catalogue.h), and the
// function that registers their pages (receipts_pages.cpp).

namespace pages {

struct ReceiptArchive {
    static constexpr const char *route = "ReceiptArchiveScreen";
};
struct ReceiptPreview {
    static constexpr const char *route = "ReceiptPreviewScreen";
    OrderGroup receipt;
    QString businessName;
};

} // namespace pages

void registerReceiptPages();
