/*
 * Runs a page's opening work once, through an event filter that waits for the first Show event.
 * The filter object is a child of the page, so it goes with a page that is never shown.
 */
#include "ui/async/first_show.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// Watches its page until the first Show event, runs the opening work and goes.
class FirstShow : public QObject {
public:
    FirstShow(QWidget *page, std::function<void()> laidOut, std::function<void()> shown)
        : QObject(page), page_(page), laidOut_(std::move(laidOut)), shown_(std::move(shown)) {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != page_ || event->type() != QEvent::Show)
            return false;
        // Removed before shown_ runs, so that a second Show event caused by it cannot start the
        // work again.
        page_->removeEventFilter(this);
        const QPointer<QWidget> page(page_);
        if (shown_)
            shown_();
        // With the page as context, Qt drops the call if the page is destroyed before the next
        // turn.
        if (page && laidOut_)
            QTimer::singleShot(0, page, std::move(laidOut_));
        deleteLater();
        return false;
    }

private:
    QWidget *page_;
    std::function<void()> laidOut_;
    std::function<void()> shown_;
};

} // namespace

void onFirstShow(QWidget *page, std::function<void()> laidOut, std::function<void()> shown) {
    if (page)
        new FirstShow(page, std::move(laidOut), std::move(shown));
}
