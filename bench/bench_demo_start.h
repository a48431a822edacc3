#pragma once

// What the benchmarks that start the whole program share: a fresh start beside the seeded fake
// service, the demo owner typed into the sign-in page, the service's figures recognised on the home,
// and this benchmark run again as a cold process of its own.

#include "core/app_lifecycle.h"
#include "pages/account/login_screen.h"
#include "pages/home/dashboard_cards.h"
#include "seeded_service.h"
#include "shell/splash_screen.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/app_text_field.h"

#include <platform/platform_registry.h>
#include <platform/preferences.h>
#include <platform/secure_store.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace bench {

// Runs the event loop until `done` holds; false when `timeoutMs` passed first. The loop sleeps until an
// event comes (a reply's bytes, a worker's result, a timer), so that the wait takes no core from the
// program's worker threads; `done` is asked again after each wake-up, and a coarse tick wakes the
// loop for conditions that change without an event of this thread.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

template <typename Page>
Page *shownPage(QWidget *root) {
    for (Page *page : root->findChildren<Page *>())
        if (page->isVisible())
            return page;
    return nullptr;
}

// The demo owner's branch figures as the seeded service sends them: in progress 7, ready 3 (not the
// placeholders the page shows while it waits).
inline bool demoFiguresShown(QWidget *root) {
    bool inProgress = false;
    bool ready = false;
    for (StatCard *card : root->findChildren<StatCard *>()) {
        if (!card->isVisible())
            continue;
        inProgress = inProgress || card->value() == QStringLiteral("7");
        ready = ready || card->value() == QStringLiteral("3");
    }
    return inProgress && ready;
}

// A first start of a signed-out program: a short splash, the light appearance, in the foreground,
// the onboarding already seen, nothing saved in the secure store.
inline void prepareFreshStart() {
    SplashScreen::setStartPauseForTesting(std::chrono::milliseconds(10));
    PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
    AppLifecycle::instance()->setForeground(true);
    auto prefs = std::make_shared<MemoryPreferenceStore>();
    prefs->setValue(QStringLiteral("hasSeenOnboarding"), true);
    PlatformRegistry::registerFacility<PreferenceStore>(prefs);
    PlatformRegistry::registerFacility<SecureStore>(std::make_shared<MemorySecureStore>());
}

// Waits for the sign-in page under `root` and types the demo owner's number and password into it.
inline LoginScreen *typeDemoOwner(QWidget *root) {
    LoginScreen *login = nullptr;
    if (!waitFor([&] { return (login = shownPage<LoginScreen>(root)) != nullptr; }))
        return nullptr;
    QTest::keyClicks(login->phoneInput()->numberEdit(), fake::SeededService::ownerPhone().mid(3));
    QTest::keyClicks(login->passwordField()->lineEdit(),
                     QString::fromLatin1(fake::SeededService::demoPassword));
    return login;
}

// Runs this benchmark again as a cold process with `argument` (and `more`); what it printed, none when it
// failed. It is given a minute, and longer by what `more` says it runs for (a span in ms, last).
inline std::optional<QByteArray> runSelf(const QString &argument, const QStringList &more = {}) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{argument} + more);
    const int extraMs = more.isEmpty() ? 0 : std::max(0, more.constLast().toInt());
    if (!child.waitForFinished(60000 + extraMs) || child.exitCode() != 0)
        return std::nullopt;
    return child.readAllStandardOutput().trimmed();
}

} // namespace bench
