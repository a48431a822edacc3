// The stock item record as order lines and drafts read it: lenient numbers, strict texts, the group
// read only from a map, and the six plain fields written back under the keys it reads.
#include "core/reply_shape_error.h"
#include "data/inventory/inventory_item.h"
#include "strict_json.h"
#include "test_main.h"

#include <QTest>

using testing::jsonBytes;
using testing::jsonOf;

class TestInventoryItem : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a map as text and its expected reading. Keys left out of a map fall back to 0
    // or an empty text.
    void reading_data() {
        QTest::addColumn<QString>("map");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("onHand");
        QTest::addColumn<QString>("group"); // "-": none
        QTest::newRow("plain") << R"({"id": 5, "name": "Maro", "unit": "yard", "quantity_on_hand": 40})"
                               << 5ll << "Maro" << 40.0 << "-";
        QTest::newRow("numeric texts")
            << R"({"id": " 12 ", "name": null, "quantity_on_hand": "4.5"})" << 12ll << "" << 4.5 << "-";
        // Neither value counts as a number here: 1.5 is not cut to 1, and true is not taken as 1.
        // A category given as text yields no group.
        QTest::newRow("decimal id, boolean stock")
            << R"({"id": 1.5, "quantity_on_hand": true, "category": "Dhar"})" << 0ll << "" << 0.0 << "-";
        QTest::newRow("group with a number for a name")
            << R"({"id": 2, "category": {"id": "3", "name": 12}})" << 2ll << "" << 0.0 << "12";
        // A group map without a name still makes a group, with a fixed placeholder for its name.
        QTest::newRow("group without a name")
            << R"({"category": {"id": 3}})" << 0ll << "" << 0.0 << "Magac La'aan";
    }
    void reading() {
        QFETCH(QString, map);
        const InventoryItem item = InventoryItem::fromJson(jsonOf(map.toUtf8()));
        QTEST(item.id, "id");
        QTEST(item.name, "name");
        QTEST(item.quantityOnHand, "onHand");
        QTEST(item.category ? item.category->name : QStringLiteral("-"), "group");
    }

    // Texts are strict where numbers are lenient: a null name reads as empty, but a number or a
    // list in a text field throws.
    void wrongKindsFail_data() {
        QTest::addColumn<QString>("map");
        QTest::newRow("name a number") << R"({"name": 5})";
        QTest::newRow("unit a list") << R"({"unit": []})";
        QTest::newRow("not a map") << R"([1])";
    }
    void wrongKindsFail() {
        QFETCH(QString, map);
        QVERIFY_THROWS_EXCEPTION(ReplyShapeError, InventoryItem::fromJson(jsonOf(map.toUtf8())));
    }

    void writtenBackAndCompared() {
        InventoryItem item;
        item.id = 5;
        item.businessId = 3;
        item.branchId = 11;
        item.name = QStringLiteral("Maro");
        item.unit = QStringLiteral("yard");
        item.quantityOnHand = 40;
        // The stock is a double and is therefore written as 40.0. The category is not written.
        QCOMPARE(jsonBytes(item.toJson()),
                 QByteArray(R"({"id":5,"business_id":3,"branch_id":11,"name":"Maro",)"
                            R"("unit":"yard","quantity_on_hand":40.0})"));
        QVERIFY(InventoryItem::fromJson(item.toJson()) == item);
        InventoryItem elsewhere = item;
        elsewhere.branchId = 12;
        elsewhere.unit = QStringLiteral("mitir");
        // Branch and unit do not take part in the comparison, so the same material seen from
        // another branch counts as equal.
        QVERIFY(elsewhere == item);
        // The stock on hand does take part: 39 against 40 makes the items differ.
        elsewhere.quantityOnHand = 39;
        QVERIFY(!(elsewhere == item));
    }
};

QUORVANE_TEST(TestInventoryItem)
#include "test_inventory_item.moc"
