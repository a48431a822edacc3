#pragma once

#include "ui/dialogs/frame_host.h"
#include "ui/navigation/navigator.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class AppLoading;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The one bottom sheet, beside the dialog frame: a grab handle, a title, a column of the sheet's own
// widgets above a scrolling body, and below them the form's failure line and a full-width default
// button. It is the FormHost of a FormController (the fields go into the body), so a sheet saves
// through the form's submit like a page. While its task runs (busy) a spinner stands in for the default
// button and nothing closes the sheet (back, Esc, the barrier). Shown on the navigator it blocks the
// whole window; Enter in a one-line field presses the default button, Esc cancels, the sheet opens on
// its first field and the focus goes back to the opener when it closes.
class SheetFrame : public FrameHost {
    Q_OBJECT
public:
    struct Params {
        QString title{};                  // source text, shown through appText; empty: no title
        QMargins margins{16, 10, 16, 16}; // around the handle, the title, the body and the button
        int spacing = 8;
        bool scrolling = true; // the body scrolls; false: it is a plain column
        Qt::Alignment titleAlignment = Qt::AlignLeft;
    };

    explicit SheetFrame(Params params, QWidget *parent = nullptr);

    // Shows the frame over the navigator of `from` (it takes the frame over) with `settings` and
    // completes with the result it closed with; none without a navigator or when dismissed.
    static QCoro::Task<Navigator::Result> show(QWidget *from, SheetFrame *frame,
                                               BottomSheetSettings settings);
    // Closes the sheet with `result` while it is the top route (never while busy); a sheet not shown
    // is deleted.
    void close(Navigator::Result result = std::nullopt);

    QLabel *titleLabel() const { return title_; }
    void setTitle(const QString &title);
    // The column under the title that does not scroll (a summary, a choice above a list).
    QVBoxLayout *header() const { return header_; }
    // The body's column (its rows go before its closing stretch: use insertWidget(count() - 1, ...)
    // or addRow).
    QVBoxLayout *body() const { return body_; }
    void addRow(QWidget *row);
    QScrollArea *scrollArea() const { return scroll_; } // null for a plain body
    // The column under the body that does not scroll (a total, an empty state, an action of its own).
    QVBoxLayout *footer() const { return footer_; }
    QPushButton *defaultButton() const { return default_; }
    AppLoading *spinner() const { return spinner_; }

    // The form's host.
    void setFields(const QList<QWidget *> &fields) override;
    void setSubmit(const QString &label, std::function<void()> onSubmit) override;
    void reveal(QWidget *field) override;

private:
    void drawFrame() override;

    Params params_;
    QLabel *title_;
    QVBoxLayout *header_;
    QScrollArea *scroll_ = nullptr;
    QVBoxLayout *body_;
    QVBoxLayout *footer_;
    QLabel *error_;
    AppLoading *spinner_;
    QPushButton *default_;
};
