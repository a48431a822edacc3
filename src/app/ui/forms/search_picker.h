#pragma once

#include "core/one_shot_clock.h"
#include "ui/async/page_scope.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// A drop-down whose entries come from an asynchronous search: the field shows the chosen entry; a tap
// opens an in-window menu with a search field and the list, which asks again after a pause in typing
// (the debounce) and shows a loading, an empty or an error row. Keyboard: type to search, the arrows
// move through the list, Enter chooses, Esc closes. The texts shown are source texts (appText). The
// debounce runs on a OneShotClock (the event loop's unless another is given).
class SearchPicker : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString text;
        QVariant value;
    };
    // Answers the entries for a search text (sent as typed; empty for no search).
    using Search = std::function<QCoro::Task<QList<Entry>>(QString text)>;

    static const QString loadingText;
    static const QString emptyText;
    static const QString errorText;

    explicit SearchPicker(QWidget *parent = nullptr);
    ~SearchPicker() override;

    void setSearch(Search search) { search_ = std::move(search); }
    void setDebounce(std::chrono::milliseconds delay) { delay_ = delay; }
    void setClock(std::shared_ptr<OneShotClock> clock);
    void setMenuHeight(int pixels) { menuHeight_ = pixels; }
    // The menu always opens below the field, as high as the room there allows up to the menu height
    // (otherwise it opens above the field when the whole height does not fit below).
    void setOpensBelow(bool below) { opensBelow_ = below; }
    // The search field's hint ("Raadi" unless set) and its leading icon (none unless set).
    void setSearchHint(const QString &text) { searchHint_ = text; }
    void setSearchIcon(const QIcon &icon) { searchIcon_ = icon; }
    // The row shown when a search finds nothing (emptyText unless set).
    void setEmptyText(const QString &text) { emptyText_ = text; }
    // While a search runs, a progress bar instead of the loading row.
    void setLoadingBar(bool bar) { loadingBar_ = bar; }
    // The source text shown while nothing is chosen.
    void setPlaceholder(const QString &text);
    // The display text of the chosen entry (empty: none).
    void setCurrentText(const QString &text);
    QString currentText() const { return current_; }
    void setEnabled(bool enabled);

    void open();
    void close();
    bool isOpen() const;
    QPushButton *button() const { return button_; }
    QLineEdit *searchField() const { return searchField_; }
    QListWidget *list() const { return list_; }
    // The row shown instead of entries: loading, empty or error (hidden otherwise).
    QLabel *stateRow() const { return state_; }
    // The progress bar of a running search (with setLoadingBar only; hidden otherwise).
    QProgressBar *loadingBar() const { return progress_; }
    // A search waits for the pause in typing.
    bool hasPendingSearch() const { return debounce_ && debounce_->isPending(); }

signals:
    void chosen(const QVariant &value, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshButton();
    void runSearch();
    QCoro::Task<> search(QString text, int generation);
    void choose(int row);
    void placeMenu();

    Search search_;
    std::shared_ptr<OneShotClock> clock_;
    std::unique_ptr<OneShotClock::Timer> debounce_;
    std::chrono::milliseconds delay_{300};
    int menuHeight_ = 350;
    bool opensBelow_ = false;
    bool loadingBar_ = false;
    QString searchHint_;
    QIcon searchIcon_;
    QString emptyText_;
    int generation_ = 0;
    QString placeholder_;
    QString current_;
    QPushButton *button_;
    QPointer<QFrame> menu_;
    QLineEdit *searchField_ = nullptr;
    QListWidget *list_ = nullptr;
    QLabel *state_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QList<Entry> entries_;
    PageScope scope_;
};
