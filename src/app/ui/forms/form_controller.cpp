/*
 * Runs a form on a host widget: it builds the fields, keeps their specs, checks them, tracks the
 * user's edits and carries a save to its end. fields_ holds the entries in the order they are
 * checked, order_ the widgets in the order they are shown, extras included. Specs, error messages
 * and form states reach the widgets through retranslate(entry), so a change in one of them is
 * followed by that call. submit() validates, runs the request in the form's scope and reports
 * through endSave(); submitting_ is set while the request runs and turns a second submit away.
 */
#include "ui/forms/form_controller.h"

#include "core/api_client.h"
#include "core/api_errors.h"
#include "core/field_errors.h"
#include "core/localization.h"
#include "core/request_outcome.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_page.h"
#include "ui/forms/multiline_field.h"
#include "ui/inputs/date_pickers.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/kit_style.h"
#include "ui/async/page_scope.h"
#include "ui/navigation/navigator.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// A field's object name: the one given where the field was added, else the field's name followed by "Field".
QString fieldObjectName(const QString &field, const QString &given) {
    return given.isEmpty() ? field + QStringLiteral("Field") : given;
}

// A settings form page as the host of its form.
class SettingsPageHost : public FormHost {
public:
    explicit SettingsPageHost(FormPage *page) : page_(page) {}

    QWidget *formWidget() override { return page_; }
    void setFields(const QList<QWidget *> &fields) override {
        if (!page_)
            return;
        // The page takes its params as a whole, so each setter copies the current ones and changes
        // its own part; building them anew would drop the rest.
        FormPage::Params params = page_->params();
        params.fields = fields;
        page_->setParams(params);
    }
    void setSubmit(const QString &label, std::function<void()> onSubmit) override {
        if (!page_)
            return;
        FormPage::Params params = page_->params();
        params.submitLabel = label;
        params.onSubmit = std::move(onSubmit);
        page_->setParams(params);
    }
    std::function<void()> submitAction() const override { return page_ ? page_->params().onSubmit : nullptr; }
    void setSaving(bool saving) override {
        if (!page_ || page_->params().saving == saving)
            return;
        FormPage::Params params = page_->params();
        params.saving = saving;
        page_->setParams(params);
    }
    bool isSaving() const override { return page_ && page_->params().saving; }
    void setErrorText(const QString &text) override {
        if (!page_ || page_->params().errorText == text)
            return;
        FormPage::Params params = page_->params();
        params.errorText = text; // the page translates it
        page_->setParams(params);
    }
    void reveal(QWidget *field) override {
        if (page_ && page_->scrollArea())
            page_->scrollArea()->ensureWidgetVisible(field);
    }

private:
    // The page may go before this host is asked again; the setters then do nothing and the getters
    // answer as if nothing were set.
    QPointer<FormPage> page_;
};

} // namespace

FormController::FormController(FormPage *page)
    : QObject(page), ownedHost_(std::make_unique<SettingsPageHost>(page)), host_(ownedHost_.get()),
      hostWidget_(page), page_(page), scope_(std::make_unique<PageScope>()) {
    kit::bindTheme(page, [this] { retranslate(); });
    // Connected before others can be, so noteEdit() runs first and a listener of edited() that
    // asks hasChanges() already has the edit counted.
    connect(this, &FormController::edited, this, [this](const QString &field) { noteEdit(field); });
    // Leaving the page asks first while the form holds changes.
    const QPointer<FormController> self(this);
    // The page may still ask after the form is gone; self is null then and the answer is that
    // there are no changes.
    page->setChangeCheck([self] { return self && self->hasChanges(); });
}

// The caller keeps this host; the form hangs on the host's widget and goes with it. No change
// check is installed here, unlike for a settings page.
FormController::FormController(FormHost *host)
    : QObject(host->formWidget()), host_(host), hostWidget_(host->formWidget()),
      scope_(std::make_unique<PageScope>()) {
    kit::bindTheme(host->formWidget(), [this] { retranslate(); });
    connect(this, &FormController::edited, this, [this](const QString &field) { noteEdit(field); });
}

// One text form for all kinds of field, so edits are found by a plain string comparison: id 12
// gives "12", no choice gives an empty text, a date its ISO form. The last return looks the entry
// up by name, so the entry must already be in fields_.
QString FormController::currentValue(const Field &entry) const {
    if (entry.choice) {
        const std::optional<qint64> chosen = entry.choice->value();
        return chosen ? QString::number(*chosen) : QString();
    }
    if (entry.date) {
        const std::optional<QDate> day = entry.date->date();
        // A partial text holds no date: what is typed counts.
        return day ? day->toString(Qt::ISODate) : entry.date->input()->text();
    }
    return text(entry.name);
}

// A change the user did not make (the page filled the field): the value before a first edit moves on.
void FormController::noteValue(const QString &field) {
    const Field *entry = find(field);
    // Once the field is touched its clean value is fixed, and later fills by the page count
    // against it.
    if (entry && !touched_.contains(field))
        lastSeen_.insert(field, currentValue(*entry));
}

