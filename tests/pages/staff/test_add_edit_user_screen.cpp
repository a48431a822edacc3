// The staff form at the demo service: a new member's phone confirmed by the inline code before the
// record is saved, the body as typed, an edited record's start values and kept values, and the
// service's field messages under their fields, again when the form is opened after a failure.
#include "app_fixture.h"
#include "core/money.h"
#include "data/finance/wallet_service.h"
#include "data/settings/user.h"
#include "data/settings/user_provider.h"
#include "fake_service.h"
#include "pages/staff/add_edit_user_screen.h"
#include "pages/staff/staff_keys.h"
#include "pages/staff/staff_list_screen.h"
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
    // The staff list's edit of a member, as its row (a wallet balance row, which holds no sign-in
    // name and no salary) opens it: the form once it is on top, null when none opened.
    AddEditUserScreen *editFromList(qint64 id) {
        auto *list = qobject_cast<StaffListScreen *>(fx.navigator->topPage());
        if (!list) {
            fx.navigator->push(
                PageCatalogue::make(QStringLiteral("StaffListScreen"), QStringLiteral("Shaqaalaha")));
            list = qobject_cast<StaffListScreen *>(fx.navigator->topPage());
            (void)QTest::qWaitFor([this] { return fx.service.count("/wallet/balances") > 0; });
            fx.settle();
        }
        AppToast::dismiss();
        const int reads = fx.service.count(QStringLiteral("/users/%1").arg(id));
        editing_.emplace_back(list->editUser(StaffBalance::fromJson(
            Json{{"id", id}, {"full_name", "Deeqa Shire"}, {"role", "cutter"}, {"branch_id", 11},
                 {"wallet_balance", "12.00"}})));
        (void)QTest::qWaitFor([&] { return fx.service.count(QStringLiteral("/users/%1").arg(id)) > reads; });
        // The form with its branches, or the toast of a failed read.
        (void)QTest::qWaitFor([this] {
            auto *page = qobject_cast<AddEditUserScreen *>(fx.navigator->topPage());
            return (page && page->form()->choiceField("branch_id")->comboBox()->count() >= 2) ||
                   !testing::shownToast().isEmpty();
        });
        fx.settle();
        return qobject_cast<AddEditUserScreen *>(fx.navigator->topPage());
    }
    std::vector<QCoro::Task<>> editing_;
};

// One member's record as GET "/users/{id}" answers it, with the salary given.
Json memberRecord(qint64 id, const Json &salary) {
    return Json{{"user",
                 Json{{"id", id},
                      {"business_id", 3},
                      {"branch_id", 11},
                      {"username", "+252610700" + std::to_string(id)},
                      {"full_name", "Deeqa Shire"},
                      {"role", "cutter"},
                      {"status", "active"},
                      {"email", nullptr},
                      {"wallet_balance", "12.00"},
                      {"fixed_salary", salary},
                      {"deletion_requested_at", nullptr}}}};
}

User member(qint64 id, const QString &role, qint64 branch, double salary, const QString &status = "active") {
    User user;
    user.id = id;
    user.businessId = 3;
    user.branchId = branch;
    user.username = QStringLiteral("+252610700%1").arg(id);
    user.fullName = QStringLiteral("Faysal Cilmi");
    user.role = role;
    user.status = status;
    user.fixedSalary = Money::of(salary);
    user.fixedSalaryText = salary > 0 ? user.fixedSalary->text() : QString();
    return user;
}

