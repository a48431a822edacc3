#pragma once

#include "core/json_value.h"
#include "data/account/user.h"
#include "data/inventory/inventory_item.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class PreferenceStore;

// The stock intake: new materials registered and stock of new or existing ones received from a
// supplier in one step, kept on the device as a draft and sent as one operation that the service
// applies once.
class AuthProvider;

namespace stock_intake {

inline constexpr QLatin1StringView operationPath{"/workflow/stock"};
constexpr int maxLines = 100;
constexpr int maxNameLength = 200;

// The draft's preference key: "stock_intake_", the user's "business_id", "_", the user's "id" (a
// missing value written as "null").
QString storageKey(const SessionUser &user);

// The number rule of the quantities, unit costs and the amount paid. Invalid: not a finite decimal
// number, below 0.01 (strict) or 0, or above 99,999,999.99. TooManyDecimals: more than two decimals
// (closer to a cent than a millionth is still a cent).
enum class NumberCheck { Valid, Invalid, TooManyDecimals };
NumberCheck checkNumber(const QString &text, bool strict);

// A line's total in cents, quantity × unit cost computed on the typed decimals themselves and rounded
// half away from zero (1.5 × 0.15 is 0.23). An unreadable or negative figure gives 0; nullopt when
// the total is beyond what an amount can be.
std::optional<qint64> lineTotalCents(const QString &quantity, const QString &unitCost);
// The cents of an amount typed as the number rule allows (nullopt for anything else).
std::optional<qint64> amountCents(const QString &text);
// A typed decimal as the JSON number the service receives: a whole number as an integer; 0 when the
// text is no number.
Json numberOf(const QString &text);

// An existing material as the item picker offers it: the map kept whole as the service sent it, and
// its entry text ("name · unit").
struct ExistingChoice {
    Json map;
    QString label;
};
QString existingLabel(const Json &map);
// Whether an existing material can be received: its "unit" is not blank and its "category_id" (read
// as text, then as a whole number) is above 0.
bool existingComplete(const Json &map);
// The first page of the branch's materials (the search sent as typed when not empty).
QCoro::Task<QList<ExistingChoice>> searchExisting(QString token, qint64 branchId, QString search);
// The first page of the item groups (the search sent as typed when not empty).
QCoro::Task<QList<InventoryCategory>> searchGroups(QString token, QString search);
// The same two with the token of `session` (AuthException 401 without one).
QCoro::Task<QList<ExistingChoice>> searchExisting(const AuthProvider *session, qint64 branchId,
                                                  QString search);
QCoro::Task<QList<InventoryCategory>> searchGroups(const AuthProvider *session, QString search);

} // namespace stock_intake

// One line of the intake: a new material to register or an existing one of the branch.
struct StockIntakeLine {
    QString id; // tells lines apart; never sent
    bool isNew = true;
    std::optional<QString> unit;
    QString name;
    QString quantity;
    QString cost;
    std::optional<Json> existing; // the chosen item as the service sent it
    std::optional<InventoryCategory> category;

    static StockIntakeLine blank(); // a new line under a new id
    // The line's draft object: "id", "is_new", "unit", "name", "quantity", "cost", "existing",
    // "category", in this order.
    Json snapshot() const;
};

// Everything the intake form holds, as its draft keeps it, and the request built from it.
struct StockIntakeDraft {
    QString operationId;
    std::optional<qint64> branchId;
    std::optional<qint64> supplierId;
    std::optional<qint64> accountId;
    QString date; // yyyy-MM-dd
    bool receiveStock = true;
    QString paid = QStringLiteral("0"); // as typed
    std::optional<Json> pending;        // the request awaiting confirmation
    QList<StockIntakeLine> lines;

    // The draft object: "operation_id", "branch_id", "supplier_id", "account_id", "date",
    // "receive_stock", "paid", "pending", "lines", in this order.
    Json snapshot() const;
    // The draft read back strictly: nullopt for text that is not a JSON object, a required key
    // ("operation_id", "date", "receive_stock", "paid", "lines") missing, or any key of another type.
    // An empty "lines" gives one blank line.
    static std::optional<StockIntakeDraft> restore(const QString &text);

    // The body of POST "/workflow/stock" built from the present state (keys in the service's order).
    Json request() const;
    // The sum of the line totals; nullopt when it is beyond what an amount can be.
    std::optional<qint64> totalCents() const;
};

// How a send of the pending request ended, for the page to show.
struct StockIntakeSendResult {
    enum class Kind {
        Confirmed,   // applied and the draft removed: toast `message`, close with true
        Rejected,    // refused for good: the pending request is dropped, `message` is the notice
        Failed,      // another status or an unreadable answer: pending kept, `message` is the notice
        Unconfirmed, // lost answer, a write or removal refused: pending kept, the unconfirmed notice
    };
    Kind kind = Kind::Unconfirmed;
    QString message;
    std::optional<Json> pending; // the request still awaiting confirmation after this send
};

// The draft under its preference key, and the one send of the intake.
class StockIntakeStore {
public:
    StockIntakeStore(std::shared_ptr<PreferenceStore> store, QString key);
    // The draft kept under `key` in the program's preference store.
    explicit StockIntakeStore(QString key);
    const QString &key() const { return key_; }

    // The stored text, if any (a value of another kind is read as its text form).
    std::optional<QString> text() const;
    // Writes the draft; false when the store does not hold it afterwards.
    bool write(const StockIntakeDraft &draft);
    bool remove();

    // Sends `draft.pending` (which must be set) with its operation id: the draft holding it is written
    // first, and nothing is sent when that fails. A confirmation removes the draft; a rejection writes
    // it again without the request; any other outcome keeps the request. The body is the pending
    // object's text, the same bytes at every send. The store object may be gone before the answer.
    QCoro::Task<StockIntakeSendResult>
    send(StockIntakeDraft draft, QString token,
         std::chrono::milliseconds timeout = std::chrono::milliseconds(90000));
    // The same with the token of `session` (AuthException 401 without one).
    QCoro::Task<StockIntakeSendResult> send(StockIntakeDraft draft, const AuthProvider *session);

    static const QString unconfirmedText; // a lost answer, a refused write or removal

private:
    std::shared_ptr<PreferenceStore> store_;
    QString key_;
};
