// The seeded demo workshop holds up as a service would: its seeded records refer to one another, an
// edited order reads back in the shape the program reads, and no body of an unexpected kind takes the
// service down.
#include "core/api_client.h"
#include "core/api_errors.h"
#include "data/account/auth_service.h"
#include "seeded_service.h"
#include "session_fixture.h"
#include "strict_json.h"
#include "test_main.h"

#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

using fake::Json;
using testing::run;
using testing::textAt;

namespace {

// Signs in through the program's own AuthService, so a session fixture and a seeded service must
// already stand. A failed login ends the whole run with qFatal, since the tests that call it can
// do nothing without a token.
QString signIn(const QString &phone) {
    AuthService service;
    const auto reply = run(service.login(phone, fake::SeededService::demoPassword));
    if (!reply.value)
        qFatal("the demo account %s does not sign in", qPrintable(phone));
    return textAt(*reply.value, "access_token");
}

// The pattern's placeholders ("{id}") replaced by `id`.
QString pathFor(const QString &pattern, const QString &id) {
    // Only whole segments in braces are replaced, each by the same id: "/orders/{id}/items" with
    // 541 gives "/orders/541/items". The empty segment before the first slash survives the split,
    // so the join restores the leading slash.
    QStringList segments = pattern.split(u'/');
    for (QString &segment : segments)
        if (segment.startsWith(u'{') && segment.endsWith(u'}'))
            segment = id;
    return segments.join(u'/');
}

// Whether the call was answered by the service at all (any status), not lost on the way.
template <typename T>
bool answered(const testing::Outcome<T> &outcome) {
    // A refusal by the service counts as answered too; only a NetworkFailure does not.
    return !outcome.template errorAs<NetworkFailure>();
}

// The order edit the order form sends: garments with a material, the first keeping its stored id.
FormFields orderEdit(const Json &stored, const QString &paid, const QString &taxRateId) {
    // The stored order must have at least one garment, because its id is sent back.
    const Json first = stored["dalab_items"][0];
    // The garments come to 2 × 28.50 + 1 × 28.50 = 85.50. One price is a text and the other a
    // number, so both forms are sent; the second garment has no id and so goes in as a new one.
    const Json items = Json::array(
        {Json{{"id", first["id"]},
              {"product_id", 1},
              {"price", "28.50"},
              {"quantity", 2},
              {"inventory_usage", Json::array({Json{{"inventory_item_id", 1004}, {"quantity_used", 2.5}}})}},
         Json{{"product_id", 2}, {"price", 28.5}, {"quantity", 1}, {"inventory_usage", Json::array()}}});
    // The form is posted, with the real method in _method, and the garments travel as JSON text in
    // a single field.
    return FormFields{{"_method", "PUT"},
                      {"customer_id", "201"},
                      {"branch_id", "11"},
                      {"order_type", "customer"},
                      {"status", "Gacanta lagu hayaa"},
                      {"paid", paid},
                      {"discount", "0"},
                      {"tax_rate_id", taxRateId},
                      {"items", QString::fromStdString(items.dump())}};
}

} // namespace

