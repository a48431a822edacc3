/*
 * Shows the customer's profile and settings in one scrolling column. refresh() rewrites the page's
 * own texts from the current user and language, and is run by the theme binding, by both provider
 * watches and on the first show. A name change goes through a dialog: runNameSheet() builds its
 * form and keeps typedName_ in step with the field, and the form's submit action calls saveName(),
 * which sends the update through that form. Sign-out closes the page first, then starts a free
 * coroutine that uses nothing of the page.
 */
#include "pages/marketplace/customer_settings_screen.h"

#include "core/app_config.h"
#include "core/localization.h"
#include "core/localization_tables.h"
#include "data/account/auth_provider.h"
#include "data/marketplace/customer_profile.h"
#include "data/settings/theme_provider.h"
#include "pages/marketplace/customer_cards.h"
#include "pages/settings/settings_keys.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/feedback/share_text.h"
#include "ui/forms/form_controller.h"
#include "ui/frames/account_surface.h"
#include "ui/kit/app_button.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <platform/url_launcher.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// The key under which runNameSheet() adds the text field and later reads it back, so both uses
// have to agree.
const QString CustomerSettingsScreen::nameField = QStringLiteral("full_name");

namespace {

// Source text shared by the first row's title and the tooltip of the edit button; it is translated
// where it is shown.
const QString changeNameText = QStringLiteral("Beddel Magaca");

QIcon supportIcon() {
    return outlineIcon(
        QByteArrayLiteral("<circle cx='12' cy='12' r='9'/><path d='M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3"
                          "c-.6.3-1 .8-1 1.5v.7M12 17v.5'/>"));
}
QIcon privacyIcon() {
    return outlineIcon(QByteArrayLiteral("<rect x='5' y='10' width='14' height='10' rx='2'/>"
                                         "<path d='M8 10V7a4 4 0 0 1 8 0v3'/>"));
}
// The customer's sign-out: the session is dropped on this machine, then the service is told; the
// account gate rebuilds the page stack. The preferences stay as they are (every account's favourites
// among them): the clean-up of the business drawer's sign-out is not run here.
QCoro::Task<> dropSession(QPointer<AuthProvider> auth) {
    // The pointer is a by-value parameter, which a coroutine keeps in its own frame, so the task
    // can go on after the page is deleted. With no provider there is nothing to do.
    try {
        if (auth)
            co_await auth->logout();
    } catch (...) {
        // The service's sign-out may fail; the session is gone from the machine either way.
    }
}

QIcon logoutIcon() { return outlineIcon(QByteArrayLiteral("<path d='M10 4H5v16h5M14 8l4 4-4 4M18 12H9'/>")); }

} // namespace

