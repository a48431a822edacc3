// The order being entered: totals and the free-order rules, the setters' number reading and tax
// choice, lines kept by their line id, an order loaded for editing with its fallbacks, and the draft
// written out and read back (what a failing key keeps).
#include "core/format.h"
#include "data/orders/create_order_provider.h"
#include "data/orders/tax_rate.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QTest>

using testing::jsonBytes;
using testing::jsonOf;

namespace {

// Bad text here is a mistake in the test itself, so it aborts with the text shown instead of
// letting a discarded value run on into the provider.
Json entryJson(const char *text) {
    Json parsed = jsonOf(text);
    if (parsed.is_discarded())
        qFatal("bad JSON in test: %s", text);
    return parsed;
}

// No service id, wearer or materials are set, so two calls with the same arguments give lines with
// equal contents; linesByLineId depends on that.
NewOrderItem garment(qint64 productId, double price, qint64 quantity) {
    NewOrderItem line;
    line.product.id = productId;
    line.product.name = QStringLiteral("Khamiis");
    line.product.isActive = true;
    line.price = Money::of(price);
    line.quantity = quantity;
    return line;
}

// Address and opening balance are filled in so that draftRoundTrip can show they are left out of
// the draft.
Customer entryCustomer() {
    Customer customer;
    customer.id = 201;
    customer.businessId = 3;
    customer.branchId = 11;
    customer.name = QStringLiteral("Xaliimo Cabdi");
    customer.phone = QStringLiteral("252615550101");
    customer.address = QStringLiteral("Hargeysa");
    customer.openingBalance = Money::fromCents(15000);
    return customer;
}

// One rate as decimal text, one as text that is no number and one as a JSON number. Id 3 stays in
// the list but counts as 0 %. Id 9 is missing on purpose for the row that picks an unknown rate.
const QList<TaxRate> entryTaxRates = TaxRate::readAll(Json::array(
    {Json{{"id", 2}, {"name", "VAT"}, {"rate", "10.00"}}, Json{{"id", 3}, {"name", "Odd"}, {"rate", "ten"}},
     Json{{"id", 4}, {"name", "Whole"}, {"rate", 15}}}));

// The worked example: 2 x 10.00 and 1 x 5.00 at 10 % with a discount of 2.50.
void fillWorkedExample(CreateOrderProvider &provider) {
    // The lines add up to 20.00 + 5.00 = 25.00, and 10 % of that is 2.50. The discount is not set
    // here, so a test that wants it calls setDiscount itself; without it the total is 27.50.
    provider.addItem(garment(4, 10, 2));
    provider.addItem(garment(5, 5, 1));
    provider.setTax(2, entryTaxRates);
}

// An order being edited as the service sends it.
const char *const editedOrderText = R"({
  "id": 541, "order_number": 1041, "customer_id": 201, "branch_id": 11,
  "subtotal": "120.00", "discount": 5, "total_price": 121, "paid": "40", "vat_amount": "6.00",
  "status": "Gacanta lagu hayaa", "needed_date": "2024-05-01T00:00:00.000000Z",
  "created_at": "2024-04-20T09:30:00.000000Z", "tax_rate_id": 2, "order_notes": "Dhaqso",
  "order_type": "staff", "is_free_benefit": false, "financial_account_id": 7,
  "dalab_items": [
    {"id": 9001, "product_id": 4, "wearer_name": "Xaliimo", "price": "60.00", "quantity": 2,
     "details": "Gacmo dheer", "is_customer_fabric": 1, "fabric_notes": "Buluug",
     "product": {"id": 4, "name": "Khamiis", "is_active": 1, "consumables_cost": "1.25"},
     "photos": [{"photo_type": "fabric", "photo_path": "orders/a.jpg"}],
     "inventory_usages": [{"inventory_item_id": "12", "quantity_used": "2.5",
                           "inventory_item": {"id": 12, "name": "Maro cad"}},
                          {"quantity_used": 1}]},
    {"id": 9002, "product_id": 8, "price": 0, "quantity": 1}
  ]
})";

} // namespace

