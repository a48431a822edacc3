#pragma once

#include "ui/kit/app_text_field.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

// A text field of a few lines (a note, a line's details): the label above it, the text box and the
// message under it. As with AppTextField, the validator runs when the form is validated, not while
// typing, and its message shows until the next validation; Tab moves on to the next field.
class AppMultilineField : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label{}; // texts as shown
        QString hint{};
        QString errorText{}; // the service's message
        QString helperText{};
        FieldValidator validator{};
        bool readOnly = false;
        int lines = 3;    // the height of the box, in lines of text
        int minLines = 0; // above 0: the box grows with its text from this many lines up to `lines`
    };

    explicit AppMultilineField(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    QPlainTextEdit *edit() const { return edit_; }
    QString text() const;
    // Sets the text without counting as the user's edit.
    void setText(const QString &text);

    bool validate();
    void resetValidation();
    // The lines of text the box is high now.
    int shownLines() const;
    // The validator's message, else the service's; empty when none.
    QString errorText() const;

signals:
    // The user changed the text.
    void edited();

private:
    void refresh();
    // The box's height and border, in its own style sheet.
    void fitHeight();

    Params params_;
    std::optional<QString> validationError_;
    bool settingText_ = false;
    QLabel *label_;
    QPlainTextEdit *edit_;
    QLabel *error_;
    QLabel *helper_;
};
