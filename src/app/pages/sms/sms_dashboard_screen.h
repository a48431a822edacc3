#pragma once

#include "data/sms/sms_records.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <array>
#include <functional>
#include <optional>

class AuthProvider;
class ListBody;
class PageAppBar;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SmsProvider;
class SmsSendMessages;
struct SmsPackage;

// One tile of the SMS centre's tab strip: the icon over the label, announced as a button that is
// checked (selected) while its tab is shown.
class SmsTabTile : public QPushButton {
    Q_OBJECT
public:
    SmsTabTile(const QIcon &icon, QString label, QWidget *parent = nullptr);
    void retranslate();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString source_;
};

// The tab strip: four tiles in one row on a window at least 640 wide, else two rows of two.
class SmsTabStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideWindow = 640;

    explicit SmsTabStrip(QWidget *parent = nullptr);
    SmsTabTile *tile(int index) const { return tiles_.value(index); }
    int tilesPerRow() const;
    int tileWidth() const;
    int tileHeight() const;
    int stripHeight() const;
    void setCurrent(int index);
    QSize sizeHint() const override;

signals:
    void chosen(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void place();
    QList<SmsTabTile *> tiles_;
};

// The SMS centre: the business's SMS balance and expiry, and four tabs: sending (the balance panel above
// the message, its numbers and the debt reminders), the sender names with the request of a new one, the
// bundles on sale (each bought in the checkout sheet) and the bundles bought. Everything shown comes from
// SmsProvider and the session; the three lists are read when the page first shows and again on refresh.
class SmsDashboardScreen : public QWidget {
    Q_OBJECT
public:
    enum Tab { sendTab, senderTab, packagesTab, historyTab };

    explicit SmsDashboardScreen(QWidget *parent = nullptr);
    ~SmsDashboardScreen() override;

    PageAppBar *appBar() const { return appBar_; }
    QToolButton *refreshButton() const { return refresh_; }
    SmsTabStrip *tabStrip() const { return strip_; }
    int currentTab() const;
    void setCurrentTab(int index);
    // The content of a tab: the balance panel of the first, the list of the others.
    QWidget *tabContent(int index) const;
    QWidget *balancePanel() const { return balancePanel_; }
    SmsSendMessages *sendMessages() const { return sendTab_; }
    // How many times a tab's list has been built since the page was made (the three lists together).
    int listBuilds() const { return listBuilds_; }
    // The "Dalbo Sender ID" button, while the sender tab offers it.
    QPushButton *requestButton() const { return requestButton_; }

    // Reads the three lists together (the app bar's refresh).
    QCoro::Task<> load();
    // Reads one tab's list again (a pull, F5 or the retry); the sender names and the bundles then read
    // the profile too, for the balance and the expiry.
    QCoro::Task<> refreshTab(int index);

    // Opens the checkout sheet of a bundle / the sender-name request.
    void openCheckout(const SmsPackage &package);
    void openSenderRequest();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshPage();
    void refreshBalance();
    void refreshList(int index);
    QWidget *senderPanel(const SenderName &sender);
    QWidget *packagePanel(const SmsPackage &package);
    QWidget *purchasePanel(const SmsPurchaseHistory &purchase);

    Watched<SmsProvider> sms_;
    Watched<AuthProvider> auth_;
    PageScope scope_;

    PageAppBar *appBar_;
    QToolButton *refresh_;
    SmsTabStrip *strip_;
    QStackedWidget *pages_;
    QWidget *balancePanel_ = nullptr;
    QLabel *balanceCaption_ = nullptr;
    QLabel *balanceValue_ = nullptr;
    QWidget *badgeRow_ = nullptr;
    QPushButton *buyButton_ = nullptr;
    SmsSendMessages *sendTab_ = nullptr;
    std::array<ListBody *, 4> lists_{}; // tabs 1 to 3
    QPushButton *requestButton_ = nullptr;

    // What a tab's list shows; the list is built again only when this changes (a notice of the holder
    // about another list, or about the balance, leaves it as it stands).
    struct ShownList {
        bool loading = false;
        std::optional<QString> error;
        QList<SenderName> senders;
        QList<SmsPackage> packages;
        QList<SmsPurchaseHistory> purchases;
        bool canRequest = false;
        bool operator==(const ShownList &other) const = default;
    };
    ShownList listState(int index) const;
    std::array<std::optional<ShownList>, 4> shownLists_; // none: to be built (theme or language change)
    int listBuilds_ = 0;
};
