// The order records read from the service's maps: the fallbacks of absent and odd values, the due and
// payment fallbacks, the two flags that compare differently, the display id and the wrong kinds that
// fail a read.
#include "core/reply_shape_error.h"
#include "data/orders/order.h"
#include "strict_json.h"
#include "test_main.h"

#include <QTest>

#include <cmath>

using testing::jsonOf;

namespace {

// Parses a row's text and ends the whole run through qFatal when the result is discarded. Without
// that stop, a typo in a row of wrongKindsFailTheRead could make the read throw and the row pass
// for the wrong reason.
Json orderJson(const char *text) {
    Json parsed = jsonOf(text);
    if (parsed.is_discarded())
        qFatal("bad JSON in test: %s", text);
    return parsed;
}

// Every field of a full order as the service sends one.
const char *const fullOrderText = R"({
  "id": 541, "order_number": 1041, "customer_id": 201, "branch_id": 11,
  "subtotal": "120.00", "discount": 5, "total_price": 126.5, "paid": "40", "due": "86.50",
  "due_amount": "86.50", "status": "Gacanta lagu hayaa", "needed_date": "2024-05-01",
  "created_at": "2024-04-20T09:30:00.000000Z", "tax_rate_id": 3, "vat_amount": "11.50",
  "order_notes": "Dhaqso", "branch": {"id": 11, "name": "Laanta Waaberi"},
  "payment_due_date": null, "days_overdue": "4", "order_type": "staff", "is_free_benefit": true,
  "payment_method": "Cash", "financial_account_id": 7,
  "customer": {"id": 201, "business_id": 3, "branch_id": 11, "name": "Xaliimo Cabdi", "phone": "252615550101"},
  "dalab_items": [
    {"id": 9001, "order_group_id": 541, "product_id": 4, "wearer_name": "Xaliimo", "price": "60.00",
     "quantity": 2, "details": "Gacmo dheer", "is_customer_fabric": "1", "fabric_notes": "Buluug",
     "product": {"id": 4, "name": "Khamiis", "is_active": 1, "consumables_cost": "1.25"},
     "photos": [{"id": 1, "dalab_id": 9001, "photo_type": "fabric", "photo_path": "orders/a.jpg"}],
     "inventory_usages": [{"inventory_item_id": "12", "quantity_used": "2.5", "unit_cost": 3,
                           "inventory_item": {"id": 12, "name": "Maro cad"}}]}
  ]
})";

} // namespace