CustomerSettingsScreen::CustomerSettingsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("customerSettingsScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    appBar_ = new PageAppBar({.title = QStringLiteral("Profile"), .actions = {}, .showBack = true}, this);
    layout->addWidget(appBar_);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("customerSettingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    kit::styleScrollBars(scroll);
    auto *outer = new QWidget(scroll);
    auto *centre = new QHBoxLayout(outer);
    centre->setContentsMargins(16, 16, 16, 16);
    auto *column = new QWidget(outer);
    column->setMaximumWidth(maxWidth);
    auto *box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);
    // The column takes the width up to its largest; the space beyond is shared on both sides.
    centre->addStretch(1);
    // With 1000 pixels of room the column stops at its maximum of 720 and the other 280 split into
    // 140 on each side. With 600, the ratio of 1000 to 1 leaves each stretch less than one pixel.
    centre->addWidget(column, 1000);
    centre->addStretch(1);
    scroll->setWidget(outer);
    layout->addWidget(scroll, 1);

    // The profile card.
    QFrame *profile = customer_cards::card(QStringLiteral("customerProfileCard"), column);
    auto *profileRow = new QHBoxLayout(profile);
    profileRow->setContentsMargins(16, 16, 12, 16);
    profileRow->setSpacing(16);
    avatar_ = new QLabel(profile);
    avatar_->setObjectName(QStringLiteral("customerAvatar"));
    avatar_->setFixedSize(60, 60);
    avatar_->setAlignment(Qt::AlignCenter);
    profileRow->addWidget(avatar_);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = kit::plainLabel(profile);
    name_->setObjectName(QStringLiteral("customerProfileName"));
    name_->setWordWrap(true);
    phone_ = kit::plainLabel(profile);
    phone_->setObjectName(QStringLiteral("customerProfilePhone"));
    texts->addWidget(name_);
    texts->addWidget(phone_);
    profileRow->addLayout(texts, 1);
    edit_ = kit::iconButton(kitIcon(KitIcon::edit), QString(), profile);
    edit_->setObjectName(QStringLiteral("customerEditNameButton"));
    connect(edit_, &QToolButton::clicked, this, &CustomerSettingsScreen::showEditNameDialog);
    profileRow->addWidget(edit_);
    box->addWidget(profile);

    box->addWidget(new AppearanceSettings(column));

    // The five rows.
    QFrame *actions = customer_cards::card(QStringLiteral("customerSettingsActions"), column);
    auto *actionsBox = new QVBoxLayout(actions);
    actionsBox->setContentsMargins(4, 4, 4, 4);
    actionsBox->setSpacing(0);
    // One settings row as data. The title and subtitle are source texts, translated later in
    // refresh(); run is what a click does.
    struct RowSpec {
        const char *name;
        QIcon icon;
        QString title;
        QString subtitle;
        bool chevron;
        std::function<void()> run;
    };
    const QList<RowSpec> specs = {
        {"customerRowName",
         kitIcon(KitIcon::edit),
         changeNameText,
         {},
         true,
         [this] { showEditNameDialog(); }},
        {"customerRowFeedback",
         supportIcon(),
         QStringLiteral("Soo jeedi talo ama soo sheeg cilad"),
         {},
         true,
         [this] {
             // Outside a navigator the click does nothing.
             if (Navigator *navigator = Navigator::of(this))
                 navigator->push(PageCatalogue::make(pages::Feedback{.isCustomer = true},
                                                     QStringLiteral("Nala Wadaag Fikirkaaga")));
         }},
        {"customerRowTerms",
         kitIcon(KitIcon::shield),
         QStringLiteral("Xeerarka iyo Shuruudaha"),
         {},
         false,
         [this] { openLegal(termsLink()); }},
        {"customerRowPrivacy",
         privacyIcon(),
         QStringLiteral("Privacy Policy"),
         {},
         false,
         [this] { openLegal(privacyLink()); }},
        {"customerRowShare", kitIcon(KitIcon::share), QStringLiteral("La Wadaag App-ka"),
         QStringLiteral("U dir asxaabtaada link-ga"), false, [this] { shareApp(); }},
    };
    for (const RowSpec &spec : specs) {
        // A divider goes in front of each row but the first, so five rows get four dividers. The
        // test relies on rows_ being filled at the end of this same loop.
        if (!rows_.isEmpty())
            actionsBox->addWidget(customer_cards::divider(actions));
        auto *row = new customer_cards::CardRow({.icon = spec.icon, .chevron = spec.chevron}, actions);
        row->setObjectName(QString::fromLatin1(spec.name));
        connect(row, &QAbstractButton::clicked, this, spec.run);
        actionsBox->addWidget(row);
        // The source texts are kept beside the row because refresh() translates from them each
        // time; the text a row shows may already be in another language and could not serve as the
        // key.
        rows_.append({row, {spec.title, spec.subtitle}});
    }
    box->addWidget(actions);

    logout_ = new QPushButton(column);
    logout_->setObjectName(QStringLiteral("customerLogoutButton"));
    logout_->setCursor(Qt::PointingHandCursor);
    logout_->setMinimumHeight(48);
    connect(logout_, &QPushButton::clicked, this, &CustomerSettingsScreen::signOut);
    box->addWidget(logout_);
    box->addWidget(new BelvantorFooter(column));
    box->addStretch(1);

    // The binding and the watches below come after all the widgets are made, since refresh() uses
    // their pointers without a null test.
    kit::bindTheme(this, [this] {
        const ColorScheme &c = kit::colors(this);
        kit::setStyleSheetOnce(
            logout_,
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 14px;"
                           " font-weight: 700; padding: 10px 16px; }"
                           " QPushButton:hover { background: %3; }")
                .arg(kit::css(c.errorContainer), kit::css(c.onErrorContainer), kit::css(c.error, 0.25)));
        // The icon is drawn into a pixmap in one fixed colour, so it has to be drawn again
        // whenever the theme changes.
        logout_->setIcon(QIcon(kit::tinted(logoutIcon(), 20, c.onErrorContainer, devicePixelRatioF())));
        kit::styleLabel(name_, c.onSurface, kit::font(TextStyle::titleLarge, 700));
        kit::styleLabel(phone_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        // The radius of 30 is half the fixed size of 60, which makes the avatar a circle; the two
        // numbers have to change together.
        avatar_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 30px;")
                                   .arg(kit::css(c.primaryContainer), kit::css(c.onPrimaryContainer)));
        avatar_->setFont(kit::font(TextStyle::headlineSmall, 700));
        refresh();
    });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    theme_ = watch<ThemeProvider>(this, [this] { refresh(); });
    // The name field starts from the stored name, read once the page sits in its frame.
    onFirstShow(this, {}, [this] {
        // This copy is made once. Later account changes redraw the card through refresh() but
        // leave typedName_ alone, so text the customer has typed is not overwritten. Without a
        // provider the field starts empty.
        if (const AuthProvider *auth = auth_)
            typedName_ = auth->currentUser().fullName.value_or(QString());
        refresh();
    });
}

