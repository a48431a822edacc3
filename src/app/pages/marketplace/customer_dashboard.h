#pragma once

#include "data/marketplace/market_item.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppButton;
class AppLoading;
class AuthProvider;
class FormNotice;
class MarketItemGrid;
class MarketItemModel;
class MarketPromoCarousel;
class MarketplaceProvider;
class NearEndPager;
class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QShortcut;
class QVBoxLayout;
struct SessionUser;

// The cart button of the market's app bar: a shopping bag with, while the cart holds pieces, a red
// badge with their number that grows from half its size over 300 ms when it first shows.
class MarketCartButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int growMs = 300;
    explicit MarketCartButton(QWidget *parent = nullptr);
    void setCount(int count);
    int count() const { return count_; }
    bool isBadgeShown() const { return count_ > 0; }
    double badgeScale() const;
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int count_ = 0;
    QVariantAnimation grow_;
};

// What a top tailor's card shows (texts in source form where the card translates them).
struct TailorCardView {
    QString letter;        // the name's first character, upper-cased; "T" without a name
    QString name;          // "business_name"; "Xarqaanle" when absent
    bool named = false;    // the name is the workshop's own (shown as sent, never through the texts)
    bool vip = false;      // "customers_count" reads as a number above 0
    QString rating;        // "average_rating" as sent; "—" when absent
    QString branchName;    // the first branch with both coordinates, with them at 2 decimals
    QString latitude;      // empty when the coordinate does not read as a number
    QString longitude;
    bool hasBranch = false;
    bool tappable = false; // the tailor has an "id"

    static TailorCardView from(const TopTailor &tailor);
    // The name the card shows in the interface language of `context`.
    QString shownName(const QObject *context) const;
};

// The market home of a signed-in customer, the shell's first tab. On one scrolling page: the
// permission banner while notifications are not allowed, the greeting, the error of the last load with
// its retry, the shortcuts to the shell's other tabs, the promotion carousel (turning only while the
// page is scrolled less than 700 pixels down), the categories, the top tailors with their gender
// chips and the market's items in a grid that asks for the next page as the customer scrolls near its
// end. Everything it shows comes from the marketplace holder and the session; a cart change repaints
// the cart button alone, and the sections are rebuilt only when what they show changed, so the grid
// keeps its rows and the page its scroll position.
class CustomerDashboard : public QWidget {
    Q_OBJECT
public:
    static constexpr int carouselActiveBelow = 700;
    static constexpr int nextPageDistance = 200;
    static constexpr int tailorCardWidth = 220;
    static const QStringList sliderImages;

    // When a scroll asks the holder for the next page of items.
    struct NextPageState {
        bool loading = false;
        bool hasError = false;
        bool loadingMore = false;
        bool hasMore = true;
        bool signedIn = true;
    };
    static bool wantsNextPage(const NextPageState &state, int offset, int maximum, bool forward);
    // Whether the state lets the next page be asked (near the end of the scroll, or while the page
    // does not fill the window).
    static bool mayAskNextPage(const NextPageState &state);
    // The shortcuts stand in a column below 600 pixels times the text scale (their width: the page's
    // less 16 on each side).
    static bool shortcutsStacked(int width, double textScale);
    static int tailorRowHeight(double textScale);
    // The greeting's name: the user's "full_name" trimmed, as sent; "Macmiil" in the interface language
    // without one.
    static QString greetingName(const QObject *context, const SessionUser &user);

    explicit CustomerDashboard(std::function<void(int tab)> onSelectTab, QWidget *parent = nullptr);
    ~CustomerDashboard() override;

    QScrollArea *scrollArea() const { return scroll_; }
    MarketPromoCarousel *carousel() const { return carousel_; }
    MarketItemGrid *grid() const { return grid_; }
    MarketItemModel *itemModel() const { return model_; }
    MarketCartButton *cartButton() const { return cart_; }
    bool isCarouselActive() const { return carouselActive_; }
    bool isAwaitingSettingsReturn() const { return awaitingSettingsReturn_; }
    bool isRefreshing() const { return refreshing_ > 0; }

    // The page's loads (the holder's market load; nothing signed out), and the pull's refresh, whose
    // indicator stays until the load ends.
    void fetchData();
    QCoro::Task<> refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildAppBar();
    QWidget *buildBanner(QWidget *parent);
    QWidget *buildGreeting(QWidget *parent);
    QWidget *buildErrorBox(QWidget *parent);
    QWidget *buildShortcuts(QWidget *parent);
    QWidget *sectionHeader(const QString &title, const QString &action, const char *name,
                           std::function<void()> run, QWidget *parent);
    QWidget *buildGenderChips(QWidget *parent);
    QWidget *buildCategoryRow(const QList<MarketCategory> &categories);
    QWidget *buildTailorRow(const QList<TopTailor> &tailors);
    void redraw();
    void retranslate();
    void placeShortcuts();
    void onScrolled(int value);
    NextPageState nextPageState() const;
    void replaceSection(QVBoxLayout *host, QPointer<QWidget> &current, QWidget *next);

    QCoro::Task<> checkNotificationPermission();
    QCoro::Task<> requestNotificationPermission();
    void onForegroundChanged(bool foreground);

    void openPage(QWidget *page);
    void openCart();
    void showCategories();
    void selectGender(const QString &gender);
    void addToCart(int index);
    void openItem(int index);

    std::function<void(int)> onSelectTab_;
    Watched<MarketplaceProvider> market_;
    Watched<AuthProvider> auth_;
    PageScope scope_;

    QScrollArea *scroll_ = nullptr;
    QLabel *title_ = nullptr;
    AppLoading *refreshIndicator_ = nullptr;
    MarketCartButton *cart_ = nullptr;
    QAbstractButton *favorites_ = nullptr;
    QAbstractButton *profile_ = nullptr;
    QWidget *banner_ = nullptr;
    QLabel *bannerTitle_ = nullptr;
    QLabel *bannerLine_ = nullptr;
    QPushButton *bannerButton_ = nullptr;
    QLabel *welcome_ = nullptr;
    QLabel *name_ = nullptr;
    QLabel *tagline_ = nullptr;
    QWidget *errorBox_ = nullptr;
    FormNotice *errorNotice_ = nullptr;
    QPushButton *retry_ = nullptr;
    QWidget *shortcuts_ = nullptr;
    QBoxLayout *shortcutsLayout_ = nullptr;
    QList<QAbstractButton *> shortcutCards_;
    MarketPromoCarousel *carousel_ = nullptr;
    QList<QPushButton *> genderChips_;
    QVBoxLayout *categoriesHost_ = nullptr;
    QPointer<QWidget> categoriesBody_;
    QVBoxLayout *tailorsHost_ = nullptr;
    QPointer<QWidget> tailorsBody_;
    MarketItemModel *model_ = nullptr;
    MarketItemGrid *grid_ = nullptr;
    QWidget *gridShimmer_ = nullptr;
    FormNotice *emptyNotice_ = nullptr;
    AppLoading *moreIndicator_ = nullptr;
    QShortcut *refreshShortcut_ = nullptr;
    NearEndPager *pager_ = nullptr;
    QList<QPair<QLabel *, QString>> texts_;          // labels and their source texts
    QList<QPair<QPushButton *, QString>> buttons_;    // buttons and their source texts

    QString categoriesKey_;
    QString tailorsKey_;
    QString itemsKey_;
    bool carouselActive_ = true;
    bool notificationsGranted_ = true;
    bool awaitingSettingsReturn_ = false;
    int refreshing_ = 0;
};
