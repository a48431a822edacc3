// A customer's measurements over the seeded demo workshop: the inputs follow the chosen set without
// losing what was typed, only trimmed non-empty values are sent, the service's field errors land under
// the input whose value was sent at that position, and stored values that fail to load keep the save
// back until they load.
#include "app_fixture.h"
#include "data/customers/customer.h"
#include "data/customers/measurement_provider.h"
#include "pages/customers/customer_detail_screen.h"
#include "pages/customers/customer_measurement_screen.h"
#include "pages/customers/customers_keys.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/placeholder_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// Seeded ids: the sets "Shaati" (1), "Surwaal" (2) and "Koofiyad" (4, no types); the shirt's types
// 1-5, the trousers' 6-9.
constexpr qint64 shirtSet = 1;
constexpr qint64 trousersSet = 2;
constexpr qint64 emptySet = 4;
// The robe set "Khamiis" (3) and its first type "Laabta" (10); no demo customer has robe values.
constexpr qint64 robeSet = 3;
constexpr qint64 robeChest = 10;

Customer measuredCustomer(qint64 id, const QString &name) {
    Customer customer;
    customer.id = id;
    customer.businessId = 3;
    customer.branchId = 11;
    customer.name = name;
    return customer;
}

// The measurement page of a customer, opened through the catalogue over a plain first page of a
// shown frame signed in as the owner.
struct MeasurementFrame {
    testing::AppFixture &fx;
    QPointer<CustomerMeasurementScreen> page;

    MeasurementFrame(testing::AppFixture &fixture, qint64 customerId, const QString &name) : fx(fixture) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        const Customer customer = measuredCustomer(customerId, name);
        page = qobject_cast<CustomerMeasurementScreen *>(
            PageCatalogue::make(pages::CustomerMeasurement{customer}, QStringLiteral("x")));
        if (!page)
            qFatal("the measurement page is not registered");
        fx.navigator->push(page);
        (void)rested();
    }
    MeasurementProvider *provider() const { return fx.registry->read<MeasurementProvider>(); }
    bool rested() const {
        const bool idle = QTest::qWaitFor([this] {
            return !provider()->isLoading() && !provider()->isLoadingTypes() &&
                   !provider()->isLoadingCustomerMeasurements();
        });
        fx.settle();
        return idle;
    }
    bool choose(qint64 setId) {
        QComboBox *box = page->setPicker()->comboBox();
        const int index = box->findData(setId);
        if (index < 0)
            return false;
        emit box->activated(index);
        return rested();
    }
    QLineEdit *edit(qint64 typeId) const {
        AppTextField *input = page->valueInput(typeId);
        return input ? input->lineEdit() : nullptr;
    }
    QString value(qint64 typeId) const {
        return edit(typeId) ? edit(typeId)->text() : QStringLiteral("<none>");
    }
    QString errorUnder(qint64 typeId) const {
        AppTextField *input = page->valueInput(typeId);
        return input ? input->params().decoration.errorText : QStringLiteral("<none>");
    }
    void type(qint64 typeId, const QString &text) {
        QLineEdit *line = edit(typeId);
        line->setFocus();
        line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
        else
            QTest::keyClicks(line, text);
    }
    void save() { QTest::mouseClick(page->saveButton(), Qt::LeftButton); }
    QList<fake::Request> saves(qint64 customerId) const {
        QList<fake::Request> result;
        const QString path = QString("/customers/%1/measurements").arg(customerId);
        for (const fake::Request &request : fx.service.requestsTo(path))
            if (request.method == "POST")
                result.append(request);
        return result;
    }
};

Response delayedTypes() {
    Response response = Response::json(200, Json::array());
    response.delayMs = 400;
    return response;
}

} // namespace

