// The order save request over real HTTP: the multipart request of a fixture order byte for byte, the
// update form, the photos prepared on this machine (and a photo that stops the save), the local
// refusals, every kind of reply judged into one translated message, the time limit and a change of
// account while the save runs.
#include "core/http_transport.h"
#include "data/account/auth_provider.h"
#include "data/orders/create_order_provider.h"
#include "data/orders/tax_rate.h"
#include "manual_clock.h"
#include "order_photo_fixtures.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using fake::Response;
using testing::jsonBytes;

namespace {

// Only the id reaches the request, as the customer_id part "201". The branch sent comes from
// setBranch, not from the customer.
Customer saveCustomer() {
    Customer customer;
    customer.id = 201;
    customer.businessId = 3;
    customer.branchId = 11;
    customer.name = QStringLiteral("Xaliimo Cabdi");
    customer.phone = QStringLiteral("252615550101");
    return customer;
}

// Two garments: 2 x 25.00 with a material and the customer's fabric, 1 x 12.50.
void fillFixtureOrder(CreateOrderProvider &provider) {
    // The provider must be empty beforehand, since both lines are appended. The lines come to 2 x
    // 25.00 + 12.50 = 62.50, a sum the payment test relies on.
    provider.setCustomer(saveCustomer());
    provider.setBranch(11);
    NewOrderItem first;
    first.product.id = 4;
    first.product.name = QStringLiteral("Khamiis");
    first.price = Money::fromCents(2500);
    first.quantity = 2;
    first.wearerName = QStringLiteral("Xaliimo");
    first.details = QStringLiteral("Gacmo dheer");
    first.isCustomerFabric = true;
    NewOrderInventoryUsage usage;
    usage.item.id = 12;
    usage.item.name = QStringLiteral("Maro cad");
    usage.quantityUsed = 2.5;
    first.inventoryUsage.append(usage);
    provider.addItem(first);
    // Product name, details and wearer stay unset here, so this line covers the null values and
    // the empty inventory list, while the first line covers the filled ones.
    NewOrderItem second;
    second.product.id = 5;
    second.price = Money::fromCents(1250);
    second.quantity = 1;
    second.fabricNotes = QStringLiteral("Buluug");
    provider.addItem(second);
    // The chosen id is given together with the list of rates holding it. The id goes out as
    // tax_rate_id "2"; the rate itself is not a part of the request.
    provider.setTax(2, {TaxRate::fromJson(Json{{"id", 2}, {"rate", "10"}})});
    provider.setNeededDate(QStringLiteral("2025-01-10"));
    provider.setOrderNotes(QStringLiteral("Dhaqso"));
}

// The raw pieces join without any space between them, so key order and number format count. 2500
// cents is written 25.0, unset texts are null rather than left out, and the fabric flag is 1 or 0
// instead of true or false.
const QByteArray fixtureItemsText =
    R"([{"product_id":4,"quantity":2,"price":25.0,"details":"Gacmo dheer","wearer_name":"Xaliimo",)"
    R"("fabric_notes":null,"is_customer_fabric":1,)"
    R"("inventory_usage":[{"inventory_item_id":12,"quantity_used":2.5}]},)"
    R"({"product_id":5,"quantity":1,"price":12.5,"details":null,"wearer_name":null,"fabric_notes":"Buluug",)"
    R"("is_customer_fabric":0,"inventory_usage":[]}])";

// Order and duplicates are kept, so comparing with a full list also proves that no other part was
// sent.
QStringList partNames(const fake::Request &request) {
    QStringList names;
    for (const fake::Part &part : request.parts)
        names.append(part.name);
    return names;
}

// A missing part gives a marker text, so it cannot be mistaken for a part that was sent empty.
QString partValue(const fake::Request &request, const QString &name) {
    const fake::Part *part = request.part(name);
    return part ? QString::fromUtf8(part->data) : QStringLiteral("<absent>");
}

// A multipart/form-data body of text fields with the given boundary.
QByteArray formBody(const QByteArray &boundary, const QList<QPair<QByteArray, QByteArray>> &fields) {
    QByteArray body;
    // Each part carries the Content-Disposition header alone. An extra header on a text field, or
    // another order of fields, would break the byte comparison.
    for (const auto &[name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                value + "\r\n";
    // The last delimiter ends with two more dashes; with no fields at all the body is just that
    // closing line.
    return body + "--" + boundary + "--\r\n";
}

// What a save ended with: "none", the saved order's JSON text, or "failed" when it threw.
QByteArray savedText(const testing::Outcome<Called<Json>> &outcome) {
    // A save that threw has no value at all, which is kept apart from one that ended normally
    // without an order.
    if (!outcome.value)
        return "failed";
    return outcome.value->value ? jsonBytes(*outcome.value->value) : QByteArray("none");
}

// The failure the save tells; empty when it tells none.
QString generalError(const testing::Outcome<Called<Json>> &outcome) {
    // A save that threw also gives an empty text here, so an empty result proves success only
    // together with a check of the saved value.
    return outcome.value ? outcome.value->outcome.text : QString();
}

} // namespace

// Tests of CreateOrderProvider::saveOrder against a fake HTTP service. Each test fills a provider,
// scripts the reply, runs the save, then checks three things: the outcome, the requests the
// service recorded, and whether the provider kept or emptied its order. Fixture and photo folder
// are made anew for every test and data row, so requests and files never carry over.
class TestOrderSave : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    // The folder is deleted with its files when this is reset, so paths from photo() are good only
    // until cleanup.
    std::unique_ptr<QTemporaryDir> photos;
    fake::FakeService &service() { return fixture->service; }

    // Writes the bytes under the given name and returns the full path. A failed write ends the
    // whole run, because a photo that is not there is itself a case under test and would give a
    // misleading result.
    QString photo(const QString &name, const QByteArray &bytes) {
        const QString path = photos->filePath(name);
        if (!order_photos::writeFile(path, bytes))
            qFatal("cannot write a test photo");
        return path;
    }

private slots:
    void init() {
        fixture = std::make_unique<testing::SessionFixture>();
        photos = std::make_unique<QTemporaryDir>();
    }
    // Runs after a failed test too. The save timeout and the timeout clock are set through static
    // or free functions and outlive the provider, so without this the 300 ms limit or the manual
    // clock of one test would leak into the next.
    void cleanup() {
        CreateOrderProvider::setSaveTimeoutForTesting(std::chrono::milliseconds(90000));
        setRequestTimeoutClockForTesting(nullptr);
        photos.reset();
        fixture.reset();
    }

    void newOrderRequestByteForByte() {
        service().on("POST", "/orders", Response::json(201, Json{{"order", Json{{"id", 77}}}}));
        testing::SessionBound<CreateOrderProvider> provider;
        // The session is opened with a known token so that the Authorization header can be
        // compared exactly.
        provider.stub.open("t0k");
        fillFixtureOrder(provider);
        // Created after the order is filled, so only the notices sent by the save are counted.
        QSignalSpy changed(&provider, &CreateOrderProvider::changed);
        const auto saved = testing::run(provider.saveOrder());
        QCOMPARE(savedText(saved), jsonBytes(Json{{"id", 77}}));
        // A successful save empties the order: lines and customer are gone once the task has
        // finished.
        QVERIFY(provider.items().isEmpty());
        QVERIFY(!provider.customer());
        QVERIFY(generalError(saved).isEmpty());
        QVERIFY(changed.count() >= 2);

        QCOMPARE(service().requests().size(), 1);
        const fake::Request &request = service().last();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QString("/orders"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t0k"));
        const QByteArray contentType = request.header("Content-Type");
        QVERIFY2(contentType.startsWith("multipart/form-data; boundary="), contentType.constData());
        // The boundary is read from the request because it is not known beforehand. Only the first
        // equals sign separates it, so a boundary containing that character stays whole.
        QByteArray boundary = contentType.mid(contentType.indexOf('=') + 1);
        // A boundary may be quoted in the header but never is in the body, so the quotes are cut
        // off: "abc" with quotes becomes abc.
        if (boundary.startsWith('"'))
            boundary = boundary.mid(1, boundary.size() - 2);
        // The full comparison also proves what is left out: with nothing paid there is no
        // financial_account_id, and a new order has neither _method nor created_at.
        QCOMPARE(request.body, formBody(boundary, {{"items", fixtureItemsText},
                                                   {"customer_id", "201"},
                                                   {"branch_id", "11"},
                                                   {"paid", "0.0"},
                                                   {"discount", "0.0"},
                                                   {"status", "Diyaar u ah Jarjarid"},
                                                   {"order_type", "customer"},
                                                   {"is_free_benefit", "0"},
                                                   {"tax_rate_id", "2"},
                                                   {"needed_date", "2025-01-10"},
                                                   {"order_notes", "Dhaqso"}}));
    }

    // An edited order: "_method" PUT to its own address, its own status and date sent back, a payment
    // without an account allowed, and no photo parts whatever the lines carry.
    void editedOrderIsSentAsPut() {
        service().on("POST", "/orders/541", Response::json(200, Json{{"order", Json{{"id", 541}}}}));
        testing::SessionBound<CreateOrderProvider> provider;
        OrderGroup order;
        order.id = 541;
        order.customerId = 201;
        order.branchId = 11;
        // Half of the 50.00 is paid and no account is set. A new order in that state is refused
        // locally, as the "paid without account" row shows.
        order.paid = Money::fromCents(2500);
        order.discount = Money();
        order.subtotal = Money::fromCents(5000);
        order.status = order_status::inProgress;
        order.createdAt = QStringLiteral("2024-04-20T09:30:00.000000Z");
        OrderItem item;
        item.id = 9001;
        item.productId = 4;
        item.price = Money::fromCents(5000);
        item.quantity = 1;
        order.items.append(item);
        provider.loadOrderForEdit(order);
        // The line is a copy, so the photo path reaches the order only through updateItem below.
        NewOrderItem line = provider.items().at(0);
        // A real, readable photo is used, so the lack of photo parts is due to the edit and not to
        // a file that could not be prepared.
        line.fabricImage =
            photo(QStringLiteral("fabric.png"), order_photos::encoded(order_photos::halves(40, 30), "png"));
        provider.updateItem(0, line);

        const auto saved = testing::run(provider.saveOrder());
        QCOMPARE(savedText(saved), jsonBytes(Json{{"id", 541}}));
        const fake::Request &request = service().last();
        QCOMPARE(request.path, QString("/orders/541"));
        QCOMPARE(request.method, QByteArray("POST"));
        // The list is compared whole and in order, so it also shows that no photo, tax_rate_id or
        // needed_date part goes out when the order has none to send.
        QCOMPARE(partNames(request),
                 QStringList({"items", "_method", "customer_id", "branch_id", "paid", "discount", "status",
                              "order_type", "is_free_benefit", "created_at"}));
        QCOMPARE(partValue(request, "_method"), QString("PUT"));
        QCOMPARE(partValue(request, "paid"), QString("25.0"));
        // The status loaded with the order is sent back; a new order goes out with "Diyaar u ah
        // Jarjarid" instead.
        QCOMPARE(partValue(request, "status"), QString("Gacanta lagu hayaa"));
        QCOMPARE(partValue(request, "created_at"), QString("2024-04-20T09:30:00.000000Z"));
        // The line ends with the id of the stored item, 9001, which the lines of a new order do
        // not have.
        QCOMPARE(partValue(request, "items"),
                 QString(R"([{"product_id":4,"quantity":1,"price":50.0,"details":null,"wearer_name":null,)"
                         R"("fabric_notes":null,"is_customer_fabric":0,"inventory_usage":[],"id":9001}])"));
    }

    // Every photo the user chose goes with a new order as a prepared JPEG, to the seeded service.
    void newOrderCarriesEveryPhotoPrepared() {
        fake::SeededService demo(service());
        AuthProvider auth;
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        testing::SessionBound<CreateOrderProvider> provider;
        // The provider takes its session from the signed-in account here, instead of the fixture's
        // stub that other tests open by hand.
        provider.bindSession(&auth);
        fillFixtureOrder(provider);
        NewOrderItem first = provider.items().at(0);
        // Larger than what is sent: 4000 x 3000 must arrive as 1600 x 1200, both sides times 0.4,
        // so the proportions are kept.
        first.fabricImage = photo(QStringLiteral("large.jpg"),
                                  order_photos::encoded(order_photos::halves(4000, 3000), "jpeg"));
        // Stored as 300 x 200 with a turn recorded in the file. The photo sent must have the turn
        // applied to its pixels, which makes it 200 x 300.
        first.designImage =
            photo(QStringLiteral("turned.jpg"), order_photos::turnedJpeg(order_photos::halves(300, 200)));
        provider.updateItem(0, first);
        NewOrderItem second = provider.items().at(1);
        // A WebP source checks that the format is converted, not just the size; it must leave as
        // image/jpeg with a .jpg name.
        second.designImage =
            photo(QStringLiteral("design.webp"), order_photos::encoded(order_photos::halves(64, 48), "webp"));
        provider.updateItem(1, second);

        const auto saved = testing::run(provider.saveOrder());
        QVERIFY(saved.value && saved.value->value);
        const Json order = *saved.value->value;
        QVERIFY(order["id"].is_number_integer());
        // The seeded service's own answer shows the photos landed on the right lines: two on the
        // first, and the design on the second.
        QCOMPARE(int(order["dalab_items"][0]["photos"].size()), 2);
        QVERIFY(order["dalab_items"][1]["photos"][0]["photo_type"] == Json("design"));

        const fake::Request &request = service().last();
        QCOMPARE(request.path, QString("/orders"));
        QStringList files;
        // A set drops duplicates, so its size of 3 further down proves that the three file names
        // differ.
        QSet<QString> fileNames;
        for (const fake::Part &part : request.parts) {
            if (!part.isFile())
                continue;
            files.append(part.name);
            QCOMPARE(part.contentType, QByteArray("image/jpeg"));
            QVERIFY(part.fileName.endsWith(u".jpg"));
            fileNames.insert(part.fileName);
        }
        // The index in a part name is the place of the line in the items list, so photos[1]
        // belongs to the second garment.
        QCOMPARE(files, QStringList({"photos[0][fabric]", "photos[0][design]", "photos[1][design]"}));
        QCOMPARE(fileNames.size(), 3);
        QVERIFY(!partNames(request).contains("_method"));

        // Saved without an extension, so the name gives no hint and the format found comes from
        // the bytes that were sent.
        const QString large = photo(QStringLiteral("sent_large"), request.part("photos[0][fabric]")->data);
        const QString turned = photo(QStringLiteral("sent_turned"), request.part("photos[0][design]")->data);
        QCOMPARE(order_photos::decodedFile(large).format, QByteArray("jpeg"));
        QCOMPARE(order_photos::decodedFile(large).image.size(), QSize(1600, 1200));
        // The limit is 5 x 1024 x 1024 bytes.
        QVERIFY(request.part("photos[0][fabric]")->data.size() <= 5242880);
        const QImage upright = order_photos::decodedFile(turned).image;
        QCOMPARE(upright.size(), QSize(200, 300));
        // One point 40 pixels from the top and one 40 from the bottom. A turn in the wrong
        // direction would give the right size but swap the two colours.
        QVERIFY(order_photos::isReddish(upright.pixel(100, 40)));
        QVERIFY(order_photos::isBluish(upright.pixel(100, 260)));
    }

    // A photo that is gone or cannot be read stops the save with its name, and nothing is sent.
    void unusablePhotoStopsTheSave_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("message");
        // The name says JPEG but the content is text, so the photo is judged by its content and
        // not by its extension.
        QTest::newRow("not a photo") << "notes.jpg" << QByteArray("just text")
                                     << "Sawirka notes.jpg lama diyaarin karin. Adeegso JPEG, PNG ama WebP.";
        QTest::newRow("gone") << "gone.jpg" << QByteArray()
                              << "Sawirka gone.jpg lama helin. Fadlan dib ugu dar.";
        // The file's name never steers the translation of the message.
        QTest::newRow("name with a service word")
            << "stock_timeout.png" << QByteArray("xx")
            << "Sawirka stock_timeout.png lama diyaarin karin. Adeegso JPEG, "
               "PNG ama WebP.";
    }
    void unusablePhotoStopsTheSave() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        // The service would accept the order, so the count of zero requests below is the
        // provider's own doing.
        service().on("POST", "/orders", Response::json(201, Json{{"order", Json{{"id", 1}}}}));
        testing::SessionBound<CreateOrderProvider> provider;
        fillFixtureOrder(provider);
        NewOrderItem line = provider.items().at(1);
        // Empty content means the path is given without writing a file, which is the photo that
        // has gone.
        line.designImage = content.isEmpty() ? photos->filePath(name) : photo(name, content);
        provider.updateItem(1, line);
        const auto saved = testing::run(provider.saveOrder());
        QCOMPARE(savedText(saved), QByteArray("none"));
        QTEST(generalError(saved), "message");
        QCOMPARE(service().requests().size(), 0);
        // Both lines are kept, so the user can replace the photo and save again.
        QCOMPARE(provider.items().size(), 2);
        QVERIFY(!provider.isSaving());
    }

