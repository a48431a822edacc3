#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;

// A drop-down form field in the look of AppTextField: the label above, the icon before the box, the
// error under it. Its value is an id; a value that none of the choices stands for still counts as
// chosen (the box then shows no entry). While `loading`, a thin progress bar stands in for the box.
// Choice texts are shown as given; the `hint` shows in the box while nothing is chosen, and a field
// that is not `enabled` shows its box disabled. Another control (a search picker) may stand in for the
// box: the field then keeps the label, the value, its rule and the messages, and the control passes
// the user's choices on through choose().
class AppChoiceField : public QWidget {
    Q_OBJECT
public:
    struct Choice {
        qint64 id = 0;
        QString text{};
    };
    struct Params {
        QString label{};
        QIcon icon{};
        QList<Choice> choices{};
        std::optional<qint64> value{};
        QString errorText{};       // the service's message for the field
        QString requiredMessage{}; // the message of a validation without a value; empty: no rule
        bool loading = false;
        QString hint{};
        bool enabled = true;
    };

    explicit AppChoiceField(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    std::optional<qint64> value() const { return params_.value; }

    // Puts `control` (owned by the field from now on) where the box was; the box stays hidden.
    void setControl(QWidget *control);
    QWidget *control() const { return control_; }
    // The user chose `id` through the control: as a choice made in the box.
    void choose(qint64 id);

    // Runs the rule and shows its message; true when there is none.
    bool validate();
    void resetValidation();
    QString errorText() const;

    QComboBox *comboBox() const { return box_; }
    QProgressBar *progressBar() const { return progress_; }
    QLabel *errorLabel() const { return error_; }

signals:
    // The user chose an entry.
    void chosen(qint64 id);

private:
    void refresh();

    Params params_;
    QLabel *label_;
    QLabel *icon_;
    QComboBox *box_;
    QHBoxLayout *row_;
    QPointer<QWidget> control_;
    QProgressBar *progress_;
    QLabel *error_;
    std::optional<QString> validationError_;
    bool filling_ = false;
};
