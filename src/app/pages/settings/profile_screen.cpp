/*
 * Edits the business details of the signed-in user. `fill` copies the user record into the fields
 * on first show, and `submitForm` sends them back through `AuthProvider::updateProfile`. Changes
 * of the provider run `refresh`, which passes on its field errors and busy state but leaves the
 * typed values alone. The `gender_focus` value is a choice number in the form and a string on the
 * wire; `focusValues` links the two by position.
 */
#include "pages/settings/profile_screen.h"

#include "core/api_client.h"
#include "core/json_value.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/frames/account_surface.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

const QString ProfileScreen::phoneField = QStringLiteral("owner_phone");
const QString ProfileScreen::businessField = QStringLiteral("business_name");
const QString ProfileScreen::ownerField = QStringLiteral("owner_name");
const QString ProfileScreen::focusField = QStringLiteral("gender_focus");
// The order must match the choice numbers set in the constructor's theme hook: 0 is "both", 1 is
// "men", 2 is "women". Reordering one side alone would save a different value from the one shown.
const QStringList ProfileScreen::focusValues{QStringLiteral("both"), QStringLiteral("men"),
                                             QStringLiteral("women")};

namespace {

// The profile call as the form's save. A failure the service told is said as the form's one line, its
// field messages kept under their fields.
QCoro::Task<WriteOutcome> profileSaved(QPointer<AuthProvider> auth, Json body, QString failure) {
    // The provider may be gone by the time this runs; nothing is sent then.
    if (!auth)
        co_return WriteOutcome::dropped();
    QCoro::Task<WriteOutcome> saving = auth->updateProfile(std::move(body));
    WriteOutcome outcome = co_await std::move(saving);
    // Both kinds are brought to `failed` with the same general line, so the outcome's own message
    // gives way to it. Other outcomes pass through unchanged.
    if (outcome.kind == WriteOutcome::Kind::failed || outcome.kind == WriteOutcome::Kind::refused)
        outcome = {WriteOutcome::Kind::failed, failure, outcome.fieldErrors};
    co_return outcome;
}

// Makes a heading without text; the constructor's theme hook sets the text in the current
// language, so a new heading needs a line there as well.
QLabel *profileHeading(QWidget *parent) {
    auto *heading = kit::plainLabel(parent);
    heading->setFont(kit::font(TextStyle::titleMedium, 700));
    return heading;
}

} // namespace

ProfileScreen::ProfileScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profileScreen"));
    FormPage::Params params;
    params.icon = kitIcon(KitIcon::person);
    params.formKey = new FormKey;
    // Starts without a parent because the surface around it doesn't exist yet; it is handed over
    // as the surface's child below.
    page_ = new FormPage(params, nullptr);
    params.formKey->setParent(page_);
    surface_ = new AccountSurface({.child = page_}, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface_);

    form_ = new FormController(page_);
    QLabel *loginHeading = profileHeading(nullptr);
    loginHeading->setObjectName(QStringLiteral("profileLoginHeading"));
    form_->addWidget(loginHeading);
    form_->addText(phoneField, {.label = QStringLiteral("Taleefanka Login-ka (Lama beddeli karo)"),
                                .icon = kitIcon(KitIcon::phone),
                                .readOnly = true});
    // A read-only field can still take the focus; disabling it rules that out too.
    form_->textField(phoneField)->setEnabled(false);
    QLabel *businessHeading = profileHeading(nullptr);
    businessHeading->setObjectName(QStringLiteral("profileBusinessHeading"));
    form_->addWidget(businessHeading);
    // Lengths only: a name of blanks passes and is sent as typed.
    form_->addText(businessField, {.label = QStringLiteral("Magaca Ganacsiga"),
                                   .icon = kitIcon(KitIcon::store),
                                   .required = QStringLiteral("Fadlan geli magaca ganacsiga")});
    form_->addText(ownerField, {.label = QStringLiteral("Magaca Milkiilaha (Business Owner)"),
                                .icon = kitIcon(KitIcon::person),
                                .required = QStringLiteral("Fadlan geli magaca milkiilaha")});
    // Starts with no choice, so a user whose record has no known focus must pick one before the
    // form can be saved.
    form_->addChoice(focusField,
                     {.label = QStringLiteral("Nooca Ganacsiga (Dharka aad tosho)"),
                      .required = QStringLiteral("Fadlan dooro nooca ganacsiga")},
                     {}, std::nullopt);
    form_->setSubmit(QStringLiteral("Keydi Xogta Profile-ka"), [this] { submitForm(); });

    // Filled once from the user record; later changes of it do not overwrite what is typed.
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    // Once the page sits in its frame (where the session is read), before it is drawn.
    onFirstShow(this, {}, [this] { fill(); });
    kit::bindTheme(this, [this, loginHeading, businessHeading] {
        FormPage::Params shown = page_->params();
        shown.title = appText(this, "Maaree Profile-kaaga");
        shown.sectionTitle = shown.title;
        page_->setParams(shown);
        loginHeading->setText(appText(this, "Xogta Isticmaalaha (Login-ka)"));
        businessHeading->setText(appText(this, "Xogta Ganacsiga"));
        // The choice is read before the list is replaced and put back after it, so a change of
        // language or theme doesn't lose the user's pick.
        const std::optional<qint64> chosen = form_->choice(focusField);
        form_->setChoices(focusField, {{0, appText(this, "Ragga iyo Dumarka (Labadaba)")},
                                       {1, appText(this, "Ragga Kaliya")},
                                       {2, appText(this, "Dumarka Kaliya")}});
        form_->setChoice(focusField, chosen);
    });
    refresh();
}

