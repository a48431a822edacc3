/*
 * Links the receipt page keys to their screens; the preview takes its receipt and business name
 * from the key.
 */
#include "pages/receipts/receipts_keys.h"

#include "pages/receipts/receipt_archive_screen.h"
#include "pages/receipts/receipt_preview_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerReceiptPages() {
    PageCatalogue::add<pages::ReceiptArchive, ReceiptArchiveScreen>();
    PageCatalogue::add<pages::ReceiptPreview>(
        [](const auto &key) { return new ReceiptPreviewScreen(key.receipt, key.businessName); });
}
