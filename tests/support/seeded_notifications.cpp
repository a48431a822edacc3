// Notifications: the devices registered for the signed-in accounts.
#include "seeded_replies.h"
#include "seeded_service.h"

namespace fake {

namespace {

// Builds the 422 reply for a single field, with the message both on top and in a one-element list
// under the field's name. registerDevice returns at its first failed check, so a reply never names
// more than one field.
Response invalid(const char *field, const char *message) {
    return Response::json(422, Json{{"message", message}, {"errors", {{field, {message}}}}});
}

// PUT "/notification-device": a device's registration under a revision that only grows. A revision
// not above the stored one is refused as stale, with the stored revision.
Response registerDevice(DemoState &state, const Request &request, const Caller &caller) {
    const Json body = request.json();
    const QString deviceId = textOf(body, "device_id");
    if (deviceId.isEmpty())
        return invalid("device_id", "device_id waa qasab.");
    // The presence test is needed because body is const and reading an absent key is not allowed.
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // method; a missing revision becomes null and fails the integer test below.
    const Json &revision = body.is_object() && body.contains("revision") ? body["revision"] : Json();
    if (!revision.is_number_integer() || revision.get<qint64>() < 1)
        return invalid("revision", "revision waa inuu noqdaa tiro ka weyn 0.");
    const std::string language = textOf(body, "language").toStdString();
    if (language != "so" && language != "en")
        return invalid("language", "language waa inuu noqdaa so ama en.");
    if (textOf(body, "platform").isEmpty())
        return invalid("platform", "platform waa qasab.");

    // Devices are keyed by device id alone, so a different account registering the same device
    // also needs a higher revision. With 5 stored, 4 and 5 are stale and 6 replaces it. The stale
    // reply still has status 200, so a client must read the flags; it carries the stored language,
    // not the one sent.
    const auto stored = state.notificationDevices.constFind(deviceId);
    if (stored != state.notificationDevices.constEnd() && (*stored)["revision"].get<qint64>() >= revision)
        return Response::json(200, Json{{"success", false},
                                        {"stale", true},
                                        {"device_id", deviceId.toStdString()},
                                        {"revision", (*stored)["revision"]},
                                        {"language", (*stored)["language"]}});
    // Built afresh instead of merged into the stored entry: a token from an earlier registration
    // is dropped when the new request sends none.
    Json device{{"device_id", deviceId.toStdString()},
                {"user_phone", caller.phone.toStdString()},
                {"revision", revision},
                {"language", language},
                {"platform", textOf(body, "platform").toStdString()}};
    if (body.contains("fcm_token"))
        device["fcm_token"] = body["fcm_token"];
    state.notificationDevices.insert(deviceId, device);
    return Response::json(200, Json{{"success", true},
                                    {"stale", false},
                                    {"device_id", deviceId.toStdString()},
                                    {"revision", revision},
                                    {"language", language}});
}

} // namespace

// The handler holds the state by reference, so the state must outlive the routes.
void addNotificationRoutes(RouteTable &routes, DemoState &state) {
    routes.add("PUT", "/notification-device",
               [&state](const Request &request, const Captures &, const Caller &caller) {
                   return registerDevice(state, request, caller);
               });
}

} // namespace fake
