/*
 * Nearly everything visible is redrawn by refresh(), which runs when the holder notifies, the
 * theme changes, the page first shows or a set is chosen. Choosing a set starts two loads, the
 * set's types and the customer's values, and the page remembers the generation number of each.
 * Inputs are built only while both numbers still match the holder's. Saving reads the inputs back
 * and remembers the order in which their values went out, which later leads the service's errors
 * to the right input.
 */
#include "pages/customers/customer_measurement_screen.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "data/customers/measurement.h"
#include "data/customers/measurement_provider.h"
#include "ui/binding/session_open.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/scroll_column.h"
#include "ui/navigation/navigator.h"

#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString valuesFailedText = QStringLiteral("Cabbirrada lama soo rari karin. Dib u tijaabi.");

// The value field that the service's message for the entry at `position` of a save is filed under.
QString measurementValueField(qsizetype position) {
    // The position counts the values sent, from 0, not the inputs on the page: the first value
    // sent has "measurements.0.value".
    return QStringLiteral("measurements.%1.value").arg(position);
}

// The form's fields: the set picker and one value input per measurement type.
const QString measurementSetField = QStringLiteral("set");
// Tells the value inputs from the picker: inputTypeIds() looks for this prefix and reads the type
// id after it, so "value-12" is type 12. Another field of this form must not begin with it.
const QString measurementInputPrefix = QStringLiteral("value-");

QString measurementInputField(qint64 typeId) { return measurementInputPrefix + QString::number(typeId); }

} // namespace

CustomerMeasurementScreen::CustomerMeasurementScreen(qint64 customerId, QString customerName, QWidget *parent)
    : QWidget(parent), customerId_(customerId), customerName_(std::move(customerName)) {
    setObjectName(QStringLiteral("customerMeasurementScreen"));
    kit::markAsPage(this);
    auto *layout = kit::column(this, 0);
    appBar_ = new PageAppBar({}, this);
    layout->addWidget(appBar_);

    auto *body = new QWidget(this);
    auto *column = kit::column(body, 16, {16, 16, 16, 16});
    // Kept so that setFields() can put the picker at the top of this column, above the value area.
    column_ = column;
    layout->addWidget(body, 1);

    // The value area: one of the busy indicator, a centred message, the stored values' failure, or
    // the inputs.
    auto *area = new QWidget(body);
    // All four widgets share this layout with the same stretch, and refresh() leaves one of them
    // visible, which then takes the whole area.
    auto *areaLayout = kit::column(area);
    loading_ = kit::named(new AppLoading(28, area), "measurement-values-loading");
    areaLayout->addWidget(loading_, 1, Qt::AlignCenter);
    message_ = kit::wrappedLabel(area, "measurement-values-message");
    message_->setAlignment(Qt::AlignCenter);
    areaLayout->addWidget(message_, 1);
    valuesFailed_ = kit::named(new BusinessEmptyState({}, area), "measurement-values-failed");
    areaLayout->addWidget(valuesFailed_, 1);
    const kit::ScrollColumn inputs = kit::scrollColumn(area, {0, 4, 4, 4}, 16);
    inputsArea_ = kit::named(inputs.scroll, "measurement-values");
    inputsLayout_ = inputs.column;
    // The stretch stays behind the inputs, which are placed from index 0, and so keeps a short set
    // at the top.
    inputsLayout_->addStretch(1);
    areaLayout->addWidget(inputsArea_, 1);
    column->addWidget(area, 1);

    generalError_ = kit::wrappedLabel(body, "measurement-general-error");
    generalError_->setAlignment(Qt::AlignCenter);
    column->addWidget(generalError_);
    save_ = kit::named(new AppButton({}, body), "measurement-save");
    // Save starts out blocked, and stays so without a holder, because refresh() returns before it
    // reaches the line that may unblock it.
    setSubmitBlocked(true);
    showSubmitOn(save_);
    column->addWidget(save_);

    // The picker heads the form; the inputs follow as the set's types come.
    form_ = new FormController(static_cast<FormHost *>(this));
    // The text under "required" belongs to the rule that save() checks through validate(); the
    // picker starts with nothing chosen.
    picker_ = form_->addChoice(measurementSetField, {.required = QStringLiteral("Fadlan dooro qaybta")}, {},
                               std::nullopt);
    picker_->setObjectName(QStringLiteral("measurement-set-picker"));
    connect(picker_, &AppChoiceField::chosen, this, [this](qint64 id) { chooseSet(id); });
    form_->setSubmit(QStringLiteral("Keydi Cabbirada"), [this] { save(); });

    // refresh() uses the app bar, the picker and the form, so it is hooked up to the holder and
    // the theme only after they exist.
    measurements_ = watch<MeasurementProvider>(this, [this] { refresh(); });
    kit::bindTheme(this, [this] { refresh(); });
    // Opening: whether a session is open, the holder's types and customer slot emptied, the sets read.
    onFirstShow(this, {}, [this] {
        // Read once: chooseSet(), retryValues() and save() go by this answer for as long as the
        // page lives.
        signedIn_ = sessionOpenFor(this);
        MeasurementProvider *provider = measurements_;
        if (!provider)
            return;
        provider->clearTypes();
        provider->clearCustomerMeasurements();
        refresh();
        if (signedIn_)
            provider->fetchMeasurementSets();
    });
}

