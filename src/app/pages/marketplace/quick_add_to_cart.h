#pragma once

#include "data/marketplace/market_item.h"

class MarketplaceProvider;
class QObject;

// The item cards' cart button: one more of the item in the cart, said with the toast "{v0} ayaa
// lagu daray!" holding the item's title.
void quickAddToCart(const QObject *context, MarketplaceProvider *market, const MarketItem &item);
