#pragma once

#include "ui/kit/kit_icons.h"

#include <QByteArray>
#include <QIcon>

// An icon a page names once, in a table of its icons: outline shapes (see outlineIcon; `moreShapes`
// drawn after `shapes`) or one of the kit's icons. It is called like the function that gives the icon,
// and the kit makes each shape once, so every call gives the same QIcon (painters that cache by its key
// draw it once):
//
//     const KeptIcon lockIcon{R"(<rect x="5" y="10.5" width="14" height="10" rx="2"/>)"};
//     button->setIcon(lockIcon());
class KeptIcon {
public:
    explicit constexpr KeptIcon(const char *shapes, const char *moreShapes = nullptr)
        : shapes_(shapes), moreShapes_(moreShapes) {}
    explicit constexpr KeptIcon(KitIcon icon) : shapes_(nullptr), kit_(icon) {}

    QIcon operator()() const {
        return shapes_ ? outlineIcon(QByteArray(shapes_) + QByteArray(moreShapes_)) : kitIcon(kit_);
    }

private:
    const char *shapes_;
    const char *moreShapes_ = nullptr;
    KitIcon kit_ = KitIcon::add;
};
