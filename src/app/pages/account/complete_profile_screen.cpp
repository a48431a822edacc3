/*
 * Builds the profile form, keeps it in step with the account state and carries one submission from
 * validation to its result. Provider and theme callbacks both end in refresh(), which touches the
 * notice, the header and the form, so these must exist before either is registered. A submission
 * is a coroutine: it opens the checking dialog, awaits the provider's check, closes the dialog,
 * pauses and opens the result, while a failure ends in a toast instead. The clothes choice is an
 * index inside the form and a string at the provider, with genderFocusValues translating in both
 * directions.
 */
#include "pages/account/complete_profile_screen.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "core/localization_tables.h"
#include "data/account/auth_provider.h"
#include "pages/account/account_form.h"
#include "pages/account/signboard_photo.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTimer>

namespace {

// These names serve twice: they identify the fields in the form, and refresh() looks up the
// provider's error messages under the same strings. A renamed field would no longer receive its
// message.
const QString profileBusinessField = QStringLiteral("business_name");
const QString profileOwnerField = QStringLiteral("owner_name");
const QString profileGenderField = QStringLiteral("gender_focus");

// The choices in their order; their ids are their places.
const QStringList genderFocusValues{QStringLiteral("both"), QStringLiteral("men"), QStringLiteral("women")};

QIcon profileWarningIcon() {
    return outlineIcon(R"(<path d="M12 3l10 18H2z"/><path d="M12 10v5M12 18v.5"/>)");
}

QIcon profileScannerIcon() {
    return outlineIcon(R"(<path d="M3 8V5a2 2 0 0 1 2-2h3M16 3h3a2 2 0 0 1 2 2v3M21 16v3a2 2 0 0 1-2 2h-3)"
                       R"(M8 21H5a2 2 0 0 1-2-2v-3M7 12h10"/>)");
}

QIcon profileCheckIcon() { return outlineIcon(R"(<path d="M5 12.5l4.5 4.5L19 7.5"/>)"); }

// A case-sensitive test of the beginning only: "Quorvane 12" counts as a placeholder, "My
// Quorvane" does not.
bool isPlaceholderName(const QString &text) { return text.startsWith(QStringLiteral("Quorvane")); }

// A result or checking dialog: the badge (and a spinner while the check runs), the title, the text and
// the optional button. While the check runs nothing closes it; neither closes from a click outside.
DialogFrame *profileDialog(const QString &name, const QIcon &icon, const QString &title, int titlePixels,
                           const QString &text, const QString &buttonLabel, std::function<void()> onPressed,
                           bool busy) {
    // The name becomes both the route name, which showResultDialog() compares before it pops, and
    // the object name.
    auto *frame = new DialogFrame({.title = title,
                                   .cancelLabel = {},
                                   .dismissible = false,
                                   .closable = !busy,
                                   .routeName = name,
                                   .width = 560,
                                   .titleInk = [](const ColorScheme &c) { return c.primary; },
                                   .titlePixels = titlePixels,
                                   .titleAlignment = Qt::AlignCenter,
                                   .scrim = QColor(0, 0, 0, 222)}); // 87 %
    frame->setObjectName(name);
    frame->setDefaultShown(false);
    // The cast is unchecked and relies on the frame's layout being a QVBoxLayout. Inserting at 0
    // and 1 puts the badge, then the spinner, above whatever the frame has already placed there.
    auto *top = static_cast<QVBoxLayout *>(frame->layout());
    auto *badge = new account::GradientBadge(frame, 80);
    badge->setLook(icon, false);
    top->insertWidget(0, badge, 0, Qt::AlignHCenter);
    if (busy)
        top->insertWidget(1, kit::named(new AppLoading(28, frame), "profileDialogProgress"), 0,
                          Qt::AlignHCenter);
    auto *textLabel = kit::wrappedLabel(text, frame, "dialogMessage", Qt::AlignCenter);
    frame->header()->addWidget(textLabel);
    // The checking dialog passes an empty label and so gets no button; its empty callback is then
    // never used.
    if (!buttonLabel.isEmpty()) {
        auto *button = kit::named(
            new AppButton({.label = buttonLabel, .onPressed = std::move(onPressed)}, frame), "dialogButton");
        button->setDefault(true);
        frame->header()->addWidget(button);
    }
    kit::bindTheme(textLabel, [textLabel] {
        kit::styleLabel(textLabel, kit::colors(textLabel).onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    });
    return frame;
}

} // namespace

