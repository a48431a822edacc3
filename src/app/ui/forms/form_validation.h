#pragma once

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The checks of a form whose fields are spread over several pages (the steps of a wizard): each field
// registers its check, where its message shows and the step it lives on, so that one validate() covers
// every step, a step can be checked alone, and the first field in error can be found.
//
//     auto *form = new FormValidation(this);
//     form->add(priceEdit, [this] { return priceError(); }, priceErrorLabel, 1);
//     if (!form->validate())
//         workflow->revealFirstError();
class FormValidation : public QObject {
    Q_OBJECT
public:
    // The message of the field's current value as a source text (shown through appText); empty when
    // the value passes.
    using Check = std::function<QString()>;
    // Shows a display text under the field (empty: no error).
    using Show = std::function<void(const QString &message)>;

    explicit FormValidation(QObject *parent = nullptr) : QObject(parent) {}

    // Registers a field whose message shows in `errorLabel` (hidden while there is none).
    void add(QWidget *field, Check check, QLabel *errorLabel, int step = 0);
    // Registers a field that shows its message in its own way.
    void add(QWidget *field, Check check, Show show, int step = 0);

    // Runs every field's check and shows each message; true when all pass.
    bool validate();
    // The same for the fields of one step.
    bool validateStep(int step);
    // Sets a field's message from outside (a service's refusal); empty clears it.
    void setError(QWidget *field, const QString &message);
    // Takes every message away.
    void reset();

    // The field's message (a source text), empty when it has none or is not registered.
    QString error(const QWidget *field) const;
    bool hasError(const QWidget *field) const { return !error(field).isEmpty(); }
    bool isRegistered(const QWidget *field) const;
    int stepOf(const QWidget *field) const; // -1 for a field not registered
    int fieldCount() const;

signals:
    void errorsChanged();

private:
    struct Entry {
        QPointer<QWidget> field;
        Check check;
        Show show;
        int step = 0;
        QString error;
    };
    Entry *find(const QWidget *field);
    const Entry *find(const QWidget *field) const;
    void display(const Entry &entry) const;
    bool run(const std::function<bool(const Entry &)> &which);

    QList<Entry> entries_;
};

namespace form_errors {

// The first widget under `root` (itself included), in depth-first order of the widget tree, that
// `inError` marks as a field in error; none when there is none.
QWidget *firstWithin(QWidget *root, const std::function<bool(const QWidget *)> &inError);
// After the next frame (the layout settled), scrolls every scroll area around `field` so that its top
// sits at `alignment` of the view's height from the top (as far as the area can scroll).
void revealSoon(QWidget *field, double alignment = 0.2);
void scrollIntoView(QWidget *field, double alignment);

} // namespace form_errors
