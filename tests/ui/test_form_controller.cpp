// The form controller on the kit's form page: fields bound to a record, the rules run on submit with
// the first failing field focused, the service's field errors under their fields, and the submit
// disabled (and the page kept open) while saving. Date fields and texts of several lines take part in
// the same rules, service errors and focus.
#include "test_main.h"
#include "core/json_value.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/inputs/phone_input.h"
#include "ui/forms/multiline_field.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_icons.h"
#include "ui_kit_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

struct Supplier {
    qint64 id = 0;
    QString name;
    std::optional<QString> address;
    std::optional<qint64> branchId;
    double balance = 0;
};

// A form page for a Supplier, pushed over the kit frame's home page.
struct FormFrame {
    kit_testing::KitFrame kit;
    FormPage *page;
    RecordForm<Supplier> *form;
    int submits = 0;
    QStringList edits;

    explicit FormFrame(Supplier supplier) {
        page = new FormPage({.title = QStringLiteral("Iibiye"), .icon = kitIcon(KitIcon::store)});
        form = new RecordForm<Supplier>(page, supplier);
        form->bindText("name",
                       {.label = QStringLiteral("Magaca"), .required = QStringLiteral("Fadlan geli magaca.")},
                       &Supplier::name);
        form->bindText("address",
                       {.label = QStringLiteral("Goobta"),
                        .rule = [](const QString &text) -> std::optional<QString> {
                            if (text.size() > 10)
                                return QStringLiteral("Aad u dheer.");
                            return std::nullopt;
                        }},
                       &Supplier::address);
        form->bind("balance", {.label = QStringLiteral("Lacagta")}, QString::number(supplier.balance),
                   [](Supplier &edited, const QString &text) { edited.balance = text.toDouble(); });
        form->bindChoice(
            "branch_id",
            {.label = QStringLiteral("Laanta"), .required = QStringLiteral("Fadlan dooro laan.")},
            {{11, QStringLiteral("Waaberi")}, {12, QStringLiteral("Jigjiga Yar")}}, &Supplier::branchId);
        form->setSubmit(QStringLiteral("Keydi"), [this] { ++submits; });
        QObject::connect(form, &FormController::edited, form,
                         [this](const QString &field) { edits << field; });
        kit.navigator->push(page);
        if (!kit.showAndLoad())
            qFatal("window not shown");
    }
    QLineEdit *edit(const QString &field) const { return form->textField(field)->lineEdit(); }
};

// A form page with a name and a phone number: the number is required, and a Somali one has 9 digits.
struct PhoneFormFrame {
    kit_testing::KitFrame kit;
    FormPage *page;
    FormController *form;
    QStringList edits;

    explicit PhoneFormFrame(bool checkUnedited = true) {
        page = new FormPage({.title = QStringLiteral("Macmiil"), .icon = kitIcon(KitIcon::store)});
        form = new FormController(page);
        form->addText("name", {.label = QStringLiteral("Magaca")});
        form->addPhone("phone",
                       {.label = QStringLiteral("Telefoonka"),
                        .required = QStringLiteral("Fadlan geli telefoonkaaga."),
                        .rule = [](const QString &iso, const QString &number) -> std::optional<QString> {
                            if (iso == u"SO" && number.size() != 9)
                                return QStringLiteral("Nambarka Soomaaliya waa inuu ahaadaa 9 lambar.");
                            return std::nullopt;
                        },
                        .checkUnedited = checkUnedited});
        QObject::connect(form, &FormController::edited, form,
                         [this](const QString &field) { edits << field; });
        kit.navigator->push(page);
        if (!kit.showAndLoad())
            qFatal("window not shown");
    }
    PhoneInput *phone() const { return form->phoneField("phone"); }
};

struct Visit {
    qint64 id = 0;
    std::optional<QDate> due;
    QString note;
};

// A form page for a Visit: a required date (not a Friday) and a required note.
struct VisitFrame {
    kit_testing::KitFrame kit;
    FormPage *page;
    RecordForm<Visit> *form;