AppTextField *CustomerMeasurementScreen::valueInput(qint64 typeId) const {
    return form_->textField(measurementInputField(typeId));
}

QList<qint64> CustomerMeasurementScreen::inputTypeIds() const {
    // Inputs that are hidden at the moment are included; shownTypeIds() is the one that leaves
    // them out.
    QList<qint64> ids;
    for (const QString &field : form_->fieldNames())
        if (field.startsWith(measurementInputPrefix))
            ids.append(field.mid(measurementInputPrefix.size()).toLongLong());
    return ids;
}

QList<qint64> CustomerMeasurementScreen::shownTypeIds() const {
    QList<qint64> ids;
    // isVisible() is also false while a parent is hidden, so the list is empty until the page
    // itself is on screen.
    if (!inputsArea_->isVisible())
        return ids;
    for (qint64 id : inputTypeIds())
        if (form_->isFieldShown(measurementInputField(id)))
            ids.append(id);
    return ids;
}

// ---- the form's host ----------------------------------------------------------------------------

void CustomerMeasurementScreen::setFields(const QList<QWidget *> &fields) {
    // Splits the form's fields between two places. The picker goes into the page's column once,
    // and the indexOf test keeps a later call from inserting it again; all other fields are inputs
    // for the scrolled area.
    QList<QWidget *> inputs;
    for (QWidget *field : fields) {
        if (field != form_->fieldWidget(measurementSetField))
            inputs.append(field);
        else if (column_->indexOf(field) < 0)
            column_->insertWidget(0, field);
    }
    // The inputs are laid out again only when the list or its order has changed, which spares the
    // layout on ordinary redraws. An input deleted meanwhile reads as null here, so the lists
    // differ and the layout is renewed.
    QList<QWidget *> placed;
    for (const QPointer<QWidget> &input : placedInputs_)
        placed.append(input.data());
    if (placed != inputs)
        kit::replaceWidgets(inputsLayout_, 0, placedInputs_, inputs);
}

void CustomerMeasurementScreen::setErrorText(const QString &text) {
    generalError_->setText(text);
    // Hidden when empty, so that the line takes no room above the save button.
    generalError_->setVisible(!text.isEmpty());
}

void CustomerMeasurementScreen::reveal(QWidget *field) {
    // The picker sits outside the scrolled area and needs no scrolling.
    if (inputsArea_->widget()->isAncestorOf(field))
        inputsArea_->ensureWidgetVisible(field);
}

// Leaving by the back action empties the holder's types and customer slot again.
void CustomerMeasurementScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    Navigator *navigator = Navigator::of(this);
    // A page can be shown many times but sets its guard once; while there is no navigator above
    // it, the next show tries again.
    if (guarded_ || !navigator)
        return;
    // The guard is held by the navigator and may be called when the page is gone, hence the weak
    // pointer.
    const QPointer<CustomerMeasurementScreen> self(this);
    guarded_ = navigator->setPopGuard(this, [self] {
        if (self)
            self->leave();
        // The guard is there for the clearing alone and never holds the user back.
        return true;
    });
}

void CustomerMeasurementScreen::leave() {
    if (MeasurementProvider *provider = measurements_) {
        provider->clearTypes();
        provider->clearCustomerMeasurements();
    }
}

