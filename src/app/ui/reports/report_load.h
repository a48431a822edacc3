#pragma once

#include "ui/async/page_scope.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// One load of a page at a time. `run` starts the passes, or, while they run, marks one more: any
// number of asks during a load give exactly one more pass, which reads the filters of its own moment.
// Each pass returns the outcome of the page's own request (its error text, none after a success); a
// pass that throws leaves the thrown value's text. A pass started before `forget` speaks for nothing:
// its outcome is dropped. A closed page sends nothing more. `restart` does not wait for the running
// pass: it sends a new one at once, and only the newest pass speaks and ends the load.
class ReportLoad {
public:
    using Pass = std::function<QCoro::Task<std::optional<QString>>()>;

    // `canStart` is asked before a load starts (the token check); `redraw` runs when the flags change.
    ReportLoad(PageScope &scope, Pass pass, std::function<bool()> canStart, std::function<void()> redraw);

    void run();
    // As `run`, and waits until the passes it started end (at once when it only marked a pass).
    QCoro::Task<> runAndWait();
    // A pass at once, for the filters of this moment: a running pass speaks for nothing more.
    void restart();
    // The filters the running pass was sent for are gone: its outcome is dropped and the error cleared.
    void forget();

    bool isLoading() const { return loading_; }
    bool isPending() const { return pending_; }
    // Counts up with every load sent for new filters: a pass that saw another number is outdated.
    quint64 generation() const { return generation_; }
    const std::optional<QString> &error() const { return error_; }

private:
    QCoro::Task<> passes();

    PageScope &scope_;
    Pass pass_;
    std::function<bool()> canStart_;
    std::function<void()> redraw_;
    bool loading_ = false;
    bool pending_ = false;
    quint64 generation_ = 0;
    quint64 runs_ = 0; // the newest `passes`
    std::optional<QString> error_;
};
