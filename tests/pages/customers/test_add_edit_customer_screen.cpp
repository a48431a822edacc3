// The customer form over the seeded demo workshop: the owner's branch choice, the opening balance
// when creating and editing, the service's field errors under their fields, and saves that are
// ignored while one runs; the list loading behind the form does not make it busy.
#include "app_fixture.h"
#include "data/account/branch_provider.h"
#include "data/customers/customer_provider.h"
#include "fake_service.h"
#include "pages/customers/add_edit_customer_screen.h"
#include "pages/customers/customers_keys.h"
#include "test_main.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/forms/form_section.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/page_catalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// The form pushed over a plain first page of a shown frame signed in as `phone`; `result` holds the
// page's result once it is gone.
struct FormFrame {
    testing::AppFixture &fx;
    QPointer<AddEditCustomerScreen> page;
    // Shared with the coroutine that waits for the page's result, which may outlive the frame.
    std::shared_ptr<std::optional<Navigator::Result>> result =
        std::make_shared<std::optional<Navigator::Result>>();

    FormFrame(testing::AppFixture &fixture, std::optional<Customer> customer,
              const QString &phone = SeededService::ownerPhone())
        : fx(fixture) {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        page = qobject_cast<AddEditCustomerScreen *>(
            PageCatalogue::make(pages::AddEditCustomer{customer}, QStringLiteral("x")));
        if (!page)
            qFatal("the form is not registered");
        watchResult(fx.navigator->push(page), result);
        fx.settle();
        (void)QTest::qWaitFor([this] { return !branches()->isLoading(); });
        fx.settle();
    }
    static QCoro::Task<> watchResult(QCoro::Task<Navigator::Result> pushed,
                                     std::shared_ptr<std::optional<Navigator::Result>> into) {
        *into = co_await std::move(pushed);
    }
    bool closed() const { return result->has_value(); }
    bool closedWithTrue() const { return closed() && **result && (**result)->toBool(); }

    CustomerProvider *provider() const { return fx.registry->read<CustomerProvider>(); }
    BranchProvider *branches() const { return fx.registry->read<BranchProvider>(); }
    FormController *form() const { return page->form(); }
    void set(const QString &field, const QString &text) {
        QLineEdit *edit = page->form()->textField(field)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void save() { QTest::mouseClick(page->formPage()->submitButton(), Qt::LeftButton); }
    QList<fake::Request> posts() const {
        QList<fake::Request> result;
        for (const fake::Request &request : fx.service.requestsTo(QStringLiteral("/customers")))
            if (request.method == "POST")
                result.append(request);
        return result;
    }
};

Customer demoCustomer(double balance) {
    Customer customer;
    customer.id = 201;
    customer.businessId = 3;
    customer.branchId = 11;
    customer.name = QStringLiteral("Xaliimo Cabdi");
    customer.phone = QStringLiteral("252615550101");
    customer.address = QStringLiteral("Hargeysa, Waaberi");
    customer.openingBalance = Money::of(balance);
    return customer;
}

} // namespace

