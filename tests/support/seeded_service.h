#pragma once

#include "fake_service.h"

#include <QHash>
#include <QString>

// The stateful demo workshop that the run script and end-to-end page tests talk to. It grows with
// each part of the program; paths it does not know answer with a JSON 404.
namespace fake {

class SeededService {
public:
    // Every demo account signs in with this password.
    static constexpr const char *demoPassword = "demo1234";

    explicit SeededService(FakeService &service);

    // The demo accounts' user names (country code and number, no plus sign).
    static QString ownerPhone() { return QStringLiteral("252610000001"); }
    static QString workerPhone() { return QStringLiteral("252610000002"); }
    static QString customerPhone() { return QStringLiteral("252610000003"); }

    const Json &userByPhone(const QString &phone) const;

private:
    Response handle(const Request &request);
    Response login(const Request &request);
    // The account behind the request's bearer token, or null.
    const Json *caller(const Request &request) const;

    FakeService &service_;
    QHash<QString, Json> users_;  // by phone
    QHash<QString, QString> sessions_; // token -> phone
    Json branches_;
    int issued_ = 0;
};

} // namespace fake
