/*
 * Gives a page's route a pop guard as soon as that route can be found. A watcher object, owned by
 * the page, filters its events, looks for a navigator on every show, hands it a callback and then
 * removes itself. A show outside a navigator changes nothing, so a later one tries again.
 */
#include "ui/navigation/pop_guard.h"

#include "ui/navigation/navigator.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <utility>

namespace {

// Watches its page until a show finds the page's route in a navigator, sets the route's guard and
// goes.
class PopGuardOnShow : public QObject {
public:
    PopGuardOnShow(QWidget *page, std::function<bool()> busy)
        : QObject(page), page_(page), busy_(std::move(busy)) {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != page_ || event->type() != QEvent::Show)
            return false;
        Navigator *navigator = Navigator::of(page_);
        if (!navigator)
            return false;
        const QPointer<QWidget> page(page_);
        const std::function<bool()> busy = busy_;
        // The callback outlives this watcher, so it captures copies and not `this`. It returns
        // true, letting the route go, once the page is gone or busy() is false.
        if (!navigator->setPopGuard(page_, [page, busy] { return !page || !busy(); }))
            return false;
        page_->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWidget *page_;
    std::function<bool()> busy_;
};

} // namespace

void guardPopWhile(QWidget *page, std::function<bool()> busy) { new PopGuardOnShow(page, std::move(busy)); }
