#include "data/reports/report_provider.h"

#include "data/account/auth_provider.h"

ReportProvider::ReportProvider(AuthProvider *auth, QObject *parent) : QObject(parent), auth_(auth) {}
