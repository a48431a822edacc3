#pragma once

#include "core/paged_list.h"
#include "ui/binding/watch.h"
#include "ui/lists/list_body.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <utility>

// How a list page's holder loads its PagedList: bindList hands these to the shell and shows the list.
template <typename Holder, typename T>
struct ListSource {
    // The holder's list, whose rows, flags and error the page shows. Required.
    std::function<const PagedList<T> &(const Holder &)> list{};
    // Page 1 afresh for a search text. Required.
    std::function<QCoro::Task<>(Holder &, QString search)> reload{};
    // The next page; none: the list has one page.
    std::function<QCoro::Task<>(Holder &)> loadMore{};
    // A search typed but not yet sent.
    std::function<void(Holder &, const QString &search)> prepare{};
    // The page closes: the holder drops what runs for it.
    std::function<void(Holder &)> cancel{};
    // Other work of the holder that the list waits for (a write), shown as loading.
    std::function<bool(const Holder &)> busy{};
    // Runs after each redraw from the holder (the page's own widgets beside the list).
    std::function<void()> redrawn{};
    // The first load when it is more than `reload` (the page also reads what its filters offer).
    std::function<void()> firstLoad{};
};

// Shows `list` in `shell`: its rows go to `model`, its flags and error to the shell's state (`busy`:
// other work the list waits for, shown as loading).
template <typename T>
void showPagedList(ListPageShell *shell, RecordListModel<T> *model, const PagedList<T> &list,
                   bool busy = false) {
    model->setRows(list.items(), list.rowsRevision());
    ListPageShell::State state;
    state.loading = list.isLoading() || busy;
    state.loadingMore = list.isLoadingMore();
    state.confirmed = list.firstPageLoaded();
    state.hasMore = list.hasMore();
    state.error = list.error().value_or(QString());
    state.page = list.currentPage();
    state.lastPage = list.lastPage();
    shell->setState(state);
}

// Binds a list that the page holds itself (a picker's list, read for the page alone and dropped
// with it) in one call: on every change of `list` its rows go to `model` and its state to `shell`,
// then `redrawn` runs; the shell's first showing, search, refresh, retry and next page go to
// `loads` (see ListPageShell::bind). The page cancels its list itself when it closes: the list, a
// member, goes before the shell, a child widget, so `loads.cancel` stays empty.
template <typename T>
void bindOwnList(ListPageShell *shell, RecordListModel<T> *model, PagedList<T> *list,
                 ListPageShell::Loads loads, std::function<void()> redrawn = {}) {
    auto redraw = [shell, model, list, redrawn = std::move(redrawn)] {
        showPagedList(shell, model, *list);
        if (redrawn)
            redrawn();
    };
    QObject::connect(list, &PagedListBase::changed, shell, redraw);
    shell->bind(std::move(loads));
    redraw();
}

// Binds a list page in one call: the holder of the page's frame is watched; on every notice its
// list's rows go to `model` and its loading, next-page, confirmed, further-page and error state to
// `shell`; the shell's first showing loads page 1, and its search (with its delay), refresh (F5 and
// the button), retry and next page go to the holder (see ListPageShell::bind). Returns the page's
// handle on the holder, for its writes.
//
//     customers_ = bindList<CustomerProvider>(this, shell_, model_, {
//         .list = &CustomerProvider::list,
//         .reload = [](CustomerProvider &p, QString search) { return p.searchCustomer(search); },
//         .loadMore = [](CustomerProvider &p) { return p.fetchMore(); },
//         .prepare = [](CustomerProvider &p, const QString &search) { p.prepareSearch(search); },
//         .cancel = [](CustomerProvider &p) { p.cancelSearch(); }});
template <typename Holder, typename T>
Watched<Holder> bindList(QWidget *page, ListPageShell *shell, RecordListModel<T> *model,
                         ListSource<Holder, T> source) {
    auto redraw = std::make_shared<std::function<void()>>();
    Watched<Holder> holder = watch<Holder>(page, [redraw] {
        if (*redraw)
            (*redraw)();
    });
    *redraw = [holder, shell, model, source] {
        const Holder *current = holder.get();
        if (!current) {
            model->setRows({});
            shell->setState({});
        } else {
            showPagedList(shell, model, source.list(*current), source.busy && source.busy(*current));
        }
        if (source.redrawn)
            source.redrawn();
    };
    ListPageShell::Loads loads;
    loads.reload = [holder, reload = source.reload](QString search) -> QCoro::Task<> {
        Holder *current = holder.get();
        return current ? reload(*current, std::move(search)) : ListPageShell::nothing();
    };
    if (source.loadMore)
        loads.loadMore = [holder, more = source.loadMore]() -> QCoro::Task<> {
            Holder *current = holder.get();
            return current ? more(*current) : ListPageShell::nothing();
        };
    if (source.prepare)
        loads.prepare = [holder, prepare = source.prepare](const QString &search) {
            if (Holder *current = holder.get())
                prepare(*current, search);
        };
    if (source.cancel)
        loads.cancel = [holder, cancel = source.cancel] {
            if (Holder *current = holder.get())
                cancel(*current);
        };
    loads.firstLoad = source.firstLoad;
    shell->bind(std::move(loads));
    (*redraw)();
    return holder;
}

// Shows a short list of records in `body` (Rows::widgets) with `state`: each row is made by
// `rowOf` from a copy of its record when it comes into view, so that a later change of the holder's
// list never reaches a row still to be built; `footer` goes under the rows (the body takes it over).
template <typename T, typename RowOf>
void showWidgetRows(ListBody *body, QList<T> records, RowOf rowOf, ListBody::State state,
                    QWidget *footer = nullptr) {
    const int count = static_cast<int>(records.size());
    auto builder = [records = std::move(records), rowOf](int index) -> QWidget * {
        return index >= 0 && index < records.size() ? rowOf(records.at(index)) : nullptr;
    };
    body->setWidgetRows({.count = count, .builder = std::move(builder), .footer = footer}, std::move(state));
}
