#pragma once

#include "core/error_text.h"
#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "data/holder_call.h"
#include "data/write_outcome.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_host.h"
#include "ui/kit/app_text_field.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QDate>

#include <QCoroTask>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class DateField;
class FormPage;
class PhoneInput;
class AppMultilineField;
class PageScope;

// How a save's answer is told. Texts are source texts (or the service's), shown through appText.
struct FormSaveSteps {
    QString successText{}; // a toast after a save; empty: none
    bool close = true;     // a save closes the form's route with the result true
    // The line of an unknown outcome (sent, no answer); empty: the failure's own text.
    QString unknownText{};
    // Reads the record again after an unknown outcome, before the line shows.
    std::function<QCoro::Task<>()> reread{};
    // Runs after a save, before the toast and the close (the page's own follow-up).
    std::function<void()> saved{};
    ExceptionPrefix prefix = ExceptionPrefix::first; // how a thrown failure's text is shown
    bool failureToast = false; // the failure shows as an error toast, not as the form's line
    // The page's own way of telling a failure (a dialog); unset: the form's line or the toast.
    std::function<void(const QString &)> showFailure{};
    // The text of a thrown failure whose outcome is known; unset: its text with `prefix` applied.
    std::function<QString(std::exception_ptr)> thrownText{};
    // A source text holding the failure as {v0} ("Cilad ayaa dhacday: {v0}"), both translated; empty:
    // the failure alone.
    QString failureFrame{};
};

// The one form engine. Drives the fields of a form host (a FormPage, or an in-window dialog
// that is its own FormHost): it makes them, keeps them in the host's form in the order they were
// added, shows the service's field errors of a refused save (HTTP 422) under their fields, runs the
// fields' rules on submit and puts the keyboard focus in the first field that failed, and keeps the
// submit button busy (and the host from closing) while saving. Texts given (labels, hints, rule
// messages) are source texts, shown through appText and again on a change of language; the service's
// messages are shown through appText as well.
//
//     auto *page = new FormPage({.title = "Abuur Laan Cusub", .icon = icon}, this);
//     auto *form = new FormController(page);
//     form->addText("name", {.label = "Magaca Laanta", .icon = icon, .required = "Fadlan geli magaca."},
//                   branch.name);
//     form->setSubmit("Keydi", [this] { save(); });
//     // typing in a field takes the service's message under it away
//     connect(form, &FormController::edited, form, &FormController::clearFieldError);
//     // in save(): the checks, the busy state, the request, then the toast and the close, or the
//     // field errors, or the failure line (see submit()):
//     form->submit([holder, name] { return holder->create(name); }, // returns its WriteOutcome
//                  {.successText = "Guul ayaa lagu keydiyay"});
//
// RecordForm<T> below binds the fields to a record's members instead.
class FormController : public QObject {
    Q_OBJECT
public:
    struct TextSpec {
        QString label{};
        QIcon icon{};
        QString hint{};
        QString required{};    // the message for an empty text; empty: the field may stay empty
        FieldValidator rule{}; // a further rule (message as a source text), run when `required` passes
        bool readOnly = false;
        QString helper{}; // a muted line under the field
        Qt::InputMethodHints inputHints{};
        QRegularExpression inputFilter{}; // what each typed character must match; empty: any
        QString prefix{};                 // shown before what is typed ("$ " before an amount)
        QString objectName{};             // the field's; empty: the field's name followed by "Field"
    };
    struct ChoiceSpec {
        QString label{};
        QIcon icon{};
        QString required{}; // the message when nothing is chosen; empty: no rule
        // A further rule on the entry chosen (message as a source text), run when `required` passes;
        // its message stays until the next validation.
        std::function<std::optional<QString>(std::optional<qint64>)> rule{};
        QString objectName{}; // the field's; empty: the field's name followed by "Field"
    };

    // Ready-made rules for TextSpec::rule, their messages source texts: a text that is empty or only
    // blanks is refused; a text shorter than `length` characters is refused.
    static FieldValidator notBlank(QString message);
    static FieldValidator minLength(qsizetype length, QString message);
    // A text that differs from what field `field` of this form holds is refused.
    FieldValidator sameAs(QString field, QString message) const;

