// Every amount of the data layer's records is whole cents from the reply to what is shown and written:
// one amount sent in several forms goes through each record's reader and out through its writer (or
// the body its service sends) with exactly its cents, and the staff salary, written back as it came,
// keeps an amount that is no whole number of cents as sent instead of rounding it.
#include "core/format.h"
#include "core/json.h"
#include "core/money.h"
#include "data/customers/customer.h"
#include "data/finance/commission_rate.h"
#include "data/finance/financial_account.h"
#include "data/finance/worker_statement.h"
#include "data/inventory/fabric_sale.h"
#include "data/inventory/product.h"
#include "data/orders/new_order_item.h"
#include "data/orders/order.h"
#include "data/reports/cancelled_orders.h"
#include "data/reports/report_rows.h"
#include "data/reports/staff_payouts_report.h"
#include "data/settings/user.h"
#include "data/sms/sms_records.h"
#include "test_main.h"

#include <QTest>

#include <functional>

namespace {

// One record's amount: read from a map holding `value` at the record's key, as cents.
struct AmountReader {
    const char *name;
    std::function<Money(const Json &value)> read;
};

Json with(const char *key, const Json &value, Json map = Json::object()) {
    map[key] = value;
    return map;
}

const QList<AmountReader> &readers() {
    static const QList<AmountReader> list = {
        {"order line price", [](const Json &v) { return OrderItem::fromJson(with("price", v)).price; }},
        {"order total",
         [](const Json &v) { return OrderGroup::fromJson(with("total_price", v)).totalPrice; }},
        {"order paid", [](const Json &v) { return OrderGroup::fromJson(with("paid", v)).paid; }},
        {"order tax", [](const Json &v) { return OrderGroup::fromJson(with("vat_amount", v)).vatAmount; }},
        {"customer opening balance",
         [](const Json &v) { return Customer::fromJson(with("opening_balance", v)).openingBalance; }},
        {"labour rate",
         [](const Json &v) {
             return CommissionRate::fromJson(with("commission_amount", v)).commissionAmount;
         }},
        {"consumables cost",
         [](const Json &v) { return Product::fromJson(with("consumables_cost", v)).consumablesCost; }},
        {"sms bundle price",
         [](const Json &v) { return SmsPackage::fromJson(with("price", v, Json{{"id", 4}})).price; }},
        {"wallet movement",
         [](const Json &v) {
             const Json reply{{"logs", {{"data", Json::array({with("amount", v)})}}}};
             return WorkerWalletLog::fromJson(reply).movements.value(0).amount;
         }},
        {"worker task cost",
         [](const Json &v) {
             const Json reply{{"tasks_list", Json::array({with("cost", v)})}};
             return WorkerStats::fromJson(reply).tasks.value(0).cost;
         }},
        {"staff payout",
         [](const Json &v) {
             const Json answer{{"payouts", Json::array({with("amount", v)})}};
             return StaffPayoutList::fromJson(answer).rows.value(0).amount;
         }},
        {"staff wallet balance",
         [](const Json &v) {
             return User::fromJson(Json{{"id", 1}, {"business_id", 3}, {"wallet_balance", v}}).walletBalance;
         }},
        {"due payment", [](const Json &v) { return DuePaymentRow::fromJson(with("due", v)).due; }},
        {"fabric sale",
         [](const Json &v) {
             return FabricSale::fromJson(Json{{"id", 1}, {"business_id", 3}, {"branch_id", 11},
                                              {"inventory_id", 5}, {"financial_account_id", 1},
                                              {"sale_date", "2026-01-02"}, {"total_amount", v}})
                 .totalAmount;
         }},
    };
    return list;
}

} // namespace

