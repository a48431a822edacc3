// A list report at 10,000 rows (the due payments: a customer's name and phone and the amount due),
// opened in the program beside the seeded fake service and timed through its real loads: the request,
// the reply parsed off the interface thread, the report holder's rows, the page's refresh of its
// record model (refreshCards) and the rows laid out and painted; the first load, a reload (the page's
// refresh button), a scroll step and the memory the first load adds. Beside the plain baseline of
// bench_report_pages.h: the bare request and parse of the same answer and a plain QListView of uniform
// rows. Median of several runs, in ms.
//
//     bench_list_report [rows] [runs]
#include "bench_report_pages.h"
#include "data/reports/report_provider.h"
#include "pages/reports/list_report_screens.h"

#include <QToolButton>

namespace {

Json duePayments(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(Json{{"customer",
                             {{"name", "Macmiil " + std::to_string(i + 1)},
                              {"phone", "25261" + std::to_string(1000000 + i)}}},
                            {"due", std::to_string(5 + (i * 37) % 400) + ".50"}});
    return rows;
}

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rows = bench::countArgument(args, 1, 10000);
    const int runs = bench::countArgument(args, 2, 5);

    bench::SignedInProgram program;
    program.service().on("GET", "/reports/due-payments", fake::Response::json(200, duePayments(rows)));
    if (!program.start()) {
        std::fprintf(stderr, "the program did not sign in\n");
        return 1;
    }
    bench::PageSide side;
    // A list report shows the rows its holder still holds without reading them again: each first load
    // starts from an empty holder, as the first opening of the report does.
    side.prepare = [&]() -> ReportPage * {
        program.holder<ReportProvider>()->clearReportData();
        return nullptr;
    };
    side.load = [&](ReportPage *) -> ReportPage * {
        auto *page = new DuePaymentsReportScreen;
        const bool shown = program.open(page, QStringLiteral("/reports/due-payments"),
                                        [page, rows] { return page->model()->rowCount() >= rows; });
        return shown ? page : nullptr;
    };
    side.reload = [rows](ReportPage *page) {
        page->refreshButton()->click();
        auto *due = static_cast<DuePaymentsReportScreen *>(page);
        return bench::waitFor([page] { return page->isPageLoading(); }) &&
               bench::SignedInProgram::settle(page, [due, rows] { return due->model()->rowCount() >= rows; });
    };
    // The page sends the selected branch: so does the baseline.
    const std::optional<qint64> branch = program.selectedBranch();
    const QString path = QStringLiteral("/reports/due-payments") +
                         (branch ? QStringLiteral("?branch_id=%1").arg(*branch) : QString());
    bench::PlainReport plain(path, program.token(), [](const Json &answer) {
        return bench::rowTexts(answer, {"customer", "name"});
    });
    bench::PageFigures ours, base;
    if (!bench::measure(runs, program, side, plain, ours, base)) {
        std::fprintf(stderr, "the report did not load\n");
        return 1;
    }
    bench::printFigures("due payments report", rows, ours, base);
    return 0;
}