    explicit FormController(FormPage *page);
    // The form of any other host; `host->formWidget()` owns the controller.
    explicit FormController(FormHost *host);
    ~FormController() override;

    // The settings form page it drives; none for another host.
    FormPage *page() const;

    AppTextField *addText(const QString &field, TextSpec spec, const QString &initial = {});
    AppChoiceField *addChoice(const QString &field, ChoiceSpec spec, QList<AppChoiceField::Choice> choices,
                              std::optional<qint64> chosen);
    // A widget of the form's own between the fields (a note, a progress line).
    void addWidget(QWidget *widget);
    // A hidden field is neither validated nor focused, and its service error does not show.
    void setFieldShown(const QString &field, bool shown);
    bool isFieldShown(const QString &field) const;
    // A read-only text field keeps its text from being edited (while the form saves, for example).
    void setReadOnly(const QString &field, bool readOnly);
    // A new label (a source text) for a field of any kind.
    void setLabel(const QString &field, const QString &label);

    // ---- fields the user adds, removes and reorders ---------------------------------------------
    // The names of the form's fields, in the order they show (and are validated and focused).
    QStringList fieldNames() const;
    // Takes a field out of the form: its widget goes (later, not now), its rules no longer run and its
    // service error is forgotten. false for a name the form does not hold.
    bool removeField(const QString &field);
    // Moves a field to `position` among the form's fields (clamped to the first and the last); the
    // form's own widgets keep their places after the field they followed. Its rules, its message and
    // its service error go with it. false for a name the form does not hold.
    bool moveField(const QString &field, int position);
    // Puts the named fields, in the order given, at the top of the form's fields (a name it does not
    // hold is passed over); the others follow in their order.
    void setFieldOrder(const QStringList &fields);
    // ---------------------------------------------------------------------------------------------

    // A phone field's text is its number as sent: see addPhone.
    QString text(const QString &field) const;
    std::optional<qint64> choice(const QString &field) const;
    void setChoices(const QString &field, QList<AppChoiceField::Choice> choices, bool loading = false);
    void setChoice(const QString &field, std::optional<qint64> chosen);
    AppTextField *textField(const QString &field) const;
    AppChoiceField *choiceField(const QString &field) const;
    QWidget *fieldWidget(const QString &field) const;

    // The service's messages, one per field name (display texts), shown under their fields.
    void setFieldErrors(const QMap<QString, QString> &errors);
    // The same from a refused request's "errors" map (the first message of each field). A template
    // only so that a caller passing a map of texts chooses between the two without the JSON library.
    template <typename Errors>
    requires std::same_as<Errors, std::optional<Json>> || std::same_as<Errors, OptionalJson>
    void setFieldErrors(const Errors &errors) { setJsonFieldErrors(errors); }
    QString fieldError(const QString &field) const { return fieldErrors_.value(field); }

    // ---- dates and texts of several lines ------------------------------------------------------
    struct DateSpec {
        QString label{};    // empty: the toolkit's label for a date
        QString required{}; // the message while no date is held; empty: the field may stay empty
        // A further rule on the date held (message as a source text), run when `required` passes.
        std::function<std::optional<QString>(QDate)> rule{};
        QDate firstDate{}; // the days that can be typed or picked
        QDate lastDate{};
        bool editable = true;                    // false: the date can only be picked
        std::function<QString(QDate)> display{}; // how a read-only field writes its date
    };
    // A date typed in the language's compact form or picked from the calendar. A typed text that is no
    // day of the bounds fails validation with the field's own message.
    DateField *addDate(const QString &field, DateSpec spec, std::optional<QDate> initial = std::nullopt);
    // A text of a few lines; `text()` reads it. The spec's icon, input hints and filter do not apply.
    // `minLines` above 0: the box grows with its text from that many lines up to `lines`.
    AppMultilineField *addMultiline(const QString &field, TextSpec spec, const QString &initial = {},
                                    int lines = 3, int minLines = 0);
    std::optional<QDate> date(const QString &field) const;
    void setDate(const QString &field, std::optional<QDate> date);
    DateField *dateField(const QString &field) const;
    AppMultilineField *multilineField(const QString &field) const;
    // ---------------------------------------------------------------------------------------------