    void localRefusals_data() {
        QTest::addColumn<int>("omit"); // 0 customer, 1 lines, 2 branch, 3 account with a payment
        QTest::addColumn<QString>("message");
        QTest::newRow("no customer") << 0 << "Fadlan dooro macmiil.";
        QTest::newRow("no lines") << 1 << "Fadlan ku dar shay.";
        QTest::newRow("no branch") << 2 << "Laanta lama helin.";
        QTest::newRow("paid without account")
            << 3 << "Fadlan dooro Account-ka lacagta lagu shubay (EVC, Cash...).";
    }
    void localRefusals() {
        QFETCH(int, omit);
        testing::SessionBound<CreateOrderProvider> provider;
        // The order starts complete and loses just one thing, so each message can only come from
        // that one omission.
        fillFixtureOrder(provider);
        if (omit == 0)
            provider.setCustomer(std::nullopt);
        if (omit == 1) {
            // The first line is removed twice: after the first removal the second garment has
            // moved to index 0.
            provider.removeItem(provider.items().at(0).lineId);
            provider.removeItem(provider.items().at(0).lineId);
        }
        if (omit == 2)
            provider.setBranch(std::nullopt);
        // One cent is enough to require an account; the same order with nothing paid needs none.
        if (omit == 3)
            provider.setPaid(QStringLiteral("0.01"));
        QSignalSpy changed(&provider, &CreateOrderProvider::changed);
        const auto saved = testing::run(provider.saveOrder());
        QCOMPARE(savedText(saved), QByteArray("none"));
        QTEST(generalError(saved), "message");
        // A refused save still notifies exactly twice, although nothing is sent.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(service().requests().size(), 0);
    }