class TestAddEditCustomerScreen : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppToast::dismiss(); }

    // The owner finds the current branch chosen among the business's branches, may choose another,
    // and the form closes with true once the customer is saved.
    // The app bar's back on a form with typed changes asks first: "Sii joog" keeps the page and what
    // was typed, "Tuur" leaves; an unchanged form leaves at once.
    void leavingWithTypedChangesAsks() {
        {
            testing::AppFixture fx;
            FormFrame frame(fx, std::nullopt);
            frame.set("name", "Xaawo Cali");
            QTest::mouseClick(frame.page->formPage()->appBar()->backButton(), Qt::LeftButton);
            frame.fx.settle();
            QWidget *question = fx.navigator->topPage();
            QCOMPARE(question->objectName(), QString("confirmDialog"));
            auto *stay = question->findChild<QPushButton *>("cancelButton");
            QCOMPARE(QApplication::focusWidget(), stay);
            QTest::mouseClick(stay, Qt::LeftButton);
            frame.fx.settle();
            QCOMPARE(fx.navigator->topPage(), frame.page.data());
            QCOMPARE(frame.form()->text("name"), QString("Xaawo Cali"));
            QTest::keyClick(fx.window->windowHandle(), Qt::Key_Escape);
            frame.fx.settle();
            question = fx.navigator->topPage();
            QTest::mouseClick(question->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
            QTRY_VERIFY(frame.closed());
            QVERIFY(frame.posts().isEmpty());
        }
        testing::AppFixture fx;
        FormFrame frame(fx, demoCustomer(0));
        QTest::mouseClick(frame.page->formPage()->appBar()->backButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.closed());
    }

    void theOwnerCreatesACustomerInAChosenBranch() {
        testing::AppFixture fx({900, 820});
        FormFrame frame(fx, std::nullopt);
        QCOMPARE(frame.page->formPage()->appBar()->titleLabel()->text(), QString("Abuur Macmiil Cusub"));
        QCOMPARE(frame.page->formPage()->section()->titleLabel()->text(), QString("Macmiil cusub"));
        QVERIFY(fx.service.count("/branches") >= 1);
        AppChoiceField *branch = frame.form()->choiceField("branch_id");
        QVERIFY(branch->isVisible());
        QCOMPARE(branch->comboBox()->count(), 2);
        QCOMPARE(branch->comboBox()->currentText(), QString("Laanta Waaberi"));
        QVERIFY(frame.form()->isFieldShown("opening_balance"));
        QCOMPARE(frame.page->formPage()->submitButton()->params().label, QString("Keydi Macmiilka"));
        fx.grab("customer_form_owner_so");

        frame.set("name", "Nasra Guuleed");
        frame.set("phone", "252615557777");
        frame.set("opening_balance", " 12.50 ");
        emit branch->comboBox()->activated(1);
        frame.save();
        QTRY_VERIFY(frame.closed());
        QVERIFY(frame.closedWithTrue());
        const Json body = frame.posts().last().json();
        QCOMPARE(body["branch_id"].dump(), Json(12).dump());
        QCOMPARE(body["opening_balance"].dump(), Json(12.5).dump());
        QCOMPARE(body["address"].dump(), Json("").dump());
        QCOMPARE(AppToast::current()->message(), QString("Macmiilka waa la diiwaangeliyay."));
        // The holder reloaded the chosen branch's first page.
        QCOMPARE(fx.service.requestsTo("/customers").last().query.queryItemValue("branch_id"), QString("12"));
    }

    // A worker sees no branch field; the customer goes to the worker's branch. No balance typed is
    // a balance of 0.
    void aWorkerSavesInTheirOwnBranch() {
        testing::AppFixture fx;
        FormFrame frame(fx, std::nullopt, SeededService::workerPhone());
        QVERIFY(!frame.form()->isFieldShown("branch_id"));
        QVERIFY(!frame.form()->choiceField("branch_id")->isVisible());
        frame.set("name", "Muna Rooble");
        frame.set("phone", "252615557778");
        frame.save();
        QTRY_VERIFY(frame.closed());
        const Json body = frame.posts().last().json();
        QCOMPARE(body["branch_id"].dump(), Json(12).dump());
        QCOMPARE(body["opening_balance"].dump(), Json(0.0).dump());
    }

    // A typed balance that is no plain number is refused under its field and nothing is sent; a
    // plain number goes out as that number.
    void aBalanceThatIsNoNumberIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("sent");
        QTest::newRow("grouped") << "1,500" << true << 0.0;
        QTest::newRow("currency sign") << "$200" << true << 0.0;
        QTest::newRow("words") << "abc" << true << 0.0;
        QTest::newRow("negative") << "-5" << true << 0.0;
        QTest::newRow("exponent") << "1e3" << true << 0.0;
        QTest::newRow("two points") << "12.5.1" << true << 0.0;
        QTest::newRow("a point alone") << "." << true << 0.0;
        QTest::newRow("not a number") << "nan" << true << 0.0;
        QTest::newRow("whole") << "1500" << false << 1500.0;
        QTest::newRow("cents, blanks around") << " 200.75 " << false << 200.75;
    }
    void aBalanceThatIsNoNumberIsRefused() {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(double, sent);
        testing::AppFixture fx({900, 820});
        FormFrame frame(fx, std::nullopt);
        frame.set("name", "Nasra Guuleed");
        frame.set("phone", "252615557777");
        frame.set("opening_balance", typed);
        frame.save();
        if (refused) {
            fx.settle();
            QCOMPARE(frame.form()->textField("opening_balance")->errorText(),
                     QString("Fadlan geli lacag sax ah oo aan tabanayn."));
            QVERIFY(frame.form()->textField("opening_balance")->lineEdit()->hasFocus());
            QVERIFY(!frame.closed());
            QCOMPARE(frame.posts().size(), 0);
            return;
        }
        QTRY_VERIFY(frame.closed());
        QCOMPARE(frame.posts().size(), 1);
        QCOMPARE(frame.posts().last().json()["opening_balance"].dump(), Json(sent).dump());
    }

    // The update sends the contact data only: the owner sees the customer's branch but cannot change
    // it, and a customer without a branch can still be updated.
    void theBranchIsReadOnlyWhenEditing_data() {
        QTest::addColumn<bool>("hasBranch");
        QTest::newRow("in a branch") << true;
        QTest::newRow("without a branch") << false;
    }
    void theBranchIsReadOnlyWhenEditing() {
        QFETCH(bool, hasBranch);
        testing::AppFixture fx({900, 820});
        Customer customer = demoCustomer(0);
        if (!hasBranch)
            customer.branchId.reset();
        FormFrame frame(fx, customer);
        AppChoiceField *branch = frame.form()->choiceField("branch_id");
        QVERIFY(branch->isVisible());
        QVERIFY(!branch->comboBox()->isEnabled());
        if (hasBranch)
            QCOMPARE(branch->comboBox()->currentText(), QString("Laanta Waaberi"));
        fx.grab(hasBranch ? "customer_form_edit_branch_so" : "customer_form_edit_no_branch_so");
        frame.set("name", "Xaliimo C. Cabdi");
        frame.save();
        QTRY_VERIFY(frame.closed());
        QVERIFY(frame.closedWithTrue());
        const QList<fake::Request> puts = fx.service.requestsTo("/customers/201");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().method, QByteArray("PUT"));
        QVERIFY(!puts.first().json().contains("branch_id"));
        QCOMPARE(AppToast::current()->message(), QString("Xogta macmiilka waa la cusbooneysiiyay."));
    }

    // Editing shows the opening balance only while one is owed, read-only with its help line.
    void theOpeningBalanceShowsOnlyWhileOwed_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("owed") << 150.0 << true << "150.0";
        QTest::newRow("owed with cents") << 12.5 << true << "12.5";
        QTest::newRow("nothing owed") << 0.0 << false << "";
        QTest::newRow("credit") << -5.0 << false << "";
    }
    void theOpeningBalanceShowsOnlyWhileOwed() {
        QFETCH(double, balance);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        testing::AppFixture fx({900, 820});
        FormFrame frame(fx, demoCustomer(balance));
        QVERIFY(frame.page->isEditing());
        QCOMPARE(frame.page->formPage()->appBar()->titleLabel()->text(), QString("Wax ka beddel Macmiilka"));
        QCOMPARE(frame.page->formPage()->section()->titleLabel()->text(), QString("Xogta macmiilka"));
        QCOMPARE(frame.form()->text("name"), QString("Xaliimo Cabdi"));
        QCOMPARE(frame.form()->text("address"), QString("Hargeysa, Waaberi"));
        QCOMPARE(frame.form()->isFieldShown("opening_balance"), shown);
        if (!shown)
            return;
        AppTextField *field = frame.form()->textField("opening_balance");
        QCOMPARE(field->text(), text);
        QVERIFY(field->lineEdit()->isReadOnly());
        QCOMPARE(field->helperLabel()->text(),
                 QString("Lagama badali karo halkan. Isticmaal \"Bixinta Daynta\"."));
        QVERIFY(field->helperLabel()->isVisible());
        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(frame.page->formPage()->appBar()->titleLabel()->text(), QString("Edit customer"));
        fx.grab("customer_form_edit_en");
    }

    // The service's refusal lands under its field (reworded), the field takes the focus, and typing
    // in it takes the message away.
    void serviceFieldErrorsLandUnderTheirFields() {
        testing::AppFixture fx({900, 820});
        FormFrame frame(fx, std::nullopt);
        frame.set("name", "Xaliimo Cabdi");
        frame.set("phone", "252615550101"); // a demo customer's number
        frame.save();
        QTRY_COMPARE(frame.form()->textField("phone")->errorText(),
                     QString("Lama isticmaali karo (Horay ayaa loo qaatay)."));
        QVERIFY(!frame.closed());
        QVERIFY(!frame.page->formPage()->errorLabel()->isVisible()); // hidden while a field shows one
        QTRY_VERIFY(frame.form()->textField("phone")->lineEdit()->hasFocus());
        fx.grab("customer_form_field_error");
        QTest::keyClick(frame.form()->textField("phone")->lineEdit(), Qt::Key_2);
        QCOMPARE(frame.form()->textField("phone")->errorText(), QString());

        // The form's own rules run first and send nothing.
        const int posts = static_cast<int>(frame.posts().size());
        frame.form()->textField("name")->lineEdit()->clear();
        frame.save();
        QCOMPARE(frame.form()->textField("name")->errorText(), QString("Fadlan geli magaca."));
        QVERIFY(frame.form()->textField("name")->lineEdit()->hasFocus());
        QCOMPARE(frame.posts().size(), posts);
    }

    // A save is ignored while a first save runs.
    void savesAreIgnoredWhileTheHolderIsBusy() {
        testing::AppFixture fx;
        FormFrame frame(fx, std::nullopt);
        frame.set("name", "Ayaan Samatar");
        frame.set("phone", "252615557779");
        fx.service.once(
            "POST", "/customers",
            Response::json(201, Json{{"data", {{"id", 900}, {"name", "Ayaan Samatar"}}}}).withDelay(400));
        frame.save();
        QVERIFY(frame.provider()->isLoading());
        QVERIFY(!frame.page->formPage()->submitButton()->isEnabled());
        QMetaObject::invokeMethod(frame.page->formPage()->submitButton(), "click"); // a second click
        frame.page->formPage()->params().onSubmit();                                // or a key press
        QTRY_VERIFY(frame.closed());
        QCOMPARE(frame.posts().size(), 1);
    }

    // The list's load is not the form's save: the form stays ready while the list loads, and its
    // save goes out.
    void aSaveDoesNotWaitForTheListToLoad() {
        testing::AppFixture fx;
        FormFrame frame(fx, std::nullopt);
        fx.service.once("GET", "/customers", Response::hanging());
        CustomerProvider *provider = frame.provider();
        QCoro::Task<> load = provider->fetchCustomers(11, true);
        fx.settle();
        QVERIFY(provider->isLoading());
        QVERIFY(frame.page->formPage()->submitButton()->isEnabled());
        frame.set("name", "Ayaan Samatar");
        frame.set("phone", "252615557779");
        frame.page->formPage()->params().onSubmit();
        QTRY_VERIFY(frame.closedWithTrue());
        QCOMPARE(frame.posts().size(), 1);
        provider->cancelSearch();
        Q_UNUSED(load);
    }
};

QUORVANE_TEST(TestAddEditCustomerScreen)
#include "test_add_edit_customer_screen.moc"
