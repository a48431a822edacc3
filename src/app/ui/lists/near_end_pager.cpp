#include "ui/lists/near_end_pager.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

NearEndPager::NearEndPager(QAbstractScrollArea *area, Params params)
    : QObject(area), area_(area), params_(std::move(params)) {
    QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &NearEndPager::onScrolled);
    // A view made taller, or rows that changed the content's height, may leave the view unfilled.
    connect(bar, &QScrollBar::rangeChanged, this, &NearEndPager::check);
}

bool NearEndPager::isNearEnd() const {
    if (!area_)
        return false;
    const QScrollBar *bar = area_->verticalScrollBar();
    return bar->value() >= bar->maximum() - params_.distance;
}

void NearEndPager::check() {
    if (queued_)
        return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        queued_ = false;
        checkNow();
    });
}

void NearEndPager::onScrolled(int value) {
    const bool forward = value > lastValue_ || params_.anyMove;
    lastValue_ = value;
    if (!forward || !isNearEnd() || !params_.mayLoad || !params_.mayLoad(true))
        return;
    const auto loadMore = params_.loadMore;
    loadMore();
}

void NearEndPager::checkNow() {
    if (!area_ || !area_->isVisible() || !params_.mayLoad || !params_.mayLoad(false))
        return;
    // Rows just added must count before the distance to the end is measured: the layouts they asked
    // for (and the scroll range that follows them) are made now, not after this check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (params_.settle)
        params_.settle();
    if (!area_ || !isNearEnd() || !params_.mayLoad(false))
        return;
    const auto loadMore = params_.loadMore;
    loadMore();
}