    void replyJudging_data() {
        QTest::addColumn<Response>("reply");
        QTest::addColumn<QString>("message");
        const QString server = QStringLiteral("Cilad Farsamo (Server Error 500). Fadlan la xiriir maamulka.");
        const QString database = QStringLiteral("Cilad Database ah ayaa dhacday. Hubi xogta aad dirtay.");
        const QString badReply = QStringLiteral("Cilad Farsamo: Server-ka jawaab qaldan ayuu soo diray.");
        // An HTML page is a failure even with status 200, and the spaces before the tag do not
        // hide it.
        QTest::newRow("HTML page with 200")
            << Response::text(200, "  <html>Oops</html>", "text/html") << server;
        // SQLSTATE in the text outranks the general server message, in an HTML page as well as in
        // the JSON reply with status 500 below.
        QTest::newRow("HTML page with SQLSTATE")
            << Response::text(200, "<html>SQLSTATE[23000]</html>", "text/html") << database;
        // The message of a 500 is not shown or translated, even though its wording resembles the
        // payment error that a 422 would have translated.
        QTest::newRow("500 as JSON") << Response::json(500, Json{{"message", "paid greater than total"}})
                                     << server;
        QTest::newRow("500 with SQLSTATE")
            << Response::json(500, Json{{"message", "SQLSTATE[42S22]"}}) << database;
        QTest::newRow("500 empty") << Response::empty(500) << server;
        // The field error wins over the top-level message, and only the first text of the paid
        // list is used; "second" and the discount entry do not show up.
        QTest::newRow("422 paid above total")
            << Response::json(
                   422,
                   Json{{"message", "Something else"},
                        {"errors",
                         Json{{"paid", Json::array({"The paid may not be greater than total.", "second"})},
                              {"discount", Json::array({"x"})}}}})
            << "Lacagta la bixiyay kama badnaan karto wadarta guud.";
        QTest::newRow("422 customer required")
            << Response::json(
                   422, Json{{"errors",
                              Json{{"customer_id", Json::array({"The customer id field is required."})}}}})
            << "Fadlan dooro Macmiilka.";
        // A field error may be a bare text instead of a list. Text without a translation is shown
        // as it came.
        QTest::newRow("422 text error")
            << Response::json(422, Json{{"message", "M"}, {"errors", Json{{"notes", "Too long."}}}})
            << "Too long.";
        // A number is no usable error text, so the top-level message is used instead, just as with
        // an empty errors map in the next row.
        QTest::newRow("422 number error keeps message")
            << Response::json(422, Json{{"message", "Kept."}, {"errors", Json{{"notes", 5}}}}) << "Kept.";
        QTest::newRow("422 empty errors")
            << Response::json(422, Json{{"message", "Bad."}, {"errors", Json::object()}}) << "Bad.";
        QTest::newRow("422 nothing") << Response::json(422, Json::object()) << "Xogta lama aqbalin.";
        QTest::newRow("404 message") << Response::json(404, Json{{"message", "Order not found."}})
                                     << "Order not found.";
        QTest::newRow("403 unauthorized") << Response::json(403, Json{{"message", "Unauthorized action."}})
                                          << "Ma haysatid ogolaansho aad tan ku sameyso.";
        // The "error" key is not read as a message, so the user gets the text for an unknown
        // failure.
        QTest::newRow("409 without message")
            << Response::json(409, Json{{"error", "x"}}) << "Cilad aan la garanayn";
        QTest::newRow("200 not JSON") << Response::text(200, "saved") << badReply;
        // An empty body with 401 counts as an unreadable reply, while an empty 500 above is still
        // told as a server error.
        QTest::newRow("401 empty") << Response::empty(401) << badReply;
    }
    void replyJudging() {
        QFETCH(Response, reply);
        service().on("POST", "/orders", reply);
        testing::SessionBound<CreateOrderProvider> provider;
        fillFixtureOrder(provider);
        const auto saved = testing::run(provider.saveOrder());
        QCOMPARE(savedText(saved), QByteArray("none"));
        QTEST(generalError(saved), "message");
        // A refusal leaves the lines in place for another try; only success empties them.
        QCOMPARE(provider.items().size(), 2);
        QVERIFY(!provider.isSaving());
    }