class TestCreateOrderProvider : public QObject {
    Q_OBJECT

private slots:
    // Tax on the subtotal before the discount; free orders are worth nothing and take no payment.
    void totals_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("freeBenefit");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("due");
        // 25.00 + 2.50 tax - 2.50 discount = 25.00, and 5.00 paid leaves 20.00. Taxing after the
        // discount would give 2.25 and a total of 24.75, so the row tells the two orders of
        // calculation apart.
        QTest::newRow("customer") << "customer" << false << 25.0 << 2.5 << 25.0 << 5.0 << 20.0;
        // Staff orders are charged like any other until the free benefit is switched on; sadaqo
        // below is free without the flag.
        QTest::newRow("staff, paying") << "staff" << false << 25.0 << 2.5 << 25.0 << 5.0 << 20.0;
        QTest::newRow("sadaqo") << "sadaqo" << false << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("staff, free") << "staff" << true << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void totals() {
        QFETCH(QString, type);
        QFETCH(bool, freeBenefit);
        testing::SessionBound<CreateOrderProvider> provider;
        fillWorkedExample(provider);
        // Type and flag are set before the money, so the zeros of the free rows show that a
        // discount, a payment and an account entered on an order that is already free have no
        // effect.
        provider.setOrderType(type);
        provider.setIsFreeBenefit(freeBenefit);
        provider.setDiscount(QStringLiteral("2.50"));
        // The blanks are part of the test: amounts are read with the space around them ignored.
        provider.setPaid(QStringLiteral(" 5 "));
        provider.setFinancialAccount(7);
        QTEST(provider.subtotal().toDouble(), "subtotal");
        QTEST(provider.taxAmount().toDouble(), "tax");
        QTEST(provider.total().toDouble(), "total");
        QTEST(provider.paid().toDouble(), "paid");
        QTEST(provider.due().toDouble(), "due");
        QCOMPARE(provider.financialAccountId().has_value(), !provider.isFreeOrder());
    }

    // What a change of type clears, and that nothing comes back when it is changed again.
    void typeChangesClearPaymentForGood() {
        testing::SessionBound<CreateOrderProvider> provider;
        fillWorkedExample(provider);
        provider.setPaid(QStringLiteral("5"));
        provider.setDiscount(QStringLiteral("1"));
        provider.setFinancialAccount(7);

        // Staff alone doesn't make an order free, so payment, discount and account outlive this
        // change. The flag below is what clears them.
        provider.setOrderType(QStringLiteral("staff"));
        QCOMPARE(provider.paid().toDouble(), 5.0);
        QCOMPARE(provider.discount().toDouble(), 1.0);
        QCOMPARE(provider.financialAccountId(), std::optional<qint64>(7));
        provider.setIsFreeBenefit(true);
        QCOMPARE(provider.paid().toDouble(), 0.0);
        QCOMPARE(provider.discount().toDouble(), 0.0);
        QVERIFY(!provider.financialAccountId());
        // The amounts were cleared, not hidden, so ending the free state leaves them at zero until
        // someone enters them again.
        provider.setIsFreeBenefit(false);
        QCOMPARE(provider.paid().toDouble(), 0.0);
        QVERIFY(!provider.financialAccountId());

        provider.setPaid(QStringLiteral("3"));
        provider.setIsFreeBenefit(true);
        // Leaving the staff type also drops the free flag. If it stayed set, a later return to
        // staff could make the order free without anyone choosing that.
        provider.setOrderType(QStringLiteral("customer"));
        QVERIFY(!provider.isFreeBenefit());
        QCOMPARE(provider.paid().toDouble(), 0.0);

        provider.setPaid(QStringLiteral("4"));
        provider.setOrderType(QStringLiteral("sadaqo"));
        QCOMPARE(provider.paid().toDouble(), 0.0);
        provider.setOrderType(QStringLiteral("customer"));
        QCOMPARE(provider.paid().toDouble(), 0.0);
        // 25.00 + 2.50 tax with no discount. The 1.00 entered at the start was cleared by the
        // first free state; had it come back, the total would be 26.50.
        QCOMPARE(provider.total().toDouble(), 27.5);
    }

