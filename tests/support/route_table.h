#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The seeded demo workshop's routes: a method and a path pattern lead to a handler. A pattern is a
// path under the API base in which "{name}" stands for one whole, non-empty segment
// ("/customers/{id}"); the handler gets the segments it captured by name. A signed-in route's
// handler also gets the caller behind the request's bearer token, and without a valid token the
// route answers 401 {"message":"Unauthenticated."}; a public route's handler gets no caller. A path
// that no pattern fits answers a JSON 404, and so does a known path asked with another method (401
// instead when a signed-in route has that path and the request has no caller). When several patterns
// fit one path, literal segments win over placeholders from left to right, so the order in which
// routes are added does not matter. Each subsystem keeps its routes in its own file,
// seeded_<subsystem>.cpp: it defines `void add<Subsystem>Routes(RouteTable &, DemoState &)`, which
// seeds the demo data the subsystem owns (its fields are declared in `DemoState`, seeded_state.h)
// and adds its routes; the function is declared in seeded_service.h and appended to the list in the
// SeededService constructor. List routes answer with `pagedReply` (seeded_replies.h).
namespace fake {

// Segments captured by a pattern's placeholders, by placeholder name.
using Captures = QHash<QString, QString>;

// The signed-in account a request was made for.
struct Caller {
    QString token;
    QString phone; // the account's key among the demo users
    Json user;     // the account as it stood when the request arrived
};

// The business the caller works for: its user record's "business_id", 0 when it has none.
inline qint64 businessOf(const Caller &caller) {
    const Json &id = caller.user.value("business_id", Json());
    return id.is_number_integer() ? id.get<qint64>() : 0;
}

class RouteTable {
public:
    using Handler = std::function<Response(const Request &, const Captures &, const Caller &)>;
    using PublicHandler = std::function<Response(const Request &, const Captures &)>;

    // A route for signed-in callers / for anyone. Adding the same method and pattern twice is a
    // programming error.
    void add(const QByteArray &method, const QString &pattern, Handler handler);
    void addPublic(const QByteArray &method, const QString &pattern, PublicHandler handler);

    // Every route's method and pattern, in the order they were added.
    std::vector<std::pair<QByteArray, QString>> list() const;

    // The answer to `request`, whose bearer token belongs to `caller` (none without a valid token).
    Response answer(const Request &request, const std::optional<Caller> &caller) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments; // the pattern split at "/", placeholders kept with their braces
        Handler handler;      // signed-in routes
        PublicHandler publicHandler;
    };
    void insert(Route route);

    std::vector<Route> routes_;
};

} // namespace fake