    // A saved order without an "order" map: saved and cleared, with an empty map (no receipt).
    void successWithoutOrderMap_data() {
        QTest::addColumn<Response>("reply");
        QTest::addColumn<QByteArray>("order");
        QTest::newRow("no order") << Response::json(200, Json{{"message", "ok"}}) << QByteArray("{}");
        QTest::newRow("null order") << Response::json(201, Json{{"order", nullptr}}) << QByteArray("{}");
        QTest::newRow("list body") << Response::json(200, Json::array()) << QByteArray("{}");
        QTest::newRow("order") << Response::json(201, Json{{"order", Json{{"id", 3}}}})
                               << QByteArray(R"({"id":3})");
    }
    void successWithoutOrderMap() {
        QFETCH(Response, reply);
        service().on("POST", "/orders", reply);
        testing::SessionBound<CreateOrderProvider> provider;
        fillFixtureOrder(provider);
        const auto saved = testing::run(provider.saveOrder());
        // The inner value being present is what marks the order as saved. An empty map still
        // counts, where a refused save has no value at all.
        QVERIFY(saved.value && saved.value->value);
        QTEST(jsonBytes(*saved.value->value), "order");
        QVERIFY(provider.items().isEmpty());
        QVERIFY(generalError(saved).isEmpty());
    }

