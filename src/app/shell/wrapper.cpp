/*
 * Maps the account state to a page and keeps that page on screen as the state changes. A notice
 * from the session holder leads to rebuild, which asks chooseWrapperPage for a choice and passes
 * it with a session key to showChoice; only a different choice or key makes build produce a new
 * widget. The choice itself is a pure function of status, user record and revoked flag, so routing
 * rules can be changed apart from the widget handling. Nothing is built until the wrapper has a
 * parent or is first shown.
 */
#include "shell/wrapper.h"

#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/home/dashboard_provider.h"
#include "data/settings/theme_provider.h"
#include "shell/notification_landing.h"
#include "shell/pages_module.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_status_body.h"
#include "ui/kit/kit_icons.h"
#include "ui/navigation/placeholder_page.h"

#include <QStackedLayout>
#include <QVBoxLayout>

// The messages travel in WrapperChoice::text, which takes part in the equality test, so a Status
// page with another message counts as a different choice and is built anew.
const QString WrapperChoice::signboardPendingAskBusiness =
    QStringLiteral("Xaruntaadu weli boorkeeda lama xaqiijin. Fadlan ku wargeli maamulaha ganacsiga inuu "
                   "boorka soo geliyo si "
                   "shaqadu idiinku furanto.");
const QString WrapperChoice::businessBlocked = QStringLiteral("Akoonkan ganacsi waa la xannibay.");
const QString WrapperChoice::signboardPendingAskManager = QStringLiteral(
    "Xaruntaadu weli boorkeeda lama xaqiijin. Fadlan ku wargeli maamulaha inuu boorka soo geliyo si shaqadu "
    "idiinku furanto.");
const QString WrapperChoice::accountClosed = QStringLiteral("Akoonkaaga waa la xiray...");

WrapperChoice chooseWrapperPage(AuthStatus status, const SessionUser &user, bool sessionRevoked) {
    using Page = WrapperChoice::Page;
    const bool hasBusiness = user.business.has_value();
    const QString businessStatus = hasBusiness ? user.business->status : QString();
    // A user without a business counts as having no signboard and, below, as not active, so later
    // branches need no separate check for a missing record.
    const bool noSignboard = !hasBusiness || !user.business->hasSignboard;
    const bool owner = user.isOwner();
    const bool customer = user.isCustomer();
    const bool notActive = !hasBusiness || businessStatus != u"active";

    switch (status) {
    case AuthStatus::Unauthenticated:
        return {Page::Login, {}};
    case AuthStatus::Authenticated:
        if (owner) {
            if (user.status == u"incomplete_profile" || !hasBusiness ||
                businessStatus == u"incomplete_profile" || businessStatus == u"ocr_rejected")
                return {Page::CompleteProfile, {}};
            // The twice-failed status is left out here so that it reaches the next test: an owner
            // with "ocr_failed_twice" and no signboard gets VerificationRejected with an empty
            // reason, not ReVerification.
            if (businessStatus != u"ocr_failed_twice" && noSignboard)
                return {Page::ReVerification, {}};
            if (businessStatus == u"ocr_failed_twice")
                return {Page::VerificationRejected, QString()};
            return {Page::Home, {}};
        }
        if (customer)
            return {Page::CustomerMain, {}};
        // Reached only by users who are neither owner nor customer; they cannot supply the
        // signboard, so they get a message instead of the owner's verification pages.
        if (notActive || noSignboard)
            return {Page::Status, WrapperChoice::signboardPendingAskBusiness};
        return {Page::Home, {}};
    case AuthStatus::Suspended:
        // A revoked session outranks the user's role and the business status.
        if (sessionRevoked)
            return {Page::Status, WrapperChoice::businessBlocked};
        if (!owner && !customer) {
            // Must come before the notActive test: "suspended" is also not "active" and would
            // otherwise get the signboard message.
            if (businessStatus == u"suspended")
                return {Page::Status, WrapperChoice::businessBlocked};
            if (notActive || noSignboard)
                return {Page::Status, WrapperChoice::signboardPendingAskManager};
            return {Page::Status, WrapperChoice::accountClosed};
        }
        if (businessStatus == u"suspended")
            return {Page::Status, WrapperChoice::businessBlocked};
        return {Page::Status, WrapperChoice::accountClosed};
    case AuthStatus::PendingVerification:
        if (owner)
            return {Page::VerificationPending, {}};
        return {Page::Status, WrapperChoice::signboardPendingAskManager};
    case AuthStatus::Rejected:
        if (owner)
            return {Page::VerificationRejected, user.business ? user.business->rejectionReason : QString()};
        return {Page::Status, WrapperChoice::signboardPendingAskManager};
    case AuthStatus::ConnectionRequired:
        return {Page::ConnectionRequired, {}};
    }
    // A status without a case above falls back to the sign-in page.
    return {Page::Login, {}};
}

