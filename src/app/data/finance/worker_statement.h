#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// One worker's statement as the staff statement shows it, read from the answers the wallet and
// production holders keep: the wallet log and the task figures of a period. Money is read in whole
// cents (a missing or unreadable value is 0).

// One movement of a worker's wallet ("logs" → "data").
struct WalletMovement {
    int position = 0;    // its place in the answer, from 0
    bool income = false; // "type" is "income"
    Money amount;
    QString createdAt;                  // as sent; "" when absent
    std::optional<QString> description; // none when absent or null

    bool operator==(const WalletMovement &other) const = default;
};

// GET "/wallet/worker-log/{id}": the balance, the earnings by task type and the movements.
struct WorkerWalletLog {
    Money balance;                   // "worker" → "wallet_balance"
    Money cutting;                   // "summary" → "income_breakdown" → "jarjarid"
    Money sewing;                    // … "tolmo"
    Money finishing;                 // … "feynuus"
    QList<WalletMovement> movements; // none when "logs" → "data" is no list

    static WorkerWalletLog fromJson(const Json &reply);
};

// One task of the worker's figures ("tasks_list").
struct WorkerTask {
    int position = 0;                   // its place in the answer, from 0
    bool done = false;                  // "status" is "completed"
    std::optional<QString> productName; // none when absent or null
    QString taskType;                   // as sent; "" when absent
    QString orderRef;                   // "order_group_id", else "dalab_id", as text; "" when neither
    std::optional<QString> time;        // none when absent or null
    Money cost;

    bool operator==(const WorkerTask &other) const = default;
};

// GET "/production/worker-stats": the summary (when sent) and the tasks of the period.
struct WorkerStats {
    struct Summary {
        QString completed; // as text
        QString pending;   // as text
        Money earned;
    };
    std::optional<Summary> summary; // none when the answer holds no "summary" map
    QList<WorkerTask> tasks;

    static WorkerStats fromJson(const Json &reply);
};
