#pragma once

#include "core/json_fwd.h"
#include "data/account/branch.h"
#include "data/request_session.h"

#include <QCoroTask>

// The calls on the service's "/branches" resource. Stateless; failures reach the caller.
class BranchService {
public:
    QCoro::Task<QList<Branch>> getBranches(RequestSession session);
    QCoro::Task<Branch> createBranch(RequestSession session, Json body);
    QCoro::Task<Branch> updateBranch(RequestSession session, qint64 id, Json body);
    QCoro::Task<> deleteBranch(RequestSession session, qint64 id);
};
