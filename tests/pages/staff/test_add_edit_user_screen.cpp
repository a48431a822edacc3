// The staff form at the demo service: a new member's phone confirmed by the inline code before the
// record is saved, the body as typed, an edited record's start values and kept values, and the
// service's field messages under their fields, again when the form is opened after a failure.
#include "app_fixture.h"
#include "data/settings/user.h"
#include "data/settings/user_provider.h"
#include "fake_service.h"
#include "pages/staff/add_edit_user_screen.h"
#include "test_main.h"
#include "test_support.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using fake::Json;

using fake::Response;
using fake::SeededService;

namespace {

struct StaffFormFrame {
    testing::AppFixture fx;

    StaffFormFrame() {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.auth->selectBranch(11);
        fx.navigator->push(new QWidget);
    }
    AddEditUserScreen *open(std::optional<User> user) {
        fx.navigator->push(PageCatalogue::make(pages::AddEditUser{std::move(user)}, QString()));
        auto *page = qobject_cast<AddEditUserScreen *>(fx.navigator->topPage());
        // The branches come after the first frame.
        (void)QTest::qWaitFor(
            [page] { return page && page->form()->choiceField("branch_id")->comboBox()->count() >= 2; });
        fx.settle();
        return page;
    }
    // The bodies of the writes to `path` (its reads carry none).
    QList<Json> bodies(const QString &path) const {
        QList<Json> result;
        for (const fake::Request &request : fx.service.requestsTo(path))
            if (request.method != "GET")
                result.append(request.json());
        return result;
    }
    static void type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    void save(AddEditUserScreen *page) const {
        AppToast::dismiss();
        page->formPage()->submitButton()->click();
        fx.settle();
    }
    bool rest() const {
        return QTest::qWaitFor([this] { return !fx.registry->read<UserProvider>()->isLoading(); });
    }
};

User member(qint64 id, const QString &role, qint64 branch, double salary, const QString &status = "active") {
    User user;
    user.id = id;
    user.businessId = 3;
    user.branchId = branch;
    user.username = QStringLiteral("+252610700%1").arg(id);
    user.fullName = QStringLiteral("Faysal Cilmi");
    user.role = role;
    user.status = status;
    user.fixedSalary = salary;
    return user;
}

} // namespace

