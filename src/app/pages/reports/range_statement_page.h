#pragma once

#include "pages/reports/statement_filters.h"
#include "pages/reports/statement_page.h"
#include "ui/binding/watch.h"
#include "ui/kit/page_scope.h"

#include <QDate>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class BranchProvider;
class QToolButton;

// A statement page over a date range and, for the owner, a branch. The filters show both; picking
// dates or a branch sets them, redraws and loads again. When the page is first shown, a user who is
// not the owner takes the branch of the user record, the page draws itself and then starts its reads.
// F5 and the app bar's refresh button (when the page has one) read the report again.
class RangeStatementPage : public StatementPage {
    Q_OBJECT
public:
    ~RangeStatementPage() override;

    QDate startDate() const { return start_; }
    QDate endDate() const { return end_; }
    std::optional<qint64> branch() const { return branch_; }
    const StatementLoad &load() const { return load_; }

    // As the picker does: the new range, a redraw and a load.
    void setRange(QDate start, QDate end);
    // As the drop-down does: the new branch, a redraw and a load.
    virtual void setBranch(std::optional<qint64> branch);
    // Starts a load, or marks one more after the running one.
    void fetch() { load_.run(); }
    // What F5 and the refresh button do: by default, a load.
    virtual void refresh() { fetch(); }

    // A refresh button for the app bar; the page finds it there by `objectName` and binds it.
    static QToolButton *refreshAction(const QString &objectName);

protected:
    RangeStatementPage(QString title, QList<QWidget *> actions, QDate start, QDate end, QWidget *parent);

    void showEvent(QShowEvent *event) override;

    // One load of the page's report; the error text, none after a success.
    virtual QCoro::Task<std::optional<QString>> pass() = 0;
    // Whether a load may start: by default, when a session is open.
    virtual bool canLoad() const;
    virtual void redraw() = 0;
    // On the first show, after the branch is settled and before the first redraw.
    virtual void prepareFirstShow() {}
    // Right after the first show has been drawn: the page's first reads.
    virtual void startReads() = 0;
    // Sets the filters from the range, the branch, the branches held and the user's role.
    void showFilters();
    // The app bar's button made by refreshAction(objectName), bound to refresh(); null when absent.
    QToolButton *bindRefreshAction(const QString &objectName);

    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    QDate start_;
    QDate end_;
    std::optional<qint64> branch_;
    PageScope scope_;
    StatementLoad load_;

private:
    QCoro::Task<> pickDates();

    bool started_ = false;
};
