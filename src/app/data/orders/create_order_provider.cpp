/*
 * Holds the order being entered or edited and applies the rules that tie its fields together.
 * Setters change entry_ and then notify the listeners; whole entries come in through
 * loadOrderForEdit or restoreDraft and leave as a draft. pickedCopies_ records the photo copies
 * this object must delete, so code that replaces or removes lines changes entry_ first and then
 * calls dropUnusedCopies. Lines are identified by a lineId given out here, not by their position.
 */
#include "data/orders/create_order_provider.h"

#include "core/api_errors.h"
#include "core/app_date_time.h"
#include "core/json_value.h"

#include <platform/image_picker.h>

#include <QDateTime>

#include <utility>

namespace create_order_fields {
namespace {

// The date part (yyyy-MM-dd) of a date or date and time; none when it is none or cannot be read.
std::optional<QString> datePart(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    // 24:00 ends the day written, as every report reads it, instead of starting the next one.
    QString trimmed = keepWrittenDay(text->trimmed());
    // A space may stand for the "T" between date and time.
    if (trimmed.size() > 10 && trimmed.at(10) == u' ')
        trimmed[10] = u'T';
    // The date is taken as written, with no conversion to local time, so an offset in the text
    // cannot move it to a neighbouring day.
    const QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (moment.isValid())
        return moment.date().toString(Qt::ISODate);
    const QDate day = QDate::fromString(trimmed, Qt::ISODate);
    if (day.isValid())
        return day.toString(Qt::ISODate);
    return std::nullopt;
}

} // namespace
} // namespace create_order_fields

CreateOrderProvider::CreateOrderProvider(QObject *parent) : AccountScopedHolder(parent) {}

CreateOrderProvider::~CreateOrderProvider() {
    // A save still in flight must not go on for a holder that is gone.
    if (saveCancellation_)
        saveCancellation_->cancel();
}

void CreateOrderProvider::setCustomer(std::optional<Customer> customer) {
    entry_.customer = std::move(customer);
    notifyListeners();
}

// Materials belong to a branch, so a different branch, or none, clears them. Returns the number of
// lines that lost materials, not the number of materials: of three lines, two with materials, the
// result is 2. Setting the same branch again clears nothing and returns 0.
int CreateOrderProvider::setBranch(std::optional<qint64> branchId) {
    int dropped = 0;
    if (entry_.branchId != branchId) {
        for (NewOrderItem &line : entry_.items) {
            if (line.inventoryUsage.isEmpty())
                continue;
            line.inventoryUsage.clear();
            ++dropped;
        }
    }
    entry_.branchId = branchId;
    notifyListeners();
    return dropped;
}

// Going to "sadaqo" wipes the amounts and the account; going back to "customer" does not restore
// them. Another type is stored without touching the other fields.
void CreateOrderProvider::setOrderType(const QString &type) {
    entry_.orderType = type;
    if (type == u"customer") {
        entry_.isFreeBenefit = false;
    } else if (type == u"sadaqo") {
        entry_.isFreeBenefit = false;
        entry_.paid = Money();
        entry_.discount = Money();
        entry_.financialAccountId.reset();
    }
    notifyListeners();
}

void CreateOrderProvider::setIsFreeBenefit(bool flag) {
    entry_.isFreeBenefit = flag;
    // Turning the flag off leaves the amounts at zero; they have to be entered again.
    if (flag) {
        entry_.paid = Money();
        entry_.discount = Money();
        entry_.financialAccountId.reset();
    }
    notifyListeners();
}

void CreateOrderProvider::setNeededDate(std::optional<QString> date) {
    entry_.neededDate = std::move(date);
    notifyListeners();
}

void CreateOrderProvider::setOrderDate(std::optional<QString> date) {
    entry_.createdAt = std::move(date);
    notifyListeners();
}

void CreateOrderProvider::setOrderNotes(std::optional<QString> notes) {
    entry_.orderNotes = std::move(notes);
    notifyListeners();
}

void CreateOrderProvider::setPaid(const QString &text) {
    // Text that cannot be read as money becomes zero without an error, and a free order takes zero
    // whatever is typed. setDiscount works the same way.
    entry_.paid = isFreeOrder() ? Money() : Money::parse(text).value_or(Money());
    notifyListeners();
}