// The user's first change of a field: what it held just before counts as unchanged. (A line edit
// tells of the user's edit before its text change, so the value seen last is the one before.)
void FormController::noteEdit(const QString &field) {
    if (touched_.contains(field))
        return;
    touched_.insert(field);
    // With "12" filled in and the user typing a 3, lastSeen_ still holds "12" here, which becomes
    // the clean value.
    cleanValues_.insert(field, lastSeen_.value(field));
}

bool FormController::hasChanges() const {
    for (const Field &entry : fields_) {
        // Typing back to the clean value takes the change away: "12" to "123" and back is no
        // change. Fields the user has not touched are skipped, whatever the page put there.
        if (touched_.contains(entry.name) && currentValue(entry) != cleanValues_.value(entry.name))
            return true;
    }
    return false;
}

void FormController::markUnchanged() {
    // Forgets the edits and takes what the fields hold now as the new starting point for the next
    // edit.
    touched_.clear();
    cleanValues_.clear();
    for (const Field &entry : std::as_const(fields_))
        lastSeen_.insert(entry.name, currentValue(entry));
}

FormController::~FormController() = default;

FormPage *FormController::page() const { return page_; }

// The first entry of that name wins, so names must be unique for the others to be reached. The
// pointer leads into fields_ and must not be kept across adding, removing or moving a field.
const FormController::Field *FormController::find(const QString &field) const {
    for (const Field &entry : fields_)
        if (entry.name == field)
            return &entry;
    return nullptr;
}

FormController::Field *FormController::find(const QString &field) {
    for (Field &entry : fields_)
        if (entry.name == field)
            return &entry;
    return nullptr;
}

// The add methods for fields share one order: the start value goes in before the signals are
// connected, so it is no edit; the entry joins fields_ before its value is read and its texts are
// set; the host gets the widget last.
AppTextField *FormController::addText(const QString &field, TextSpec spec, const QString &initial) {
    Field entry;
    entry.name = field;
    entry.textSpec = std::move(spec);
    entry.text = new AppTextField({});
    entry.text->setObjectName(fieldObjectName(field, entry.textSpec.objectName));
    entry.text->controller()->setText(initial);
    entry.widget = entry.text;
    connect(entry.text->lineEdit(), &QLineEdit::textEdited, this, [this, field] { emit edited(field); });
    // After textEdited: what the field held before a user's edit stays known until then.
    connect(entry.text->lineEdit(), &QLineEdit::textChanged, this, [this, field] { noteValue(field); });
    fields_.append(entry);
    // currentValue() finds a text through fields_, so this must follow the append.
    lastSeen_.insert(field, currentValue(fields_.last()));
    retranslate(fields_.last());
    order_.append(entry.widget);
    placeFields();
    return entry.text;
}

AppChoiceField *FormController::addChoice(const QString &field, ChoiceSpec spec,
                                          QList<AppChoiceField::Choice> choices,
                                          std::optional<qint64> chosen) {
    Field entry;
    entry.name = field;
    entry.choiceSpec = std::move(spec);
    AppChoiceField::Params params;
    params.choices = std::move(choices);
    params.value = chosen;
    entry.choice = new AppChoiceField(params);
    entry.choice->setObjectName(fieldObjectName(field, entry.choiceSpec.objectName));
    entry.widget = entry.choice;
    // choose() has already stored the new id when this runs, but lastSeen_ still holds the old
    // one, which is what noteEdit() needs.
    connect(entry.choice, &AppChoiceField::chosen, this, [this, field] { emit edited(field); });
    fields_.append(entry);
    lastSeen_.insert(field, currentValue(fields_.last()));
    retranslate(fields_.last());
    order_.append(entry.widget);
    placeFields();
    return entry.choice;
}

// Such a widget gets a place in the form but no entry in fields_: it has no name, is not validated
// and doesn't count as a change.
void FormController::addWidget(QWidget *widget) {
    extras_.append(widget);
    order_.append(widget);
    placeFields();
}

void FormController::placeFields() {
    FormHost *shownIn = host();
    if (!shownIn)
        return;
    // The host may give the widgets a new parent, and Qt hides a widget when that happens;
    // visibility is therefore set afterwards, which also keeps hidden fields hidden.
    shownIn->setFields(order_);
    for (const Field &entry : fields_)
        if (entry.widget)
            entry.widget->setVisible(entry.shown);
}

void FormController::setFieldShown(const QString &field, bool shown) {
    Field *entry = find(field);
    if (!entry || entry->shown == shown)
        return;
    // A hidden field keeps its value and its place in order_. validate() and focusFirstError()
    // pass over it, while hasChanges() still counts an edit made in it.
    entry->shown = shown;
    if (entry->widget)
        entry->widget->setVisible(shown);
}

void FormController::setReadOnly(const QString &field, bool readOnly) {
    Field *entry = find(field);
    if (!entry || (!entry->text && !entry->multiline) || entry->textSpec.readOnly == readOnly)
        return;
    // Kept in the spec, since retranslate() works the widget's state out from it together with
    // submitting_ and locked_; set on the widget alone it would be lost at the next call.
    entry->textSpec.readOnly = readOnly;
    retranslate(*entry);
}