    void numbersAndTaxRates_data() {
        QTest::addColumn<QString>("paidText");
        QTest::addColumn<double>("paid");
        QTest::addColumn<int>("taxId"); // 0: none
        QTest::addColumn<double>("rate");
        QTest::newRow("decimal with blanks, text rate") << " 12.5 " << 12.5 << 2 << 10.0;
        // Text has to be a number as a whole: "12abc" gives 0, not 12. Rate 3 is found, but its
        // "ten" counts as 0 %.
        QTest::newRow("not a number, rate not a number") << "12abc" << 0.0 << 3 << 0.0;
        QTest::newRow("empty, numeric rate") << "" << 0.0 << 4 << 15.0;
        // A negative amount is taken as it is. The unknown id 9 stays the chosen id even though no
        // rate is found for it, so id and rate can disagree.
        QTest::newRow("negative, id no map holds") << "-3" << -3.0 << 9 << 0.0;
        // QString reads "inf" as an infinite double, which the provider turns into 0 so that it
        // can't spread through the totals.
        QTest::newRow("infinite, no id") << "inf" << 0.0 << 0 << 0.0;
    }
    void numbersAndTaxRates() {
        QFETCH(QString, paidText);
        QFETCH(int, taxId);
        testing::SessionBound<CreateOrderProvider> provider;
        // Starts from 15 %, so an expected rate of 0 proves that the second setTax resets the rate
        // instead of leaving the former one in place.
        provider.setTax(4, entryTaxRates);
        provider.setPaid(paidText);
        provider.setTax(taxId ? std::optional<qint64>(taxId) : std::nullopt, entryTaxRates);
        QTEST(provider.paid().toDouble(), "paid");
        QTEST(provider.taxRate(), "rate");
        QCOMPARE(provider.taxRateId(), taxId ? std::optional<qint64>(taxId) : std::nullopt);
    }

    // The money rules in cents: paying exactly the total shown leaves nothing due (not "-0.00"), and
    // a cent more is more than the total.
    void exactPaymentsLeaveNothingDue_data() {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("total");
        // Binary doubles can't hold most decimal amounts exactly, but cents can: 110 + 660 = 770.
        // The prices in these rows would leave tiny remainders if they were summed or taxed as
        // doubles without rounding.
        QTest::newRow("1.10 + 6.60") << QList<double>{1.10, 6.60} << "0"
                                     << "7.70";
        // 5 % of 19.99 is 0.9995, rounded to 1.00, so the total is 20.99.
        QTest::newRow("19.99 at 5 %") << QList<double>{19.99} << "5"
                                      << "20.99";
        // 7.5 % of 45.00 is exactly 3.375, a half cent, which is rounded up to 3.38.
        QTest::newRow("45.00 at 7.5 %") << QList<double>{45.00} << "7.5"
                                        << "48.38";
        QTest::newRow("3 x 0.10 + 0.20") << QList<double>{0.10, 0.10, 0.10, 0.20} << "0"
                                         << "0.50";
    }
    void exactPaymentsLeaveNothingDue() {
        QFETCH(QList<double>, prices);
        QFETCH(QString, rate);
        QFETCH(QString, total);
        testing::SessionBound<CreateOrderProvider> provider;
        for (double price : prices)
            provider.addItem(garment(4, price, 1));
        provider.setTax(9,
                        {TaxRate::fromJson(Json{{"id", 9}, {"name", "Tax"}, {"rate", rate.toStdString()}})});
        // The payment is the very text the total is expected to show, as if the user had copied it
        // from the screen.
        provider.setPaid(total);
        QCOMPARE(format::money(provider.total()), QStringLiteral("$") + total);
        QCOMPARE(provider.paid(), provider.total());
        QVERIFY(provider.due().isZero());
        // The text is compared as well because a negative zero equals 0.0 as a number and would
        // only show up as a minus sign.
        QCOMPARE(format::money(provider.due()), QStringLiteral("$0.00"));
        QVERIFY(provider.exportDraft()["summary_due"] == Json(0.0));
        QVERIFY(provider.exportDraft()["summary_total"] == Json(total.toDouble()));
        // Builds a payment one cent above the total as whole cents with an exponent: a total of
        // 7.70 gives "771e-2", read as 7.71. No double arithmetic is needed to write it.
        provider.setPaid(QString::number(provider.total().cents() + 1) + QStringLiteral("e-2"));
        QVERIFY(provider.paid() > provider.total());
        // An overpayment is shown as a negative amount due, not cut off at zero, with the minus
        // sign after the currency sign.
        QCOMPARE(format::money(provider.due()), QStringLiteral("$-0.01"));
    }