void CreateOrderProvider::setDiscount(const QString &text) {
    entry_.discount = isFreeOrder() ? Money() : Money::parse(text).value_or(Money());
    notifyListeners();
}

// An id that is not in the list is kept, but with a rate of 0.
void CreateOrderProvider::setTax(std::optional<qint64> id, const QList<TaxRate> &rates) {
    entry_.taxRateId = id;
    entry_.taxRate = 0;
    if (id) {
        for (const TaxRate &rate : rates) {
            if (rate.id == id) {
                entry_.taxRate = rate.percent;
                break;
            }
        }
    }
    notifyListeners();
}

void CreateOrderProvider::setFinancialAccount(std::optional<qint64> id) {
    entry_.financialAccountId = isFreeOrder() ? std::nullopt : id;
    notifyListeners();
}

// Records the photos that ImagePicker made as copies. Other paths are not recorded, so this class
// does not delete them.
void CreateOrderProvider::adoptCopies(const NewOrderItem &line) {
    for (const std::optional<QString> &photo : {line.fabricImage, line.designImage})
        if (photo && ImagePicker::isCopy(*photo))
            pickedCopies_.insert(*photo);
}

// Collects the photos of all lines first, so a copy shared by two lines stays until the last of
// them lets go. It judges by entry_ as it stands, so it must run after the change.
void CreateOrderProvider::dropUnusedCopies() {
    QSet<QString> used;
    for (const NewOrderItem &line : entry_.items)
        for (const std::optional<QString> &photo : {line.fabricImage, line.designImage})
            if (photo)
                used.insert(*photo);
    for (auto it = pickedCopies_.begin(); it != pickedCopies_.end();) {
        if (used.contains(*it)) {
            ++it;
            continue;
        }
        ImagePicker::removeCopy(*it);
        // erase returns the next element, so the iterator is not advanced again here.
        it = pickedCopies_.erase(it);
    }
}

// Unlike dropUnusedCopies, this deletes the copies even when a line still names them.
void CreateOrderProvider::releasePickedCopies() {
    for (const QString &copy : std::as_const(pickedCopies_))
        ImagePicker::removeCopy(copy);
    pickedCopies_.clear();
}

// Passes the copies on with the draft: forgetting them without deleting keeps the files, and later
// clean-ups here no longer touch them.
OrderDraft CreateOrderProvider::handOverDraft() {
    pickedCopies_.clear();
    return exportDraft();
}

void CreateOrderProvider::addItem(NewOrderItem line) {
    // Must come before the line is moved into the list, as its photo paths are read here.
    adoptCopies(line);
    line.lineId = nextLineId();
    entry_.items.append(std::move(line));
    notifyListeners();
}

// An index outside the list changes nothing and notifies nobody. The line keeps its old lineId, so
// a later removeItem with that id still finds it. Adopting the new photos before the clean-up
// deletes just the replaced copies.
void CreateOrderProvider::updateItem(int index, NewOrderItem line) {
    if (index < 0 || index >= entry_.items.size())
        return;
    adoptCopies(line);
    line.lineId = entry_.items.at(index).lineId;
    entry_.items[index] = std::move(line);
    dropUnusedCopies();
    notifyListeners();
}

// Goes by lineId, which stays right when earlier lines have been removed and positions have
// shifted.
void CreateOrderProvider::removeItem(quint64 lineId) {
    entry_.items.removeIf([lineId](const NewOrderItem &line) { return line.lineId == lineId; });
    dropUnusedCopies();
    notifyListeners();
}

void CreateOrderProvider::clearCart() {
    // With no lines left no copy counts as used, so the clean-up deletes all those recorded.
    entry_ = OrderEntry();
    dropUnusedCopies();
    notifyListeners();
}