namespace {

// The page shown while the account state cannot be read: the stored session is kept and the user checks
// again once the internet is back.
class ConnectionRequiredPage : public QWidget {
public:
    ConnectionRequiredPage(AuthProvider *auth, QWidget *parent) : QWidget(parent), auth_(auth) {
        setObjectName(QStringLiteral("connectionRequiredPage"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Made without a parent; it reaches the page through the actions that refresh hands to
        // body_.
        button_ = new AppButton({}, nullptr);
        button_->setObjectName(QStringLiteral("recheckButton"));
        body_ = new AppStatusBody({}, this);
        layout->addWidget(body_);
        connect(auth_, &AuthProvider::changed, this, [this] { refresh(); });
        // The texts go through appText, so they are set again when the theme holder, which also
        // carries the language, notifies.
        if (auto *theme = ThemeProvider::of(auth_))
            connect(theme, &ThemeProvider::changed, this, [this] { refresh(); });
        // Needs both button_ and body_ to exist, hence last.
        refresh();
    }

private:
    void refresh() {
        if (!auth_)
            return;
        QPointer<AuthProvider> auth = auth_;
        // The handler holds a guarded pointer of its own, so a press after the session holder is
        // gone does nothing. The loading state follows the holder because each of its notices runs
        // refresh again.
        button_->setParams({.label = appText(auth_, QStringLiteral("Dib u hubi")),
                            .onPressed =
                                [auth] {
                                    if (auth)
                                        auth->checkAuthStatus();
                                },
                            .loading = auth_->isLoading() || auth_->hasPendingRefresh()});
        body_->setParams(
            {.title = appText(auth_, QStringLiteral("Hubi internet-ka")),
             .message = appText(
                 auth_, QStringLiteral(
                            "Xaaladda akoonka lama xaqiijin karo. Xogta gelitaankaaga waa la hayaa; dib u "
                            "tijaabi marka internet-ku soo noqdo.")),
             .icon = outlineIcon(
                 QByteArrayLiteral(R"(<path d="M2 8.8a15 15 0 0 1 4.2-2.6M10.7 5.1A15 15 0 0 1 22 8.8"/>)"
                                   R"(<path d="M5 12.5a10 10 0 0 1 3.5-2M15 10.3a10 10 0 0 1 4 2.2"/>)"
                                   R"(<path d="M8.5 16a5 5 0 0 1 7 0M12 20h.01M3 3l18 18"/>)")),
             .actions = {button_},
             .showFooter = false});
    }

    QPointer<AuthProvider> auth_;
    AppButton *button_;
    AppStatusBody *body_;
};

// The title of the stand-in for an access page that has no page of its own yet.
QString placeholderTitle(const WrapperChoice &choice) {
    using Page = WrapperChoice::Page;
    switch (choice.page) {
    case Page::ReVerification:
        return QStringLiteral("Xaqiijinta Boorka");
    default:
        return QString();
    }
}

} // namespace

Wrapper::Wrapper(bool retainScreen, std::function<bool()> holdScreen, QWidget *parent)
    : QWidget(parent), retainScreen_(retainScreen), holdScreen_(std::move(holdScreen)),
      stack_(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("wrapper"));
    // Notices that arrive before the first build are ignored; the first build reads the current
    // state anyway.
    auth_ = watch<AuthProvider>(this, [this] {
        if (built_)
            rebuild();
    });
    // With no parent, as when the splash screen makes its wrapper, the first build waits for
    // showEvent.
    if (parent)
        rebuild();
}

void Wrapper::showEvent(QShowEvent *event) {
    if (!built_)
        rebuild();
    QWidget::showEvent(event);
}

void Wrapper::rebuild() {
    if (!auth_)
        return;
    // Set only once the session holder is known, so a show that came too early leaves the next one
    // free to try again.
    built_ = true;
    if (retainScreen_ && current_) {
        // The page is kept while holdScreen_ answers true, or when the account needs no access
        // page. Only with neither true is the choice made again. The very first build skips this
        // test because current_ is still null.
        if ((holdScreen_ && holdScreen_()) || !auth_->requiresAccessScreen())
            return;
    }
    const WrapperChoice choice =
        chooseWrapperPage(auth_->status(), auth_->currentUser(), auth_->sessionRevoked());
    const bool landing =
        choice.page == WrapperChoice::Page::Home || choice.page == WrapperChoice::Page::CustomerMain;
    // Ties a landing page to its session: user "u1" with token "t1" gives "u1:t1", and a token
    // renewed to "t2" changes the key and builds the home afresh. Access pages have an empty key,
    // so a new token alone leaves them in place.
    const QString key = landing ? auth_->userId() + u':' + auth_->token().value_or(QString()) : QString();
    showChoice(choice, key);
}

void Wrapper::showChoice(const WrapperChoice &choice, const QString &landingKey) {
    // The same page for the same session keeps its own state.
    if (current_ && choice == choice_ && landingKey == landingKey_)
        return;
    // The home's figures are read while the home is built (which takes a while): the holder starts the
    // read now and the home's first load takes it over.
    if (choice.page == WrapperChoice::Page::Home && auth_) {
        Registry *registry = Registry::of(this);
        if (DashboardProvider *figures = registry ? registry->read<DashboardProvider>() : nullptr)
            figures->startEarlyRead(auth_->selectedBranchId());
    }
    // The page is made in its place in the frame: a page built apart and moved in afterwards is styled
    // twice, once on its own and again where it stands.
    QWidget *page = landingKey.isEmpty()
        ? build(choice, this)
        : new NotificationLanding([this, &choice](QWidget *parent) { return build(choice, parent); },
                                  landingKey, this);
    // Kept aside because current_ is overwritten next. The new page becomes the current one before
    // the old is taken out, so the stack is not left empty in between.
    QWidget *old = current_;
    choice_ = choice;
    landingKey_ = landingKey;
    current_ = page;
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    if (old) {
        stack_->removeWidget(old);
        // Deletion is deferred because the change may have been started from the old page itself,
        // for instance by its recheck button, whose handler may still be running.
        old->deleteLater();
    }
}

QWidget *Wrapper::build(const WrapperChoice &choice, QWidget *parent) {
    // Answered before the pages module is asked for, so this page does not depend on the module
    // being loaded.
    if (choice.page == WrapperChoice::Page::ConnectionRequired)
        return new ConnectionRequiredPage(auth_, parent);
    // Both a missing function and a null page lead to the placeholder below, which gets a sign-out
    // so that the user is not stuck there.
    if (const auto make = pagesModule().makeAccountPage)
        if (QWidget *page = make(choice, parent))
            return page;
    auto *page = new PlaceholderPage(placeholderTitle(choice), parent);
    page->addSignOut();
    return page;
}
