// From the sign-in click to the figures on screen: the program's frame as it is built (MyApp), the
// seeded fake service in the same process, the demo owner signing in through the sign-in page. The
// baseline is the same service calls made one after another with a bare QNetworkAccessManager in
// the same run (sign-in, account status, branches, dashboard): what no client can go below.
// Median of several fresh starts, in ms.
//
//     bench_startup [runs]
#include "core/app_config.h"
#include "core/app_lifecycle.h"
#include "pages/account/login_screen.h"
#include "pages/home/dashboard_cards.h"
#include "pages/home/home_screen.h"
#include "seeded_service.h"
#include "shell/my_app.h"
#include "shell/splash_screen.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"

#include <platform/platform_registry.h>
#include <platform/preferences.h>
#include <platform/secure_store.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

bool waitFor(const std::function<bool()> &done, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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

bool figuresShown(QWidget *root) {
    for (StatCard *card : root->findChildren<StatCard *>())
        if (card->isVisible() && !card->value().isEmpty())
            return true;
    return false;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One fresh start: the frame up on the sign-in page, then the click timed until the figures show.
double signInToFigures(fake::FakeService &service) {
    fake::SeededService demo(service);
    auto prefs = std::make_shared<MemoryPreferenceStore>();
    prefs->setValue(QStringLiteral("hasSeenOnboarding"), true);
    PlatformRegistry::registerFacility<PreferenceStore>(prefs);
    PlatformRegistry::registerFacility<SecureStore>(std::make_shared<MemorySecureStore>());
    MyApp app;
    app.resize(1280, 720);
    app.show();
    LoginScreen *login = nullptr;
    if (!waitFor([&] { return (login = shownPage<LoginScreen>(&app)) != nullptr; }))
        return -1;
    QTest::keyClicks(login->phoneInput()->numberEdit(), fake::SeededService::ownerPhone().mid(3));
    QTest::keyClicks(login->passwordField()->lineEdit(),
                     QString::fromLatin1(fake::SeededService::demoPassword));
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(login->signInButton(), Qt::LeftButton);
    if (!waitFor([&] { return figuresShown(&app); }))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The same calls with nothing around them.
double bareCalls(const QString &origin) {
    QNetworkAccessManager manager;
    QElapsedTimer timer;
    timer.start();
    const auto call = [&](const QByteArray &method, const QString &path, const QByteArray &body,
                          const QByteArray &token) -> QByteArray {
        QNetworkRequest request(QUrl(origin + QStringLiteral("/api") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
        waitFor([&] { return reply->isFinished(); });
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer;
    };
    const QByteArray login = call("POST", QStringLiteral("/login"),
                                  R"({"username":")" + fake::SeededService::ownerPhone().toUtf8() +
                                      R"(","password":")" + fake::SeededService::demoPassword + R"("})",
                                  {});
    const QByteArray token =
        QJsonDocument::fromJson(login).object().value(QStringLiteral("access_token")).toString().toUtf8();
    call("GET", QStringLiteral("/account-status"), {}, token);
    call("GET", QStringLiteral("/branches"), {}, token);
    call("GET", QStringLiteral("/dashboard?branch_id=11"), {}, token);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    SplashScreen::setStartPauseForTesting(std::chrono::milliseconds(10));
    PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
    AppLifecycle::instance()->setForeground(true);
    std::vector<double> program;
    std::vector<double> bare;
    for (int i = 0; i < runs; ++i) {
        fake::FakeService service;
        service.listen();
        AppConfig::overrideServiceBaseForTesting(service.origin());
        program.push_back(signInToFigures(service));
        fake::FakeService plain;
        plain.listen();
        fake::SeededService demo(plain);
        bare.push_back(bareCalls(plain.origin()));
    }
    std::printf("sign-in click to figures shown (median of %d fresh starts): %.1f ms\n", runs,
                median(program));
    std::printf("baseline, the same service calls with a bare QNetworkAccessManager: %.1f ms\n",
                median(bare));
    return 0;
}
