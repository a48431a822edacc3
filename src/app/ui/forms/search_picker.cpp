/*
 * Shows a button whose menu is built anew by open() and dropped by close(), and fills the menu's
 * list from an asynchronous search. Typing restarts the debounce, whose end calls runSearch(), and
 * that starts search() with a new generation number. After its wait the coroutine compares this
 * number with generation_, so that only the latest search writes to the widgets. close() raises
 * the number too and clears the menu's pointers, which is why runSearch(), search() and the key
 * handling test isOpen() first.
 */
#include "ui/forms/search_picker.h"

#include "core/api_errors.h"
#include "core/localization.h"
#include "ui/async/busy_bar.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

const QString SearchPicker::loadingText = QStringLiteral("Waa la raadinayaa...");
const QString SearchPicker::emptyText = QStringLiteral("Wax lama helin");
const QString SearchPicker::errorText = QStringLiteral("Raadintu way guuldarraysatay");

SearchPicker::SearchPicker(QWidget *parent)
    : QWidget(parent), clock_(OneShotClock::system()), searchHint_(QStringLiteral("Raadi")),
      emptyText_(emptyText), button_(new QPushButton(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_);
    button_->setObjectName(QStringLiteral("searchPickerButton"));
    button_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; }"));
    setFocusProxy(button_);
    connect(button_, &QPushButton::clicked, this, [this] { isOpen() ? close() : open(); });
    refreshButton();
}

// The menu lives in the window or the route, not in the picker: it goes with the picker.
SearchPicker::~SearchPicker() {
    // menu_ is a guarded pointer, so it is already null when the host destroyed the menu first.
    if (menu_)
        menu_->deleteLater();
}

void SearchPicker::setClock(std::shared_ptr<OneShotClock> clock) {
    // A pending timer belongs to the old clock, so it is let go before the clock changes. A null
    // clock falls back to the system one.
    debounce_.reset();
    clock_ = clock ? std::move(clock) : OneShotClock::system();
}

void SearchPicker::setPlaceholder(const QString &text) {
    placeholder_ = text;
    refreshButton();
}

void SearchPicker::setCurrentText(const QString &text) {
    current_ = text;
    refreshButton();
}

void SearchPicker::setEnabled(bool enabled) {
    button_->setEnabled(enabled);
    // The menu lives outside the picker, so disabling the button does not reach it.
    if (!enabled)
        close();
}

void SearchPicker::refreshButton() {
    // The placeholder is a source text and gets translated; the chosen entry's text is shown as it
    // is.
    button_->setText(current_.isEmpty() ? appText(this, placeholder_) : current_);
}

bool SearchPicker::isOpen() const { return menu_ && menu_->isVisible(); }

void SearchPicker::open() {
    if (isOpen() || !button_->isEnabled())
        return;
    // Inside a dialog or sheet the menu belongs to its route, which keeps the keyboard focus in it.
    QWidget *host = Navigator::modalRouteOf(this);
    if (!host)
        host = window();
    auto *menu = new QFrame(host);
    menu_ = menu;
    menu->setObjectName(QStringLiteral("searchPickerMenu"));
    menu->setFrameShape(QFrame::StyledPanel);
    menu->setAutoFillBackground(true);
    menu->setAttribute(Qt::WA_NoMousePropagation); // a click on its margin is no click on the scrim
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(8, 8, 8, 8);
    searchField_ = new QLineEdit(menu);
    searchField_->setObjectName(QStringLiteral("searchPickerSearch"));
    searchField_->setPlaceholderText(appText(this, searchHint_));
    if (!searchIcon_.isNull())
        searchField_->addAction(searchIcon_, QLineEdit::LeadingPosition);
    // The filter sits on both the search field and the list, so the arrows move the selection
    // while the focus stays in the text.
    searchField_->installEventFilter(this);
    list_ = new QListWidget(menu);
    list_->setObjectName(QStringLiteral("searchPickerList"));
    list_->installEventFilter(this);
    state_ = new QLabel(menu);
    state_->setObjectName(QStringLiteral("searchPickerState"));
    state_->setWordWrap(true);
    state_->hide();
    progress_ = kit::plainBusyBar(menu, "searchPickerLoading", 4);
    progress_->hide();
    column->addWidget(searchField_);
    column->addWidget(progress_);
    column->addWidget(state_);
    column->addWidget(list_, 1);
    // textEdited reports only the user's typing. Each edit replaces the timer: with the default
    // 300 ms, keys at 0, 200 and 400 ms lead to one search at 700 ms.
    connect(searchField_, &QLineEdit::textEdited, this,
            [this] { debounce_ = clock_->start(delay_, [this] { runSearch(); }); });
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choose(list_->row(item)); });
    placeMenu();
    menu->show();
    menu->raise();
    searchField_->setFocus();
    // This must come after show(), since runSearch() returns unless the menu is visible. The first
    // search goes out at once with an empty text.
    runSearch();
}

