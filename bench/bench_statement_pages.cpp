// The account statement and the withdrawals report at 10,000 rows (the demo's long statement: an
// opening balance and 10,000 withdrawals of one account), opened in the program beside the seeded fake
// service: the first load, a reload and a scroll step of each page, and the memory the first load
// adds, beside the plain baseline of bench_report_pages.h over the same answers. The service works out
// each answer once, before anything is measured, and both sides are sent its bytes. Median of several
// runs, in ms.
//
//     bench_statement_pages [rows] [runs]
#include "bench_report_pages.h"
#include "core/report_values.h"
#include "pages/reports/finance_statement_screens.h"
#include "seeded_ledger.h"

#include <QComboBox>
#include <QDateTime>

namespace {

QString recentRange() {
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("start_date=%1&end_date=%2")
        .arg(reportDay(now.addSecs(-30 * 24 * 3600).date()), reportDay(now.date()));
}

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rows = bench::countArgument(args, 1, 10000);
    const int runs = bench::countArgument(args, 2, 5);

    bench::SignedInProgram program;
    const qint64 account = fake::addLongStatementAccount(program.demo().state(), rows);
    if (!program.start()) {
        std::fprintf(stderr, "the program did not sign in\n");
        return 1;
    }

    // The withdrawals: the page loads on its first show.
    {
        const QString path = QStringLiteral("/reports/withdrawals");
        if (bench::rowTexts(program.answerBuiltOnce(path, recentRange()).value("data", Json()), {"note"})
                .size() < rows) {
            std::fprintf(stderr, "the service did not send the withdrawals\n");
            return 1;
        }
        bench::PageSide side;
        side.load = [&](ReportPage *) -> ReportPage * {
            auto *page = new WithdrawalReportScreen;
            const bool shown =
                program.open(page, path, [page, rows] { return page->model()->rowCount() >= rows; });
            return shown ? page : nullptr;
        };
        side.reload = [rows](ReportPage *page) {
            page->refresh();
            auto *withdrawals = static_cast<WithdrawalReportScreen *>(page);
            return bench::waitFor([page] { return page->isPageLoading(); }) &&
                   bench::SignedInProgram::settle(
                       page, [withdrawals, rows] { return withdrawals->model()->rowCount() >= rows; });
        };
        bench::PlainReport plain(path + u'?' + recentRange(), program.token(), [](const Json &answer) {
            return bench::rowTexts(answer.value("data", Json()), {"note"});
        });
        bench::PageFigures ours, base;
        if (!bench::measure(runs, program, side, plain, ours, base)) {
            std::fprintf(stderr, "the withdrawals did not load\n");
            return 1;
        }
        bench::printFigures("withdrawals report", rows, ours, base);
    }

    // The account statement: the page reads the accounts first; the statement loads once the account
    // is chosen.
    {
        const QString path = QStringLiteral("/reports/account-statement/%1").arg(account);
        if (bench::rowTexts(program.answerBuiltOnce(path, recentRange()).value("transactions", Json()),
                            {"category"})
                .size() <= rows) {
            std::fprintf(stderr, "the service did not send the account statement\n");
            return 1;
        }
        bench::PageSide side;
        side.prepare = [&]() -> ReportPage * {
            auto *page = new AccountStatementScreen;
            program.navigator()->push(page);
            const bool ready = bench::waitFor(
                [page] { return page->accountField()->count() > 0 && !page->isPageLoading(); });
            return ready ? page : nullptr;
        };
        side.load = [&](ReportPage *prepared) -> ReportPage * {
            auto *page = static_cast<AccountStatementScreen *>(prepared);
            if (!page)
                return nullptr;
            const int before = program.service().count(path);
            page->setAccount(account);
            const bool shown =
                program.answered(path, before) && bench::SignedInProgram::settle(page, [page, rows] {
                    return page->model()->rowCount() > rows;
                });
            return shown ? page : nullptr;
        };
        side.reload = [rows](ReportPage *page) {
            auto *statement = static_cast<AccountStatementScreen *>(page);
            statement->fetchData();
            return bench::waitFor([page] { return page->isPageLoading(); }) &&
                   bench::SignedInProgram::settle(
                       page, [statement, rows] { return statement->model()->rowCount() > rows; });
        };
        bench::PlainReport plain(path + u'?' + recentRange(), program.token(), [](const Json &answer) {
            return bench::rowTexts(answer.value("transactions", Json()), {"category"});
        });
        bench::PageFigures ours, base;
        if (!bench::measure(runs, program, side, plain, ours, base)) {
            std::fprintf(stderr, "the account statement did not load\n");
            return 1;
        }
        bench::printFigures("account statement", rows, ours, base);
    }
    return 0;
}