    // No answer in time: the user is told the order may have been saved; a refused connection is
    // the translator's network message.
    void transportFailures() {
        testing::SessionBound<CreateOrderProvider> provider;
        fillFixtureOrder(provider);
        // Stands in for the usual 90 seconds so the test ends quickly; cleanup puts the usual
        // limit back.
        CreateOrderProvider::setSaveTimeoutForTesting(std::chrono::milliseconds(300));
        service().on("POST", "/orders", Response::hanging());
        auto saved = testing::run(provider.saveOrder());
        QCOMPARE(savedText(saved), QByteArray("none"));
        QCOMPARE(generalError(saved), QString("Jawaabta keydinta lama helin: dalabku waxaa laga yaabaa inuu "
                                              "kaydsamay. Hubi liiska dalabyada intaadan mar kale keydin."));
        QCOMPARE(provider.items().size(), 2);
        // The request had reached the service, so the order may exist there. The outcome is
        // therefore unknown rather than failed, and the lines are kept.
        QCOMPARE(saved.value->outcome.kind, WriteOutcome::Kind::unknown);

        // Nothing is expected to listen on this local port, so the connection is refused at once.
        AppConfig::overrideServiceBaseForTesting(QStringLiteral("http://127.0.0.1:1"));
        saved = testing::run(provider.saveOrder());
        QCOMPARE(savedText(saved), QByteArray("none"));
        QCOMPARE(generalError(saved), QString("Unable to connect. Hubi internet-kaaga."));
        // Here the request never reached a service, so no order can have been made and the outcome
        // is a plain failure.
        QCOMPARE(saved.value->outcome.kind, WriteOutcome::Kind::failed);
    }