    // Runs every shown field's rules (all of them, so that each shows its message); the first field
    // that failed takes the keyboard focus and is scrolled into view. true when all passed.
    bool validate();
    // Gives the focus to the first shown field with a message (a rule's or the service's); false when
    // there is none.
    bool focusFirstError();
    // Takes the service's message under one field away (the user typed in it).
    void clearFieldError(const QString &field);

    void setSubmit(const QString &label, std::function<void()> onSubmit);
    // The page's own busy state (a holder that loads); the form is also busy while submit() runs.
    void setSaving(bool saving);
    // The page's busy state as setSaving, and the form locks its fields whenever it is busy (this
    // state or its own submit): texts read-only, choices disabled. A page that calls it leaves the
    // choices' enabled state to the form.
    void setBusy(bool busy);
    bool isSaving() const;
    void setErrorText(const QString &text);

    // ---- the save cycle --------------------------------------------------------------------------
    using SaveSteps = FormSaveSteps;
    // The form's save: runs every check (nothing is sent while one fails), then `request` once: the
    // form is busy (its submit button too, and the host cannot be closed) until it ends. A save shows
    // the success toast and closes the route; a refusal shows the service's field errors under their
    // fields and its message as the form's failure line, and focuses the first field with an error;
    // an unknown outcome reads the record again and says so. A submit while one runs does nothing.
    // The request runs on when the form closes; nothing of the form is touched after that.
    void submit(std::function<QCoro::Task<bool>()> request, SaveSteps steps = {});
    // As submit, for a holder's write that returns its own outcome: a refusal's field messages show
    // under their fields (and no failure line while one does), a failure's or an unknown outcome's
    // text as the line, and a dropped write tells nothing.
    void submit(std::function<QCoro::Task<WriteOutcome>()> request, SaveSteps steps = {});
    // The same for a write that returns its outcome with what it sent back (Called<T>).
    template <typename T>
    void submit(std::function<QCoro::Task<Called<T>>()> request, SaveSteps steps = {}) {
        submit(outcomeRequest<T>(std::move(request)), std::move(steps));
    }
    // As submit, and ends when the save has ended (at once when a check fails or a save runs). A
    // form that closes meanwhile ends it with PageClosed.
    QCoro::Task<> submitAndWait(std::function<QCoro::Task<bool>()> request, SaveSteps steps = {});
    QCoro::Task<> submitAndWait(std::function<QCoro::Task<WriteOutcome>()> request, SaveSteps steps = {});
    template <typename T>
    QCoro::Task<> submitAndWait(std::function<QCoro::Task<Called<T>>()> request, SaveSteps steps = {}) {
        return submitAndWait(outcomeRequest<T>(std::move(request)), std::move(steps));
    }
    // true while submit()'s request runs.
    bool isSubmitting() const { return submitting_; }
    // Whether a field the user changed (typed in, chose in) holds another value than it held before the
    // user's first change (as the page gave it, or at markUnchanged). A form page asks before it is left
    // while this holds ("stay / discard"); a form that closes after its save is not asked.
    bool hasChanges() const;
    // What the fields hold now counts as unchanged (after a page's own save that keeps it open).
    void markUnchanged();
    // ---------------------------------------------------------------------------------------------

