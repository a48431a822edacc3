/*
 * Reads the cancelled-orders report page by page and works out the value each order lost. refresh
 * stores the query and reloads the list; the list calls the loader given in the constructor, which
 * runs readPage and parses the reply. When a page is applied, the callback takes the page numbers
 * and the summary from it, and loadMore relies on those numbers to decide whether to go on.
 */
#include "data/reports/cancelled_orders.h"

#include "core/json.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"

namespace {

// Numbers are accepted as well as texts, so an order number sent as 1042 gives "1042". An empty
// text counts as missing, as does a boolean, list or map.
std::optional<QString> cancelledText(const Json &map, const char *key) {
    const Json &value = json::field(map, key);
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty()))
        return std::nullopt;
    if (value.is_string() || value.is_number())
        return json::shownText(value);
    return std::nullopt;
}

Page<CancelledOrder> cancelledPageOf(const Json &reply, int askedPage) {
    const Json &orders = json::field(reply, "orders");
    Page<CancelledOrder> read;
    const Json &data = json::field(orders, "data");
    if (!data.is_array())
        throw ReplyShapeError("cancelled orders: \"orders\".\"data\" is not a list");
    for (const Json &order : data)
        read.items.append(CancelledOrder::fromJson(order));
    // A missing page number becomes the page asked for, and a missing last page becomes the
    // current one, so hasMore turns false and paging stops.
    read.currentPage = service::pagingNumber(json::field(orders, "current_page")).value_or(askedPage);
    read.lastPage = service::pagingNumber(json::field(orders, "last_page")).value_or(read.currentPage);
    // The whole reply travels with the page because the summary lies outside "orders" and is read
    // only when the page is applied.
    read.reply = reply;
    return read;
}

} // namespace

CancelledOrder CancelledOrder::fromJson(const Json &order) {
    CancelledOrder read;
    read.id = json::integer(json::field(order, "id"));
    read.orderNumber = cancelledText(order, "order_number");
    const Json &customer = json::field(order, "customer");
    read.customerName = cancelledText(customer, "name");
    read.customerPhone = cancelledText(customer, "phone");
    const Json &items = json::field(order, "dalab_items");
    // Lines of 2 × "12.5" and 3 × "abc" give 25.00, as the second adds nothing. Without a list of
    // items the sum stays at zero.
    Money lost;
    if (items.is_array())
        for (const Json &item : items) {
            // Sums saturate: absurd lines give an absurd figure, never a wrapped one.
            const Json &quantity = json::field(item, "quantity");
            const Json &price = json::field(item, "price");
            lost += Money::product(quantity, price).value_or(Money());
        }
    read.lostValue = lost;
    const Json &updated = json::field(order, "updated_at");
    read.day = reportDate(json::has(order, "updated_at") ? updated : json::field(order, "created_at"));
    read.branchName = cancelledText(json::field(order, "branch"), "name");
    return read;
}

CancelledOrdersPager::CancelledOrdersPager(QObject *parent)
    : QObject(parent), list_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          // The filter is built from query_ at each load, so a next page uses the values of the
          // last refresh. The loader must not run during construction, since query_ is declared
          // after list_.
          ReportService::Filter filter;
          filter.branchId = query_.branchId;
          filter.startDate = query_.startDate;
          filter.endDate = query_.endDate;
          return readPage(&service_, query_.session.data(), filter, page, query_.search,
                          std::move(cancellation));
      }) {
    list_.setOnPageApplied([this](const Page<CancelledOrder> &page, bool) {
        currentPage_ = page.currentPage;
        lastPage_ = page.lastPage.value_or(page.currentPage);
        const Json &summary = json::field(page.reply, "summary");
        CancelledSummary read;
        // An absent count keeps the default "0".
        if (json::has(summary, "total_cancelled_orders"))
            read.totalCancelled = json::shownText(json::field(summary, "total_cancelled_orders"));
        read.totalLostRevenue = Money::ofJson(json::field(summary, "total_lost_revenue"));
        // Each applied page replaces the summary, and one without a summary map clears it.
        summary_ = summary.is_object() ? std::optional<CancelledSummary>(read) : std::nullopt;
    });
    connect(&list_, &PagedListBase::changed, this, &CancelledOrdersPager::changed);
}

QCoro::Task<Page<CancelledOrder>> CancelledOrdersPager::readPage(ReportService *service,
                                                                 const AuthProvider *session,
                                                                 ReportService::Filter filter, int page,
                                                                 QString search,
                                                                 std::shared_ptr<ApiCancellation> cancel) {
    RequestSession request(requireSessionToken(session), std::move(cancel));
    const Json reply =
        co_await service->getCancelledOrdersReport(std::move(request), filter, page, std::move(search));
    co_return cancelledPageOf(reply, page);
}

QCoro::Task<> CancelledOrdersPager::refresh(Query query) {
    query_ = std::move(query);
    // Zeroed before the reload so that hasMore is false, and loadMore does nothing, until the new
    // query's first page is applied.
    currentPage_ = 0;
    lastPage_ = 0;
    summary_.reset();
    co_await list_.reload(PagedListBase::Reload::ClearRows);
}

QCoro::Task<> CancelledOrdersPager::loadMore() {
    if (isLoading() || !hasMore())
        co_return;
    co_await list_.loadMore();
}
