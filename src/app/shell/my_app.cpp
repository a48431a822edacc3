#include "shell/my_app.h"

#include "core/first_frame.h"
#include "core/http_link.h"
#include "core/registry.h"
#include "core/update_service.h"
#include "data/notifications/notification_router.h"
#include "data/settings/theme_provider.h"
#include "shell/access_gates.h"
#include "shell/notification_bindings.h"
#include "shell/pages_module.h"
#include "shell/session_clean_up.h"
#include "shell/splash_screen.h"
#include "shell/state_holders.h"
#include "shell/wrapper.h"
#include "ui/kit/kit_style.h"
#include "ui/localization/somali_qt_translator.h"
#include "ui/media/svg_module.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"
#include "ui/theme/app_theme.h"

#include <QApplication>
#include <QVBoxLayout>

MyApp::MyApp(QWidget *parent)
    : QFrame(parent), updateService_(new UpdateService(this)), registry_(new Registry(this)) {
    setObjectName(QStringLiteral("appFrame"));
    registerStateHolders(*registry_, updateService_);
    // The splash opens no page: the catalogue is filled once the first frame is on screen.
    first_frame::runWhenShown(this, [] {
        pagesModule().registerPages();
        // The business sign-out returns to the account-state router.
        PageCatalogue::add<pages::AccountRouter>([](const pages::AccountRouter &) { return new Wrapper; });
    });
    // The network and picture modules load while the splash shows, not with the first request or
    // icon (the sign-in).
    first_frame::runWhenShown(this, [] {
        httpLink();
        loadSvgModule();
    });
    installSessionCleanUp();
    registry_->attachTo(this);
    theme_ = registry_->read<ThemeProvider>();
    theme_->attachTo(this);
    // The first frame is the splash's empty page, which the palette alone paints in the same colour:
    // the style sheet, and the matching of its rules to every widget, come on the turn after that
    // frame. The few widgets of the splash are then polished again; every later one once.
    applyPaletteAndLanguage();
    styleSheetHeld_ = true;
    first_frame::runWhenShown(this, [this] {
        styleSheetHeld_ = false;
        applyStyleSheet();
    });

    // The observer refuses back on every root route while the account is blocked; the system back
    // request is the application's own then.
    accessNavigation_ = new AccessNavigationObserver(this);
    root_ = new Navigator;
    accessNavigation_->observe(root_);
    QPointer<AccessNavigationObserver> observer(accessNavigation_);
    navigatorKey()->attach(root_);
    auto *accountGate = new AccountAccessGate(root_, navigatorKey(), [observer](bool blocked) {
        if (observer)
            observer->setAccountBlocked(blocked);
    });
    // Around the root navigator, from outside in: the application gate, the notification navigation
    // binding, the notification preferences binding and the account gate.
    auto *preferences = new NotificationPreferencesBinding(accountGate);
    auto *notifications = new NotificationNavigationBinding(preferences);
    gates_ = new AppAccessGate(notifications, this);
    appNotificationRouter().setNavigate(&openNotificationTarget);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gates_);
    root_->push(new SplashScreen);

    connect(theme_, &ThemeProvider::changed, this, &MyApp::applyTheme);
    kit::roundPopupCorners();
}

MyApp::~MyApp() {
    accessNavigation_->dispose();
    updateService_->dispose();
    // Pages go before the state holders they read.
    delete gates_;
    delete registry_;
}

void MyApp::applyTheme() {
    applyPaletteAndLanguage();
    // A theme read before the first frame (the stored one) waits with the style sheet.
    if (!styleSheetHeld_)
        applyStyleSheet();
}

void MyApp::applyPaletteAndLanguage() {
    const AppTheme &theme = AppTheme::forMode(theme_->isDarkMode());
    // Qt hands a parent's palette to none of the children of a widget with a style sheet: the palette
    // goes to the whole application.
    if (QApplication::palette() != theme.palette)
        QApplication::setPalette(theme.palette);
    QLocale::setDefault(QLocale(theme_->language() == u"en" ? QLocale::English : QLocale::Somali));
    applyQtLanguage(theme_->language());
}

void MyApp::applyStyleSheet() {
    // A change of language alone restyles nothing.
    const AppTheme &theme = AppTheme::forMode(theme_->isDarkMode());
    if (qApp->styleSheet() != theme.styleSheet)
        qApp->setStyleSheet(theme.styleSheet);
}
