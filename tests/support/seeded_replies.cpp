#include "seeded_replies.h"

#include <algorithm>

namespace fake {

namespace {
// A whole number above 0 from the query, or `fallback`.
qint64 positiveItem(const Request &request, const QString &name, qint64 fallback) {
    bool ok = false;
    const qint64 value = request.query.queryItemValue(name).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}
} // namespace

QString textOf(const Json &body, const char *key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

Response notFound() { return Response::json(404, Json{{"message", "Not found"}}); }

Response unauthenticated() { return Response::json(401, Json{{"message", "Unauthenticated."}}); }

Response forbidden() { return Response::json(403, Json{{"message", "Ogolaansho la'aan."}}); }

Json pagedReply(const Json &rows, const Request &request, int perPage) {
    const qint64 total = rows.is_array() ? static_cast<qint64>(rows.size()) : 0;
    // Sizes and pages are capped so that the arithmetic below cannot overflow.
    const qint64 asked = positiveItem(request, QStringLiteral("per_page"), std::max(1, perPage));
    const qint64 size = std::min<qint64>(asked, 1'000'000);
    const qint64 page = std::min<qint64>(positiveItem(request, QStringLiteral("page"), 1), 1'000'000'000);
    const qint64 lastPage = std::max<qint64>(1, (total + size - 1) / size);
    Json data = Json::array();
    for (qint64 i = (page - 1) * size; i < std::min(total, page * size); ++i)
        data.push_back(rows[static_cast<std::size_t>(i)]);
    Json next;
    if (page < lastPage) {
        const QString host = QString::fromUtf8(request.header("Host"));
        const QString origin = host.isEmpty() ? QString() : QStringLiteral("http://") + host;
        next = (origin + request.fullPath + QStringLiteral("?page=%1").arg(page + 1)).toStdString();
    }
    return Json{{"data", data},
                {"current_page", page},
                {"last_page", lastPage},
                {"per_page", size},
                {"total", total},
                {"next_page_url", next}};
}

} // namespace fake
