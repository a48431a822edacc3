#pragma once

#include <QWidget>

#include <functional>

// A page's opening work, run once: `shown` at once when `page` is first shown (the page now sits in
// its frame, so the holders and the session can be read), then `laidOut` on the event loop's next
// turn, once the page has been laid out and drawn (the first reads), unless the page has gone by
// then. Either may be empty. A page calls it once, in its constructor:
//
//     onFirstShow(this, [this] { scope_.launch(loadData()); });
void onFirstShow(QWidget *page, std::function<void()> laidOut, std::function<void()> shown = {});