    // ---- Phone fields ----
    struct PhoneSpec {
        QString label{};
        QString hint{};
        QString required{}; // the message for an empty number; empty: the number may stay empty
        // A further rule on the region code ("SO") and the national number as typed (message as a
        // source text), run when `required` passes.
        std::function<std::optional<QString>(const QString &iso, const QString &number)> rule{};
        // false: validate() lets a number the user never edited pass, and shows nothing under it (the
        // page tells of it in its own way).
        bool checkUnedited = true;
    };
    // A phone number with its country (PhoneInput): the rules run after each edit of the number (and
    // on a change of country once it has been edited) as well as on validate(). `country` is a region
    // code (none: the field's default). text(field) gives the dialling code and the number as typed,
    // with no plus sign ("252612345678"), and nothing while no number is typed.
    PhoneInput *addPhone(const QString &field, PhoneSpec spec, const QString &initial = {},
                         const QString &country = {});
    PhoneInput *phoneField(const QString &field) const;

signals:
    // The user changed a field (typed in it or chose an entry).
    void edited(const QString &field);
    // submit()'s request started or ended (its text fields are read-only meanwhile).
    void submittingChanged(bool submitting);

private:
    void setJsonFieldErrors(const OptionalJson &errors);

    struct Field {
        QString name;
        QPointer<QWidget> widget;
        AppTextField *text = nullptr;
        AppChoiceField *choice = nullptr;
        PhoneInput *phone = nullptr;
        TextSpec textSpec;
        ChoiceSpec choiceSpec;
        PhoneSpec phoneSpec;
        bool shown = true;
        // dates and texts of several lines
        DateField *date = nullptr;
        AppMultilineField *multiline = nullptr;
        DateSpec dateSpec;
        QString dateCheck;   // the message of the last validation (a source text)
        QString choiceCheck; // the message of the choice's rule at the last validation (a source text)
    };
    QString currentValue(const Field &entry) const;
    void noteValue(const QString &field);
    void noteEdit(const QString &field);
    QSet<QString> touched_;              // fields the user changed
    QMap<QString, QString> cleanValues_; // what each of those held before the user's first change
    QMap<QString, QString> lastSeen_;    // what each untouched field holds (as the page set it)
    const Field *find(const QString &field) const;
    Field *find(const QString &field);
    void retranslate();
    void retranslate(Field &field);
    void placeFields();
    void focus(QWidget *widget);
    // The phone kind's part of the steps above.
    void retranslatePhone(Field &entry);
    static bool validatePhone(const Field &entry);
    static QString phoneText(const Field &entry);
    // A text's required message and further rule as one check.
    FieldValidator textRules(const TextSpec &spec) const;
    // Any kind of field: runs its rules, and the message it shows.
    bool validateField(Field &entry);
    static QString shownError(const Field &entry);
    // dates and texts of several lines
    void retranslateDateOrMultiline(Field &entry, const QString &error);
    bool validateDateOrMultiline(Field &entry);
    // The host while its widget lives.
    FormHost *host() const { return hostWidget_ ? host_ : nullptr; }

    std::unique_ptr<FormHost> ownedHost_; // the adapter of a settings form page
    FormHost *host_ = nullptr;
    QPointer<QWidget> hostWidget_;
    QPointer<FormPage> page_;
    QList<Field> fields_;
    QList<QPointer<QWidget>> extras_;
    QList<QWidget *> order_;
    QMap<QString, QString> fieldErrors_;
    QString submitLabel_;
    bool settingDate_ = false;
    // the save cycle
    // A Called<T> write as a write that returns its outcome (none without a request).
    template <typename T>
    static std::function<QCoro::Task<WriteOutcome>()>
    outcomeRequest(std::function<QCoro::Task<Called<T>>()> request) {
        if (!request)
            return {};
        return [request = std::move(request)] { return outcomeOfCall<T>(request()); };
    }
    template <typename T>
    static QCoro::Task<WriteOutcome> outcomeOfCall(QCoro::Task<Called<T>> calling) {
        const Called<T> called = co_await std::move(calling);
        co_return called.outcome;
    }
    QCoro::Task<> runSave(std::function<QCoro::Task<bool>()> request, SaveSteps steps);
    QCoro::Task<> runOutcomeSave(std::function<QCoro::Task<WriteOutcome>()> request, SaveSteps steps);
    // Reads the record again after a save of unknown outcome (nothing when no read is given).
    QCoro::Task<> readAgain(std::function<QCoro::Task<>()> reread);
    // The end of a save: the toast and the close, or the failure told and the first error focused.
    void endSave(bool saved, bool unknown, QString failure, const SaveSteps &steps);
    void showSaving();
    // Closes the route that shows the form with the result true (when it is the top one).
    void closeSaved();
    bool pageBusy_ = false;
    // setBusy: the fields are locked while the form is busy.
    void lockFields(bool locked);
    bool locksFields_ = false;
    bool locked_ = false;
    bool submitting_ = false;
    bool submittingShown_ = false;
    std::unique_ptr<PageScope> scope_;
};

