// The tax rates over real HTTP: the service's query and shapes, and the holder the tax page and the
// order wizard read them through (per branch, the newest read of a branch, the writes' outcomes and
// keys, the emptying on a change of account).
#include "core/api_client.h"
#include "core/api_errors.h"
#include "data/orders/tax_rate_provider.h"
#include "fake_service.h"
#include "session_fixture.h"
#include "test_main.h"

using fake::Json;
using fake::Response;
using testing::run;

namespace {

Json rate(qint64 id, const std::string &name, double percent, std::optional<qint64> branch) {
    Json map{{"id", id}, {"name", name}, {"rate", percent}};
    if (branch)
        map["branch_id"] = *branch;
    return map;
}

QStringList namesOf(const QList<TaxRate> &rates) {
    QStringList names;
    for (const TaxRate &taxRate : rates)
        names << taxRate.name;
    return names;
}

} // namespace

class TestTaxRates : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::SessionFixture> fixture;
    fake::FakeService &service() { return fixture->service; }

private slots:
    void init() { fixture = std::make_unique<testing::SessionFixture>(); }
    void cleanup() { fixture.reset(); }

    void taxRatesQueryAndShapes() {
        service().on("GET", "/tax-rates", Response::json(200, Json::array({Json{{"id", 1}, {"rate", 5}}})));
        QVERIFY(run(TaxRateService::getTaxRates(QStringLiteral("t"), 3)).value);
        QCOMPARE(service().last().rawQuery, QByteArray("branch_id=3"));
        QVERIFY(run(TaxRateService::getTaxRates(QStringLiteral("t"), std::nullopt)).value);
        QVERIFY(service().last().rawQuery.isEmpty());
        service().on("GET", "/tax-rates", Response::json(200, Json::object()));
        QVERIFY(
            run(TaxRateService::getTaxRates(QStringLiteral("t"), std::nullopt)).errorAs<ReplyShapeError>());

        service().on("POST", "/tax-rates", Response::json(201, Json{{"id", 2}}));
        QVERIFY(run(TaxRateService::createTaxRate(QStringLiteral("t"), "VAT", "5", std::nullopt)).value);
        QCOMPARE(service().last().body, QByteArray(R"({"name":"VAT","rate":"5"})"));
        QVERIFY(run(TaxRateService::createTaxRate(QStringLiteral("t"), "VAT", "5", 4)).value);
        QCOMPARE(service().last().body, QByteArray(R"({"name":"VAT","rate":"5","branch_id":4})"));
        service().on("PUT", "/tax-rates/2", Response::json(200, Json{{"id", 2}}));
        QVERIFY(run(TaxRateService::updateTaxRate(QStringLiteral("t"), 2, "VAT", "6.5")).value);
        QCOMPARE(service().last().body, QByteArray(R"({"name":"VAT","rate":"6.5"})"));
        service().on("DELETE", "/tax-rates/2", Response::empty(204));
        QVERIFY(run(TaxRateService::deleteTaxRate(QStringLiteral("t"), 2)).value);
    }

    void withoutATokenTheCallsFailAtOnce() {
        TaxRateProvider taxes; // bound to no session
        QCOMPARE(run(taxes.createTaxRate(std::nullopt, "VAT", "5")).value->text,
                 QString("Fadlan soo gal si aad canshuur u abuurto."));
        QCOMPARE(run(taxes.updateTaxRate(1, "VAT", "5")).value->text,
                 QString("Fadlan soo gal si aad canshuur u beddesho."));
        QCOMPARE(run(taxes.deleteTaxRate(1)).value->text,
                 QString("Fadlan soo gal si aad canshuur u tirtirto."));
        run(taxes.fetchTaxRates(11));
        QCOMPARE(taxes.of(11).error, std::optional<QString>("Fadlan soo gal si aad u aragto canshuuraha."));
        QVERIFY(!taxes.of(11).loading);
        QCOMPARE(service().requests().size(), 0);
    }

    // Each branch keeps its own rates: a read of another branch (the wizard's) leaves them alone, and a
    // failed read empties only its branch and keeps its text.
    void ratesAreHeldPerBranch() {
        testing::SessionBound<TaxRateProvider> taxes;
        service().once("GET", "/tax-rates", Response::json(200, Json::array({rate(1, "VAT", 5, 11)})));
        run(taxes.fetchTaxRates(11));
        QCOMPARE(service().last().rawQuery, QByteArray("branch_id=11"));
        service().once("GET", "/tax-rates", Response::json(200, Json::array({rate(2, "Adeeg", 10, 12)})));
        run(taxes.fetchTaxRates(12));
        QCOMPARE(service().last().rawQuery, QByteArray("branch_id=12"));
        QCOMPARE(namesOf(taxes.of(11).rates), QStringList{"VAT"});
        QCOMPARE(namesOf(taxes.of(12).rates), QStringList{"Adeeg"});
        QVERIFY(taxes.of(std::nullopt).rates.isEmpty());

        service().once("GET", "/tax-rates", Response::json(500, Json{{"message", "Server Error"}}));
        run(taxes.fetchTaxRates(12));
        QVERIFY(taxes.of(12).rates.isEmpty());
        QVERIFY(taxes.of(12).error && !taxes.of(12).error->isEmpty());
        QVERIFY(!taxes.of(12).loading);
        QCOMPARE(namesOf(taxes.of(11).rates), QStringList{"VAT"});
        QVERIFY(!taxes.of(11).error);
    }

    // A read of a branch replaced by a newer read of it never lands, however late its answer comes;
    // the branch stays loading until the newest answer.
    void onlyTheNewestReadOfABranchLands() {
        testing::SessionBound<TaxRateProvider> taxes;
        auto gate = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/tax-rates",
                       Response::json(200, Json::array({rate(9, "Late", 1, 11)})).heldBy(gate));
        auto older = taxes.fetchTaxRates(11);
        QTRY_COMPARE(service().count("/tax-rates"), 1);
        QVERIFY(taxes.of(11).loading);
        auto gate2 = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/tax-rates",
                       Response::json(200, Json::array({rate(1, "VAT", 5, 11)})).heldBy(gate2));
        auto newer = taxes.fetchTaxRates(11);
        QTRY_COMPARE(service().count("/tax-rates"), 2);
        gate->release();
        run(std::move(older));
        QVERIFY(taxes.of(11).loading);
        QVERIFY(taxes.of(11).rates.isEmpty());
        gate2->release();
        run(std::move(newer));
        QVERIFY(!taxes.of(11).loading);
        QCOMPARE(namesOf(taxes.of(11).rates), QStringList{"VAT"});
    }

    // Another account's session empties what was held, and an answer still on its way for the
    // earlier account is dropped.
    void aChangeOfAccountEmptiesTheRates() {
        testing::SessionBound<TaxRateProvider> taxes;
        service().once("GET", "/tax-rates", Response::json(200, Json::array({rate(1, "VAT", 5, 11)})));
        run(taxes.fetchTaxRates(11));
        auto gate = std::make_shared<fake::AnswerGate>();
        service().once("GET", "/tax-rates",
                       Response::json(200, Json::array({rate(2, "Old", 3, 12)})).heldBy(gate));
        auto pending = taxes.fetchTaxRates(12);
        QTRY_COMPARE(service().count("/tax-rates"), 2);
        taxes.stub.open(QStringLiteral("t2"), testing::ownerRecord());
        QVERIFY(taxes.of(11).rates.isEmpty());
        gate->release();
        run(std::move(pending));
        QVERIFY(taxes.of(12).rates.isEmpty());
        QVERIFY(!taxes.of(12).loading);
    }

    // A write returns its outcome: saved; refused with the service's field messages; unknown after a
    // server error or an answer that is no map, and the same write repeated then carries the same key
    // (the service applies it once); a new key once the service answered.
    void writesReturnTheirOutcome() {
        testing::SessionBound<TaxRateProvider> taxes;
        service().once("POST", "/tax-rates",
                       Response::json(422, Json{{"message", "The name field is required."},
                                                {"errors", {{"name", {"The name field is required."}}}}}));
        WriteOutcome outcome = *run(taxes.createTaxRate(11, "", "5")).value;
        QCOMPARE(outcome.kind, WriteOutcome::Kind::refused);
        QCOMPARE(outcome.fieldErrors.value("name"), QString("The name field is required."));

        for (const Response &unclear :
             {Response::json(500, Json{{"message", "Server Error"}}), Response::json(200, Json::array())}) {
            service().once("PUT", "/tax-rates/3", unclear);
            outcome = *run(taxes.updateTaxRate(3, "VAT", "6")).value;
            QCOMPARE(outcome.kind, WriteOutcome::Kind::unknown);
            QCOMPARE(outcome.text, ApiClient::outcomeUnknownText);
        }
        service().once("PUT", "/tax-rates/3", Response::json(200, Json{{"id", 3}}));
        QVERIFY(run(taxes.updateTaxRate(3, "VAT", "6")).value->isSaved());
        service().once("PUT", "/tax-rates/3", Response::json(200, Json{{"id", 3}}));
        QVERIFY(run(taxes.updateTaxRate(3, "VAT", "6")).value->isSaved());
        QList<QByteArray> keys;
        for (const fake::Request &request : service().requestsTo("/tax-rates/3"))
            keys << request.header("Idempotency-Key");
        QCOMPARE(keys.size(), 4);
        QVERIFY(!keys[0].isEmpty());
        QCOMPARE(keys[1], keys[0]);
        QCOMPARE(keys[2], keys[0]);
        QVERIFY(keys[3] != keys[0]);

        service().once("DELETE", "/tax-rates/3", Response::json(404, Json{{"message", "Not found"}}));
        outcome = *run(taxes.deleteTaxRate(3)).value;
        QCOMPARE(outcome.kind, WriteOutcome::Kind::failed);
        QCOMPARE(outcome.text, QString("Not found"));
    }
};

QUORVANE_TEST(TestTaxRates)
#include "test_tax_rates.moc"
