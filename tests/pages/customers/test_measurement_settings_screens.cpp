// The measurement sets and types on the settings surface over the seeded demo workshop: the searches,
// the forms with their rules and the service's field errors, the data key's input filter, and
// deletions that ask first, run one at a time and come back in place when the service refuses.
#include "app_fixture.h"
#include "data/customers/measurement_provider.h"
#include "pages/customers/measurement_set_screens.h"
#include "pages/customers/measurement_type_screens.h"
#include "settings_hub.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/lists/catalogue_record_card.h"
#include "ui/forms/form_section.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/placeholder_page.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

QStringList setNames(const QList<MeasurementSet> &sets) {
    QStringList names;
    for (const MeasurementSet &set : sets)
        names << set.name;
    return names;
}

QList<qint64> typeIds(const QList<MeasurementType> &types) {
    QList<qint64> ids;
    for (const MeasurementType &type : types)
        ids << type.id;
    return ids;
}

// A shown frame signed in as the owner, a plain first page under what the test pushes.
struct SettingsFrame {
    testing::AppFixture &fx;

    explicit SettingsFrame(testing::AppFixture &fixture) : fx(fixture) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
    }
    MeasurementProvider *provider() const { return fx.registry->read<MeasurementProvider>(); }
    bool rested() const {
        const bool idle = QTest::qWaitFor([this] {
            auto *sets = qobject_cast<MeasurementSetListScreen *>(fx.navigator->topPage());
            auto *types = qobject_cast<MeasurementTypeListScreen *>(fx.navigator->topPage());
            return !provider()->isLoading() && !provider()->isLoadingTypes() &&
                   !(sets && sets->isFirstLoad()) && !(types && types->isFirstLoad());
        });
        fx.settle();
        return idle;
    }
    template <typename Page>
    Page *top() const {
        return qobject_cast<Page *>(fx.navigator->topPage());
    }
    // The card, once the list has built it.
    CatalogueRecordCard *card(const QString &name) const {
        CatalogueRecordCard *found = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (found = fx.navigator->topPage()->findChild<CatalogueRecordCard *>(name)); });
        if (!found)
            qWarning() << "no card" << name << "among"
                       << fx.navigator->topPage()->findChildren<CatalogueRecordCard *>().size();
        return found;
    }
    // Types a new search, the old one deleted with the keyboard.
    void search(ListPageShell *body, const QString &text) {
        QLineEdit *edit = body->searchField()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        fx.settle();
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

Response slowRefusal(const char *message) {
    Response response = Response::json(409, Json{{"message", message}});
    response.delayMs = 300;
    return response;
}

} // namespace

