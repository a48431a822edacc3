/*
 * Lists the measurement types of one set and holds the form that adds or edits one. The list keeps
 * the set it was opened with: its id selects the types to fetch and its name is shown as a notice,
 * and the form gets a copy. Reads, deletions and saves go through MeasurementProvider, whose
 * changes come back to the list through a watch that calls redraw. The form checks the data key by
 * a stricter rule than the display name and passes it through dataKeyOf before sending.
 */
#include "pages/customers/measurement_type_screens.h"

#include "core/localization.h"
#include "data/customers/measurement_provider.h"
#include "pages/customers/customer_icons.h"
#include "ui/binding/session_open.h"
#include "ui/forms/form_controller.h"
#include "ui/lists/catalogue_record_card.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"

#include <QPointer>
#include <QRegularExpression>

namespace {
// The form's keys for the two fields: "name" holds the data key, and "display_name" the text
// people read.
const QString typeKeyField = QStringLiteral("name");
const QString typeDisplayField = QStringLiteral("display_name");
// Used as the key field's standing help and as its error, so both state the rule in the same
// words.
const QString keyCharactersText = QStringLiteral("Isticmaal xarfo yaryar, nambaro iyo _ oo keliya.");
} // namespace

MeasurementTypeListScreen::MeasurementTypeListScreen(MeasurementSet set, QWidget *parent)
    : CatalogueListPage({.pageName = QStringLiteral("measurementTypeListScreen"),
                         .refreshName = QStringLiteral("measurement-types-refresh"),
                         .bodyName = QStringLiteral("measurement-types"),
                         .addName = QStringLiteral("measurement-type-add")},
                        parent),
      set_(std::move(set)) {
    measurements_ = watch<MeasurementProvider>(this, [this] { redraw(); });
    bindTexts(QStringLiteral("Noocyada cabbirka"), QStringLiteral("Cabbir cusub"));
}

// A type is shown when either of its names holds the search: "Dherer" becomes "dherer" and finds a
// type with the key "dherer_gacan", whatever its display name is.
QList<MeasurementType> MeasurementTypeListScreen::shownTypes() const {
    QList<MeasurementType> types;
    const MeasurementProvider *provider = measurements_;
    if (!provider)
        return types;
    const QString query = searchText().trimmed().toLower();
    for (const MeasurementType &type : provider->types())
        if (query.isEmpty() || type.name.toLower().contains(query) ||
            type.displayName.toLower().contains(query))
            types.append(type);
    return types;
}

void MeasurementTypeListScreen::redraw() {
    const MeasurementProvider *provider = measurements_;
    // Loading state and error come from the provider's own pair for types; the list of sets reads
    // a different pair.
    Rows params = bodyParams(provider && provider->isLoadingTypes());
    setRows(params, shownTypes(), [this](const MeasurementType &type) { return cardOf(type); });
    params.emptyText = appText(this, QStringLiteral("Wax cabbir ah lama helin."));
    params.error = provider ? provider->typesError().value_or(QString()) : QString();
    // Given on every redraw, as params is built anew each time and would otherwise lack the set's
    // name.
    params.notice = set_.name;
    showRows(params);
}

// The title is the display name and the subtitle the translated label with the raw key, such as
// "Furaha xogta: dherer". There is no tap action, only edit and delete.
QWidget *MeasurementTypeListScreen::cardOf(const MeasurementType &type) {
    auto *card = new CatalogueRecordCard(
        {.title = type.displayName,
         .icon = kitIcon(KitIcon::ruler),
         .subtitle = appText(this, QStringLiteral("Furaha xogta")) + QStringLiteral(": ") + type.name,
         .onEdit = [this, type] { openForm(type); },
         .onDelete = [this, type] { deleteType(type); }});
    card->setObjectName(QStringLiteral("measurement-type-%1").arg(type.id));
    return card;
}

// shownTypes takes the provider's types without checking their set, so it is the id passed here
// that makes the list belong to this set.
QCoro::Task<> MeasurementTypeListScreen::fetch() {
    const bool inSession = sessionOpenFor(this);
    if (MeasurementProvider *provider = measurements_; provider && inSession)
        co_await provider->fetchMeasurementTypes(set_.id);
}

