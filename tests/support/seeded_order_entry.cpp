// Orders entered in the demo workshop: the multipart create (POST /orders) and update (POST
// /orders/{id} with "_method" PUT) of the order form, with the service's reckoning (the tax of the
// chosen rate on the subtotal, in cents) and validation (a payment above the total is refused with a
// field error), and the photo parts kept with each order as they arrived.
#include "seeded_replies.h"
#include "seeded_service.h"

#include <QDate>
#include <QUuid>

#include <cmath>
#include <optional>
#include <string>

namespace fake {

namespace {

Json optionalPartText(const Request &request, const char *name) {
    const Part *part = request.part(QString::fromLatin1(name));
    if (!part || part->isFile() || part->data.isEmpty())
        return nullptr;
    return part->data.toStdString();
}

Json refusal(const Json &errors) {
    std::string message = errors.begin().value().front().get<std::string>();
    if (errors.size() > 1)
        message += " (and " + std::to_string(errors.size() - 1) + " more error" +
                   (errors.size() > 2 ? "s)" : ")");
    return Json{{"message", message}, {"errors", errors}};
}

std::string money(double amount) { return QString::number(amount, 'f', 2).toStdString(); }

double numberOf(const Json &value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).toDouble();
    return 0;
}

// The materials a garment uses as the service answers them, from the "inventory_usage" lines sent.
Json materialsUsed(const DemoState &state, const Json &sent) {
    Json used = Json::array();
    if (!sent.is_array())
        return used;
    for (const Json &line : sent) {
        if (!line.is_object())
            continue;
        const Json itemId = line.value("inventory_item_id", Json());
        Json entry{{"inventory_item_id", itemId}, {"quantity_used", money(numberOf(line.value("quantity_used", Json())))}};
        for (const Json &item : state.inventoryItems)
            if (item.value("id", Json()) == itemId) {
                entry["unit_cost"] = item.value("unit_cost", Json());
                entry["inventory_item"] = Json{{"id", itemId}, {"name", item.value("name", Json())},
                                               {"unit", item.value("unit", Json())}};
            }
        used.push_back(std::move(entry));
    }
    return used;
}

// Whole cents of an amount, as the service's decimal columns hold it.
qint64 centsOf(double amount) { return std::llround(amount * 100); }
QString centsText(qint64 cents) { return QString::number(static_cast<double>(cents) / 100, 'f', 2); }

// The percentage of the tax rate with that id (its id as a number or as text), 0 for none.
double taxPercent(const DemoState &state, const QString &id) {
    if (id.isEmpty())
        return 0;
    for (const Json &rate : state.taxRates) {
        const Json &rateId = rate["id"];
        if (QString::fromStdString(rateId.is_string() ? rateId.get<std::string>() : rateId.dump()) == id)
            return numberOf(rate["rate"]);
    }
    return 0;
}

// The order the form's fields describe, onto `order` (a new one or the stored one being updated);
// a 422 body when the service refuses it.
std::optional<Json> applyForm(const DemoState &state, const Request &request, Json &order) {
    Json errors = Json::object();
    const Json parsed = Json::parse(partText(request, "items").toStdString(), nullptr, false);
    const std::optional<Json> items = parsed.is_discarded() ? std::nullopt : std::optional<Json>(parsed);
    const qint64 customerId = partText(request, "customer_id").toLongLong();
    const qint64 branchId = partText(request, "branch_id").toLongLong();
    if (!items || !items->is_array() || items->empty())
        errors["items"] = Json::array({"The items field is required."});
    if (customerId <= 0)
        errors["customer_id"] = Json::array({"The customer id field is required."});
    if (branchId <= 0)
        errors["branch_id"] = Json::array({"The branch id field is required."});
    const QString type = partText(request, "order_type");
    const bool free = type == u"sadaqo" || (type == u"staff" && partText(request, "is_free_benefit") == u"1");
    qint64 subtotal = 0;
    if (items && items->is_array())
        for (const Json &line : *items)
            subtotal += lineCents(line.value("quantity", Json(0)), line.value("price", Json(0))).value_or(0);
    if (free)
        subtotal = 0;
    const qint64 paid = centsOf(partText(request, "paid").toDouble());
    const qint64 discount = centsOf(partText(request, "discount").toDouble());
    const double percent = taxPercent(state, partText(request, "tax_rate_id"));
    const qint64 vat = std::llround(static_cast<double>(subtotal) * percent / 100);
    const qint64 total = subtotal + vat - discount;
    if (free && paid > 0)
        errors["paid"] = Json::array({"The paid amount must be 0 for a free order."});
    else if (paid > total)
        errors["paid"] = Json::array({"The paid amount may not be greater than total."});
    if (!errors.empty())
        return refusal(errors);

    order["customer_id"] = customerId;
    // The saved order comes back with its customer and each garment's product, as the service sends it.
    for (const Json &customer : state.customers)
        if (customer.value("id", qint64(0)) == customerId)
            order["customer"] = Json{{"id", customerId}, {"name", customer.value("name", Json())},
                                     {"phone", customer.value("phone", Json())}};
    order["branch_id"] = branchId;
    for (const Json &branch : state.branches)
        if (branch.value("id", qint64(0)) == branchId)
            order["branch"] = Json{{"id", branchId}, {"name", branch.value("name", Json())}};
    order["subtotal"] = centsText(subtotal).toStdString();
    order["discount"] = centsText(discount).toStdString();
    order["vat_amount"] = centsText(vat).toStdString();
    order["total_price"] = centsText(total).toStdString();
    order["paid"] = static_cast<double>(paid) / 100;
    order["status"] = partText(request, "status").toStdString();
    order["order_type"] = type.toStdString();
    order["is_free_benefit"] = free && type == u"staff";
    const Json createdAt = optionalPartText(request, "created_at");
    if (!createdAt.is_null() || !order.contains("created_at"))
        order["created_at"] =
            createdAt.is_null() ? Json(QDate::currentDate().toString(Qt::ISODate).toStdString()) : createdAt;
    for (const char *key : {"needed_date", "order_notes"})
        order[key] = optionalPartText(request, key);
    for (const char *key : {"tax_rate_id", "financial_account_id"}) {
        const Json text = optionalPartText(request, key);
        order[key] =
            text.is_null() ? Json() : Json(QString::fromStdString(text.get<std::string>()).toLongLong());
    }
    if (!order.contains("payments"))
        order["payments"] = Json::array();
    settleOrderMoney(order);
    // The garments as the service answers them: a garment that was already stored keeps its photos; the
    // materials sent as "inventory_usage" come back as "inventory_usages" with the material they use.
    const Json previous = order.value("dalab_items", Json::array());
    Json lines = Json::array();
    qint64 lineId = order["id"].get<qint64>() * 100;
    for (const Json &line : *items) {
        Json stored = line.is_object() ? line : Json::object();
        const Json sentUsage = stored.value("inventory_usage", Json::array());
        stored.erase("inventory_usage");
        stored["photos"] = Json::array();
        if (stored.contains("id")) {
            for (const Json &old : previous)
                if (old.is_object() && old.value("id", Json()) == stored["id"])
                    stored["photos"] = old.value("photos", Json::array());
        } else {
            stored["id"] = ++lineId;
        }
        stored["inventory_usages"] = materialsUsed(state, sentUsage);
        for (const Json &product : state.products)
            if (product.value("id", qint64(-1)) == line.value("product_id", qint64(0)))
                stored["product"] = product;
        lines.push_back(std::move(stored));
    }
    order["dalab_items"] = std::move(lines);
    return std::nullopt;
}

// The photo parts of the form ("photos[<line>][<kind>]") kept with their garments as the service stores
// them; returns the parts as they arrived ("name", "file_name", "content_type", "size").
Json keepPhotoParts(const Request &request, Json &order) {
    Json received = Json::array();
    for (const Part &part : request.parts) {
        if (!part.isFile())
            continue;
        received.push_back(Json{{"name", part.name.toStdString()},
                                {"file_name", part.fileName.toStdString()},
                                {"content_type", part.contentType.toStdString()},
                                {"size", part.data.size()}});
        const QString name = part.name;
        const qsizetype open = name.indexOf(u'[');
        const qsizetype close = name.indexOf(u']');
        if (open < 0 || close < open || close + 2 > name.size())
            continue;
        const qsizetype line = name.mid(open + 1, close - open - 1).toLongLong();
        const std::string kind = name.mid(close + 2, name.size() - close - 3).toStdString();
        if (line >= 0 && line < static_cast<qsizetype>(order["dalab_items"].size()))
            order["dalab_items"][static_cast<std::size_t>(line)]["photos"].push_back(
                Json{{"photo_type", kind},
                     {"photo_path",
                      "orders/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + ".jpg"}});
    }
    return received;
}

} // namespace

void addOrderEntryRoutes(RouteTable &routes, DemoState &state) {
    routes.add(
        "POST", QStringLiteral("/orders"),
        [&state](const Request &request, const Captures &, const Caller &) {
            Json order =
                Json{{"id", state.lastEnteredOrderId + 1}, {"order_number", state.lastEnteredOrderId + 1001}};
            if (const std::optional<Json> refused = applyForm(state, request, order))
                return Response::json(422, *refused);
            ++state.lastEnteredOrderId;
            const Json received = keepPhotoParts(request, order);
            // A new order joins the workshop's orders: lists, the customer's orders and the order's own
            // page show it, as the service's do.
            state.orders.push_back(order);
            state.receivedOrderPhotos.insert(order["id"].get<qint64>(), received);
            return Response::json(201, Json{{"message", "Order created successfully"}, {"order", order}});
        });
    routes.add("POST", QStringLiteral("/orders/{id}"),
               [&state](const Request &request, const Captures &captures, const Caller &) {
                   if (partText(request, "_method") != u"PUT")
                       return Response::json(
                           405, Json{{"message", "The POST method is not supported for this route."}});
                   const qint64 id = captures.value(QStringLiteral("id")).toLongLong();
                   for (Json &stored : state.orders) {
                       if (stored.value("id", qint64(0)) != id)
                           continue;
                       Json order = stored;
                       if (const std::optional<Json> refused = applyForm(state, request, order))
                           return Response::json(422, *refused);
                       keepPhotoParts(request, order);
                       stored = order;
                       return Response::json(
                           200, Json{{"message", "Order updated successfully"}, {"order", order}});
                   }
                   return Response::json(404, Json{{"message", "Order not found."}});
               });
}

} // namespace fake