void FormController::setLabel(const QString &field, const QString &label) {
    Field *entry = find(field);
    if (!entry)
        return;
    // The label compared is the one of the field's kind; after that all four specs get it, which
    // does no harm as a field reads just the spec of its kind.
    const QString &now = entry->choice  ? entry->choiceSpec.label
                         : entry->phone ? entry->phoneSpec.label
                         : entry->date  ? entry->dateSpec.label
                                        : entry->textSpec.label;
    if (now == label)
        return;
    entry->textSpec.label = label;
    entry->choiceSpec.label = label;
    entry->phoneSpec.label = label;
    entry->dateSpec.label = label; // a date field keeps the label it was made with
    retranslate(*entry);
}

// ---- fields the user adds, removes and reorders -------------------------------------------------

QStringList FormController::fieldNames() const {
    QStringList names;
    for (const Field &entry : fields_)
        names.append(entry.name);
    return names;
}

bool FormController::removeField(const QString &field) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < fields_.size() && at < 0; ++i)
        if (fields_.at(i).name == field)
            at = i;
    if (at < 0)
        return false;
    // Taken out of both lists and placed anew before the widget is deleted, so the host is no
    // longer given it. hasChanges() walks fields_, so edits made in this field stop counting.
    const Field entry = fields_.takeAt(at);
    order_.removeAll(entry.widget.data());
    fieldErrors_.remove(field);
    placeFields();
    // Later, not now: the widget may be the one whose signal led here. The host may have let it go
    // already; a second deleteLater is harmless.
    if (entry.widget) {
        entry.widget->hide();
        entry.widget->deleteLater();
    }
    return true;
}

// Moves the entry in fields_ and then its widget in order_, where extra widgets may stand between
// the fields. A position outside the list is clamped: -1 means first, 99 in a short form means
// last. False means there is no such field; a field already in place counts as moved.
bool FormController::moveField(const QString &field, int position) {
    qsizetype from = -1;
    for (qsizetype i = 0; i < fields_.size() && from < 0; ++i)
        if (fields_.at(i).name == field)
            from = i;
    if (from < 0)
        return false;
    const qsizetype to = std::clamp<qsizetype>(position, 0, fields_.size() - 1);
    if (from == to)
        return true;
    fields_.move(from, to);
    QWidget *moved = fields_.at(to).widget.data();
    // Taken out before the neighbours are looked up, so their indexes are right for the insert.
    // From A, X, B, C with X an extra, moving C to 0 finds A as the next field and gives C, A, X,
    // B; moving A to 2 finds no next field, so it follows C: X, B, C, A.
    order_.removeAll(moved);
    // Before the field that now follows it, else right after the one before it.
    const qsizetype next = to + 1 < fields_.size() ? order_.indexOf(fields_.at(to + 1).widget.data()) : -1;
    const qsizetype previous = to > 0 ? order_.indexOf(fields_.at(to - 1).widget.data()) : -1;
    if (next >= 0)
        order_.insert(next, moved);
    else if (previous >= 0)
        order_.insert(previous + 1, moved);
    else
        order_.append(moved);
    placeFields();
    return true;
}

// Unknown names are skipped without using up a position, and fields not named fall in behind in
// their former order: A, B, C, D with the order C, Q, A becomes C, A, B, D.
void FormController::setFieldOrder(const QStringList &fields) {
    int position = 0;
    for (const QString &field : fields)
        if (find(field) && moveField(field, position))
            ++position;
}

bool FormController::isFieldShown(const QString &field) const {
    const Field *entry = find(field);
    return entry && entry->shown;
}

// A phone gives its complete number without the plus. A choice or date field and an unknown name
// give an empty text; choice() and date() serve those kinds.
QString FormController::text(const QString &field) const {
    const Field *entry = find(field);
    if (entry && entry->phone)
        return phoneText(*entry);
    if (entry && entry->multiline)
        return entry->multiline->text();
    return entry && entry->text ? entry->text->text() : QString();
}

std::optional<qint64> FormController::choice(const QString &field) const {
    const Field *entry = find(field);
    return entry && entry->choice ? entry->choice->value() : std::nullopt;
}

void FormController::setChoices(const QString &field, QList<AppChoiceField::Choice> choices, bool loading) {
    Field *entry = find(field);
    if (!entry || !entry->choice)
        return;
    // The chosen id rides along in the params, so a list that arrives after the value, or lacks
    // it, doesn't clear the choice.
    AppChoiceField::Params params = entry->choice->params();
    params.choices = std::move(choices);
    params.loading = loading;
    entry->choice->setParams(params);
}

void FormController::setChoice(const QString &field, std::optional<qint64> chosen) {
    Field *entry = find(field);
    if (!entry || !entry->choice)
        return;
    AppChoiceField::Params params = entry->choice->params();
    // Set through the params, which emits no chosen signal, so this is no edit; noteValue() then
    // moves the starting value on while the field is untouched.
    params.value = chosen;
    entry->choice->setParams(params);
    noteValue(field);
}

AppTextField *FormController::textField(const QString &field) const {
    const Field *entry = find(field);
    return entry ? entry->text : nullptr;
}

AppChoiceField *FormController::choiceField(const QString &field) const {
    const Field *entry = find(field);
    return entry ? entry->choice : nullptr;
}

QWidget *FormController::fieldWidget(const QString &field) const {
    const Field *entry = find(field);
    return entry ? entry->widget.data() : nullptr;
}