// Each test builds its own session fixture and its own seeded service on it, so an order edited or
// created in one is not seen by the next. The service is declared after the fixture it registers
// on and is destroyed before it.
class TestSeededDemo : public QObject {
    Q_OBJECT
private slots:
    void seededReferencesResolve() {
        testing::SessionFixture fixture;
        fake::SeededService seeded(fixture.service);
        const fake::DemoState &state = seeded.state();
        // The ids of the records that orders refer to are collected first; those of the garments
        // are gathered during the walk over the orders, for the production histories checked
        // afterwards.
        QSet<qint64> customers, branches, materials, staff, items;
        for (const Json &customer : state.customers)
            customers.insert(customer["id"].get<qint64>());
        for (const Json &branch : state.branches)
            branches.insert(branch["id"].get<qint64>());
        for (const Json &material : state.inventoryItems)
            materials.insert(material["id"].get<qint64>());
        for (const Json &member : state.staff)
            staff.insert(member["id"].get<qint64>());
        for (const Json &order : state.orders) {
            const QString which = QStringLiteral("order %1").arg(order["id"].get<qint64>());
            QVERIFY2(branches.contains(order["branch_id"].get<qint64>()), qPrintable(which));
            // An order may have no customer; a customer that is named must exist.
            if (!order["customer_id"].is_null())
                QVERIFY2(customers.contains(order["customer_id"].get<qint64>()), qPrintable(which));
            for (const Json &item : order["dalab_items"]) {
                items.insert(item["id"].get<qint64>());
                for (const Json &usage : item["inventory_usages"]) {
                    const qint64 material = usage["inventory_item_id"].get<qint64>();
                    QVERIFY2(materials.contains(material), qPrintable(which));
                    // Finds the material itself, not just its id: the copy of the name inside the
                    // usage must match the stock, and the stock must lie in the order's own
                    // branch.
                    for (const Json &stock : state.inventoryItems)
                        if (stock["id"] == material) {
                            QVERIFY(usage["inventory_item"]["name"] == stock["name"]);
                            QVERIFY(stock["branch_id"] == order["branch_id"]);
                        }
                }
            }
        }
        // Without this the loop below would pass with no histories at all.
        QVERIFY(!state.productionHistories.isEmpty());
        // The map is keyed by the garment's id, so each key must be one gathered from the orders
        // above.
        for (auto it = state.productionHistories.cbegin(); it != state.productionHistories.cend(); ++it) {
            QVERIFY2(items.contains(it.key()), qPrintable(QString::number(it.key())));
            // A row may be unassigned; a user that is named must be among the staff.
            for (const Json &row : it.value())
                if (!row["assigned_to_user_id"].is_null())
                    QVERIFY(staff.contains(row["assigned_to_user_id"].get<qint64>()));
        }
    }

    // The garments with a production history have pieces left to assign, so assigning can be tried.
    void seededGarmentsHaveWorkToAssign() {
        testing::SessionFixture fixture;
        fake::SeededService seeded(fixture.service);
        for (const Json &order : seeded.state().orders)
            for (const Json &item : order["dalab_items"]) {
                const qint64 id = item["id"].get<qint64>();
                if (!seeded.state().productionHistories.contains(id))
                    continue;
                // The largest quantity of a single row with one of the two task types, not their
                // sum: rows of 2 and 3 pieces give 3. A garment without such rows keeps 0.
                qint64 cutting = 0;
                for (const Json &row : seeded.state().productionHistories.value(id))
                    if (row["task_type"] == "Jarjarid" || row["task_type"] == "Tolmo")
                        cutting = std::max(cutting, row["quantity"].get<qint64>());
                QVERIFY2(item["quantity"].get<qint64>() >= cutting, qPrintable(QString::number(id)));
            }
        // Searched by id rather than by position, so the place of the order among the seeded ones
        // does not matter. This is the order that the edit tests work on.
        const Json order541 = [&] {
            for (const Json &order : seeded.state().orders)
                if (order["id"] == 541)
                    return order;
            return Json();
        }();
        QCOMPARE(order541["dalab_items"].size(), std::size_t(2));
        // The seeded total equals what orderEdit's garments come to before tax, so the edited
        // total differs only by the tax.
        QVERIFY(order541["total_price"] == Json(85.5));
    }

