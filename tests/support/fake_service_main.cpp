// Runs the fake service on loopback, seeded with the demo workshop, until interrupted.
#include "fake_service.h"
#include "seeded_ledger.h"
#include "seeded_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback fake of the Quorvane service API"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on."),
                                  QStringLiteral("port"), QStringLiteral("8765"));
    parser.addOption(portOption);
    parser.process(application);

    fake::FakeService service;
    service.setRequireIdempotencyKeys(false); // the demo server keeps serving whatever arrives
    fake::SeededService seeded(service);
    // The demo's long statement: an account whose statement and withdrawals run to 10,000 rows.
    fake::addLongStatementAccount(seeded.state(), 10000);
    if (!service.listen(static_cast<quint16>(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "fake_service: cannot listen on port %s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("fake_service: serving the demo workshop at %s/api\n", qPrintable(service.origin()));
    std::fflush(stdout);
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    return application.exec();
}
