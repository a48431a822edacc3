// The customer list page over the seeded demo workshop: the owner's branch page by page, the typed
// search, adding, editing and deleting a customer, the states of the list and what the rows ignore
// while a search is unconfirmed.
#include "app_fixture.h"
#include "data/account/branch_provider.h"
#include "data/customers/customer_provider.h"
#include "fake_service.h"
#include "pages/customers/add_edit_customer_screen.h"
#include "pages/customers/customer_detail_screen.h"
#include "pages/customers/customer_list_screen.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/placeholder_page.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// The owner's list page on the root navigator of a shown, signed-in frame.
struct ListFrame {
    testing::AppFixture &fx;
    QPointer<CustomerListScreen> page;

    explicit ListFrame(testing::AppFixture &fixture, const QString &phone = SeededService::ownerPhone())
        : fx(fixture) {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        page = new CustomerListScreen;
        fx.navigator->push(page);
        fx.settle();
    }
    CustomerProvider *provider() const { return fx.registry->read<CustomerProvider>(); }
    ListPageShell *shell() const { return page->shell(); }
    RecordListView *view() const { return page->shell()->view(); }
    int rows() const { return page->model()->rowCount(); }
    QStringList names() const {
        QStringList result;
        for (const Customer &customer : page->model()->rows())
            result << customer.name;
        return result;
    }
    // Waits until no load runs and the page has shown the outcome.
    bool rested() const {
        const bool idle =
            QTest::qWaitFor([this] { return !provider()->isLoading() && !provider()->isLoadingMore(); });
        fx.settle();
        return idle;
    }
    // Waits until the holder rests with its first page and the page has shown it.
    bool settled() const {
        const bool rested = QTest::qWaitFor([this] {
            return provider()->firstPageLoaded() && !provider()->isLoading() && !provider()->isLoadingMore();
        });
        fx.settle();
        return rested;
    }
    QList<fake::Request> listReads() const { return fx.service.requestsTo(QStringLiteral("/customers")); }
    void type(const QString &text) {
        QLineEdit *edit = shell()->searchField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    int rowOf(const QString &name) const { return static_cast<int>(names().indexOf(name)); }
    // Opens the row's menu with the keyboard and returns it.
    QMenu *menuOf(int row) {
        view()->setFocus();
        view()->setCurrentIndex(page->model()->index(row));
        QTest::keyClick(view(), Qt::Key_Menu);
        return shell()->openMenu();
    }
    void choose(QMenu *menu, const QString &text) {
        for (QAction *action : menu->actions())
            if (action->text() == text) {
                action->trigger();
                menu->close();
                return;
            }
        QFAIL(qPrintable("no menu entry " + text));
    }
    QPointer<AddEditCustomerScreen> form() const {
        return qobject_cast<AddEditCustomerScreen *>(fx.navigator->topPage());
    }
};

} // namespace

