#pragma once

// What the sign-in family of pages shares: the phone and lockout texts, the error texts of a failed
// account operation, the logo, the lockout banner, the redraw when a lockout ends, the title bar in
// the frame's top row and the scrolling column that keeps the focused field in view.

#include "ui/forms/button_form_host.h"
#include "ui/theme/app_theme.h"

#include <QDateTime>
#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

class AppLoading;
class AppTextField;
class QAction;
class QLineEdit;
class QLabel;
class QSpacerItem;
class QToolButton;
class QUrl;
class QVBoxLayout;

namespace account {

// The phone check of the sign-up and recovery pages: a source text when the number is refused.
// Somalia ("SO") takes exactly 9 characters, any other country 7 to 15.
std::optional<QString> phoneCheck(const QString &iso, const QString &number);

// The wait of a lockout ending at `until`, in the interface language of `context`: "a moment" under
// one minute, else the whole minutes left.
QString lockoutWait(const QObject *context, const QDateTime &until,
                    const QDateTime &now = QDateTime::currentDateTime());

// Gives `field` the keyboard focus once the page stands in its window, unless something on the page
// has it already: the page opens ready for typing (and not on the frame's menus).
void focusWhenShown(QWidget *page, QWidget *field);

// A transparent scroll area (named scrollName) added to layout with stretch, holding a column at
// most 560 pixels wide, centred, with the given margins around it; the column's box and layout.
struct ScrollColumn {
    QWidget *box;
    QVBoxLayout *layout;
};
ScrollColumn addScrollColumn(QWidget *page, QVBoxLayout *layout, const QString &scrollName,
                             const QMargins &margins);

// The animation of an account page read from `path`, in a block `height` high, or in its place when
// the animation cannot be read `icon`, `iconSize` pixels in the theme's `role` colour; named `name` +
// "Animation" and `name` + "FallbackIcon". Not `looping`: played once, stopping on its last frame.
QWidget *animationBlock(const QString &path, int height, const QString &name, const QIcon &icon, int iconSize,
                        QColor ColorScheme::*role, bool looping = true);

// Icons of the account pages, as outlines.
QIcon lockIcon();
QIcon forwardIcon();
QIcon supportAgentIcon();
QIcon signOutIcon();
// The sign-out button of a page (named "signOutButton"): ends the session of `page`'s registry.
QToolButton *signOutButton(QWidget *page);
QIcon hourglassIcon();

// The eye at the end of a password field, named `name`: each press shows or hides the text of `field`
// and of the fields that follow it (hidden at first); its icon is crossed while the text shows.
QAction *addPasswordEye(AppTextField *field, const char *name, const QList<AppTextField *> &followers = {});

// Opens the support chat at the WhatsApp `link`; a toast when no application opens it.
void openSupportChat(const QUrl &link);

} // namespace account

// The logo in a white circle, the circle as high as the widget.
class AccountLogo : public QWidget {
public:
    explicit AccountLogo(int height, QWidget *parent = nullptr);
    void setSizeHeight(int height);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap logo_;
};

// What the sign-in and the sign-up pages show under their fields while they send and while the
// service locks them: a progress circle, the lockout banner (the red box of a clock with a padlock and
// the text given by the page, named "lockoutText") and the warning of the attempts left; the page is
// redrawn once when a lockout ends.
class LockoutBlock : public QObject {
    Q_OBJECT
public:
    // Adds the three to `form`, in `card`, the progress named `progressName`.
    LockoutBlock(QVBoxLayout *form, QWidget *card, const QString &progressName, std::function<void()> onEnd);

    // On each redraw of the page.
    void show(bool loading, bool locked, const std::optional<QDateTime> &until, const QString &lockoutText,
              int attemptsLeft);
    void restyle();

    AppLoading *progress() const { return progress_; }
    QFrame *banner() const { return banner_; }
    QLabel *attempts() const { return attempts_; }

private:
    QWidget *card_;
    AppLoading *progress_;
    QFrame *banner_;
    QLabel *bannerIcon_;
    QLabel *bannerText_;
    QLabel *attempts_;
    QTimer wake_; // one single shot at the lockout's end, no running countdown
};

// The top row's title bar of an account page: a back button (while the page's navigator can go back)
// and, when given, the title centred.
class AccountTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit AccountTitleBar(QWidget *parent = nullptr);
    void setTitle(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateBack();
    QToolButton *back_;
    QLabel *title_;
    QPointer<QObject> navigator_;
};

// The scrolling column of an account page. Its blocks (the widgets added with addBlock) stand in one
// column, centred in the height when they fit. When the keyboard focus moves to a widget inside, the
// field that holds it (its label and message too) is scrolled into view whole, to a block's top, so
// that a block above is hidden whole rather than cut; when that top lies past the end of the scroll,
// some room is added under the last block to reach it.
class AccountScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit AccountScrollArea(QWidget *parent = nullptr);

    void addBlock(QWidget *block, Qt::Alignment alignment = {});
    void addSpacing(int space);
    // A heading over its line, both centred and wrapping, `spacing` apart, added as one block; named as
    // given.
    std::pair<QLabel *, QLabel *> addHeading(const char *headingName, const char *lineName, int spacing);
    void setMargins(int horizontal, int top, int bottom);
    // Scrolls `widget` (or the field that holds it) into view as focus does.
    void reveal(QWidget *widget);

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setSlack(int slack);

    QWidget *content_;
    QVBoxLayout *column_;
    QSpacerItem *slack_;
    QList<QPointer<QWidget>> blocks_;
};

// The form host of an account page, for its FormController. The page lays its fields out itself: each
// field goes where `place` puts it, once, as the page adds it to the form. The submit label and action
// go to the page's button (busy while saving); a field that is to take the focus is first brought into
// view by the page's scroll area. The page tells a failure of the whole form in its own way (a toast,
// a line of its own), so the form's error text is not shown here.
class AccountFormHost : public ButtonFormHost {
public:
    explicit AccountFormHost(QWidget *page) : page_(page) {}

    void placeFieldsWith(std::function<void(QWidget *field)> place) { place_ = std::move(place); }
    // Enter in this one-line field presses the submit button, when it is enabled.
    void submitOnEnter(QLineEdit *edit);

    QWidget *formWidget() override { return page_; }
    void setFields(const QList<QWidget *> &fields) override;
    void setErrorText(const QString &text) override { (void)text; }
    void reveal(QWidget *field) override;

private:
    QWidget *page_;
    std::function<void(QWidget *)> place_;
    QList<QPointer<QWidget>> placed_;
};
