// The form controller on the kit's form page: fields bound to a record, the rules run on submit with
// the first failing field focused, the service's field errors under their fields, and the submit
// disabled (and the page kept open) while saving.
#include "test_main.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_icons.h"
#include "ui_kit_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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
};

QUORVANE_TEST(TestFormController)
#include "test_form_controller.moc"