class TestCustomerListScreen : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppToast::dismiss(); }

    // The owner's current branch, page by page as the list scrolls; the third page is the last.
    void theOwnerScrollsThroughThreePagesOfTheBranch() {
        testing::AppFixture fx({900, 760});
        ListFrame list(fx);
        QVERIFY(list.settled());
        QCOMPARE(list.rows(), 15);
        const fake::Request first = list.listReads().first();
        QCOMPARE(first.query.queryItems(),
                 (QList<QPair<QString, QString>>{{"page", "1"}, {"simple", "1"}, {"branch_id", "11"}}));
        QCOMPARE(list.shell()->appBar()->titleLabel()->text(), QString("Macaamiisha"));
        QVERIFY(!list.shell()->noticeBox()->isVisible());
        fx.grab("customer_list_so");

        for (int page = 2; page <= 3; ++page) {
            QScrollBar *bar = list.view()->verticalScrollBar();
            bar->setValue(bar->maximum());
            QVERIFY(list.settled());
            QTRY_COMPARE(list.listReads().size(), page);
            QCOMPARE(list.listReads().last().query.queryItemValue("page"), QString::number(page));
            QVERIFY(list.settled());
        }
        QCOMPARE(list.rows(), 41);
        QVERIFY(!list.provider()->hasMore());
        QScrollBar *bar = list.view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTest::qWait(100);
        QCOMPARE(list.listReads().size(), 3); // nothing after the last page
        // Every card is a customer of the branch, each once.
        QSet<qint64> ids;
        for (const Customer &customer : list.page->model()->rows()) {
            ids.insert(customer.id);
            QCOMPARE(customer.branchId, std::optional<qint64>(11));
        }
        QCOMPARE(ids.size(), 41);
        QVERIFY(list.names().contains("Xaliimo Cabdi"));

        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(list.shell()->appBar()->titleLabel()->text(), QString("Customers"));
        QCOMPARE(list.shell()->searchField()->lineEdit()->placeholderText(),
                 QString("Search by name or phone…"));
        fx.grab("customer_list_en");
    }

    // Typing shows the previous rows as unconfirmed (they ignore clicks) and sends one search, the
    // delay after the last key.
    void aTypedSearchIsConfirmedBeforeItsRowsReact() {
        testing::AppFixture fx({900, 760});
        ListFrame list(fx);
        QVERIFY(list.settled());
        const int before = static_cast<int>(list.listReads().size());
        list.type("xaliimo");
        QVERIFY(list.shell()->noticeBox()->isVisible());
        QVERIFY(list.shell()->progressBar()->isVisible());
        QVERIFY(!list.shell()->isInteractive());
        fx.grab("customer_list_search_pending");
        QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {},
                          list.view()->visualRect(list.page->model()->index(0)).center() - QPoint(80, 0));
        QCOMPARE(fx.navigator->routeCount(), 1); // the unconfirmed row did not open
        QVERIFY(list.settled());
        QCOMPARE(list.listReads().size(), before + 1);
        QCOMPARE(list.listReads().last().query.queryItemValue("search"), QString("xaliimo"));
        QVERIFY(list.names().contains("Xaliimo Cabdi"));
        for (const QString &name : list.names())
            QVERIFY(name.startsWith("Xaliimo"));
        QVERIFY(!list.shell()->noticeBox()->isVisible());

        // By phone, and a search that finds nobody.
        list.shell()->searchField()->lineEdit()->clear();
        list.type("252615550103");
        QTest::keyClick(list.shell()->searchField()->lineEdit(), Qt::Key_Return);
        QVERIFY(list.settled());
        QCOMPARE(list.names(), QStringList{"Maxamed Warsame"});
        list.shell()->searchField()->lineEdit()->clear();
        list.type("zzz");
        QVERIFY(list.settled());
        QTRY_VERIFY(list.shell()->emptyState()->isVisible());
        QCOMPARE(list.shell()->emptyState()->titleLabel()->text(), QString("Ma jiraan wax macmiil ah."));
        fx.grab("customer_list_empty");
    }

    // A click on a card opens that customer's page, titled with the name.
    void aCardOpensTheCustomersPage() {
        testing::AppFixture fx;
        ListFrame list(fx);
        QVERIFY(list.settled());
        const int row = 2;
        const QString name = list.names().at(row);
        QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {},
                          list.view()->visualRect(list.page->model()->index(row)).center() - QPoint(80, 0));
        QCOMPARE(fx.navigator->routeCount(), 2);
        auto *page = qobject_cast<CustomerDetailScreen *>(fx.navigator->topPage());
        QVERIFY(page);
        QCOMPARE(page->customer().name, name);
        QCOMPARE(page->customer(), list.page->model()->at(row));
    }

    // The owner adds a customer, edits it and deletes it, each confirmed by its message.
    void addEditAndDeleteACustomer() {
        testing::AppFixture fx({900, 760});
        ListFrame list(fx);
        QVERIFY(list.settled());

        QTest::mouseClick(list.shell()->addButton(), Qt::LeftButton);
        QPointer<AddEditCustomerScreen> form = list.form();
        QVERIFY(form && !form->isEditing());
        QTRY_VERIFY(!fx.registry->read<BranchProvider>()->isLoading());
        form->form()->textField("name")->lineEdit()->setText("Ubax Warsame");
        form->form()->textField("phone")->lineEdit()->setText("252615559999");
        form->form()->textField("address")->lineEdit()->setText("Hargeysa, Waaberi");
        fx.settle();
        fx.grab("customer_form_create_so");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.navigator->topPage(), list.page.data());
        QTRY_COMPARE(testing::shownToast(), QString("Macmiilka waa la diiwaangaliyay. ✅"));
        QVERIFY(list.settled());
        QTRY_COMPARE(list.names().value(0), QString("Ubax Warsame"));
        fake::Request post;
        for (const fake::Request &request : fx.service.requestsTo("/customers"))
            if (request.method == "POST")
                post = request;
        QCOMPARE(post.json().dump(), std::string(R"({"name":"Ubax Warsame","phone":"252615559999",)"
                                                 R"("address":"Hargeysa, Waaberi","branch_id":11,)"
                                                 R"("opening_balance":0.0})"));
        const qint64 createdId = list.page->model()->at(0).id;

        // Edit through the card's menu.
        QMenu *menu = list.menuOf(0);
        QVERIFY(menu);
        list.choose(menu, "Wax ka bedel");
        QTRY_VERIFY(list.form());
        form = list.form();
        QVERIFY(form->isEditing());
        QCOMPARE(form->form()->text("name"), QString("Ubax Warsame"));
        QVERIFY(!form->form()->isFieldShown("opening_balance"));
        form->form()->textField("name")->lineEdit()->setText("Ubax Warsame Cali");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.navigator->topPage(), list.page.data());
        QTRY_COMPARE(testing::shownToast(), QString("Macmiilka waa la cusbooneysiiyay. ✅"));
        QVERIFY(list.settled());
        QTRY_COMPARE(list.names().value(0), QString("Ubax Warsame Cali"));

        // Delete: asked first, then sent, then confirmed.
        menu = list.menuOf(0);
        list.choose(menu, "Tirtir");
        QPushButton *confirm = nullptr;
        QTRY_VERIFY((confirm = fx.window->findChild<QPushButton *>("confirmButton")) != nullptr);
        fx.grab("customer_delete_dialog");
        QCOMPARE(confirm->text(), QString("Haa, Tirtir"));
        // A deletion is confirmed with a red button.
        const QColor fill = confirm->grab().toImage().pixelColor(14, confirm->height() / 2);
        QCOMPARE(fill.name(), kit::colors(confirm).error.name());
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), QString("Macmiilka si guul leh ayaa loo tirtiray. ✅"));
        QVERIFY(list.settled());
        QTRY_VERIFY(!list.names().contains("Ubax Warsame Cali"));
        const QList<fake::Request> writes = fx.service.requestsTo(QString("/customers/%1").arg(createdId));
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes.at(0).method, QByteArray("PUT"));
        QCOMPARE(writes.at(1).method, QByteArray("DELETE"));
    }

    // "Maya" sends nothing; a refused deletion is reported as an error toast and the row stays. The
    // refusal is the deletion's, not a failure of the list: no error row with a retry shows.
    void aCancelledOrRefusedDeletionKeepsTheRow() {
        testing::AppFixture fx;
        ListFrame list(fx);
        QVERIFY(list.settled());
        const Customer first = list.page->model()->at(0);
        const QString path = QString("/customers/%1").arg(first.id);

        list.choose(list.menuOf(0), "Tirtir");
        QPushButton *cancel = nullptr;
        QTRY_VERIFY((cancel = fx.window->findChild<QPushButton *>("cancelButton")) != nullptr);
        QCOMPARE(cancel->text(), QString("Maya"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTest::qWait(100);
        QCOMPARE(fx.service.count(path), 0);

        fx.service.once("DELETE", path,
                        Response::json(409, Json{{"message", "Macmiilkan dalabyo ayuu leeyahay."}}));
        list.choose(list.menuOf(0), "Tirtir");
        QPushButton *confirm = nullptr;
        QTRY_VERIFY((confirm = fx.window->findChild<QPushButton *>("confirmButton")) != nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), QString("Macmiilkan dalabyo ayuu leeyahay."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QCOMPARE(fx.service.count(path), 1);
        QCOMPARE(list.names().value(0), first.name);
        QVERIFY(!list.shell()->errorRow()->isVisible());
    }

    // The customer form opened over the list while the list loads a page (the next one as it
    // scrolls, or the first one again) is not busy, and that page's failure shows on the list, never
    // as the form's failure; the form then saves as ever.
    void theFormOverTheListIsNotTheListsLoadNorItsFailure_data() {
        QTest::addColumn<bool>("nextPage");
        QTest::newRow("next page") << true;
        QTest::newRow("first page again") << false;
    }
    void theFormOverTheListIsNotTheListsLoadNorItsFailure() {
        QFETCH(bool, nextPage);
        testing::AppFixture fx({900, 760});
        ListFrame list(fx);
        QVERIFY(list.settled());
        QTest::mouseClick(list.shell()->addButton(), Qt::LeftButton);
        QPointer<AddEditCustomerScreen> form = list.form();
        QVERIFY(form);
        // The owner's form reads the branches, and the list reloads its first page on their notice.
        QTRY_VERIFY(!fx.registry->read<BranchProvider>()->isLoading());
        QTRY_COMPARE(list.listReads().size(), 2);
        QVERIFY(list.settled());

        const int reads = static_cast<int>(list.listReads().size());
        auto gate = std::make_shared<fake::AnswerGate>();
        fx.service.once("GET", "/customers",
                        Response::json(500, Json{{"message", "Server Error"}}).heldBy(gate));
        // The list's next page as its page asks for it when scrolled (the list is hidden under the
        // form), or its first page again.
        QCoro::Task<> more = nextPage ? list.provider()->fetchCustomers(11, false) : ListPageShell::nothing();
        if (!nextPage)
            list.shell()->reloadNow();
        QTRY_COMPARE(list.listReads().size(), reads + 1);
        QCOMPARE(list.listReads().last().query.queryItemValue("page"), nextPage ? QString("2") : QString("1"));
        QVERIFY(nextPage ? list.provider()->isLoadingMore() : list.provider()->isLoading());
        fx.settle();
        QVERIFY(!form->form()->isSaving());
        QVERIFY(form->formPage()->submitButton()->isEnabled());

        gate->release();
        QTRY_VERIFY(list.provider()->error().has_value()); // the list's page failed
        fx.settle();
        QCOMPARE(list.listReads().size(), reads + 1);
        QVERIFY(!form->form()->isSaving());
        QVERIFY(form->formPage()->submitButton()->isEnabled());
        QCOMPARE(form->formPage()->params().errorText, QString());
        QVERIFY(!form->formPage()->errorLabel()->isVisible());

        form->form()->textField("name")->lineEdit()->setText("Ubax Warsame");
        form->form()->textField("phone")->lineEdit()->setText("252615559999");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.navigator->topPage(), list.page.data());
        QTRY_COMPARE(testing::shownToast(), QString("Macmiilka waa la diiwaangaliyay. ✅"));
        QVERIFY(testing::run(std::move(more)).value);
    }

    // Every notice of the branches reloads the first page with the search typed; a failed load shows
    // its error with a retry, and no notice of a pending search over the rows it kept.
    void theBranchesReloadAndAFailureOffersARetry() {
        testing::AppFixture fx;
        ListFrame list(fx);
        QVERIFY(list.settled());
        const int before = static_cast<int>(list.listReads().size());
        fx.service.once("GET", "/customers", Response::json(500, Json{{"message", "SQLSTATE"}}));
        testing::run(fx.registry->read<BranchProvider>()->fetchBranches());
        QTRY_COMPARE(list.listReads().size(), before + 1);
        QVERIFY(list.rested());
        QCOMPARE(list.listReads().last().query.queryItemValue("page"), QString("1"));
        QTRY_VERIFY(list.shell()->errorRow()->isVisible());
        QCOMPARE(list.rows(), 15); // the rows already shown stay
        // Nothing is pending any more: the rows are not said to wait for a newer search.
        QVERIFY(!list.shell()->noticeBox()->isVisible());
        fx.grab("customer_list_error");
        QTest::mouseClick(list.shell()->retryButton(), Qt::LeftButton);
        QVERIFY(list.settled());
        QTRY_VERIFY(!list.shell()->errorRow()->isVisible());
        QCOMPARE(list.listReads().size(), before + 2);
    }

    // Leaving while a search is on its way: its answer is ignored and no message shows.
    void leavingDropsTheSearchInFlight() {
        testing::AppFixture fx;
        ListFrame list(fx);
        QVERIFY(list.settled());
        // The list's own page sits on a second route so that it can be left.
        fx.navigator->pop();
        auto *page = new CustomerListScreen;
        auto *host = new QWidget;
        fx.navigator->push(host);
        fx.navigator->push(page);
        fx.settle();
        QVERIFY(list.settled());
        fx.service.once("GET", "/customers",
                        Response::json(200, Json{{"data", Json::array()}}).withDelay(300));
        QLineEdit *edit = page->shell()->searchField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, "Cali");
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(list.provider()->isLoading());
        fx.navigator->pop();
        fx.settle();
        QVERIFY(!list.provider()->isLoading());
        QTest::qWait(400);
        QVERIFY(!AppToast::current());
        QCOMPARE(list.provider()->customers().size(), 15); // the rows stay for the next visit
    }
};

QUORVANE_TEST(TestCustomerListScreen)
#include "test_customer_list_screen.moc"
