// The owner's branch pages over the seeded demo workshop: the cards, the form's rules and the body it
// sends, the position capture through a scripted position source, and deletions that ask first and
// come back with a toast when the service refuses.
#include "app_fixture.h"
#include "data/account/branch_provider.h"
#include "fake_service.h"
#include "pages/account/branch_screens.h"
#include "settings_hub.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/lists/catalogue_record_card.h"
#include "ui/forms/form_section.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/floating_action_button.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/placeholder_page.h"

#include <platform/platform_registry.h>
#include <platform/position_source.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// A shown frame signed in as the owner, a plain first page under the branch list.
struct BranchFrame {
    testing::AppFixture &fx;
    std::shared_ptr<ScriptedPositionSource> position = std::make_shared<ScriptedPositionSource>();

    explicit BranchFrame(testing::AppFixture &fixture) : fx(fixture) {
        PlatformRegistry::registerFacility<PositionSource>(position);
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
    }
    ~BranchFrame() { PlatformRegistry::unregisterFacility<PositionSource>(); }
    BranchProvider *provider() const { return fx.registry->read<BranchProvider>(); }
    template <typename Page> Page *top() const { return qobject_cast<Page *>(fx.navigator->topPage()); }
    BranchListScreen *openList() {
        fx.navigator->push(new BranchListScreen);
        auto *list = top<BranchListScreen>();
        (void)QTest::qWaitFor([&] { return !list->cards().isEmpty() && !provider()->isLoading(); });
        fx.settle();
        return list;
    }
    CatalogueRecordCard *card(BranchListScreen *list, qint64 id) const {
        for (CatalogueRecordCard *card : list->cards())
            if (card->objectName() == QStringLiteral("branch-%1").arg(id))
                return card;
        return nullptr;
    }
    QStringList titles(BranchListScreen *list) const {
        QStringList names;
        for (CatalogueRecordCard *card : list->cards())
            names << card->params().title;
        return names;
    }
    void type(FormController *form, const QString &field, const QString &text) {
        QLineEdit *edit = form->textField(field)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    QPushButton *dialogButton(const char *name) const {
        QPushButton *button = nullptr;
        (void)QTest::qWaitFor([&] { return (button = fx.window->findChild<QPushButton *>(name)); });
        return button;
    }
    QList<fake::Request> requests(const QByteArray &method, const QString &path) const {
        QList<fake::Request> result;
        for (const fake::Request &request : fx.service.requestsTo(path))
            if (request.method == method)
                result.append(request);
        return result;
    }
};

} // namespace

