/*
 * Maps an order status to a badge tone and fills the badge through one theme-bound callback.
 */
#include "pages/orders/order_status_chip.h"

#include "core/localization.h"
#include "data/orders/order.h"
#include "ui/kit/kit_style.h"

BusinessTone OrderStatusChip::chipTone(const QString &status) {
    if (status == order_status::completed || status == order_status::readyForCollection)
        return BusinessTone::success;
    if (status == order_status::inProgress || status == order_status::cancelled)
        return BusinessTone::warning;
    if (status == order_status::readyForCutting)
        return BusinessTone::primary;
    return BusinessTone::neutral;
}

OrderStatusChip::OrderStatusChip(QString status, QWidget *parent)
    : BusinessBadge({}, parent), status_(std::move(status)) {
    setObjectName(QStringLiteral("orderStatusChip"));
    // The base starts with empty parameters, so this callback fills the badge; status_ keeps the
    // raw status, and just the shown text goes through appText.
    kit::bindTheme(this, [this] { setParams({appText(this, status_), QIcon(), chipTone(status_)}); });
}
