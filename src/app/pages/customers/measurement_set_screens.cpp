#include "pages/customers/measurement_set_screens.h"

#include "core/localization.h"
#include "data/customers/measurement_provider.h"
#include "pages/customers/customer_icons.h"
#include "pages/customers/measurement_page_support.h"
#include "pages/customers/measurement_type_screens.h"
#include "ui/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_dialog.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/settings_app_bar.h"
#include "ui/kit/settings_form_page.h"
#include "ui/kit/settings_list_body.h"
#include "ui/kit/settings_record_card.h"
#include "ui/lists/floating_action_button.h"
#include "ui/navigator.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString setNameField = QStringLiteral("name");
} // namespace

MeasurementSetListScreen::MeasurementSetListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("measurementSetListScreen"));
    setProperty("role", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    refreshButton_ = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    refreshButton_->setObjectName(QStringLiteral("measurement-sets-refresh"));
    connect(refreshButton_, &QToolButton::clicked, this, [this] { body_->refresh(); });
    appBar_ = new SettingsAppBar({.actions = {refreshButton_}}, this);
    layout->addWidget(appBar_);
    body_ = new SettingsListBody({}, this);
    body_->setObjectName(QStringLiteral("measurement-sets"));
    layout->addWidget(body_, 1);
    add_ = new FloatingActionButton(this);
    add_->setObjectName(QStringLiteral("measurement-set-add"));
    connect(add_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });

    measurements_ = watch<MeasurementProvider>(this, [this] { redraw(); });
    // The list follows every change of the search text: typed, pasted, deleted or cleared.
    connect(&search_, &TextController::textChanged, this, [this] { redraw(); });
    kit::bindTheme(this, [this] {
        appBar_->setParams(
            {.title = appText(this, QStringLiteral("Qaybaha cabbirrada")), .actions = {refreshButton_}});
        const QString refreshText = appText(this, QStringLiteral("Cusbooneysii"));
        refreshButton_->setToolTip(refreshText);
        refreshButton_->setAccessibleName(refreshText);
        add_->setContent(appText(this, QStringLiteral("Qayb cabbir cusub")), kitIcon(KitIcon::add));
        redraw();
    });
}

void MeasurementSetListScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    add_->place();
    if (started_)
        return;
    started_ = true;
    // The first read, once the page has been laid out.
    const QPointer<MeasurementSetListScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->reload();
    });
}

QList<MeasurementSet> MeasurementSetListScreen::shownSets() const {
    QList<MeasurementSet> sets;
    const MeasurementProvider *provider = measurements_;
    if (!provider)
        return sets;
    const QString query = search_.text().trimmed().toLower();
    for (const Json &entry : provider->measurementSets()) {
        try {
            const MeasurementSet set = MeasurementSet::fromJson(entry);
            if (query.isEmpty() || set.name.toLower().contains(query))
                sets.append(set);
        } catch (const ReplyShapeError &) {
            // A set without a usable id cannot be opened, edited or deleted: it is not listed.
        }
    }
    return sets;
}

void MeasurementSetListScreen::redraw() {
    const MeasurementProvider *provider = measurements_;
    const QList<MeasurementSet> sets = shownSets();
    SettingsListBody::Params params;
    params.searchController = &search_;
    params.onRefresh = [this] { return reload(); };
    params.loading = firstLoad_ || (provider && provider->isLoading());
    params.itemCount = static_cast<int>(sets.size());
    params.itemBuilder = [this, sets](int index) -> QWidget * {
        return index >= 0 && index < sets.size() ? cardOf(sets.at(index)) : nullptr;
    };
    params.emptyText = appText(this, QStringLiteral("Wax qaybo cabbir ah lama helin."));
    params.error = provider ? provider->errorMessage().value_or(QString()) : QString();
    body_->setParams(params);
}

QWidget *MeasurementSetListScreen::cardOf(const MeasurementSet &set) {
    auto *card = new SettingsRecordCard({.title = set.name,
                                         .icon = customer_icons::garment(),
                                         .onTap = [this, set] { openTypes(set); },
                                         .onEdit = [this, set] { openForm(set); },
                                         .onDelete = [this, set] { deleteSet(set); }});
    card->setObjectName(QStringLiteral("measurement-set-%1").arg(set.id));
    return card;
}

QCoro::Task<> MeasurementSetListScreen::reload() {
    const QPointer<MeasurementSetListScreen> self(this);
    const std::optional<QString> token = measurement_pages::sessionToken(this);
    if (MeasurementProvider *provider = measurements_; provider && token)
        co_await provider->fetchMeasurementSets(*token);
    if (!self)
        co_return;
    self->firstLoad_ = false;
    self->redraw();
}