// Only a missing name is replaced. A name stored as an empty string is returned as it is, and
// avatarLetter() then falls back to "M".
QString CustomerSettingsScreen::shownName(const std::optional<QString> &fullName, const QString &language) {
    return fullName ? *fullName : appTextForLanguage(language, QStringLiteral("Macmiil"));
}

QString CustomerSettingsScreen::avatarLetter(const QString &shownName) {
    // For example "abc" gives "A".
    return shownName.isEmpty() ? QStringLiteral("M") : shownName.left(1).toUpper();
}

QString CustomerSettingsScreen::termsLink() { return AppConfig::siteUrl() + QStringLiteral("/#"); }

QString CustomerSettingsScreen::privacyLink() { return AppConfig::siteUrl() + QStringLiteral("/privacy"); }

// Reads everything afresh and keeps no state of its own, so it can be called at any time after
// construction and as often as needed.
void CustomerSettingsScreen::refresh() {
    appBar_->setParams({.title = appText(this, QStringLiteral("Profile")), .actions = {}, .showBack = true});
    const AuthProvider *auth = auth_;
    // Without a provider a default user stands in, so the card still gets a name to show.
    const SessionUser user = auth ? auth->currentUser() : SessionUser{};
    const QString name = shownName(user.fullName, currentLanguage(this));
    name_->setText(name);
    avatar_->setText(avatarLetter(name));
    phone_->setText(user.phone.value_or(QString()));
    // A user without a phone number gets no phone line at all; hiding the label lets the layout
    // close the gap.
    phone_->setVisible(user.phone.has_value());
    edit_->setToolTip(appText(this, changeNameText));
    edit_->setAccessibleName(edit_->toolTip());
    // An empty subtitle is passed on as empty and does not go through the translation lookup.
    for (const auto &[row, texts] : rows_)
        row->setTexts(appText(this, texts.first),
                      texts.second.isEmpty() ? QString() : appText(this, texts.second));
    logout_->setText(appText(this, QStringLiteral("Ka Bax (Logout)")));
}

