#pragma once

// A window for the kit's tests: a theme holder attached to it (fresh preferences, a settable system
// appearance), the chosen theme's palette and style sheet on it, and a root navigator filling it.
#include "data/settings/theme_provider.h"
#include "ui/navigation/navigator.h"
#include "ui/theme/app_theme.h"
#include <platform/platform_registry.h>
#include <platform/preferences.h>

#include <QApplication>
#include <QCoroTask>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace kit_testing {

struct KitFrame {
    std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
    std::shared_ptr<FixedSystemAppearance> appearance = std::make_shared<FixedSystemAppearance>(false);
    std::unique_ptr<QWidget> window;
    ThemeProvider *theme = nullptr;
    Navigator *navigator = nullptr;
    QWidget *home = nullptr; // the navigator's first page; tests put controls on it
    QPalette originalPalette = QApplication::palette();

    explicit KitFrame(QSize size = {480, 720}) {
        PlatformRegistry::registerFacility<PreferenceStore>(store);
        PlatformRegistry::registerFacility<SystemAppearance>(appearance);
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("page"));
        window->setAutoFillBackground(true);
        window->resize(size);
        theme = new ThemeProvider(window.get());
        theme->attachTo(window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        home = new QWidget;
        home->setObjectName(QStringLiteral("home"));
        new QVBoxLayout(home);
        home->layout()->setContentsMargins(0, 0, 0, 0);
        navigator->push(home);
        navigatorKey()->attach(navigator);
        applyTheme(false);
    }
    ~KitFrame() {
        navigatorKey()->attach(nullptr);
        window.reset();
        QApplication::setPalette(originalPalette);
        PlatformRegistry::clear();
    }

    bool showAndLoad() {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        return QTest::qWaitFor([this] { return theme->isLoaded(); });
    }

    // The holder's mode and the window's palette and style sheet, as the application frame sets them.
    // The palette goes to the application as well: under a style sheet, Qt gives each child widget the
    // application's palette, not its parent's (a dialog card paints with its palette's window colour).
    void applyTheme(bool dark) {
        theme->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
        const AppTheme &look = AppTheme::forMode(dark);
        QApplication::setPalette(look.palette);
        window->setPalette(look.palette);
        window->setStyleSheet(look.styleSheet);
    }

    // Puts a control on the home page (taking the whole page when `stretch`).
    template <typename W> W *place(W *widget, int stretch = 0) {
        static_cast<QVBoxLayout *>(home->layout())->addWidget(widget, stretch);
        if (!stretch)
            static_cast<QVBoxLayout *>(home->layout())->addStretch(1);
        widget->show();
        return widget;
    }
};

// Lets layouts, deferred deletions and queued calls run.
inline void settle(int rounds = 4) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What a task completed with, collected by a coroutine nobody waits for.
template <typename T> struct Awaited {
    bool done = false;
    std::optional<T> value;
};

template <typename T> QCoro::Task<> collectInto(QCoro::Task<T> task, std::shared_ptr<Awaited<T>> out) {
    out->value = co_await task;
    out->done = true;
}

template <typename T> std::shared_ptr<Awaited<T>> awaitTask(QCoro::Task<T> task) {
    auto out = std::make_shared<Awaited<T>>();
    collectInto(std::move(task), out);
    return out;
}

} // namespace kit_testing