// Saves member 703's form and checks what went out: with `sent` empty, the salary refused under its
// field and nothing sent; else one body whose "fixed_salary" is `sent`.
void saveAndCheckSalary(StaffFormFrame &frame, AddEditUserScreen *page, const QByteArray &sent) {
    frame.save(page);
    frame.fx.settle();
    if (sent.isEmpty()) {
        QCOMPARE(page->form()->textField("fixed_salary")->errorText(),
                 QString("Geli mushaar sax ah, tusaale 1500 ama 1500.50."));
        QCOMPARE(frame.bodies("/users/703").size(), 0);
        return;
    }
    QVERIFY(frame.rest());
    QTRY_COMPARE(frame.bodies("/users/703").size(), 1);
    QCOMPARE(QByteArray::fromStdString(frame.bodies("/users/703").last()["fixed_salary"].dump()), sent);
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

        // Blanks pass the page; the service refuses them under the name. An empty salary goes as 0.
        StaffFormFrame::type(form->textField("full_name")->lineEdit(), "   ");
        StaffFormFrame::type(form->textField("password")->lineEdit(), "def");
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

    // An edit from the staff list reads the member's full record first: the stored number, locked
    // and confirmed, and the stored salary; a change of role alone leaves the salary as it was on
    // the service. The second opening reads the record again.
    void editFromTheListKeepsTheSalary() {
        StaffFormFrame frame;
        AddEditUserScreen *page = frame.editFromList(733); // a cutter of branch 11, salary 350.00
        QVERIFY(page);
        QCOMPARE(frame.fx.service.requestsTo("/users/733").first().method, QByteArray("GET"));
        QVERIFY(page->isPhoneVerified() && !page->phoneInput()->isEnabled());
        QCOMPARE(page->phoneInput()->number(), QString("610700733"));
        FormController *form = page->form();
        QCOMPARE(form->text("fixed_salary"), QString("350.00"));
        QCOMPARE(form->choice("role"), std::optional<qint64>(2)); // cutter
        form->choiceField("role")->choose(3);
        emit form->edited("role");
        frame.save(page);
        QVERIFY(frame.rest());
        QTRY_COMPARE(testing::shownToast(), QString("Waa la cusbooneysiiyay!"));
        const Json sent = frame.bodies("/users/733").last();
        QCOMPARE_JSON(sent.value("role", Json()), Json("finisher"));
        QCOMPARE_JSON(sent.value("fixed_salary", Json()), Json(350.0));
        QCOMPARE_JSON(sent.value("username", Json()), Json("+252610700733"));
        QTRY_VERIFY(frame.fx.navigator->topPage() != page);

        AddEditUserScreen *again = frame.editFromList(733);
        QVERIFY(again && again != page);
        QCOMPARE(again->form()->text("fixed_salary"), QString("350.00"));
        QCOMPARE(again->form()->choice("role"), std::optional<qint64>(3)); // finisher, as saved
    }

    // A record that cannot be read opens no form: the failure says so.
    void editWhoseRecordFailsOpensNothing() {
        StaffFormFrame frame;
        frame.fx.service.once("GET", "/users/733", Response::json(500, Json{{"message", "Server Error"}}));
        AddEditUserScreen *page = frame.editFromList(733);
        QVERIFY(!page);
        QTRY_VERIFY(testing::shownToast().startsWith(QStringLiteral("Cilad xogta shaqaalaha: ")));
        frame.fx.service.once("GET", "/users/733", Response::json(200, Json::array()));
        QVERIFY(!frame.editFromList(733));
        QCOMPARE(frame.bodies("/users/733").size(), 0);
    }

    // The stored salary as the service sent it, and what the form sends: whole cents kept to the
    // cent, an amount with more decimals shown as sent and refused under the field (nothing sent).
    void storedSalary_data() {
        QTest::addColumn<QByteArray>("stored"); // the JSON value of "fixed_salary"
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("sent"); // the JSON sent back; empty: refused, nothing sent
        QTest::newRow("text with cents") << QByteArray(R"("1500.50")") << "1500.50" << QByteArray("1500.5");
        QTest::newRow("number") << QByteArray("1500") << "1500.00" << QByteArray("1500.0");
        QTest::newRow("sum of doubles") << QByteArray("0.30000000000000004") << "0.30000000000000004"
                                        << QByteArray();
        QTest::newRow("three decimals") << QByteArray("2.675") << "2.675" << QByteArray();
        QTest::newRow("three decimals as text") << QByteArray(R"("2.675")") << "2.675" << QByteArray();
        QTest::newRow("trailing zeros") << QByteArray(R"("2.500")") << "2.50" << QByteArray("2.5");
        QTest::newRow("large") << QByteArray("1e15") << "1000000000000000.00"
                               << QByteArray("1000000000000000");
        QTest::newRow("null") << QByteArray("null") << "" << QByteArray("0.0");
        QTest::newRow("no number") << QByteArray(R"("abc")") << "" << QByteArray("0.0");
    }
    void storedSalary() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(QByteArray, sent);
        StaffFormFrame frame;
        frame.fx.service.once("GET", "/users/703",
                              Response::json(200, memberRecord(703, Json::parse(stored.toStdString()))));
        AddEditUserScreen *page = frame.editFromList(703);
        QVERIFY(page);
        QCOMPARE(page->form()->text("fixed_salary"), shown);
        saveAndCheckSalary(frame, page, sent);
        if (QTest::currentTestFailed() || sent.isEmpty())
            return;
        QTRY_COMPARE(testing::shownToast(), QString("Waa la cusbooneysiiyay!"));
    }

    // A typed salary: an amount of whole cents, or empty for 0; any other text is refused under the
    // field and nothing is sent.
    void typedSalary_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent"); // empty: refused
        QTest::newRow("empty") << "" << QByteArray("0.0");
        QTest::newRow("blanks") << "  " << QByteArray("0.0");
        QTest::newRow("whole") << "1500" << QByteArray("1500.0");
        QTest::newRow("cents") << "1500.05" << QByteArray("1500.05");
        QTest::newRow("thousands comma") << "1,500" << QByteArray();
        QTest::newRow("dollar sign") << "$300" << QByteArray();
        QTest::newRow("words") << "abc" << QByteArray();
        QTest::newRow("negative") << "-5" << QByteArray();
        QTest::newRow("past the cent") << "2.675" << QByteArray();
    }
    void typedSalary() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        StaffFormFrame frame;
        AddEditUserScreen *page = frame.open(member(703, "tailor", 11, 1500.0));
        QLineEdit *salary = page->form()->textField("fixed_salary")->lineEdit();
        salary->clear();
        StaffFormFrame::type(salary, typed);
        saveAndCheckSalary(frame, page, sent);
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
