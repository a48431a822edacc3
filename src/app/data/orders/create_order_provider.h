#pragma once

#include "core/action_keys.h"
#include "core/json_fwd.h"
#include "data/account/account_scoped.h"
#include "data/orders/order.h"
#include "data/orders/order_entry.h"
#include "data/orders/tax_rate.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class ApiCancellation;

// The one order being entered or edited: its customer, branch, garment lines, money, tax, dates and
// type, the totals worked out from them, an existing order loaded for editing, the order written out
// and read back as a draft, and its save. Every operation that changes a field notifies afterwards.
// Like every holder of business data it empties with a change of account (a save in flight is then
// abandoned).
class CreateOrderProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    explicit CreateOrderProvider(QObject *parent = nullptr);
    ~CreateOrderProvider() override;

    const OrderEntry &entry() const { return entry_; }
    std::optional<qint64> editingOrderId() const { return entry_.editingOrderId; }
    const std::optional<Customer> &customer() const { return entry_.customer; }
    std::optional<qint64> branchId() const { return entry_.branchId; }
    const QList<NewOrderItem> &items() const { return entry_.items; }
    Money paid() const { return entry_.paid; }
    Money discount() const { return entry_.discount; }
    std::optional<qint64> taxRateId() const { return entry_.taxRateId; }
    double taxRate() const { return entry_.taxRate; }
    const std::optional<QString> &neededDate() const { return entry_.neededDate; }
    const std::optional<QString> &orderNotes() const { return entry_.orderNotes; }
    const std::optional<QString> &status() const { return entry_.status; }
    const std::optional<QString> &createdAt() const { return entry_.createdAt; }
    std::optional<qint64> financialAccountId() const { return entry_.financialAccountId; }
    const QString &orderType() const { return entry_.orderType; }
    bool isFreeBenefit() const { return entry_.isFreeBenefit; }

    bool isFreeOrder() const { return entry_.isFreeOrder(); }
    Money subtotal() const { return entry_.subtotal(); }
    Money taxAmount() const { return entry_.taxAmount(); }
    Money total() const { return entry_.total(); }
    Money due() const { return entry_.due(); }

    void setCustomer(std::optional<Customer> customer);
    // Materials come from a branch's stock: a change of branch drops the materials of every line, so
    // that no order takes another branch's stock unseen. The number of lines that lost materials.
    int setBranch(std::optional<qint64> branchId);
    // "customer" clears the free benefit; "sadaqo" also zeroes payment and discount and drops the
    // account; "staff" changes nothing else.
    void setOrderType(const QString &type);
    // Ticked, it zeroes payment and discount and drops the account; unticked, it brings none back.
    void setIsFreeBenefit(bool flag);
    void setNeededDate(std::optional<QString> date);
    void setOrderDate(std::optional<QString> date);
    void setOrderNotes(std::optional<QString> notes);
    // The text as an amount (Money::parse: to the cent, blanks around it allowed), 0 when it is none
    // or the order is free.
    void setPaid(const QString &text);
    void setDiscount(const QString &text);
    // The rate of the first of `rates` whose id is `id`; 0 without an id, for an id none of them
    // holds, or for a rate that is no number.
    void setTax(std::optional<qint64> id, const QList<TaxRate> &rates);
    // None whatever is given for a free order.
    void setFinancialAccount(std::optional<qint64> id);

    // Appends the line under a new line id, which it keeps until it is removed.
    void addItem(NewOrderItem line);
    // Replaces the line at `index`, which keeps its line id; an index outside the lines changes
    // nothing and notifies nobody.
    void updateItem(int index, NewOrderItem line);
    // Removes the line with that line id.
    void removeItem(quint64 lineId);

    // Every field back to its initial value.
    void clearCart();
    // Fills the fields from an order of the service for editing.
    void loadOrderForEdit(const OrderGroup &order);
    OrderDraft exportDraft() const;
    // exportDraft for a caller that keeps the draft: the picked photo copies it refers to are then
    // the caller's, and this holder never deletes them.
    OrderDraft handOverDraft();
    // Deletes the picked photo copies the lines refer to (the page that entered them has closed).
    // Picked copies of lines that are replaced or removed, or of a cart that is cleared, are deleted
    // as they go.
    void releasePickedCopies();
    // clearCart, then reads the draft; a draft that cannot be read throws OrderDraftError after the
    // observers were told of what was read before the failing key.
    void restoreDraft(const OrderDraft &draft);

    // Creates the order, or updates the one being edited, in one multipart request; see
    // create_order_save.cpp. Its outcome, and the saved order's map when saved (the holder is then
    // cleared; an empty map when the reply named no order, so that no receipt can be offered). A call
    // while one runs, or without a session, is dropped at once; so is a save the account's change ends.
    QCoro::Task<Called<Json>> saveOrder();
    bool isSaving() const { return saving_; }

    // The time limit of the save request: 90 seconds, as the workflow operations have. Tests shorten it.
    static std::chrono::milliseconds saveTimeout();
    static void setSaveTimeoutForTesting(std::chrono::milliseconds timeout);

protected:
    bool clearAccountData() override;

private:
    // A line key not yet given.
    quint64 nextLineId() { return ++lastLineId_; }
    // The picked copies of the line become this holder's.
    void adoptCopies(const NewOrderItem &line);
    // Deletes the holder's picked copies that no line refers to any more.
    void dropUnusedCopies();

    OrderEntry entry_;
    quint64 lastLineId_ = 0;
    bool saving_ = false;
    std::shared_ptr<ApiCancellation> saveCancellation_;
    // The Idempotency-Keys of saves whose outcome is unknown, by what they send.
    std::shared_ptr<ActionKeys> saveKeys_ = std::make_shared<ActionKeys>();
    QSet<QString> pickedCopies_;
};
