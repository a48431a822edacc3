// The business profile and the tax rates at the demo service: what the profile is filled with and
// sends, the service's field messages under their fields; the rates of the current branch with their
// add, edit and delete dialogs, each write sent once.
#include "app_fixture.h"
#include "core/api_client.h"
#include "core/localization.h"
#include "pages/settings/profile_screen.h"
#include "pages/settings/tax_rates_screen.h"
#include "strict_json.h"
#include "test_main.h"
#include "test_support.h"
#include "toast_support.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/navigation/page_catalogue.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using fake::Json;

using fake::Response;
using fake::SeededService;
using testing::textAt;

namespace {

struct SettingsPageFrame {
    testing::AppFixture fx;

    SettingsPageFrame() {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        (void)QTest::qWaitFor([this] { return !fx.auth->branches().isEmpty(); });
        fx.navigator->push(new QWidget);
    }
    template <class Page>
    Page *open(const char *route) {
        fx.navigator->push(PageCatalogue::make(QString::fromLatin1(route), QString()));
        fx.settle();
        return qobject_cast<Page *>(fx.navigator->topPage());
    }
    QList<Json> bodies(const QByteArray &method, const QString &path) const {
        QList<Json> result;
        for (const fake::Request &request : fx.service.requestsTo(path))
            if (request.method == method)
                result.append(request.json());
        return result;
    }
    DialogFrame *dialog(const char *name) const {
        DialogFrame *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = fx.window->findChild<DialogFrame *>(name)); });
        return found;
    }
    static void retype(QLineEdit *edit, const QString &text) {
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, text);
    }
};

QStringList rateLines(TaxRatesScreen *page) {
    QStringList lines;
    for (int index = 0; QWidget *card = page->card(index); ++index) {
        auto *name = card->findChild<QLabel *>("taxRateName");
        auto *line = card->findChild<QLabel *>("taxRateLine");
        if (name && line)
            lines.append(name->text() + " | " + line->text());
    }
    return lines;
}

} // namespace

