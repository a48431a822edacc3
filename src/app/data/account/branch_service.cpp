#include "data/account/branch_service.h"

#include "core/api_client.h"
#include "core/json_value.h"
#include "core/service_reads.h"

using namespace std::chrono_literals;

QCoro::Task<QList<Branch>> BranchService::getBranches(QString token) {
    const Json reply =
        co_await service::get(QStringLiteral("/branches"), std::move(token), FormFields(), nullptr, 10s);
    co_return Branch::listFromJson(reply);
}

QCoro::Task<Branch> BranchService::createBranch(QString token, Json body) {
    const Json reply =
        co_await ApiClient::authPost(QStringLiteral("/branches"), std::move(token), std::move(body));
    co_return Branch::fromJson(reply);
}

QCoro::Task<Branch> BranchService::updateBranch(QString token, qint64 id, Json body) {
    const Json reply = co_await ApiClient::authPut(QStringLiteral("/branches/%1").arg(id), std::move(token),
                                                   std::move(body));
    co_return Branch::fromJson(reply);
}

QCoro::Task<> BranchService::deleteBranch(QString token, qint64 id) {
    co_await ApiClient::authDelete(QStringLiteral("/branches/%1").arg(id), std::move(token));
}
