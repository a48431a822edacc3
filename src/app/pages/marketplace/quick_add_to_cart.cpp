/*
 * Puts an item in the cart through the provider, then confirms it with a toast.
 */
#include "pages/marketplace/quick_add_to_cart.h"

#include "core/localization.h"
#include "data/marketplace/marketplace_provider.h"
#include "ui/feedback/app_toast.h"

void quickAddToCart(const QObject *context, MarketplaceProvider *market, const MarketItem &item) {
    market->addToCart(item);
    // An item without a title leaves the name in the toast empty.
    showGlobalSnackBar(appText(context, QStringLiteral("{v0} ayaa lagu daray!"),
                               {{QStringLiteral("v0"), item.title.value_or(QString())}}));
}
