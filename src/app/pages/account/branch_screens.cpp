/*
 * Shows the branches of the business as a list and offers a form to add or change one. Both
 * screens watch BranchProvider and draw from it: the list asks it to fetch and delete, and the
 * form sends it a JSON body to create or update. The list hands a Branch to the form, which keeps
 * its own copy and its own position values until they are saved. Longer work runs as coroutines
 * launched through scope_, with flags that refuse a second run while one is under way.
 */
#include "pages/account/branch_screens.h"

#include "core/error_text.h"
#include "core/json_value.h"
#include "core/localization.h"
#include "data/account/branch_provider.h"
#include "data/write_outcome.h"
#include "ui/binding/session_open.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/frames/business_controls.h"
#include "ui/lists/catalogue_record_card.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/navigator.h"

#include <platform/position_source.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These keys name the form's fields and are used again to read their texts and lock them. The
// names in the saved JSON are written out separately in saveForm(), so changing a key here does
// not change what is sent.
const QString branchNameField = QStringLiteral("name");
const QString branchLocationField = QStringLiteral("location");
const QString branchPhoneField = QStringLiteral("phone");

QIcon branchCityIcon() {
    return outlineIcon(R"(<path d="M3 21h18M5 21V8l5-3v16M10 21V3l9 4v14"/>)"
                       R"(<path d="M13 9h3M13 13h3M13 17h3M7 11v.5M7 15v.5"/>)");
}

QIcon branchPhoneIcon() {
    return outlineIcon(R"(<rect x="6" y="2.5" width="12" height="19" rx="2.5"/>)"
                       R"(<path d="M10.5 18.5h3"/>)");
}

QIcon branchPinIcon() {
    return outlineIcon(R"(<path d="M12 21s-6.5-5.6-6.5-11a6.5 6.5 0 0 1 13 0c0 5.4-6.5 11-6.5 11z"/>)"
                       R"(<circle cx="12" cy="10" r="2.5"/>)");
}

QIcon branchNoPinIcon() {
    return outlineIcon(
        R"(<path d="M8 4.8A6.5 6.5 0 0 1 18.5 10c0 1.6-.6 3.3-1.4 4.8M14.8 17.6A30 30 0 0 1 12 21)"
        R"(s-6.5-5.6-6.5-11c0-.9.2-1.8.5-2.6M3 3l18 18"/>)");
}

QIcon branchLocateIcon() {
    return outlineIcon(R"(<circle cx="12" cy="12" r="7"/><circle cx="12" cy="12" r="2.5"/>)"
                       R"(<path d="M12 2v3M12 19v3M2 12h3M19 12h3"/>)");
}

} // namespace

BranchListScreen::BranchListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("branchListScreen"));
    kit::markAsPage(this);
    // Lets the page itself hold the keyboard focus, so that keyPressEvent() gets F5 when no
    // control inside has taken it.
    setFocusPolicy(Qt::StrongFocus);

    // A failed read is never shown as an empty list: with no branches held the failure takes the
    // list's place; over the branches still held it stands above them. An empty list shows nothing.
    shell_ = new ListPageShell({.title = QStringLiteral("Maaree Laamaha"),
                                .onRefresh = [this] { return reload(); },
                                .onRetry = [this] { scope_.launch(reload()); },
                                .retryLabel = QStringLiteral("Isku day mar kale"),
                                .rows = ListPageShell::Rows::widgets,
                                .searchable = false,
                                .emptyState = false,
                                .brandFooter = false},
                               nullptr, this);
    shell_->setObjectName(QStringLiteral("branches"));
    kit::column(this, 0)->addWidget(shell_);

    // The button is a sibling of the shell and stands outside the layout, floating over the rows.
    // That is why showEvent() places it and why it is raised again after the rows change.
    add_ = kit::named(new FloatingActionButton(this), "branch-add");
    add_->setContent(QString(), kitIcon(KitIcon::add));
    connect(add_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });

    // Watching starts once shell_ and add_ exist, because redraw() uses both and must not run
    // before them.
    branches_ = watch<BranchProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] {
        kit::setTip(add_, appText(this, QStringLiteral("Abuur Laan Cusub")));
        redraw();
    });
    // The search text is ignored and searchReloads is off, because this list has no search.
    // Reloads asked for by the shell end in the same reload() as F5 and the retry button.
    ListPageShell::Loads loads;
    loads.reload = [this](QString) { return reload(); };
    loads.searchReloads = false;
    shell_->bind(std::move(loads));
}

void BranchListScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    add_->place();
    add_->raise();
}

void BranchListScreen::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F5) {
        scope_.launch(reload());
        return;
    }
    QWidget::keyPressEvent(event);
}

// Goes through the rows the shell has built so far, so a branch whose card is not built yet is
// missing from the result.
QList<CatalogueRecordCard *> BranchListScreen::cards() const {
    QList<CatalogueRecordCard *> cards;
    for (QWidget *row : shell_->builtRows())
        if (auto *card = qobject_cast<CatalogueRecordCard *>(row))
            cards.append(card);
    return cards;
}

// Refresh, retry and F5 may come close together: the first sets refreshing_ and the others return
// at once without a second fetch. The flag is raised only after the session and provider checks,
// so an early return cannot leave it set.
QCoro::Task<> BranchListScreen::reload() {
    if (refreshing_)
        co_return;
    const bool inSession = sessionOpenFor(this);
    BranchProvider *provider = branches_;
    if (!inSession || !provider)
        co_return;
    refreshing_ = true;
    co_await scope_(provider->fetchBranches());
    refreshing_ = false;
}

// Takes the whole picture from the provider each time and keeps no state of its own, so it can be
// called after any change.
void BranchListScreen::redraw() {
    const BranchProvider *provider = branches_;
    const QList<Branch> branches = provider ? provider->branches() : QList<Branch>();
    ListPageShell::State state;
    // Loading counts only while no branches are held. A refresh over three known branches
    // therefore leaves their cards in place instead of swapping them for a progress sign.
    state.loading = provider && provider->isLoading() && branches.isEmpty();
    // During a first load the error of an earlier try is held back, so a retry does not show the
    // old failure beside its own progress.
    state.error = provider && !state.loading ? provider->loadError().value_or(QString()) : QString();
    ListPageShell::WidgetRows rows;
    rows.count = static_cast<int>(branches.size());
    // The builder takes its own copy of the list because the shell keeps it and may call it after
    // this method has returned. An index outside that copy gives no widget.
    rows.builder = [this, branches](int index) -> QWidget * {
        if (index < 0 || index >= branches.size())
            return nullptr;
        const Branch &branch = branches.at(index);
        // The location is the user's own text, looked up in the tables all the same as everywhere.
        const QString subtitle = branch.location ? appText(this, *branch.location)
                                                 : appText(this, QStringLiteral("Goob aan la cayimin"));
        // Both actions capture the branch by value, so a card goes on acting on the branch it was
        // drawn for even after the provider's list has changed.
        auto *card =
            new CatalogueRecordCard({.title = branch.name,
                                     .icon = kitIcon(KitIcon::store),
                                     .subtitle = subtitle,
                                     .onEdit = [this, branch] { openForm(branch); },
                                     .onDelete = [this, branch] { scope_.launch(deleteBranch(branch)); }});
        // The name comes from the id, not the row number, so it stays with the branch when others
        // are added or removed.
        card->setObjectName(QStringLiteral("branch-%1").arg(branch.id));
        return card;
    };
    shell_->setWidgetRows(std::move(rows), state);
    add_->raise();
}

// The branch is taken by value because the coroutine outlives the call that launched it and still
// needs the branch after the dialog closes.
QCoro::Task<> BranchListScreen::deleteBranch(Branch branch) {
    // Named locals: a braced temporary inside a co_await expression is not safe with GCC 12.
    TextParams name;
    name.insert(QStringLiteral("v0"), branch.name);
    QString title = appText(this, QStringLiteral("Ma Hubtaa?"));
    QString message = appText(this, QStringLiteral("Ma hubtaa inaad tirtirto laanta \"{v0}\"?"), name);
    QString yes = appText(this, QStringLiteral("Haa"));
    QString no = appText(this, QStringLiteral("Maya"));
    QCoro::Task<bool> asked =
        AppDialog::confirm(this, std::move(title), std::move(message), std::move(yes), std::move(no), true);
    const bool confirmed = co_await scope_(std::move(asked));
    if (!confirmed)
        co_return;
    BranchProvider *provider = branches_;
    const bool inSession = sessionOpenFor(this);
    // The dialog may stay open for a long time, so everything is checked again after the answer.
    // If the session has closed, or a refresh has taken the branch out of the list, nothing is
    // sent.
    if (!provider || !inSession || !provider->branches().contains(branch))
        co_return;
    // The outcome is told whenever the page is still open, also when the list has become empty.
    const WriteOutcome outcome = co_await scope_(provider->deleteBranch(branch.id));
    if (outcome.isSaved())
        showGlobalSnackBar(QStringLiteral("Laanta si guul leh ayaa loo tirtiray"));
    else if (outcome.kind != WriteOutcome::Kind::dropped)
        showGlobalSnackBar(withoutExceptionPrefix(outcome.text, ExceptionPrefix::every), true);
}

