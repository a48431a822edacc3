// From the sign-in click to the service's figures on screen: the program's frame as it is built
// (MyApp), the seeded fake service in the same process, the demo owner signing in through the sign-in
// page; the figures count as shown once the cards hold the service's numbers (not the placeholders
// the page shows while it waits). The baseline is the same service calls made one after another with
// a bare QNetworkAccessManager (sign-in, account status, branches, dashboard): what no client can go
// below. Every start, program and baseline alike, is a process of its own started cold; median of
// several, in ms. The offscreen platform unless the caller chose one.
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
#include <QProcess>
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

// The demo owner's branch figures as the seeded service sends them: in progress 7, ready 3.
bool figuresShown(QWidget *root) {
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The value below which `share` of the runs fall (the slowest of them for share 1).
double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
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

// One start in this process: "--program" or "--bare". Prints the time in ms.
int oneStart(const QString &what) {
    SplashScreen::setStartPauseForTesting(std::chrono::milliseconds(10));
    PlatformRegistry::registerFacility<SystemAppearance>(std::make_shared<FixedSystemAppearance>(false));
    AppLifecycle::instance()->setForeground(true);
    fake::FakeService service;
    service.listen();
    double ms = -1;
    if (what == QStringLiteral("--program")) {
        AppConfig::overrideServiceBaseForTesting(service.origin());
        ms = signInToFigures(service);
    } else {
        service.setRequireIdempotencyKeys(false); // the bare sign-in carries none
        fake::SeededService demo(service);
        ms = bareCalls(service.origin());
    }
    std::printf("%.3f\n", ms);
    return ms < 0 ? 1 : 0;
}

// Starts this program again for one start and reads its time.
double coldStart(const QString &what) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {what});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--")))
        return oneStart(args.at(1));
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 7;
    std::vector<double> program;
    std::vector<double> bare;
    for (int i = 0; i < runs; ++i) {
        program.push_back(coldStart(QStringLiteral("--program")));
        bare.push_back(coldStart(QStringLiteral("--bare")));
    }
    if (std::find(program.begin(), program.end(), -1.0) != program.end())
        std::printf("a start did not show the figures\n");
    std::printf("sign-in click to the service's figures shown, %d cold starts each (ms)\n", runs);
    std::printf("%-10s %8s %8s %8s\n", "", "median", "p90", "max");
    std::printf("%-10s %8.1f %8.1f %8.1f\n", "program", median(program), percentile(program, 0.9),
                percentile(program, 1));
    std::printf("%-10s %8.1f %8.1f %8.1f\n", "baseline", median(bare), percentile(bare, 0.9),
                percentile(bare, 1));
    std::printf("baseline: the same service calls with a bare QNetworkAccessManager\n");
    std::printf("ratio %.2fx\n", median(program) / median(bare));
    return 0;
}