    explicit VisitFrame(Visit visit) {
        page = new FormPage({.title = QStringLiteral("Booqasho"), .icon = kitIcon(KitIcon::store)});
        form = new RecordForm<Visit>(page, visit);
        form->bindDate("due",
                       {.label = QStringLiteral("Taariikhda"),
                        .required = QStringLiteral("Fadlan dooro taariikhda."),
                        .rule = [](QDate day) -> std::optional<QString> {
                            if (day.dayOfWeek() == Qt::Friday)
                                return QStringLiteral("Khalad");
                            return std::nullopt;
                        },
                        .firstDate = QDate(2026, 1, 1),
                        .lastDate = QDate(2026, 12, 31)},
                       &Visit::due);
        form->bindMultiline("note", {.label = QStringLiteral("Faahfaahin (Note)"),
                                     .required = QStringLiteral("Fadlan geli magaca.")},
                            &Visit::note);
        form->setSubmit(QStringLiteral("Keydi"), [] {});
        kit.navigator->push(page);
        if (!kit.showAndLoad())
            qFatal("window not shown");
    }
    DateField *due() const { return form->dateField("due"); }
    QPlainTextEdit *note() const { return form->multilineField("note")->edit(); }
};

// A form page with three measurements (two required) and a note of the form's own after the second;
// each shows a service error.
struct ChangingFormFrame {
    kit_testing::KitFrame kit;
    FormPage *page;
    FormController *form;
    QMap<QString, QPointer<QWidget>> made;

    ChangingFormFrame() {
        page = new FormPage({.title = QStringLiteral("Cabbirka"), .icon = kitIcon(KitIcon::store)});
        form = new FormController(page);
        add("chest", QStringLiteral("Fadlan geli laabta."));
        add("waist", QStringLiteral("Fadlan geli dhexda."));
        auto *note = new QLabel(QStringLiteral("Qoraal"));
        note->setObjectName(QStringLiteral("note"));
        form->addWidget(note);
        form->addText("length", {.label = QStringLiteral("Dhererka")}, QStringLiteral("3"));
        made.insert("length", form->fieldWidget("length"));
        form->setFieldErrors(QMap<QString, QString>{{"chest", "C"}, {"waist", "W"}, {"length", "L"}});
        kit.navigator->push(page);
        if (!kit.showAndLoad())
            qFatal("window not shown");
    }
    void add(const QString &field, const QString &required) {
        form->addText(field, {.label = field, .required = required});
        made.insert(field, form->fieldWidget(field));
    }
    // "remove:chest", "move:length:0", "order:length,waist" or "add:chest".
    void apply(const QString &operation) {
        const QStringList parts = operation.split(u':');
        if (parts.at(0) == "remove")
            form->removeField(parts.at(1));
        else if (parts.at(0) == "move")
            form->moveField(parts.at(1), parts.at(2).toInt());
        else if (parts.at(0) == "order")
            form->setFieldOrder(parts.at(1).split(u','));
        else if (parts.at(0) == "add")
            form->addText(parts.at(1), {.label = parts.at(1), .required = QStringLiteral("Waa qasab.")});
    }
    // The object names of what the page shows, top to bottom.
    QStringList shown() const {
        QStringList names;
        for (QWidget *widget : page->params().fields)
            names.append(widget->objectName());
        return names;
    }
};

} // namespace

class TestFormController : public QObject {
    Q_OBJECT

private slots:
    // The fields show the record; the record read back carries what was typed and keeps the rest.
    void fieldsAreBoundToTheRecord() {
        FormFrame frame({7, QStringLiteral("Cali"), std::nullopt, 12, 4.5});
        QCOMPARE(frame.edit("name")->text(), QString("Cali"));
        QCOMPARE(frame.edit("address")->text(), QString());
        QCOMPARE(frame.form->choiceField("branch_id")->comboBox()->currentText(), QString("Jigjiga Yar"));
        QCOMPARE(frame.form->textField("name")->params().decoration.label, QString("Magaca"));

        frame.edit("name")->setFocus();
        QTest::keyClicks(frame.edit("name"), " Nuur");
        frame.edit("address")->setFocus();
        QTest::keyClicks(frame.edit("address"), "Hargeysa");
        frame.form->choiceField("branch_id")->comboBox()->setFocus();
        frame.form->choiceField("branch_id")->comboBox()->activated(0);
        QCOMPARE(frame.edits,
                 (QStringList{"name", "name", "name", "name", "name", "address", "address", "address",
                              "address", "address", "address", "address", "address", "branch_id"}));

        const Supplier edited = frame.form->record();
        QCOMPARE(edited.id, 7);
        QCOMPARE(edited.name, QString("Cali Nuur"));
        QCOMPARE(edited.address, std::optional<QString>("Hargeysa"));
        QCOMPARE(edited.branchId, std::optional<qint64>(11));
        QCOMPARE(edited.balance, 4.5);
        QCOMPARE(frame.form->original().name, QString("Cali"));
    }

