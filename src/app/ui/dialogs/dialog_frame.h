#pragma once

#include "ui/dialogs/frame_host.h"
#include "ui/navigation/navigator.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class AppLoading;
struct ColorScheme;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The one in-window dialog of a form: a card with the title, a body (the dialog's own widgets, then
// the form's fields), the form's failure line, and a cancel text button beside the default button.
// It is the FormHost of a FormController, so a dialog saves through the form's submit like a page.
// While its task runs (busy) the cancel button hides, a spinner stands in for the default button and
// nothing closes the dialog (back, Esc, the scrim). Shown on the navigator it blocks the whole window
// (the drawer too); Enter in a one-line field presses the default button when it is enabled (a field
// of several lines keeps Enter), Esc cancels, and the focus goes back to the opener when it closes.
class DialogFrame : public FrameHost {
    Q_OBJECT
public:
    struct Params {
        QString title{};                                 // source text; shown through appText
        QString cancelLabel = QStringLiteral("Ka Noqo"); // source text; empty: no cancel button
        bool dismissible = true;                         // a click on the scrim closes the idle dialog
        // false: neither back, Esc nor the scrim closes it, only its own buttons do.
        bool closable = true;
        QString routeName{}; // the route's name in the navigator
        int width = 460;
        bool destructive = false; // the default button in the error colour (an action hard to undo)
        // An error report: the title, its icon and the cancel button in the error colour.
        bool critical = false;
        QIcon titleIcon{}; // shown before the title, in the title's colour
        // The title's colour (none: the scheme's text colour), size and alignment.
        std::function<QColor(const ColorScheme &)> titleInk{};
        int titlePixels = 20;
        Qt::Alignment titleAlignment = Qt::AlignLeft;
        QColor scrim{};       // the scrim's colour; none: the navigator's usual one
        QString scrimLabel{}; // read by screen readers on the scrim; none: the title
    };

    explicit DialogFrame(Params params, QWidget *parent = nullptr);

    // Shows the frame over the navigator of `from` (it takes the frame over) and completes with the
    // result it closed with; none without a navigator or when cancelled.
    static QCoro::Task<Navigator::Result> show(QWidget *from, DialogFrame *frame);
    // Closes the dialog with `result` while it is the top route (never while busy).
    void close(Navigator::Result result = std::nullopt) { popWhenTop(std::move(result)); }

    void setTitle(const QString &title);
    void setScrimLabel(const QString &label) { params_.scrimLabel = label; }
    QString title() const { return params_.title; }
    // The column above the fields, for the dialog's own widgets (a heading, a summary).
    QVBoxLayout *header() const { return header_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *titleIconLabel() const { return titleIcon_; } // null without a title icon
    QLabel *errorLabel() const { return error_; }
    QPushButton *defaultButton() const { return default_; }
    QPushButton *cancelButton() const { return cancel_; }
    // The row of the cancel and the default button, for a further button of the dialog's own.
    QHBoxLayout *buttonRow() const { return buttons_; }
    AppLoading *spinner() const { return spinner_; }
    // false: the dialog offers no default button (only cancel), as when the user may not act.
    void setDefaultShown(bool shown);
    // false: the default button shows but cannot be pressed (what it would confirm is not ready).
    void setDefaultEnabled(bool enabled);

    // The form's host.
    void setFields(const QList<QWidget *> &fields) override;
    void setSubmit(const QString &label, std::function<void()> onSubmit) override;

signals:
    // The cancel button was pressed (the dialog closes without a result).
    void cancelled();

private:
    void drawFrame() override;

    Params params_;
    bool defaultShown_ = true;
    bool defaultEnabled_ = true;
    QString submitLabel_;
    QLabel *title_;
    QLabel *titleIcon_ = nullptr;
    QVBoxLayout *header_;
    QWidget *fieldsBox_;
    QLabel *error_;
    QHBoxLayout *buttons_;
    QPushButton *cancel_;
    AppLoading *spinner_;
    QPushButton *default_;
};