void FormController::setFieldErrors(const QMap<QString, QString> &errors) {
    if (errors == fieldErrors_)
        return;
    // Kept by name, as retranslate() looks a field's message up here each time it runs. An error
    // for a name that no field has shows nowhere until such a field is added.
    fieldErrors_ = errors;
    for (Field &entry : fields_)
        retranslate(entry);
}

void FormController::clearFieldError(const QString &field) {
    if (!fieldErrors_.contains(field))
        return;
    // Changed in a copy: with fieldErrors_ altered in place, setFieldErrors() would see equal maps
    // and return before the message leaves the field.
    QMap<QString, QString> errors = fieldErrors_;
    errors.remove(field);
    setFieldErrors(errors);
}

void FormController::setJsonFieldErrors(const OptionalJson &errors) {
    // Without errors the map stays empty, which clears the messages shown before.
    QMap<QString, QString> shown;
    if (errors) {
        for (const FieldError &error : fieldErrorsOf(*errors)) {
            if (const std::optional<QString> message = serviceFieldError(hostWidget_, errors, error.field))
                shown.insert(error.field, *message);
        }
    }
    setFieldErrors(shown);
}

void FormController::retranslate() {
    for (Field &entry : fields_) {
        // A rule's message shown under a text field is checked again, in the new language.
        const bool ruleShown =
            entry.text && entry.text->errorText() != entry.text->params().decoration.errorText;
        // The comparison above has to come first, as this call replaces the service's message it
        // compares with.
        retranslate(entry);
        if (ruleShown)
            entry.text->validate();
    }
    FormHost *shownIn = host();
    // The host holds the translated label, submitLabel_ the one before translation; the action is
    // read back and handed over unchanged.
    setSubmit(submitLabel_, shownIn ? shownIn->submitAction() : nullptr);
}

// Works the widget's params out from the entry's spec, the error map and the form's states. It
// starts from the current params, so parts not named here stay, such as a choice's value and its
// list.
void FormController::retranslate(Field &entry) {
    const QString error = appText(hostWidget_, fieldErrors_.value(entry.name));
    if (entry.text) {
        AppTextField::Params params = entry.text->params();
        params.decoration.label = appText(hostWidget_, entry.textSpec.label);
        params.decoration.hint = appText(hostWidget_, entry.textSpec.hint);
        params.decoration.prefixIcon = entry.textSpec.icon;
        params.decoration.prefixText = entry.textSpec.prefix;
        params.decoration.errorText = error;
        params.decoration.helperText = appText(hostWidget_, entry.textSpec.helper);
        // Read-only for any one of three reasons, so the end of a save doesn't open a field that
        // its spec keeps closed.
        params.readOnly = entry.textSpec.readOnly || submitting_ || locked_;
        params.inputHints = entry.textSpec.inputHints;
        params.inputFilter = entry.textSpec.inputFilter;
        params.validator = textRules(entry.textSpec);
        entry.text->setParams(params);
    }
    if (entry.choice) {
        AppChoiceField::Params params = entry.choice->params();
        params.label = appText(hostWidget_, entry.choiceSpec.label);
        params.icon = entry.choiceSpec.icon;
        params.requiredMessage = appText(hostWidget_, entry.choiceSpec.required);
        // The message of the form's own check of the choice comes before the service's.
        params.errorText = entry.choiceCheck.isEmpty() ? error : appText(hostWidget_, entry.choiceCheck);
        entry.choice->setParams(params);
    }
    if (entry.phone)
        retranslatePhone(entry);
    retranslateDateOrMultiline(entry, error);
}

// Goes through all shown fields without stopping at the first failure, so that each failing one
// shows its message; the focus goes to the first of them in the order of fields_.
bool FormController::validate() {
    QWidget *first = nullptr;
    for (Field &entry : fields_) {
        if (!entry.shown || !entry.widget)
            continue;
        const bool valid = validateField(entry);
        if (!valid && !first)
            first = entry.widget;
    }
    if (first)
        focus(first);
    return first == nullptr;
}

// Looks at the messages shown, whether from a rule or from the service, and runs no check itself.
// endSave() uses it after a save that failed.
bool FormController::focusFirstError() {
    for (const Field &entry : fields_) {
        if (!entry.shown || !entry.widget)
            continue;
        if (!shownError(entry).isEmpty()) {
            focus(entry.widget);
            return true;
        }
    }
    return false;
}

bool FormController::validateField(Field &entry) {
    if (entry.phone)
        return validatePhone(entry);
    if (entry.text)
        return entry.text->validate();
    if (entry.choice) {
        // The field's own required rule runs first; the spec's rule follows once that has passed,
        // and gets no value when none is chosen or required. A check message that was there has to
        // be sent out again even when it is now empty, or the old one would stay on the field.
        const bool hadCheck = !entry.choiceCheck.isEmpty();
        entry.choiceCheck.clear();
        const bool chosen = entry.choice->validate();
        if (chosen && entry.choiceSpec.rule)
            entry.choiceCheck = entry.choiceSpec.rule(entry.choice->value()).value_or(QString());
        if (hadCheck || !entry.choiceCheck.isEmpty())
            retranslate(entry);
        return chosen && entry.choiceCheck.isEmpty();
    }
    return validateDateOrMultiline(entry);
}

