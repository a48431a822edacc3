#pragma once

// A frame for page tests: the application's registry of state holders wired to the fake service
// (in-memory secure store and preferences, a fixed system appearance), the theme applied, and a root
// navigator under the global key. Pages are pushed on `navigator`; `signIn` opens a session of a
// seeded demo account through the real session holder.
#include "core/app_lifecycle.h"
#include "core/registry.h"
#include "core/update_service.h"
#include "data/account/auth_provider.h"
#include "data/settings/theme_provider.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "shell/pages_module.h"
#include "shell/session_clean_up.h"
#include "shell/state_holders.h"
#include "ui/navigation/navigator.h"
#include "ui/theme/app_theme.h"

#include <QApplication>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace testing {

class AppFixture : public SessionFixture {
public:
    // `prepare` runs before the state holders are made (to store a secret they read at start, say).
    explicit AppFixture(QSize size = {1280, 720}, bool seeded = true,
                        const std::function<void(AppFixture &)> &prepare = {})
        : appearance(std::make_shared<FixedSystemAppearance>(false)) {
        PlatformRegistry::registerFacility<SystemAppearance>(appearance);
        if (seeded)
            demo = std::make_unique<fake::SeededService>(service);
        if (prepare)
            prepare(*this);
        AppLifecycle::instance()->setForeground(true);
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("appFrame"));
        window->resize(size);
        updates = new UpdateService(window.get());
        registry = new Registry(window.get());
        registerStateHolders(*registry, updates);
        pagesModule().registerPages();
        installSessionCleanUp();
        registry->attachTo(window.get());
        theme = registry->read<ThemeProvider>();
        theme->attachTo(window.get());
        auth = registry->read<AuthProvider>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        navigatorKey()->attach(navigator);
        applyTheme();
        QObject::connect(theme, &ThemeProvider::changed, window.get(), [this] { applyTheme(); });
    }
    ~AppFixture() {
        navigatorKey()->attach(nullptr);
        delete navigator;
        window.reset();
        QApplication::setPalette(originalPalette);
        qApp->setStyleSheet(QString());
    }

    bool show() {
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) &&
               QTest::qWaitFor([this] { return theme->isLoaded(); });
    }

    // Signs in through the session holder; true when a session was opened.
    bool signIn(const QString &phone, const QString &password = QString::fromLatin1(fake::SeededService::demoPassword)) {
        QCoro::waitFor(auth->login(phone, password));
        return auth->status() != AuthStatus::Unauthenticated;
    }

    void applyTheme() {
        const AppTheme &look = AppTheme::forMode(theme->isDarkMode());
        QApplication::setPalette(look.palette);
        qApp->setStyleSheet(look.styleSheet);
    }

    // Lets layouts, deferred deletions and queued calls run.
    static void settle(int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Renders the window to a PNG under the test's working folder (for looking at pages).
    QString grab(const QString &name) const {
        const QString path = QStringLiteral("%1.png").arg(name);
        window->grab().save(path);
        return path;
    }

    std::shared_ptr<FixedSystemAppearance> appearance;
    std::unique_ptr<fake::SeededService> demo;
    std::unique_ptr<QWidget> window;
    UpdateService *updates = nullptr;
    Registry *registry = nullptr;
    ThemeProvider *theme = nullptr;
    AuthProvider *auth = nullptr;
    Navigator *navigator = nullptr;
    QPalette originalPalette = QApplication::palette();
};

} // namespace testing