CompleteProfileScreen::CompleteProfileScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("completeProfileScreen"));
    page_ = FormPage::fillScreen(this, kitIcon(KitIcon::store));
    page_->setSourceTitles(QStringLiteral("Dhammeystir Xogtaada"));

    form_ = new FormController(page_);
    // The header: the second-attempt notice, or the first-time invitation.
    notice_ = kit::named(new QFrame, "secondAttemptNotice");
    {
        auto *row = kit::row(notice_, 12, {16, 14, 16, 14});
        auto *icon = kit::plainLabel(notice_, "secondAttemptIcon");
        icon->setFixedSize(24, 24);
        icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        kit::pixmapFollowsTheme(icon, profileWarningIcon(), 24, &ColorScheme::error);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(6);
        auto *title = kit::plainLabel(notice_, "secondAttemptTitle");
        kit::textFollowsTheme(title, QStringLiteral("Isku-dayga 2aad"), &ColorScheme::onErrorContainer,
                              kit::font(TextStyle::titleSmall, 700));
        auto *text = kit::wrappedLabel(notice_, "secondAttemptText");
        kit::textFollowsTheme(
            text,
            QStringLiteral("Waxaan ogaanay in magaca ganacsiga ee aad diiwaangelisay uusan "
                           "la mid ahayn midka ka muuqda boorka xaruntaada. Si aan si degdeg "
                           "ah kuugu ansixinno, fadlan isku beeg labada magac, kadibna nala "
                           "wadaag sawir iftiin leh oo dhalaalaya."),
            &ColorScheme::error, kit::font(TextStyle::bodySmall));
        texts->addWidget(title);
        texts->addWidget(text);
        row->addLayout(texts, 1);
    }
    // Notice and header are both added here, one above the other; refresh() shows exactly one of
    // them.
    form_->addWidget(notice_);
    QLabel *header = kit::wrappedLabel(nullptr, "firstTimeHeader", Qt::AlignCenter);
    kit::textFollowsTheme(header,
                          QStringLiteral("Fadlan buuxi xogta dhiman si aad u bilowdo isticmaalka Quorvane."),
                          &ColorScheme::onSurface, kit::font(TextStyle::bodyLarge));
    header_ = header;
    form_->addWidget(header_);

    AppTextField *business =
        form_->addText(profileBusinessField,
                       {.label = QStringLiteral("Magaca Ganacsiga"),
                        .icon = kitIcon(KitIcon::store),
                        .rule = FormController::notBlank(QStringLiteral("Fadlan geli magaca ganacsiga"))});
    business->setObjectName(QStringLiteral("profile-business-name"));
    AppTextField *owner =
        form_->addText(profileOwnerField,
                       {.label = QStringLiteral("Magacaaga"),
                        .icon = kitIcon(KitIcon::person),
                        .rule = FormController::notBlank(QStringLiteral("Fadlan geli magaca milkiilaha"))});
    owner->setObjectName(QStringLiteral("profile-owner-name"));
    // The heading has no text yet: the theme binding below sets it, so that it follows the
    // language.
    auto *photoHeading = kit::plainLabel(nullptr, "signboardHeading");
    form_->addWidget(photoHeading);
    photoArea_ = new account::PhotoArea(nullptr);
    photoArea_->setFixedHeight(150);
    form_->addWidget(photoArea_);
    // Added with an empty list, because the theme binding below supplies the choices with their
    // translated texts.
    AppChoiceField *gender = form_->addChoice(
        profileGenderField, {.label = QStringLiteral("Waa maxay dharka aad toshaa?")}, {}, 0);
    gender->setObjectName(QStringLiteral("profile-gender-focus"));
    // Launched through scope_, which ties the running submission to the life of the page.
    form_->setSubmit(QStringLiteral("Keydi Xogta"), [this] { scope_.launch(submitProfile()); });

    kit::bindTheme(this, [this, photoHeading] {
        const ColorScheme &c = kit::colors(this);
        kit::styleLabel(photoHeading, c.onSurface, kit::font(TextStyle::titleMedium, 700),
                        appText(this, QStringLiteral("Sawirka Boorka (Signboard)")));
        // Must follow styleLabel(), which gives the heading its translated text; read earlier, the
        // accessible name would lag behind.
        photoArea_->setAccessibleName(photoHeading->text());
        // The choice is read before setChoices() replaces the list and set again afterwards, so a
        // change of theme or language does not lose it. With nothing chosen it becomes 0, the
        // "both" entry.
        const std::optional<qint64> chosen = form_->choice(profileGenderField);
        form_->setChoices(profileGenderField,
                          {{0, appText(this, QStringLiteral("Ragga iyo Dumarka labadaba"))},
                           {1, appText(this, QStringLiteral("Ragga kaliya"))},
                           {2, appText(this, QStringLiteral("Dumarka kaliya"))}});
        form_->setChoice(profileGenderField, chosen.value_or(0));
        refresh();
    });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    // Sets the first state without waiting for the provider to report a change. It also works when
    // no provider was found.
    refresh();
}