    void anEditedOrderReadsBackAsTheServiceSendsIt() {
        testing::SessionFixture fixture;
        fake::SeededService seeded(fixture.service);
        const QString token = signIn(fake::SeededService::ownerPhone());
        const auto before = run(ApiClient::authGet("/orders/541", token));
        QVERIFY(before.value);
        // Kept as a copy from before the edit, to compare with what is read afterwards.
        const Json storedPhotos = (*before.value)["dalab_items"][0]["photos"];

        // 85.50 of garments at 7.5 % is 91.91: paying exactly that is taken and nothing is owed.
        const auto edited = run(
            ApiClient::authMultipartPost("/orders/541", token, {}, orderEdit(*before.value, "91.91", "4")));
        QVERIFY(edited.value);
        const auto after = run(ApiClient::authGet("/orders/541", token));
        QVERIFY(after.value);
        const Json &order = *after.value;
        QVERIFY(order["total_price"] == Json("91.91"));
        // 7.5 % of 85.50 is 6.4125, rounded to 6.41; 85.50 + 6.41 = 91.91.
        QVERIFY(order["vat_amount"] == Json("6.41"));
        QVERIFY(order["due_amount"] == Json("0.00"));
        // The service mixes its forms: the totals above come back as texts with two decimals,
        // while these two are numbers.
        QVERIFY(order["paid"].is_number() && order["due"].is_number());
        const Json &first = order["dalab_items"][0];
        // The edit sent no photos. The garment is known by the id it kept, so its stored ones
        // stay.
        QVERIFY(first["photos"] == storedPhotos);
        // The name of the list changes on the way: it is sent as inventory_usage and read back as
        // inventory_usages, and the sent form must not be stored beside it.
        QVERIFY(!first.contains("inventory_usage"));
        QCOMPARE(first["inventory_usages"].size(), std::size_t(1));
        // Only the id 1004 was sent; the service adds the material's record from its stock.
        QVERIFY(first["inventory_usages"][0]["inventory_item"]["name"] == Json("Maro Madow 4"));
        // Sent as the number 2.5 and read back as a text with two decimals.
        QVERIFY(first["inventory_usages"][0]["quantity_used"] == Json("2.50"));
        QVERIFY(order["dalab_items"][1]["inventory_usages"].empty());

        // A cent more than the total is refused; an order left owing shows among the debtors.
        QVERIFY(run(ApiClient::authMultipartPost("/orders/541", token, {}, orderEdit(order, "91.92", "4")))
                    .errorAs<AuthException>());
        // Paying 10 of 91.91 leaves 81.91 owing, which puts the order among the debtors.
        QVERIFY(
            run(ApiClient::authMultipartPost("/orders/541", token, {}, orderEdit(order, "10", "4"))).value);
        const QString phone = QString::fromStdString(order["customer"]["phone"].get<std::string>());
        const auto debtors = run(ApiClient::authGet("/debtors-list?search_phone=" + phone, token));
        QVERIFY(debtors.value);
        // The search is by phone and may list other orders of the same customer, so the rows are
        // gone through for this one.
        bool listed = false;
        for (const Json &row : (*debtors.value)["debtors"]["data"])
            listed = listed || row["id"] == 541;
        QVERIFY(listed);
    }

