#pragma once

#include "ui/kit/kit_icons.h"

#include <QIcon>

#include <optional>

// An icon a page draws the same way every time: made on its first use and kept from then on, so that
// every use shows the same QIcon (painters that cache by its key draw it once). Outline shapes (see
// outlineIcon; `moreShapes` drawn after `shapes`) or one of the kit's icons; it is called like the
// function that gives the icon:
//
//     const KeptIcon lockIcon{R"(<rect x="5" y="10.5" width="14" height="10" rx="2"/>)"};
//     button->setIcon(lockIcon());
class KeptIcon {
public:
    explicit constexpr KeptIcon(const char *shapes, const char *moreShapes = nullptr)
        : shapes_(shapes), moreShapes_(moreShapes) {}
    explicit constexpr KeptIcon(KitIcon icon) : kit_(icon) {}
    KeptIcon(const KeptIcon &) = delete;
    KeptIcon &operator=(const KeptIcon &) = delete;

    const QIcon &operator()() const;

private:
    const char *shapes_ = nullptr;
    const char *moreShapes_ = nullptr;
    std::optional<KitIcon> kit_;
    mutable std::optional<QIcon> icon_;
};