// Qt Test finds the private slots through the meta-object. A slot whose name ends in _data runs
// first and fills a table, then the slot of the same name without the suffix runs once for each
// row, so the two names have to stay in step.
class TestOrder : public QObject {
    Q_OBJECT

private slots:
    // The fixture mixes numbers and numeric texts on purpose, so the checks cover both forms of a
    // value as well as the mapping from each key to its field.
    void readsAFullOrder() {
        const OrderGroup order = OrderGroup::fromJson(orderJson(fullOrderText));
        QCOMPARE(order.id, 541);
        // The order number 1041 is shown, not the id 541. The id serves the display only when
        // there is no usable number.
        QCOMPARE(order.displayId(), QString("#1041"));
        QCOMPARE(order.customerId, 201);
        QCOMPARE(order.branchId, 11);
        // Amounts are compared in cents, whatever form they came in: the text "120.00" gives
        // 12000, the whole number 5 gives 500 and the decimal 126.5 gives 12650.
        QCOMPARE(order.subtotal, Money::fromCents(12000));
        QCOMPARE(order.discount, Money::fromCents(500));
        QCOMPARE(order.totalPrice, Money::fromCents(12650));
        QCOMPARE(order.paid, Money::fromCents(4000));
        // The given due equals total minus paid here, 126.50 - 40.00 = 86.50, so this line can't
        // tell a read value from a computed one. The row "due given wins" in readsLeniently_data
        // does that.
        QCOMPARE(order.due, Money::fromCents(8650));
        QCOMPARE(order.status, order_status::inProgress);
        QCOMPARE(order.neededDate, std::optional<QString>("2024-05-01"));
        QCOMPARE(order.createdAt, QString("2024-04-20T09:30:00.000000Z"));
        QCOMPARE(order.taxRateId, std::optional<qint64>(3));
        QCOMPARE(order.vatAmount, Money::fromCents(1150));
        QCOMPARE(order.orderNotes, std::optional<QString>("Dhaqso"));
        QCOMPARE(order.branchName, std::optional<QString>("Laanta Waaberi"));
        // The key is present with a JSON null, which reads the same as a missing key.
        QCOMPARE(order.paymentDueDate, std::nullopt);
        QCOMPARE(order.daysOverdue, 4);
        QCOMPARE(order.orderType, QString("staff"));
        QVERIFY(order.isFreeBenefit);
        QCOMPARE(order.paymentMethod, std::optional<QString>("Cash"));
        QCOMPARE(order.financialAccountId, std::optional<qint64>(7));
        // QVERIFY returns from the test when it fails, so the dereference on the next line is not
        // reached without a customer. The product check further down guards its own dereferences
        // in the same way.
        QVERIFY(order.customer);
        QCOMPARE(order.customer->name, QString("Xaliimo Cabdi"));

        // The size has to be checked before first(), which must not be called on an empty list.
        // The photos and the inventory usages below follow the same order.
        QCOMPARE(order.items.size(), 1);
        const OrderItem &item = order.items.first();
        QCOMPARE(item.id, 9001);
        QCOMPARE(item.productId, 4);
        QCOMPARE(item.wearerName, std::optional<QString>("Xaliimo"));
        QCOMPARE(item.price, Money::fromCents(6000));
        QCOMPARE(item.quantity, 2);
        QCOMPARE(item.details, std::optional<QString>("Gacmo dheer"));
        // The fixture sends this flag as the text "1". The same text would not set isFreeBenefit,
        // whose fixture value is a real boolean.
        QVERIFY(item.isCustomerFabric);
        QCOMPARE(item.fabricNotes, std::optional<QString>("Buluug"));
        QVERIFY(item.product);
        QCOMPARE(item.product->name, QString("Khamiis"));
        QVERIFY(item.product->isActive);
        QCOMPARE(item.product->consumablesCost, Money::fromCents(125));
        QCOMPARE(item.photos.size(), 1);
        QCOMPARE(item.photos.first().photoType, QString("fabric"));
        QCOMPARE(item.photos.first().photoPath, QString("orders/a.jpg"));
        QCOMPARE(item.inventoryUsages.size(), 1);
        // The id comes from the text "12" on the usage itself, while the name on the next line
        // comes from the nested inventory_item map.
        QCOMPARE(item.inventoryUsages.first().inventoryItemId, std::optional<qint64>(12));
        QCOMPARE(item.inventoryUsages.first().itemName, QString("Maro cad"));
        QCOMPARE(item.inventoryUsages.first().quantityUsed, 2.5);
    }