void ProfileScreen::fill() {
    const AuthProvider *auth = auth_;
    if (!auth)
        return;
    const std::optional<BusinessInfo> business = auth->currentUser().business;
    // Without a business the text fields are left as they are; with one, a missing value gives an
    // empty field.
    if (business) {
        form_->textField(phoneField)->lineEdit()->setText(business->ownerPhone.value_or(QString()));
        form_->textField(businessField)->lineEdit()->setText(business->businessName.value_or(QString()));
        form_->textField(ownerField)->lineEdit()->setText(business->ownerName.value_or(QString()));
    }
    // A missing or unknown value gives -1 and leaves the field unchosen; "men" gives 1.
    const qsizetype focus =
        business && business->genderFocus ? focusValues.indexOf(*business->genderFocus) : -1;
    if (focus >= 0)
        form_->setChoice(focusField, focus);
    refresh();
}

QString ProfileScreen::chosenFocus() const {
    const std::optional<qint64> chosen = form_->choice(focusField);
    // `value` gives an empty string for a number outside the list, and `submitForm` then leaves
    // the key out of the body.
    return chosen ? focusValues.value(static_cast<int>(*chosen)) : QString();
}

void ProfileScreen::refresh() {
    const AuthProvider *auth = auth_;
    if (!auth)
        return;
    form_->setFieldErrors(auth->errors());
    form_->setSaving(auth->isLoading());
}

void ProfileScreen::submitForm() {
    if (!form_->validate())
        return;
    // The save captures this guarded pointer and copies of the values, not the screen, so it holds
    // no pointer to a page that may close meanwhile.
    const QPointer<AuthProvider> auth = auth_.get();
    // The phone is shown only: it is the sign-in name and never leaves with the profile.
    Json body{{"business_name", form_->text(businessField).toStdString()},
              {"owner_name", form_->text(ownerField).toStdString()}};
    const QString focus = chosenFocus();
    if (!focus.isEmpty())
        body["gender_focus"] = focus.toStdString();
    const QString failure = QStringLiteral("Fadlan sax ciladaha ku jira foomka.");
    form_->submit([auth, body, failure] { return profileSaved(auth, body, failure); },
                  {.successText = QStringLiteral("Profile-kaaga si guul leh ayaa loo cusbooneysiiyey!"),
                   .close = false,
                   .unknownText = ApiClient::outcomeUnknownText,
                   .failureToast = true});
}
