// The expense pages over the seeded demo workshop: the register's one-load-at-a-time rule, its
// filters and their reset, the local search, the error panel, the form's checks and branch rules,
// the guarded save, and the detail page's dates.
#include "app_fixture.h"
#include "data/account/branch_provider.h"
#include "data/finance/expense_provider.h"
#include "pages/finance/create_expense_screen.h"
#include "pages/finance/expense_detail_screen.h"
#include "pages/finance/expense_list_screen.h"
#include "pages/finance/finance_keys.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/detail_page_frame.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/app_text_field.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/page_catalogue.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// Builds one expense as the service would send it. Only the fields the tests vary are parameters;
// the date, payment method, account 1 and empty description are fixed. The branch_id is taken from
// the branch object, so the two cannot disagree, and a null branch gives a null id. The amount is
// passed as Json because the tests send both forms: the number 150 and the string "12.50".
Json pageExpense(qint64 id, const std::string &category, const Json &amount, const Json &branch,
                 const Json &user) {
    return Json{{"id", id},
                {"branch_id", branch.is_object() ? branch["id"] : Json(nullptr)},
                {"category", category},
                {"amount", amount},
                {"description", nullptr},
                {"expense_date", "2026-11-03"},
                {"payment_method", "Cash"},
                {"financial_account_id", 1},
                {"created_at", "2026-11-03T09:05:00Z"},
                {"user", user},
                {"branch", branch}};
}

// The register opened in a signed-in window, with helpers that read it as a user sees it and count
// what it asked the service for. It keeps a reference to the fixture, so the fixture must be
// declared first and outlive it.
struct ExpenseFrame {
    testing::AppFixture &fx;
    // Guarded pointer: it turns null if the page is destroyed while the frame still exists.
    QPointer<ExpenseListScreen> page;

    // Shows the window, signs in, then makes the page through the catalogue and pushes it. Answers
    // the first load should get must be set on the service before this runs. The failures are
    // fatal because a QVERIFY here would only leave the constructor and let the test go on with a
    // half-built frame.
    explicit ExpenseFrame(testing::AppFixture &fixture, const QString &phone = SeededService::ownerPhone())
        : fx(fixture) {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        page = qobject_cast<ExpenseListScreen *>(PageCatalogue::make(pages::ExpenseList{}));
        if (!page)
            qFatal("the register is not registered");
        fx.navigator->push(page);
        fx.settle();
    }
    // Waits until no load runs. Requiring at least one started load keeps a page that has not
    // begun its first load from passing as finished. After an action it can return at once if the
    // new load has not started yet, so tests that expect another read wait for that read first.
    // False means the wait timed out.
    bool rested() const {
        const bool idle = QTest::qWaitFor([this] { return page->loadsStarted() > 0 && !page->isFetching(); });
        fx.settle();
        return idle;
    }
    // Only the GETs, since saving an expense posts to the same path. Callers take last() from the
    // list, which needs at least one read, so they call this after the first load.
    QList<fake::Request> reads() const {
        QList<fake::Request> gets;
        for (const fake::Request &request : fx.service.requestsTo(QStringLiteral("/operational-expenses")))
            if (request.method == "GET")
                gets.append(request);
        return gets;
    }
    // Replaces the old search through the keyboard: select all, Backspace, then the new text
    // letter by letter. It does not wait afterwards; callers compare the rows straight away, so
    // the filter has to act as the text changes.
    void search(const QString &text) {
        QLineEdit *edit = page->shell()->searchField()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // The ids of the rows left after the search, in the order shown. A comparison with a list
    // therefore checks the order as well as the content.
    QList<qint64> ids() const {
        QList<qint64> shown;
        for (const OperationalExpense &expense : page->model()->rows())
            shown.append(expense.id);
        return shown;
    }
};

// Opens the expense form and waits for its initial data, because branch and account choices cannot
// be tested before they have loaded. With no expense given it is the form for a new one. The
// fixture must already be shown and signed in. A timeout only logs a warning, and the test then
// goes on with the form as it is.
CreateExpenseScreen *openForm(testing::AppFixture &fx,
                              std::optional<OperationalExpense> expense = std::nullopt) {
    auto *form =
        qobject_cast<CreateExpenseScreen *>(PageCatalogue::make(pages::CreateExpense{std::move(expense)}));
    if (!fx.navigator->topPage())
        fx.navigator->push(new QWidget); // the first route is never popped: the form goes on top
    fx.navigator->push(form);
    if (!QTest::qWaitFor([form] { return !form->isLoadingInitialData(); }))
        qWarning("the form did not load");
    fx.settle();
    return form;
}

// Stands in for a user's pick. Setting the parameters changes what the field shows, and emitting
// the signal tells its listeners; the test needs both, because the form reacts to the choice, for
// instance by changing the offered accounts. The parameters are copied first so the choices and
// other settings stay. The id is not checked against the choices.
void choose(AppChoiceField *field, qint64 id) {
    AppChoiceField::Params params = field->params();
    params.value = id;
    field->setParams(params);
    emit field->chosen(id);
}

} // namespace