// The question shows the display name, but the deletion goes by id, so two types with the same
// display name can't be confused.
QCoro::Task<> MeasurementTypeListScreen::deleteType(const MeasurementType &type) {
    QString message = appText(this, QStringLiteral("Ma tirtirtaa cabbirka {name}?"),
                              {{QStringLiteral("name"), type.displayName}});
    const QPointer<MeasurementTypeListScreen> self(this);
    const qint64 id = type.id;
    // Run once the user has confirmed, the page still shown.
    return confirmDeletion(std::move(message), [self, id]() -> std::optional<QCoro::Task<>> {
        // Checked when the user confirms rather than when the question opens, because the session
        // may end in between; nullopt then means that nothing is sent.
        const bool inSession = sessionOpenFor(self);
        MeasurementProvider *provider = self->measurements_;
        if (!inSession || !provider)
            return std::nullopt;
        return provider->deleteMeasurementType(id);
    });
}

// set_ is copied into the form, as the page still needs it for its notice, its fetches and later
// forms. The type is moved, since only the form uses it.
void MeasurementTypeListScreen::openForm(std::optional<MeasurementType> type) {
    // Not awaited: the holder's list already holds the change when the form closes.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new AddEditMeasurementTypeScreen(set_, std::move(type)));
}

// "Gacan Dheer" gives "gacan_dheer", and two spaces in a row give two underscores. Only the space
// character is replaced; other characters outside the key rule stay. A key that already keeps the
// rule comes back unchanged.
QString AddEditMeasurementTypeScreen::dataKeyOf(const QString &typed) {
    return typed.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

// has_value() is read for the base before type is moved into type_, as bases are initialised
// before members.
AddEditMeasurementTypeScreen::AddEditMeasurementTypeScreen(MeasurementSet set,
                                                           std::optional<MeasurementType> type,
                                                           QWidget *parent)
    : MeasurementFormPage(QStringLiteral("addEditMeasurementTypeScreen"), kitIcon(KitIcon::ruler),
                          type.has_value(), parent),
      set_(std::move(set)), type_(std::move(type)) {
    FormController *fields = form();
    auto *notice = kit::named(new FormNotice({.message = set_.name, .icon = kitIcon(KitIcon::info)}),
                              "measurement-type-set");
    fields->addWidget(notice);
    // Static, so it is built once and the rule below can use it without a capture. Anchored at
    // both ends, it tests the whole text, while the input filter describes a single allowed
    // character.
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z0-9_]+$"));
    AppTextField *key = fields->addText(typeKeyField,
                                        {.label = QStringLiteral("Furaha xogta"),
                                         .icon = customer_icons::key(),
                                         .rule = [](const QString &text) -> std::optional<QString> {
                                             // Tested before the pattern, which an empty text
                                             // would fail too; the user is then asked for a key
                                             // instead of being told about its characters.
                                             if (text.trimmed().isEmpty())
                                                 return QStringLiteral("Fadlan geli magaca key-ga ah.");
                                             // "gacan_1" passes; "Gacan" fails for its capital and
                                             // "gacan dheer" for its space.
                                             if (!keyPattern.match(text).hasMatch())
                                                 return keyCharactersText;
                                             return std::nullopt;
                                         },
                                         .helper = keyCharactersText,
                                         .inputFilter = QRegularExpression(QStringLiteral("[a-z0-9_]"))},
                                        type_ ? type_->name : QString());
    // The same object name as the set form's field, so a lookup by it must start from the form
    // that is meant.
    key->setObjectName(QStringLiteral("measurement-name"));
    AppTextField *shown =
        fields->addText(typeDisplayField,
                        {.label = QStringLiteral("Magaca muuqanaya"),
                         .icon = customer_icons::textFields(),
                         .rule = FormController::notBlank(QStringLiteral("Fadlan geli magaca muuqanaya."))},
                        type_ ? type_->displayName : QString());
    shown->setObjectName(QStringLiteral("measurement-display"));
    // Both fields are named, so neither can be changed while a save runs.
    finishForm(QStringLiteral("Cabbir cusub"), QStringLiteral("Beddel nooca cabbirka"),
               {typeKeyField, typeDisplayField});
}

QCoro::Task<WriteOutcome> AddEditMeasurementTypeScreen::send(MeasurementProvider &provider) {
    // For text that has passed the field's rule this changes nothing; it keeps the sent key in one
    // form whatever the field holds.
    const QString dataKey = dataKeyOf(form()->text(typeKeyField));
    const QString displayName = form()->text(typeDisplayField); // as typed
    // Both calls take the display name first and the key second; as both are strings, swapping
    // them would still compile. The last argument differs: the type's own id for an update, the id
    // of its set for a new type.
    if (type_)
        return provider.updateMeasurementType(displayName, dataKey, type_->id);
    return provider.addMeasurementType(displayName, dataKey, set_.id);
}
