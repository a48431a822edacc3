/*
 * Registers the report holders, building ReportProvider from the registry's AuthProvider and
 * leaving FinanceReportProvider to addAccountScoped.
 */
#include "data/holder_tables.h"

#include "data/reports/finance_report_provider.h"
#include "data/reports/report_provider.h"

void addReportHolders(Registry &registry) {
    registry.add<ReportProvider>([](Registry &r) { return new ReportProvider(r.read<AuthProvider>()); });
    addAccountScoped<FinanceReportProvider>(registry);
}
