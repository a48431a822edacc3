#pragma once

#include "data/write_outcome.h"
#include "ui/kit/kit_controllers.h"
#include "ui/lists/list_page_shell.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class FloatingActionButton;
class QToolButton;
class QWidget;
class PageAppBar;

// The frame of a settings catalogue page: a list shell with the settings defaults (an app bar with
// a refresh action, widget rows under a search field that redraws the page as the user types, a
// floating add button). The first read runs once the page has been laid out; refresh (the action,
// F5) runs the read with the shell's spinner, and so does the retry of a failed read. A deletion asks first
// and runs one at a time. A page names its widgets, gives its texts with bindTexts() and fills in redraw(),
// fetch() and addRecord().
class CatalogueListPage : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString pageName;    // the page's objectName
        QString refreshName; // the refresh action's objectName
        QString bodyName;
        QString addName;
        // A failed deletion's text as the page shows it; none: the failure's text without its first
        // exception prefix.
        std::function<QString(std::exception_ptr)> failureText{};
    };

    // What a redraw shows: the shell's state and rows.
    struct Rows {
        bool loading = false;
        int itemCount = 0;
        std::function<QWidget *(int index)> itemBuilder{};
        QString emptyText{}; // shown as given
        QString error{};     // empty: none
        QString notice{};    // shown as given; empty: none
    };

    PageAppBar *appBar() const;
    ListPageShell *body() const { return body_; }
    FloatingActionButton *addButton() const;
    QToolButton *refreshButton() const;
    bool isFirstLoad() const { return firstLoad_; }

protected:
    explicit CatalogueListPage(Params params, QWidget *parent = nullptr);

    void showEvent(QShowEvent *event) override;

    // Updates the page from its holder and the search typed.
    virtual void redraw() = 0;
    // Reads the records afresh; the page may be gone when it ends.
    virtual QCoro::Task<> fetch() = 0;
    // Opens the form of a new record.
    virtual void addRecord() = 0;

    // The title and the add button's label (source texts), translated now and on every change of
    // language or theme, each time followed by redraw().
    void bindTexts(QString title, QString addLabel);
    QString searchText() const { return search_.text(); }
    // The rows the pages start from: loading until the first read ends and while `busy`.
    Rows bodyParams(bool busy) const;
    void showRows(Rows rows);
    // The rows of `records`, each built by `cardOf` as it comes into view.
    template <typename Record, typename CardOf>
    static void setRows(Rows &params, QList<Record> records, CardOf cardOf) {
        params.itemCount = static_cast<int>(records.size());
        params.itemBuilder = [records, cardOf](int index) -> QWidget * {
            return index >= 0 && index < records.size() ? cardOf(records.at(index)) : nullptr;
        };
    }

    QCoro::Task<> reload();

    // The deletion a page runs once the user has confirmed, none when it cannot run now.
    using Deletion = std::function<std::optional<QCoro::Task<>>()>;
    // Asks `title` (a source text) with `message` (translated by the page); on yes runs `deletion`, then
    // tells the user how it went (nothing when the request was cancelled). Ignored while one runs.
    QCoro::Task<> confirmDeletion(QString message, Deletion deletion,
                                  QString title = QStringLiteral("Tirtir diiwaanka"));
    // The same for a holder's write that returns its outcome: its text is what a failure says.
    using OutcomeDeletion = std::function<std::optional<QCoro::Task<WriteOutcome>>()>;
    QCoro::Task<> confirmDeletion(QString message, OutcomeDeletion deletion,
                                  QString title = QStringLiteral("Tirtir diiwaanka"));

private:
    // Asks; false when the user said no, a deletion runs or the page went meanwhile.
    QCoro::Task<bool> confirmed(QString message, QString title);

    Params params_;
    TextController search_;
    ListPageShell *body_;
    bool firstLoad_ = true;
    bool deleting_ = false;
};