QString FormController::shownError(const Field &entry) {
    if (entry.phone)
        return entry.phone->errorText();
    if (entry.text)
        return entry.text->errorText();
    if (entry.choice)
        return entry.choice->errorText();
    if (entry.multiline)
        return entry.multiline->errorText();
    // The date field's own complaint about a typed text comes before the message the form gave it.
    if (entry.date)
        return entry.date->errorText().isEmpty() ? entry.date->message() : entry.date->errorText();
    return {};
}

void FormController::focus(QWidget *widget) {
    if (FormHost *shownIn = host())
        shownIn->reveal(widget);
    widget->setFocus(Qt::OtherFocusReason);
}

void FormController::setSubmit(const QString &label, std::function<void()> onSubmit) {
    FormHost *shownIn = host();
    if (!shownIn)
        return;
    // Stored as given, so that retranslate() can send it again in another language.
    submitLabel_ = label;
    shownIn->setSubmit(label.isEmpty() ? label : appText(hostWidget_, label), std::move(onSubmit));
}

void FormController::setSaving(bool saving) {
    // The page's own busy state is kept apart from submitting_: the host shows saving while either
    // holds, so the end of one doesn't stop the spinner of the other.
    pageBusy_ = saving;
    showSaving();
}

void FormController::setBusy(bool busy) {
    // Stays set from here on: later saves lock the fields too, those of submit() included.
    locksFields_ = true;
    setSaving(busy);
}

void FormController::showSaving() {
    if (FormHost *shownIn = host())
        shownIn->setSaving(pageBusy_ || submitting_);
    lockFields(locksFields_ && (pageBusy_ || submitting_));
    // Nothing typed changes what is being sent.
    if (submittingShown_ == submitting_)
        return;
    // showSaving() may run several times in one save; this lets the fields be redrawn and the
    // signal go out once per change of submitting_.
    submittingShown_ = submitting_;
    for (Field &entry : fields_)
        if (entry.text || entry.multiline)
            retranslate(entry);
    emit submittingChanged(submitting_);
}

void FormController::lockFields(bool locked) {
    if (locked_ == locked)
        return;
    // Set before the loop, since retranslate() reads it for the read-only state. A choice is
    // disabled instead.
    locked_ = locked;
    for (Field &entry : fields_) {
        if (entry.choice) {
            AppChoiceField::Params params = entry.choice->params();
            params.enabled = !locked;
            entry.choice->setParams(params);
        } else if (entry.text || entry.multiline) {
            retranslate(entry);
        }
    }
}

bool FormController::isSaving() const {
    FormHost *shownIn = host();
    return shownIn && shownIn->isSaving();
}

void FormController::setErrorText(const QString &text) {
    if (FormHost *shownIn = host())
        shownIn->setErrorText(text);
}

// ---- Phone fields ----

PhoneInput *FormController::addPhone(const QString &field, PhoneSpec spec, const QString &initial,
                                     const QString &country) {
    Field entry;
    entry.name = field;
    entry.phoneSpec = std::move(spec);
    entry.phone = new PhoneInput({});
    entry.phone->setObjectName(field + QStringLiteral("Field"));
    if (!country.isEmpty())
        entry.phone->setCountry(country);
    entry.phone->setNumber(initial);
    entry.widget = entry.phone;
    connect(entry.phone->numberEdit(), &QLineEdit::textEdited, this, [this, field] { emit edited(field); });
    connect(entry.phone->numberEdit(), &QLineEdit::textChanged, this, [this, field] { noteValue(field); });
    // The country is part of the value, so picking another one is an edit. With no number typed
    // phoneText() is empty before and after, and hasChanges() then finds no change.
    connect(entry.phone, &PhoneInput::countryChanged, this, [this, field] { emit edited(field); });
    fields_.append(entry);
    lastSeen_.insert(field, currentValue(fields_.last()));
    retranslate(fields_.last());
    order_.append(entry.widget);
    placeFields();
    return entry.phone;
}

PhoneInput *FormController::phoneField(const QString &field) const {
    const Field *entry = find(field);
    return entry ? entry->phone : nullptr;
}

void FormController::retranslatePhone(Field &entry) {
    PhoneInput::Params params = entry.phone->params();
    params.label = appText(hostWidget_, entry.phoneSpec.label);
    params.hint = appText(hostWidget_, entry.phoneSpec.hint);
    params.errorText = appText(hostWidget_, fieldErrors_.value(entry.name));
    // Messages are translated when the check runs: the field runs it while the user types.
    const QPointer<QWidget> context = hostWidget_;
    // Holds a copy of the spec, as the entry may move within fields_ while the check lives on in
    // the widget. An empty number goes on to the rule when there is no required message.
    params.validator = [context, spec = entry.phoneSpec](const PhoneCountry &country,
                                                         const QString &number) -> std::optional<QString> {
        if (!spec.required.isEmpty() && number.isEmpty())
            return appText(context, spec.required);
        if (spec.rule) {
            if (const std::optional<QString> message = spec.rule(country.iso, number))
                return appText(context, *message);
        }
        return std::nullopt;
    };
    entry.phone->setParams(params);
    // A check message shown is made again in the current language.
    if (entry.phone->checkMessage())
        entry.phone->validate();
}

