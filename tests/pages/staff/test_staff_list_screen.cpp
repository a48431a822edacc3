// The staff pay page in the frame the program builds, at the demo service and at scripted answers:
// the search pause, the balances, the buttons of each role, the owner's branch filter, and the pay
// dialog from its checks to the payout booked once.
#include "app_fixture.h"
#include "core/money.h"
#include "data/finance/finance_provider.h"
#include "data/finance/wallet_provider.h"
#include "data/finance/worker_statement.h"
#include "manual_clock.h"
#include "pages/staff/staff_list_screen.h"
#include "pages/staff/staff_statement_screen.h"
#include "strict_json.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/placeholder_page.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;
using testing::entryAt;
using testing::textAt;

namespace {

// Signs in, puts the staff list on top of a blank page and waits for its first load, so a test
// starts with settled rows. The helpers find widgets by object names built from the member's id,
// such as "pay-staff-701". `page` is a QPointer and turns null if the navigator deletes the page,
// which is why rest() tests it first.
struct StaffFrame {
    testing::AppFixture fx;
    QPointer<StaffListScreen> page;

    // By default the owner signs in and the page is in Somali. The language is set before the page
    // is made, so the list is built in it from the start. A failed sign-in aborts the whole run
    // through qFatal, since no later check would mean anything.
    explicit StaffFrame(const QString &phone = SeededService::ownerPhone(), const QString &language = "so") {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        fx.theme->setLanguage(language);
        fx.navigator->push(new QWidget);
        fx.navigator->push(
            PageCatalogue::make(QStringLiteral("StaffListScreen"), QStringLiteral("Shaqaalaha")));
        // The cast gives null if the catalogue made some other page. rest() would then wait until
        // its timeout and the test's first use of `page` would crash.
        page = qobject_cast<StaffListScreen *>(fx.navigator->topPage());
        // The first load follows the first frame.
        (void)QTest::qWaitFor([this] { return fx.service.count("/wallet/balances") > 0; });
        // The count above only shows that a request was made. rest() then waits until its answer
        // has been worked into the rows.
        rest();
    }
    WalletProvider *wallet() const { return fx.registry->read<WalletProvider>(); }
    // Waits for the page, the wallet (first and further pages) and the finance provider together,
    // because one press can start loads in more than one of them. The wait's result is dropped: a
    // timeout does not fail here but shows up in the checks that follow.
    void rest() const {
        (void)QTest::qWaitFor([this] {
            return page && !page->isLoading() && !wallet()->isLoading() && !wallet()->isLoadingMore() &&
                   !fx.registry->read<FinanceProvider>()->isLoading();
        });
        fx.settle();
    }
    // Looks only among the rows the page shows now, so a member on a page not yet loaded, or
    // filtered out by the search, gives null.
    FormSection *section(qint64 id) const {
        for (FormSection *section : page->rowSections())
            if (section->objectName() == QStringLiteral("staff-%1").arg(id))
                return section;
        return nullptr;
    }
    QLabel *balance(qint64 id) const {
        FormSection *row = section(id);
        return row ? row->findChild<QLabel *>("staff-balance") : nullptr;
    }
    QPushButton *button(const QString &name) const { return page->findChild<QPushButton *>(name); }
    // Gives null when the row has no pay button, as for a non-owner, or when no dialog came up.
    // The rest() after the click lets loads started by the dialog finish before its fields are
    // read. The search covers the whole window, so an earlier pay dialog must be gone before
    // another is opened.
    AccountPaymentDialog *openPay(qint64 id) const {
        QPushButton *pay = button(QStringLiteral("pay-staff-%1").arg(id));
        if (!pay)
            return nullptr;
        pay->click();
        rest();
        return fx.window->findChild<AccountPaymentDialog *>();
    }
    // The query of the latest read of the balances. At least one must have been made, because
    // last() on an empty list is not allowed; the constructor's wait sees to that.
    QString lastBalanceQuery() const {
        return QString::fromLatin1(fx.service.requestsTo("/wallet/balances").last().rawQuery);
    }
};

// The balance is raw JSON so that a test can send a number, a text or something unreadable. A null
// name leaves "full_name" out of the row altogether instead of sending it as null.
Json staffBalanceRow(qint64 id, const Json &name, const Json &balance, const Json &branch = 11) {
    Json row{{"id", id}, {"role", "tailor"}, {"branch_id", branch}, {"wallet_balance", balance}};
    if (!name.is_null())
        row["full_name"] = name;
    return row;
}

// A single, last page. The total is fixed at 100 whatever the rows hold, so a test can tell the
// service's total from a sum made on the page; the count does follow the rows.
Response staffBalancePage(const Json &rows) {
    return Response::json(200,
                          Json{{"data", rows},
                               {"current_page", 1},
                               {"last_page", 1},
                               {"summary", Json{{"total_balance", "100"}, {"staff_count", rows.size()}}}});
}

} // namespace