class TestMoneyRecords : public QObject {
    Q_OBJECT
private slots:
    // One amount in the forms the service sends it; what every record reads and what goes back out.
    void amountsThroughEachRecord_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0.1 + 0.2") << QByteArray("0.30000000000000004") << qint64(30) << QByteArray("0.3")
                                   << "$0.30";
        QTest::newRow("2.675") << QByteArray("2.675") << qint64(268) << QByteArray("2.68") << "$2.68";
        QTest::newRow("1e15") << QByteArray("1e15") << qint64(100000000000000000)
                              << QByteArray("1000000000000000") << "$1000000000000000.00";
        QTest::newRow("text with cents") << QByteArray(R"("1250.50")") << qint64(125050)
                                         << QByteArray("1250.5") << "$1250.50";
        QTest::newRow("whole") << QByteArray("310") << qint64(31000) << QByteArray("310.0") << "$310.00";
        QTest::newRow("a cent below zero") << QByteArray("-0.01") << qint64(-1) << QByteArray("-0.01")
                                           << "$-0.01";
    }
    void amountsThroughEachRecord() {
        QFETCH(QByteArray, sent);
        QFETCH(qint64, cents);
        QFETCH(QByteArray, written);
        QFETCH(QString, shown);
        const Json value = Json::parse(sent.toStdString());
        for (const AmountReader &reader : readers()) {
            const Money read = reader.read(value);
            QVERIFY2(read.cents() == cents, reader.name);
            QVERIFY2(QByteArray::fromStdString(read.toJson().dump()) == written, reader.name);
            QVERIFY2(format::money(read) == shown, reader.name);
        }
        // An account's balance (a list reply, read strictly) and the writers that carry an amount.
        QCOMPARE(FinancialAccount::fromJson(Json{{"id", 1}, {"business_id", 3}, {"account_name", "Khasnadda"},
                                                 {"account_type", "Cash"}, {"current_balance", value}})
                     .currentBalance.cents(),
                 cents);
        const Customer customer = Customer::fromJson(with("opening_balance", value));
        QCOMPARE(QByteArray::fromStdString(customer.toJson()["opening_balance"].dump()), written);
        NewOrderItem line;
        line.price = OrderItem::fromJson(with("price", value)).price;
        line.quantity = 1;
        QCOMPARE(QByteArray::fromStdString(line.toJson()["price"].dump()), written);
        // The draft reads the price back to the same cents.
        QCOMPARE(NewOrderItem::fromDraftJson(line.toDraftJson()).price.cents(), cents);
    }

    // The staff salary goes back as it came: whole cents to the cent, an amount with more decimals
    // as sent (the staff form shows and refuses it), never rounded.
    void theSalaryIsWrittenBackAsSent_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("0.1 + 0.2") << QByteArray("0.30000000000000004") << false << "0.30000000000000004"
                                   << QByteArray("0.30000000000000004");
        QTest::newRow("2.675") << QByteArray("2.675") << false << "2.675" << QByteArray("2.675");
        QTest::newRow("2.675 as text") << QByteArray(R"("2.675")") << false << "2.675" << QByteArray("2.675");
        QTest::newRow("1e15") << QByteArray("1e15") << true << "1000000000000000.00"
                              << QByteArray("1000000000000000");
        QTest::newRow("text with cents") << QByteArray(R"("1500.50")") << true << "1500.50"
                                         << QByteArray("1500.5");
        QTest::newRow("zero") << QByteArray("0") << true << "" << QByteArray("0.0");
    }
    void theSalaryIsWrittenBackAsSent() {
        QFETCH(QByteArray, sent);
        QFETCH(bool, exact);
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        const User user = User::fromJson(
            Json{{"id", 1}, {"business_id", 3}, {"fixed_salary", Json::parse(sent.toStdString())}});
        QCOMPARE(user.fixedSalary.has_value(), exact);
        QCOMPARE(user.fixedSalaryText, text);
        QCOMPARE(QByteArray::fromStdString(user.toJson()["fixed_salary"].dump()), written);
        // The form's body: an exact salary goes out as read; one that is not is refused.
        QCOMPARE(StaffBody::salaryOf(text).has_value(), exact);
    }
};

QUORVANE_TEST(TestMoneyRecords)
#include "test_money_records.moc"