class TestMeasurementSettingsScreens : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppToast::dismiss(); }

    // The settings hub leads to the sets; the search matches names in any case; a set's card
    // opens its types, searched by data key or display name.
    void setsAndTypesAreSearched() {
        testing::AppFixture fx({900, 760});
        SettingsFrame frame(fx);
        QVERIFY(testing::openSettingsEntry(fx.navigator, "Qaybaha Cabbirada"));
        QTRY_VERIFY(frame.top<MeasurementSetListScreen>());
        auto *sets = frame.top<MeasurementSetListScreen>();
        QVERIFY(frame.rested());
        QCOMPARE(sets->appBar()->params().title, QString("Qaybaha cabbirrada"));
        QCOMPARE(setNames(sets->shownSets()), (QStringList{"Shaati", "Surwaal", "Khamiis", "Koofiyad"}));
        fx.grab("measurement_sets_so");
        fx.theme->setLanguage("en");
        fx.settle();
        fx.grab("measurement_sets_en");
        fx.theme->setLanguage("so");
        fx.settle();
        frame.search(sets->body(), "  SHA ");
        QCOMPARE(setNames(sets->shownSets()), QStringList{"Shaati"});
        // Typing keeps the keyboard in the field while the list follows each letter.
        QVERIFY(sets->body()->searchField()->lineEdit()->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "xy");
        QCOMPARE(sets->body()->searchField()->lineEdit()->text(), QString("  SHA xy"));
        frame.search(sets->body(), "xyz");
        QVERIFY(sets->shownSets().isEmpty());
        QVERIFY(sets->body()->emptyState()->isVisible());
        frame.search(sets->body(), ""); // deleted: every set again
        QVERIFY(!sets->body()->emptyState()->isVisible());
        frame.search(sets->body(), "xyz");
        sets->body()->clearSearchAction()->trigger();
        fx.settle();
        QCOMPARE(sets->shownSets().size(), 4);
        QVERIFY(!sets->body()->emptyState()->isVisible());

        QTest::mouseClick(frame.card("measurement-set-1")->row(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<MeasurementTypeListScreen>());
        auto *types = frame.top<MeasurementTypeListScreen>();
        QVERIFY(frame.rested());
        QCOMPARE(types->body()->topNotice()->params().message, QString("Shaati"));
        QCOMPARE(typeIds(types->shownTypes()), (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(frame.card("measurement-type-4")->subtitleLabel()->text(), QString("Furaha xogta: gacanta"));
        fx.grab("measurement_types_so");
        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(frame.card("measurement-type-4")->subtitleLabel()->text(), QString("Data key: gacanta"));
        fx.grab("measurement_types_en");
        fx.theme->setLanguage("so");
        fx.settle();
        frame.search(types->body(), "GACAN");
        QCOMPARE(typeIds(types->shownTypes()), QList<qint64>{4});
        frame.search(types->body(), " dhererka");
        QCOMPARE(typeIds(types->shownTypes()), (QList<qint64>{4, 5})); // display name, then data key
    }

    // A set deleted leaves the list before the service answers; a refusal puts it back in its place
    // with the prefixed error toast. A second delete while one runs does nothing.
    void aRefusedSetDeletionComesBackInPlace() {
        testing::AppFixture fx({900, 760});
        SettingsFrame frame(fx);
        fx.navigator->push(new MeasurementSetListScreen);
        QVERIFY(frame.rested());
        auto *sets = frame.top<MeasurementSetListScreen>();
        const CatalogueRecordCard::Params trousers = frame.card("measurement-set-2")->params();
        trousers.onDelete();
        QPushButton *confirm = frame.dialogButton("confirmButton");
        QVERIFY(confirm);
        trousers.onDelete(); // ignored: the first deletion still asks
        fx.settle();
        QCOMPARE(fx.window->findChildren<QPushButton *>("confirmButton").size(), 1);
        fx.grab("measurement_set_delete_so");
        fx.service.once("DELETE", "/measurement-sets/2", slowRefusal("Qaybtan dalabyo ayay leedahay."));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(setNames(sets->shownSets()), (QStringList{"Shaati", "Khamiis", "Koofiyad"}));
        QTRY_COMPARE(testing::shownToast(),
                     QString("Lama tirtiri karin qaybta: Qaybtan dalabyo ayay leedahay."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QCOMPARE(setNames(sets->shownSets()), (QStringList{"Shaati", "Surwaal", "Khamiis", "Koofiyad"}));
        QCOMPARE(frame.requests("DELETE", "/measurement-sets/2").size(), 1);

        // The flag is down again: the next deletion asks and goes through.
        AppToast::dismiss();
        frame.card("measurement-set-4")->params().onDelete();
        confirm = frame.dialogButton("confirmButton");
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), QString("Si guul leh ayaa loo tirtiray."));
        QCOMPARE(setNames(sets->shownSets()), (QStringList{"Shaati", "Surwaal", "Khamiis"}));
    }

    // The set form: a blank name is refused before sending, a name with blanks around it is sent as
    // typed and shows at the end of the list; the service's message for "name" shows only from the
    // form's own save on; a renamed set keeps its place.
    void theSetFormCreatesAndRenames() {
        testing::AppFixture fx({900, 760});
        SettingsFrame frame(fx);
        fx.navigator->push(new MeasurementSetListScreen);
        QVERIFY(frame.rested());
        auto *sets = frame.top<MeasurementSetListScreen>();

        QTest::mouseClick(sets->addButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<AddEditMeasurementSetScreen>());
        auto *form = frame.top<AddEditMeasurementSetScreen>();
        QCOMPARE(form->formPage()->params().title, QString("Qayb cabbir cusub"));
        frame.type(form->form(), "name", "   ");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(form->form()->textField("name")->errorText(), QString("Fadlan geli magaca qaybta."));
        QCOMPARE(frame.requests("POST", "/measurement-sets").size(), 0);

        frame.type(form->form(), "name", "Surwaal");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(form->form()->textField("name")->errorText(),
                     QString("The name has already been taken."));
        fx.grab("measurement_set_form_error_so");
        fx.theme->setLanguage("en");
        fx.settle();
        fx.grab("measurement_set_form_error_en");
        fx.theme->setLanguage("so");
        fx.settle();
        // The refusal is the form's own: the list behind it shows no failure.
        QVERIFY(!frame.provider()->errorMessage());
        // Another form opened now shows none of those messages before its own save.
        fx.navigator->push(new AddEditMeasurementSetScreen(MeasurementSet{1, "Shaati"}));
        fx.settle();
        auto *other = frame.top<AddEditMeasurementSetScreen>();
        QCOMPARE(other->form()->textField("name")->errorText(), QString());
        QCOMPARE(other->formPage()->params().title, QString("Beddel qaybta cabbirka"));
        fx.navigator->pop();
        fx.settle();

        frame.type(form->form(), "name", " Dirac ");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.navigator->topPage(), sets);
        QTRY_COMPARE(testing::shownToast(), QString("Si guul leh ayaa loo abuuray!"));
        QCOMPARE(frame.requests("POST", "/measurement-sets").last().json().dump(),
                 std::string(R"({"name":" Dirac "})"));
        QCOMPARE(setNames(sets->shownSets()).last(), QString(" Dirac "));

        frame.card("measurement-set-1")->params().onEdit();
        QTRY_VERIFY(frame.top<AddEditMeasurementSetScreen>());
        form = frame.top<AddEditMeasurementSetScreen>();
        QCOMPARE(form->form()->text("name"), QString("Shaati"));
        frame.type(form->form(), "name", "Shaati gaaban");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.navigator->topPage(), sets);
        QCOMPARE(setNames(sets->shownSets()).first(), QString("Shaati gaaban"));
    }

    // The data key takes only lower-case letters, digits and "_" as typed; its rules and the display
    // name's run on save; the key is sent under "name", the display name as typed under "display_name",
    // and the created type shows at the end of the list. A stored key with other characters shows as it
    // is and must be corrected.
    void theTypeFormFiltersTheDataKey() {
        testing::AppFixture fx({900, 760});
        SettingsFrame frame(fx);
        fx.navigator->push(new MeasurementTypeListScreen(MeasurementSet{1, "Shaati"}));
        QVERIFY(frame.rested());
        auto *types = frame.top<MeasurementTypeListScreen>();
        QTest::mouseClick(types->addButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<AddEditMeasurementTypeScreen>());
        auto *form = frame.top<AddEditMeasurementTypeScreen>();
        QCOMPARE(form->formPage()->params().title, QString("Cabbir cusub"));
        QCOMPARE(form->findChild<FormNotice *>("measurement-type-set")->params().message, QString("Shaati"));

        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(form->form()->textField("name")->errorText(), QString("Fadlan geli magaca key-ga ah."));
        QCOMPARE(form->form()->textField("display_name")->errorText(),
                 QString("Fadlan geli magaca muuqanaya."));

        QLineEdit *key = form->form()->textField("name")->lineEdit();
        key->setFocus();
        QTest::keyClicks(key, "Chest-Size 2");
        QCOMPARE(key->text(), QString("hestize2"));
        key->selectAll();
        key->insert("Wrist band_1"); // pasted
        QCOMPARE(key->text(), QString("ristband_1"));
        frame.type(form->form(), "display_name", " Jijinta ");
        fx.grab("measurement_type_form_so");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.navigator->topPage(), types);
        QTRY_COMPARE(testing::shownToast(), QString("Si guul leh ayaa loo abuuray!"));
        QCOMPARE(frame.requests("POST", "/measurement-sets/1/types").last().json().dump(),
                 std::string(R"({"name":"ristband_1","display_name":" Jijinta "})"));
        QCOMPARE(types->shownTypes().last().name, QString("ristband_1"));

        // A stored key the filter would not let through shows unchanged, keeps its characters while
        // more are typed, and the rule asks for it to be corrected.
        fx.navigator->push(new AddEditMeasurementTypeScreen(MeasurementSet{1, "Shaati"},
                                                            MeasurementType{3, "Laabta Sare", "Laabta"}));
        fx.settle();
        form = frame.top<AddEditMeasurementTypeScreen>();
        key = form->form()->textField("name")->lineEdit();
        QCOMPARE(key->text(), QString("Laabta Sare"));
        key->setFocus();
        key->end(false);
        QTest::keyClicks(key, "X_2");
        QCOMPARE(key->text(), QString("Laabta Sare_2"));
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(form->form()->textField("name")->errorText(),
                 QString("Isticmaal xarfo yaryar, nambaro iyo _ oo keliya."));
        QCOMPARE(frame.requests("PUT", "/measurement-types/3").size(), 0);

        // A key taken in the set: the service's message shows under it; the edited type keeps its place.
        frame.type(form->form(), "name", "qoorta");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(form->form()->textField("name")->errorText(),
                     QString("The name has already been taken."));
        QVERIFY(!frame.provider()->typesError());
        fx.grab("measurement_type_form_error_so");
        frame.type(form->form(), "name", "laabta_sare");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.navigator->topPage(), types);
        QTRY_COMPARE(testing::shownToast(), QString("Si guul leh ayaa loo cusbooneysiiyey!"));
        QCOMPARE(typeIds(types->shownTypes()).mid(0, 3), (QList<qint64>{1, 2, 3}));
        QCOMPARE(types->shownTypes().at(2).name, QString("laabta_sare"));
    }

    // The key as sent: lower-cased, blanks turned into "_".
    void theDataKeyIsLowerCasedOnSave_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("as typed") << "laabta_2"
                                  << "laabta_2";
        QTest::newRow("capitals") << "Laabta"
                                  << "laabta";
        QTest::newRow("blanks") << "dherer gacan "
                                << "dherer_gacan_";
    }
    void theDataKeyIsLowerCasedOnSave() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(AddEditMeasurementTypeScreen::dataKeyOf(typed), sent);
    }

    // A type deleted leaves the list at once; a refusal brings it back in its place with the prefixed
    // error toast, and the list shows the error as a notice above the types.
    void aRefusedTypeDeletionComesBackInPlace() {
        testing::AppFixture fx({900, 760});
        SettingsFrame frame(fx);
        fx.navigator->push(new MeasurementTypeListScreen(MeasurementSet{2, "Surwaal"}));
        QVERIFY(frame.rested());
        auto *types = frame.top<MeasurementTypeListScreen>();
        QCOMPARE(typeIds(types->shownTypes()), (QList<qint64>{6, 7, 8, 9}));
        frame.card("measurement-type-7")->params().onDelete();
        QPushButton *confirm = frame.dialogButton("confirmButton");
        QVERIFY(confirm);
        fx.service.once("DELETE", "/measurement-types/7", slowRefusal("Noocan waa la isticmaalaa."));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(typeIds(types->shownTypes()), (QList<qint64>{6, 8, 9}));
        QTRY_COMPARE(testing::shownToast(),
                     QString("Lama tirtiri karin nooca cabbirka: Noocan waa la isticmaalaa."));
        QCOMPARE(typeIds(types->shownTypes()), (QList<qint64>{6, 7, 8, 9}));
        QCOMPARE(frame.provider()->typesError(), std::optional<QString>("Noocan waa la isticmaalaa."));
    }
};

QUORVANE_TEST(TestMeasurementSettingsScreens)
#include "test_measurement_settings_screens.moc"
