#include "data/reports/report_provider.h"

#include "data/account/auth_provider.h"

ReportProvider::ReportProvider(AuthProvider *auth, QObject *parent) : QObject(parent), auth_(auth) {
    if (auth)
        connect(auth, &AuthProvider::changed, this, &ReportProvider::onSessionChanged);
}

void ReportProvider::onSessionChanged() {
    if (!auth_ || auth_->status() != AuthStatus::Unauthenticated)
        return;
    hasData_ = false;
    notifyListeners();
}