void CustomerMeasurementScreen::refresh() {
    // Set before the holder is looked at, so the title is there even without one.
    appBar_->setParams({.title = appText(this, QStringLiteral("Cabbirka: {v0}"), {{"v0", customerName_}})});
    const ColorScheme &colors = kit::colors(this);
    MeasurementProvider *provider = measurements_;
    if (!provider)
        return;
    // Types and values left in the holder by anyone else's loads count as not loaded here.
    const bool typesOwned = ownsTypes(*provider);
    // A failure counts only when it answers this page's own load, while the loading flags below
    // count whoever started the load.
    const bool valuesOwned = ownsValues(*provider);
    const bool loadingValues = provider->isLoadingTypes() || provider->isLoadingCustomerMeasurements();
    const bool valuesFailed = valuesOwned && provider->customerMeasurementsFailed();

    // The present parameters are taken and only some replaced, so what addChoice() set up
    // otherwise stays.
    AppChoiceField::Params picker = picker_->params();
    picker.choices.clear();
    for (const MeasurementSet &set : provider->sets())
        picker.choices.append({set.id, set.name});
    // The page's own choice is written back each time, which undoes a pick that chooseSet()
    // refused.
    picker.value = chosenSetId_;
    picker.enabled = !provider->isLoading();
    picker.hint = appText(this, provider->isLoading() ? QStringLiteral("Soo qaadista qaybaha...")
                                                      : QStringLiteral("Dooro Qaybta Cabbirka..."));
    picker_->setParams(picker);

    // Waits for both loads, because an input takes its stored value only when it is created. Built
    // before the values came, it would start empty and never be filled.
    if (!loadingValues && !valuesFailed && typesOwned && valuesOwned)
        prepareInputs(*provider);

    // Types of another load count as none, so placeInputs() below hides the inputs instead of
    // matching them to a foreign list.
    QList<qint64> typeOrder;
    for (const MeasurementType &type : typesOwned ? provider->types() : QList<MeasurementType>())
        typeOrder.append(type.id);
    // The first case that holds wins: loading hides an older error, and a types error comes before
    // the request to choose a set. With a set chosen, failed values and no types, the failure with
    // its retry shows, not the "no types" text.
    enum class Area { Loading, Message, ValuesFailed, Inputs } area = Area::Inputs;
    QString message;
    bool messageIsError = false;
    if (loadingValues) {
        area = Area::Loading;
    } else if (provider->typesError()) {
        area = Area::Message;
        message = appText(this, QStringLiteral("Cilad: {v0}"), {{"v0", *provider->typesError()}});
        messageIsError = true;
    } else if (!chosenSetId_) {
        area = Area::Message;
        message = appText(this, QStringLiteral("Fadlan dooro qaybta cabbirka si aad u bilowdo."));
    } else if (valuesFailed) {
        area = Area::ValuesFailed;
    } else if (typeOrder.isEmpty()) {
        area = Area::Message;
        message = appText(this, QStringLiteral("Qaybtan wax noocyo cabbir ah laguma qeexin."));
    }
    loading_->setVisible(area == Area::Loading);
    message_->setVisible(area == Area::Message);
    kit::styleLabel(message_, messageIsError ? colors.error : colors.onSurfaceVariant,
                    kit::font(TextStyle::bodyLarge), message);
    valuesFailed_->setVisible(area == Area::ValuesFailed);
    valuesFailed_->setParams({.title = appText(this, valuesFailedText),
                              .icon = kitIcon(KitIcon::cloudOff),
                              .actionLabel = appText(this, QStringLiteral("Isku day mar kale")),
                              .onAction = [this] { retryValues(); }});
    inputsArea_->setVisible(area == Area::Inputs);
    placeInputs(typeOrder);

    // Worked out anew on each redraw, so a message follows its type's input even when the inputs
    // have been reordered.
    form_->setFieldErrors(shownFailure().fieldErrors);
    kit::styleLabel(generalError_, colors.error, kit::font(TextStyle::bodyMedium));
    form_->setErrorText(shownFailure().text);

    // Asks for a chosen set on purpose: before any choice the button stays usable, so that
    // pressing it brings up the picker's "required" message.
    const bool notLoadedHere = chosenSetId_ && (!typesOwned || !valuesOwned);
    const bool busy = provider->isLoading();
    setSubmitBlocked(busy || loadingValues || valuesFailed || notLoadedHere);
    form_->setSaving(busy);
}