    // One rule for a tax rate's id, for the drop-down and for setTax alike.
    void taxRateIdsFollowOneRule_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<bool>("isId");
        QTest::addColumn<qint64>("value");
        QTest::newRow("number") << QByteArray("4") << true << qint64(4);
        QTest::newRow("numeric text") << QByteArray("\"4\"") << true << qint64(4);
        QTest::newRow("numeric text, blanks") << QByteArray("\" 4 \"") << true << qint64(4);
        // A whole value counts however it is written, so 4.0 is id 4, while 4.5 is no id at all
        // and is not rounded.
        QTest::newRow("whole decimal") << QByteArray("4.0") << true << qint64(4);
        QTest::newRow("fraction") << QByteArray("4.5") << false << qint64(0);
        QTest::newRow("text") << QByteArray("\"four\"") << false << qint64(0);
        QTest::newRow("null") << QByteArray("null") << false << qint64(0);
    }
    void taxRateIdsFollowOneRule() {
        QFETCH(QByteArray, id);
        QFETCH(bool, isId);
        QFETCH(qint64, value);
        // The id column holds JSON text, so the row decides whether the id arrives as a number, a
        // string or null. The rest of the map stays the same.
        const Json rate{{"id", jsonOf(id)}, {"name", "Gobolka"}, {"rate", "7.5"}};
        const std::optional<qint64> read = TaxRate::fromJson(rate).id;
        QCOMPARE(read.has_value(), isId);
        testing::SessionBound<CreateOrderProvider> provider;
        provider.setTax(4, TaxRate::readAll(Json::array({rate})));
        // A rate without a readable id can't be matched by setTax(4), so it gives 0 even though
        // its 7.5 could be read.
        QCOMPARE(provider.taxRate(), isId && value == 4 ? 7.5 : 0.0);
        if (isId)
            QCOMPARE(*read, value);
    }

    // Materials come from a branch's stock: another branch drops them from every line (and says how
    // many lines lost some); the same branch again keeps them.
    void anotherBranchDropsTheLinesMaterials() {
        testing::SessionBound<CreateOrderProvider> provider;
        // The branch is chosen before any line is added, so the materials below belong to branch
        // 11's stock and the next setBranch(11) is a repeat.
        provider.setBranch(11);
        NewOrderItem shirt = garment(4, 10, 1);
        NewOrderInventoryUsage cloth;
        cloth.item.id = 31;
        cloth.quantityUsed = 2.5;
        shirt.inventoryUsage = {cloth};
        provider.addItem(shirt);
        // A line without materials between two that have some. The change of branch must report 2,
        // the lines that lost something, and not 3, the lines it went through.
        provider.addItem(garment(5, 7, 1));
        provider.addItem(shirt);
        QCOMPARE(provider.setBranch(11), 0);
        QCOMPARE(provider.items().at(0).inventoryUsage.size(), 1);
        // Created after the setup, so only the signals of the change to branch 12 are counted.
        // Clearing several lines and setting the branch must reach listeners as a single change.
        QSignalSpy changed(&provider, &CreateOrderProvider::changed);
        QCOMPARE(provider.setBranch(12), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(provider.branchId(), std::optional<qint64>(12));
        for (const NewOrderItem &line : provider.items())
            QVERIFY(line.inventoryUsage.isEmpty());
        // Only the materials go; the lines themselves stay in the order.
        QCOMPARE(provider.items().size(), 3);
    }

    // Lines are told apart by their line id, never by their values; a replaced line keeps its id.
    void linesByLineId() {
        testing::SessionBound<CreateOrderProvider> provider;
        // Two lines with the same contents, so that only their line ids can tell them apart.
        provider.addItem(garment(4, 10, 1));
        provider.addItem(garment(4, 10, 1));
        provider.addItem(garment(5, 7, 1));
        const quint64 first = provider.items().at(0).lineId;
        const quint64 second = provider.items().at(1).lineId;
        QVERIFY(first != 0 && second != 0 && first != second);

        QSignalSpy changed(&provider, &CreateOrderProvider::changed);
        // An index past the end or below zero is ignored: no line changes and no signal is sent.
        provider.updateItem(5, garment(9, 1, 1));
        provider.updateItem(-1, garment(9, 1, 1));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(provider.items().size(), 3);

        // Replacing goes by index, removing by line id. The new garment takes over the id of the
        // line it replaces, so anything holding that id still finds the line.
        provider.updateItem(1, garment(6, 12, 3));
        QCOMPARE(provider.items().at(1).lineId, second);
        QCOMPARE(provider.items().at(1).product.id, 6);
        // Must remove the first garment alone. The replaced line then moves up to index 0, still
        // under its own id.
        provider.removeItem(first);
        QCOMPARE(provider.items().size(), 2);
        QCOMPARE(provider.items().at(0).lineId, second);
        // One signal for the update and one for the removal; the two ignored calls added none.
        QCOMPARE(changed.count(), 2);
    }

    void loadsAnOrderForEditing() {
        testing::SessionBound<CreateOrderProvider> provider;
        // A line left from earlier entry. Loading replaces the lines, so the count below is 2 and
        // not 3.
        provider.addItem(garment(1, 1, 1));
        provider.loadOrderForEdit(OrderGroup::fromJson(entryJson(editedOrderText)));
        QCOMPARE(provider.editingOrderId(), std::optional<qint64>(541));
        // Without a customer map: a record of the order's customer id and branch.
        QCOMPARE(provider.customer()->id, 201);
        // The order carries only the customer's id, so the name is made up from it; the phone
        // stays empty instead of unknown text being invented.
        QCOMPARE(provider.customer()->name, QString("Macmiil #201"));
        QCOMPARE(provider.customer()->branchId, std::optional<qint64>(11));
        QCOMPARE(provider.customer()->phone, QString());
        QCOMPARE(provider.branchId(), std::optional<qint64>(11));
        QCOMPARE(provider.paid().toDouble(), 40.0);
        QCOMPARE(provider.discount().toDouble(), 5.0);
        QCOMPARE(provider.taxRateId(), std::optional<qint64>(2));
        // No list of rates is passed in, so the rate is worked out from the order: 6.00 of VAT on
        // 120.00 is 5 %. The id 2 is kept beside it, although entryTaxRates has 10 % under that
        // id.
        QCOMPARE(provider.taxRate(), 5.0);
        QCOMPARE(provider.status(), std::optional<QString>("Gacanta lagu hayaa"));
        QCOMPARE(provider.orderType(), QString("staff"));
        QCOMPARE(provider.financialAccountId(), std::optional<qint64>(7));
        QCOMPARE(provider.createdAt(), std::optional<QString>("2024-04-20T09:30:00.000000Z"));
        // The needed date is cut down to its day, while the creation time above keeps its full
        // text.
        QCOMPARE(provider.neededDate(), std::optional<QString>("2024-05-01"));

        QCOMPARE(provider.items().size(), 2);
        const NewOrderItem &line = provider.items().at(0);
        QCOMPARE(line.id, std::optional<qint64>(9001));
        QCOMPARE(line.product.name, QString("Khamiis"));
        QCOMPARE(line.price, Money::fromCents(6000));
        QCOMPARE(line.quantity, 2);
        QVERIFY(line.isCustomerFabric);
        QCOMPARE(line.existingPhotos.size(), 1);
        // Photos already stored with the order go into existingPhotos. fabricImage stays empty
        // because it is for a picture picked on this device.
        QVERIFY(!line.fabricImage);
        QCOMPARE(line.inventoryUsage.size(), 2);
        QCOMPARE(line.inventoryUsage.at(0).item.id, 12);
        QCOMPARE(line.inventoryUsage.at(0).item.name, QString("Maro cad"));
        QCOMPARE(line.inventoryUsage.at(0).item.unit, QString("N/A"));
        // The order doesn't say how much is in stock, so the quantity used, 2.5, stands in for the
        // quantity on hand.
        QCOMPARE(line.inventoryUsage.at(0).item.quantityOnHand, 2.5);
        QCOMPARE(line.inventoryUsage.at(0).quantityUsed, 2.5);
        // A usage without an item is kept with id 0 and a placeholder name, so its quantity isn't
        // lost without a trace.
        QCOMPARE(line.inventoryUsage.at(1).item.id, 0);
        QCOMPARE(line.inventoryUsage.at(1).item.name, QString("Unknown Item"));
        // Without a product map: a stand-in that says the product is gone.
        const Product &gone = provider.items().at(1).product;
        QCOMPARE(gone.id, 8);
        QCOMPARE(gone.name, QString("Shay La Waayay"));
        QVERIFY(!gone.isActive);
    }

    void editedOrderDatesAndRates_data() {
        QTest::addColumn<QString>("neededDate"); // JSON value text
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<std::optional<QString>>("expectedDate");
        QTest::addColumn<double>("rate");
        // With a subtotal of 0 there is nothing to divide by, so the rate is 0 whatever the VAT
        // amount says.
        QTest::newRow("date only") << "\"2024-06-02\""
                                   << "0" << std::optional<QString>("2024-06-02") << 0.0;
        // The rate is 6 of VAT on 50, which is 12 %. The time after the space is dropped.
        QTest::newRow("date and time with space") << "\"2024-06-02 14:00:00\""
                                                  << "50" << std::optional<QString>("2024-06-02") << 12.0;
        // Read as a point in time, 24:00 would be midnight of the next day. The date must stay
        // 2024-06-02, the day that was written.
        QTest::newRow("24:00 keeps its day") << "\"2024-06-02T24:00:00\""
                                             << "50" << std::optional<QString>("2024-06-02") << 12.0;
        QTest::newRow("24:00 with a space") << "\"2024-06-02 24:00\""
                                            << "50" << std::optional<QString>("2024-06-02") << 12.0;
        // A day the calendar doesn't have gives no date; it is not moved on into March.
        QTest::newRow("no such day") << "\"2024-02-30\""
                                     << "0" << std::optional<QString>() << 0.0;
        // A negative subtotal counts like zero. Dividing by -5 would give a rate of -120 %.
        QTest::newRow("unreadable") << "\"soon\""
                                    << "-5" << std::optional<QString>() << 0.0;
        QTest::newRow("none") << "null"
                              << "0.00" << std::optional<QString>() << 0.0;
    }
    void editedOrderDatesAndRates() {
        QFETCH(QString, neededDate);
        QFETCH(QString, subtotal);
        testing::SessionBound<CreateOrderProvider> provider;
        // The date is inserted as JSON text with its own quotes, so a row can also pass null. The
        // empty created_at has to read as no time at all, which the last check covers.
        const QString text = QStringLiteral(R"({"id": 5, "customer_id": 1, "needed_date": %1,
            "subtotal": %2, "vat_amount": 6, "created_at": ""})")
                                 .arg(neededDate, subtotal);
        provider.loadOrderForEdit(OrderGroup::fromJson(entryJson(text.toUtf8().constData())));
        QTEST(provider.neededDate(), "expectedDate");
        QTEST(provider.taxRate(), "rate");
        QVERIFY(!provider.createdAt());
    }

    // Written out and read back: customer, lines, money and type survive; line ids do not.
    void draftRoundTrip() {
        testing::SessionBound<CreateOrderProvider> provider;
        provider.loadOrderForEdit(OrderGroup::fromJson(entryJson(editedOrderText)));
        provider.setCustomer(entryCustomer());
        NewOrderItem line = provider.items().at(0);
        // A newly picked picture travels in the draft as its path. The photos already stored with
        // the order don't, as the comparison at the end shows.
        line.fabricImage = QStringLiteral("/tmp/fabric.png");
        provider.updateItem(0, line);
        const OrderDraft draft = provider.exportDraft();

        QStringList keys;
        // Joins the keys in the order they are written, so a key that is added, lost or moved
        // fails the next check.
        for (auto it = draft.begin(); it != draft.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        QCOMPARE(keys.join(u','), QString("customer,branch_id,paid,discount,summary_total,summary_due,"
                                          "tax_rate_id,tax_rate_value,needed_date,order_notes,created_at,"
                                          "financial_account_id,order_type,is_free_benefit,items"));
        // Five fields only. The address and opening balance of entryCustomer are left out, so a
        // restored customer comes back without them.
        QCOMPARE(jsonBytes(draft["customer"]),
                 QByteArray(R"({"id":201,"business_id":3,"name":"Xaliimo Cabdi","phone":"252615550101",)"
                            R"("branch_id":11})"));
        QVERIFY(draft["is_free_benefit"] == Json(false));
        // The service's line id is written into the draft, but reading back drops it, which is why
        // the comparison below resets it.
        QVERIFY(draft["items"][0]["id"] == Json(9001));
        QVERIFY(draft["summary_total"] == Json(provider.total().toDouble()));

        // Through JSON text, as the draft is stored.
        const OrderDraft stored = jsonOf(jsonBytes(draft));
        testing::SessionBound<CreateOrderProvider> restored;
        restored.restoreDraft(stored);
        // The draft has no key for the order being edited, so a restored draft is a new order even
        // when it was written during an edit.
        QVERIFY(!restored.editingOrderId());
        QCOMPARE(restored.customer()->id, 201);
        QCOMPARE(restored.customer()->name, QString("Xaliimo Cabdi"));
        QVERIFY(!restored.customer()->address);
        QCOMPARE(restored.customer()->openingBalance, Money());
        QCOMPARE(restored.branchId(), provider.branchId());
        QCOMPARE(restored.paid().toDouble(), 40.0);
        QCOMPARE(restored.discount().toDouble(), 5.0);
        // restoreDraft gets no list of rates; the 5 % comes from the value stored beside the
        // rate's id.
        QCOMPARE(restored.taxRate(), 5.0);
        QCOMPARE(restored.orderType(), QString("staff"));
        QCOMPARE(restored.neededDate(), provider.neededDate());
        QCOMPARE(restored.createdAt(), provider.createdAt());
        QCOMPARE(restored.total().toDouble(), provider.total().toDouble());
        QCOMPARE(restored.items().size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Starts from the original line and adjusts just what a draft doesn't keep: the
            // service id, the stored photos and the line id. Everything else has to be equal,
            // materials included.
            NewOrderItem expected = provider.items().at(i);
            expected.id.reset();
            expected.existingPhotos.clear();
            expected.lineId = restored.items().at(i).lineId;
            QCOMPARE(restored.items().at(i), expected);
        }
        QCOMPARE(restored.items().at(0).fabricImage, std::optional<QString>("/tmp/fabric.png"));
    }

    // The lines' materials come from "draft_usage" alone; the fabric flag only from the integer 1.
    void draftLinesReadBack() {
        testing::SessionBound<CreateOrderProvider> provider;
        // The first line holds misleading values on purpose: the fabric flag as true, an id of 77,
        // and a usage of 9 under "inventory_usage". None of them may show up in the restored line.
        provider.restoreDraft(entryJson(R"({"customer": {"id": 9, "name": "Cali"}, "items": [
            {"product": {"id": 4, "name": "Khamiis"}, "price": 12, "quantity": 1, "is_customer_fabric": true,
             "id": 77, "inventory_usage": [{"inventory_item_id": 1, "quantity_used": 9}],
             "draft_usage": [{"quantity_used": 2, "item": {"id": 5, "business_id": 3, "branch_id": 11,
                              "name": "Maro", "unit": "yard", "quantity_on_hand": "40"}}]},
            {"product": {"id": 5}, "price": 2.5, "quantity": 3, "is_customer_fabric": 1}]})"));
        QCOMPARE(provider.items().size(), 2);
        const NewOrderItem &first = provider.items().at(0);
        QVERIFY(!first.id);
        QVERIFY(!first.isCustomerFabric);
        QCOMPARE(first.price, Money::fromCents(1200));
        QCOMPARE(first.inventoryUsage.size(), 1);
        QCOMPARE(first.inventoryUsage.at(0).item.id, 5);
        QCOMPARE(first.inventoryUsage.at(0).item.unit, QString("yard"));
        // The quantity on hand may be text, here "40", although the line's own price and quantity
        // have to be JSON numbers.
        QCOMPARE(first.inventoryUsage.at(0).item.quantityOnHand, 40.0);
        QCOMPARE(first.inventoryUsage.at(0).quantityUsed, 2.0);
        QVERIFY(provider.items().at(1).isCustomerFabric);
        // Keys missing from the draft fall back to their defaults: type customer, nothing paid.
        QCOMPARE(provider.orderType(), QString("customer"));
        QCOMPARE(provider.paid().toDouble(), 0.0);

        // A second restore starts afresh. This draft has no lines, so the two from the first one
        // must be gone and not carried over.
        provider.restoreDraft(entryJson(R"({"customer": {"id": 9}, "paid": 3})"));
        QVERIFY(provider.items().isEmpty());
        QCOMPARE(provider.paid().toDouble(), 3.0);
    }

    // A value of the wrong kind stops the read at its key; what was read before it stays.
    void draftReadStopsAtTheFailingKey_data() {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("hasCustomer");
        QTest::addColumn<double>("paid");
        QTest::addColumn<int>("lines");
        // The customer is read first and is required, so the valid payment after it is not reached
        // and stays 0.
        QTest::newRow("no customer") << R"({"paid": 5})"
                                     << "customer" << false << 0.0 << 0;
        // The draft wants a JSON number here; the text "5" is refused, although setPaid takes the
        // same text from an input field.
        QTest::newRow("paid as text") << R"({"customer": {"id": 1}, "paid": "5"})"
                                      << "paid" << true << 0.0 << 0;
        // The payment is read before the type, so its 5 is already in place when the type fails.
        QTest::newRow("order type a number") << R"({"customer": {"id": 1}, "paid": 5, "order_type": 2})"
                                             << "order_type" << true << 5.0 << 0;
        // The lines are taken over together: the first one is valid, but since the second fails
        // neither is added.
        QTest::newRow("fractional quantity") << R"({"customer": {"id": 1}, "paid": 5, "items": [
                 {"product": {"id": 1}, "price": 1, "quantity": 1},
                 {"product": {"id": 2}, "price": 1, "quantity": 1.5}]})"
                                             << "quantity" << true << 5.0 << 0;
        QTest::newRow("line without product")
            << R"({"customer": {"id": 1}, "paid": 5, "items": [{"price": 1, "quantity": 1}]})"
            << "product" << true << 5.0 << 0;
        QTest::newRow("price as text")
            << R"({"customer": {"id": 1}, "items": [{"product": {"id": 1}, "price": "1", "quantity": 1}]})"
            << "price" << true << 0.0 << 0;
    }
    void draftReadStopsAtTheFailingKey() {
        QFETCH(QString, draft);
        testing::SessionBound<CreateOrderProvider> provider;
        // A line and a payment of 8 from before. The rows expecting 0 and no lines show that the
        // old order is cleared before reading starts, even if reading then fails.
        provider.addItem(garment(1, 1, 1));
        provider.setPaid(QStringLiteral("8"));
        QSignalSpy changed(&provider, &CreateOrderProvider::changed);
        try {
            provider.restoreDraft(entryJson(draft.toUtf8().constData()));
            QFAIL("the draft was read");
        } catch (const OrderDraftError &error) {
            QTEST(error.key, "key");
        }
        // Listeners are told once even when the read fails, because by then the old order is gone
        // and part of the new one may be in place.
        QCOMPARE(changed.count(), 1);
        QTEST(provider.customer().has_value(), "hasCustomer");
        QTEST(provider.paid().toDouble(), "paid");
        QTEST(static_cast<int>(provider.items().size()), "lines");
    }

    // Wire maps: keys in order, "id" only when the line has one (0 included), numbers as numbers.
    void wireMaps() {
        NewOrderItem line = garment(4, 25, 2);
        line.wearerName = QStringLiteral("Cali");
        line.isCustomerFabric = true;
        NewOrderInventoryUsage usage;
        usage.item.id = 12;
        usage.quantityUsed = 1.5;
        line.inventoryUsage.append(usage);
        // Compared as bytes, so the order of the keys and the form of the numbers count too: the
        // price is 25.0 but the quantity is 2, the flag is 1 instead of true, and unset texts are
        // written as null.
        QCOMPARE(
            jsonBytes(line.toJson()),
            QByteArray(R"({"product_id":4,"price":25.0,"quantity":2,"wearer_name":"Cali","details":null,)"
                       R"("is_customer_fabric":1,"fabric_notes":null,)"
                       R"("inventory_usage":[{"inventory_item_id":12,"quantity_used":1.5}]})"));
        // Zero is a set id and differs from having none, so the key must appear; testing the id
        // for truth would lose it.
        line.id = 0;
        QVERIFY(line.toJson()["id"] == Json(0));
        // The last value in the map is the id, so an existing line has the same leading keys as a
        // new one.
        QVERIFY(line.toJson().back() == Json(0));
    }
};

QUORVANE_TEST(TestCreateOrderProvider)
#include "test_create_order_provider.moc"
