#pragma once

#include "data/marketplace/customer_history.h"
#include "ui/kit/report_record.h"

#include <QString>

#include <optional>

class QObject;

// How the customer's orders and payments are shown as report records, in the language of `context`.

// A date or date-time of the service as the short date of the interface language ("Jan 5, 2026",
// "5 Jan 2026"); any other text unchanged.
QString customerHistoryDate(const QObject *context, const QString &text);

// The card of an order: the shop ("Xarqaan" when unnamed), "Dalab #" and its number, the status chip
// ("Pending" without one), then "Taariikh", "Xiliga Balanta" with an appointment day, one line per
// garment ("2 x") or "Alaabta:" with "Faahfaahin laguma darin" without any, "WADARTA", and
// "Laguugu leeyahay" only when something above 0 is owed.
ReportRecord customerOrderRecord(const QObject *context, const CustomerOrder &order);

// The tile of a payment: the shop, the amount with a "+" in a success chip, "Taariikh" ("Taariikh
// la'aan" without a date) and "Habka Lacag qabashada" ("Lacag caddaan ah" without a method).
ReportRecord customerPaymentRecord(const QObject *context, const CustomerPayment &payment);
