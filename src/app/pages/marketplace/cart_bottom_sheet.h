#pragma once

#include "data/marketplace/market_cart.h"
#include "ui/binding/watch.h"
#include "ui/dialogs/sheet_frame.h"
#include "ui/async/page_scope.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class MarketplaceProvider;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The customer's cart as a sheet over the market: the lines with their quantities, the pieces and
// the total, and the checkout. There is no online checkout: each seller's lines go to the seller as a
// prepared WhatsApp message, and the designs through the choose-tailor sheet to a tailor the customer
// picks. It follows the market holder, whose cart it shows and changes; sending never empties it.
class CartBottomSheet : public SheetFrame {
    Q_OBJECT
public:
    static constexpr double heightFactor = 0.75;

    explicit CartBottomSheet(QWidget *parent = nullptr);

    // Shows the cart over the navigator of `from`; completes when it closes.
    static QCoro::Task<> show(QWidget *from);

    QPushButton *checkoutButton() const { return checkout_; }
    QLabel *countPill() const { return count_; }
    QLabel *totalLabel() const { return total_; }
    QWidget *footer() const { return footer_; }
    QWidget *emptyState() const { return empty_; }
    // The rows of the lines, in cart order.
    QList<QWidget *> lineRows() const { return rows_; }
    // Whether the checkout button shows the storefront (a design group is in the cart).
    bool showsStorefront() const { return storefront_; }

    // Sends the groups: one at once, several after the customer picked one.
    QCoro::Task<> checkoutWhatsApp(QList<CartCheckoutGroup> groups);

private:
    QCoro::Task<std::optional<CartCheckoutGroup>> pickGroup(QList<CartCheckoutGroup> groups);
    QWidget *lineRow(const CartItem &line, QWidget *parent);
    void redraw();

    Watched<MarketplaceProvider> market_;
    PageScope scope_;
    QList<CartCheckoutGroup> groups_;

    QLabel *title_ = nullptr;
    QLabel *count_ = nullptr;
    QWidget *scroll_ = nullptr;
    QVBoxLayout *list_ = nullptr;
    QWidget *listBody_ = nullptr;
    QWidget *lines_ = nullptr;
    QWidget *empty_ = nullptr;
    QLabel *emptyText_ = nullptr;
    QWidget *footer_ = nullptr;
    QLabel *totalCaption_ = nullptr;
    QLabel *total_ = nullptr;
    QPushButton *checkout_ = nullptr;
    QList<QWidget *> rows_;
    bool storefront_ = false;
};
