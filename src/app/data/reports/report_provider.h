#pragma once

#include <QObject>
#include <QPointer>

class AuthProvider;

// The reports state holder. Made from the session holder; it forgets its report data and error text
// as soon as the session is signed out. The reports themselves come with the report pages.
class ReportProvider : public QObject {
    Q_OBJECT
public:
    explicit ReportProvider(AuthProvider *auth, QObject *parent = nullptr);

    AuthProvider *auth() const { return auth_; }
    bool hasData() const { return hasData_; }
    void notifyListeners() { emit changed(); }

signals:
    void changed();

private:
    void onSessionChanged();

    QPointer<AuthProvider> auth_;
    bool hasData_ = false;
};