class TestAddEditUserScreen : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppToast::dismiss(); }

    // Once the code is sent the keyboard is in the code field, and Enter there checks the code ("Hubi")
    // instead of saving the form; leaving the form with what was typed asks first.
    void theCodeFieldTakesTheFocusAndEnter() {
        StaffFormFrame frame;
        AddEditUserScreen *page = frame.open(std::nullopt);
        StaffFormFrame::type(page->form()->textField("full_name")->lineEdit(), "Cabdi Xasan");
        StaffFormFrame::type(page->phoneInput()->numberEdit(), "61234567");
        QTest::mouseClick(page->sendCodeButton(), Qt::LeftButton);
        QTRY_VERIFY(page->codeRow()->isVisible());
        QCOMPARE(QApplication::focusWidget(), page->codeField());
        QTest::keyClicks(page->codeField(), "123456");
        QTest::keyClick(page->codeField(), Qt::Key_Return);
        QTRY_VERIFY(page->isPhoneVerified());
        QCOMPARE(frame.fx.service.count("/users/verify-inline-otp"), 1);
        QVERIFY(frame.bodies("/users").isEmpty()); // nothing saved

        QTest::keyClick(frame.fx.window->windowHandle(), Qt::Key_Escape);
        frame.fx.settle();
        QWidget *question = frame.fx.navigator->topPage();
        QCOMPARE(question->objectName(), QString("confirmDialog"));
        QTest::mouseClick(question->findChild<QPushButton *>("confirmButton"), Qt::LeftButton); // "Tuur"
        frame.fx.settle();
        QVERIFY(!qobject_cast<AddEditUserScreen *>(frame.fx.navigator->topPage()));
    }

    // The creation walk: save before the phone is confirmed says only so; a short number is refused;
    // codes of 5 and 7 characters do nothing; a changed number needs a new code; then the fields'
    // checks, the service's refusal of a blank name under it, and the record saved as typed.
    void newMemberThroughTheCode() {
        StaffFormFrame frame;
        AddEditUserScreen *page = frame.open(std::nullopt);
        QVERIFY(page && !page->isPhoneVerified());
        QVERIFY(page->sendCodeButton()->isHidden() && page->codeRow()->isHidden());
        frame.save(page);
        QCOMPARE(testing::shownToast(), QString("Fadlan xaqiiji telefoonka (Verify) inta aadan kaydinin."));
        QVERIFY(page->form()->textField("full_name")->errorText().isEmpty());

        QLineEdit *number = page->phoneInput()->numberEdit();
        StaffFormFrame::type(number, "6123456");
        QVERIFY(page->sendCodeButton()->isVisible());
        QTest::mouseClick(page->sendCodeButton(), Qt::LeftButton);
        frame.fx.settle();
        QCOMPARE(testing::shownToast(), QString("Fadlan geli lambar sax ah oo dhameystiran!"));
        QCOMPARE(frame.fx.service.count("/users/send-inline-otp"), 0);
        StaffFormFrame::type(number, "7");
        QTest::mouseClick(page->sendCodeButton(), Qt::LeftButton);
        QTRY_VERIFY(page->codeRow()->isVisible());
        QCOMPARE_JSON(frame.bodies("/users/send-inline-otp").last().value("phone", Json()),
                      Json("+25261234567"));
        QCOMPARE(testing::shownToast(), QString("Koodhka xaqiijinta ayaa la diray!"));
        QVERIFY(page->sendCodeButton()->isHidden());

        for (const char *code : {"12345", "1234567"}) {
            page->codeField()->setText(code);
            QTest::mouseClick(page->checkCodeButton(), Qt::LeftButton);
            frame.fx.settle();
            QCOMPARE(frame.fx.service.count("/users/verify-inline-otp"), 0);
        }
        page->codeField()->setText("123456");
        StaffFormFrame::type(number, "8"); // a changed number: back to the send button
        QVERIFY(page->codeRow()->isHidden() && page->sendCodeButton()->isVisible());
        QCOMPARE(page->fullPhone(), QString("+252612345678"));
        QTest::mouseClick(page->sendCodeButton(), Qt::LeftButton);
        QTRY_VERIFY(page->codeRow()->isVisible());
        QCOMPARE(page->codeField()->text(), QString("123456")); // the code field keeps its text
        page->codeField()->setText("999999");
        QTest::mouseClick(page->checkCodeButton(), Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), QString("Koodhka waa khalad."));
        QVERIFY(!page->isPhoneVerified() && page->codeRow()->isVisible());
        page->codeField()->setText("123456");
        QTest::mouseClick(page->checkCodeButton(), Qt::LeftButton);
        QTRY_VERIFY(page->isPhoneVerified());
        QCOMPARE(testing::shownToast(), QString("Telefoonka waa la xaqiijiyay!"));
        QVERIFY(!page->phoneInput()->isEnabled());
        QVERIFY(page->codeRow()->isHidden() && page->sendCodeButton()->isHidden());
        frame.fx.grab("staff_form_verified");

        // The fields' own checks now run.
        frame.save(page);
        FormController *form = page->form();
        QCOMPARE(form->textField("full_name")->errorText(), QString("Fadlan geli Magaca shaqalaha."));
        QCOMPARE(form->textField("password")->errorText(), QString("Password waa qasab."));
        QCOMPARE(form->choiceField("role")->errorText(), QString("Fadlan dooro door."));
        QVERIFY(form->choiceField("branch_id")->errorText().isEmpty()); // the current branch
        StaffFormFrame::type(form->textField("password")->lineEdit(), "abc");
        frame.save(page);
        QCOMPARE(form->textField("password")->errorText(),
                 QString("Password-ku waa inuu ahaadaa 6 xaraf ugu yaraan."));

        // Blanks pass the page; the service refuses them under the name.
        StaffFormFrame::type(form->textField("full_name")->lineEdit(), "   ");
        StaffFormFrame::type(form->textField("password")->lineEdit(), "def");
        StaffFormFrame::type(form->textField("fixed_salary")->lineEdit(), "abc");
        form->choiceField("role")->choose(1);
        emit form->edited("role");
        frame.save(page);
        QVERIFY(frame.rest());
        frame.fx.settle();
        QCOMPARE(form->textField("full_name")->errorText(), QString("The full name field is required."));
        QCOMPARE_JSON(frame.bodies("/users").last(), (Json{{"full_name", "   "},
                                                           {"username", "+252612345678"},
                                                           {"role", "tailor"},
                                                           {"branch_id", 11},
                                                           {"status", "active"},
                                                           {"fixed_salary", 0.0},
                                                           {"password", "abcdef"}}));

        form->textField("full_name")->lineEdit()->setText("Cabdi Nuur");
        frame.save(page);
        QTRY_COMPARE(testing::shownToast(), QString("Si guul leh ayaa loo abuuray!"));
        QTRY_VERIFY(frame.fx.navigator->topPage() != page);
        QCOMPARE_JSON(frame.bodies("/users").last().value("full_name", Json()), Json("Cabdi Nuur"));
    }

    // An edited record: locked and confirmed, its start values, and what is kept in the body.
    void editedRecord_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<qint64>("branch");
        QTest::addColumn<double>("salary");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("salaryShown");
        QTest::addColumn<bool>("roleShown");
        QTest::addColumn<bool>("statusShown");
        QTest::newRow("tailor of branch 12") << "tailor" << qint64(12) << 1500.0 << "inactive"
                                             << "1500.00" << true << true;
        QTest::newRow("salary 0") << "cutter" << qint64(11) << 0.0 << "active"
                                  << "" << true << true;
        QTest::newRow("unknown role and status") << "designer" << qint64(12) << 0.0 << "suspended"
                                                 << "" << false << false;
    }
    void editedRecord() {
        QFETCH(QString, role);
        QFETCH(qint64, branch);
        QFETCH(double, salary);
        QFETCH(QString, status);
        QFETCH(QString, salaryShown);
        QFETCH(bool, roleShown);
        QFETCH(bool, statusShown);
        StaffFormFrame frame;
        AddEditUserScreen *page = frame.open(member(703, role, branch, salary, status));
        FormController *form = page->form();
        QVERIFY(page->isPhoneVerified() && !page->phoneInput()->isEnabled());
        QCOMPARE(page->phoneInput()->number(), QString("610700703"));
        QVERIFY(page->sendCodeButton()->isHidden());
        QCOMPARE(form->text("fixed_salary"), salaryShown);
        QCOMPARE(form->choice("role").has_value(), roleShown);
        QCOMPARE(form->choice("status").has_value(), statusShown);
        QCOMPARE(form->choice("branch_id"), std::optional<qint64>(branch));
        const Json body = page->body().toJson();
        QVERIFY(!body.contains("password"));
        QCOMPARE_JSON(body.value("role", Json()), Json(role.toStdString()));
        QCOMPARE_JSON(body.value("status", Json()), Json(status.toStdString()));
        QCOMPARE_JSON(body.value("username", Json()), Json("+252610700703"));
        frame.save(page);
        QVERIFY(frame.rest());
        QTRY_COMPARE(frame.fx.service.count("/users/703"), 1);
        if (roleShown && statusShown) {
            QTRY_COMPARE(testing::shownToast(), QString("Waa la cusbooneysiiyay!"));
            return;
        }
        // The service refuses the unknown role: its message under the role, then again when the form
        // is opened anew, until the next call.
        frame.fx.settle();
        QCOMPARE(form->choiceField("role")->errorText(), QString("The selected role is invalid."));
        frame.fx.navigator->pop();
        frame.fx.settle();
        AddEditUserScreen *again = frame.open(member(703, "tailor", branch, salary));
        QCOMPARE(again->form()->choiceField("role")->errorText(), QString("The selected role is invalid."));
        frame.save(again);
        QVERIFY(frame.rest());
        QTRY_COMPARE(testing::shownToast(), QString("Waa la cusbooneysiiyay!"));
    }

    // A staff row without a branch reads branch 0: no branch is chosen and the form refuses it until
    // one is.
    void memberWithoutBranch() {
        StaffFormFrame frame;
        AddEditUserScreen *page = frame.open(member(761, "branch_manager", 0, 0));
        FormController *form = page->form();
        QVERIFY(!form->choice("branch_id"));
        frame.save(page);
        QCOMPARE(form->choiceField("branch_id")->errorText(), QString("Fadlan dooro laan."));
        QCOMPARE(frame.fx.service.count("/users/761"), 0);
        form->choiceField("branch_id")->choose(12);
        emit form->edited("branch_id");
        frame.save(page);
        QTRY_COMPARE(frame.fx.service.count("/users/761"), 1);
        QCOMPARE_JSON(frame.bodies("/users/761").last().value("branch_id", Json()), Json(12));
        QTRY_COMPARE(testing::shownToast(), QString("Waa la cusbooneysiiyay!"));
    }
};

QUORVANE_TEST(TestAddEditUserScreen)
#include "test_add_edit_user_screen.moc"