// A FormController whose fields stand for members of a record: the page gives the record (a copy it
// edits) and reads it back with the fields' texts written into it, leaving every other member as it
// was.
//
//     RecordForm<Customer> form(page, customer);
//     form.bindText("name", {.label = "Magaca", .required = "Fadlan geli magaca."}, &Customer::name);
//     form.bindText("address", {.label = "Goobta"}, &Customer::address);
//     ...
//     const Customer edited = form.record();
template <typename T>
class RecordForm : public FormController {
public:
    using Write = std::function<void(T &record, const QString &text)>;

    RecordForm(FormPage *page, T record) : FormController(page), record_(std::move(record)) {}

    const T &original() const { return record_; }

    // A text member, shown and written back as it stands.
    AppTextField *bindText(const QString &field, TextSpec spec, QString T::*member) {
        return bind(field, std::move(spec), record_.*member,
                    [member](T &record, const QString &text) { record.*member = text; });
    }
    // An optional text member: none shows as an empty field; read back as the text typed (an empty
    // text included).
    AppTextField *bindText(const QString &field, TextSpec spec, std::optional<QString> T::*member) {
        return bind(field, std::move(spec), (record_.*member).value_or(QString()),
                    [member](T &record, const QString &text) { record.*member = text; });
    }
    // Any member: the text shown first and how the text typed is written into the record.
    AppTextField *bind(const QString &field, TextSpec spec, const QString &initial, Write write) {
        writers_.append({field, std::move(write)});
        return addText(field, std::move(spec), initial);
    }
    // A choice member (an id or none).
    AppChoiceField *bindChoice(const QString &field, ChoiceSpec spec, QList<AppChoiceField::Choice> choices,
                               std::optional<qint64> T::*member) {
        choiceMembers_.append({field, member});
        return addChoice(field, std::move(spec), std::move(choices), record_.*member);
    }

    // A text member of several lines, shown and written back as it stands (an optional one as for
    // bindText).
    AppMultilineField *bindMultiline(const QString &field, TextSpec spec, QString T::*member, int lines = 3) {
        writers_.append({field, [member](T &record, const QString &text) { record.*member = text; }});
        return addMultiline(field, std::move(spec), record_.*member, lines);
    }
    AppMultilineField *bindMultiline(const QString &field, TextSpec spec, std::optional<QString> T::*member,
                                     int lines = 3) {
        writers_.append({field, [member](T &record, const QString &text) { record.*member = text; }});
        return addMultiline(field, std::move(spec), (record_.*member).value_or(QString()), lines);
    }
    // A date member: none while the field holds no date.
    DateField *bindDate(const QString &field, DateSpec spec, std::optional<QDate> T::*member) {
        dateMembers_.append({field, member});
        return addDate(field, std::move(spec), record_.*member);
    }

    // The record given, with every bound field's current value written into it.
    T record() const {
        T edited = record_;
        for (const auto &[field, write] : writers_)
            write(edited, text(field));
        for (const auto &[field, member] : choiceMembers_)
            edited.*member = choice(field);
        for (const auto &[field, member] : dateMembers_)
            edited.*member = date(field);
        return edited;
    }

private:
    T record_;
    QList<QPair<QString, Write>> writers_;
    QList<QPair<QString, std::optional<qint64> T::*>> choiceMembers_;
    QList<QPair<QString, std::optional<QDate> T::*>> dateMembers_;
};
