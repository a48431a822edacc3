#pragma once

#include <QWidget>

#include <functional>

// Keeps `page` open while `busy()` is true: from the first show of the page in a navigator on, back
// (and maybePop) leaves its route alone while the page's task runs. A page calls it once, in its
// constructor:
//
//     guardPopWhile(this, [this] { return sending_; });
void guardPopWhile(QWidget *page, std::function<bool()> busy);
