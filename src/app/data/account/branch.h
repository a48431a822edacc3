#pragma once

#include "core/json_fwd.h"

#include <QList>
#include <QString>

#include <optional>

// A branch (shop) of the business. Two records are the same branch when their ids are equal.
struct Branch {
    qint64 id = 0;
    QString name;
    std::optional<QString> location;
    std::optional<QString> phone; // the branch's WhatsApp number
    std::optional<double> latitude;
    std::optional<double> longitude;

    // Strict on the keys the service must send ("id", "business_id", "name"); throws ReplyShapeError.
    static Branch fromJson(const Json &json);
    static QList<Branch> listFromJson(const Json &json);

    bool operator==(const Branch &other) const { return id == other.id; }
};

inline size_t qHash(const Branch &branch, size_t seed = 0) { return ::qHash(branch.id, seed); }

// The name of the branch `id` among `branches` (those the session may read); none when it is not there.
inline std::optional<QString> branchNameOf(const QList<Branch> &branches, qint64 id) {
    for (const Branch &branch : branches)
        if (branch.id == id)
            return branch.name;
    return std::nullopt;
}