bool FormController::validatePhone(const Field &entry) {
    // A number the user has not edited passes unless the spec asks for the check, so a prefilled
    // one doesn't hold up a save of the other fields.
    if (!entry.phoneSpec.checkUnedited && !entry.phone->isEdited())
        return true;
    return entry.phone->validate();
}

QString FormController::phoneText(const Field &entry) {
    // A country picked without a number is no value. A complete number "+1555" reads "1555".
    if (entry.phone->number().isEmpty())
        return {};
    return entry.phone->completeNumber().remove(u'+');
}

// ---- dates and texts of several lines -----------------------------------------------------------

DateField *FormController::addDate(const QString &field, DateSpec spec, std::optional<QDate> initial) {
    Field entry;
    entry.name = field;
    entry.dateSpec = std::move(spec);
    DateField::Params params;
    params.label = entry.dateSpec.label; // the field translates it
    params.firstDate = entry.dateSpec.firstDate;
    params.lastDate = entry.dateSpec.lastDate;
    params.editable = entry.dateSpec.editable;
    params.display = entry.dateSpec.display;
    entry.date = new DateField(params);
    entry.date->setObjectName(field + QStringLiteral("Field"));
    // validate() focuses a field through its outer widget; the proxy passes the focus on to the
    // input, or to the calendar button where nothing can be typed.
    entry.date->setFocusProxy(entry.dateSpec.editable ? static_cast<QWidget *>(entry.date->input())
                                                      : entry.date->calendarButton());
    entry.date->setDate(initial);
    entry.widget = entry.date;
    // Typing (a partial text holds no date) and picking change the date; setDate() is no edit.
    connect(entry.date, &DateField::dateChanged, this, [this, field] {
        if (!settingDate_)
            emit edited(field);
    });
    fields_.append(entry);
    lastSeen_.insert(field, currentValue(fields_.last()));
    retranslate(fields_.last());
    order_.append(entry.widget);
    placeFields();
    return entry.date;
}

AppMultilineField *FormController::addMultiline(const QString &field, TextSpec spec, const QString &initial,
                                                int lines, int minLines) {
    Field entry;
    entry.name = field;
    // Uses textSpec like a field of one line, so setLabel() and setReadOnly() work here too.
    entry.textSpec = std::move(spec);
    entry.multiline = new AppMultilineField({.lines = lines, .minLines = minLines});
    entry.multiline->setObjectName(fieldObjectName(field, entry.textSpec.objectName));
    entry.multiline->setText(initial);
    entry.widget = entry.multiline;
    connect(entry.multiline, &AppMultilineField::edited, this, [this, field] { emit edited(field); });
    fields_.append(entry);
    lastSeen_.insert(field, currentValue(fields_.last()));
    retranslate(fields_.last());
    order_.append(entry.widget);
    placeFields();
    return entry.multiline;
}

std::optional<QDate> FormController::date(const QString &field) const {
    const Field *entry = find(field);
    return entry && entry->date ? entry->date->date() : std::nullopt;
}

void FormController::setDate(const QString &field, std::optional<QDate> date) {
    Field *entry = find(field);
    if (!entry || !entry->date)
        return;
    // Keeps the signal of this change from counting as an edit. noteValue() comes after it, with
    // the new date in place, and moves the starting value on while the field is untouched.
    settingDate_ = true;
    entry->date->setDate(date);
    settingDate_ = false;
    noteValue(field);
}

DateField *FormController::dateField(const QString &field) const {
    const Field *entry = find(field);
    return entry ? entry->date : nullptr;
}

AppMultilineField *FormController::multilineField(const QString &field) const {
    const Field *entry = find(field);
    return entry ? entry->multiline : nullptr;
}

void FormController::retranslateDateOrMultiline(Field &entry, const QString &error) {
    // Of a date just the message is renewed here; that of the form's own check comes before the
    // service's.
    if (entry.date)
        entry.date->setMessage(entry.dateCheck.isEmpty() ? error : appText(hostWidget_, entry.dateCheck));
    if (entry.multiline) {
        AppMultilineField::Params params = entry.multiline->params();
        params.label = appText(hostWidget_, entry.textSpec.label);
        params.hint = appText(hostWidget_, entry.textSpec.hint);
        params.errorText = error;
        params.helperText = appText(hostWidget_, entry.textSpec.helper);
        params.readOnly = entry.textSpec.readOnly || submitting_ || locked_;
        params.validator = textRules(entry.textSpec);
        entry.multiline->setParams(params);
    }
}

FieldValidator FormController::notBlank(QString message) {
    // Trimmed for the check alone: three spaces fail here, though they pass the required check of
    // textRules(), which turns away an empty text. The message goes back as given; textRules()
    // translates what a rule returns.
    return [message](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return message;
        return std::nullopt;
    };
}

FieldValidator FormController::minLength(qsizetype length, QString message) {
    // With length 6, five characters fail and six pass. size() counts UTF-16 units, so a character
    // outside the basic plane counts as two.
    return [length, message](const QString &text) -> std::optional<QString> {
        if (text.size() < length)
            return message;
        return std::nullopt;
    };
}

