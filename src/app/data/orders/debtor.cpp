/*
 * Turns the debtors reply into records from the page down: DebtorsPage::fromJson checks the outer
 * map, then hands the rows and the summary to their own readers. A reply without a "debtors" map
 * is refused, while an unreadable number falls back to a fixed value, so one odd figure does not
 * cost the rest of the page. Numbers are parsed from their shown text, which lets 12 and "12" read
 * alike.
 */
#include "data/orders/debtor.h"

#include "core/json.h"

namespace {

// Takes whole numbers only: " 12 " gives 12, while "12.0" and "abc" give 0, which a caller cannot
// tell from a real 0.
qint64 wholeOf(const Json &value) {
    bool ok = false;
    const qint64 number = json::shownText(value).trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

// A paging number read through its text form; 1 when that fails.
int pageNumberOf(const Json &value) {
    bool ok = false;
    const int number = json::shownText(value).trimmed().toInt(&ok);
    return ok ? number : 1;
}

} // namespace

DebtorRow DebtorRow::fromJson(const Json &row) {
    DebtorRow debtor;
    debtor.id = wholeOf(json::field(row, "id"));
    debtor.dueAmount = Money::parse(json::shownText(json::field(row, "due_amount"))).value_or(Money());
    debtor.daysOverdue = wholeOf(json::field(row, "days_overdue"));
    const Json &date = json::field(row, "payment_due_date");
    if (!date.is_null())
        debtor.dueDate = json::shownText(date);
    const Json &customer = json::field(row, "customer");
    if (customer.is_object()) {
        debtor.customerName = json::shownText(json::field(customer, "name"));
        debtor.customerPhone = json::shownText(json::field(customer, "phone"));
    }
    return debtor;
}

DebtorsSummary DebtorsSummary::fromJson(const Json &summary) {
    return {json::shownText(json::field(summary, "currency")), json::shownText(json::field(summary, "total_outstanding_debt")),
            json::shownText(json::field(summary, "count"))};
}

DebtorsPage DebtorsPage::fromJson(const Json &reply, int askedPage) {
    const Json &debtors = json::field(reply, "debtors");
    if (!debtors.is_object())
        throw ReplyShapeError("debtors: the reply holds no \"debtors\" map");
    DebtorsPage read;
    const Json &data = json::field(debtors, "data");
    if (data.is_array()) {
        for (const Json &row : data)
            read.page.items.append(DebtorRow::fromJson(row));
    }
    // The asked page stands in only when the key is absent; a current_page that is present but
    // unreadable gives 1.
    read.page.currentPage = json::has(debtors, "current_page")
                                ? pageNumberOf(json::field(debtors, "current_page"))
                                : askedPage;
    read.page.lastPage = pageNumberOf(json::field(debtors, "last_page"));
    const Json &summary = json::field(reply, "summary");
    if (summary.is_object())
        read.summary = DebtorsSummary::fromJson(summary);
    return read;
}
