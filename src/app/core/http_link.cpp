/*
 * Loads the network module on the first call and keeps the outcome, so a null link is never
 * retried.
 */
#include "core/http_link.h"

#include "core/modules.h"

HttpLink *httpLink() {
    static HttpLink *const link = [] {
        const auto entry = reinterpret_cast<QuorvaneHttpLinkEntry>(
            modules::entry(QStringLiteral("http_link"), QUORVANE_HTTP_LINK_ENTRY, "network"));
        return entry ? entry() : nullptr;
    }();
    return link;
}