    // Pins what a reader of an order gets when the service leaves every key out: numbers become 0,
    // optional fields are empty, lists are empty and three texts get a set default, all without an
    // exception.
    void theEmptyMapGivesEveryFallback() {
        const OrderGroup order = OrderGroup::fromJson(Json::object());
        QCOMPARE(order.id, 0);
        // With neither a number nor an id, the display id falls back to the id, which is itself 0.
        QCOMPARE(order.displayId(), QString("#0"));
        // No due is given, so it is computed from the total and the paid amount, both zero here.
        QCOMPARE(order.due, Money());
        // This placeholder is not one of the five texts in order_status::all(), so code that looks
        // a status up in that list has to cope with not finding it.
        QCOMPARE(order.status, QString("Macluumaad Sugaha"));
        QCOMPARE(order.neededDate, std::nullopt);
        // createdAt is a plain text, unlike the optional neededDate, so absence shows as an empty
        // string. QString compares null and empty as equal, so the check accepts either.
        QCOMPARE(order.createdAt, QString());
        QVERIFY(order.items.isEmpty());
        QVERIFY(!order.customer);
        QCOMPARE(order.taxRateId, std::nullopt);
        QCOMPARE(order.branchName, std::nullopt);
        QCOMPARE(order.orderNumber, std::nullopt);
        QCOMPARE(order.daysOverdue, 0);
        QCOMPARE(order.paymentMethod, std::nullopt);
        QCOMPARE(order.financialAccountId, std::nullopt);
        QCOMPARE(order.orderType, QString("customer"));
        QVERIFY(!order.isFreeBenefit);

        // The nested records are read directly, because an order from the empty map has no items
        // through which their fallbacks could be seen.
        const OrderItem item = OrderItem::fromJson(Json::object());
        QCOMPARE(item.quantity, 0);
        QVERIFY(!item.product);
        QVERIFY(!item.isCustomerFabric);
        QVERIFY(item.photos.isEmpty());
        QVERIFY(item.inventoryUsages.isEmpty());
        const OrderItemInventory usage = OrderItemInventory::fromJson(Json::object());
        QCOMPARE(usage.inventoryItemId, std::nullopt);
        QCOMPARE(usage.itemName, QString("Unknown Item"));
        QCOMPARE(usage.quantityUsed, 0.0);
        const OrderPhoto photo = OrderPhoto::fromJson(Json::object());
        QCOMPARE(photo.photoType, QString());
        QCOMPARE(photo.photoPath, QString());
    }

