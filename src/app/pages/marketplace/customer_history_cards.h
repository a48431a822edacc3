#pragma once

#include "data/account/auth_provider.h"
#include "data/marketplace/customer_history.h"
#include "ui/binding/watch.h"
#include "ui/lists/list_page_shell.h"
#include "ui/reports/report_record.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// How the customer's orders and payments are shown as report records, in the language of `context`.

// A date or date-time of the service as the short date of the interface language ("Jan 5, 2026",
// "5 Jan 2026"); any other text unchanged.
QString customerHistoryDate(const QObject *context, const QString &text);
// The same in `language` for a day read already (`text` read again when `day` is invalid).
QString customerHistoryDate(const QString &language, QDate day, const QString &text);

// The card of an order: the shop ("Xarqaan" when unnamed), "Dalab #" and its number, the status chip
// ("Pending" without one), then "Taariikh", "Xiliga Balanta" with an appointment day, one line per
// garment ("2 x") or "Alaabta:" with "Faahfaahin laguma darin" without any, "WADARTA", and
// "Laguugu leeyahay" only when something above 0 is owed.
ReportRecord customerOrderRecord(const QObject *context, const CustomerOrder &order);
// The same in `language`, read once by the caller for every text of the card.
ReportRecord customerOrderRecord(const QString &language, const CustomerOrder &order);
// The order's one chip (its status), as customerOrderRecord has it.
RecordCardBadge customerOrderChip(const QString &language, const CustomerOrder &order);
// The card's line count, from the order alone (customerOrderRecord(...).lineCount()).
int customerOrderLineCount(const CustomerOrder &order);

// The tile of a payment: the shop, the amount with a "+" in a success chip, "Taariikh" ("Taariikh
// la'aan" without a date) and "Habka Lacag qabashada" ("Lacag caddaan ah" without a method).
ReportRecord customerPaymentRecord(const QObject *context, const CustomerPayment &payment);

// Binds `shell` to a history holder that `page` owns: the holder follows the session of the page's
// frame, each of its notices runs `redraw`, and the shell's first load, refresh, retry and next page
// go to it.
template <typename Holder>
void bindHistoryList(QWidget *page, ListPageShell *shell, Holder *holder, std::function<void()> redraw) {
    auto auth = std::make_shared<Watched<AuthProvider>>();
    const auto follow = [holder, auth] {
        AuthProvider *session = auth->get();
        if (session != holder->session())
            holder->bindSession(session);
    };
    *auth = watch<AuthProvider>(page, follow);
    QObject::connect(holder, &AccountScopedHolder::changed, page, std::move(redraw));
    ListPageShell::Loads loads;
    loads.reload = [holder, follow](QString) {
        follow();
        return holder->reload();
    };
    loads.loadMore = [holder, follow] {
        follow();
        return holder->loadMore();
    };
    shell->bind(std::move(loads));
}
