/*
 * Lists the measurement sets as cards and holds the form that adds or renames one. Both work on
 * one MeasurementProvider: the list only reads what the provider holds, and fetch and deleteSet
 * change it there, after which the watch set up in the constructor calls redraw. A card's tap
 * pushes the type list of its set, while its edit action and the add action push the form. The
 * form leaves the save flow to its base, which asks send for the request.
 */
#include "pages/customers/measurement_set_screens.h"

#include "core/localization.h"
#include "data/customers/measurement_provider.h"
#include "pages/customers/customer_icons.h"
#include "pages/customers/measurement_type_screens.h"
#include "ui/binding/session_open.h"
#include "ui/forms/form_controller.h"
#include "ui/lists/catalogue_record_card.h"
#include "ui/navigation/navigator.h"

#include <QPointer>

namespace {
// Both the key under which the form holds the field and the one send reads it by; the service's
// message for "name" finds its field through it.
const QString setNameField = QStringLiteral("name");
} // namespace

MeasurementSetListScreen::MeasurementSetListScreen(QWidget *parent)
    : CatalogueListPage({.pageName = QStringLiteral("measurementSetListScreen"),
                         .refreshName = QStringLiteral("measurement-sets-refresh"),
                         .bodyName = QStringLiteral("measurement-sets"),
                         .addName = QStringLiteral("measurement-set-add")},
                        parent) {
    measurements_ = watch<MeasurementProvider>(this, [this] { redraw(); });
    bindTexts(QStringLiteral("Qaybaha cabbirrada"), QStringLiteral("Qayb cabbir cusub"));
}

// Matches a part of the name, ignoring case: a search of " Shaa " becomes "shaa" and finds
// "Shaati". Without a provider the list is empty.
QList<MeasurementSet> MeasurementSetListScreen::shownSets() const {
    QList<MeasurementSet> sets;
    const MeasurementProvider *provider = measurements_;
    if (!provider)
        return sets;
    // Trimmed so that a search of blanks alone counts as no search and shows every set, not just
    // names that hold a blank.
    const QString query = searchText().trimmed().toLower();
    for (const MeasurementSet &set : provider->sets())
        if (query.isEmpty() || set.name.toLower().contains(query))
            sets.append(set);
    return sets;
}

// Builds the parameters anew on every call. A missing provider counts as not loading, without sets
// and without an error.
void MeasurementSetListScreen::redraw() {
    const MeasurementProvider *provider = measurements_;
    Rows params = bodyParams(provider && provider->isLoading());
    setRows(params, shownSets(), [this](const MeasurementSet &set) { return cardOf(set); });
    params.emptyText = appText(this, QStringLiteral("Wax qaybo cabbir ah lama helin."));
    params.error = provider ? provider->errorMessage().value_or(QString()) : QString();
    // Last, as the rows, the empty text and the error must all be in params by now.
    showRows(params);
}

// The callbacks hold their own copy of the set, so they don't depend on the reference passed in or
// on the provider's list staying as it is.
QWidget *MeasurementSetListScreen::cardOf(const MeasurementSet &set) {
    auto *card = new CatalogueRecordCard({.title = set.name,
                                          .icon = customer_icons::garment(),
                                          .onTap =
                                              [this, set] {
                                                  // The new screen is made only when there is a
                                                  // navigator to take it, so no widget is left without
                                                  // an owner.
                                                  if (Navigator *navigator = Navigator::of(this))
                                                      navigator->push(new MeasurementTypeListScreen(set));
                                              },
                                          .onEdit = [this, set] { openForm(set); },
                                          .onDelete = [this, set] { deleteSet(set); }});
    card->setObjectName(QStringLiteral("measurement-set-%1").arg(set.id));
    return card;
}

// Ends when the provider's fetch ends. Without a provider or an open session it ends at once and
// asks for nothing.
QCoro::Task<> MeasurementSetListScreen::fetch() {
    const bool inSession = sessionOpenFor(this);
    if (MeasurementProvider *provider = measurements_; provider && inSession)
        co_await provider->fetchMeasurementSets();
}

// Not a coroutine: it reads all it needs from the set before it returns the task of
// confirmDeletion, so the reference need not live longer.
QCoro::Task<> MeasurementSetListScreen::deleteSet(const MeasurementSet &set) {
    QString message = appText(this,
                              QStringLiteral("Ma tirtirtaa qaybta {name}? Dhammaan noocyada cabbirka ee hoos "
                                             "yimaada waa la tirtiri doonaa."),
                              {{QStringLiteral("name"), set.name}});
    const QPointer<MeasurementSetListScreen> self(this);
    // Copied, as the request starts later, when the card that held the set may be gone.
    const qint64 id = set.id;
    // Run once the user has confirmed, the page still shown.
    return confirmDeletion(std::move(message), [self, id]() -> std::optional<QCoro::Task<>> {
        // Session and provider are looked up at confirmation, since either may have changed while
        // the question was open. Returning nullopt starts no request.
        const bool inSession = sessionOpenFor(self);
        MeasurementProvider *provider = self->measurements_;
        if (!inSession || !provider)
            return std::nullopt;
        return provider->deleteMeasurementSet(id);
    });
}

void MeasurementSetListScreen::openForm(std::optional<MeasurementSet> set) {
    // Not awaited: the holder's list already holds the change when the form closes.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new AddEditMeasurementSetScreen(std::move(set)));
}

// The base is initialised before set_, so has_value() is read before the set is moved. The body
// must then use set_, not set.
AddEditMeasurementSetScreen::AddEditMeasurementSetScreen(std::optional<MeasurementSet> set, QWidget *parent)
    : MeasurementFormPage(QStringLiteral("addEditMeasurementSetScreen"), customer_icons::garment(),
                          set.has_value(), parent),
      set_(std::move(set)) {
    AppTextField *name =
        form()->addText(setNameField,
                        {.label = QStringLiteral("Magaca qaybta cabbirka"),
                         .icon = customer_icons::garment(),
                         .rule = FormController::notBlank(QStringLiteral("Fadlan geli magaca qaybta."))},
                        set_ ? set_->name : QString());
    name->setObjectName(QStringLiteral("measurement-name"));
    // Comes after the field is added, because it names the field to lock during a save.
    finishForm(QStringLiteral("Qayb cabbir cusub"), QStringLiteral("Beddel qaybta cabbirka"), {setNameField});
}

QCoro::Task<WriteOutcome> AddEditMeasurementSetScreen::send(MeasurementProvider &provider) {
    const QString name = form()->text(setNameField); // as typed
    // The same presence of a set gave the base its editing flag, so the title shown and the
    // request sent agree.
    if (set_)
        return provider.updateMeasurementSet(name, set_->id);
    return provider.addMeasurementSet(name);
}