// Turns the chosen id into the provider's word by its place in genderFocusValues: 2 gives "women".
// No choice, or an id outside the list, gives "both".
QString CompleteProfileScreen::genderFocus() const {
    const qint64 chosen = form_->choice(profileGenderField).value_or(0);
    return genderFocusValues.value(static_cast<int>(chosen), genderFocusValues.first());
}

void CompleteProfileScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (prefilled_)
        return;
    // Set before the timer is started, so that a second show cannot queue another prefill, and a
    // later one cannot write over what the owner has typed since.
    prefilled_ = true;
    // Once, after the first frame: the names the service holds (not its placeholder names) and the focus.
    QTimer::singleShot(0, this, [this] {
        // Read when the timer fires, not when it is started. The timer has the page as its
        // context, so it does not fire after the page is destroyed.
        const AuthProvider *auth = auth_;
        const std::optional<BusinessProfileDraft> draft = auth ? auth->profileDraft() : std::nullopt;
        // Without a provider or a draft the form stays as built, and the prefill is not tried
        // again.
        if (!draft)
            return;
        if (draft->businessName && !isPlaceholderName(*draft->businessName))
            form_->textField(profileBusinessField)->lineEdit()->setText(*draft->businessName);
        if (draft->ownerName && !isPlaceholderName(*draft->ownerName))
            form_->textField(profileOwnerField)->lineEdit()->setText(*draft->ownerName);
        // "men" gives 1, the id of its choice. An unknown word gives -1 and leaves the present
        // choice alone.
        const qsizetype focus = genderFocusValues.indexOf(draft->genderFocus);
        if (focus >= 0)
            form_->setChoice(profileGenderField, focus);
    });
}

// Derives the whole visible state from the provider each time instead of taking the change as an
// argument, so it can be called at any moment and repeatedly. Without a provider the page shows as
// a first attempt, not loading and without errors.
void CompleteProfileScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    const AuthProvider *auth = auth_;
    const bool loading = auth && auth->isLoading();
    const std::optional<BusinessInfo> business = auth ? auth->currentUser().business : std::nullopt;
    const bool secondAttempt = business && business->status == u"ocr_rejected";

    notice_->setVisible(secondAttempt);
    header_->setVisible(!secondAttempt);
    // Built anew on each pass so that the colours follow the theme. The object name in the
    // selector matters: QLabel is itself a QFrame, so a plain QFrame rule would also draw the
    // border around the labels inside.
    notice_->setStyleSheet(QStringLiteral("QFrame#secondAttemptNotice { background: %1; border: 1px solid %2;"
                                          " border-radius: 12px; }")
                               .arg(kit::css(c.errorContainer, 0.5), kit::css(c.error)));

    // The service's messages for the three fields; the photo's message shows in the toast only.
    QMap<QString, QString> fieldErrors;
    if (auth) {
        const AccountErrors errors = auth->errorMessages();
        for (const QString &field : {profileBusinessField, profileOwnerField, profileGenderField}) {
            if (const std::optional<QString> message = errors.message(field))
                fieldErrors.insert(field, *message);
        }
    }
    // Passed even when the map is empty, so that messages the provider no longer holds are not
    // kept on the fields.
    form_->setFieldErrors(fieldErrors);
    form_->setSaving(loading);
}