    // The rules run on submit (all of them); the first field that failed takes the focus. A hidden
    // field is not checked.
    void validationFocusesTheFirstInvalidField_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("branchChosen");
        QTest::addColumn<bool>("branchShown");
        QTest::addColumn<QString>("focused"); // empty: all passed
        QTest::newRow("all good") << "Cali"
                                  << "" << true << true << "";
        QTest::newRow("name empty") << ""
                                    << "Waaberi" << true << true << "name";
        QTest::newRow("blanks pass the rule") << "   "
                                              << "" << true << true << "";
        QTest::newRow("address too long") << "Cali"
                                          << "Hargeysa, Waaberi" << true << true << "address";
        QTest::newRow("two failures") << ""
                                      << "Hargeysa, Waaberi" << true << true << "name";
        QTest::newRow("no branch") << "Cali"
                                   << "" << false << true << "branch_id";
        QTest::newRow("no branch, hidden") << "Cali"
                                           << "" << false << false << "";
    }
    void validationFocusesTheFirstInvalidField() {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(bool, branchChosen);
        QFETCH(bool, branchShown);
        QFETCH(QString, focused);
        FormFrame frame({1, name, address, branchChosen ? std::optional<qint64>(11) : std::nullopt, 0});
        frame.form->setFieldShown("branch_id", branchShown);
        QCOMPARE(frame.form->validate(), focused.isEmpty());
        if (focused.isEmpty())
            return;
        QWidget *field = frame.form->fieldWidget(focused);
        QTRY_VERIFY(field->isAncestorOf(QApplication::focusWidget()) || field == QApplication::focusWidget());
        if (focused == "name")
            QCOMPARE(frame.form->textField("name")->errorText(), QString("Fadlan geli magaca."));
        if (focused == "branch_id")
            QCOMPARE(frame.form->choiceField("branch_id")->errorText(), QString("Fadlan dooro laan."));
    }

    // A refused save's messages under their fields, translated; a hidden field's message stays
    // hidden; clearing them takes them away.
    void serviceErrorsShowUnderTheirFields() {
        FormFrame frame({1, QStringLiteral("Cali"), std::nullopt, 11, 0});
        frame.form->setFieldShown("branch_id", false);
        const ::Json errors{{"name", {"Fadlan geli magaca.", "second"}}, {"branch_id", "Laanta lama helin."}};
        frame.form->setFieldErrors(std::optional<Json>(errors));
        QCOMPARE(frame.form->textField("name")->errorText(), QString("Fadlan geli magaca."));
        QCOMPARE(frame.form->fieldError("branch_id"), QString("Laanta lama helin."));
        QVERIFY(!frame.form->choiceField("branch_id")->isVisible());
        QVERIFY(frame.form->focusFirstError());
        QTRY_VERIFY(frame.edit("name")->hasFocus());

        frame.kit.theme->setLanguage("en");
        QCoreApplication::processEvents();
        QCOMPARE(frame.form->textField("name")->errorText(), QString("Please enter the name."));

        frame.form->setFieldErrors(QMap<QString, QString>{});
        QCOMPARE(frame.form->textField("name")->errorText(), QString());
        QVERIFY(!frame.form->focusFirstError());
    }

    // A date and a text of several lines: an empty one fails its `required`, a date its rule and a
    // typed text that is no day its own message; the first failing field takes the focus.
    void datesAndNotesAreValidated_data() {
        QTest::addColumn<QString>("typed"); // into the date field; "" leaves it empty
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("focused"); // empty: all passed
        QTest::addColumn<QString>("dueError");
        QTest::addColumn<QString>("noteError");
        QTest::newRow("all given") << "10/03/2026" << "Cali" << "" << "" << "";
        QTest::newRow("date empty") << "" << "Cali" << "due" << "Fadlan dooro taariikhda." << "";
        QTest::newRow("date fails its rule") << "13/03/2026" << "Cali" << "due" << "Khalad" << "";
        QTest::newRow("date unreadable") << "31/02/2026" << "Cali" << "due" << "*" << "";
        QTest::newRow("date out of bounds") << "10/03/2027" << "Cali" << "due" << "*" << "";
        QTest::newRow("note empty") << "10/03/2026" << "" << "note" << "" << "Fadlan geli magaca.";
        QTest::newRow("both empty") << "" << "" << "due" << "Fadlan dooro taariikhda." << "Fadlan geli magaca.";
    }
    void datesAndNotesAreValidated() {
        QFETCH(QString, typed);
        QFETCH(QString, note);
        QFETCH(QString, focused);
        QFETCH(QString, dueError);
        QFETCH(QString, noteError);
        VisitFrame frame({1, std::nullopt, note});
        QTest::keyClicks(frame.due()->input(), typed);
        QCOMPARE(frame.form->validate(), focused.isEmpty());
        QLabel *dueLabel = frame.due()->errorLabel();
        const QString shownDue = dueLabel->isVisibleTo(frame.due()) ? dueLabel->text() : QString();
        if (dueError == "*") // the field's own message about the typed text
            QCOMPARE(shownDue, frame.due()->errorText());
        else
            QCOMPARE(shownDue, dueError);
        QVERIFY(!shownDue.isEmpty() || dueError.isEmpty());
        QCOMPARE(frame.form->multilineField("note")->errorText(), noteError);
        if (focused.isEmpty()) {
            const Visit edited = frame.form->record();
            QCOMPARE(edited.due, std::optional<QDate>(QDate(2026, 3, 10)));
            QCOMPARE(edited.note, note);
            return;
        }
        QWidget *field = frame.form->fieldWidget(focused);
        QTRY_VERIFY(field->isAncestorOf(QApplication::focusWidget()));
    }

    // A refused save's messages show under a date and a note, translated, and the first takes the
    // focus; a rule's message on the date stands before the service's until the next validation.
    void serviceErrorsShowUnderDatesAndNotes() {
        VisitFrame frame({1, QDate(2026, 3, 10), QStringLiteral("Cali")});
        QCOMPARE(frame.due()->input()->text(), QString("10/03/2026"));
        QCOMPARE(frame.note()->toPlainText(), QString("Cali"));
        const ::Json errors{{"note", {"Fadlan geli magaca."}}, {"due", "Fadlan dooro taariikhda."}};
        frame.form->setFieldErrors(std::optional<Json>(errors));
        QCOMPARE(frame.due()->errorLabel()->text(), QString("Fadlan dooro taariikhda."));
        QCOMPARE(frame.form->multilineField("note")->errorText(), QString("Fadlan geli magaca."));
        QVERIFY(frame.form->focusFirstError());
        QTRY_VERIFY(frame.due()->input()->hasFocus());

        frame.kit.theme->setLanguage("en");
        QCoreApplication::processEvents();
        QCOMPARE(frame.due()->errorLabel()->text(), QString("Please choose the date."));
        QCOMPARE(frame.form->multilineField("note")->errorText(), QString("Please enter the name."));
        QCOMPARE(frame.form->multilineField("note")->params().label, QString("Note"));

        frame.form->setFieldErrors(QMap<QString, QString>{});
        QVERIFY(!frame.form->focusFirstError());
        QVERIFY(frame.due()->errorLabel()->isHidden());
        frame.form->setDate("due", QDate(2026, 3, 13)); // a Friday
        QVERIFY(!frame.form->validate());
        QCOMPARE(frame.due()->errorLabel()->text(), QString("Error"));
        frame.form->setFieldErrors(QMap<QString, QString>{{"due", "Fadlan dooro taariikhda."}});
        QCOMPARE(frame.due()->errorLabel()->text(), QString("Error"));
    }

    // While saving, the submit button is busy and ignores presses, and back leaves the page open.
    void submitIsDisabledWhileSaving() {
        FormFrame frame({1, QStringLiteral("Cali"), std::nullopt, 11, 0});
        AppButton *submit = frame.page->submitButton();
        QCOMPARE(submit->params().label, QString("Keydi"));
        QTest::mouseClick(submit, Qt::LeftButton);
        QCOMPARE(frame.submits, 1);

        frame.form->setSaving(true);
        QVERIFY(!submit->isEnabled());
        QTest::mouseClick(submit, Qt::LeftButton);
        QCOMPARE(frame.submits, 1);
        QVERIFY(!frame.kit.navigator->handleBack() || frame.kit.navigator->routeCount() == 2);
        QTest::qWait(50);
        QCOMPARE(frame.kit.navigator->routeCount(), 2);

        frame.form->setErrorText(QStringLiteral("Xogta lama soo rari karin. Fadlan dib u tijaabi."));
        frame.form->setSaving(false);
        QVERIFY(submit->isEnabled());
        QVERIFY(frame.page->errorLabel()->isVisible());
        frame.kit.navigator->handleBack();
        QTRY_COMPARE(frame.kit.navigator->routeCount(), 1);
    }

    // The phone field's rules run on submit, an unedited number included unless the form says
    // otherwise; a failing number takes the focus; the text is the number as sent, dialling code first.
    void phoneFieldValidates_data() {
        QTest::addColumn<bool>("checkUnedited");
        QTest::addColumn<QString>("typed"); // "-": nothing typed
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        const QString required = QStringLiteral("Fadlan geli telefoonkaaga.");
        const QString nine = QStringLiteral("Nambarka Soomaaliya waa inuu ahaadaa 9 lambar.");
        QTest::newRow("never typed") << true << "-" << required << QString();
        QTest::newRow("never typed, left alone") << false << "-" << QString() << QString();
        QTest::newRow("typed, then emptied") << false << "" << required << QString();
        QTest::newRow("8 digits") << true << "61234567" << nine << "25261234567";
        QTest::newRow("9 digits") << true << "612345678" << QString() << "252612345678";
    }
    void phoneFieldValidates() {
        QFETCH(bool, checkUnedited);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, text);
        PhoneFormFrame frame(checkUnedited);
        QLineEdit *number = frame.phone()->numberEdit();
        if (typed != u"-") {
            number->setFocus();
            QTest::keyClicks(number, typed.isEmpty() ? QStringLiteral("6") : typed);
            if (typed.isEmpty())
                QTest::keyClick(number, Qt::Key_Backspace);
            QVERIFY(frame.edits.contains("phone"));
        }
        frame.form->textField("name")->lineEdit()->setFocus();
        QCOMPARE(frame.form->validate(), message.isEmpty());
        QCOMPARE(frame.phone()->errorText(), message);
        QCOMPARE(frame.form->text("phone"), text);
        if (!message.isEmpty())
            QTRY_VERIFY(number->hasFocus());
    }

    // A refused save's message for the number shows under it, translated, and takes the focus; a check
    // message follows the language as well; the text follows the country chosen.
    void phoneFieldShowsServiceErrorsAndFollowsTheLanguage() {
        PhoneFormFrame frame;
        QLineEdit *number = frame.phone()->numberEdit();
        number->setFocus();
        QTest::keyClicks(number, "612345678");
        frame.form->setFieldErrors(
            std::optional<Json>(::Json{{"phone", {"Fadlan geli telefoonkaaga.", "second"}}}));
        QCOMPARE(frame.phone()->errorText(), QString("Fadlan geli telefoonkaaga."));
        frame.form->textField("name")->lineEdit()->setFocus();
        QVERIFY(frame.form->focusFirstError());
        QTRY_VERIFY(number->hasFocus());
        frame.kit.theme->setLanguage("en");
        QCoreApplication::processEvents();
        QCOMPARE(frame.phone()->errorText(), QString("Enter your phone number."));
        QCOMPARE(frame.phone()->params().label, QString("Phone number"));

        frame.form->setFieldErrors(QMap<QString, QString>{});
        QVERIFY(frame.phone()->errorText().isEmpty());
        QTest::keyClick(number, Qt::Key_Backspace);
        QCOMPARE(frame.phone()->errorText(), QString("Somali phone numbers must contain 9 digits."));
        frame.kit.theme->setLanguage("so");
        QCoreApplication::processEvents();
        QCOMPARE(frame.phone()->errorText(), QString("Nambarka Soomaaliya waa inuu ahaadaa 9 lambar."));

        QVERIFY(frame.phone()->setCountry("KE"));
        QCOMPARE(frame.form->text("phone"), QString("25461234567"));
        QVERIFY(frame.form->validate());
    }

    // A choice field whose list is loading shows a thin bar; a value none of the entries stands for
    // still counts as chosen.
    void choicesLoadAndKeepTheirValue() {
        FormFrame frame({1, QStringLiteral("Cali"), std::nullopt, 99, 0});
        AppChoiceField *branch = frame.form->choiceField("branch_id");
        QCOMPARE(branch->comboBox()->currentIndex(), -1);
        QVERIFY(frame.form->validate());
        frame.form->setChoices("branch_id", {}, true);
        QVERIFY(branch->progressBar()->isVisible());
        QVERIFY(!branch->comboBox()->isVisible());
        frame.form->setChoices("branch_id", {{99, QStringLiteral("Laan cusub")}}, false);
        QCOMPARE(branch->comboBox()->currentText(), QString("Laan cusub"));
        QCOMPARE(frame.form->record().branchId, std::optional<qint64>(99));
    }

    // The wheel over a closed drop-down leaves the choice alone, also when the drop-down has the
    // focus, and is left unaccepted, so that the application hands it on to the scrolling page.
    void theWheelOverAChoiceIsLeftToThePage() {
        FormFrame frame({1, QStringLiteral("Cali"), std::nullopt, 11, 0});
        AppChoiceField *branch = frame.form->choiceField("branch_id");
        QComboBox *box = branch->comboBox();
        QCOMPARE(box->currentText(), QString("Waaberi"));
        box->setFocus();
        const QPoint at = box->rect().center();
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        QVERIFY(!wheel.isAccepted());
        QCOMPARE(box->currentText(), QString("Waaberi"));
        QCOMPARE(frame.form->record().branchId, std::optional<qint64>(11));
    }

    // Fields taken out and moved: the page shows them in the new order with the form's own widget after
    // the field it followed, a removed field's widget goes with its rules and its service error, the
    // other errors stay with their fields, and validation focuses the first failing field in the new
    // order.
    void fieldsAreRemovedAndReordered_data() {
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("errors"); // the service errors, in the order of `names`
        QTest::addColumn<QString>("focused");    // empty: the form passes
        QTest::newRow("as made") << QStringList{} << QStringList{"chest", "waist", "length"}
                                 << QStringList{"chestField", "waistField", "note", "lengthField"}
                                 << QStringList{"C", "W", "L"} << "chest";
        QTest::newRow("first removed") << QStringList{"remove:chest"} << QStringList{"waist", "length"}
                                       << QStringList{"waistField", "note", "lengthField"}
                                       << QStringList{"W", "L"} << "waist";
        QTest::newRow("checked ones removed")
            << QStringList{"remove:chest", "remove:waist"} << QStringList{"length"}
            << QStringList{"note", "lengthField"} << QStringList{"L"} << "";
        QTest::newRow("last to the top") << QStringList{"move:length:0"} << QStringList{"length", "chest", "waist"}
                                         << QStringList{"lengthField", "chestField", "waistField", "note"}
                                         << QStringList{"L", "C", "W"} << "chest";
        QTest::newRow("first to the end") << QStringList{"move:chest:2"} << QStringList{"waist", "length", "chest"}
                                          << QStringList{"waistField", "note", "lengthField", "chestField"}
                                          << QStringList{"W", "L", "C"} << "waist";
        QTest::newRow("past the end stops at the end")
            << QStringList{"move:chest:9"} << QStringList{"waist", "length", "chest"}
            << QStringList{"waistField", "note", "lengthField", "chestField"} << QStringList{"W", "L", "C"}
            << "waist";
        QTest::newRow("an order given") << QStringList{"order:length,waist"}
                                        << QStringList{"length", "waist", "chest"}
                                        << QStringList{"lengthField", "waistField", "chestField", "note"}
                                        << QStringList{"L", "W", "C"} << "waist";
        QTest::newRow("unknown names passed over")
            << QStringList{"remove:hips", "move:hips:0", "order:hips,length"}
            << QStringList{"length", "chest", "waist"}
            << QStringList{"lengthField", "chestField", "waistField", "note"} << QStringList{"L", "C", "W"}
            << "chest";
        QTest::newRow("removed and made again")
            << QStringList{"remove:chest", "add:chest"} << QStringList{"waist", "length", "chest"}
            << QStringList{"waistField", "note", "lengthField", "chestField"} << QStringList{"W", "L", ""}
            << "waist";
    }
    void fieldsAreRemovedAndReordered() {
        QFETCH(QStringList, operations);
        QFETCH(QStringList, names);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, errors);
        QFETCH(QString, focused);
        ChangingFormFrame frame;
        for (const QString &operation : operations)
            frame.apply(operation);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frame.form->fieldNames(), names);
        QCOMPARE(frame.shown(), shown);
        for (qsizetype i = 0; i < names.size(); ++i) {
            QCOMPARE(frame.form->fieldError(names.at(i)), errors.at(i));
            QCOMPARE(frame.form->textField(names.at(i))->errorText(), errors.at(i));
            QVERIFY(frame.form->fieldWidget(names.at(i))->isVisible());
        }
        // A widget of a field taken out is gone, even when a field of its name came back.
        for (auto it = frame.made.cbegin(); it != frame.made.cend(); ++it)
            QCOMPARE(it.value().isNull(), !names.contains(it.key()) || operations.contains("add:" + it.key()));

        frame.form->setFieldErrors(QMap<QString, QString>{});
        QCOMPARE(frame.form->validate(), focused.isEmpty());
        if (focused.isEmpty())
            return;
        QWidget *field = frame.form->fieldWidget(focused);
        QTRY_VERIFY(field->isAncestorOf(QApplication::focusWidget()) || field == QApplication::focusWidget());
    }

    // A choice's further rule runs once something is chosen; its message shows under the field until
    // the next validation, in the current language, and the field takes the focus.
    void aChoiceRuleIsChecked() {
        kit_testing::KitFrame kit;
        auto *page = new FormPage({.title = QStringLiteral("Lacag"), .icon = kitIcon(KitIcon::store)});
        auto *form = new FormController(page);
        form->addText("amount", {.label = QStringLiteral("Lacagta")}, QStringLiteral("5"));
        AppChoiceField *account = form->addChoice(
            "account",
            {.label = QStringLiteral("Account"),
             .required = QStringLiteral("Fadlan dooro laan."),
             .rule = [](std::optional<qint64> chosen) -> std::optional<QString> {
                 if (chosen == 12)
                     return QStringLiteral("Fadlan geli magaca.");
                 return std::nullopt;
             }},
            {{11, QStringLiteral("Khasnadda")}, {12, QStringLiteral("EVC")}}, std::nullopt);
        kit.navigator->push(page);
        QVERIFY(kit.showAndLoad());
        QVERIFY(!form->validate());
        QCOMPARE(account->errorText(), QString("Fadlan dooro laan.")); // the rule waits for a choice
        form->setChoice("account", 12);
        QVERIFY(!form->validate());
        QCOMPARE(account->errorText(), QString("Fadlan geli magaca."));
        QTRY_VERIFY(account->isAncestorOf(QApplication::focusWidget()) || account == QApplication::focusWidget());
        kit.theme->setLanguage("en");
        QCoreApplication::processEvents();
        QCOMPARE(account->errorText(), QString("Please enter the name."));
        form->setChoice("account", 11);
        QCOMPARE(account->errorText(), QString("Please enter the name.")); // until the next validation
        QVERIFY(form->validate());
        QCOMPARE(account->errorText(), QString());
    }
};

QUORVANE_TEST(TestFormController)
#include "test_form_controller.moc"
