#pragma once

#include "ui/kit/kit_controllers.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QValidator;

// What a field shows around its text: the label above it, a hint while it is empty, icons at its
// ends and an error text under it (the service's validation message, see serviceFieldError).
struct FieldDecoration {
    QString label{};
    QString hint{};
    QIcon prefixIcon{};
    QIcon suffixIcon{};
    QString prefixText{}; // shown before what is typed ("$ "), as it stands
    QString errorText{};
    QString helperText{}; // a muted line under the field while it shows no error
};

using FieldValidator = std::function<std::optional<QString>(const QString &)>;

// A single-line text field bound to a page's TextController. The validator runs when the form is
// validated (FormKey::validate), not while typing; its message shows under the field until the next
// validation. `readOnly` keeps the text from being edited; `enabled` false shows the field disabled.
// `inputHints` tell an on-screen keyboard what is typed (a phone number, a decimal number). With an
// `inputFilter`, every character the user types or pastes that does not match it is dropped; a text
// the page sets is shown as it is.
class AppTextField : public QWidget {
    Q_OBJECT
public:
    struct Params {
        TextController *controller = nullptr; // none: the field keeps its own
        FieldDecoration decoration{};
        FieldValidator validator{};
        bool readOnly = false;
        bool enabled = true;
        Qt::InputMethodHints inputHints{};
        QRegularExpression inputFilter{}; // what one character must match ("[a-z0-9_]"); empty: any
    };

    explicit AppTextField(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    TextController *controller() const { return controller_; }
    QLineEdit *lineEdit() const { return edit_; }
    QLabel *helperLabel() const { return helper_; }
    QString text() const;

    // Runs the validator and shows its message; true when there is none.
    bool validate();
    void resetValidation();
    // The message under the field: the validator's, else the decoration's error text; empty when none.
    QString errorText() const;

private:
    void refresh();
    void bindController();
    void showText(const QString &text);

    Params params_;
    QPointer<TextController> controller_;
    TextController *ownController_;
    QMetaObject::Connection controllerLink_;
    QLabel *label_;
    QLineEdit *edit_;
    QLabel *error_;
    QLabel *helper_;
    QAction *prefix_ = nullptr;
    QAction *suffix_ = nullptr;
    QValidator *filter_ = nullptr;
    std::optional<QString> validationError_;
};

// The form of a page: validates every AppTextField inside the widget it is attached to.
class FormKey : public QObject {
    Q_OBJECT
public:
    explicit FormKey(QObject *parent = nullptr) : QObject(parent) {}
    void attach(QWidget *form) { form_ = form; }
    QWidget *form() const { return form_; }
    // Validates every field (all of them, so that each shows its message); true when all pass.
    bool validate();
    void reset();

private:
    QPointer<QWidget> form_;
};

// Form fields side by side when the row is 500 pixels wide or more, each an equal share of the
// width, tops aligned, 16 pixels apart; narrower, stacked at full width, 16 pixels apart.
class AppFieldRow : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QList<QWidget *> children{}; // the row takes them over
    };
    static constexpr int breakpoint = 500;
    static constexpr int gap = 16;

    explicit AppFieldRow(Params params, QWidget *parent = nullptr);
    void setParams(Params params);
    QList<QWidget *> fields() const;
    static bool sideBySideAt(int width) { return width >= breakpoint; }
};