class TestBranchScreens : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppToast::dismiss(); }

    // The settings hub leads to the list; each branch has its card with the stored name and the
    // location (a missing one named as such, an empty one left empty).
    void theListShowsEachBranch() {
        testing::AppFixture fx({900, 760});
        BranchFrame frame(fx);
        Json branches = Json::array({Json{{"id", 21}, {"business_id", 3}, {"name", "Laanta Koodbuur"},
                                          {"location", nullptr}, {"phone", "252610000021"}},
                                     Json{{"id", 22}, {"business_id", 3}, {"name", "Laanta Sha'ab"},
                                          {"location", ""}, {"phone", "252610000022"}}});
        QVERIFY(testing::openSettingsEntry(fx.navigator, "Maaree Laamaha"));
        QTRY_VERIFY(frame.top<BranchListScreen>());
        auto *list = frame.top<BranchListScreen>();
        QTRY_COMPARE(frame.titles(list), (QStringList{"Laanta Waaberi", "Laanta Jigjiga Yar"}));
        QCOMPARE(list->appBar()->params().title, QString("Maaree Laamaha"));
        QCOMPARE(frame.card(list, 11)->params().subtitle, QString("Hargeysa, Waaberi"));
        QCOMPARE(list->addButton()->toolTip(), QString("Abuur Laan Cusub"));
        // The round add button (no label) keeps its margin from the page's corner.
        QCOMPARE(list->addButton()->geometry().bottomRight() + QPoint(1, 1),
                 QPoint(list->width(), list->height()) - QPoint(16, 16));
        fx.grab("branch_list_so");
        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(list->appBar()->params().title, QString("Branches"));
        fx.grab("branch_list_en");
        fx.theme->setLanguage("so");

        fx.service.once("GET", "/branches", Response::json(200, branches));
        QTest::keyClick(list, Qt::Key_F5);
        QTRY_COMPARE(frame.titles(list), (QStringList{"Laanta Koodbuur", "Laanta Sha'ab"}));
        QCOMPARE(frame.card(list, 21)->params().subtitle, QString("Goob aan la cayimin"));
        QCOMPARE(frame.card(list, 22)->params().subtitle, QString());

        // A failed reading leaves the branches as they were, the failure and its retry above them.
        QVERIFY(!list->errorRow()->isVisible());
        fx.service.once("GET", "/branches", Response::json(500, Json{{"message", "Server Error"}}));
        list->refreshButton()->click();
        QTRY_VERIFY(!list->isRefreshing());
        QCOMPARE(frame.titles(list), (QStringList{"Laanta Koodbuur", "Laanta Sha'ab"}));
        QCOMPARE(testing::shownToast(), QString());
        QVERIFY(list->errorRow()->isVisible());
        QVERIFY(!list->errorLabel()->text().isEmpty());
        QVERIFY(!list->errorState()->isVisible());
        QTest::mouseClick(list->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(!list->errorRow()->isVisible());
        QCOMPARE(frame.titles(list), (QStringList{"Laanta Waaberi", "Laanta Jigjiga Yar"}));
    }

    // A failed first reading (a 500, a dropped connection) is no empty list: "Xogta lama soo helin."
    // with the failure and "Isku day mar kale" take the list's place, and the retry reads again.
    void aFailedReadIsNoEmptyList_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("500") << false;
        QTest::newRow("dropped connection") << true;
    }
    void aFailedReadIsNoEmptyList() {
        QFETCH(bool, dropped);
        testing::AppFixture fx({900, 760});
        BranchFrame frame(fx);
        QVERIFY(frame.provider()->branches().isEmpty());
        // The HTTP layer may send a GET once more after a drop: both attempts are dropped.
        for (int attempt = 0; attempt < (dropped ? 2 : 1); ++attempt)
            fx.service.once("GET", "/branches",
                            dropped ? Response::dropped()
                                    : Response::json(500, Json{{"message", "Server Error"}}));
        fx.navigator->push(new BranchListScreen);
        auto *list = frame.top<BranchListScreen>();
        QTRY_VERIFY(frame.provider()->loadError().has_value());
        fx.settle();
        QVERIFY(list->cards().isEmpty());
        QVERIFY(list->errorState()->isVisible());
        QVERIFY(!list->errorRow()->isVisible());
        QCOMPARE(list->errorState()->titleLabel()->text(), QString("Xogta lama soo helin."));
        QVERIFY(!list->errorState()->messageLabel()->text().isEmpty());
        QCOMPARE(list->errorState()->actionButton()->text(), QString("Isku day mar kale"));
        QTest::mouseClick(list->errorState()->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(frame.titles(list), (QStringList{"Laanta Waaberi", "Laanta Jigjiga Yar"}));
        QVERIFY(!list->errorState()->isVisible());
    }

    // A new branch is sent exactly as typed (blanks kept, an empty location as an empty text, no
    // position keys); the form closes and the list shows the new branch. Blank-only texts are refused
    // under their fields before anything is sent.
    void aNewBranchIsSentAsTyped() {
        testing::AppFixture fx({900, 900});
        BranchFrame frame(fx);
        BranchListScreen *list = frame.openList();
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<AddEditBranchScreen>());
        auto *form = frame.top<AddEditBranchScreen>();
        QCOMPARE(form->formPage()->params().title, QString("Laan cusub"));
        QCOMPARE(form->formPage()->submitButton()->params().label, QString("Keydi Laanta"));
        QCOMPARE(form->positionNotice()->params().message, QString("Ma jirto goob (GPS) la keydiyay"));
        QCOMPARE(form->positionButton()->text(), QString("Soo qaado GPS"));

        frame.type(form->form(), "name", "   ");
        frame.type(form->form(), "phone", "  ");
        form->formPage()->submitButton()->click();
        fx.settle();
        QCOMPARE(form->form()->textField("name")->errorText(), QString("Fadlan geli magaca laanta."));
        QCOMPARE(form->form()->textField("phone")->errorText(),
                 QString("Fadlan geli nambarka WhatsApp ee laanta"));
        QCOMPARE(frame.requests("POST", "/branches").size(), 0);
        fx.grab("branch_form_rules_so");

        frame.type(form->form(), "name", " Laanta Xero Awr ");
        frame.type(form->form(), "phone", "252610000031 ");
        form->formPage()->submitButton()->click();
        QTRY_COMPARE(testing::shownToast(), QString("Guul ayaa lagu keydiyay"));
        QTRY_VERIFY(frame.top<BranchListScreen>());
        const QList<fake::Request> sent = frame.requests("POST", "/branches");
        QCOMPARE(sent.size(), 1);
        const Json body = sent.first().json();
        QVERIFY(body == (Json{{"name", " Laanta Xero Awr "}, {"location", ""}, {"phone", "252610000031 "}}));
        QTRY_COMPARE(frame.titles(list),
                     (QStringList{"Laanta Waaberi", "Laanta Jigjiga Yar", " Laanta Xero Awr "}));
    }

    // A form opened while the list behind it reads again is not busy, and the list's failed read is
    // not the form's failure.
    void theFormIsNotBusyWithTheListsRead() {
        testing::AppFixture fx({900, 900});
        BranchFrame frame(fx);
        BranchListScreen *list = frame.openList();
        fx.service.once("GET", "/branches",
                        Response::json(500, Json{{"message", "Server Error"}}).withDelay(300));
        list->refreshButton()->click();
        QTRY_VERIFY(frame.provider()->isLoading());
        fx.navigator->push(new AddEditBranchScreen(std::nullopt));
        auto *form = frame.top<AddEditBranchScreen>();
        fx.settle();
        QVERIFY(!form->form()->isSaving());
        QTRY_VERIFY(!frame.provider()->isLoading());
        fx.settle();
        QVERIFY(frame.provider()->loadError());
        QVERIFY(!form->form()->isSaving());
        QCOMPARE(form->formPage()->errorLabel()->text(), QString());
    }

    // Editing shows the stored position with four decimals and sends it again; a refusal with field
    // errors shows its whole text in the form's error area, keeps every typed value, and no field
    // shows an error of its own.
    void editingKeepsThePositionAndShowsRefusals() {
        testing::AppFixture fx({900, 900});
        BranchFrame frame(fx);
        Branch branch;
        branch.id = 11;
        branch.name = "Laanta Waaberi";
        branch.location = "Hargeysa, Waaberi";
        branch.phone = "252610000011";
        branch.latitude = 2.04;
        branch.longitude = 44.077;
        fx.navigator->push(new AddEditBranchScreen(branch));
        auto *form = frame.top<AddEditBranchScreen>();
        fx.settle();
        QCOMPARE(form->formPage()->params().title, QString("Beddel laanta"));
        QCOMPARE(form->formPage()->submitButton()->params().label, QString("Keydi isbeddelka"));
        QCOMPARE(form->positionNotice()->params().message, QString("GPS: 2.0400, 44.0770"));
        QCOMPARE(form->positionButton()->text(), QString("Beddel GPS-ka"));
        fx.grab("branch_form_edit_so");

        Response refusal = Response::json(
            422, Json{{"message", "Magacan horay ayuu u jiray."},
                      {"errors", {{"name", {"Magacan horay ayuu u jiray."}}}}});
        fx.service.once("PUT", "/branches/11", refusal);
        frame.type(form->form(), "location", "Hargeysa");
        form->formPage()->submitButton()->click();
        QTRY_VERIFY(!form->formPage()->errorLabel()->text().isEmpty());
        QVERIFY(form->formPage()->errorLabel()->text().contains("Magacan horay ayuu u jiray."));
        QCOMPARE(form->form()->textField("name")->errorText(), QString());
        QCOMPARE(form->form()->text("location"), QString("Hargeysa"));
        QCOMPARE(frame.top<AddEditBranchScreen>(), form);

        form->formPage()->submitButton()->click();
        QTRY_COMPARE(testing::shownToast(), QString("Guul ayaa lagu keydiyay"));
        const QList<fake::Request> sent = frame.requests("PUT", "/branches/11");
        QCOMPARE(sent.size(), 2);
        const Json body = sent.last().json();
        QVERIFY(body.value("location", Json()) == Json("Hargeysa"));
        QVERIFY(body.value("latitude", Json()) == Json(2.04));
        QVERIFY(body.value("longitude", Json()) == Json(44.077));
    }

    void capturingThePosition_data() {
        QTest::addColumn<PositionPermission>("check");
        QTest::addColumn<PositionPermission>("request");
        QTest::addColumn<PositionReading::Failure>("failure");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("permissionRequests");
        QTest::addColumn<bool>("read");
        using P = PositionPermission;
        using F = PositionReading::Failure;
        const QString taken("GPS si guul leh ayaa loo qabtay!");
        const QString allow("Fadlan fasax GPS-ka.");
        const QString closed("Location-ka waa la xiray gabi ahaanba.");
        const QString notFound("GPS lama helin. Isku day mar kale.");
        QTest::newRow("granted") << P::granted << P::granted << F::none << taken << 0 << true;
        QTest::newRow("granted when asked") << P::denied << P::granted << F::none << taken << 1 << true;
        QTest::newRow("refused again") << P::denied << P::denied << F::none << allow << 1 << false;
        QTest::newRow("refused for good when asked")
            << P::denied << P::deniedForever << F::none << closed << 1 << false;
        QTest::newRow("refused for good")
            << P::deniedForever << P::granted << F::none << closed << 0 << false;
        QTest::newRow("timed out") << P::granted << P::granted << F::timedOut << notFound << 0 << true;
        QTest::newRow("no source") << P::granted << P::granted << F::unavailable << notFound << 0 << true;
    }

    // The capture asks for the permission once when refused, then one high-accuracy reading limited to
    // 25 seconds; a position shows with four decimals, every failure has its toast and keeps the
    // previous position.
    void capturingThePosition() {
        QFETCH(PositionPermission, check);
        QFETCH(PositionPermission, request);
        QFETCH(PositionReading::Failure, failure);
        QFETCH(QString, toast);
        QFETCH(int, permissionRequests);
        QFETCH(bool, read);
        testing::AppFixture fx({900, 900});
        BranchFrame frame(fx);
        frame.position->checkAnswer = check;
        frame.position->requestAnswer = request;
        frame.position->reading = failure == PositionReading::Failure::none
                                      ? PositionReading{Position{9.123456, 44.98765}, failure}
                                      : PositionReading{std::nullopt, failure};
        fx.navigator->push(new AddEditBranchScreen);
        auto *form = frame.top<AddEditBranchScreen>();
        fx.settle();
        form->positionButton()->click();
        QTRY_COMPARE(testing::shownToast(), toast);
        QCOMPARE(AppToast::current()->type(),
                 failure == PositionReading::Failure::none && read ? ToastType::Success : ToastType::Error);
        QTRY_VERIFY(!form->isLocating());
        QCOMPARE(frame.position->permissionRequests, permissionRequests);
        QCOMPARE(frame.position->requests.size(), read ? 1 : 0);
        if (read) {
            const PositionRequest asked = frame.position->requests.first();
            QVERIFY(asked.highAccuracy);
            QCOMPARE(asked.distanceFilterMetres, 0.0);
            QCOMPARE(asked.timeout, std::chrono::milliseconds(25000));
        }
        const bool captured = toast == QString("GPS si guul leh ayaa loo qabtay!");
        QCOMPARE(form->latitude().has_value(), captured);
        QCOMPARE(form->positionNotice()->params().message,
                 captured ? QString("GPS: 9.1235, 44.9877") : QString("Ma jirto goob (GPS) la keydiyay"));
        QCOMPARE(form->positionButton()->text(),
                 captured ? QString("Beddel GPS-ka") : QString("Soo qaado GPS"));
    }

    // While a position is being taken the form is busy: inputs read-only, both buttons disabled, and
    // a save sends nothing; a second save while one runs sends nothing either.
    void aBusyFormSendsNothing() {
        testing::AppFixture fx({900, 900});
        BranchFrame frame(fx);
        frame.position->holdReading = true;
        fx.navigator->push(new AddEditBranchScreen);
        auto *form = frame.top<AddEditBranchScreen>();
        fx.settle();
        frame.type(form->form(), "name", "Laanta Gacan Libaax");
        frame.type(form->form(), "phone", "252610000041");
        form->positionButton()->click();
        QTRY_VERIFY(form->isLocating());
        fx.settle();
        QVERIFY(!form->positionButton()->isEnabled());
        QVERIFY(!form->formPage()->submitButton()->isEnabled());
        QVERIFY(form->form()->textField("name")->lineEdit()->isReadOnly());
        form->saveForm();
        fx.settle();
        QCOMPARE(frame.requests("POST", "/branches").size(), 0);
        fx.grab("branch_form_locating_so");
        frame.position->holdReading = false;
        QTRY_VERIFY(!form->isLocating());
        QVERIFY(form->positionButton()->isEnabled());

        Response slow =
            Response::json(201, Json{{"id", 40}, {"business_id", 3}, {"name", "Laanta Gacan Libaax"}});
        slow.delayMs = 300;
        fx.service.once("POST", "/branches", slow);
        form->saveForm();
        form->saveForm();
        QTRY_COMPARE(testing::shownToast(), QString("Guul ayaa lagu keydiyay"));
        QCOMPARE(frame.requests("POST", "/branches").size(), 1);
        const Json body = frame.requests("POST", "/branches").first().json();
        QVERIFY(body.value("latitude", Json()) == Json(0.0));
    }

    // "Maya" deletes nothing; "Haa" takes the row off with the success toast; a refusal brings the
    // row back with an error toast, also when it was the last row.
    void deletionsAskFirstAndReportTheOutcome() {
        testing::AppFixture fx({900, 760});
        BranchFrame frame(fx);
        BranchListScreen *list = frame.openList();
        frame.card(list, 12)->params().onDelete();
        QPushButton *cancel = frame.dialogButton("cancelButton");
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QString("Maya"));
        fx.grab("branch_delete_so");
        QTest::mouseClick(cancel, Qt::LeftButton);
        fx.settle();
        QCOMPARE(frame.requests("DELETE", "/branches/12").size(), 0);
        QCOMPARE(frame.titles(list).size(), 2);

        frame.card(list, 12)->params().onDelete();
        QPushButton *confirm = frame.dialogButton("confirmButton");
        QVERIFY(confirm);
        QCOMPARE(confirm->text(), QString("Haa"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), QString("Laanta si guul leh ayaa loo tirtiray"));
        QCOMPARE(frame.titles(list), (QStringList{"Laanta Waaberi"}));
        AppToast::dismiss();

        // The last row, refused: it comes back and the refusal is told.
        Response refused = Response::json(409, Json{{"message", "Laantan dalabyo ayay leedahay."}});
        refused.delayMs = 200;
        fx.service.once("DELETE", "/branches/11", refused);
        frame.card(list, 11)->params().onDelete();
        confirm = frame.dialogButton("confirmButton");
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_VERIFY(frame.titles(list).isEmpty());
        QTRY_VERIFY(testing::shownToast().contains("Laantan dalabyo ayay leedahay."));
        QVERIFY(!testing::shownToast().contains("Exception: "));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QCOMPARE(frame.titles(list), (QStringList{"Laanta Waaberi"}));
        QVERIFY(!list->errorRow()->isVisible()); // a refused deletion is no failed reading
    }
};

QUORVANE_TEST(TestBranchScreens)
#include "test_branch_screens.moc"