void SearchPicker::placeMenu() {
    if (!menu_)
        return;
    QWidget *host = menu_->parentWidget();
    const QPoint below = button_->mapTo(host, QPoint(0, button_->height()));
    const int width = std::max(button_->width(), 240);
    const int room = host->height() - below.y();
    // Take a host 600 high, a button 40 high ending at 400 and a menu height of 350: the room is
    // 200. Opening below gives a menu 200 high; otherwise it starts at 400 - 40 - 350 = 10 and
    // ends at the button's top.
    if (opensBelow_) {
        const int minimum = 120; // the search field and a few rows, even where the window ends sooner
        menu_->setGeometry(below.x(), below.y(), width, std::max(minimum, std::min(menuHeight_, room)));
        return;
    }
    // Opens upward when there is no room below.
    const int y = room >= menuHeight_ ? below.y() : std::max(0, below.y() - button_->height() - menuHeight_);
    menu_->setGeometry(below.x(), y, width, menuHeight_);
}

void SearchPicker::close() {
    debounce_.reset();
    ++generation_; // a search still out is no longer shown
    // Deletion waits for the event loop because close() can run inside an event of the menu's own
    // list or search field.
    if (menu_)
        menu_->deleteLater();
    menu_ = nullptr;
    searchField_ = nullptr;
    list_ = nullptr;
    state_ = nullptr;
    progress_ = nullptr;
    entries_.clear();
}

void SearchPicker::runSearch() {
    if (!isOpen())
        return;
    scope_.launch(search(searchField_->text(), ++generation_));
}

QCoro::Task<> SearchPicker::search(QString text, int generation) {
    // With the list empty its current row is -1, which choose() ignores, so Enter does nothing
    // while a search runs.
    list_->clear();
    state_->setText(appText(this, loadingText));
    state_->setVisible(!loadingBar_);
    progress_->setVisible(loadingBar_);
    QList<Entry> found;
    bool failed = false;
    try {
        if (search_)
            found = co_await scope_(search_(text));
    } catch (const PageClosed &) {
        // Passed on rather than counted as a failed search, so nothing below touches the picker.
        throw;
    } catch (...) {
        failed = true;
    }
    // A newer search, or a closed menu, takes the place of this one.
    if (generation != generation_ || !isOpen())
        co_return;
    progress_->hide();
    // Row n of the list is entry n here; choose() relies on the two staying in step.
    entries_ = found;
    for (const Entry &entry : entries_)
        list_->addItem(entry.text);
    if (failed)
        state_->setText(appText(this, errorText));
    else if (entries_.isEmpty())
        state_->setText(appText(this, emptyText_));
    state_->setVisible(failed || entries_.isEmpty());
    // The first row is selected so that Enter can choose it without an arrow key.
    if (!entries_.isEmpty())
        list_->setCurrentRow(0);
}

void SearchPicker::choose(int row) {
    if (row < 0 || row >= entries_.size())
        return;
    // A copy, because close() clears entries_. The signal comes last, when the menu is closed and
    // the button shows the new text.
    const Entry entry = entries_.at(row);
    close();
    current_ = entry.text;
    refreshButton();
    emit chosen(entry.value, entry.text);
}

bool SearchPicker::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && isOpen() && (watched == searchField_ || watched == list_)) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            close();
            button_->setFocus();
            // Returning true keeps the key from going further, for example to a dialog that would
            // close on Esc.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose(list_->currentRow());
            return true;
        case Qt::Key_Down:
            if (list_->count() > 0)
                list_->setCurrentRow(std::min(list_->currentRow() + 1, list_->count() - 1));
            return true;
        case Qt::Key_Up:
            if (list_->count() > 0)
                list_->setCurrentRow(std::max(list_->currentRow() - 1, 0));
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
