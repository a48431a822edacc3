#pragma once

#include "fake_service.h"
#include "seeded_state.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string>

// The demo's ledger of money (seeded_finance.cpp): every route that moves money changes the balances
// of the accounts it touches through these, and records the movement, so that later reads (the
// accounts, the reports) show the same figures.
namespace fake {

// The account's map in state.financeAccounts, or null when there is none with that id.
Json *financeAccountOf(DemoState &state, qint64 accountId);
// The account's balance in cents (0 for an unknown account).
qint64 financeBalanceCents(const DemoState &state, qint64 accountId);
// Adds `cents` (negative: takes them) to the account's balance and records the movement of `kind`
// ("transfer_in", "transfer_out", "withdrawal", "deposit", "supplier_payment", ...) with its note.
// False when there is no such account.
bool moveFinanceMoney(DemoState &state, qint64 accountId, qint64 cents, const std::string &kind,
                      const std::string &note);
// Dates the ledger's last movement on `day` (at this time of day), for money moved on a day chosen by
// the user (a back-dated stock intake, supplier payment or expense), so that every report shows it on
// that day. An invalid day changes nothing.
void dateLastMovement(DemoState &state, const QDate &day);
// Whether `user` sees the account and may move its money: the owner every account of the workshop;
// anyone else the workshop's global accounts and those of their own branch.
bool financeAccountAllowed(const Json &account, const Json &user);
// The refusal of a movement by `user` touching the account `accountId` (a body's value), if any: a
// 422 under `field` when there is no such account or it is closed, a 403 when it belongs to another
// branch than the user's.
std::optional<Response> accountMovementRefusal(const DemoState &state, const Json &accountId,
                                               const Json &user, const std::string &field);
// An amount of a body ("amount", "initial_balance") in cents; -1 when it is no number or below 0.
qint64 centsOfAmount(const Json &value);
// The run script's long statement (seeded_statements.cpp): a global cash account with an opening
// balance and `withdrawals` owner's withdrawals over the last four weeks, all through the ledger, so
// that the account statement and the withdrawals report each show thousands of rows. Its id.
qint64 addLongStatementAccount(DemoState &state, int withdrawals);

} // namespace fake
