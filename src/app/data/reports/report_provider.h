#pragma once

#include <QObject>
#include <QPointer>

class AuthProvider;

// The reports state holder. The composition root makes it anew after every notice of the session
// holder, so that no report of one session reaches the next; the reports themselves come with the
// report pages.
class ReportProvider : public QObject {
    Q_OBJECT
public:
    explicit ReportProvider(AuthProvider *auth, QObject *parent = nullptr);

    AuthProvider *auth() const { return auth_; }
    void notifyListeners() { emit changed(); }

signals:
    void changed();

private:
    QPointer<AuthProvider> auth_;
};
