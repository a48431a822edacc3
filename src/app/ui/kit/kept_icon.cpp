/*
 * Makes the icon on the first call and returns it afterwards.
 */
#include "ui/kit/kept_icon.h"

#include <QByteArray>

const QIcon &KeptIcon::operator()() const {
    if (!icon_)
        icon_.emplace(kit_ ? kitIcon(*kit_) : outlineIcon(QByteArray(shapes_) + QByteArray(moreShapes_)));
    return *icon_;
}
