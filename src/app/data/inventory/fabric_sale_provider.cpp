/*
 * Keeps the fabric sales history with its totals, and sends new sales. fetchSalesHistory stores
 * the session and filters in query_, and the paged list then reads its pages from there; the
 * totals travel inside the page's reply and are taken over when the page is applied. sellFabric
 * sends one sale and turns the result into an outcome with a text to show, by way of errorsOf and
 * errorLineOf. A change of account empties the history, the totals, the query and the keys
 * together.
 */
#include "data/inventory/fabric_sale_provider.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/field_errors.h"
#include "core/json.h"
#include "core/request_outcome.h"
#include "data/inventory/fabric_sale_service.h"

#include <QStringList>

#include <functional>
#include <utility>

// The money form's own words: the history and the accounts are read again after such a sale.
const QString FabricSaleProvider::unknownOutcomeText = moneyOutcomeUnknownText();

namespace {

// A refusal is shown in its own words; other failures get the general error text.
QString fabricSaleLoadFailure(std::exception_ptr failure) {
    if (const std::optional<AuthException> refusal = holder_call::refusalOf(failure))
        return refusal->message;
    return errorTextOf(failure);
}

} // namespace

FabricSaleProvider::FabricSaleProvider(QObject *parent)
    : AccountScopedHolder(parent),
      history_(
          [this](int page, std::shared_ptr<ApiCancellation> cancellation) -> QCoro::Task<Page<FabricSale>> {
              // Copied before the wait, because a newer fetchSalesHistory may replace query_ while
              // this read is suspended.
              const Query query = query_;
              const FabricSaleHistoryPage read = co_await FabricSaleService::getSalesHistory(
                  {query.session.token, std::move(cancellation)}, page, query.search, query.startDate,
                  query.endDate, query.branchId);
              // The totals land with the page they came with (and only when that page is still wanted).
              Page<FabricSale> rows = read.page;
              // The totals are put into the page itself rather than into the members, so a page
              // that is never applied cannot change them.
              if (read.summary)
                  rows.reply = Json{{"total_yards_sold", read.summary->totalYardsSold},
                                    {"total_revenue", read.summary->totalRevenue.toJson()}};
              co_return rows;
          }) {
    history_.describeFailuresWith(fabricSaleLoadFailure);
    history_.setOnPageApplied([this](const Page<FabricSale> &page, bool) {
        // With no map in the reply, the totals of an earlier page stay.
        if (!page.reply.value().is_object())
            return;
        totalYardsSold_ = json::number(json::field(page.reply, "total_yards_sold"));
        totalRevenue_ = Money::ofJson(json::field(page.reply, "total_revenue"));
    });
    connect(&history_, &PagedListBase::changed, this, &FabricSaleProvider::notifyListeners);
}

// Disposes the list while the members that its callbacks reach through `this` still exist.
FabricSaleProvider::~FabricSaleProvider() { history_.dispose(); }

QCoro::Task<> FabricSaleProvider::fetchSalesHistory(bool isRefresh, QString searchQuery,
                                                    std::optional<QString> startDate,
                                                    std::optional<QString> endDate,
                                                    std::optional<qint64> branchId) {
    // Loading more is skipped at the end of the list or during a running load. A refresh passes in
    // both cases, as it starts the list over.
    if (!isRefresh && (!history_.hasMore() || history_.isLoadingMore() || history_.isLoading()))
        co_return;
    // The history reads with the session this call hands over.
    auto calling = call([=, this](RequestSession session) {
        // Must be set before the list starts, since the page reader takes its filters from here.
        // Loading more replaces it too, so the caller has to pass the filters of the earlier pages
        // again.
        query_ = Query{std::move(session), searchQuery, startDate, endDate, branchId};
        return isRefresh ? history_.reload(PagedListBase::Reload::ClearRows) : history_.loadMore();
    });
    co_await std::move(calling);
}