    // A save whose outcome is unknown is repeated with its Idempotency-Key; one the service answered is
    // not. Without a session nothing is sent and nothing told.
    void aRepeatAfterAnUnknownOutcomeCarriesTheSameKey() {
        auto clock = std::make_shared<testing::ManualClock>();
        // With this clock the time limit passes only when the test advances it, not while the test
        // waits.
        setRequestTimeoutClockForTesting(clock);
        testing::SessionBound<CreateOrderProvider> provider;
        fillFixtureOrder(provider);
        service().once("POST", "/orders", Response::hanging());
        QCoro::Task<Called<Json>> running = provider.saveOrder();
        // The request must have arrived before the clock moves; otherwise the save could time out
        // before anything was sent and there would be no first key to compare.
        QTRY_COMPARE(service().count("/orders"), 1);
        // Two minutes is past the 90-second limit, so the save ends without an answer.
        clock->advance(std::chrono::minutes(2));
        const auto lost = testing::run(std::move(running));
        QCOMPARE(lost.value->outcome.kind, WriteOutcome::Kind::unknown);
        // Sent with the key of the lost save. Its 422 is a definite answer, so the key is used up
        // and the third save gets a new one.
        service().once("POST", "/orders", Response::json(422, Json{{"message", "Bad."}}));
        const auto refused = testing::run(provider.saveOrder());
        QCOMPARE(generalError(refused), QString("Bad."));
        service().once("POST", "/orders", Response::json(201, Json{{"order", Json{{"id", 5}}}}));
        QCOMPARE(savedText(testing::run(provider.saveOrder())), jsonBytes(Json{{"id", 5}}));
        const QList<fake::Request> sent = service().requestsTo("/orders");
        QCOMPARE(sent.size(), 3);
        // Checked first, because two missing headers would also compare as equal on the next line.
        QVERIFY(!sent[0].header("Idempotency-Key").isEmpty());
        QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
        QVERIFY(sent[2].header("Idempotency-Key") != sent[1].header("Idempotency-Key"));

        provider.stub.close();
        // The successful save emptied the order, so it is filled again; otherwise the save could
        // be turned down for having no lines instead of no session.
        fillFixtureOrder(provider);
        QSignalSpy changed(&provider, &CreateOrderProvider::changed);
        const auto signedOut = testing::run(provider.saveOrder());
        QCOMPARE(signedOut.value->outcome.kind, WriteOutcome::Kind::dropped);
        // Unlike a local refusal, which notifies twice, a save without a session is dropped in
        // silence.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(service().requestsTo("/orders").size(), 3);
    }