    // A new order joins the workshop's orders: the customer's orders and its own page show it. Every
    // seeded order reckons tax on the subtotal before the discount, as the order form does, so an
    // edit that changes nothing keeps its total.
    void aNewOrderIsListedAndSeededTotalsFollowTheFormsRule() {
        testing::SessionFixture fixture;
        fake::SeededService seeded(fixture.service);
        const QString token = signIn(fake::SeededService::ownerPhone());
        // A garment with neither id nor materials, in a form without a tax rate: the least that a
        // new order is created from here.
        const Json items = Json::array({Json{{"product_id", 1}, {"price", "20.00"}, {"quantity", 1}}});
        const FormFields form{{"customer_id", "201"},
                              {"branch_id", "11"},
                              {"order_type", "customer"},
                              {"status", "Diyaar u ah Jarjarid"},
                              {"paid", "0"},
                              {"discount", "0"},
                              {"items", QString::fromStdString(items.dump())}};
        const auto created = run(ApiClient::authMultipartPost("/orders", token, {}, form));
        QVERIFY(created.value);
        // Kept as Json, so it is compared with the rows in the form the service sent.
        const Json id = (*created.value)["order"]["id"];
        const auto mine = run(ApiClient::authGet("/orders?customer_id=201&branch_id=11", token));
        QVERIFY(mine.value);
        bool listed = false;
        for (const Json &row : (*mine.value)["data"])
            listed = listed || row["id"] == id;
        QVERIFY(listed);
        const auto page = run(ApiClient::authGet("/orders/" + QString::fromStdString(id.dump()), token));
        QVERIFY(page.value);
        // The form named the branch only as 11; the order's page carries the branch's own record.
        QVERIFY((*page.value)["branch"]["name"] == Json("Laanta Waaberi"));

        // Counts the orders that were really checked, so that the loop cannot pass by skipping
        // them all.
        int taxedWithDiscount = 0;
        // Reads page after page until an empty one. The limit of 19 pages ends the loop even if no
        // empty page ever comes.
        for (int p = 1; p < 20; ++p) {
            const auto list = run(ApiClient::authGet(QStringLiteral("/orders?page=%1").arg(p), token));
            QVERIFY(list.value);
            if ((*list.value)["data"].empty())
                break;
            for (const Json &order : (*list.value)["data"]) {
                // Amounts are compared as whole cents, because 19.99 * 100 falls just short of
                // 1999 in a double and needs the rounding. An amount that is not a text makes the
                // conversion throw.
                const auto cents = [&order](const char *key) {
                    return std::llround(QString::fromStdString(order[key].get<std::string>()).toDouble() *
                                        100);
                };
                // Only an order with both a tax rate and a discount can tell the two ways of
                // reckoning apart.
                if (order["tax_rate_id"].is_null() || cents("discount") == 0)
                    continue;
                ++taxedWithDiscount;
                // With a subtotal of 100.00 and a discount of 10.00 the tax is 5.00 and the total
                // 95.00; tax after the discount would be 4.50 and the total 94.50. The 0.05 holds
                // for the seeded orders that get this far, so one seeded with another rate needs
                // this line changed.
                QCOMPARE(cents("vat_amount"), std::llround(cents("subtotal") * 0.05));
                QCOMPARE(cents("total_price"), cents("subtotal") + cents("vat_amount") - cents("discount"));
            }
        }
        QVERIFY(taxedWithDiscount > 0);
    }

    void completingTheProfileNamesTheAccount() {
        testing::SessionFixture fixture;
        fake::SeededService seeded(fixture.service);
        const QString token = signIn(fake::SeededService::incompletePhone());
        const FormFields fields{
            {"business_name", "Tolmo Cusub"}, {"owner_name", "Ayaan Cali"}, {"gender_focus", "women"}};
        // The file is removed when this object goes, so it has to live until the upload is done.
        QTemporaryFile photo;
        QVERIFY(photo.open());
        photo.write("\xff\xd8\xff\xe0 picture");
        // Closing writes out the buffered bytes, so the upload, which opens the file by its name,
        // finds them; the file itself stays.
        photo.close();
        QVERIFY(run(ApiClient::authMultipartPost("/profile/complete", token,
                                                 {{"signboard_image", photo.fileName()}}, fields))
                    .value);
        const auto profile = run(ApiClient::authGet("/profile", token));
        QVERIFY(profile.value);
        // The profile may come wrapped in "user" or as the user itself, and both are accepted.
        const Json user = profile.value->contains("user") ? (*profile.value)["user"] : *profile.value;
        // What the form sends as owner_name is read back as the account's full_name.
        QVERIFY(user["full_name"] == Json("Ayaan Cali"));
    }

    void theBranchManagerSignsInToTheVerifiedWorkshop() {
        testing::SessionFixture fixture;
        fake::SeededService seeded(fixture.service);
        // Looked up in the seeded state by phone, before a sign-in, so a wrong role or workshop
        // shows here and not as a failed request later.
        const Json &manager = seeded.userByPhone(fake::SeededService::branchManagerPhone());
        QVERIFY(manager["role"] == Json("branch_manager"));
        QVERIFY(manager["business"]["status"] == Json("active"));
        const QString token = signIn(fake::SeededService::branchManagerPhone());
        // The request names no branch: the account behind the token alone limits the list to
        // branch 11.
        const auto orders = run(ApiClient::authGet("/orders", token));
        QVERIFY(orders.value);
        for (const Json &order : (*orders.value)["data"])
            QVERIFY(order["branch_id"] == Json(11));
    }