QCoro::Task<Called<void>> FabricSaleProvider::sellFabric(qint64 inventoryId, double yards,
                                                         double pricePerYard, qint64 accountId,
                                                         std::optional<QString> customerName,
                                                         std::optional<qint64> buyerBranchId) {
    // Built once, so the text handed to sendAction and the request that is sent describe the same
    // sale.
    const Json body =
        FabricSaleService::saleBody(inventoryId, yards, pricePerYard, accountId, customerName, buyerBranchId);
    auto sending = call([this, body, keys = keys_](RequestSession session) {
        submitting_ = true;
        notifyListeners();
        std::function<QCoro::Task<Json>(QString)> send = [session, body](QString key) {
            return FabricSaleService::sellFabric(session, body, std::move(key));
        };
        return sendAction<Json>(keys, json::dumpText(body), std::move(send));
    });
    const Called<Json> sent = co_await std::move(sending);
    Called<void> end;
    end.failure = sent.failure;
    // Returns before any member is touched. submitting_ is not reset on this path; on a change of
    // account clearAccountData does that.
    if (sent.dropped())
        co_return end; // the holder may be gone
    submitting_ = false;
    // The service answered with a success status in a shape that cannot be read: recorded.
    if (sent.ok() || requestOutcomeOf(sent.failure) == RequestOutcome::applied) {
        // A success that could not be read gets a value as well, while its failure stays set
        // beside it; the outcome, not the failure, tells that the sale was saved.
        end.value.emplace();
        end.outcome = WriteOutcome::saved();
    } else if (sent.unknown()) {
        end.outcome = WriteOutcome::unknown(unknownOutcomeText);
    } else {
        // The fixed text is used only when errorsOf yields nothing to show.
        end.outcome = WriteOutcome::failed(
            errorLineOf(errorsOf(sent.failure)).value_or(QStringLiteral("Cilad aan la garanayn.")));
    }
    notifyListeners();
    co_return end;
}

// Gives the errors of a failed sale as a map of fields, or one "general" entry when no field is
// named. The order matters: a sale that was recorded or dropped has no errors, and an unknown
// outcome gets its own text before the failure is looked at as a refusal.
OptionalJson FabricSaleProvider::errorsOf(std::exception_ptr failure) {
    if (!failure || requestOutcomeOf(failure) == RequestOutcome::applied)
        return std::nullopt;
    const WriteOutcome::Kind kind = holder_call::outcomeOf(failure).kind;
    if (kind == WriteOutcome::Kind::dropped)
        return std::nullopt;
    if (kind == WriteOutcome::Kind::unknown)
        return Json{{"general", json::toStd(unknownOutcomeText)}};
    if (const std::optional<AuthException> error = holder_call::refusalOf(failure)) {
        // A refusal without "errors" carries its body as its field errors: its "message" is no field.
        Json fields = error->errors ? fieldErrorLists(*error->errors) : Json::object();
        // With errors on a field and a message, only the field remains. With a message alone the
        // map is now empty, and the message becomes the general entry below.
        fields.erase("message");
        if (!fields.empty())
            return fields;
        // The service's own message when the refusal carries one, else the client's.
        const Json &said = error->errors ? json::field(*error->errors, "message") : Json();
        return Json{{"general", said.is_string() ? said : Json(json::toStd(error->message))}};
    }
    return Json{{"general", json::toStd(QStringLiteral("Qalad: ") + errorTextOf(failure))}};
}

bool FabricSaleProvider::clearAccountData() {
    // history_.clear() stands first so that it runs every time; behind a true operand, || would
    // skip it. The result is taken before the totals are reset, or they would always count as
    // empty.
    const bool held = history_.clear() || !totalRevenue_.isZero() || totalYardsSold_ != 0;
    query_ = Query{};
    submitting_ = false;
    totalYardsSold_ = 0;
    totalRevenue_ = Money();
    keys_->clear();
    return held;
}

// Picks one line to show: the general entry if there is one, else only the first field's errors.
std::optional<QString> FabricSaleProvider::errorLineOf(const OptionalJson &errors) {
    if (!errors || !errors->is_object() || errors->empty())
        return std::nullopt;
    if (errors->contains("general"))
        return json::shownText(json::field(*errors, "general"));
    const Json &first = errors->begin().value();
    if (!first.is_array())
        return json::shownText(first);
    QStringList parts;
    for (const Json &part : first)
        parts << json::shownText(part);
    // A list keeps its brackets: the parts a and b are shown as [a, b].
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}
