/*
 * Collects a kind and a message in a form and sends them through `Feedback::send`. The constructor
 * builds the form with no choices; `retranslate` supplies the titles and choices in the current
 * language. A choice is known by its position in `kinds()`, which `chosenType` turns back into the
 * wire value. `submit` validates, copies what it needs and gives the form controller a coroutine
 * to run, so the send itself doesn't touch the screen.
 */
#include "pages/settings/feedback_screen.h"

#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/settings/feedback.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_style.h"

#include <QPointer>
#include <QVBoxLayout>

const QString FeedbackScreen::typeField = QStringLiteral("feedback_type");
const QString FeedbackScreen::messageField = QStringLiteral("message");

namespace {

const QString feedbackTitle = QStringLiteral("Nala Wadaag Fikirkaaga");
const QString feedbackIntro =
    QStringLiteral("Talooyinkaagu waa noo muhiim! Ma doonaysaa inaad soo kordhiso fikrad cusub "
                   "mise cilad ayaad nala socodsiinaysaa?");
const QString feedbackEmptyMessage = QStringLiteral("Fadlan qor farriin.");

const KeptIcon feedbackIcon{"<path d='M4 4h16v12H8l-4 4z'/><path d='M12 7v4M12 13.5v.5'/>"};

// The send as the form's save: true once the service took it; its failures are raised.
QCoro::Task<bool> feedbackSent(QPointer<AuthProvider> auth, bool customer, QString type, QString message) {
    // The parameters are values, so they live in the coroutine's frame through the wait, even if
    // the screen is gone by then. `QPointer` turns null if the provider is destroyed.
    QCoro::Task<> sending = Feedback::send(std::move(auth), customer, std::move(type), std::move(message));
    co_await std::move(sending);
    co_return true;
}

} // namespace

const QList<FeedbackScreen::Kind> &FeedbackScreen::kinds() {
    // The order counts: positions here are the choice numbers of the form, and the first kind is
    // the default. Changing the order changes which kind is preselected.
    static const QList<Kind> list = {
        {QStringLiteral("Idea"), QStringLiteral("Fikrad Cusub (Idea)")},
        {QStringLiteral("Bug"), QStringLiteral("Cilad/Khalad (Bug)")},
        {QStringLiteral("General"), QStringLiteral("Su'aal/Guud (General)")},
    };
    return list;
}

FeedbackScreen::FeedbackScreen(bool isCustomer, QWidget *parent) : QWidget(parent), isCustomer_(isCustomer) {
    setObjectName(QStringLiteral("feedbackScreen"));
    FormPage::Params params;
    params.title = feedbackTitle;
    params.icon = feedbackIcon();
    params.formKey = new FormKey;
    params.sectionSubtitle = feedbackIntro;
    page_ = new FormPage(params, this);
    // The key must exist before the page that takes it, so it starts without an owner and is given
    // to the page here.
    params.formKey->setParent(page_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);

    form_ = new FormController(page_);
    form_->addChoice(typeField, {.label = QStringLiteral("Nooca Fikradda"), .icon = feedbackIcon()}, {}, 0);
    form_->addMultiline(messageField,
                        {.label = QStringLiteral("Fadlan halkan ku qor farriintaada..."),
                         .required = feedbackEmptyMessage,
                         .rule = [](const QString &text) -> std::optional<QString> {
                             // Blanks alone count as empty, so a message of three spaces is turned
                             // down. The trimming serves this check; the message itself goes out
                             // untrimmed.
                             if (text.trimmed().isEmpty())
                                 return feedbackEmptyMessage;
                             return std::nullopt;
                         }},
                        {}, 6);
    form_->setSubmit(QStringLiteral("Dir Fikradda"), [this] { submit(); });
    kit::bindTheme(this, [this] { retranslate(); });
}

void FeedbackScreen::retranslate() {
    // The form page shows its titles as given, and the choices as given: they follow the language here.
    FormPage::Params shown = page_->params();
    shown.title = appText(this, feedbackTitle);
    shown.sectionTitle = shown.title;
    shown.sectionSubtitle = appText(this, feedbackIntro);
    page_->setParams(shown);
    QList<AppChoiceField::Choice> choices;
    for (int index = 0; index < kinds().size(); ++index)
        choices.append({index, appText(this, kinds()[index].label)});
    form_->setChoices(typeField, choices);
}

QString FeedbackScreen::chosenType() const {
    // No choice counts as 0, and a number outside the list falls back to the first kind: 1 gives
    // "Bug", while none, -1 or 3 give "Idea".
    const qint64 index = form_->choice(typeField).value_or(0);
    return index >= 0 && index < kinds().size() ? kinds()[index].value : kinds().first().value;
}

void FeedbackScreen::submit() {
    if (!form_->validate())
        return;
    Registry *registry = Registry::of(this);
    // Without a registry the pointer is null, and the send still goes ahead with it.
    const QPointer<AuthProvider> auth = registry ? registry->read<AuthProvider>() : nullptr;
    const bool customer = isCustomer_;
    const QString type = chosenType();
    const QString message = form_->text(messageField);
    form_->submit(
        [auth, customer, type, message] { return feedbackSent(auth, customer, type, message); },
        {.successText = QStringLiteral("Waad ku mahadsan tahay fikirkaaga! Si guul leh ayaa loo diray."),
         .close = true,
         .failureToast = true,
         .failureFrame = QStringLiteral("Cilad ayaa dhacday: {v0}")});
}