// Each slot builds its own frame with its own service, so request counts and scripted answers do
// not carry over. The counts are still compared with a value read beforehand where the first load
// has already added to them.
class TestStaffListScreen : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function and every data row. The cache is cleared through
    // a static call, as it does not belong to one frame and could hand one test's staff to the
    // next.
    void cleanup() { WalletService::clearAssignableStaffCache(); }

    // Letters typed in a row send one load 450 ms after the last; the clear button loads at once.
    void searchPause() {
        StaffFrame frame;
        auto clock = std::make_shared<testing::ManualClock>();
        // The clock is swapped before the first key, so the pause is measured on it and moves only
        // when the test advances it.
        frame.page->setClock(clock);
        const int loads = frame.fx.service.count("/wallet/balances");
        QLineEdit *edit = frame.page->shell()->searchField()->lineEdit();
        QCOMPARE(frame.page->shell()->searchField()->objectName(), QString("staff-search"));
        // Three keys, yet one load is expected: each letter starts the pause anew. The checks at
        // 449 ms (no load) and 1 ms later (one load) pin the limit at exactly 450 ms.
        QTest::keyClicks(edit, "Fay");
        clock->advance(std::chrono::milliseconds(449));
        frame.fx.settle();
        QCOMPARE(frame.fx.service.count("/wallet/balances"), loads);
        clock->advance(std::chrono::milliseconds(1));
        frame.rest();
        QCOMPARE(frame.fx.service.count("/wallet/balances"), loads + 1);
        QVERIFY(frame.lastBalanceQuery().endsWith("search=Fay"));
        QCOMPARE(frame.page->rowSections().size(), 1);
        QCOMPARE(frame.page->rowSections().first()->titleLabel()->text(), QString("Faysal Cilmi"));
        QAction *clear = frame.page->shell()->clearSearchAction();
        QVERIFY(clear && clear->isVisible());
        clear->trigger();
        frame.rest();
        QCOMPARE(frame.fx.service.count("/wallet/balances"), loads + 2);
        QVERIFY(!frame.lastBalanceQuery().contains("search="));
        // Clearing must leave no pause waiting on the clock, or a further load would follow the
        // immediate one.
        QCOMPARE(clock->pendingCount(), 0);
    }

    // Balances as sent: negative in the error colour, unreadable as zero; a row without a name.
    void balancesAndNames() {
        StaffFrame frame;
        // The answer is scripted after the first load, so the list has to be refreshed to show it.
        // The four rows cover a negative number, a text that is no number, a plain zero and a
        // missing name with a balance sent as text.
        frame.fx.service.on("GET", "/wallet/balances",
                            staffBalancePage(Json::array(
                                {staffBalanceRow(1, "Cali", -12.5), staffBalanceRow(2, "Ayaan", "abc"),
                                 staffBalanceRow(3, "Bile", 0), staffBalanceRow(4, nullptr, "7")})));
        frame.page->shell()->refresh();
        frame.rest();
        // The expected colours are taken from the page's own palette, so the test does not break
        // when the theme's colours change.
        const QString error = kit::css(kit::colors(frame.page).error);
        const QString primary = kit::css(kit::colors(frame.page).primary);
        struct Shown {
            qint64 id;
            const char *text;
            QString colour;
        };
        // "abc" reads as zero and so takes the primary colour: only a balance below zero gets the
        // error colour, not one that could not be read.
        for (const Shown &shown :
             {Shown{1, "Haraaga: $-12.50", error}, Shown{2, "Haraaga: $0.00", primary},
              Shown{3, "Haraaga: $0.00", primary}, Shown{4, "Haraaga: $7.00", primary}}) {
            QLabel *label = frame.balance(shown.id);
            QVERIFY(label);
            QCOMPARE(label->text(), QString(shown.text));
            QVERIFY2(label->styleSheet().contains(shown.colour), qPrintable(label->styleSheet()));
        }
        QCOMPARE(frame.section(4)->titleLabel()->text(), QString("—"));
        QCOMPARE(frame.section(1)->params().subtitle, QString("tailor"));
        // The total comes from the summary: the rows add up to -5.50 (-12.50 + 0 + 0 + 7.00),
        // while the page shows the 100 that was sent.
        QCOMPARE(frame.page->totalLabel()->text(), QString("$100.00"));
        QCOMPARE(frame.page->countLabel()->text(), QString("4 shaqaale liiskan ku jira"));

        // The nameless member's statement opens under "Worker".
        frame.button("statement-staff-4")->click();
        StaffStatementScreen *statement = nullptr;
        // The assignment sits inside the retried condition, so the cast is repeated at each try
        // and `statement` ends up holding the page that finally opened. The extra parentheses mark
        // the assignment as intended.
        QTRY_VERIFY((statement = qobject_cast<StaffStatementScreen *>(frame.fx.navigator->topPage())));
        QCOMPARE(statement->staffName(), QString("Worker"));
        QCOMPARE(statement->staffUserId(), qint64(4));
    }

    // What each role sees: the branch drop-down, the edit and pay buttons, the shortcuts, the
    // floating button; and the branch a non-owner's list is read for.
    void buttonsByRole_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("quickWork");
        QTest::addColumn<QString>("branchQuery");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("branchLine"); // a non-owner's own branch, by the name the owner sees
        // For the owner the empty query means that "branch_id" must be missing from the request,
        // and the empty branch line is not compared at all.
        QTest::newRow("owner") << SeededService::ownerPhone() << true << true << QString() << "so" << QString();
        QTest::newRow("branch manager")
            << SeededService::branchManagerPhone() << false << true << "branch_id=11" << "so"
            << "Laanta Waaberi";
        // The same branch name is expected as in the Somali row: the line shows the branch's name
        // as stored, which the language does not change.
        QTest::newRow("branch manager, English")
            << SeededService::branchManagerPhone() << false << true << "branch_id=11" << "en"
            << "Laanta Waaberi";
        QTest::newRow("tailor") << SeededService::workerPhone() << false << false << "branch_id=12" << "so"
                                << "Laanta Jigjiga Yar";
    }
    void buttonsByRole() {
        QFETCH(QString, phone);
        QFETCH(bool, owner);
        QFETCH(bool, quickWork);
        QFETCH(QString, branchQuery);
        QFETCH(QString, language);
        QFETCH(QString, branchLine);
        StaffFrame frame(phone, language);
        QVERIFY(!frame.page->rowSections().isEmpty());
        FormSection *first = frame.page->rowSections().first();
        // Cuts off "staff-", which is 6 characters: "staff-701" gives 701. The buttons are then
        // looked up by an id that is surely on the page, whichever branch the role sees.
        const qint64 id = first->objectName().mid(6).toLongLong();
        // The edit and pay buttons of a row must not exist at all for a non-owner, whereas the
        // page's own buttons below may exist but be hidden.
        QCOMPARE(frame.button(QStringLiteral("edit-staff-%1").arg(id)) != nullptr, owner);
        QCOMPARE(frame.button(QStringLiteral("pay-staff-%1").arg(id)) != nullptr, owner);
        QVERIFY(frame.button(QStringLiteral("statement-staff-%1").arg(id)));
        QCOMPARE(frame.page->quickWorkButton()->isVisibleTo(frame.page), quickWork);
        QCOMPARE(frame.page->payrollButton()->isVisibleTo(frame.page), owner);
        QCOMPARE(frame.page->filterButton()->isVisibleTo(frame.page), owner);
        QCOMPARE(frame.page->shell()->addButton()->isVisibleTo(frame.page), owner);
        // The drop-down may be null for a non-owner; the && turns that into false before it is
        // used.
        QCOMPARE(frame.page->branchBox() && frame.page->branchBox()->isVisibleTo(frame.page), owner);
        QCOMPARE(frame.page->branchLine()->isVisibleTo(frame.page), !owner);
        // The branch's name can arrive later than the rows, so its text is polled for instead of
        // compared once.
        if (!owner)
            QTRY_COMPARE(frame.page->branchLine()->text(), branchLine);
        if (branchQuery.isEmpty())
            QVERIFY(!frame.lastBalanceQuery().contains("branch_id"));
        else
            QVERIFY2(frame.lastBalanceQuery().contains(branchQuery), qPrintable(frame.lastBalanceQuery()));
        QVERIFY(!frame.page->errorNotice()->isVisibleTo(frame.page));
    }

    // The owner's filter: a branch missing from the list shows as "Laan" and its id; the drop-down
    // and the sheet both load that branch; the second page loads from the footer's button.
    void ownerBranchFilterAndNextPage() {
        StaffFrame frame;
        QVERIFY(!frame.page->loadMoreButton()->isHidden());
        const int before = static_cast<int>(frame.wallet()->staffBalances().size());
        // The first page holds 30 members. The button is shown because the service counts more
        // than that, and it goes once the loaded rows equal staffCount().
        QCOMPARE(before, 30);
        frame.page->loadMoreButton()->click();
        frame.rest();
        QCOMPARE(frame.wallet()->staffBalances().size(), frame.wallet()->staffCount());
        QVERIFY(frame.page->loadMoreButton()->isHidden());

        // No branch has the id 99. The drop-down must still show the filter in force, here as
        // "Laan 99", and the empty answer must bring up the empty state instead of old rows.
        frame.page->setBranchFilter(99);
        frame.rest();
        QComboBox *box = frame.page->branchBox();
        QCOMPARE(box->objectName(), QString("staff-branch-99"));
        QCOMPARE(box->currentText(), QString("Laan 99"));
        QVERIFY(frame.lastBalanceQuery().contains("branch_id=99"));
        QVERIFY(frame.page->rowSections().isEmpty());
        QVERIFY(frame.page->shell()->emptyState()->isVisibleTo(frame.page));

        // The id is kept as text before the choice is made, because the drop-down can be rebuilt
        // for the new filter and its entries may then stand elsewhere. For the same reason
        // branchBox() is asked for again below.
        const QString chosen = QString::number(box->itemData(2).toLongLong());
        box->setCurrentIndex(2);
        // Qt emits activated() only when a user picks an entry, not on setCurrentIndex(), so the
        // test emits it itself; without it the page would not hear of the choice.
        emit box->activated(2);
        // The object name carries the filter's branch, so waiting for the new name shows that the
        // choice was taken up. Only then does rest() wait for the right load.
        QTRY_COMPARE(frame.page->branchBox()->objectName(), "staff-branch-" + chosen);
        frame.rest();
        QVERIFY(frame.lastBalanceQuery().contains("branch_id=" + chosen));
        QVERIFY(!frame.page->rowSections().isEmpty());

        // The sheet: every branch, then one.
        frame.page->filterButton()->click();
        frame.fx.settle();
        QPushButton *all = frame.fx.window->findChild<QPushButton *>("staff-sheet-all");
        QVERIFY(all);
        all->click();
        frame.rest();
        // "All" clears the filter instead of setting some id, so the next request has no
        // "branch_id".
        QVERIFY(!frame.page->branchFilter());
        QVERIFY(!frame.lastBalanceQuery().contains("branch_id"));
    }

    // The pay dialog's checks, in order: no amount does nothing; no account is said before a wrong
    // amount; amounts that are no payment; then one payout sent without a day.
    void payChecks_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << "" << true << QString();
        // Both the account and the amount are wrong here, so the toast tells which check runs
        // first: the missing account is named, not the amount.
        QTest::newRow("no account") << "abc" << false << "Dooro koontada lacagta.";
        QTest::newRow("zero") << "0" << true << "Geli lacag sax ah.";
        QTest::newRow("negative") << "-5" << true << "Geli lacag sax ah.";
        QTest::newRow("letters") << "abc" << true << "Geli lacag sax ah.";
    }
    void payChecks() {
        QFETCH(QString, amount);
        QFETCH(bool, withAccount);
        QFETCH(QString, toast);
        StaffFrame frame;
        AccountPaymentDialog *dialog = frame.openPay(701);
        QVERIFY(dialog);
        // Removes any toast left from opening the page, so that the one read below comes from this
        // press.
        AppToast::dismiss();
        dialog->amountField()->lineEdit()->setText(amount);
        if (withAccount)
            dialog->form()->setChoice("account", 1);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        frame.fx.settle();
        // For the empty amount only the two refusals are ruled out; some other toast would not
        // fail the test.
        if (toast.isEmpty())
            QVERIFY(testing::shownToast() != "Dooro koontada lacagta." &&
                    testing::shownToast() != "Geli lacag sax ah.");
        else
            QCOMPARE(testing::shownToast(), toast);
        // In each row the dialog stays open and nothing reaches the service, so the user can
        // correct the entry.
        QVERIFY(frame.fx.window->findChild<AccountPaymentDialog *>());
        QCOMPARE(frame.fx.service.count("/wallet/payout"), 0);
    }

    // The accounts offered: the row's branch and the global ones, or the global ones alone for a row
    // without a branch; none active says so. The date runs from 2020 to today.
    void payAccountsAndDay() {
        StaffFrame frame;
        // The row must be on the page for openPay() to find its button, and member 761 need not be
        // among the first 30. Return is pressed because this test sets no manual clock to step
        // over the search pause.
        QTest::keyClicks(frame.page->shell()->searchField()->lineEdit(), "Faysal");
        QTest::keyClick(frame.page->shell()->searchField()->lineEdit(), Qt::Key_Return);
        frame.rest();
        AccountPaymentDialog *dialog = frame.openPay(761);
        QVERIFY(dialog);
        QComboBox *accounts = dialog->accountField()->comboBox();
        // Member 761 has no branch, so the one entry is the global account; an account tied to a
        // branch must not be offered.
        QCOMPARE(accounts->count(), 1);
        QCOMPARE(accounts->itemText(0), QString("Khasnadda ($1250.50)"));
        QCOMPARE(dialog->dateButton()->text(), QString("Taariikhda: maanta"));
        QCOMPARE(dialog->categoryField()->comboBox()->count(), 4);
        QCOMPARE(dialog->categoryField()->comboBox()->currentText(), QString("Biil"));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        frame.fx.settle();

        // The only account left has "is_active" 0, so nothing can be offered and the notice takes
        // its place.
        frame.fx.service.on("GET", "/finance/accounts",
                            Response::json(200, Json::array({Json{{"id", 4},
                                                                  {"business_id", 3},
                                                                  {"branch_id", 11},
                                                                  {"account_name", "Bangiga (xiran)"},
                                                                  {"account_type", "Bank"},
                                                                  {"account_number", nullptr},
                                                                  {"current_balance", "0"},
                                                                  {"is_active", 0}}})));
        // Lifts the "Faysal" search, so that member 701's row and its pay button can be found
        // again.
        frame.page->shell()->clearSearchAction()->trigger();
        frame.rest();
        dialog = frame.openPay(701);
        QVERIFY(dialog);
        QVERIFY(dialog->noAccountsNotice()->isVisibleTo(dialog));
        QCOMPARE(dialog->noAccountsNotice()->text(), QString("Laantan ma laha koonto shaqaynaysa."));
        // A valid amount, so the refusal can only be about the account.
        dialog->amountField()->lineEdit()->setText("5");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        frame.fx.settle();
        QCOMPARE(testing::shownToast(), QString("Dooro koontada lacagta."));
    }

    // A payout at the demo: the row's balance and the total change at once, with the toast and the
    // accounts read again; the worker's log and the account hold it too. A refusal keeps the dialog
    // with the service's reason.
    void payAtTheDemo() {
        StaffFrame frame;
        // The row and the total are copied before anything is paid. The provider's own values
        // change with the payout, so a reference would compare the new balance with itself.
        const StaffBalance row = frame.wallet()->staffBalances().first();
        const Money total = frame.wallet()->staffTotal();
        FinanceProvider *finance = frame.fx.registry->read<FinanceProvider>();
        AccountPaymentDialog *dialog = frame.openPay(row.id);
        QVERIFY(dialog);
        QCOMPARE(dialog->params().firstDate, QDate(2020, 1, 1));
        QCOMPARE(dialog->params().lastDate, QDate::currentDate());

        // More than the member's balance. The page lets it through, and it is the service that
        // refuses: one request is counted, the dialog stays, and both the reason and the typed
        // amount remain.
        dialog->amountField()->lineEdit()->setText("99999");
        dialog->form()->setChoice("account", 2);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(frame.fx.service.count("/wallet/payout"), 1);
        // The count rises when the request arrives, before its answer is handled. Waiting for the
        // end of sending as well keeps the error label from being read too early.
        QTRY_VERIFY(!dialog->isSending());
        frame.rest();
        QVERIFY(frame.fx.window->findChild<AccountPaymentDialog *>());
        QVERIFY2(dialog->errorLabel()->text().contains("haraaga shaqaalaha"),
                 qPrintable(dialog->errorLabel()->text()));
        QCOMPARE(dialog->amountField()->lineEdit()->text(), QString("99999"));

        // Read after the refusal and before the real payout, so the difference at the end is that
        // payout alone. The account with id 2 is expected at index 1 of the list.
        const Money cash = Money::of(finance->accounts().at(1).currentBalance);
        const int accountReads = frame.fx.service.count("/finance/accounts");
        // An amount of 1 is 100 cents: the row's balance, the total, the account and the worker's
        // log must each account for exactly Money::fromCents(100).
        dialog->amountField()->lineEdit()->setText("1");
        dialog->form()->setChoice("category", 1);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!frame.fx.window->findChild<AccountPaymentDialog *>());
        QCOMPARE(testing::shownToast(), QString("Lacag bixinta waa la keydiyay."));
        // The total and the row are compared with no wait in between, so they must already be
        // right when the dialog closes.
        QCOMPARE(frame.wallet()->staffTotal(), total - Money::fromCents(100));
        QCOMPARE(frame.balance(row.id)->text(), "Haraaga: $" + (row.balance - Money::fromCents(100)).text());
        QCOMPARE(frame.page->totalLabel()->text(), "$" + (total - Money::fromCents(100)).text());
        const Json sent = frame.fx.service.requestsTo("/wallet/payout").last().json();
        QCOMPARE(textAt(sent, "category"), QString("Mushaar"));
        QCOMPARE_JSON(entryAt(sent, "financial_account_id"), Json(2));
        // No day was picked, so the date goes out as null and not as today's date.
        QVERIFY(sent["payment_date"].is_null());
        // First the accounts' read must have started, then rest() waits for it to end. With rest()
        // alone the old balance could still be there.
        QTRY_VERIFY(frame.fx.service.count("/finance/accounts") > accountReads);
        frame.rest();
        QCOMPARE(Money::of(finance->accounts().at(1).currentBalance), cash - Money::fromCents(100));
        // Runs the read of the log to its end, so that workerLog() is filled before it is
        // dereferenced.
        testing::run(frame.wallet()->fetchWorkerLogs(row.id));
        const WorkerWalletLog log = WorkerWalletLog::fromJson(*frame.wallet()->workerLog());
        // The newest movement comes first in the log, and its amount is positive even though it
        // lowers the balance.
        QCOMPARE(log.movements.first().amount, Money::fromCents(100));
        QCOMPARE(log.balance, row.balance - Money::fromCents(100));
    }

    // The payout is held while a list reload starts and ends: the dialog's confirm stays busy, and a
    // second press sends nothing.
    void oneContinuingPayoutDuringAReload() {
        StaffFrame frame;
        const StaffBalance row = frame.wallet()->staffBalances().first();
        AccountPaymentDialog *dialog = frame.openPay(row.id);
        QVERIFY(dialog);
        // The gate keeps back the service's answer, which holds the dialog in its sending state
        // for as long as the test needs.
        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once("POST", "/wallet/payout",
                              Response::json(200, Json{{"message", "ok"}, {"new_balance", 1}}).heldBy(gate));
        dialog->amountField()->lineEdit()->setText("1");
        dialog->form()->setChoice("account", 1);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // The payout must have reached the service before the list is reloaded, or the two would
        // not overlap.
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        const int loads = frame.fx.service.count("/wallet/balances");
        frame.page->shell()->refresh();
        // Both halves are needed: right after refresh() the page may not be loading yet, so
        // !isLoading() alone could pass before the reload has begun.
        QTRY_VERIFY(frame.fx.service.count("/wallet/balances") > loads && !frame.page->isLoading());
        frame.fx.settle();
        // The second press falls after the reload has ended but before the first answer. If the
        // reload had freed the button, a second payout would be sent and the count at the end
        // would be 2.
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        frame.fx.settle();
        gate->release();
        QTRY_VERIFY(!frame.fx.window->findChild<AccountPaymentDialog *>());
        QCOMPARE(frame.fx.service.count("/wallet/payout"), 1);
    }
};

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included below it;
// without that the class's meta-object code would be missing at link time.
QUORVANE_TEST(TestStaffListScreen)
#include "test_staff_list_screen.moc"
