#pragma once

#include "core/json_fwd.h"
#include "data/account/branch.h"

#include <QCoroTask>

// The calls on the service's "/branches" resource. Stateless; failures reach the caller.
class BranchService {
public:
    QCoro::Task<QList<Branch>> getBranches(QString token);
    QCoro::Task<Branch> createBranch(QString token, Json body);
    QCoro::Task<Branch> updateBranch(QString token, qint64 id, Json body);
    QCoro::Task<> deleteBranch(QString token, qint64 id);
};