// The inputs follow the holder's types: inputs of types no longer listed go (their texts kept for a
// return to their set), and each listed type without an input gets one holding its kept text, else
// the customer's stored value, else nothing. An existing input keeps what the user typed.
void CustomerMeasurementScreen::prepareInputs(const MeasurementProvider &provider) {
    QHash<qint64, QString> stored;
    for (const CustomerMeasurement &value : provider.values())
        stored.insert(value.measurementTypeId, value.value); // a later entry wins
    const QList<MeasurementType> types = provider.types();
    const auto listed = [&types](qint64 id) {
        return std::any_of(types.begin(), types.end(), [id](const MeasurementType &t) { return t.id == id; });
    };
    // Goes over a copy of the ids, so fields can be removed on the way. Going from a set with
    // types 1 and 2 to one with 2 and 3 keeps the text of 1 and removes its input, leaves 2 alone,
    // and creates 3.
    for (qint64 id : inputTypeIds()) {
        if (listed(id))
            continue;
        keptTexts_.insert(id, form_->text(measurementInputField(id)));
        form_->removeField(measurementInputField(id));
    }
    for (const MeasurementType &type : types) {
        const QString field = measurementInputField(type.id);
        if (form_->textField(field)) {
            form_->setLabel(field, type.displayName);
            continue;
        }
        // Looked up with constFind so that an empty kept text counts too: a value the user cleared
        // stays cleared on return and is not replaced by the stored one.
        const auto kept = keptTexts_.constFind(type.id);
        AppTextField *input =
            form_->addText(field, {.label = type.displayName, .inputHints = Qt::ImhFormattedNumbersOnly},
                           kept != keptTexts_.constEnd() ? *kept : stored.value(type.id));
        input->setObjectName(QStringLiteral("measurement-value-%1").arg(type.id));
    }
}

// The inputs in the order of the types, after the picker; an input without a listed type takes no room.
void CustomerMeasurementScreen::placeInputs(const QList<qint64> &order) {
    // A listed type may have no input yet, when its types have come but the values have not; it is
    // left out until prepareInputs() creates one.
    QStringList fields{measurementSetField};
    for (qint64 id : order)
        if (valueInput(id))
            fields.append(measurementInputField(id));
    form_->setFieldOrder(fields);
    // Hidden, not removed, so typed text is still there when prepareInputs() decides what to keep.
    for (qint64 id : inputTypeIds())
        form_->setFieldShown(measurementInputField(id), order.contains(id));
}

void CustomerMeasurementScreen::chooseSet(qint64 setId) {
    MeasurementProvider *provider = measurements_;
    if (!signedIn_ || !provider) {
        refresh(); // the picker shows what is chosen, which is still nothing
        return;
    }
    // Set and drawn before the loads start, so the page already shows the new choice when their
    // notifications arrive.
    chosenSetId_ = setId;
    refresh();
    // Each load counts its generation up at once (before its first wait): the page remembers them.
    const QPointer<MeasurementProvider> holder(provider);
    provider->fetchMeasurementTypes(setId);
    // The holder may be gone once the call returns, so its number is read only through the weak
    // pointer.
    if (!holder)
        return;
    typesAsked_ = holder->typesGeneration();
    retryValues();
}

// Loads the customer's values, both after each choice of a set and from the failure's retry
// button. The types are not loaded again, which is why the two generation numbers are kept apart.
void CustomerMeasurementScreen::retryValues() {
    MeasurementProvider *provider = measurements_;
    if (!provider || !signedIn_)
        return;
    const QPointer<MeasurementProvider> holder(provider);
    provider->fetchCustomerMeasurements(customerId_);
    if (holder)
        valuesAsked_ = holder->customerGeneration();
}

bool CustomerMeasurementScreen::ownsTypes(const MeasurementProvider &provider) const {
    // Empty before the first load, and an empty optional equals no number, so nothing is owned
    // yet. If this page's load was number 5 and someone else's load moves the holder to 6, the
    // types stop being owned.
    return typesAsked_ == provider.typesGeneration();
}

