#include "pages/customers/measurement_type_screens.h"

#include "core/localization.h"
#include "data/customers/measurement_provider.h"
#include "pages/customers/customer_icons.h"
#include "pages/customers/measurement_page_support.h"
#include "ui/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_dialog.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/settings_app_bar.h"
#include "ui/kit/settings_form_page.h"
#include "ui/kit/settings_list_body.h"
#include "ui/kit/settings_record_card.h"
#include "ui/lists/floating_action_button.h"
#include "ui/navigator.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString typeKeyField = QStringLiteral("name");
const QString typeDisplayField = QStringLiteral("display_name");
const QString keyCharactersText = QStringLiteral("Isticmaal xarfo yaryar, nambaro iyo _ oo keliya.");
} // namespace

MeasurementTypeListScreen::MeasurementTypeListScreen(MeasurementSet set, QWidget *parent)
    : QWidget(parent), set_(std::move(set)) {
    setObjectName(QStringLiteral("measurementTypeListScreen"));
    setProperty("role", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    refreshButton_ = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    refreshButton_->setObjectName(QStringLiteral("measurement-types-refresh"));
    connect(refreshButton_, &QToolButton::clicked, this, [this] { body_->refresh(); });
    appBar_ = new SettingsAppBar({.actions = {refreshButton_}}, this);
    layout->addWidget(appBar_);
    body_ = new SettingsListBody({}, this);
    body_->setObjectName(QStringLiteral("measurement-types"));
    layout->addWidget(body_, 1);
    add_ = new FloatingActionButton(this);
    add_->setObjectName(QStringLiteral("measurement-type-add"));
    connect(add_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });

    measurements_ = watch<MeasurementProvider>(this, [this] { redraw(); });
    // The list follows every change of the search text: typed, pasted, deleted or cleared.
    connect(&search_, &TextController::textChanged, this, [this] { redraw(); });
    kit::bindTheme(this, [this] {
        appBar_->setParams(
            {.title = appText(this, QStringLiteral("Noocyada cabbirka")), .actions = {refreshButton_}});
        const QString refreshText = appText(this, QStringLiteral("Cusbooneysii"));
        refreshButton_->setToolTip(refreshText);
        refreshButton_->setAccessibleName(refreshText);
        add_->setContent(appText(this, QStringLiteral("Cabbir cusub")), kitIcon(KitIcon::add));
        redraw();
    });
}

void MeasurementTypeListScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    add_->place();
    if (started_)
        return;
    started_ = true;
    const QPointer<MeasurementTypeListScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->reload();
    });
}

QList<MeasurementType> MeasurementTypeListScreen::shownTypes() const {
    QList<MeasurementType> types;
    const MeasurementProvider *provider = measurements_;
    if (!provider)
        return types;
    const QString query = search_.text().trimmed().toLower();
    for (const Json &entry : provider->measurementTypes()) {
        try {
            const MeasurementType type = MeasurementType::fromJson(entry);
            if (query.isEmpty() || type.name.toLower().contains(query) ||
                type.displayName.toLower().contains(query))
                types.append(type);
        } catch (const ReplyShapeError &) {
            // A type without a usable id cannot be edited or deleted: it is not listed.
        }
    }
    return types;
}

void MeasurementTypeListScreen::redraw() {
    const MeasurementProvider *provider = measurements_;
    const QList<MeasurementType> types = shownTypes();
    SettingsListBody::Params params;
    params.searchController = &search_;
    params.onRefresh = [this] { return reload(); };
    params.loading = firstLoad_ || (provider && provider->isLoadingTypes());
    params.itemCount = static_cast<int>(types.size());
    params.itemBuilder = [this, types](int index) -> QWidget * {
        return index >= 0 && index < types.size() ? cardOf(types.at(index)) : nullptr;
    };
    params.emptyText = appText(this, QStringLiteral("Wax cabbir ah lama helin."));
    params.error = provider ? provider->typesError().value_or(QString()) : QString();
    params.notice = set_.name;
    body_->setParams(params);
}

QWidget *MeasurementTypeListScreen::cardOf(const MeasurementType &type) {
    auto *card = new SettingsRecordCard(
        {.title = type.displayName,
         .icon = customer_icons::ruler(),
         .subtitle = appText(this, QStringLiteral("Furaha xogta")) + QStringLiteral(": ") + type.name,
         .onEdit = [this, type] { openForm(type); },
         .onDelete = [this, type] { deleteType(type); }});
    card->setObjectName(QStringLiteral("measurement-type-%1").arg(type.id));
    return card;
}

QCoro::Task<> MeasurementTypeListScreen::reload() {
    const QPointer<MeasurementTypeListScreen> self(this);
    const std::optional<QString> token = measurement_pages::sessionToken(this);
    if (MeasurementProvider *provider = measurements_; provider && token)
        co_await provider->fetchMeasurementTypes(*token, set_.id);
    if (!self)
        co_return;
    self->firstLoad_ = false;
    self->redraw();
}

