#include "pages/customers/customer_measurement_screen.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/customers/measurement.h"
#include "data/customers/measurement_provider.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"
#include "ui/navigation/navigator.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int measurementPagePadding = 16;
const QString valuesFailedText = QStringLiteral("Cabbirrada lama soo rari karin. Dib u tijaabi.");

// The value field that the service's message for the entry at `position` of a save is filed under.
QString measurementValueField(qsizetype position) {
    return QStringLiteral("measurements.%1.value").arg(position);
}

} // namespace

CustomerMeasurementScreen::CustomerMeasurementScreen(qint64 customerId, QString customerName, QWidget *parent)
    : QWidget(parent), customerId_(customerId), customerName_(std::move(customerName)) {
    setObjectName(QStringLiteral("customerMeasurementScreen"));
    setProperty("role", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    appBar_ = new PageAppBar({}, this);
    layout->addWidget(appBar_);

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(measurementPagePadding, measurementPagePadding, measurementPagePadding,
                               measurementPagePadding);
    column->setSpacing(16);
    layout->addWidget(body, 1);

    picker_ = new AppChoiceField({}, body);
    picker_->setObjectName(QStringLiteral("measurement-set-picker"));
    connect(picker_, &AppChoiceField::chosen, this, [this](qint64 id) { chooseSet(id); });
    column->addWidget(picker_);

    // The value area: one of the busy indicator, a centred message, the stored values' failure, or
    // the inputs.
    auto *area = new QWidget(body);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    loading_ = new AppLoading(28, area);
    loading_->setObjectName(QStringLiteral("measurement-values-loading"));
    areaLayout->addWidget(loading_, 1, Qt::AlignCenter);
    message_ = kit::wrappedLabel(area, "measurement-values-message");
    message_->setAlignment(Qt::AlignCenter);
    areaLayout->addWidget(message_, 1);
    valuesFailed_ = new BusinessEmptyState({}, area);
    valuesFailed_->setObjectName(QStringLiteral("measurement-values-failed"));
    areaLayout->addWidget(valuesFailed_, 1);
    inputsArea_ = new QScrollArea(area);
    inputsArea_->setObjectName(QStringLiteral("measurement-values"));
    inputsArea_->setWidgetResizable(true);
    inputsArea_->setFrameShape(QFrame::NoFrame);
    kit::styleScrollBars(inputsArea_);
    auto *inputs = new QWidget(inputsArea_);
    inputsLayout_ = new QVBoxLayout(inputs);
    inputsLayout_->setContentsMargins(0, 4, 4, 4);
    inputsLayout_->setSpacing(16);
    inputsLayout_->addStretch(1);
    inputsArea_->setWidget(inputs);
    areaLayout->addWidget(inputsArea_, 1);
    column->addWidget(area, 1);

    generalError_ = kit::wrappedLabel(body, "measurement-general-error");
    generalError_->setAlignment(Qt::AlignCenter);
    column->addWidget(generalError_);
    save_ = new AppButton({}, body);
    save_->setObjectName(QStringLiteral("measurement-save"));
    column->addWidget(save_);

    measurements_ = watch<MeasurementProvider>(this, [this] { refresh(); });
    kit::bindTheme(this, [this] { refresh(); });
}

AppTextField *CustomerMeasurementScreen::valueInput(qint64 typeId) const {
    for (const auto &[id, input] : inputs_)
        if (id == typeId)
            return input;
    return nullptr;
}

QList<qint64> CustomerMeasurementScreen::shownTypeIds() const {
    QList<qint64> ids;
    if (!inputsArea_->isVisible())
        return ids;
    for (int i = 0; i < inputsLayout_->count(); ++i) {
        QWidget *widget = inputsLayout_->itemAt(i)->widget();
        for (const auto &[id, input] : inputs_)
            if (input == widget)
                ids.append(id);
    }
    return ids;
}

void CustomerMeasurementScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    installBackGuard();
    if (started_)
        return;
    started_ = true;
    start();
}

// Opening: the token of the moment, the holder's types and customer slot emptied, the sets read.
void CustomerMeasurementScreen::start() {
    Registry *registry = Registry::of(this);
    AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    token_ = auth ? auth->token() : std::nullopt;
    MeasurementProvider *provider = measurements_;
    if (!provider)
        return;
    provider->clearTypes();
    provider->clearCustomerMeasurements();
    refresh();
    if (token_)
        provider->fetchMeasurementSets(*token_);
}

