/*
 * Routes a request by its method and its path cut at slashes. Registration stores each pattern as
 * segments, with either a handler that takes a caller or a public one, and refuses a clash.
 * Answering scans the whole table, keeps the most specific fit, checks the caller, then runs the
 * handler with the captured segments.
 */
#include "route_table.h"

#include "seeded_replies.h"

#include <QtGlobal>

#include <exception>

namespace fake {

namespace {

// The name between the braces must not be empty: "{}" has size 2 and counts as literal text.
bool isPlaceholder(const QString &segment) {
    return segment.size() > 2 && segment.startsWith(u'{') && segment.endsWith(u'}');
}

// Whether the pattern fits the path's segments; fills `captures` when it does.
bool fits(const QStringList &pattern, const QStringList &path, Captures &captures) {
    if (pattern.size() != path.size())
        return false;
    // Collected apart, so that a pattern failing at a later segment leaves the caller's `captures`
    // untouched.
    Captures found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern[i])) {
            // An empty segment fills no placeholder: "/orders/" splits into "", "orders", "" and
            // does not fit "/orders/{id}".
            if (path[i].isEmpty())
                return false;
            found.insert(pattern[i].mid(1, pattern[i].size() - 2), path[i]);
        } else if (pattern[i] != path[i]) {
            return false;
        }
    }
    captures = std::move(found);
    return true;
}

// Of two patterns fitting the same path: whether `a` is the more specific, its first segment that
// differs in kind from `b`'s being literal.
bool moreSpecific(const QStringList &a, const QStringList &b) {
    // For "/orders/new", the pattern "/orders/new" beats "/orders/{id}" at the third segment,
    // whichever was added first.
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        const bool literalA = !isPlaceholder(a[i]);
        const bool literalB = !isPlaceholder(b[i]);
        if (literalA != literalB)
            return literalA;
    }
    return false;
}

// Placeholder names don't count: "/orders/{id}" and "/orders/{order}" fit the same paths, so they
// have the same shape.
bool sameShape(const QStringList &a, const QStringList &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const bool placeholder = isPlaceholder(a[i]);
        if (placeholder != isPlaceholder(b[i]) || (!placeholder && a[i] != b[i]))
            return false;
    }
    return true;
}

} // namespace

void RouteTable::add(const QByteArray &method, const QString &pattern, Handler handler) {
    insert(Route{method.toUpper(), pattern.split(u'/'), std::move(handler), {}});
}

void RouteTable::addPublic(const QByteArray &method, const QString &pattern, PublicHandler handler) {
    insert(Route{method.toUpper(), pattern.split(u'/'), {}, std::move(handler)});
}

// Ends the program on a clash within one method, so two fitting routes of the same method always
// differ in kind somewhere and `moreSpecific` can rank them.
void RouteTable::insert(Route route) {
    for (const Route &existing : routes_)
        if (existing.method == route.method && sameShape(existing.segments, route.segments))
            qFatal("fake route added twice: %s %s", route.method.constData(),
                   qPrintable(route.segments.join(u'/')));
    routes_.push_back(std::move(route));
}

std::vector<std::pair<QByteArray, QString>> RouteTable::list() const {
    std::vector<std::pair<QByteArray, QString>> all;
    for (const Route &route : routes_)
        all.emplace_back(route.method, route.segments.join(u'/'));
    return all;
}

Response RouteTable::answer(const Request &request, const std::optional<Caller> &caller) const {
    const QStringList path = request.path.split(u'/');
    const Route *chosen = nullptr;
    Captures chosenCaptures;
    bool knownPath = false;
    bool pathWantsCaller = false;
    for (const Route &route : routes_) {
        Captures captures;
        if (!fits(route.segments, path, captures))
            continue;
        knownPath = true;
        if (route.method != request.method) {
            // Only routes from `add` have `handler` set; this remembers that the path needs a
            // caller under some other method.
            pathWantsCaller = pathWantsCaller || route.handler;
            continue;
        }
        if (!chosen || moreSpecific(route.segments, chosen->segments)) {
            chosen = &route;
            chosenCaptures = std::move(captures);
        }
    }
    // Without a caller, a wrong method on such a path gets the unauthenticated answer; with one,
    // it gets not found.
    if (!chosen)
        return knownPath && pathWantsCaller && !caller ? unauthenticated() : notFound();
    if (!chosen->publicHandler && !caller)
        return unauthenticated();
    // A route that meets stored data or a body of a kind it does not expect answers as a server would,
    // with a 500 and a message, instead of taking the whole demo service down.
    try {
        // `caller` holds a value whenever the second branch dereferences it, because of the check
        // above.
        return chosen->publicHandler ? chosen->publicHandler(request, chosenCaptures)
                                     : chosen->handler(request, chosenCaptures, *caller);
    } catch (const std::exception &error) {
        qWarning("fake route %s %s failed: %s", request.method.constData(), qPrintable(request.path), error.what());
        return Response::json(500, Json{{"message", "Server Error"}});
    }
}

} // namespace fake
