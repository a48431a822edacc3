/*
 * Keeps an entry for each registered field with its check, its way of showing a message, its step
 * and its last error. validate() and validateStep() both go through run(), which stores and
 * displays each result and emits errorsChanged once at the end. Errors stay source texts that
 * display() translates on every showing, so a language change can show them again. The form_errors
 * helpers search a widget tree for a field in error and scroll it into view.
 */
#include "ui/forms/form_validation.h"

#include "core/localization.h"
#include "ui/kit/kit_style.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

void FormValidation::add(QWidget *field, Check check, QLabel *errorLabel, int step) {
    // The closure below can outlive the label or the field, so it holds both through guarded
    // pointers.
    QPointer<QLabel> label(errorLabel);
    QPointer<QWidget> owner(field);
    add(
        field, std::move(check),
        [label, owner](const QString &message) {
            if (!label)
                return;
            if (auto *edit = qobject_cast<QLineEdit *>(owner.data()))
                kit::showFieldError(label, edit, message, kit::colors(label));
            else {
                label->setText(message);
                label->setVisible(!message.isEmpty());
            }
        },
        step);
}

void FormValidation::add(QWidget *field, Check check, Show show, int step) {
    if (!field)
        return;
    // Registering a field again replaces its entry in place and returns before bindTheme, so the
    // field keeps one theme binding.
    if (Entry *known = find(field)) {
        known->check = std::move(check);
        known->show = std::move(show);
        known->step = step;
        return;
    }
    entries_.append({field, std::move(check), std::move(show), step, {}});
    // A message shows again in the new language when the language changes.
    QPointer<FormValidation> self(this);
    kit::bindTheme(field, [self, field] {
        if (!self)
            return;
        if (const Entry *entry = self->find(field))
            self->display(*entry);
    });
}

FormValidation::Entry *FormValidation::find(const QWidget *field) {
    // The null test keeps find(nullptr) from matching an entry whose field has been destroyed.
    for (Entry &entry : entries_)
        if (entry.field && entry.field == field)
            return &entry;
    return nullptr;
}

const FormValidation::Entry *FormValidation::find(const QWidget *field) const {
    for (const Entry &entry : entries_)
        if (entry.field && entry.field == field)
            return &entry;
    return nullptr;
}

void FormValidation::display(const Entry &entry) const {
    if (entry.show && entry.field)
        entry.show(entry.error.isEmpty() ? QString() : appText(entry.field, entry.error));
}

bool FormValidation::run(const std::function<bool(const Entry &)> &which) {
    // Entries of destroyed fields go first, so no check runs for a field that is gone.
    entries_.removeIf([](const Entry &entry) { return !entry.field; });
    bool passed = true;
    for (Entry &entry : entries_) {
        if (!which(entry))
            continue;
        // The loop does not stop at the first failure, so every field chosen shows its message.
        // The result also overwrites a message from setError(); an entry without a check passes.
        entry.error = entry.check ? entry.check() : QString();
        passed = passed && entry.error.isEmpty();
        display(entry);
    }
    emit errorsChanged();
    return passed;
}

bool FormValidation::validate() {
    return run([](const Entry &) { return true; });
}

bool FormValidation::validateStep(int step) {
    return run([step](const Entry &entry) { return entry.step == step; });
}

void FormValidation::setError(QWidget *field, const QString &message) {
    Entry *entry = find(field);
    if (!entry || entry->error == message)
        return;
    entry->error = message;
    display(*entry);
    emit errorsChanged();
}

void FormValidation::reset() {
    for (Entry &entry : entries_) {
        entry.error.clear();
        display(entry);
    }
    emit errorsChanged();
}

QString FormValidation::error(const QWidget *field) const {
    const Entry *entry = find(field);
    return entry ? entry->error : QString();
}

bool FormValidation::isRegistered(const QWidget *field) const { return find(field) != nullptr; }

int FormValidation::stepOf(const QWidget *field) const {
    const Entry *entry = find(field);
    return entry ? entry->step : -1;
}

int FormValidation::fieldCount() const {
    int count = 0;
    for (const Entry &entry : entries_)
        count += entry.field ? 1 : 0;
    return count;
}

namespace form_errors {

QWidget *firstWithin(QWidget *root, const std::function<bool(const QWidget *)> &inError) {
    if (!root)
        return nullptr;
    if (inError(root))
        return root;
    // A parent in error wins over its descendants. children() follows creation and stacking order,
    // not the position on screen.
    for (QObject *child : root->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        if (QWidget *found = firstWithin(widget, inError))
            return found;
    }
    return nullptr;
}

void scrollIntoView(QWidget *field, double alignment) {
    // The walk goes on past the first scroll area, so nested areas scroll too.
    for (QWidget *up = field->parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(field))
            continue;
        const int top = field->mapTo(area->widget(), QPoint(0, 0)).y();
        const int view = area->viewport()->height();
        QScrollBar *bar = area->verticalScrollBar();
        // With top 500, a view of 400 and alignment 0.2 the bar goes to 500 - 80 = 420, kept
        // within its range.
        bar->setValue(qBound(bar->minimum(), top - static_cast<int>(view * alignment), bar->maximum()));
    }
}

void revealSoon(QWidget *field, double alignment) {
    const QPointer<QWidget> target(field);
    QTimer::singleShot(0, field, [target, alignment] {
        if (!target)
            return;
        // Pending layout requests are delivered now, so that the positions and the bar's range
        // read next include messages just shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scrollIntoView(target, alignment);
    });
}

} // namespace form_errors
