#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;

// A drop-down form field in the look of AppTextField: the label above, the icon before the box, the
// error under it. Its value is an id; a value that none of the choices stands for still counts as
// chosen (the box then shows no entry). While `loading`, a thin progress bar stands in for the box.
// Choice texts are shown as given; the `hint` shows in the box while nothing is chosen, and a field
// that is not `enabled` shows its box disabled.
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
    QProgressBar *progress_;
    QLabel *error_;
    std::optional<QString> validationError_;
    bool filling_ = false;
};