// Allows one sheet at a time, whether asked for by the edit button or by the row. sheet_ is a
// QPointer, so it turns null by itself when the dialog is deleted and the next request can open a
// new one.
void CustomerSettingsScreen::showEditNameDialog() {
    if (sheet_)
        return;
    scope_.launch(runNameSheet());
}

QCoro::Task<> CustomerSettingsScreen::runNameSheet() {
    auto *sheet = new DialogFrame(
        {.title = QStringLiteral("Beddel Magacaaga"), .routeName = QStringLiteral("customerNameSheet")});
    sheet->setObjectName(QStringLiteral("customerNameSheet"));
    // The form is hosted by the sheet; saveName() finds it again by searching the sheet's
    // children.
    auto *form = new FormController(static_cast<FormHost *>(sheet));
    form->addText(nameField, {.label = QStringLiteral("Magaca oo Buuxa"), .icon = kitIcon(KitIcon::person)},
                  typedName_);
    // Each edit is copied to the page, so a sheet closed without saving opens next time with the
    // text that was typed.
    connect(form, &FormController::edited, this, [this, form] { typedName_ = form->text(nameField); });
    form->setSubmit(QStringLiteral("Kaydi Isbeddelka"), [this, form] {
        // Copied once more before saveName(), which takes the name from typedName_ and not from
        // the form.
        typedName_ = form->text(nameField);
        saveName();
    });
    // Set before the sheet is shown, so that a second request made while it is open meets the
    // guard in showEditNameDialog().
    sheet_ = sheet;
    QCoro::Task<Navigator::Result> showing = DialogFrame::show(this, sheet);
    // Waits through the page's scope. The result of the sheet is not used, because saving is done
    // by the submit action.
    co_await scope_(std::move(showing));
}

void CustomerSettingsScreen::saveName() {
    DialogFrame *sheet = sheet_;
    FormController *form = sheet ? sheet->findChild<FormController *>() : nullptr;
    // A name of blanks sends nothing and says nothing: the sheet stays as it is.
    if (!form || typedName_.trimmed().isEmpty())
        return;
    // The request gets its own guarded pointer and its own copy of the name, so it does not depend
    // on the page's members while it runs.
    const QPointer<AuthProvider> auth = static_cast<AuthProvider *>(auth_);
    const QString name = typedName_;
    form->submit(
        [auth, name] { return CustomerProfile::updateName(auth, name); },
        {.successText = QStringLiteral("Magaca waa la beddelay!"), .close = true, .failureToast = true});
}

void CustomerSettingsScreen::openLegal(const QString &link) {
    if (!openLink(QUrl(link)))
        showGlobalSnackBar(QStringLiteral("Link-ga lama furi karo."), true);
}

void CustomerSettingsScreen::shareApp() {
    shareTextWithToast(appText(this, customerInvitationKey()), QStringLiteral("Quorvane App"));
}

// signingOut_ is never set back: one page instance signs out once, and further clicks are ignored.
void CustomerSettingsScreen::signOut() {
    if (signingOut_)
        return;
    signingOut_ = true;
    // Taken before the pop below, so that nothing has to be read from this page afterwards.
    const QPointer<AuthProvider> auth = static_cast<AuthProvider *>(auth_);
    // The page closes first; the session then drops on this machine and the service is told after.
    if (Navigator *navigator = Navigator::of(this)) {
        // Pops only when this page, or a page that contains it, is on top; otherwise the pop would
        // close some other page.
        QWidget *top = navigator->topPage();
        if (top && (top == this || top->isAncestorOf(this)))
            navigator->pop();
    }
    // The task is neither awaited nor given to scope_, which is a member of the page being closed.
    // A QCoro task starts at the call and runs on after the returned object is dropped.
    dropSession(auth);
}