    // The seeded service refuses a payment above the total with a field error.
    void seededRefusalOfAPaymentAboveTheTotal() {
        fake::SeededService demo(service());
        AuthProvider auth;
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        testing::SessionBound<CreateOrderProvider> provider;
        provider.bindSession(&auth);
        fillFixtureOrder(provider);
        // Above the total either way: the lines come to 62.50, or 68.75 with the 10 percent tax
        // added.
        provider.setPaid(QStringLiteral("70"));
        // An account is needed to get past the local check, so that the refusal comes from the
        // service.
        provider.setFinancialAccount(7);
        const auto saved = testing::run(provider.saveOrder());
        QCOMPARE(savedText(saved), QByteArray("none"));
        QCOMPARE(generalError(saved), QString("Lacagta la bixiyay kama badnaan karto wadarta guud."));
        QCOMPARE(partValue(service().last(), "financial_account_id"), QString("7"));
        QCOMPARE(partValue(service().last(), "paid"), QString("70.0"));
    }

    // A second save while one runs is refused at once; a change of account abandons the running save
    // and empties the order.
    void changeOfAccountAbandonsTheSave() {
        fake::SeededService demo(service());
        AuthProvider auth;
        QVERIFY(testing::run(auth.login(fake::SeededService::ownerPhone(), fake::SeededService::demoPassword))
                    .value);
        testing::SessionBound<CreateOrderProvider> provider;
        provider.bindSession(&auth);
        fillFixtureOrder(provider);
        // This single reply has to be taken ahead of the seeded service's own, so that the save is
        // still running when the account changes.
        service().once("POST", "/orders", Response::hanging());
        QCoro::Task<Called<Json>> running = provider.saveOrder();
        // Waits until the save is on the wire, so that the logout interrupts a request under way
        // and not one yet to be sent.
        QTRY_COMPARE(service().count("/orders"), 1);
        QVERIFY(provider.isSaving());
        const auto second = testing::run(provider.saveOrder());
        QCOMPARE(savedText(second), QByteArray("none"));
        QVERIFY(generalError(second).isEmpty());
        // Dropped without a text: the second call leaves the running save alone and gives the user
        // no error to read.
        QCOMPARE(second.value->outcome.kind, WriteOutcome::Kind::dropped);

        QVERIFY(testing::run(auth.logout()).value);
        // The order is already empty when the logout ends, before the abandoned save has been
        // waited for.
        QVERIFY(provider.items().isEmpty());
        const auto first = testing::run(std::move(running));
        QCOMPARE(savedText(first), QByteArray("none"));
        QVERIFY(generalError(first).isEmpty());
        QCOMPARE(first.value->outcome.kind, WriteOutcome::Kind::dropped);
        QVERIFY(!provider.isSaving());
        // The connection itself must be closed, not just its answer ignored. The request is looked
        // up by path, so other recorded requests cannot be taken for it.
        QVERIFY(service().waitForClientClose(service().requestsTo("/orders").constFirst().index));
    }
};

// The class declares Q_OBJECT in a .cpp file, so the moc output has to be included below, after
// the class is complete.
QUORVANE_TEST(TestOrderSave)
#include "test_order_save.moc"
