/*
 * Lists the signed-in account's measurements, one card per shop with a row for each set, and opens
 * a set in its own page. Data comes from MeasurementProvider: the first show and the retry button
 * call fetchMeasurements(), while the bar's button and the refresh shortcut call refresh(), which
 * adds a progress indicator to the same fetch. The provider's changes lead to redraw(), which
 * replaces the whole body by what the provider then holds. The fetches run in scope_, and
 * refreshing_ is shared by refresh() and redraw() to decide whether the indicator shows.
 */
#include "pages/marketplace/my_measurements_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/customers/measurement_provider.h"
#include "data/settings/theme_provider.h"
#include "pages/marketplace/customer_cards.h"
#include "pages/marketplace/marketplace_keys.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/market/shimmer_loaders.h"
#include "ui/market/market_item_grid.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString measurementShopFallback = QStringLiteral("Xarqaanle");

} // namespace

MyMeasurementsScreen::MyMeasurementsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("myMeasurementsScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The indicator and the button are made once and kept as members, because redraw() hands the
    // same two widgets to the bar each time it sets the title.
    refreshIndicator_ = new AppLoading(22);
    refreshIndicator_->setObjectName(QStringLiteral("myMeasurementsRefreshIndicator"));
    refreshIndicator_->setFixedSize(40, 40);
    refreshIndicator_->hide();
    refreshButton_ = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    refreshButton_->setObjectName(QStringLiteral("myMeasurementsRefreshButton"));
    connect(refreshButton_, &QToolButton::clicked, this, [this] { scope_.launch(refresh()); });
    appBar_ = new PageAppBar({.title = QStringLiteral("Cabbiradayda"),
                              .actions = {refreshIndicator_, refreshButton_},
                              .showBack = true},
                             this);
    layout->addWidget(appBar_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("myMeasurementsScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    kit::styleScrollBars(scroll_);
    auto *content = new QWidget(scroll_);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(0);
    column_->addStretch(1);
    scroll_->setWidget(content);
    layout->addWidget(scroll_, 1);

    refreshShortcut_ = new QShortcut(QKeySequence::Refresh, this);
    // Limits the shortcut to when the focus is in this page or one of its children, so that the
    // key does not refresh it from elsewhere in the window.
    refreshShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshShortcut_, &QShortcut::activated, this, [this] { scope_.launch(refresh()); });

    measurements_ = watch<MeasurementProvider>(this, [this] { redraw(); });
    // Watched without a callback: the account is read only when a fetch starts, so a change of
    // account by itself neither redraws the page nor loads anything.
    auth_ = watch<AuthProvider>(this, {});
    theme_ = watch<ThemeProvider>(this, [this] { redraw(); });
    // The constructor neither fetches nor draws. Until redraw() first runs, the column holds just
    // its stretch and the refresh button has no tooltip.
    onFirstShow(
        this, [this] { fetchMeasurements(); }, [this] { redraw(); });
}

QString MyMeasurementsScreen::shopTitle(const OwnMeasurementShop &shop, const QString &language) {
    // The fallback stands in for an absent name only; a name that is present but empty is returned
    // as it is.
    return shop.businessName ? *shop.businessName : appTextForLanguage(language, measurementShopFallback);
}

void MyMeasurementsScreen::fetchMeasurements() {
    MeasurementProvider *provider = measurements_;
    const AuthProvider *auth = auth_;
    // Signed out, no request is made and the body stays as it is. The two watched pointers are
    // tested as well, since either provider may be absent.
    if (!provider || !auth || !auth->isSignedIn())
        return;
    scope_.launch(provider->fetchMyMeasurements());
}

QCoro::Task<> MyMeasurementsScreen::refresh() {
    MeasurementProvider *provider = measurements_;
    const AuthProvider *auth = auth_;
    if (!provider || !auth || !auth->isSignedIn())
        co_return;
    // A count, not a flag, because refreshes can overlap: the button is disabled meanwhile but the
    // shortcut is not. With two running the count is 2, the first to end leaves 1 and the
    // indicator stays, and the second brings it to 0 and hides it. It is raised before the fetch
    // starts because a redraw() during the fetch sets the indicator's visibility from it.
    ++refreshing_;
    refreshIndicator_->show();
    refreshButton_->setEnabled(false);
    QCoro::Task<> loading = provider->fetchMyMeasurements();
    // Awaited through scope_ because the lines after it use the page's members and need the page
    // still to exist.
    co_await scope_(std::move(loading));
    if (--refreshing_ == 0) {
        refreshIndicator_->hide();
        refreshButton_->setEnabled(true);
    }
}

void MyMeasurementsScreen::redraw() {
    const MeasurementProvider *provider = measurements_;
    const QString language = currentLanguage(this);
    appBar_->setParams({.title = appText(this, QStringLiteral("Cabbiradayda")),
                        .actions = {refreshIndicator_, refreshButton_},
                        .showBack = true});
    // The bar shows the widgets it is given: the indicator only while a refresh runs.
    refreshIndicator_->setVisible(refreshing_ > 0);
    refreshButton_->setToolTip(appText(this, QStringLiteral("Cusbooneysii")));
    // The order of the tests matters. Loading comes before the error, so a retry shows the
    // placeholder and not the old message; the error comes before the empty list, so a failed load
    // is not shown as having no measurements. Each branch makes a widget without a parent, which
    // the column adopts below.
    QWidget *next = nullptr;
    if (!provider) {
        next = new QWidget;
    } else if (provider->isLoading()) {
        next = ShimmerLoaders::cardsShimmer();
    } else if (const std::optional<QString> &error = provider->errorMessage()) {
        next = new QWidget;
        next->setObjectName(QStringLiteral("myMeasurementsError"));
        auto *box = new QVBoxLayout(next);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(8);
        auto *notice =
            new FormNotice({.message = appText(this, *error), .icon = kitIcon(KitIcon::info)}, next);
        notice->setObjectName(QStringLiteral("myMeasurementsErrorNotice"));
        box->addWidget(notice);
        QPushButton *retry = kit::textButton(appText(this, QStringLiteral("Dib u tijaabi")), {}, next);
        retry->setObjectName(QStringLiteral("myMeasurementsRetry"));
        // Retries through fetchMeasurements() and not refresh(), so the bar's indicator stays out
        // of it and progress shows in the body alone.
        connect(retry, &QPushButton::clicked, this, &MyMeasurementsScreen::fetchMeasurements);
        box->addWidget(retry, 0, Qt::AlignLeft);
    } else if (provider->ownMeasurements().isEmpty()) {
        next = buildEmptyState();
    } else {
        next = buildList(provider->ownMeasurements(), language);
    }
    // The old body may hold the very button whose click led here: retry starts a fetch, and the
    // provider can report its change before the click handler returns. Deleting at once would
    // destroy that button during its own signal, so deletion is deferred and hide() takes the old
    // body off the screen meanwhile.
    if (body_) {
        column_->removeWidget(body_);
        body_->deleteLater();
        body_->hide();
    }
    body_ = next;
    // Index 0 keeps the body above the stretch added in the constructor.
    column_->insertWidget(0, next);
    next->show(); // at once, not on the event loop's next turn
}

QWidget *MyMeasurementsScreen::buildEmptyState() {
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("myMeasurementsEmpty"));
    auto *box = new QVBoxLayout(empty);
    box->setContentsMargins(16, 100, 16, 16);
    box->setSpacing(16);
    auto *icon = new QLabel(empty);
    icon->setFixedSize(112, 112);
    icon->setAlignment(Qt::AlignCenter);
    box->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *title = kit::plainLabel(appText(this, QStringLiteral("Wali cabbir lagaama qaadin")), empty);
    title->setObjectName(QStringLiteral("myMeasurementsEmptyTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    box->addWidget(title);
    QLabel *message = kit::plainLabel(
        appText(this,
                QStringLiteral("Fadlan booqo xarqaanle isticmaala nidaamka Quorvane, lambarkaaga u sheeg si "
                               "uu cabbirkaaga kuugu kaydiyo.")),
        empty);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    box->addWidget(message);
    // Bound to the empty state itself, so the captured labels belong to the widget that the
    // binding hangs on. A change of theme restyles them here, while their texts change only when
    // redraw() builds a new body.
    kit::bindTheme(empty, [empty, icon, title, message] {
        const ColorScheme &c = kit::colors(empty);
        // A radius of 56 is half of the icon's 112, which makes the background a circle.
        icon->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 56px;").arg(kit::css(c.primary, 0.10)));
        icon->setPixmap(kit::tinted(kitIcon(KitIcon::ruler), 64, c.primary, empty->devicePixelRatioF()));
        kit::styleLabel(title, c.primary, kit::font(TextStyle::titleLarge, 700));
        kit::styleLabel(message, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    });
    return empty;
}

QWidget *MyMeasurementsScreen::buildList(const QList<OwnMeasurementShop> &shops, const QString &language) {
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("myMeasurementsList"));
    auto *box = new QVBoxLayout(list);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);

    QFrame *intro = customer_cards::card(QStringLiteral("myMeasurementsIntro"), list);
    auto *introRow = new QHBoxLayout(intro);
    introRow->setContentsMargins(16, 14, 16, 14);
    introRow->setSpacing(12);
    auto *introIcon = new QLabel(intro);
    introIcon->setFixedSize(28, 28);
    introRow->addWidget(introIcon);
    QLabel *introText = kit::plainLabel(
        appText(this,
                QStringLiteral("Cabbirradaadu waxay u kala habaysan yihiin xarqaanle iyo nooca dharka.")),
        intro);
    introText->setWordWrap(true);
    introRow->addWidget(introText, 1);
    kit::bindTheme(intro, [intro, introIcon, introText] {
        const ColorScheme &c = kit::colors(intro);
        introIcon->setPixmap(kit::tinted(kitIcon(KitIcon::ruler), 28, c.primary, intro->devicePixelRatioF()));
        kit::styleLabel(introText, c.onSurface, kit::font(TextStyle::bodyMedium));
    });
    box->addWidget(intro);

    for (const OwnMeasurementShop &shop : shops) {
        // Worked out once per shop, so the header and the page opened from a row show the same
        // name, fallback included.
        const QString shopName = shopTitle(shop, language);
        QFrame *card = customer_cards::card(QStringLiteral("myMeasurementsShop"), list);
        auto *cardBox = new QVBoxLayout(card);
        cardBox->setContentsMargins(4, 4, 4, 4);
        cardBox->setSpacing(0);
        auto *header = new QWidget(card);
        auto *headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(14, 12, 14, 12);
        headerRow->setSpacing(12);
        auto *shopIcon = new QLabel(header);
        shopIcon->setFixedSize(24, 24);
        headerRow->addWidget(shopIcon);
        QLabel *name = kit::plainLabel(shopName, header);
        name->setObjectName(QStringLiteral("myMeasurementsShopName"));
        name->setWordWrap(true);
        headerRow->addWidget(name, 1);
        kit::bindTheme(header, [header, shopIcon, name] {
            const ColorScheme &c = kit::colors(header);
            shopIcon->setPixmap(
                kit::tinted(marketIcon(MarketIcon::storefront), 24, c.primary, header->devicePixelRatioF()));
            kit::styleLabel(name, c.onSurface, kit::font(TextStyle::titleMedium, 700));
        });
        cardBox->addWidget(header);
        cardBox->addWidget(customer_cards::divider(card));
        // A shop without sets keeps its header and divider with no rows beneath. A set of 3
        // measurements gets the subtitle "3 cabbir oo diiwaangashan".
        for (const OwnMeasurementSet &set : shop.sets) {
            const QString count = appTextForLanguage(language, QStringLiteral("{v0} cabbir oo diiwaangashan"),
                                                     {{QStringLiteral("v0"), QString::number(set.count())}});
            auto *row = new customer_cards::CardRow({.icon = kitIcon(KitIcon::ruler),
                                                     .title = set.shownName,
                                                     .subtitle = count,
                                                     .chevron = set.opens(),
                                                     .opens = set.opens()},
                                                    card);
            row->setObjectName(QStringLiteral("myMeasurementsSet"));
            // Captures copies of the name and the set: the click comes long after the loop's
            // references are gone, and the provider may have replaced its list by then.
            connect(row, &QAbstractButton::clicked, this, [this, shopName, set] { openSet(shopName, set); });
            cardBox->addWidget(row);
        }
        box->addWidget(card);
    }
    box->addWidget(new BelvantorFooter(list));
    return list;
}

void MyMeasurementsScreen::openSet(const QString &shopName, const OwnMeasurementSet &set) {
    // Guards the dereferences of setName and measurements below, which are read with no test of
    // their own; opens() must therefore stay false for a set that lacks either. The row takes its
    // chevron from the same call.
    if (!set.opens())
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The key carries the data itself, so the opened page shows the set as it was when this list
    // was built and does not follow later fetches.
    navigator->push(PageCatalogue::make(pages::MeasurementDetail{.shopName = shopName,
                                                                 .setName = *set.setName,
                                                                 .measurements = *set.measurements},
                                        *set.setName));
}