FieldValidator FormController::sameAs(QString field, QString message) const {
    // Reads the other field when the check runs, not when the rule is made, so the two fields may
    // be added in either order. It holds a pointer to the form, so the rule must not be run after
    // the form is gone.
    return [this, field, message](const QString &text) -> std::optional<QString> {
        if (text != this->text(field))
            return message;
        return std::nullopt;
    };
}

FieldValidator FormController::textRules(const TextSpec &spec) const {
    // The required message is translated now (the form translates again on a change of language);
    // the rule's message when it is given.
    const QString required = appText(hostWidget_, spec.required);
    const FieldValidator rule = spec.rule;
    // The required message comes first; without one an empty text goes on to the rule, which must
    // cope with it.
    return [this, required, rule](const QString &text) -> std::optional<QString> {
        if (!required.isEmpty() && text.isEmpty())
            return required;
        if (rule) {
            if (const std::optional<QString> message = rule(text))
                return appText(hostWidget_, *message);
        }
        return std::nullopt;
    };
}

bool FormController::validateDateOrMultiline(Field &entry) {
    if (entry.multiline)
        return entry.multiline->validate();
    if (!entry.date)
        return true;
    // A typed text that is no day of the bounds shows the field's own message.
    entry.dateCheck.clear();
    if (entry.date->errorText().isEmpty()) {
        if (const std::optional<QDate> held = entry.date->date()) {
            if (entry.dateSpec.rule)
                entry.dateCheck = entry.dateSpec.rule(*held).value_or(QString());
        } else {
            // No date is held: this takes the required message, or nothing when the spec has none,
            // and then the field passes.
            entry.dateCheck = entry.dateSpec.required;
        }
    }
    // Needed also when the check has passed, so that an earlier message leaves the field.
    retranslate(entry);
    return entry.dateCheck.isEmpty() && entry.date->errorText().isEmpty();
}

// ---- the save cycle -----------------------------------------------------------------------------

