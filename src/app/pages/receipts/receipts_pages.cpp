#include "pages/receipts/receipts_pages.h"

#include "pages/receipts/receipt_archive_screen.h"
#include "ui/navigation/page_catalogue.h"

void registerReceiptPages() {
    PageCatalogue::add(QStringLiteral("ReceiptArchiveScreen"),
                       [](const PageArgs &) -> QWidget * { return new ReceiptArchiveScreen; });
}
