#pragma once

#include "data/marketplace/customer_history.h"
#include "ui/lists/record_list_model.h"

#include <QList>
#include <QScrollArea>
#include <QWidget>

class FormNotice;
class ListPageShell;
class QLabel;

// What the signed-in customer has paid to the workshops of the marketplace: a list shell titled
// "Taariikhda Lacagaha" with, above the list, one balance card per shop (paid so far, still owed;
// 280 wide, the row 150 + 120 × (text scale − 1) high) under "Xisaabtaada (Balances)" and the
// heading "Dhaqdhaqaaqii U Dambeeyay"; the payments as painted report tiles, page after page from
// the footer's "Soo rar kuwo kale" ("Dib u tijaabi" after a failure). The customer shell's wallet
// tab. Each load cancels the one before, and closing the page cancels the one running. Balances
// without payments show the cards and the heading over no payments (not the empty view). A failure
// with nothing shown takes the list's place with its retry and, when the service answered with a
// status, the line "HTTP <status> · customer/payments"; without a session that view shows without
// status line and nothing is sent. A failure over balances or payments keeps them, its notice above.
class PaymentHistoryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int balanceCardWidth = 280;
    // The balance row's height at a text scale factor.
    static int balanceRowHeight(double textScale);

    explicit PaymentHistoryScreen(QWidget *parent = nullptr);
    ~PaymentHistoryScreen() override;

    const CustomerPaymentHistory &history() const { return history_; }
    ListPageShell *shell() const { return shell_; }
    RecordListModel<CustomerPayment> *model() const { return model_; }
    QWidget *balanceRow() const { return balanceRow_; }
    // The balance cards shown, in order.
    QList<QWidget *> balanceCards() const { return cards_; }
    QLabel *balancesHeading() const { return balancesHeading_; }
    QLabel *activityHeading() const { return activityHeading_; }
    // The failure's notice over the content view (the balances, the payments or both).
    FormNotice *errorNotice() const { return errorNotice_; }

private:
    void redraw();
    void rebuildBalances();
    void retranslate();
    QWidget *balanceCard(const ShopBalance &balance);

    FormNotice *errorNotice_ = nullptr;
    CustomerPaymentHistory history_;
    RecordListModel<CustomerPayment> *model_;
    ListPageShell *shell_;
    QLabel *balancesHeading_;
    QScrollArea *balanceRow_;
    QWidget *cardStrip_;
    QList<QWidget *> cards_;
    QList<ShopBalance> shownBalances_;
    QLabel *activityHeading_;
};