void BranchListScreen::openForm(std::optional<Branch> branch) {
    // Not awaited: the holder reads the list again after each save.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new AddEditBranchScreen(std::move(branch)));
}

// One form serves both cases: with a branch the fields and the position start from its values,
// without one they start empty. The position is not a form field; it lives in latitude_ and
// longitude_ and is shown by the notice.
AddEditBranchScreen::AddEditBranchScreen(std::optional<Branch> branch, QWidget *parent)
    : QWidget(parent), branch_(std::move(branch)) {
    setObjectName(QStringLiteral("addEditBranchScreen"));
    if (branch_) {
        latitude_ = branch_->latitude;
        longitude_ = branch_->longitude;
    }
    page_ = FormPage::fillScreen(this, kitIcon(KitIcon::store));
    page_->setSourceTitles(isEditing() ? QStringLiteral("Beddel laanta") : QStringLiteral("Laan cusub"));

    form_ = new FormController(page_);
    AppTextField *name =
        form_->addText(branchNameField,
                       {.label = QStringLiteral("Magaca Laanta"),
                        .icon = kitIcon(KitIcon::store),
                        .rule = FormController::notBlank(QStringLiteral("Fadlan geli magaca laanta."))},
                       branch_ ? branch_->name : QString());
    name->setObjectName(QStringLiteral("branch-name"));
    AppTextField *location = form_->addText(
        branchLocationField, {.label = QStringLiteral("Goobta (Ikhtiyaari)"), .icon = branchCityIcon()},
        branch_ ? branch_->location.value_or(QString()) : QString());
    location->setObjectName(QStringLiteral("branch-location"));
    AppTextField *phone = form_->addText(
        branchPhoneField,
        {.label = QStringLiteral("WhatsApp *"),
         .icon = branchPhoneIcon(),
         .rule = FormController::notBlank(QStringLiteral("Fadlan geli nambarka WhatsApp ee laanta")),
         .helper = QStringLiteral("Telefoonka WhatsApp (Qasab) *"),
         .inputHints = Qt::ImhDialableCharactersOnly},
        branch_ ? branch_->phone.value_or(QString()) : QString());
    phone->setObjectName(QStringLiteral("branch-phone"));
    notice_ = kit::named(new FormNotice({}), "branch-position");
    form_->addWidget(notice_);
    locate_ = kit::named(kit::outlinedButton(QString(), branchLocateIcon()), "branch-locate");
    connect(locate_, &QPushButton::clicked, this, [this] { scope_.launch(fetchLocation()); });
    form_->addWidget(locate_);
    form_->setSubmit(isEditing() ? QStringLiteral("Keydi isbeddelka") : QStringLiteral("Keydi Laanta"),
                     [this] { saveForm(); });
    connect(form_, &FormController::submittingChanged, this, [this] { refresh(); });

    branches_ = watch<BranchProvider>(this, [this] { refresh(); });
    kit::bindTheme(this, [this] { refresh(); });
    refresh();
}

// Sending and locating count as one busy state. Each would otherwise be able to change or read the
// position while the other is still at work.
bool AddEditBranchScreen::isBusy() const { return form_->isSubmitting() || locating_; }