    // One field of an order read from a small map: the field's value as text.
    void readsLeniently_data() {
        // The second column names the value to look at and has to match a branch in
        // readsLeniently. A bare literal is streamed as a QString, which suits the last two
        // columns, so the map must be wrapped in QByteArray to match its declared type.
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        // Due: the fallback only when absent or null.
        QTest::newRow("due absent: total minus paid")
            << QByteArray(R"({"total_price": "150.5", "paid": 50})") << "due"
            << "100.50";
        // Null counts as absent, so the fallback applies: 150.50 - 50.00 = 100.50.
        QTest::newRow("due null: total minus paid")
            << QByteArray(R"({"total_price": "150.5", "paid": 50, "due": null})") << "due"
            << "100.50";
        // A present value that can't be parsed still counts as given. It reads as zero and does
        // not bring in the fallback, which would have given 100.50.
        QTest::newRow("due not a number: 0")
            << QByteArray(R"({"total_price": "150.5", "paid": 50, "due": "abc"})") << "due"
            << "0.00";
        // The fallback would give 100.00 here, so 20.25 proves that the sent value is used.
        QTest::newRow("due given wins")
            << QByteArray(R"({"total_price": 150, "paid": 50, "due": "20.25"})") << "due"
            << "20.25";
        // The text "x" and the boolean both read as zero money. Were true taken as 1, the result
        // would be -1.00.
        QTest::newRow("due from unparsable money: 0 - 0")
            << QByteArray(R"({"total_price": "x", "paid": true})") << "due"
            << "0.00";
        // The texts read as 10 and 20 cents, and their sum of 30 cents is written with two
        // decimals.
        QTest::newRow("money exact to the cent")
            << QByteArray(R"({"total_price": "0.1", "paid": "0.2"})") << "total+paid"
            << "0.30";

        // Payment: the first payment's values when the order has none; the order's own win.
        QTest::newRow("method from the first payment")
            << QByteArray(R"({"payments": [{"payment_method": "Cash", "financial_account_id": "7"},
                                           {"payment_method": "Bank", "financial_account_id": 9}]})")
            << "payment"
            << "Cash/7";
        // Each payment field falls back on its own: the method comes from the order, while the
        // account the order lacks is still taken from the first payment.
        QTest::newRow("the order's own method wins") << QByteArray(R"({"payment_method": "Bank",
                              "payments": [{"payment_method": "Cash", "financial_account_id": "7"}]})")
                                                     << "payment"
                                                     << "Bank/7";
        // The mirror case: the account comes from the order, and the method is missing in both
        // places, so it shows as a dash.
        QTest::newRow("the order's own account wins")
            << QByteArray(R"({"financial_account_id": 2, "payments": [{"financial_account_id": 7}]})")
            << "payment"
            << "-/2";
        QTest::newRow("empty payments: none") << QByteArray(R"({"payments": []})") << "payment"
                                              << "-/-";
        // Null is accepted as no payments, but a map in the same place fails the read, as a row of
        // wrongKindsFailTheRead_data shows.
        QTest::newRow("null payments: none") << QByteArray(R"({"payments": null})") << "payment"
                                             << "-/-";
        QTest::newRow("payment account not a number: none")
            << QByteArray(R"({"payments": [{"financial_account_id": "seven"}]})") << "payment"
            << "-/-";

        // The display id.
        QTest::newRow("no number: the id") << QByteArray(R"({"id": 42})") << "displayId"
                                           << "#42";
        QTest::newRow("number as text") << QByteArray(R"({"id": 42, "order_number": "17"})") << "displayId"
                                        << "#17";
        // Text that is no whole number leaves orderNumber empty, and the display id then uses the
        // id 42.
        QTest::newRow("number text that is no number: the id")
            << QByteArray(R"({"id": 42, "order_number": "A-17"})") << "displayId"
            << "#42";
        // JSON keeps 17.0 as a decimal, and a decimal is not accepted as an order number even when
        // its fraction is zero.
        QTest::newRow("number with a decimal point: the id")
            << QByteArray(R"({"id": 42, "order_number": 17.0})") << "displayId"
            << "#42";

        // Whole numbers keep the integer / decimal distinction.
        QTest::newRow("id 12.0 is no integer") << QByteArray(R"({"id": 12.0})") << "id"
                                               << "0";
        QTest::newRow("id as text") << QByteArray(R"({"id": "12"})") << "id"
                                    << "12";
        // Blanks around the digits are ignored, so " 12 " reads as 12.
        QTest::newRow("id text with blanks") << QByteArray(R"({"id": " 12 "})") << "id"
                                             << "12";
        // Decimal text is not cut down to 12. It counts as no whole number and gives the fallback
        // 0.
        QTest::newRow("id decimal text") << QByteArray(R"({"id": "12.5"})") << "id"
                                         << "0";
        QTest::newRow("id boolean") << QByteArray(R"({"id": true})") << "id"
                                    << "0";
        QTest::newRow("days overdue as text") << QByteArray(R"({"days_overdue": "5"})") << "daysOverdue"
                                              << "5";
        // The same rule as for the id, but this field is optional, so a rejected value leaves it
        // empty rather than 0.
        QTest::newRow("tax rate decimal: none") << QByteArray(R"({"tax_rate_id": 3.0})") << "taxRateId"
                                                << "-";

        // The two flags compare differently.
        QTest::newRow("free 1") << QByteArray(R"({"is_free_benefit": 1})") << "free"
                                << "true";
        QTest::newRow("free true") << QByteArray(R"({"is_free_benefit": true})") << "free"
                                   << "true";
        // Text does not set this flag, whether "1" or "true". Only the number 1 and the boolean
        // true do so among these rows, which is stricter than the fabric flag below.
        QTest::newRow("free text 1") << QByteArray(R"({"is_free_benefit": "1"})") << "free"
                                     << "false";
        QTest::newRow("free text true") << QByteArray(R"({"is_free_benefit": "true"})") << "free"
                                        << "false";
        QTest::newRow("free 0") << QByteArray(R"({"is_free_benefit": 0})") << "free"
                                << "false";
        QTest::newRow("fabric 1") << QByteArray(R"({"is_customer_fabric": 1})") << "fabric"
                                  << "true";
        // Here the texts "1" and "true" count as well as the number and the boolean. Sharing one
        // helper between the two flags would break one group of rows.
        QTest::newRow("fabric text 1") << QByteArray(R"({"is_customer_fabric": "1"})") << "fabric"
                                       << "true";
        QTest::newRow("fabric true") << QByteArray(R"({"is_customer_fabric": true})") << "fabric"
                                     << "true";
        QTest::newRow("fabric text true") << QByteArray(R"({"is_customer_fabric": "true"})") << "fabric"
                                          << "true";
        QTest::newRow("fabric 0") << QByteArray(R"({"is_customer_fabric": 0})") << "fabric"
                                  << "false";
        QTest::newRow("fabric null") << QByteArray(R"({"is_customer_fabric": null})") << "fabric"
                                     << "false";
        // The decimal 1.0 is not taken as the number 1, in line with the rule for whole numbers
        // above.
        QTest::newRow("fabric 1.0") << QByteArray(R"({"is_customer_fabric": 1.0})") << "fabric"
                                    << "false";

        // Lists of another kind read as empty.
        QTest::newRow("items given as a map") << QByteArray(R"({"dalab_items": {"id": 1}})") << "items"
                                              << "0";
        // The leniency covers the list as a whole. Once it is a list, an element of the wrong kind
        // inside it fails the read.
        QTest::newRow("photos given as text") << QByteArray(R"({"photos": "a.jpg"})") << "photos"
                                              << "0";

        // Materials.
        QTest::newRow("material without its item") << QByteArray(R"({"inventory_item_id": 9})") << "material"
                                                   << "9/Unknown Item";
        QTest::newRow("material item null") << QByteArray(R"({"inventory_item": null})") << "material"
                                            << "-/Unknown Item";
        QTest::newRow("material id as text") << QByteArray(R"({"inventory_item_id": "9",
                                                            "inventory_item": {"name": "Maro"}})")
                                             << "material"
                                             << "9/Maro";
        // Unusable text leaves the id empty, whereas a decimal such as 9.5 or a boolean in the
        // same key throws.
        QTest::newRow("material id text that is no number")
            << QByteArray(R"({"inventory_item_id": "abc"})") << "material"
            << "-/Unknown Item";

        // Defaults of texts.
        QTest::newRow("no status") << QByteArray(R"({"id": 1})") << "status"
                                   << "Macluumaad Sugaha";
        // Null gives the default just as a missing key does, but a number or a map as status
        // throws.
        QTest::newRow("null status") << QByteArray(R"({"status": null})") << "status"
                                     << "Macluumaad Sugaha";
        QTest::newRow("no order type") << QByteArray(R"({"id": 1})") << "orderType"
                                       << "customer";
        // A branch map without a name is accepted and leaves branchName empty. A name of the wrong
        // kind is not.
        QTest::newRow("branch without a name") << QByteArray(R"({"branch": {"id": 2}})") << "branchName"
                                               << "-";
    }
    // Reads the row's map, turns the chosen value into text and compares once at the end. A field
    // name that matches no branch leaves the text empty, and the row then fails because no row
    // expects an empty text.
    void readsLeniently() {
        QFETCH(QByteArray, map);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const Json value = orderJson(map.constData());
        // The dash keeps an empty optional apart from a real 0. It works for numbers only, so the
        // text optionals below use value_or with the same dash.
        const auto opt = [](const auto &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        QString actual;
        // These three values belong to the nested records, so the row's map is read as an item or
        // a material itself. For the remaining fields the map is a whole order.
        if (field == u"material" || field == u"fabric" || field == u"photos") {
            if (field == u"material") {
                const OrderItemInventory usage = OrderItemInventory::fromJson(value);
                actual = opt(usage.inventoryItemId) + "/" + usage.itemName;
            } else {
                const OrderItem item = OrderItem::fromJson(value);
                actual = field == u"fabric" ? QString(item.isCustomerFabric ? "true" : "false")
                                            : QString::number(item.photos.size());
            }
        } else {
            const OrderGroup order = OrderGroup::fromJson(value);
            if (field == u"due")
                actual = order.due.text();
            else if (field == u"total+paid")
                actual = (order.totalPrice + order.paid).text();
            else if (field == u"payment")
                actual = order.paymentMethod.value_or("-") + "/" + opt(order.financialAccountId);
            else if (field == u"displayId")
                actual = order.displayId();
            else if (field == u"id")
                actual = QString::number(order.id);
            else if (field == u"daysOverdue")
                actual = QString::number(order.daysOverdue);
            else if (field == u"taxRateId")
                actual = opt(order.taxRateId);
            else if (field == u"free")
                actual = order.isFreeBenefit ? "true" : "false";
            else if (field == u"items")
                actual = QString::number(order.items.size());
            else if (field == u"status")
                actual = order.status;
            else if (field == u"orderType")
                actual = order.orderType;
            else if (field == u"branchName")
                actual = order.branchName.value_or("-");
        }
        QCOMPARE(actual, expected);
    }

    // A value of a plainly wrong kind fails the whole read; odd numbers never do.
    void wrongKindsFailTheRead_data() {
        // There is no expected column, because every row has the same outcome, a ReplyShapeError.
        // Each map holds a single defect, so the exception can be put down to it.
        QTest::addColumn<QByteArray>("map");
        // Numbers are not turned into text, so the 3 is neither stored as "3" nor replaced by the
        // default status.
        QTest::newRow("status a number") << QByteArray(R"({"status": 3})");
        QTest::newRow("status a map") << QByteArray(R"({"status": {"name": "x"}})");
        QTest::newRow("needed date a number") << QByteArray(R"({"needed_date": 20240501})");
        QTest::newRow("created at a boolean") << QByteArray(R"({"created_at": true})");
        QTest::newRow("order notes a list") << QByteArray(R"({"order_notes": ["a"]})");
        QTest::newRow("payment due date a number") << QByteArray(R"({"payment_due_date": 1})");
        QTest::newRow("order type a number") << QByteArray(R"({"order_type": 1})");
        QTest::newRow("payment method a number") << QByteArray(R"({"payment_method": 2})");
        // A customer has to be a map when it is sent as more than null or absent. Here the text
        // can't stand in for the record.
        QTest::newRow("customer a text") << QByteArray(R"({"customer": "Xaliimo"})");
        QTest::newRow("customer id as text (the customer record's rule)")
            << QByteArray(R"({"customer": {"id": "201"}})");
        QTest::newRow("branch a text") << QByteArray(R"({"branch": "Waaberi"})");
        QTest::newRow("branch name a number") << QByteArray(R"({"branch": {"name": 11}})");
        // Stricter than dalab_items, where a map in place of the list reads as empty.
        QTest::newRow("payments a map") << QByteArray(R"({"payments": {"payment_method": "Cash"}})");
        QTest::newRow("first payment not a map") << QByteArray(R"({"payments": ["Cash"]})");
        QTest::newRow("first payment's method a number")
            << QByteArray(R"({"payments": [{"payment_method": 5}]})");
        // The counterpart of the row "items given as a map": the list is of the right kind, so its
        // elements are read, and the number 1 can't be read as an item.
        QTest::newRow("an item not a map") << QByteArray(R"({"dalab_items": [1]})");
        QTest::newRow("wearer name a number") << QByteArray(R"({"dalab_items": [{"wearer_name": 1}]})");
        QTest::newRow("details a map") << QByteArray(R"({"dalab_items": [{"details": {}}]})");
        QTest::newRow("fabric notes a number") << QByteArray(R"({"dalab_items": [{"fabric_notes": 1}]})");
        QTest::newRow("product a list") << QByteArray(R"({"dalab_items": [{"product": []}]})");
        // The product's own id refuses numeric text, as the customer's does, although the order's
        // id takes "12" and a material's id takes "9".
        QTest::newRow("product id as text") << QByteArray(R"({"dalab_items": [{"product": {"id": "4"}}]})");
        QTest::newRow("a photo not a map") << QByteArray(R"({"dalab_items": [{"photos": ["a.jpg"]}]})");
        QTest::newRow("photo path a number")
            << QByteArray(R"({"dalab_items": [{"photos": [{"photo_path": 1}]}]})");
        QTest::newRow("a material not a map")
            << QByteArray(R"({"dalab_items": [{"inventory_usages": [2]}]})");
        QTest::newRow("material item a text")
            << QByteArray(R"({"dalab_items": [{"inventory_usages": [{"inventory_item": "Maro"}]}]})");
        QTest::newRow("material name a number")
            << QByteArray(R"({"dalab_items": [{"inventory_usages": [{"inventory_item": {"name": 1}}]}]})");
        // A decimal throws for this id, while a decimal tax_rate_id just reads as none. The two
        // optional ids therefore can't share one reading rule.
        QTest::newRow("material id a decimal")
            << QByteArray(R"({"dalab_items": [{"inventory_usages": [{"inventory_item_id": 9.5}]}]})");
        QTest::newRow("material id a boolean")
            << QByteArray(R"({"dalab_items": [{"inventory_usages": [{"inventory_item_id": true}]}]})");
        // The outermost value is checked too: a list is refused, while an empty map gives an order
        // full of fallbacks.
        QTest::newRow("the order not a map") << QByteArray(R"([1, 2])");
    }
    // The check passes only for ReplyShapeError or a type derived from it, so a different
    // exception escaping from the read fails the row.
    void wrongKindsFailTheRead() {
        QFETCH(QByteArray, map);
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, OrderGroup::fromJson(orderJson(map.constData())));
    }

    // Puts an unusable value into many number fields at once and expects fallbacks instead of an
    // exception. The material id is not part of this, since a decimal or a boolean there does
    // throw.
    void oddNumbersNeverFail() {
        const Json odd = orderJson(R"({"id": null, "customer_id": [], "branch_id": {}, "subtotal": "1e999",
            "discount": "-", "total_price": false, "paid": "NaN", "vat_amount": "12,5",
            "days_overdue": 1.5, "order_number": {}, "tax_rate_id": "x",
            "dalab_items": [{"price": [], "quantity": "2.0", "product_id": 18446744073709551615}]})");
        const OrderGroup order = OrderGroup::fromJson(odd);
        // "1e999" is far beyond what an amount can hold and reads as zero, not as a huge or capped
        // value.
        QCOMPARE(order.subtotal, Money());
        QCOMPARE(order.paid, Money());
        // A comma is not accepted as the decimal sign, so "12,5" gives zero rather than 12.50 or
        // 125.00.
        QCOMPARE(order.vatAmount, Money());
        // The 1.5 is neither rounded nor cut to 1. It is refused as a whole number and gives 0.
        QCOMPARE(order.daysOverdue, 0);
        QCOMPARE(order.orderNumber, std::nullopt);
        // The text "2.0" is refused as well, so the quantity is 0 and not 2.
        QCOMPARE(order.items.first().quantity, 0);
        QCOMPARE(order.items.first().price, Money());
        // The sent value is 2^64 - 1, above the signed 64-bit maximum. A plain conversion to a
        // signed type would turn it into -1, which this check rules out. The exact result is left
        // open.
        QVERIFY(order.items.first().productId > 0);
        // No due is sent, so it is computed from a total of false and a paid amount of "NaN", both
        // read as zero: 0 - 0 = 0.
        QCOMPARE(order.due, Money());
    }

    // Compares the list as a whole, so a changed text, an added status or a different order fails.
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    void theFiveStatusesInTheirOrder() {
        QCOMPARE(order_status::all(), (QList<QString>{"Diyaar u ah Jarjarid", "Gacanta lagu hayaa",
                                                      "Diyaar u ah Qaadasho", "Dhamaaday", "La Joojiyay"}));
    }
};

// The moc include has to stay below the class. Q_OBJECT is used in a source file here, so the
// generated meta-object code is compiled as part of it and needs the full class definition first.
QUORVANE_TEST(TestOrder)
#include "test_order.moc"