namespace {

// The field errors of a refused save (HTTP 422); none for any other failure.
OptionalJson refusedFieldErrors(const std::exception_ptr &thrown) {
    // Rethrown to get at the type behind the pointer, which must not be null. Other types, and an
    // AuthException with another status, end in no errors.
    try {
        std::rethrow_exception(thrown);
    } catch (const AuthException &error) {
        if (error.statusCode == 422)
            return error.errors;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

void FormController::submit(std::function<QCoro::Task<bool>()> request, SaveSteps steps) {
    // isSaving() also turns a submit away while the page itself is busy, not just while a request
    // of the form runs.
    if (submitting_ || isSaving() || !request)
        return;
    if (!validate())
        return; // the messages show and the first failing field has the focus
    // The save may run on after this returns, so request and steps move along with whatever they
    // captured.
    scope_->launch(runSave(std::move(request), std::move(steps)));
}

QCoro::Task<> FormController::submitAndWait(std::function<QCoro::Task<bool>()> request, SaveSteps steps) {
    // Makes the same checks as submit(), but the caller continues once the save has ended, whether
    // it went well or not; a submit turned away returns at once. Neither case is told apart for
    // the caller.
    if (submitting_ || isSaving() || !request || !validate())
        co_return;
    co_await runSave(std::move(request), std::move(steps));
}

// request and steps are taken by value: they live in the coroutine's frame across the waits, while
// a reference could point at something gone by then.
QCoro::Task<> FormController::runSave(std::function<QCoro::Task<bool>()> request, SaveSteps steps) {
    submitting_ = true;
    setFieldErrors(QMap<QString, QString>());
    setErrorText(QString());
    showSaving();
    bool saved = false;
    bool unknown = false;
    QString failure;
    OptionalJson errors;
    try {
        saved = co_await (*scope_)(request());
        // A request that returns false gives no reason, so a general message stands in.
        if (!saved)
            failure = QStringLiteral("Cilad ayaa dhacday");
    } catch (const PageClosed &) {
        // Passed on, or the last handler would report the closed page as a failed save.
        throw;
    } catch (const ApiRequestCancelled &) {
        // Abandoned on purpose (the session went): nothing to tell.
        submitting_ = false;
        showSaving();
        co_return;
    } catch (...) {
        // A change that went out whole and got no answer that says how it ended (a drop, a time-out, a
        // server error) may have been applied: it is said as unknown, never as the server's failure.
        const std::exception_ptr thrown = std::current_exception();
        unknown = isOutcomeUnknown(thrown);
        // An unknown outcome comes first, then the caller's own wording, then the general one with
        // its prefix.
        failure = unknown            ? ApiClient::outcomeUnknownText
                  : steps.thrownText ? steps.thrownText(thrown)
                                     : failureText(thrown, steps.prefix);
        // Field errors are taken from a refusal alone; for other failures errors stays empty.
        if (requestOutcomeOf(thrown) == RequestOutcome::refused)
            errors = refusedFieldErrors(thrown);
    }
    // Stands outside the handler, since C++ allows no co_await in one. submitting_ is still set,
    // so a new submit is turned away until the state has been read again.
    if (unknown)
        co_await readAgain(steps.reread);
    // Cleared before the errors go out, since redrawing the fields works out their read-only state
    // from it.
    submitting_ = false;
    if (!saved)
        setFieldErrors(errors);
    endSave(saved, unknown, std::move(failure), steps);
}

QCoro::Task<> FormController::submitAndWait(std::function<QCoro::Task<WriteOutcome>()> request,
                                            SaveSteps steps) {
    if (submitting_ || isSaving() || !request || !validate())
        co_return;
    co_await runOutcomeSave(std::move(request), std::move(steps));
}

void FormController::submit(std::function<QCoro::Task<WriteOutcome>()> request, SaveSteps steps) {
    if (submitting_ || isSaving() || !request)
        return;
    if (!validate())
        return; // the messages show and the first failing field has the focus
    scope_->launch(runOutcomeSave(std::move(request), std::move(steps)));
}

QCoro::Task<> FormController::runOutcomeSave(std::function<QCoro::Task<WriteOutcome>()> request,
                                             SaveSteps steps) {
    // The same cycle as in runSave(), for a request that returns how it ended rather than true or
    // false. The handlers turn a throw into an outcome too, so one path below serves both.
    submitting_ = true;
    setFieldErrors(QMap<QString, QString>());
    setErrorText(QString());
    showSaving();
    WriteOutcome outcome;
    try {
        outcome = co_await (*scope_)(request());
    } catch (const PageClosed &) {
        throw;
    } catch (const ApiRequestCancelled &) {
        // Made an outcome, so that it leaves through the same exit as a request that reports
        // itself dropped.
        outcome = WriteOutcome::dropped();
    } catch (...) {
        // A write returns its failure; one that throws all the same is told as runSave tells it.
        const std::exception_ptr thrown = std::current_exception();
        outcome = isOutcomeUnknown(thrown)
                      ? WriteOutcome::unknown(ApiClient::outcomeUnknownText)
                      : WriteOutcome::failed(steps.thrownText ? steps.thrownText(thrown)
                                                              : failureText(thrown, steps.prefix));
    }
    const bool unknown = outcome.kind == WriteOutcome::Kind::unknown;
    if (unknown)
        co_await readAgain(steps.reread);
    submitting_ = false;
    if (outcome.kind == WriteOutcome::Kind::dropped) {
        showSaving(); // abandoned: nothing to tell
        co_return;
    }
    if (!outcome.isSaved())
        setFieldErrors(outcome.fieldErrors);
    // A refusal shown under its fields needs no line of its own; a failure with field messages has one.
    const bool fieldsTell = outcome.kind == WriteOutcome::Kind::refused && !outcome.fieldErrors.isEmpty();
    // An empty text gets no frame in endSave(); it clears the form's error line, and the focus
    // goes to the first field that shows a message.
    endSave(outcome.isSaved(), unknown, fieldsTell ? QString() : outcome.text, steps);
}

QCoro::Task<> FormController::readAgain(std::function<QCoro::Task<>()> reread) {
    if (!reread)
        co_return;
    try {
        co_await (*scope_)(reread());
    } catch (const PageClosed &) {
        throw;
    } catch (...) {
        // The form says the outcome is unknown; a failed read changes nothing of that.
    }
}

void FormController::endSave(bool saved, bool unknown, QString failure, const SaveSteps &steps) {
    // The form is freed and its values count as saved before the caller's steps run, so
    // steps.saved finds no open changes and closing comes last.
    if (saved) {
        showSaving();
        markUnchanged(); // what was saved is no change to ask about
        if (steps.saved)
            steps.saved();
        if (!steps.successText.isEmpty())
            showGlobalSnackBar(steps.successText); // translated there
        if (steps.close)
            closeSaved();
        return;
    }
    // The caller's wording for an unknown outcome replaces the general one and goes into the frame
    // like other failures.
    if (unknown && !steps.unknownText.isEmpty())
        failure = steps.unknownText;
    // The frame is a text around the failure, which takes the place of v0; both are translated. An
    // empty failure stays empty, so a bare frame doesn't show.
    if (!steps.failureFrame.isEmpty() && !failure.isEmpty())
        failure =
            appText(hostWidget_, steps.failureFrame, {{QStringLiteral("v0"), appText(hostWidget_, failure)}});
    showSaving();
    // One of three ways is taken: the caller's handler, a toast, or the form's error line. An
    // empty failure ends at the last one and clears it.
    if (steps.showFailure && !failure.isEmpty())
        steps.showFailure(failure);
    else if (steps.failureToast && !failure.isEmpty())
        showGlobalSnackBar(failure, true);
    else
        setErrorText(failure);
    // Comes after showSaving(), so the fields are open again when the focus arrives. Without field
    // messages the focus stays where it is.
    focusFirstError();
}

void FormController::closeSaved() {
    if (!hostWidget_)
        return;
    Navigator *navigator = Navigator::of(hostWidget_);
    QWidget *top = navigator ? navigator->topPage() : nullptr;
    // Another page may be on top by now, opened by steps.saved for one; popping would then close
    // the wrong page. The form's widget may be the top page itself or sit inside it. The page is
    // popped with true as its result.
    if (top && (top == hostWidget_ || top->isAncestorOf(hostWidget_)))
        navigator->pop(QVariant(true));
}