class TestProfileAndTaxRates : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppToast::dismiss(); }

    // Filled once from the business map; the phone is shown and never sent; a rejected owner's name
    // shows its message with the error toast until the next account call, then the save goes through.
    void profileSavesAsTyped() {
        SettingsPageFrame frame;
        auto *page = frame.open<ProfileScreen>("ProfileScreen");
        QVERIFY(page);
        FormController *form = page->form();
        QCOMPARE(form->text(ProfileScreen::phoneField), QString("252610000001"));
        QVERIFY(!form->textField(ProfileScreen::phoneField)->isEnabled());
        QCOMPARE(form->text(ProfileScreen::businessField), QString("Xarunta Tolmada Hodan"));
        QCOMPARE(form->text(ProfileScreen::ownerField), QString("Hodan Cali"));
        QCOMPARE(page->chosenFocus(), QString("both"));
        frame.fx.grab("profile_so");

        SettingsPageFrame::retype(form->textField(ProfileScreen::ownerField)->lineEdit(), "Ab");
        page->form()->page()->submitButton()->click();
        QTRY_COMPARE(form->fieldError(ProfileScreen::ownerField),
                     QString("The owner name must be at least 3 characters."));
        QTRY_COMPARE(testing::shownToast(), QString("Fadlan sax ciladaha ku jira foomka."));
        QVERIFY(frame.fx.navigator->topPage() == page);

        SettingsPageFrame::retype(form->textField(ProfileScreen::ownerField)->lineEdit(), "  Hodan Warsame ");
        form->setChoice(ProfileScreen::focusField, 2);
        page->form()->page()->submitButton()->click();
        QTRY_COMPARE(testing::shownToast(), QString("Profile-kaaga si guul leh ayaa loo cusbooneysiiyey!"));
        QVERIFY(form->fieldError(ProfileScreen::ownerField).isEmpty());
        const QList<Json> sent = frame.bodies("PUT", "/profile");
        QCOMPARE(sent.size(), 2);
        QCOMPARE_JSON(sent.last(), (Json{{"business_name", "Xarunta Tolmada Hodan"},
                                         {"owner_name", "  Hodan Warsame "},
                                         {"gender_focus", "women"}}));
        QCOMPARE(textAt(frame.fx.auth->user()["business"], "owner_name"), QString("  Hodan Warsame "));
        QVERIFY(frame.fx.navigator->topPage() == page); // the page stays open
    }

    // Without a type, or without a business map at all, the fields start empty and nothing is sent
    // until a type is chosen.
    void profileWithoutType_data() {
        QTest::addColumn<bool>("businessMap");
        QTest::newRow("no gender focus") << true;
        QTest::newRow("no business map") << false;
    }
    void profileWithoutType() {
        QFETCH(bool, businessMap);
        SettingsPageFrame frame;
        Json user = frame.fx.auth->user();
        if (businessMap)
            user["business"].erase("gender_focus");
        else
            user.erase("business");
        frame.fx.auth->updateUser(user);
        auto *page = frame.open<ProfileScreen>("ProfileScreen");
        FormController *form = page->form();
        QVERIFY(page->chosenFocus().isEmpty());
        QCOMPARE(form->text(ProfileScreen::phoneField).isEmpty(), !businessMap);
        QCOMPARE(form->text(ProfileScreen::ownerField).isEmpty(), !businessMap);
        if (!businessMap) {
            QTest::keyClicks(form->textField(ProfileScreen::businessField)->lineEdit(), "Tolmo");
            QTest::keyClicks(form->textField(ProfileScreen::ownerField)->lineEdit(), "Cali Xasan");
        }
        page->form()->page()->submitButton()->click();
        frame.fx.settle();
        QCOMPARE(form->choiceField(ProfileScreen::focusField)->errorText(),
                 QString("Fadlan dooro nooca ganacsiga"));
        QCOMPARE(frame.fx.service.count("/profile"), 0);
        form->setChoice(ProfileScreen::focusField, 1);
        page->form()->page()->submitButton()->click();
        QTRY_COMPARE(frame.fx.service.count("/profile"), 1);
        QCOMPARE_JSON(frame.bodies("PUT", "/profile").first().value("gender_focus", Json()), Json("men"));
        QVERIFY(!frame.bodies("PUT", "/profile").first().contains("owner_phone"));
    }

    // The list of the current branch with the rates of every branch marked; a change of branch reads
    // again and an older answer is never shown; F5 reads again.
    void ratesFollowTheBranch() {
        SettingsPageFrame frame;
        frame.fx.auth->selectBranch(11);
        auto *page = frame.open<TaxRatesScreen>("TaxRatesScreen");
        QTRY_COMPARE(page->state(), ListBody::Shown::rows);
        QCOMPARE(rateLines(page),
                 (QStringList{"VAT | Sicirka: 5%", "Canshuurta Degmada | Sicirka: 2.5% (Guud)",
                              "Canshuurta Gobolka | Sicirka: 7.5%"}));
        frame.fx.grab("tax_rates_so");
        QVERIFY(frame.fx.service.requestsTo("/tax-rates").last().rawQuery.contains("branch_id=11"));

        // The answer for branch 12 is held back while the owner turns to branch 11 again.
        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once(
            "GET", "/tax-rates",
            Response::json(200,
                           Json::array({Json{{"id", 99}, {"name", "Late"}, {"rate", 1}, {"branch_id", 12}}}))
                .heldBy(gate));
        const int before = frame.fx.service.count("/tax-rates");
        frame.fx.auth->selectBranch(12);
        QTRY_COMPARE(frame.fx.service.count("/tax-rates"), before + 1);
        QCOMPARE(page->state(), ListBody::Shown::loading);
        frame.fx.auth->selectBranch(11);
        QTRY_COMPARE(page->state(), ListBody::Shown::rows);
        gate->release();
        frame.fx.settle();
        QTest::qWait(0);
        frame.fx.settle();
        QCOMPARE(rateLines(page).size(), 3);
        QVERIFY(!rateLines(page).join(",").contains("Late"));

        frame.fx.service.once("GET", "/tax-rates", Response::json(500, Json{{"message", "Server Error"}}));
        QTest::keyClick(page, Qt::Key_F5);
        QTRY_COMPARE(page->state(), ListBody::Shown::failed);
        QVERIFY(page->messageLabel()->text().startsWith("Cilad: "));
        QTest::keyClick(page, Qt::Key_F5);
        QTRY_COMPARE(page->state(), ListBody::Shown::rows);
    }

    // Adding: a text that is no number is refused under the field; "Guud (Global)" sends no branch;
    // the rate goes as typed, as text; a double click sends one request; a failed save keeps the
    // dialog. Editing a rate of every branch keeps it so; a failed delete closes its dialog.
    void addEditAndDelete() {
        SettingsPageFrame frame;
        frame.fx.auth->selectBranch(11);
        auto *page = frame.open<TaxRatesScreen>("TaxRatesScreen");
        QTRY_COMPARE(page->state(), ListBody::Shown::rows);

        QTest::mouseClick(static_cast<QPushButton *>(page->addButton()), Qt::LeftButton);
        DialogFrame *dialog = frame.dialog("taxRateDialog");
        QVERIFY(dialog);
        auto *form = dialog->findChild<FormController *>();
        QCOMPARE(form->choice("branch_id"), std::optional<qint64>(11)); // starts at the current branch
        QTest::keyClicks(form->textField("name")->lineEdit(), "Canshuur Cusub");
        QTest::keyClicks(form->textField("rate")->lineEdit(), "abc");
        QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
        frame.fx.settle();
        QCOMPARE(form->textField("rate")->errorText(), QString("Fadlan geli sicir sax ah"));
        QCOMPARE(frame.bodies("POST", "/tax-rates").size(), 0);

        // A failure keeps the dialog and what was typed.
        SettingsPageFrame::retype(form->textField("rate")->lineEdit(), "7.5");
        form->setChoice("branch_id", -1);
        frame.fx.service.once("POST", "/tax-rates", Response::json(500, Json{{"message", "Server Error"}}));
        QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
        QTRY_VERIFY(testing::shownToast().startsWith("Cilad: "));
        QVERIFY(frame.fx.window->findChild<DialogFrame *>("taxRateDialog"));
        QCOMPARE(form->text("name"), QString("Canshuur Cusub"));

        // Two clicks: one rate.
        const int before = frame.bodies("POST", "/tax-rates").size();
        dialog->defaultButton()->click();
        dialog->defaultButton()->click();
        QTRY_VERIFY(!frame.fx.window->findChild<DialogFrame *>("taxRateDialog"));
        QCOMPARE(frame.bodies("POST", "/tax-rates").size(), before + 1);
        QCOMPARE_JSON(frame.bodies("POST", "/tax-rates").last(),
                      (Json{{"name", "Canshuur Cusub"}, {"rate", "7.5"}}));
        QTRY_COMPARE(testing::shownToast(), QString("Si guul leh ayaa loo kaydiyay!"));
        QTRY_VERIFY(rateLines(page).contains("Canshuur Cusub | Sicirka: 7.5% (Guud)"));

        // A branch's rate.
        QTest::mouseClick(static_cast<QPushButton *>(page->addButton()), Qt::LeftButton);
        dialog = frame.dialog("taxRateDialog");
        form = dialog->findChild<FormController *>();
        QTest::keyClicks(form->textField("name")->lineEdit(), "Laanta");
        QTest::keyClicks(form->textField("rate")->lineEdit(), "3");
        QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
        QTRY_VERIFY(!frame.fx.window->findChild<DialogFrame *>("taxRateDialog"));
        QCOMPARE_JSON(frame.bodies("POST", "/tax-rates").last(),
                      (Json{{"name", "Laanta"}, {"rate", "3"}, {"branch_id", 11}}));
        QTRY_VERIFY(rateLines(page).contains("Laanta | Sicirka: 3%"));

        // Editing the rate of every branch: no branch choice, and it stays global.
        const int global =
            static_cast<int>(rateLines(page).indexOf("Canshuurta Degmada | Sicirka: 2.5% (Guud)"));
        QVERIFY(global >= 0);
        QTest::mouseClick(page->card(global)->findChild<QToolButton *>("taxRateEdit"), Qt::LeftButton);
        dialog = frame.dialog("taxRateDialog");
        form = dialog->findChild<FormController *>();
        QVERIFY(!form->choiceField("branch_id"));
        QCOMPARE(dialog->title(), QString("Wax ka Beddel Canshuurta"));
        SettingsPageFrame::retype(form->textField("rate")->lineEdit(), "3.25");
        QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
        QTRY_VERIFY(!frame.fx.window->findChild<DialogFrame *>("taxRateDialog"));
        QCOMPARE_JSON(frame.bodies("PUT", "/tax-rates/3").last(),
                      (Json{{"name", "Canshuurta Degmada"}, {"rate", "3.25"}}));
        QTRY_VERIFY(rateLines(page).contains("Canshuurta Degmada | Sicirka: 3.25% (Guud)"));

        // A failed delete closes its dialog and says why.
        const int vat = static_cast<int>(rateLines(page).indexOf("VAT | Sicirka: 5%"));
        QTest::mouseClick(page->card(vat)->findChild<QToolButton *>("taxRateDelete"), Qt::LeftButton);
        dialog = frame.dialog("taxRateDeleteDialog");
        QCOMPARE(dialog->findChild<QLabel *>("taxRateDeleteText")->text(),
                 QString("Ma hubtaa inaad tirtirto canshuurta \"VAT\"?"));
        frame.fx.service.once("DELETE", "/tax-rates/1",
                              Response::json(500, Json{{"message", "Server Error"}}));
        QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
        QTRY_VERIFY(!frame.fx.window->findChild<DialogFrame *>("taxRateDeleteDialog"));
        QTRY_VERIFY(testing::shownToast().startsWith("Cilad: "));

        // Deleted once however often "HAA, TIRTIR" is pressed (once the list read again after the
        // failure is back).
        QTRY_COMPARE(page->state(), ListBody::Shown::rows);
        QTest::mouseClick(page->card(vat)->findChild<QToolButton *>("taxRateDelete"), Qt::LeftButton);
        dialog = frame.dialog("taxRateDeleteDialog");
        dialog->defaultButton()->click();
        dialog->defaultButton()->click();
        QTRY_VERIFY(!frame.fx.window->findChild<DialogFrame *>("taxRateDeleteDialog"));
        QCOMPARE(frame.fx.service.count("/tax-rates/1"), 2); // the failed one and this one
        QTRY_COMPARE(testing::shownToast(), QString("Si guul leh ayaa loo tirtiray."));
        QTRY_VERIFY(!rateLines(page).join(",").contains("VAT"));
    }

    // A rate is a finite decimal: "inf", "nan" and a number past the double's range are refused under
    // the field and nothing is sent.
    void aRateMustBeFinite_data() {
        QTest::addColumn<QString>("typed");
        for (const char *typed : {"inf", "nan", "-inf", "NaN", "1e999"})
            QTest::newRow(typed) << typed;
    }
    void aRateMustBeFinite() {
        QFETCH(QString, typed);
        SettingsPageFrame frame;
        auto *page = frame.open<TaxRatesScreen>("TaxRatesScreen");
        QTRY_COMPARE(page->state(), ListBody::Shown::rows);
        QTest::mouseClick(static_cast<QPushButton *>(page->addButton()), Qt::LeftButton);
        DialogFrame *dialog = frame.dialog("taxRateDialog");
        auto *form = dialog->findChild<FormController *>();
        QTest::keyClicks(form->textField("name")->lineEdit(), "Canshuur");
        QTest::keyClicks(form->textField("rate")->lineEdit(), typed);
        QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
        frame.fx.settle();
        QCOMPARE(form->textField("rate")->errorText(), QString("Fadlan geli sicir sax ah"));
        QCOMPARE(frame.bodies("POST", "/tax-rates").size(), 0);
    }

    // A rate whose id cannot be read is shown without its edit and delete buttons (nothing can name it
    // to the service); the others keep theirs.
    void aRateWithoutIdOffersNoChange() {
        SettingsPageFrame frame;
        frame.fx.service.once(
            "GET", "/tax-rates",
            Response::json(200, Json::array({Json{{"id", "x"}, {"name", "Odd"}, {"rate", 4}},
                                             Json{{"name", "None"}, {"rate", 1}},
                                             Json{{"id", 7}, {"name", "Good"}, {"rate", 2}}})));
        auto *page = frame.open<TaxRatesScreen>("TaxRatesScreen");
        QTRY_COMPARE(page->state(), ListBody::Shown::rows);
        QCOMPARE(rateLines(page).size(), 3);
        for (int index : {0, 1}) {
            QVERIFY(!page->card(index)->findChild<QToolButton *>("taxRateEdit"));
            QVERIFY(!page->card(index)->findChild<QToolButton *>("taxRateDelete"));
        }
        QVERIFY(page->card(2)->findChild<QToolButton *>("taxRateEdit"));
        QVERIFY(page->card(2)->findChild<QToolButton *>("taxRateDelete"));
    }

    // A save the service applied and answered with something other than its map (HTML, a list) or with
    // a server error may have been saved: it is said as unknown, the list is read again and shows the
    // rate, and the same save pressed again carries the same key, so there is still one rate.
    void aSaveOfUnknownOutcome_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("not json") << "not_json";
        QTest::newRow("not an object") << "not_object";
        QTest::newRow("server error") << "500";
    }
    void aSaveOfUnknownOutcome() {
        QFETCH(QString, fault);
        SettingsPageFrame frame;
        frame.fx.auth->selectBranch(11);
        auto *page = frame.open<TaxRatesScreen>("TaxRatesScreen");
        QTRY_COMPARE(page->state(), ListBody::Shown::rows);
        const Json plan{{"method", "POST"}, {"path", "/tax-rates"}, {"faults", {fault.toStdString()}}};
        QVERIFY(!testing::run(ApiClient::post("/demo/answer-faults", plan)).error);
        const int reads = frame.fx.service.count("/tax-rates");

        QTest::mouseClick(static_cast<QPushButton *>(page->addButton()), Qt::LeftButton);
        DialogFrame *dialog = frame.dialog("taxRateDialog");
        auto *form = dialog->findChild<FormController *>();
        QTest::keyClicks(form->textField("name")->lineEdit(), "Canshuur Hubaal La'aan");
        QTest::keyClicks(form->textField("rate")->lineEdit(), "4.5");
        QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(),
                     appText(page, "Cilad: {v0}", {{"v0", appText(page, ApiClient::outcomeUnknownText)}}));
        QTRY_VERIFY(frame.fx.service.count("/tax-rates") > reads); // the list read again
        QTRY_VERIFY(rateLines(page).contains("Canshuur Hubaal La'aan | Sicirka: 4.5%"));

        // Saved again from the dialog still open: the same key, and one rate.
        QVERIFY(frame.fx.window->findChild<DialogFrame *>("taxRateDialog"));
        QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
        QTRY_VERIFY(!frame.fx.window->findChild<DialogFrame *>("taxRateDialog"));
        QList<QByteArray> keys;
        for (const fake::Request &request : frame.fx.service.requestsTo("/tax-rates"))
            if (request.method == "POST")
                keys << request.header("Idempotency-Key");
        QCOMPARE(keys.size(), 2);
        QVERIFY(!keys[0].isEmpty());
        QCOMPARE(keys[1], keys[0]);
        QTRY_COMPARE(rateLines(page).count("Canshuur Hubaal La'aan | Sicirka: 4.5%"), 1);
    }
};

QUORVANE_TEST(TestProfileAndTaxRates)
#include "test_profile_and_tax_rates.moc"