QCoro::Task<> MeasurementTypeListScreen::deleteType(MeasurementType type) {
    if (deleting_)
        co_return;
    deleting_ = true;
    const QPointer<MeasurementTypeListScreen> self(this);
    // The texts as named locals: a braced temporary inside a co_await expression is not safe with GCC 12.
    TextParams name;
    name.insert(QStringLiteral("name"), type.displayName);
    QString title = appText(this, QStringLiteral("Tirtir diiwaanka"));
    QString message = appText(this, QStringLiteral("Ma tirtirtaa cabbirka {name}?"), name);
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
        co_await provider->deleteMeasurementType(*token, type.id);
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

void MeasurementTypeListScreen::openForm(std::optional<MeasurementType> type) {
    // Not awaited: the holder's list already holds the change when the form closes.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new AddEditMeasurementTypeScreen(set_, std::move(type)));
}

QString AddEditMeasurementTypeScreen::dataKeyOf(const QString &typed) {
    return typed.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

AddEditMeasurementTypeScreen::AddEditMeasurementTypeScreen(MeasurementSet set,
                                                           std::optional<MeasurementType> type,
                                                           QWidget *parent)
    : QWidget(parent), set_(std::move(set)), type_(std::move(type)) {
    setObjectName(QStringLiteral("addEditMeasurementTypeScreen"));
    SettingsFormPage::Params params;
    params.icon = customer_icons::ruler();
    params.formKey = new FormKey;
    page_ = new SettingsFormPage(params, this);
    params.formKey->setParent(page_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);

    form_ = new FormController(page_);
    auto *notice = new FormNotice({.message = set_.name, .icon = kitIcon(KitIcon::info)});
    notice->setObjectName(QStringLiteral("measurement-type-set"));
    form_->addWidget(notice);
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z0-9_]+$"));
    AppTextField *key = form_->addText(typeKeyField,
                                       {.label = QStringLiteral("Furaha xogta"),
                                        .icon = customer_icons::key(),
                                        .rule = [](const QString &text) -> std::optional<QString> {
                                            if (text.trimmed().isEmpty())
                                                return QStringLiteral("Fadlan geli magaca key-ga ah.");
                                            if (!keyPattern.match(text).hasMatch())
                                                return keyCharactersText;
                                            return std::nullopt;
                                        },
                                        .helper = keyCharactersText,
                                        .inputFilter = QRegularExpression(QStringLiteral("[a-z0-9_]"))},
                                       type_ ? type_->name : QString());
    key->setObjectName(QStringLiteral("measurement-name"));
    AppTextField *shown = form_->addText(typeDisplayField,
                                         {.label = QStringLiteral("Magaca muuqanaya"),
                                          .icon = customer_icons::textFields(),
                                          .rule = [](const QString &text) -> std::optional<QString> {
                                              if (text.trimmed().isEmpty())
                                                  return QStringLiteral("Fadlan geli magaca muuqanaya.");
                                              return std::nullopt;
                                          }},
                                         type_ ? type_->displayName : QString());
    shown->setObjectName(QStringLiteral("measurement-display"));
    form_->setSubmit(isEditing() ? QStringLiteral("Keydi isbeddelka") : QStringLiteral("Keydi"),
                     [this] { save(); });
    kit::bindTheme(this, [this] {
        SettingsFormPage::Params titled = page_->params();
        titled.title = appText(this, isEditing() ? QStringLiteral("Beddel nooca cabbirka")
                                                 : QStringLiteral("Cabbir cusub"));
        page_->setParams(titled);
    });
    measurements_ = watch<MeasurementProvider>(this, [this] { refresh(); });
    refresh();
}

void AddEditMeasurementTypeScreen::refresh() {
    const MeasurementProvider *provider = measurements_;
    const bool busy = saving_ || (provider && provider->isLoadingTypes());
    // The service's messages only from this form's own first save on.
    form_->setFieldErrors(submitted_ && provider ? provider->fieldErrors() : std::nullopt);
    form_->setSaving(busy);
    form_->setReadOnly(typeKeyField, busy);
    form_->setReadOnly(typeDisplayField, busy);
    form_->setErrorText(error_);
}

QCoro::Task<> AddEditMeasurementTypeScreen::save() {
    if (saving_)
        co_return;
    if (!form_->validate())
        co_return;
    const std::optional<QString> token = measurement_pages::sessionToken(this);
    MeasurementProvider *provider = measurements_;
    if (!token || !provider)
        co_return;
    const QPointer<AddEditMeasurementTypeScreen> self(this);
    provider->clearErrors();
    saving_ = true;
    error_.clear();
    submitted_ = true;
    refresh();
    const QString dataKey = dataKeyOf(form_->text(typeKeyField));
    const QString displayName = form_->text(typeDisplayField); // as typed
    bool saved = false;
    std::exception_ptr failure;
    try {
        if (type_)
            saved = co_await provider->updateMeasurementType(displayName, dataKey, *token, type_->id);
        else
            saved = co_await provider->addMeasurementType(displayName, dataKey, set_.id, *token);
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
            holder && holder->typesError() ? *holder->typesError() : QStringLiteral("Cilad ayaa dhacday");
    }
    self->refresh();
    self->form_->focusFirstError();
}