QCoro::Task<> MeasurementSetListScreen::deleteSet(MeasurementSet set) {
    if (deleting_)
        co_return;
    deleting_ = true;
    const QPointer<MeasurementSetListScreen> self(this);
    // The texts as named locals: a braced temporary inside a co_await expression is not safe with GCC 12.
    TextParams name;
    name.insert(QStringLiteral("name"), set.name);
    QString title = appText(this, QStringLiteral("Tirtir diiwaanka"));
    QString message = appText(this,
                              QStringLiteral("Ma tirtirtaa qaybta {name}? Dhammaan noocyada cabbirka ee hoos "
                                             "yimaada waa la tirtiri doonaa."),
                              name);
    QString yes = appText(this, QStringLiteral("Haa, Tirtir"));
    QString no = appText(this, QStringLiteral("Maya"));
    const bool confirmed = co_await AppDialog::confirm(this, std::move(title), std::move(message),
                                                       std::move(yes), std::move(no));
    if (!self)
        co_return;
    const std::optional<QString> token = measurement_pages::sessionToken(self);
    MeasurementProvider *provider = self->measurements_;
    if (!confirmed || !token || !provider) {
        self->deleting_ = false;
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await provider->deleteMeasurementSet(set.id, *token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->deleting_ = false;
    if (!failure) {
        showGlobalSnackBar(QStringLiteral("Si guul leh ayaa loo tirtiray."));
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ApiRequestCancelled &) {
        co_return; // the account changed meanwhile
    } catch (...) {
    }
    showGlobalSnackBar(measurement_pages::failureText(failure), true);
}

void MeasurementSetListScreen::openForm(std::optional<MeasurementSet> set) {
    // Not awaited: the holder's list already holds the change when the form closes.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new AddEditMeasurementSetScreen(std::move(set)));
}

void MeasurementSetListScreen::openTypes(const MeasurementSet &set) {
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new MeasurementTypeListScreen(set));
}

AddEditMeasurementSetScreen::AddEditMeasurementSetScreen(std::optional<MeasurementSet> set, QWidget *parent)
    : QWidget(parent), set_(std::move(set)) {
    setObjectName(QStringLiteral("addEditMeasurementSetScreen"));
    SettingsFormPage::Params params;
    params.icon = customer_icons::garment();
    params.formKey = new FormKey;
    page_ = new SettingsFormPage(params, this);
    params.formKey->setParent(page_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);

    form_ = new FormController(page_);
    AppTextField *name = form_->addText(setNameField,
                                        {.label = QStringLiteral("Magaca qaybta cabbirka"),
                                         .icon = customer_icons::garment(),
                                         .rule = [](const QString &text) -> std::optional<QString> {
                                             if (text.trimmed().isEmpty())
                                                 return QStringLiteral("Fadlan geli magaca qaybta.");
                                             return std::nullopt;
                                         }},
                                        set_ ? set_->name : QString());
    name->setObjectName(QStringLiteral("measurement-name"));
    form_->setSubmit(isEditing() ? QStringLiteral("Keydi isbeddelka") : QStringLiteral("Keydi"),
                     [this] { save(); });
    kit::bindTheme(this, [this] {
        // The form page shows its title as given: it follows the language here.
        SettingsFormPage::Params shown = page_->params();
        shown.title = appText(this, isEditing() ? QStringLiteral("Beddel qaybta cabbirka")
                                                : QStringLiteral("Qayb cabbir cusub"));
        page_->setParams(shown);
    });
    measurements_ = watch<MeasurementProvider>(this, [this] { refresh(); });
    refresh();
}

void AddEditMeasurementSetScreen::refresh() {
    const MeasurementProvider *provider = measurements_;
    const bool busy = saving_ || (provider && provider->isLoading());
    // The service's messages only from this form's own first save on.
    form_->setFieldErrors(submitted_ && provider ? provider->fieldErrors() : std::nullopt);
    form_->setSaving(busy);
    form_->setReadOnly(setNameField, busy);
    form_->setErrorText(error_);
}

QCoro::Task<> AddEditMeasurementSetScreen::save() {
    if (saving_)
        co_return;
    if (!form_->validate())
        co_return;
    const std::optional<QString> token = measurement_pages::sessionToken(this);
    MeasurementProvider *provider = measurements_;
    if (!token || !provider)
        co_return;
    const QPointer<AddEditMeasurementSetScreen> self(this);
    provider->clearErrors();
    saving_ = true;
    error_.clear();
    submitted_ = true;
    refresh();
    const QString name = form_->text(setNameField); // as typed
    bool saved = false;
    std::exception_ptr failure;
    try {
        if (set_)
            saved = co_await provider->updateMeasurementSet(name, set_->id, *token);
        else
            saved = co_await provider->addMeasurementSet(name, *token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->saving_ = false;
    if (failure) {
        self->error_ = measurement_pages::failureText(failure);
    } else if (saved) {
        showGlobalSnackBar(self->isEditing() ? QStringLiteral("Si guul leh ayaa loo cusbooneysiiyey!")
                                             : QStringLiteral("Si guul leh ayaa loo abuuray!"));
        self->refresh();
        if (Navigator *navigator = Navigator::of(self))
            navigator->pop(QVariant(true));
        co_return;
    } else {
        const MeasurementProvider *holder = self->measurements_;
        self->error_ =
            holder && holder->errorMessage() ? *holder->errorMessage() : QStringLiteral("Cilad ayaa dhacday");
    }
    self->refresh();
    self->form_->focusFirstError();
}