bool CustomerMeasurementScreen::ownsValues(const MeasurementProvider &provider) const {
    return valuesAsked_ == provider.customerGeneration();
}

// The last save's failure as the page shows it: each input the service's message for the position its
// value had, else the failure's line (or the holder's).
WriteOutcome CustomerMeasurementScreen::shownFailure() const {
    // Starts from the failure as received and renames its field errors. With inputs 4, 7 and 9 and
    // nothing in 7, the types sent are 4 and 9, so an error for "measurements.1.value" ends up at
    // "value-9".
    WriteOutcome shown = failed_;
    shown.fieldErrors.clear();
    for (qsizetype position = 0; position < lastSentTypeIds_.size(); ++position)
        if (const QString message = failed_.fieldErrors.value(measurementValueField(position));
            !message.isEmpty())
            shown.fieldErrors.insert(measurementInputField(lastSentTypeIds_.at(position)),
                                     appText(this, message));
    const MeasurementProvider *provider = measurements_;
    const std::optional<QString> failure = !failed_.text.isEmpty() ? std::optional<QString>(failed_.text)
                                           : provider              ? provider->errorMessage()
                                                                   : std::nullopt;
    // The general line is left empty when there are field errors, which already say what went
    // wrong.
    shown.text = failure && failed_.fieldErrors.isEmpty()
                     ? withoutExceptionPrefix(*failure, ExceptionPrefix::every)
                     : QString();
    return shown;
}

// The order of the checks matters: with no set chosen no load has been asked for, so the ownership
// test would return silently if it ran before the picker's rule could show its message.
void CustomerMeasurementScreen::save() {
    MeasurementProvider *provider = measurements_;
    if (!provider || form_->isSubmitting() || provider->isLoading() || provider->isLoadingTypes() ||
        provider->isLoadingCustomerMeasurements() || provider->customerMeasurementsFailed())
        return;
    // The picker's rule; the inputs have none.
    if (!form_->validate())
        return;
    // Only values this page loaded (or the user typed over them) are ever sent.
    if (!ownsTypes(*provider) || !ownsValues(*provider) || !signedIn_)
        return;
    const QList<qint64> inputs = inputTypeIds();
    if (inputs.isEmpty()) {
        showGlobalSnackBar(QStringLiteral("Fadlan marka hore dooro qaybta cabbirka."), true);
        return;
    }
    // shownFailure() falls back on the holder's message, so an old one would otherwise show again
    // during this save.
    provider->clearErrors();
    // The two lists grow together, so index i in one is index i in the other; blank inputs enter
    // neither and use up no position.
    QList<MeasurementValue> values;
    QList<qint64> sent;
    for (qint64 id : inputs) {
        const QString value = form_->text(measurementInputField(id)).trimmed();
        if (value.isEmpty())
            continue;
        values.append({id, value});
        sent.append(id);
    }
    lastSentTypeIds_ = sent;
    failed_ = WriteOutcome();
    // The values are copied into the action, so typing during the save does not change what is
    // sent. The form is told not to close, as the saved step clears the holder first and then pops
    // the page itself.
    form_->submit([this, values] { return sendValues(values); },
                  {.close = false, .saved = [this] {
                       showGlobalSnackBar(QStringLiteral("Si guul leh ayaa loo keydiyay cabbirada!"));
                       // Closing after a save leaves the holder as the back action does.
                       leave();
                       if (Navigator *navigator = Navigator::of(this))
                           navigator->pop();
                   }});
}

QCoro::Task<WriteOutcome> CustomerMeasurementScreen::sendValues(QList<MeasurementValue> values) {
    MeasurementProvider *provider = measurements_;
    if (!provider)
        co_return WriteOutcome::dropped();
    QCoro::Task<WriteOutcome> saving = provider->saveMeasurements(customerId_, std::move(values));
    const WriteOutcome saved = co_await scope_(std::move(saving));
    // Stored before returning, since both shownFailure() below and every later refresh() read it.
    if (!saved.isSaved())
        failed_ = saved;
    // A real failure goes back with its errors under the form's own field names, such as
    // "value-9", which the form can match to an input; saved and dropped outcomes need no such
    // renaming.
    co_return saved.isSaved() || saved.kind == WriteOutcome::Kind::dropped ? saved : shownFailure();
}
