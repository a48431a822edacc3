#pragma once

#include "core/json_fwd.h"
#include "data/account/user.h"

#include <QString>

// The business name printed on a receipt: the first non-blank text, trimmed, among the stored
// receipt's "receipt_business_name", its business's "business_name" and "name", then the signed-in
// user's business's "business_name" and "name"; "Quorvane" when none qualifies. `user` is the
// signed-in user, `receipt` an order map as the service returned it when the order was saved; a
// null or absent map gives no candidates and a value that is not a text is skipped.
QString receiptBusinessName(const SessionUser &user, const Json &receipt);
// The same without a stored receipt: the signed-in user's business name, else "Quorvane".
QString receiptBusinessName(const SessionUser &user);
