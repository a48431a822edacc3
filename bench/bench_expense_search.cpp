// The expense register's search at 5,000 expenses: one keystroke (the query one letter longer)
// filtered and the list repainted, for the register's own search as the page runs it (each row's search
// text made once, the record model's rows replaced, its painted cards and view) beside a plain
// QListView of uniform rows over a QSortFilterProxyModel on the same texts, measured in the same run;
// then the page's refresh on a change of language (every search text anew, the rows again and every
// card refreshed with refreshCards, laid out and painted) beside the plain view given the texts anew.
// Median of several runs, in ms.
//
//     bench_expense_search [rows] [runs]
#include "bench_support.h"
#include "data/finance/operational_expense.h"
#include "pages/finance/expense_list_screen.h"
#include "pages/finance/expense_support.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QApplication>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <cstdio>
#include <vector>

namespace {

constexpr QSize viewSize{480, 800};

QList<OperationalExpense> demoExpenses(int count) {
    static const char *const branches[] = {"Laanta Waaberi", "Laanta Jigjiga Yar"};
    static const char *const people[] = {"Hodan Cali", "Cabdiraxmaan Xuseen", "Maryan Faarax"};
    QList<OperationalExpense> expenses;
    expenses.reserve(count);
    for (int i = 0; i < count; ++i) {
        OperationalExpense expense;
        expense.id = i + 1;
        expense.branchId = 11 + i % 2;
        expense.category =
            expense_pages::expenseCategories().at(i % expense_pages::expenseCategories().size());
        expense.amount = Money::fromCents(500 + (i * 2371) % 24000);
        expense.expenseDate = QStringLiteral("2026-%1-%2")
                                  .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        expense.branch = ExpenseBranch{QString::fromLatin1(branches[i % 2])};
        expense.user = ExpenseUser{QString::fromLatin1(people[i % 3])};
        expenses.append(expense);
    }
    return expenses;
}

using bench::median;
using bench::paintViewport;
using bench::timeMs;

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rows = bench::countArgument(args, 1, 5000);
    const int runs = bench::countArgument(args, 2, 15);
    const QList<OperationalExpense> expenses = demoExpenses(rows);
    // Keystrokes of a search that narrows step by step, then clears.
    const QStringList typed{QStringLiteral("l"),    QStringLiteral("la"),       QStringLiteral("laa"),
                            QStringLiteral("laan"), QStringLiteral("laanta j"), QString()};

    auto view = bench::shownView<RecordListView>(viewSize);
    QObject context;
    ExpenseSearch search;
    search.setRows(&context, expenses);
    RecordListModel<OperationalExpense> model(
        [&context](const OperationalExpense &expense) { return ExpenseListItem::card(&context, expense); });
    model.setLineCount([](const OperationalExpense &) { return 1; });
    model.setBadge([](const OperationalExpense &expense) { return ExpenseListItem::badge(expense); });
    view->setRecordModel(&model);
    model.setRows(search.matching(QString()));
    view->doItemsLayout();
    paintViewport(view.get());

    QStringList texts;
    for (const OperationalExpense &expense : expenses)
        texts.append(expense_pages::searchText(&context, expense));
    auto plain = bench::shownView<QListView>(viewSize);
    QStringListModel source(texts);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    plain->setUniformItemSizes(true);
    plain->setModel(&proxy);
    plain->doItemsLayout();
    paintViewport(plain.get());

    std::vector<double> ours;
    std::vector<double> baseline;
    for (int run = 0; run < runs; ++run) {
        for (const QString &query : typed) {
            ours.push_back(timeMs([&] {
                model.setRows(search.matching(query));
                view->doItemsLayout();
                paintViewport(view.get());
            }));
            baseline.push_back(timeMs([&] {
                proxy.setFilterFixedString(query);
                plain->doItemsLayout();
                paintViewport(plain.get());
            }));
        }
    }
    // A change of language, as the page runs it (its theme binding): the texts anew, the search applied
    // again and every card refreshed.
    std::vector<double> oursRefresh;
    std::vector<double> baselineRefresh;
    for (int run = 0; run < runs; ++run) {
        oursRefresh.push_back(timeMs([&] {
            search.retranslate(&context);
            model.setRows(search.matching(QString()));
            model.refreshCards();
            view->doItemsLayout();
            paintViewport(view.get());
        }));
        baselineRefresh.push_back(timeMs([&] {
            QStringList again;
            again.reserve(expenses.size());
            for (const OperationalExpense &expense : expenses)
                again.append(expense_pages::searchText(&context, expense));
            source.setStringList(again);
            plain->doItemsLayout();
            paintViewport(plain.get());
        }));
    }
    const auto line = [](const char *what, const std::vector<double> &a, const std::vector<double> &b) {
        const double oursMs = median(a);
        const double baselineMs = median(b);
        std::printf("%-34s %10.2f %10.2f %7.2fx\n", what, oursMs, baselineMs,
                    baselineMs > 0 ? oursMs / baselineMs : 0.0);
    };
    std::printf("expense search, %d rows, median in ms      register      plain   ratio\n", rows);
    line("one keystroke", ours, baseline);
    line("refresh on a change of language", oursRefresh, baselineRefresh);
    std::printf("plain: QListView of uniform rows over QSortFilterProxyModel on a QStringListModel\n");
    return 0;
}
