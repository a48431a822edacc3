/*
 * Maps the branch operations to GET, POST, PUT and DELETE on "/branches", with the token taken
 * from the session passed in. Replies become Branch values through the strict readers, so a
 * malformed one throws.
 */
#include "data/account/branch_service.h"

#include "core/api_client.h"
#include "core/json_value.h"
#include "core/service_reads.h"

using namespace std::chrono_literals;

// Only this read hands on the session's cancellation and a 10-second limit; the writes below pass
// neither.
QCoro::Task<QList<Branch>> BranchService::getBranches(RequestSession session) {
    const Json reply = co_await service::get(QStringLiteral("/branches"), std::move(session.token),
                                             FormFields(), std::move(session.cancellation), 10s);
    co_return Branch::listFromJson(reply);
}

QCoro::Task<Branch> BranchService::createBranch(RequestSession session, Json body) {
    const Json reply =
        co_await ApiClient::authPost(QStringLiteral("/branches"), std::move(session.token), std::move(body));
    // The reply must be a full branch record: one without "business_id" throws even though the
    // service has answered the creation.
    co_return Branch::fromJson(reply);
}

QCoro::Task<Branch> BranchService::updateBranch(RequestSession session, qint64 id, Json body) {
    const Json reply = co_await ApiClient::authPut(QStringLiteral("/branches/%1").arg(id),
                                                   std::move(session.token), std::move(body));
    co_return Branch::fromJson(reply);
}

QCoro::Task<> BranchService::deleteBranch(RequestSession session, qint64 id) {
    co_await ApiClient::authDelete(QStringLiteral("/branches/%1").arg(id), std::move(session.token));
}