void CreateOrderProvider::loadOrderForEdit(const OrderGroup &order) {
    // Built aside and moved into entry_ at the end, so the current entry stays whole until the new
    // one is complete.
    OrderEntry entry;
    entry.editingOrderId = order.id;
    if (order.customer) {
        entry.customer = order.customer;
    } else {
        Customer customer;
        customer.id = order.customerId;
        customer.branchId = order.branchId;
        customer.name = QStringLiteral("Macmiil #") + QString::number(order.customerId);
        entry.customer = customer;
    }
    entry.branchId = order.branchId;
    entry.paid = order.paid;
    entry.discount = order.discount;
    // The percentage is worked back from the order's sums further down: 1.50 tax on 30.00 gives 5.
    // A subtotal of zero gives 0 and avoids the division.
    entry.taxRateId = order.taxRateId;
    entry.orderNotes = order.orderNotes;
    entry.status = order.status;
    entry.orderType = order.orderType;
    entry.isFreeBenefit = order.isFreeBenefit;
    entry.financialAccountId = order.financialAccountId;
    // The rate is a percentage, not an amount: the ratio of the two sums in cents.
    entry.taxRate = order.subtotal > Money() ? static_cast<double>(order.vatAmount.cents()) /
                                                   static_cast<double>(order.subtotal.cents()) * 100
                                             : 0;
    if (!order.createdAt.isEmpty())
        entry.createdAt = order.createdAt;
    // Reduced to the day, or none if unreadable, whereas createdAt is taken over as it stands.
    entry.neededDate = create_order_fields::datePart(order.neededDate);
    for (const OrderItem &item : order.items) {
        NewOrderItem line;
        line.id = item.id;
        if (item.product) {
            line.product = *item.product;
        } else {
            // A missing product keeps its id, so the line still refers to it, and gets a
            // placeholder name.
            line.product.id = item.productId;
            line.product.name = QStringLiteral("Shay La Waayay");
        }
        line.wearerName = item.wearerName;
        line.price = item.price;
        line.quantity = item.quantity;
        line.details = item.details;
        line.isCustomerFabric = item.isCustomerFabric;
        line.fabricNotes = item.fabricNotes;
        // Photos already on the order are kept apart from fabricImage and designImage, so the copy
        // clean-up does not look at them.
        line.existingPhotos = item.photos;
        for (const OrderItemInventory &material : item.inventoryUsages) {
            NewOrderInventoryUsage usage;
            // A material without an inventory id gets 0. The quantity on hand below is filled with
            // the quantity used, so 3 used reads as 3 on hand; it is not a stock count.
            usage.item.id = material.inventoryItemId.value_or(0);
            usage.item.name = material.itemName;
            usage.item.unit = QStringLiteral("N/A");
            usage.item.quantityOnHand = material.quantityUsed;
            usage.quantityUsed = material.quantityUsed;
            line.inventoryUsage.append(std::move(usage));
        }
        line.lineId = nextLineId();
        entry.items.append(std::move(line));
    }
    entry_ = std::move(entry);
    dropUnusedCopies();
    notifyListeners();
}

OrderDraft CreateOrderProvider::exportDraft() const { return entry_.toDraft(); }

void CreateOrderProvider::restoreDraft(const OrderDraft &draft) {
    // Copies still recorded are deleted before the draft is read. handOverDraft empties the
    // record, so the files named by its draft survive this step.
    entry_ = OrderEntry();
    dropUnusedCopies();
    try {
        entry_.readDraft(draft);
    } catch (const OrderDraftError &) {
        // Whatever was read before the error stays in the entry, so its lines need ids too.
        // Listeners are told before the same error goes on to the caller.
        for (NewOrderItem &line : entry_.items)
            line.lineId = nextLineId();
        notifyListeners();
        throw;
    }
    for (NewOrderItem &line : entry_.items)
        line.lineId = nextLineId();
    notifyListeners();
}

bool CreateOrderProvider::clearAccountData() {
    // A save in flight is abandoned: it ends dropped.
    if (saveCancellation_)
        saveCancellation_->cancel();
    saveCancellation_.reset();
    saving_ = false;
    // Compared before the reset: the result says whether the entry differed from an empty one.
    // Listeners are not notified here.
    const bool held = !(entry_ == OrderEntry());
    entry_ = OrderEntry();
    dropUnusedCopies();
    return held;
}