// Leaving by the back action empties the holder's types and customer slot again.
void CustomerMeasurementScreen::installBackGuard() {
    Navigator *navigator = Navigator::of(this);
    if (guarded_ || !navigator)
        return;
    const QPointer<CustomerMeasurementScreen> self(this);
    guarded_ = navigator->setPopGuard(this, [self] {
        if (self)
            self->leave();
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
    appBar_->setParams({.title = appText(this, QStringLiteral("Cabbirka: {v0}"), {{"v0", customerName_}})});
    const ColorScheme &colors = kit::colors(this);
    MeasurementProvider *provider = measurements_;
    if (!provider)
        return;
    // Types and values left in the holder by anyone else's loads count as not loaded here.
    const bool typesOwned = ownsTypes(*provider);
    const bool valuesOwned = ownsValues(*provider);
    const bool loadingValues = provider->isLoadingTypes() || provider->isLoadingCustomerMeasurements();
    const bool valuesFailed = valuesOwned && provider->customerMeasurementsFailed();

    AppChoiceField::Params picker = picker_->params();
    picker.choices.clear();
    for (const Json &entry : provider->measurementSets()) {
        try {
            const MeasurementSet set = MeasurementSet::fromJson(entry);
            picker.choices.append({set.id, set.name});
        } catch (const ReplyShapeError &) {
            // A set the page cannot read is not offered.
        }
    }
    picker.value = chosenSetId_;
    picker.enabled = !provider->isLoading();
    picker.hint = appText(this, provider->isLoading() ? QStringLiteral("Soo qaadista qaybaha...")
                                                      : QStringLiteral("Dooro Qaybta Cabbirka..."));
    picker.requiredMessage = appText(this, QStringLiteral("Fadlan dooro qaybta"));
    picker_->setParams(picker);

    if (!loadingValues && !valuesFailed && typesOwned && valuesOwned)
        prepareInputs(*provider);

    QList<qint64> typeOrder;
    const Json noTypes = Json::array();
    for (const Json &entry : typesOwned ? provider->measurementTypes() : noTypes) {
        try {
            typeOrder.append(MeasurementType::fromJson(entry).id);
        } catch (const ReplyShapeError &) {
            // A type the page cannot read gets no input.
        }
    }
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
                    kit::font(TextStyle::bodyLarge));
    message_->setText(message);
    valuesFailed_->setVisible(area == Area::ValuesFailed);
    valuesFailed_->setParams({.title = appText(this, valuesFailedText),
                              .icon = kitIcon(KitIcon::cloudOff),
                              .actionLabel = appText(this, QStringLiteral("Isku day mar kale")),
                              .onAction = [this] { retryValues(); }});
    inputsArea_->setVisible(area == Area::Inputs);
    placeInputs(typeOrder);

    // Each input shows the service's message for the position its value had in the last save.
    for (const auto &[id, input] : inputs_) {
        AppTextField::Params params = input->params();
        const qsizetype position = lastSentTypeIds_.indexOf(id);
        params.decoration.errorText =
            position < 0 ? QString()
                         : serviceFieldError(this, provider->fieldErrors(), measurementValueField(position))
                               .value_or(QString());
        input->setParams(params);
    }

    const bool hasFieldErrors = provider->fieldErrors() && !provider->fieldErrors()->empty();
    QString general;
    if (provider->errorMessage() && !hasFieldErrors)
        general = withoutExceptionPrefix(*provider->errorMessage(), ExceptionPrefix::every);
    kit::styleLabel(generalError_, colors.error, kit::font(TextStyle::bodyMedium));
    generalError_->setText(general);
    generalError_->setVisible(!general.isEmpty());

    const bool notLoadedHere = chosenSetId_ && (!typesOwned || !valuesOwned);
    const bool blocked = provider->isLoading() || loadingValues || valuesFailed || notLoadedHere;
    save_->setParams({.label = appText(this, QStringLiteral("Keydi Cabbirada")),
                      .onPressed = blocked ? std::function<void()>() : [this] { save(); },
                      .loading = provider->isLoading()});
}

// The inputs follow the holder's types: inputs of types no longer listed go (their texts kept for a
// return to their set), and each listed type without an input gets one holding its kept text, else
// the customer's stored value, else nothing. An existing input keeps what the user typed.
void CustomerMeasurementScreen::prepareInputs(const MeasurementProvider &provider) {
    QHash<qint64, QString> stored;
    for (const Json &entry : provider.customerMeasurements()) {
        try {
            const CustomerMeasurement value = CustomerMeasurement::fromJson(entry);
            stored.insert(value.measurementTypeId, value.value); // a later entry wins
        } catch (const ReplyShapeError &) {
            // A value the page cannot read fills nothing.
        }
    }
    QList<MeasurementType> types;
    for (const Json &entry : provider.measurementTypes()) {
        try {
            types.append(MeasurementType::fromJson(entry));
        } catch (const ReplyShapeError &) {
        }
    }
    const auto listed = [&types](qint64 id) {
        return std::any_of(types.begin(), types.end(), [id](const MeasurementType &t) { return t.id == id; });
    };
    for (auto it = inputs_.begin(); it != inputs_.end();) {
        if (listed(it->first)) {
            ++it;
            continue;
        }
        keptTexts_.insert(it->first, it->second->text());
        inputsLayout_->removeWidget(it->second);
        it->second->hide();
        it->second->deleteLater();
        it = inputs_.erase(it);
    }
    for (const MeasurementType &type : types) {
        if (AppTextField *existing = valueInput(type.id)) {
            AppTextField::Params params = existing->params();
            params.decoration.label = type.displayName;
            existing->setParams(params);
            continue;
        }
        auto *input = new AppTextField(
            {.decoration = {.label = type.displayName}, .inputHints = Qt::ImhFormattedNumbersOnly},
            inputsArea_->widget());
        input->setObjectName(QStringLiteral("measurement-value-%1").arg(type.id));
        const auto kept = keptTexts_.constFind(type.id);
        input->controller()->setText(kept != keptTexts_.constEnd() ? *kept : stored.value(type.id));
        inputs_.append({type.id, input});
    }
}

// The inputs in the order of the types; an input without a listed type takes no room.
void CustomerMeasurementScreen::placeInputs(const QList<qint64> &order) {
    QList<QWidget *> wanted;
    for (qint64 id : order)
        if (AppTextField *input = valueInput(id))
            wanted.append(input);
    QList<QWidget *> placed;
    for (int i = 0; i < inputsLayout_->count(); ++i)
        if (QWidget *widget = inputsLayout_->itemAt(i)->widget())
            placed.append(widget);
    if (placed != wanted) {
        for (QWidget *widget : placed)
            inputsLayout_->removeWidget(widget);
        for (int i = 0; i < wanted.size(); ++i)
            inputsLayout_->insertWidget(i, wanted.at(i));
    }
    for (const auto &[id, input] : inputs_)
        input->setVisible(wanted.contains(input));
}

void CustomerMeasurementScreen::chooseSet(qint64 setId) {
    MeasurementProvider *provider = measurements_;
    if (!token_ || !provider) {
        refresh(); // the picker shows what is chosen, which is still nothing
        return;
    }
    chosenSetId_ = setId;
    refresh();
    // Each load counts its generation up at once (before its first wait): the page remembers them.
    const QPointer<MeasurementProvider> holder(provider);
    provider->fetchMeasurementTypes(*token_, setId);
    if (!holder)
        return;
    typesAsked_ = holder->typesGeneration();
    provider->fetchCustomerMeasurements(*token_, customerId_);
    if (holder)
        valuesAsked_ = holder->customerGeneration();
}

void CustomerMeasurementScreen::retryValues() {
    MeasurementProvider *provider = measurements_;
    if (!provider || !token_)
        return;
    const QPointer<MeasurementProvider> holder(provider);
    provider->fetchCustomerMeasurements(*token_, customerId_);
    if (holder)
        valuesAsked_ = holder->customerGeneration();
}

bool CustomerMeasurementScreen::ownsTypes(const MeasurementProvider &provider) const {
    return typesAsked_ == provider.typesGeneration();
}

bool CustomerMeasurementScreen::ownsValues(const MeasurementProvider &provider) const {
    return valuesAsked_ == provider.customerGeneration();
}

QCoro::Task<> CustomerMeasurementScreen::save() {
    const QPointer<CustomerMeasurementScreen> self(this);
    MeasurementProvider *provider = measurements_;
    if (!provider || provider->isLoading() || provider->isLoadingTypes() ||
        provider->isLoadingCustomerMeasurements() || provider->customerMeasurementsFailed())
        co_return;
    if (!picker_->validate())
        co_return;
    // Only values this page loaded (or the user typed over them) are ever sent.
    if (!ownsTypes(*provider) || !ownsValues(*provider))
        co_return;
    if (!token_)
        co_return;
    if (inputs_.isEmpty()) {
        showGlobalSnackBar(QStringLiteral("Fadlan marka hore dooro qaybta cabbirka."));
        co_return;
    }
    provider->clearErrors();
    Json entries = Json::array();
    QList<qint64> sent;
    for (const auto &[id, input] : inputs_) {
        const QString value = input->text().trimmed();
        if (value.isEmpty())
            continue;
        entries.push_back(Json{{"type_id", id}, {"value", json::toStd(value)}});
        sent.append(id);
    }
    lastSentTypeIds_ = sent;
    Json body = Json::object();
    body["measurements"] = std::move(entries);
    const bool saved = co_await provider->saveMeasurements(customerId_, std::move(body), *token_);
    if (!self || !saved)
        co_return;
    showGlobalSnackBar(QStringLiteral("Si guul leh ayaa loo keydiyay cabbirada!"));
    // Closing after a save leaves the holder as the back action does.
    self->leave();
    if (Navigator *navigator = Navigator::of(self))
        navigator->pop();
}
