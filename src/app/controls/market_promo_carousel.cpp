/*
 * Names the widget and keeps the parameters it was given.
 */
#include "controls/market_promo_carousel.h"

MarketPromoCarousel::MarketPromoCarousel(Params params, QWidget *parent) : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("marketPromoCarousel"));
}