class TestCustomerMeasurementScreen : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppToast::dismiss(); }

    // The stored values fill the inputs of the chosen set; typing survives a change to another set and
    // back, where the stored values fill only the inputs that were never made.
    void typingSurvivesAChangeOfSet() {
        testing::AppFixture fx({900, 820});
        MeasurementFrame frame(fx, 201, "Xaliimo Cabdi");
        QCOMPARE(frame.page->appBar()->params().title, QString("Cabbirka: Xaliimo Cabdi"));
        QCOMPARE(frame.page->valueMessage()->text(),
                 QString("Fadlan dooro qaybta cabbirka si aad u bilowdo."));
        QCOMPARE(frame.page->setPicker()->comboBox()->count(), 4);
        fx.grab("measurements_no_set_so");

        QVERIFY(frame.choose(shirtSet));
        QCOMPARE(frame.page->shownTypeIds(), (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(frame.value(1), QString("15"));
        QCOMPARE(frame.value(2), QString("18.5")); // stored as a number
        QCOMPARE(frame.page->valueInput(4)->params().decoration.label, QString("Dhererka gacanta"));
        frame.type(1, "16");
        frame.type(3, "");
        fx.grab("measurements_shirt_so");

        QVERIFY(frame.choose(trousersSet));
        QCOMPARE(frame.page->shownTypeIds(), (QList<qint64>{6, 7, 8, 9}));
        QVERIFY(!frame.page->valueInput(1));
        QCOMPARE(frame.value(6), QString("34"));
        QCOMPARE(frame.value(7), QString());
        frame.type(7, "40");

        QVERIFY(frame.choose(shirtSet));
        QCOMPARE(frame.page->shownTypeIds(), (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(frame.value(1), QString("16")); // typed, not the stored 15
        QCOMPARE(frame.value(3), QString());     // emptied, not the stored 40
        QCOMPARE(frame.value(5), QString("30.5"));
        QVERIFY(frame.choose(trousersSet));
        QCOMPARE(frame.value(7), QString("40"));

        // The types load and the customer's values come back while the inputs stay in place.
        QVERIFY(frame.choose(shirtSet));
        frame.save();
        QTRY_COMPARE(frame.saves(201).size(), 1);
        QCOMPARE(frame.saves(201).at(0).json().dump(),
                 std::string(R"({"measurements":[{"type_id":1,"value":"16"},{"type_id":2,"value":"18.5"},)"
                             R"({"type_id":4,"value":"25"},{"type_id":5,"value":"30.5"}]})"));
        QTRY_COMPARE(testing::shownToast(), QString("Si guul leh ayaa loo keydiyay cabbirada!"));
        QTRY_VERIFY(!frame.page);
    }

    // The trousers of a customer without stored trouser values: only the third input holds a value, so
    // the service's error for position 0 shows under it; corrected and padded with blanks, it is sent
    // trimmed and the page closes.
    void aFieldErrorShowsUnderTheInputSentAtItsPosition() {
        testing::AppFixture fx({900, 820});
        MeasurementFrame frame(fx, 202, "Cabdiraxmaan Nuur");
        QVERIFY(frame.choose(trousersSet));
        QCOMPARE(frame.page->shownTypeIds(), (QList<qint64>{6, 7, 8, 9}));
        frame.type(7, "   ");
        frame.type(8, "abc");
        frame.save();
        QTRY_COMPARE(frame.saves(202).size(), 1);
        QCOMPARE(frame.saves(202).at(0).json().dump(),
                 std::string(R"({"measurements":[{"type_id":8,"value":"abc"}]})"));
        QVERIFY(frame.rested());
        QCOMPARE(frame.errorUnder(8), QString("The measurements.0.value field must be a number above 0."));
        QCOMPARE(frame.errorUnder(6), QString());
        QCOMPARE(frame.errorUnder(7), QString());
        QVERIFY(!frame.page->generalError()->isVisible()); // the field error stands for it
        QCOMPARE(frame.value(8), QString("abc"));
        fx.grab("measurements_field_error_so");
        fx.theme->setLanguage("en");
        fx.settle();
        fx.grab("measurements_field_error_en");
        fx.theme->setLanguage("so");
        fx.settle();

        frame.type(6, "33");
        frame.type(8, " 21.5 ");
        frame.save();
        QTRY_COMPARE(frame.saves(202).size(), 2);
        QCOMPARE(frame.saves(202).at(1).json().dump(),
                 std::string(R"({"measurements":[{"type_id":6,"value":"33"},)"
                             R"({"type_id":8,"value":"21.5"}]})"));
        QTRY_VERIFY(!frame.page);
    }

    // A refusal without field errors shows the service's message above the save button; every input
    // keeps what was typed.
    void aRefusalWithoutFieldsShowsTheGeneralError() {
        testing::AppFixture fx({900, 820});
        MeasurementFrame frame(fx, 201, "Xaliimo Cabdi");
        QVERIFY(frame.choose(shirtSet));
        frame.type(1, "17");
        fx.service.once("POST", "/customers/201/measurements",
                        Response::json(403, Json{{"message", "Exception: Ogolaansho la'aan."}}));
        frame.save();
        QVERIFY(QTest::qWaitFor([&] { return frame.page->generalError()->isVisible(); }));
        QCOMPARE(frame.page->generalError()->text(), QString("Ogolaansho la'aan."));
        QCOMPARE(frame.value(1), QString("17"));
        QVERIFY(frame.page);
    }

    // The page is busy while its own save runs: a second press sends nothing more, and the save closes
    // the page once answered.
    void aSaveInFlightIsSentOnce() {
        testing::AppFixture fx({900, 820});
        MeasurementFrame frame(fx, 201, "Xaliimo Cabdi");
        QVERIFY(frame.choose(shirtSet));
        frame.type(1, "17");
        frame.save();
        QVERIFY(frame.page->isSaving());
        frame.save();
        QTRY_VERIFY(!frame.page);
        QCOMPARE(frame.saves(201).size(), 1);
    }

    // Saving without a set shows the picker's message; a set without types shows its message and a
    // save there only says to choose a set; nothing is sent.
    void nothingIsSentWithoutASetOrTypes() {
        testing::AppFixture fx({900, 820});
        MeasurementFrame frame(fx, 201, "Xaliimo Cabdi");
        frame.save();
        QTRY_COMPARE(frame.page->setPicker()->errorText(), QString("Fadlan dooro qaybta"));
        QVERIFY(frame.choose(emptySet));
        QCOMPARE(frame.page->valueMessage()->text(), QString("Qaybtan wax noocyo cabbir ah laguma qeexin."));
        QVERIFY(frame.page->valueMessage()->isVisible());
        frame.save();
        QTRY_COMPARE(testing::shownToast(), QString("Fadlan marka hore dooro qaybta cabbirka."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error); // nothing was saved: a failure
        QCOMPARE(frame.saves(201).size(), 0);
    }

    // Stored values that cannot be read: the page says so and keeps the save back, so that a partial
    // set never replaces them; the retry loads them into the inputs.
    void storedValuesThatFailToLoadKeepTheSaveBack() {
        testing::AppFixture fx({900, 820});
        MeasurementFrame frame(fx, 201, "Xaliimo Cabdi");
        fx.service.once("GET", "/customers/201/measurements", Response::json(500, Json{{"message", "down"}}));
        QVERIFY(frame.choose(shirtSet));
        QVERIFY(frame.page->valuesFailedState()->isVisible());
        QVERIFY(frame.page->shownTypeIds().isEmpty());
        QVERIFY(!frame.page->saveButton()->params().onPressed);
        fx.grab("measurements_values_failed_so");
        frame.save();
        fx.settle();
        QCOMPARE(frame.saves(201).size(), 0);

        frame.page->valuesFailedState()->params().onAction();
        QVERIFY(frame.rested());
        QVERIFY(!frame.page->valuesFailedState()->isVisible());
        QCOMPARE(frame.value(1), QString("15"));
        QVERIFY(frame.page->saveButton()->params().onPressed);
    }

    // While the types and values load, the value area shows the indicator and the save is off.
    void loadingShowsTheIndicatorAndDisablesTheSave() {
        testing::AppFixture fx({900, 820});
        MeasurementFrame frame(fx, 201, "Xaliimo Cabdi");
        fx.service.once("GET", "/measurement-sets/1/types", delayedTypes());
        QComboBox *box = frame.page->setPicker()->comboBox();
        emit box->activated(box->findData(shirtSet));
        fx.settle();
        QVERIFY(frame.page->loadingIndicator()->isVisible());
        QVERIFY(!frame.page->saveButton()->params().onPressed);
        QVERIFY(frame.rested());
        QVERIFY(!frame.page->loadingIndicator()->isVisible());
    }

    // Saved, then opened again at once from the customer page: the page shows what the service now
    // holds (a first value as well as a changed one), and saving there sends those values.
    void aSavedValueShowsWhenThePageOpensAgainAtOnce() {
        testing::AppFixture fx({900, 820});
        QVERIFY(fx.show() && fx.signIn(SeededService::ownerPhone()));
        fx.navigator->push(new QWidget);
        auto *customerPage = qobject_cast<CustomerDetailScreen *>(PageCatalogue::make(
            pages::CustomerDetail{measuredCustomer(201, "Xaliimo Cabdi")}, "Xaliimo Cabdi"));
        fx.navigator->push(customerPage);
        QTRY_VERIFY(!customerPage->isLoading());
        MeasurementProvider *provider = fx.registry->read<MeasurementProvider>();
        const auto posts = [&fx] {
            QList<fake::Request> sent;
            for (const fake::Request &request : fx.service.requestsTo("/customers/201/measurements"))
                if (request.method == "POST")
                    sent.append(request);
            return sent;
        };
        const auto openRobe = [&]() -> QPointer<CustomerMeasurementScreen> {
            QTest::mouseClick(customerPage->findChild<QAbstractButton *>("customer-measurements"),
                              Qt::LeftButton);
            fx.settle();
            auto *page = qobject_cast<CustomerMeasurementScreen *>(fx.navigator->topPage());
            if (!page || !QTest::qWaitFor([&] { return !provider->isLoading(); }))
                return nullptr;
            QComboBox *box = page->setPicker()->comboBox();
            emit box->activated(box->findData(robeSet));
            if (!QTest::qWaitFor([&] {
                    return !provider->isLoadingTypes() && !provider->isLoadingCustomerMeasurements();
                }))
                return nullptr;
            fx.settle();
            return page;
        };
        const auto typeAndSave = [&](CustomerMeasurementScreen *page, const QString &text) {
            QLineEdit *line = page->valueInput(robeChest)->lineEdit();
            line->setFocus();
            line->selectAll();
            QTest::keyClicks(line, text);
            QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        };

        QPointer<CustomerMeasurementScreen> page = openRobe();
        QVERIFY(page);
        QCOMPARE(page->valueInput(robeChest)->text(), QString());
        typeAndSave(page, "43");
        QTRY_COMPARE(fx.navigator->topPage(), customerPage);
        QCOMPARE(posts().size(), 1);

        page = openRobe(); // a first value
        QVERIFY(page);
        QCOMPARE(page->valueInput(robeChest)->text(), QString("43"));
        typeAndSave(page, "44");
        QTRY_COMPARE(fx.navigator->topPage(), customerPage);
        QCOMPARE(posts().size(), 2);

        page = openRobe(); // a changed value
        QVERIFY(page);
        QCOMPARE(page->valueInput(robeChest)->text(), QString("44"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(posts().size(), 3);
        QCOMPARE(posts().last().json().dump(),
                 std::string(R"({"measurements":[{"type_id":10,"value":"44"}]})"));
    }

    // The customer page's "Cabbirada" leads to the measurements of its customer; the back action
    // leaves the holder's types and customer values empty.
    void theCustomerPageOpensTheMeasurements() {
        testing::AppFixture fx({900, 820});
        QVERIFY(fx.show() && fx.signIn(SeededService::ownerPhone()));
        fx.navigator->push(new QWidget);
        auto *customerPage = qobject_cast<CustomerDetailScreen *>(PageCatalogue::make(
            pages::CustomerDetail{measuredCustomer(201, "Xaliimo Cabdi")}, "Xaliimo Cabdi"));
        QVERIFY(customerPage);
        fx.navigator->push(customerPage);
        QTRY_VERIFY(!customerPage->isLoading());
        auto *link = customerPage->findChild<QAbstractButton *>("customer-measurements");
        QVERIFY(link);
        QCOMPARE(link->text(), QString("Cabbirada"));
        QTest::mouseClick(link, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CustomerMeasurementScreen *>(fx.navigator->topPage()));
        auto *page = qobject_cast<CustomerMeasurementScreen *>(fx.navigator->topPage());
        QCOMPARE(page->customerId(), 201);
        MeasurementProvider *provider = fx.registry->read<MeasurementProvider>();
        QTRY_VERIFY(!provider->measurementSets().empty());
        QComboBox *box = page->setPicker()->comboBox();
        emit box->activated(box->findData(shirtSet));
        QTRY_VERIFY(!provider->customerMeasurements().empty() && !provider->measurementTypes().empty());
        QTest::mouseClick(page->appBar()->backButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.navigator->topPage(), customerPage);
        QVERIFY(provider->measurementTypes().empty());
        QVERIFY(provider->customerMeasurements().empty());
    }
};

QUORVANE_TEST(TestCustomerMeasurementScreen)
#include "test_customer_measurement_screen.moc"