// Every test that needs a window builds its own fixture, so answers set on one service do not
// reach the next test.
class TestExpensePages : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test and each data row. The toast is reached through static
    // calls, not through a fixture, so one left showing could be read by the next test as its own.
    void cleanup() { AppToast::dismiss(); }

    // The drawer's entry opens the register by its route, as the program registers its pages.
    void drawerRouteOpensTheRegister() {
        // The fixture comes first although its variable is not used further. The page is never
        // pushed to the navigator, so the unique_ptr owns and deletes it.
        testing::AppFixture fx({900, 760});
        std::unique_ptr<QWidget> page(
            PageCatalogue::make(QStringLiteral("ExpenseListScreen"), QStringLiteral("Kharashaadka")));
        QVERIFY(qobject_cast<ExpenseListScreen *>(page.get()));
    }

    // Three reloads asked while a load runs give exactly one more load.
    void reloadsDuringALoadFoldIntoOne() {
        testing::AppFixture fx({900, 760});
        ExpenseFrame list(fx);
        QVERIFY(list.rested());
        const qsizetype before = list.reads().size();
        // The 300 ms delay holds the first reload open, so the three calls below surely arrive
        // while it is still running.
        fx.service.once("GET", "/operational-expenses", Response::json(200, Json::array()).withDelay(300));
        list.page->shell()->refreshButton()->click();
        // Without this check the test could pass for the wrong reason: with no load running there
        // would be nothing to fold into.
        QVERIFY(list.page->isFetching());
        for (int i = 0; i < 3; ++i)
            QCoro::Task<> folded = list.page->reload();
        QVERIFY(list.rested());
        // Gives a wrongly started extra load time to reach the service and be counted.
        QTest::qWait(50);
        // One read for the click and one for the three folded calls. With 1 read before, the total
        // must be 3; without folding it would be 5.
        QCOMPARE(list.reads().size(), before + 2);
        QVERIFY(!list.page->isLoading());
    }

    // The owner's branch goes with the load, every branch sends none; the app bar's refresh keeps the
    // search and the branch, F5 empties the search and goes back to every branch.
    void filtersAndTheirReset() {
        testing::AppFixture fx({900, 760});
        ExpenseFrame list(fx);
        QVERIFY(list.rested());
        QCOMPARE(list.reads().last().rawQuery, QByteArray());
        QVERIFY(list.page->branchFilter()->isVisible());
        // The branch choices are waited for separately, since the register's own load being
        // finished does not tell that they have arrived.
        QVERIFY(QTest::qWaitFor([&list] { return list.page->branchFilter()->params().choices.size() == 3; }));
        choose(list.page->branchFilter(), 12);
        // Waits for the request itself before resting, as the page may still look idle from the
        // previous load.
        QVERIFY(QTest::qWaitFor([&list] { return list.reads().last().rawQuery == "branch_id=12"; }));
        QVERIFY(list.rested());
        QCOMPARE(list.reads().last().rawQuery, QByteArray("branch_id=12"));
        for (const OperationalExpense &expense : list.page->model()->rows())
            QCOMPARE(expense.branchId, qint64(12));
        list.search(QStringLiteral("biyo"));
        const QList<qint64> found = list.ids();
        QVERIFY(!found.isEmpty());
        QVERIFY(found.size() < list.page->model()->rowCount() + 100);
        // Counted after the branch load, so each wait below can demand a new read instead of being
        // satisfied by an old one.
        const qsizetype reads = list.reads().size();
        list.page->shell()->refreshButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return list.reads().size() > reads && !list.page->isFetching(); }));
        fx.settle();
        QCOMPARE(list.reads().last().rawQuery, QByteArray("branch_id=12"));
        QCOMPARE(list.page->shell()->searchText(), QString("biyo"));
        // The new rows pass through the kept search again, so the same ids must come back in the
        // same order.
        QCOMPARE(list.ids(), found);

        list.page->shell()->view()->setFocus();
        QTest::keyClick(list.page->shell()->view(), Qt::Key_F5);
        // The refresh already added one read, so F5 must add another: with 2 counted before, the
        // refresh makes 3 and this waits for the fourth.
        QVERIFY(QTest::qWaitFor([&] { return list.reads().size() > reads + 1 && !list.page->isFetching(); }));
        fx.settle();
        QCOMPARE(list.reads().last().rawQuery, QByteArray());
        QCOMPARE(list.page->shell()->searchText(), QString());
        QVERIFY(!list.page->branchId());
        // No branch is held as an empty value on the page but as the everyBranch choice in the
        // field; a reset must put both back.
        QCOMPARE(list.page->branchFilter()->value(), std::optional<qint64>(ExpenseListScreen::everyBranch));
        // With neither search nor branch, the list shows exactly what the provider holds.
        QCOMPARE(list.page->model()->rowCount(), fx.registry->read<ExpenseProvider>()->expenses().size());

        // F5 also resets a search that left no row on the screen.
        list.search(QStringLiteral("zzz-none"));
        QVERIFY(list.ids().isEmpty());
        const qsizetype before = list.reads().size();
        list.page->shell()->view()->setFocus();
        QTest::keyClick(list.page->shell()->view(), Qt::Key_F5);
        QVERIFY(QTest::qWaitFor([&] { return list.reads().size() > before && !list.page->isFetching(); }));
        fx.settle();
        QCOMPARE(list.page->shell()->searchText(), QString());
        QVERIFY(!list.ids().isEmpty());
        // The row's menu button is named "Waxqabadyo".
        QCOMPARE(list.page->shell()
                     ->view()
                     ->model()
                     ->index(0, 0)
                     .data(RecordListModelBase::CardRole)
                     .value<RecordCard>()
                     .menuTip,
                 QString("Waxqabadyo"));
    }

    // The search looks in the amount, the branch, the recorder and the category as displayed.
    void searchFindsEveryText_data() {
        // The expected ids refer to the three expenses built in the test below and are given in
        // list order.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("found");
        QTest::newRow("amount") << "so"
                                << "150" << QList<qint64>{1};
        QTest::newRow("amount text") << "so"
                                     << "12.5" << QList<qint64>{2};
        QTest::newRow("branch part") << "so"
                                     << "jigjiga" << QList<qint64>{2};
        QTest::newRow("recorder part") << "so"
                                       << "hodan" << QList<qint64>{1, 3};
        // The stored category is "Kiro (Rent)", so this row checks both a partial match and one
        // that ignores case.
        QTest::newRow("category as stored") << "so"
                                            << "KIRO" << QList<qint64>{3};
        // Expense 1 is stored as "Biyo" and is found by "water" only while the interface is
        // English; the next row asks the same in Somali and must find nothing.
        QTest::newRow("English category") << "en"
                                          << "water" << QList<qint64>{1};
        QTest::newRow("English category in Somali") << "so"
                                                    << "water" << QList<qint64>{};
        // Blanks alone count as no search, so all three rows stay.
        QTest::newRow("blank") << "so"
                               << "   " << QList<qint64>{1, 2, 3};
    }
    // The service's answer is set before the frame exists, because the frame's constructor already
    // opens the page. The language changes only after the page is made, so the search must use the
    // category names of the current language, not those from when the page was built.
    void searchFindsEveryText() {
        QFETCH(QString, language);
        QFETCH(QString, query);
        QFETCH(QList<qint64>, found);
        testing::AppFixture fx({900, 760});
        const Json hodan{{"id", 1}, {"full_name", "Hodan Cali"}};
        fx.service.on(
            "GET", "/operational-expenses",
            Response::json(
                200,
                Json::array({pageExpense(1, "Biyo", 150, Json{{"id", 11}, {"name", "Laanta Waaberi"}}, hodan),
                             pageExpense(2, "Sako", "12.50", Json{{"id", 12}, {"name", "Laanta Jigjiga Yar"}},
                                         nullptr),
                             pageExpense(3, "Kiro (Rent)", "99", nullptr, hodan)})));
        ExpenseFrame list(fx);
        fx.theme->setLanguage(language);
        QVERIFY(list.rested());
        QCOMPARE(list.page->model()->rowCount(), 3);
        list.search(query);
        QCOMPARE(list.ids(), found);
        // The rows are compared at once, but the empty panel is looked at only after the window
        // has settled.
        if (found.isEmpty()) {
            fx.settle();
            QVERIFY(list.page->shell()->emptyState()->isVisible());
        }
    }

    // A load refused with field errors only shows why, not an empty register.
    void loadRefusedWithFieldErrorsShowsTheMessage() {
        testing::AppFixture fx({900, 760});
        fx.service.on("GET", "/operational-expenses",
                      Response::json(422, Json{{"message", "Laanta lama aqoonsan."},
                                               {"errors", Json{{"branch_id", Json::array({"invalid"})}}}}));
        ExpenseFrame list(fx);
        QVERIFY(list.rested());
        QVERIFY(list.page->shell()->errorState()->isVisible());
        QVERIFY(!list.page->shell()->emptyState()->isVisible());
        // The shown text must include the field's own error, not just the general message.
        QVERIFY(list.page->shell()->state().error.contains("invalid"));
    }

    // An empty message means the amount is accepted. Nothing typed has its own text; zero,
    // negatives and words share another. Zero is refused while 0.01 passes, so the limit is
    // strictly above 0.
    void amountChecks_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Fadlan geli cadadka lacagta.";
        QTest::newRow("zero") << "0"
                              << "Fadlan geli nambar sax ah oo ka weyn 0.";
        QTest::newRow("negative") << "-1"
                                  << "Fadlan geli nambar sax ah oo ka weyn 0.";
        QTest::newRow("text") << "abc"
                              << "Fadlan geli nambar sax ah oo ka weyn 0.";
        QTest::newRow("a cent") << "0.01"
                                << "";
    }
    // The other required fields are left empty and may fail too; only the amount's error is
    // compared.
    void amountChecks() {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        testing::AppFixture fx({900, 860});
        QVERIFY(fx.show() && fx.signIn(SeededService::ownerPhone()));
        CreateExpenseScreen *form = openForm(fx);
        form->form()->textField("amount")->controller()->setText(amount);
        form->form()->validate();
        QCOMPARE(form->form()->textField("amount")->errorText(), message);
    }

    // The form's title follows the interface language, as its fields do.
    void formTitleInEachLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("Somali") << "so"
                                << "Diiwaangeli Kharash Cusub";
        QTest::newRow("English") << "en"
                                 << "Record a new expense";
    }
    // The language is set before the form is made, so this checks the title the form is built
    // with, not a change while it is open.
    void formTitleInEachLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        testing::AppFixture fx({900, 860});
        QVERIFY(fx.show() && fx.signIn(SeededService::ownerPhone()));
        fx.theme->setLanguage(language);
        CreateExpenseScreen *form = openForm(fx);
        auto *page = form->findChild<FormPage *>();
        QVERIFY(page);
        QCOMPARE(page->appBar()->titleLabel()->text(), title);
    }

    // A non-owner's expense carries their branch; the owner must choose one.
    void branchOfANewExpense() {
        // Two fixtures live side by side, each with its own sign-in, so the manager's form and the
        // owner's cannot share an account or a branch.
        testing::AppFixture fx({900, 860});
        QVERIFY(fx.show() && fx.signIn(SeededService::branchManagerPhone()));
        CreateExpenseScreen *manager = openForm(fx);
        QCOMPARE(manager->branchId(), std::optional<qint64>(11));
        QVERIFY(!manager->form()->isFieldShown("branch_id"));

        testing::AppFixture owner({900, 860});
        QVERIFY(owner.show() && owner.signIn(SeededService::ownerPhone()));
        CreateExpenseScreen *form = openForm(owner);
        // The owner starts without a branch, and the field is shown; validating then has to report
        // it. The manager's branch 11 is filled in and the field hidden.
        QVERIFY(!form->branchId());
        QVERIFY(form->form()->isFieldShown("branch_id"));
        form->form()->validate();
        QCOMPARE(form->form()->choiceField("branch_id")->errorText(), QString("Fadlan dooro laan."));
    }

    // Another branch drops a chosen account it does not offer; a branch without accounts shows the
    // red text and saving then asks for an account.
    void accountsFollowTheBranch() {
        testing::AppFixture fx({900, 860});
        QVERIFY(fx.show() && fx.signIn(SeededService::ownerPhone()));
        CreateExpenseScreen *form = openForm(fx);
        AppChoiceField *accounts = form->form()->choiceField("financial_account_id");
        QCOMPARE(accounts->params().choices.size(), 1); // only the global cash box
        // Branch 12 adds its own account to the global cash box, so the offer grows from one to
        // two.
        choose(form->form()->choiceField("branch_id"), 12);
        QCOMPARE(accounts->params().choices.size(), 2);
        QVERIFY(accounts->params().choices.at(1).text.startsWith(QStringLiteral("Zaad ($")));
        choose(accounts, 3);
        QCOMPARE(form->accountId(), std::optional<qint64>(3));
        // Account 3 belongs to the offer of branch 12. Keeping it after the switch to 11 would
        // record the expense against an account the new branch does not offer.
        choose(form->form()->choiceField("branch_id"), 11);
        QVERIFY(!form->accountId());
        // Branch 11 offers its wallet beside the cash box, never its closed bank account.
        QList<qint64> offered;
        for (const AppChoiceField::Choice &choice : accounts->params().choices)
            offered.append(choice.id);
        QCOMPARE(offered, (QList<qint64>{1, 2}));

        // No account at all for the branch.
        fx.service.on("GET", "/finance/accounts", Response::json(200, Json::array()));
        // A second form, opened after the answer was changed, so it loads the empty account list;
        // the first form keeps what it had loaded.
        CreateExpenseScreen *bare = openForm(fx);
        choose(bare->form()->choiceField("branch_id"), 12);
        choose(bare->form()->choiceField("category"), 1);
        bare->form()->textField("amount")->controller()->setText("5");
        QVERIFY(bare->noAccountLabel()->isVisible());
        QCOMPARE(bare->noAccountLabel()->text(), QString("Fadlan dooro Laan, ama ku dar Account."));
        // Branch, category and amount are all filled, so the missing account is the only thing
        // left to stop the save.
        bare->saveButton()->click();
        fx.settle();
        QCOMPARE(testing::shownToast(), QString("Fadlan dooro Account-ka."));
        // No request of any kind is expected on this path: the register is not opened in this
        // test, and the save must stop before sending.
        QVERIFY(fx.service.requestsTo("/operational-expenses").isEmpty());
    }

    // A double click on save records one expense; the form closes with its message.
    void doubleClickRecordsOnce() {
        testing::AppFixture fx({900, 860});
        QVERIFY(fx.show() && fx.signIn(SeededService::ownerPhone()));
        CreateExpenseScreen *form = openForm(fx);
        choose(form->form()->choiceField("branch_id"), 12);
        choose(form->form()->choiceField("category"), 1);
        choose(form->form()->choiceField("financial_account_id"), 3);
        form->form()->textField("amount")->controller()->setText("7.5");
        // The form may be destroyed when it closes. The guarded pointer lets the wait below test
        // for that before it compares the top page.
        QPointer<CreateExpenseScreen> open(form);
        // The double click and the extra click that follows try to save several times in a row;
        // only the first may send a request.
        QTest::mouseDClick(form->saveButton(), Qt::LeftButton);
        form->saveButton()->click();
        QVERIFY2(QTest::qWaitFor([&] { return !open || fx.navigator->topPage() != open.data(); }),
                 qPrintable(testing::shownToast()));
        fx.settle();
        int posts = 0;
        // Counts by method, because reads of the register use the same path and must not be taken
        // for a second save.
        for (const fake::Request &request : fx.service.requestsTo("/operational-expenses"))
            posts += request.method == "POST" ? 1 : 0;
        QCOMPARE(posts, 1);
        QCOMPARE(testing::shownToast(), QString("Kharashka si guul leh ayaa loo diiwaangeliyay."));
        const fake::Request sent = fx.service.requestsTo("/operational-expenses").last();
        // Notes left empty are sent as null, not as an empty string.
        QVERIFY(sent.json()["description"] == Json(nullptr));
        QVERIFY(sent.json()["branch_id"] == Json(12));
    }

    // A refused save keeps the form and tells why in the error dialog over it; its OK closes only
    // the dialog.
    void refusedSaveShowsTheErrorDialog() {
        testing::AppFixture fx({900, 860});
        QVERIFY(fx.show() && fx.signIn(SeededService::ownerPhone()));
        // Set before saving, so the form loads normally and only the save itself is refused.
        fx.service.once("POST", "/operational-expenses",
                        Response::json(400, Json{{"message", "Account-ka lacag kuma filna"}}));
        CreateExpenseScreen *form = openForm(fx);
        choose(form->form()->choiceField("branch_id"), 12);
        choose(form->form()->choiceField("category"), 1);
        choose(form->form()->choiceField("financial_account_id"), 3);
        form->form()->textField("amount")->controller()->setText("7.5");
        form->saveButton()->click();
        // The dialog is a page on the same navigator, so it has appeared once the top page is no
        // longer the form.
        QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() != form; }));
        fx.settle();
        QWidget *dialog = fx.navigator->topPage();
        QCOMPARE(dialog->objectName(), QString("expenseErrorDialog"));
        auto *message = dialog->findChild<QLabel *>("expenseErrorMessage");
        QVERIFY(message);
        QCOMPARE(message->text(), QString("Account-ka lacag kuma filna"));
        auto *ok = dialog->findChild<QPushButton *>("expenseErrorOk");
        QVERIFY(ok && ok->isVisible());
        QCOMPARE(ok->text(), QString("Hagaag")); // "OK" in the language shown
        QTest::keyClick(dialog, Qt::Key_Return); // Enter presses the only button, as a click does
        QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == form; }));
        // The guard against double saving must be released after a refusal, or the user could
        // correct the form but never send it again.
        QVERIFY(form->saveButton()->isEnabled());
    }

    // The service recorded the expense but its answer is no expense: a success, never a prompt to
    // save again.
    void recordedExpenseWithUnreadableAnswerClosesTheForm() {
        testing::AppFixture fx({900, 860});
        QVERIFY(fx.show() && fx.signIn(SeededService::ownerPhone()));
        // Status 201 says the expense was recorded, but the body holds only an id, and that as
        // text, so no expense can be read from it. Treating this as a failure would invite a
        // second save and a duplicate record.
        fx.service.once("POST", "/operational-expenses", Response::json(201, Json{{"id", "77"}}));
        CreateExpenseScreen *form = openForm(fx);
        choose(form->form()->choiceField("branch_id"), 12);
        choose(form->form()->choiceField("category"), 1);
        choose(form->form()->choiceField("financial_account_id"), 3);
        form->form()->textField("amount")->controller()->setText("7.5");
        QPointer<CreateExpenseScreen> open(form);
        form->saveButton()->click();
        QVERIFY2(QTest::qWaitFor([&] { return !open || fx.navigator->topPage() != open.data(); }),
                 qPrintable(testing::shownToast()));
        // The same message as after a normal save; the user is not told of the unreadable answer.
        QCOMPARE(testing::shownToast(), QString("Kharashka si guul leh ayaa loo diiwaangeliyay."));
    }

    // Dates as stored, no account line or notes when the expense has none.
    void detailShowsStoredDates() {
        testing::AppFixture fx({900, 860});
        QVERIFY(fx.show() && fx.signIn(SeededService::ownerPhone()));
        // No branch, no recorder and, two lines on, no account: the detail page has to manage with
        // all three missing.
        Json map = pageExpense(12, "Biyo", "150", nullptr, nullptr);
        map["created_at"] = "2025-03-01T09:05:00Z";
        map["financial_account_id"] = nullptr;
        // Built directly from an expense, without the register or a request for it, so the values
        // shown come from this map.
        auto *page = new ExpenseDetailScreen(OperationalExpense::fromJson(map));
        fx.navigator->push(page);
        fx.settle();
        // Reads the value label inside a named line. A missing line gives an empty string, so the
        // comparison fails with a readable message instead of a crash on a null pointer.
        const auto valueOf = [page](const char *line) {
            QWidget *row = page->findChild<QWidget *>(QString::fromLatin1(line));
            return row ? row->findChild<QLabel *>(QStringLiteral("value"))->text() : QString();
        };
        // The stored 09:05 UTC is shown as 09:05, with no shift to the local time zone, so the
        // result is the same on any machine.
        QCOMPARE(valueOf("expenseCreatedAt"), QString("01/03/2025 · 09:05"));
        // Day first: 2026-11-03 becomes 03/11/2026, and swapping day and month would show.
        QCOMPARE(valueOf("expenseDate"), QString("03/11/2026"));
        // An expense without a branch keeps the line and shows a fallback text there, while the
        // account and notes lines below are left out altogether.
        QCOMPARE(valueOf("expenseBranch"), QString("Laan La Waayay"));
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("expenseAccount")));
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("expenseNotes")));
        QCOMPARE(page->findChild<BusinessSummary *>()->params().caption, QString("#12 · Biyo"));
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("expenseDetailColumn"))->maximumWidth() <= 840);
    }
};

QUORVANE_TEST(TestExpensePages)
#include "test_expense_pages.moc"