// The one place where the controls take their state from the fields of the class, so whoever
// changes locating_ or the position calls it afterwards. While busy the texts are read-only and
// the locate button is off.
void AddEditBranchScreen::refresh() {
    const bool busy = isBusy();
    form_->setSaving(busy);
    for (const QString &field : {branchNameField, branchLocationField, branchPhoneField})
        form_->setReadOnly(field, busy);
    // Half a position counts as none, the same rule that saveForm() uses for sending.
    const bool hasPosition = latitude_ && longitude_;
    if (hasPosition) {
        // Four decimals are for display alone: 2.046934 is shown as 2.0469, while the saved body
        // carries the full value.
        notice_->setParams(
            {.message = appText(this, QStringLiteral("GPS: {lat}, {lng}"),
                                {{QStringLiteral("lat"), QString::number(*latitude_, 'f', 4)},
                                 {QStringLiteral("lng"), QString::number(*longitude_, 'f', 4)}}),
             .icon = branchPinIcon()});
    } else {
        notice_->setParams({.message = appText(this, QStringLiteral("Ma jirto goob (GPS) la keydiyay")),
                            .icon = branchNoPinIcon()});
    }
    locate_->setText(
        appText(this, hasPosition ? QStringLiteral("Beddel GPS-ka") : QStringLiteral("Soo qaado GPS")));
    locate_->setEnabled(!busy);
}

// Runs in three steps: the permission, the reading, then the outcome. Either `found` is set or
// `failure` holds a text, and both cases meet at the end, where the form is released. A position
// from before stays in place when the new reading fails.
QCoro::Task<> AddEditBranchScreen::fetchLocation() {
    if (form_->isSubmitting() || locating_)
        co_return;
    locating_ = true;
    refresh();
    // The shared pointer lives in the coroutine, so the source stays alive through all the waits
    // below.
    const std::shared_ptr<PositionSource> source = positionSource();
    QString failure;
    std::optional<Position> found;
    // The user is asked only when the first check says denied, and only once in a run. The answer
    // replaces the first result, so both refusals are then judged by the same code below.
    PositionPermission permission = co_await scope_(source->checkPermission());
    if (permission == PositionPermission::denied)
        permission = co_await scope_(source->requestPermission());
    if (permission == PositionPermission::denied) {
        failure = QStringLiteral("Fadlan fasax GPS-ka.");
    } else if (permission == PositionPermission::deniedForever) {
        failure = QStringLiteral("Location-ka waa la xiray gabi ahaanba.");
    } else {
        PositionRequest request;
        request.highAccuracy = true;
        request.distanceFilterMetres = 0;
        request.timeout = std::chrono::milliseconds(positionTimeoutMs);
        const PositionReading reading = co_await scope_(source->currentPosition(request));
        if (reading.position)
            found = reading.position;
        else if (reading.failure == PositionReading::Failure::denied)
            failure = QStringLiteral("Fadlan fasax GPS-ka.");
        else
            failure = QStringLiteral("GPS lama helin. Isku day mar kale.");
    }
    // Both values are replaced together, so latitude and longitude come from the same reading.
    // They stay in the form until the user saves.
    if (found) {
        latitude_ = found->latitude;
        longitude_ = found->longitude;
        showGlobalSnackBar(QStringLiteral("GPS si guul leh ayaa loo qabtay!"));
    } else {
        showGlobalSnackBar(withoutExceptionPrefix(failure, ExceptionPrefix::every), true);
    }
    // Cleared before refresh(), which reads it through isBusy(); in the other order the form would
    // stay locked.
    locating_ = false;
    refresh();
}

// Refuses while a position is being fetched, since the body would otherwise carry the position
// from before the reading. It also does nothing without an open session or a provider.
void AddEditBranchScreen::saveForm() {
    if (locating_ || !sessionOpenFor(this))
        return;
    BranchProvider *provider = branches_;
    if (!provider)
        return;
    // The texts exactly as typed: blanks around them are the user's.
    Json body = Json::object();
    body["name"] = form_->text(branchNameField).toStdString();
    body["location"] = form_->text(branchLocationField).toStdString();
    body["phone"] = form_->text(branchPhoneField).toStdString();
    // The two keys are left out when there is no full position. On an edited branch the position
    // loaded by the constructor is sent back unchanged unless a new one was fetched.
    if (latitude_ && longitude_) {
        body["latitude"] = *latitude_;
        body["longitude"] = *longitude_;
    }
    // The id alone decides between update and create. It is copied into the function below
    // together with the body, because the form may run that function after this method has
    // returned.
    const std::optional<qint64> id = branch_ ? std::optional<qint64>(branch_->id) : std::nullopt;
    form_->submit([provider, id,
                   body] { return id ? provider->updateBranch(*id, body) : provider->createBranch(body); },
                  {.successText = QStringLiteral("Guul ayaa lagu keydiyay")});
}