// Runs one submission. The conditions are checked from the provider to the fields to the photo,
// and no dialog opens until all of them hold.
QCoro::Task<> CompleteProfileScreen::submitProfile() {
    AuthProvider *auth = auth_;
    if (!auth || auth->isLoading())
        co_return; // one request at a time
    if (!form_->validate())
        co_return;
    // The photo is not a field of the form, so validate() does not cover it and a missing one is
    // told in a toast.
    if (!chosenPhoto()) {
        showGlobalSnackBar(QStringLiteral("Fadlan soo geli sawirka boorka xaruntaada."), true);
        co_return;
    }
    // Held weakly because the coroutine is suspended during the check, and the navigator may be
    // gone when it resumes.
    const QPointer<Navigator> navigator = Navigator::of(this);
    // The checking dialog: it cannot be dismissed, and back is refused while it shows.
    QPointer<QWidget> checking;
    // Without a navigator the check still runs, only without its dialog.
    if (navigator) {
        DialogFrame *dialog = profileDialog(
            QString::fromLatin1(checkingDialogName), profileScannerIcon(),
            appText(this, QStringLiteral("Fadlan sug...")), 20,
            appText(this, QStringLiteral("Belvantor waxay si otomaatig ah u hubinaysaa sawirka boorkaaga si "
                                         "xaqiijin degdeg ah laguugu sameeyo.")),
            QString(), {}, true);
        checking = dialog;
        (void)DialogFrame::show(navigator, dialog);
    }
    // Pops only while the checking dialog is the top page, so a call after it has gone, or with
    // another page above it, removes nothing. The pointers are captured by value, which is why
    // this stands after checking has been assigned: any earlier it would hold null for good.
    const auto closeChecking = [navigator, checking] {
        if (navigator && checking && navigator->topPage() == checking.data())
            navigator->pop();
    };
    // The names exactly as typed.
    const QString businessName = form_->text(profileBusinessField);
    const QString ownerName = form_->text(profileOwnerField);
    const QString focus = genderFocus();
    // Has a value here: it was tested above and nothing has been awaited since. Like the names, it
    // is copied before the check starts, so later edits do not reach this submission.
    const QString photo = *chosenPhoto();
    // The checking dialog goes when the check ends, or with the page when it closes first.
    auto checkingShown = qScopeGuard(closeChecking);
    QCoro::Task<ProfileCheck> completing = auth->completeProfile(businessName, focus, ownerName, photo);
    // attempt() returns a failure as a stored exception instead of throwing it, so the dialog is
    // closed on one path for both outcomes.
    const Attempted<ProfileCheck> result = co_await scope_.attempt(std::move(completing));
    // The guard is dismissed first, so the dialog closes now, before the toast or the pause, and
    // not a second time when the coroutine ends.
    checkingShown.dismiss();
    closeChecking();
    if (const std::exception_ptr failure = result.failure) {
        // The provider is read again, since it may have changed during the await. Its first
        // message is preferred; the exception's own text is used only when there is none. The form
        // keeps its input for another try.
        const AuthProvider *holder = auth_;
        const std::optional<QString> first = holder ? holder->errorMessages().first() : std::nullopt;
        showGlobalSnackBar(first ? *first : failureText(failure, ExceptionPrefix::every), true);
        co_return;
    }
    QCoro::Task<> pausing = QCoro::sleepFor(std::chrono::milliseconds(resultPauseMs));
    // Awaited through scope_, so a page that closes during the pause opens no result dialog.
    co_await scope_(std::move(pausing));
    // The value is read only on this path, after the failure case has returned.
    showResultDialog(result.value->autoVerified, result.value->message);
}

// Tells the outcome over the page. Without a navigator there is nowhere to show it and the call
// ends quietly.
void CompleteProfileScreen::showResultDialog(bool verified, QString message) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    QPointer<Navigator> owner(navigator);
    // Captures the navigator weakly and not the page, because the router may replace the page
    // while the dialog is open. Comparing the route name means that a second press, after the
    // dialog has gone, does not pop the page beneath it.
    auto closeResult = [owner] {
        if (owner && owner->topRoute().name == QString::fromLatin1(resultDialogName))
            owner->pop();
    };
    // Without a message of the service's, the outcome's own text.
    const QString told = verified ? appText(this, QStringLiteral("Si toos ah ayaa laguu xaqiijiyay. Waad "
                                                                 "bilaabi kartaa isticmaalka app-ka!"))
                                  : appText(this, QStringLiteral("Waxaan ogaanay in magaca ganacsiga ee aad "
                                                                 "diiwaangelisay uusan la mid ahayn midka ka "
                                                                 "muuqda boorka xaruntaada."));
    // The service's message is shown as received, without a translation lookup, and told stands in
    // only when it is empty. A verified result gets the check icon and a 24 pixel title, any other
    // the warning icon and 20 pixels.
    DialogFrame *dialog = profileDialog(
        QString::fromLatin1(resultDialogName), verified ? profileCheckIcon() : profileWarningIcon(),
        appText(this, verified ? mis_encoded::hambalyo() : mis_encoded::magacuIsmaWaafaqsana()),
        verified ? 24 : 20, message.isEmpty() ? told : message,
        appText(this, verified ? mis_encoded::bilowIsticmaalka() : mis_encoded::saxDibAyaan()), closeResult,
        false);
    (void)DialogFrame::show(navigator, dialog);
}
