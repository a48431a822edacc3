#include "pages/receipts/receipts_pages.h"

#include "pages/receipts/receipt_archive_screen.h"
#include "pages/receipts/receipt_preview_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

void registerReceiptPages() {
    PageCatalogue::add<pages::ReceiptArchive>(
        [](const pages::ReceiptArchive &) { return new ReceiptArchiveScreen; });
    PageCatalogue::add<pages::ReceiptPreview>([](const pages::ReceiptPreview &key) {
        return new ReceiptPreviewScreen(key.receipt, key.businessName);
    });
}
