#include "ui/forms/form_controller.h"

#include "core/localization.h"
#include "ui/forms/form_page.h"
#include "ui/kit/kit_style.h"

#include <QLineEdit>
#include <QScrollArea>

namespace {

// A settings form page as the host of its form.
class SettingsPageHost : public FormHost {
public:
    explicit SettingsPageHost(FormPage *page) : page_(page) {}

    QWidget *formWidget() override { return page_; }
    void setFields(const QList<QWidget *> &fields) override {
        if (!page_)
            return;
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
    QPointer<FormPage> page_;
};

} // namespace

FormController::FormController(FormPage *page)
    : QObject(page), ownedHost_(std::make_unique<SettingsPageHost>(page)), host_(ownedHost_.get()),
      hostWidget_(page), page_(page) {
    kit::bindTheme(page, [this] { retranslate(); });
}

FormController::FormController(FormHost *host)
    : QObject(host->formWidget()), host_(host), hostWidget_(host->formWidget()) {
    kit::bindTheme(host->formWidget(), [this] { retranslate(); });
}

FormController::~FormController() = default;

FormPage *FormController::page() const { return page_; }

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

AppTextField *FormController::addText(const QString &field, TextSpec spec, const QString &initial) {
    Field entry;
    entry.name = field;
    entry.textSpec = std::move(spec);
    entry.text = new AppTextField({});
    entry.text->setObjectName(field + QStringLiteral("Field"));
    entry.text->controller()->setText(initial);
    entry.widget = entry.text;
    connect(entry.text->lineEdit(), &QLineEdit::textEdited, this, [this, field] { emit edited(field); });
    fields_.append(entry);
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
    entry.choice->setObjectName(field + QStringLiteral("Field"));
    entry.widget = entry.choice;
    connect(entry.choice, &AppChoiceField::chosen, this, [this, field] { emit edited(field); });
    fields_.append(entry);
    retranslate(fields_.last());
    order_.append(entry.widget);
    placeFields();
    return entry.choice;
}

void FormController::addWidget(QWidget *widget) {
    extras_.append(widget);
    order_.append(widget);
    placeFields();
}

void FormController::placeFields() {
    FormHost *shownIn = host();
    if (!shownIn)
        return;
    shownIn->setFields(order_);
    for (const Field &entry : fields_)
        if (entry.widget)
            entry.widget->setVisible(entry.shown);
}

void FormController::setFieldShown(const QString &field, bool shown) {
    Field *entry = find(field);
    if (!entry || entry->shown == shown)
        return;
    entry->shown = shown;
    if (entry->widget)
        entry->widget->setVisible(shown);
}

void FormController::setReadOnly(const QString &field, bool readOnly) {
    Field *entry = find(field);
    if (!entry || !entry->text || entry->textSpec.readOnly == readOnly)
        return;
    entry->textSpec.readOnly = readOnly;
    retranslate(*entry);
}

bool FormController::isFieldShown(const QString &field) const {
    const Field *entry = find(field);
    return entry && entry->shown;
}

QString FormController::text(const QString &field) const {
    const Field *entry = find(field);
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
    params.value = chosen;
    entry->choice->setParams(params);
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
    fieldErrors_ = errors;
    for (Field &entry : fields_)
        retranslate(entry);
}

void FormController::setFieldErrors(const std::optional<Json> &errors) {
    QMap<QString, QString> shown;
    if (errors && errors->is_object()) {
        for (auto it = errors->begin(); it != errors->end(); ++it) {
            const QString field = json::toQString(it.key());
            if (const std::optional<QString> message = serviceFieldError(hostWidget_, errors, field))
                shown.insert(field, *message);
        }
    }
    setFieldErrors(shown);
}

void FormController::retranslate() {
    for (Field &entry : fields_)
        retranslate(entry);
    FormHost *shownIn = host();
    setSubmit(submitLabel_, shownIn ? shownIn->submitAction() : nullptr);
}

void FormController::retranslate(Field &entry) {
    const QString error = appText(hostWidget_, fieldErrors_.value(entry.name));
    if (entry.text) {
        AppTextField::Params params = entry.text->params();
        params.decoration.label = appText(hostWidget_, entry.textSpec.label);
        params.decoration.hint = appText(hostWidget_, entry.textSpec.hint);
        params.decoration.prefixIcon = entry.textSpec.icon;
        params.decoration.errorText = error;
        params.decoration.helperText = appText(hostWidget_, entry.textSpec.helper);
        params.readOnly = entry.textSpec.readOnly;
        params.inputHints = entry.textSpec.inputHints;
        params.inputFilter = entry.textSpec.inputFilter;
        const QString required = appText(hostWidget_, entry.textSpec.required);
        const FieldValidator rule = entry.textSpec.rule;
        params.validator = [this, required, rule](const QString &text) -> std::optional<QString> {
            if (!required.isEmpty() && text.isEmpty())
                return required;
            if (rule) {
                if (const std::optional<QString> message = rule(text))
                    return appText(hostWidget_, *message);
            }
            return std::nullopt;
        };
        entry.text->setParams(params);
    }
    if (entry.choice) {
        AppChoiceField::Params params = entry.choice->params();
        params.label = appText(hostWidget_, entry.choiceSpec.label);
        params.icon = entry.choiceSpec.icon;
        params.requiredMessage = appText(hostWidget_, entry.choiceSpec.required);
        params.errorText = error;
        entry.choice->setParams(params);
    }
}

bool FormController::validate() {
    QWidget *first = nullptr;
    for (Field &entry : fields_) {
        if (!entry.shown || !entry.widget)
            continue;
        const bool valid = entry.text ? entry.text->validate() : entry.choice->validate();
        if (!valid && !first)
            first = entry.widget;
    }
    if (first)
        focus(first);
    return first == nullptr;
}

bool FormController::focusFirstError() {
    for (const Field &entry : fields_) {
        if (!entry.shown || !entry.widget)
            continue;
        const QString error = entry.text ? entry.text->errorText() : entry.choice->errorText();
        if (!error.isEmpty()) {
            focus(entry.widget);
            return true;
        }
    }
    return false;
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
    submitLabel_ = label;
    shownIn->setSubmit(label.isEmpty() ? label : appText(hostWidget_, label), std::move(onSubmit));
}

void FormController::setSaving(bool saving) {
    if (FormHost *shownIn = host())
        shownIn->setSaving(saving);
}

bool FormController::isSaving() const {
    FormHost *shownIn = host();
    return shownIn && shownIn->isSaving();
}

void FormController::setErrorText(const QString &text) {
    if (FormHost *shownIn = host())
        shownIn->setErrorText(text);
}