    // Each write route takes a body of every JSON kind (and an edited order with odd values), and
    // afterwards every read route still answers as a service would: nothing a client sends takes the
    // demo service down. The requests go straight to the route table, as the loopback server hands
    // them over, so that the sweep stays quick.
    void noBodyTakesTheServiceDown() {
        testing::SessionFixture fixture;
        fake::SeededService seeded(fixture.service);
        const QString token = signIn(fake::SeededService::ownerPhone());
        // Builds the request by hand, with the path both without and with the "/api" prefix. The
        // caller is worked out from the Authorization header, so the requests run as the signed-in
        // owner.
        const auto answer = [&](const QByteArray &method, const QString &path, const Json &body) {
            fake::Request request;
            request.method = method;
            request.path = path;
            request.fullPath = QStringLiteral("/api") + path;
            request.headers = {{"Authorization", "Bearer " + token.toUtf8()},
                               {"Content-Type", "application/json"}};
            // A discarded Json means no body at all. A null Json is something else: it is sent as
            // the four characters "null".
            request.body = body.is_discarded() ? QByteArray() : QByteArray::fromStdString(body.dump());
            return seeded.routes().answer(request, seeded.state().callerOf(request));
        };
        // One body of each JSON kind, a mixed array, and last an object with field names that
        // routes look for, each holding a value of the wrong kind. A route that starts reading a
        // new field is tested better once the field is added there.
        const QList<Json> bodies{
            Json(),
            Json(true),
            Json(7),
            Json(2.5),
            Json("text"),
            Json::array(),
            Json::array({Json::object(), 1, "a", nullptr}),
            Json::object(),
            Json{{"amount", Json::array()},
                 {"status", Json::object()},
                 {"name", 5},
                 {"paid", Json::object()},
                 {"financial_account_id", "x"},
                 {"items", 3},
                 {"quantity", "many"},
                 {"phone", Json::array()},
                 {"promised_date", 12},
                 {"branch_id", "eleven"},
                 {"task_ids", "all"},
                 {"values", 1}},
        };
        // An order, a customer and a branch. Each id is put into each pattern, so a route meets
        // ids of its own kind as well as ids that may be unknown to it.
        const QStringList ids{QStringLiteral("541"), QStringLiteral("201"), QStringLiteral("11")};
        const auto routes = seeded.routes().list();
        for (const auto &[method, pattern] : routes) {
            // Reads come in the second sweep. A logout is left out because the later requests
            // still need the token.
            if (method == "GET" || pattern.contains(QLatin1String("logout")))
                continue;
            for (const QString &id : ids)
                for (const Json &body : bodies) {
                    // Each write route gets 3 ids × 9 bodies = 27 requests. A refusal is as good
                    // as a success here; what counts is that a response with an HTTP status comes
                    // back.
                    const fake::Response response = answer(method, pathFor(pattern, id), body);
                    QVERIFY2(response.status >= 200 && response.status < 600,
                             qPrintable(method + ' ' + pattern));
                }
        }
        // An order edited with a price that is no number and a quantity as text.
        QVERIFY(answered(run(ApiClient::authMultipartPost(
            "/orders/541", token, {},
            FormFields{{"_method", "PUT"}, {"paid", "3"}, {"items", R"([{"price":"x","quantity":"2"}])"}}))));
        // Runs after all the writes, so the reads meet whatever those bodies left behind in the
        // state.
        for (const auto &[method, pattern] : routes) {
            if (method != "GET")
                continue;
            for (const QString &id : ids) {
                const fake::Response response =
                    answer(method, pathFor(pattern, id), Json(Json::value_t::discarded));
                // Stricter than for the writes: an unknown id may give a 404, but a status of 500
                // or more fails, and the message then shows the route, the id and the body.
                QVERIFY2(response.status < 500, qPrintable(pattern + ' ' + id + ' ' + response.body));
            }
        }
        // Goes through the client and the loopback server once more, which the sweeps above
        // bypassed.
        QVERIFY(answered(run(ApiClient::authGet("/debtors-list", token))));
    }
};

QUORVANE_TEST(TestSeededDemo)
#include "test_seeded_demo.moc"
