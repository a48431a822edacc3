/*
 * Builds the home page and keeps it in step with the session and the dashboard figures. Notices
 * from the two watched providers, theme changes and showing the page all end in refresh(), which
 * updates the header and progress bar and then lets refreshBody() choose between error, loading,
 * worker and business content. Loads go through the load_ callback and the page does not use their
 * result directly: new figures come back through the provider's notice. The toolbar and the
 * sliding drawer lie over the scroll area, so they are placed by hand on resize.
 */
#include "pages/home/dashboard_page.h"

#include "core/finished_task.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/home/dashboard_provider.h"
#include "pages/home/branch_selector.h"
#include "pages/home/business_actions.h"
#include "pages/home/dashboard_cards.h"
#include "pages/home/dashboard_frame.h"
#include "pages/home/main_drawer.h"
#include "pages/orders/orders_keys.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/async/busy_bar.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/framed_block.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/market/market_promo_carousel.h"
#include "ui/kit/named.h"
#include "ui/kit/text_scale.h"
#include "ui/lists/lazy_column.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Kept in one place because the header both shows this text and measures it; headerHeight() would
// be wrong if the two used different strings.
const QString taglineText = QStringLiteral("Ganacsigaaga maanta · Quorvane");
const QString welcomeText = QStringLiteral("Soo dhawoow, {v0}");

QIcon menuIcon() { return outlineIcon(R"(<path d="M4 6h16M4 12h16M4 18h16"/>)"); }
QIcon constructionIcon() {
    return outlineIcon(R"(<path d="M4.5 19.5l8.5-8.5"/><path d="M10.5 6.5l3-3 6.5 6.5-3 3z"/>)"
                       R"(<path d="M15.5 15.5l4 4"/>)");
}
QIcon checkCircleIcon() {
    return outlineIcon(R"(<circle cx="12" cy="12" r="9"/><path d="M8 12.5l2.7 2.7L16 9.8"/>)");
}
QIcon peopleIcon() {
    return outlineIcon(R"(<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20a6.5 6.5 0 0 1 13 0"/>)"
                       R"(<path d="M16 4.8a3.5 3.5 0 0 1 0 6.4M18 14.2a6.5 6.5 0 0 1 3.5 5.8"/>)");
}
QIcon pendingIcon() {
    return outlineIcon(R"(<circle cx="12" cy="12" r="9"/><path d="M7.5 12h.01M12 12h.01M16.5 12h.01"/>)");
}
QIcon taskDoneIcon() {
    return outlineIcon(R"(<path d="M20.5 11.5A8.5 8.5 0 1 1 15.8 4.4"/><path d="M8 11.5l3.5 3.5L21 5.5"/>)");
}

QLabel *heading(const QString &text, QWidget *parent, int weight = 400,
                QColor ColorScheme::*role = &ColorScheme::onSurface) {
    // The colour role is passed as a pointer to a ColorScheme member, not as a colour, so the
    // binding below can read it afresh from the scheme in force. The binding is tied to the label
    // itself and captures nothing of the page.
    auto *label = kit::wrappedLabel(text, parent, "sectionHeading");
    kit::bindTheme(label, [label, weight, role] {
        kit::styleLabel(label, kit::colors(label).*role, kit::font(TextStyle::titleLarge, weight));
    });
    return label;
}

} // namespace

using namespace dashboard_frame;

DashboardPage::DashboardPage(Load load, QWidget *parent) : QWidget(parent), load_(std::move(load)) {
    setObjectName(QStringLiteral("dashboardPage"));
    setAttribute(Qt::WA_StyledBackground, true);
    // A page made without a load gets one that finishes at once, so the rest of the code can call
    // load_ without testing it.
    if (!load_)
        load_ = [] { return finishedTask(); };

    scroll_ = kit::named(new QScrollArea(this), "dashboardScroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width, which lets its labels wrap and its card grid choose
    // its columns; only the height scrolls.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::styleScrollBars(scroll_);
    // Made in its place in the scroll area, like the body below.
    auto *column = kit::named(new QWidget(scroll_->viewport()), "dashboardColumn");
    auto *layout = kit::column(column, 0);

    header_ = kit::named(new GradientBlock(column), "dashboardHeader");
    auto *headerLayout = kit::column(header_, 0, {20, headerTopSpace, 20, 16});
    welcome_ = kit::named(new ElidedLabel(header_), "welcomeLine");
    headerLayout->addWidget(welcome_);
    headerLayout->addSpacing(6);
    tagline_ = kit::wrappedLabel(header_, "welcomeTagline");
    headerLayout->addWidget(tagline_);
    headerLayout->addSpacing(16);
    headerLayout->addWidget(new BranchSelector(header_));
    headerLayout->addStretch(1);
    layout->addWidget(header_);

    layout->addWidget(new BusinessActions(column));
    progress_ = kit::busyBar(column, "dashboardProgress", 4, true);
    // Hidden until refresh() finds a load running while figures are already on screen.
    progress_->hide();
    layout->addWidget(progress_);
    auto *bodyHost = kit::named(new QWidget(column), "dashboardBody");
    // The body's widgets come and go in this layout, while the widgets around it stay for the life
    // of the page.
    bodyLayout_ = kit::column(bodyHost);
    layout->addWidget(bodyHost);
    layout->addSpacing(16);
    MarketPromoCarousel::Params promo;
    // Runs from home_1.png to home_6.png, both ends included.
    for (int i = 1; i <= 6; ++i)
        promo.images << QStringLiteral("assets/images/promo/home_%1.png").arg(i);
    promo.autoplay = true;
    promo.height = 180.0;
    promo.showIndicators = true;
    carousel_ = new MarketPromoCarousel(std::move(promo), column);
    layout->addWidget(carousel_);
    layout->addWidget(new BelvantorFooter(column));
    layout->addStretch(1);
    scroll_->setWidget(column);
    scroll_->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() switches the widget's background fill on, so this has to come after
    // it; otherwise the column would cover the page's own background.
    column->setAutoFillBackground(false);

    // A child of the page and in no layout, so it stays put while the column scrolls beneath it.
    // placeToolbar() gives it its geometry.
    toolbar_ = kit::named(new PinnedBar(this), "dashboardToolbar");
    auto *bar = kit::row(toolbar_, -1, {8, 8, 8, 8});
    drawerButton_ = kit::named(kit::iconButton(menuIcon(), QString(), toolbar_), "dashboardDrawerButton");
    bar->addWidget(drawerButton_);
    bar->addStretch(1);
    refreshIndicator_ = kit::named(new AppLoading(22, toolbar_), "dashboardRefreshIndicator");
    refreshIndicator_->setFixedSize(40, 40);
    // The indicator and the refresh button take turns in the same corner of the bar;
    // refreshFigures() swaps them.
    refreshIndicator_->hide();
    bar->addWidget(refreshIndicator_);
    refreshButton_ =
        kit::named(kit::iconButton(kitIcon(KitIcon::refresh), QString(), toolbar_), "dashboardRefreshButton");
    bar->addWidget(refreshButton_);
    connect(drawerButton_, &QToolButton::clicked, this, &DashboardPage::openDrawer);
    connect(refreshButton_, &QToolButton::clicked, this, [this] { scope_.launch(refreshFigures()); });
    // At position 0 the bar is transparent over the header; from the first scrolled pixel on it
    // paints its own background.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { static_cast<PinnedBar *>(toolbar_)->setCovering(value > 0); });
    // The bar leaves the scroll bar free once it shows.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { QTimer::singleShot(0, this, &DashboardPage::placeToolbar); });

    // F5 reloads while this page is the one shown (enabled only then, so that it never competes with
    // another page's F5).
    refreshShortcut_ = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refreshShortcut_->setContext(Qt::WindowShortcut);
    refreshShortcut_->setEnabled(false);
    connect(refreshShortcut_, &QShortcut::activated, this, [this] { scope_.launch(refreshFigures()); });

    // Bound before the first refresh below, so that a page made while its first load runs builds the
    // loading body once instead of an empty figures body that the load's notice replaces at once.
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    // Signing in, switching user and new figures all need the same work, so both watches share one
    // handler. refreshBody() sorts out whether anything visible has changed.
    figures_ = watch<DashboardProvider>(this, [this] { refresh(); });
    // Everything set here depends on the theme or the language. It uses the welcome line, tagline
    // and both buttons, so it must come after they are made.
    kit::bindTheme(this, [this] {
        // The drawer button's tooltip is a label of the toolkit's own.
        kit::setTip(drawerButton_, appText(this, QStringLiteral("Fur liiska hagidda")));
        kit::setTip(refreshButton_, appText(this, QStringLiteral("Cusbooneysii")));
        const ColorScheme &c = kit::colors(this);
        kit::styleLabel(welcome_, c.onSurface, kit::font(TextStyle::headlineSmall, 800));
        kit::styleLabel(tagline_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        refresh();
    });
    // The page starts in its narrow form, with the drawer button available, until its owner says
    // otherwise.
    setWide(false);
}

// The carousel unhooks itself from the scroll area when it goes: it goes first, while the area is whole.
DashboardPage::~DashboardPage() { delete carousel_; }

void DashboardPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Brings the header and body up to date before the page is seen, whatever happened while it
    // was hidden.
    refresh();
    refreshShortcut_->setEnabled(true);
    // Back on the home after the program changed data elsewhere: the figures are read again. Before
    // the first load the home's own first load does it.
    const DashboardProvider *figures = figures_;
    // A load already under way is left to finish, so coming back to the page does not start a
    // second one beside it.
    if (figures && figures->isStale() && figures->requestedToken() && !figures->isLoading())
        load_();
}

void DashboardPage::hideEvent(QHideEvent *event) {
    refreshShortcut_->setEnabled(false);
    QWidget::hideEvent(event);
}

void DashboardPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    scroll_->setGeometry(rect());
    placeToolbar();
    // The tagline wraps by the page's width, so a new width can change the header's height.
    refreshHeader();
    if (auto *layer = static_cast<DrawerLayer *>(drawerLayer_.data()))
        layer->fit();
}

void DashboardPage::placeToolbar() {
    const QScrollBar *bar = scroll_->verticalScrollBar();
    // Only a scroll bar that is showing takes space: in a 400 pixel page with a 12 pixel bar the
    // toolbar is 388 wide. isVisibleTo() gives the right answer even before the page itself is
    // shown.
    const int barWidth = width() - (bar->isVisibleTo(scroll_) ? bar->width() : 0);
    toolbar_->setGeometry(0, 0, std::max(0, barWidth), toolbarHeight);
    // The order matters: the toolbar goes above the scroll area, then an open drawer goes above
    // the toolbar, so that its scrim covers both.
    toolbar_->raise();
    if (drawerLayer_)
        drawerLayer_->raise();
}

void DashboardPage::setWide(bool wide) {
    wide_ = wide;
    drawerButton_->setVisible(!wide);
    // The wide form has no use for the sliding drawer, so an open one is removed at once, without
    // its slide.
    if (wide && drawerLayer_)
        closeDrawer(false);
}

// ---- sliding drawer ----

void DashboardPage::openDrawer() {
    if (wide_)
        return;
    auto *layer = static_cast<DrawerLayer *>(drawerLayer_.data());
    // A layer that is closing will delete itself and cannot be reused, so a new one takes its
    // place. An open layer is kept and simply raised again, which also avoids connecting
    // closeRequested twice.
    if (!layer || layer->isClosing()) {
        layer = new DrawerLayer(this, drawerWidth);
        drawerLayer_ = layer;
        MainDrawer *drawer = layer->drawer();
        // The drawer asks to be closed before it opens a page or when its "Dashboard" entry is chosen.
        connect(drawer, &MainDrawer::closeRequested, this, [this] { closeDrawer(true); });
    }
    layer->open();
}

void DashboardPage::closeDrawer(bool animated) {
    if (auto *layer = static_cast<DrawerLayer *>(drawerLayer_.data()))
        layer->close(animated);
}

bool DashboardPage::isDrawerOpen() const {
    const auto *layer = static_cast<const DrawerLayer *>(drawerLayer_.data());
    // A drawer that is still sliding out already counts as closed, in line with openDrawer() and
    // slidingDrawer().
    return layer && !layer->isClosing();
}

MainDrawer *DashboardPage::slidingDrawer() const {
    const auto *layer = static_cast<const DrawerLayer *>(drawerLayer_.data());
    return layer && !layer->isClosing() ? layer->drawer() : nullptr;
}

// ---- loading ----

QCoro::Task<> DashboardPage::refreshFigures() {
    // A counter, not a flag, because F5 can start a second refresh while one is running. Two
    // overlapping refreshes take it from 0 to 2, and the button returns only when the last one
    // brings it back to 0.
    ++refreshing_;
    refreshButton_->hide();
    refreshIndicator_->show();
    // The home's load runs on if the page closes meanwhile.
    QCoro::Task<> loading = load_();
    // The lines after the wait use the page's members. The load is started on its own and only the
    // waiting goes through scope_, so closing the page ends the wait and not the load.
    co_await scope_(std::move(loading));
    if (--refreshing_ == 0) {
        refreshIndicator_->hide();
        refreshButton_->show();
    }
}

QCoro::Task<> DashboardPage::openAndReload(QWidget *page) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        // The caller has handed the new page over; with no navigator to take it, it has to be
        // deleted here or it would leak.
        delete page;
        co_return;
    }
    // Resumes when the pushed page has closed, so the load below picks up whatever was changed
    // there.
    co_await scope_(navigator->push(page));
    QCoro::Task<> loading = load_();
    co_await scope_(std::move(loading));
}

// Lets plain click handlers start the coroutine without waiting for it.
void DashboardPage::pushAndReload(QWidget *page) { scope_.launch(openAndReload(page)); }

// ---- state ----

const DashboardData &DashboardPage::shownData() const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call. Otherwise the reference points into the provider's own data; use it at once and do not
    // keep it across a wait.
    static const DashboardData none;
    if (!figures_ || !auth_ || !figures_->dashboardData())
        return none;
    // Figures of an earlier session's token are never shown, not even before the first load.
    if (!figures_->isForSession())
        return none;
    return *figures_->dashboardData();
}

bool DashboardPage::isProductionWorker() const { return signedInUser(auth_).isProductionWorker(); }

QString DashboardPage::displayName() const {
    const SessionUser user = signedInUser(auth_);
    const BusinessInfo business = user.business.value_or(BusinessInfo());
    // The first name that is present wins, in this order: with no fullName but both a name and an
    // ownerName, the name is shown. Only a missing value is skipped, so one that is present but
    // empty would still be chosen.
    for (const auto &candidate : {user.fullName, user.name, business.ownerName, business.businessName})
        if (candidate)
            return *candidate;
    return appText(this, QStringLiteral("owner"));
}

int DashboardPage::headerHeight() const {
    // Takes off the header's left and right margins of 20 each: a 360 pixel page leaves 320 for
    // the text. The lower bound keeps the measuring rectangle valid before the page has a size.
    const int textWidth = std::max(1, width() - 40);
    // The fonts measured here must be the ones the theme binding puts on the welcome line and the
    // tagline, or the fixed height will cut the text or leave a gap.
    const int welcomeHeight = QFontMetrics(kit::font(TextStyle::headlineSmall, 800)).height();
    const int taglineHeight =
        QFontMetrics(kit::font(TextStyle::bodyMedium))
            .boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, appText(this, taglineText))
            .height();
    int height = 96 + welcomeHeight + taglineHeight;
    // The selector's room is added just for an owner who has branches; for other users the header
    // stays lower.
    if (signedInUser(auth_).isOwner() && !auth_->branches().isEmpty())
        height += BranchSelector::heightFor(kit::textScale());
    return height;
}

void DashboardPage::refresh() {
    refreshHeader();
    const bool loading = figures_ && figures_->isLoading();
    // The thin bar marks a reload over figures that stay on screen. A load without figures to show
    // has its own body with a large indicator, so the two do not appear together.
    progress_->setVisible(loading && shownData().figures);
    refreshBody();
}

void DashboardPage::refreshHeader() {
    static_cast<ElidedLabel *>(welcome_)->setFullText(
        appText(this, welcomeText, {{QStringLiteral("v0"), displayName()}}));
    tagline_->setText(appText(this, taglineText));
    // The height depends on the translated tagline and the text scale, so it is worked out again
    // whenever the texts are set.
    header_->setFixedHeight(headerHeight());
}

void DashboardPage::refreshBody() {
    const DashboardData &data = shownData();
    const bool hasStats = data.figures.has_value();
    // The order of the tests sets the priority. An error replaces even figures that are already
    // there; loading takes over the body only when there are none, so a reload keeps the old cards
    // in place; after that the user's role decides.
    BodyKind kind = BodyKind::business;
    if (figures_ && figures_->errorMessage())
        kind = BodyKind::error;
    else if (figures_ && figures_->isLoading() && !hasStats)
        kind = BodyKind::loading;
    else if (isProductionWorker())
        kind = BodyKind::worker;

    // The body is rebuilt only when what it shows changes (a notice often changes nothing of it).
    const QString language = currentLanguage(this);
    // Everything the chosen body depends on must be in this key, or the body goes stale. For the
    // card bodies that is the kind, the language, the data revision and whether data exists: a
    // notice that leaves revision 4 in place changes nothing, while revision 5 or another language
    // rebuilds. The loading body needs only the kind and language.
    QString key = QString::number(static_cast<int>(kind)) + u'|' + language;
    if (kind == BodyKind::error)
        key += u'|' + *figures_->errorMessage();
    else if (kind != BodyKind::loading)
        key += u'|' + QString::number(figures_ ? figures_->dataRevision() : 0) + u'|' +
               QString::number(figures_ && figures_->dashboardData() ? 1 : 0);
    // The first run finds no body and builds one whatever the key says. Skipping equal keys also
    // spares the cards' focus and the urgent list from being reset by each notice.
    if (!body_.isEmpty() && key == bodyKey_)
        return;
    bodyKey_ = key;

    QWidget *next = nullptr;
    QWidget *host = bodyLayout_->parentWidget();
    switch (kind) {
    case BodyKind::error:
        // The message is used as source text and translated here, which works because the language
        // is part of the key.
        next = new BusinessEmptyState({.title = appText(this, *figures_->errorMessage()),
                                       .icon = kitIcon(KitIcon::cloudOff),
                                       .actionLabel = appText(this, QStringLiteral("Dib u tijaabi")),
                                       .onAction = [this] { load_(); }}, // the state goes with the page
                                      host);
        next->setObjectName(QStringLiteral("dashboardError"));
        break;
    case BodyKind::loading:
        next = kit::named(new QWidget(host), "dashboardLoading");
        kit::column(next, -1, {32, 32, 32, 32})->addWidget(new AppLoading(36, next), 0, Qt::AlignCenter);
        break;
    case BodyKind::worker:
        // Without figures the cards still appear, filled from DashboardFigures::absent(), so the
        // page keeps its shape.
        next = buildWorker(data.figures.value_or(DashboardFigures::absent()), host);
        break;
    case BodyKind::business:
        next = buildBusiness(data, host);
        break;
    }
    kit::replaceWidgets(bodyLayout_, 0, body_, {next});
    // The mark points at what stands for the figures at the moment: the whole error block, nothing
    // while loading, else the first card found. Cards are found by the object names their
    // constructors set, so renaming those leaves the mark null.
    if (kind == BodyKind::error)
        figuresMark_ = next;
    else if (kind == BodyKind::loading)
        figuresMark_ = nullptr;
    else
        figuresMark_ = next->findChild<QWidget *>(kind == BodyKind::worker ? QStringLiteral("workerCard")
                                                                           : QStringLiteral("statCard"));
}

QWidget *DashboardPage::buildWorker(const DashboardFigures &stats, QWidget *parent) {
    auto *section = kit::named(new QWidget(parent), "workerFigures");
    auto *layout = kit::column(section, 16, {16, 16, 16, 16});
    layout->addWidget(
        heading(appText(this, QStringLiteral("Warbixinta Shaqadaada")), section, 700, &ColorScheme::primary));
    // Labels are kept as source texts and translated as the cards are made; a change of language
    // reaches them through a rebuild of the body.
    struct Row {
        const char *label;
        QString value;
        QIcon icon;
        HomeHue hue;
    };
    const Row rows[] = {
        {"Shaqooyinka kuu haray", stats.pendingTasks, pendingIcon(), HomeHue::lightBlue},
        {"Shaqooyinka aad dhameysay", stats.completedTasks, taskDoneIcon(), HomeHue::primary},
        {"Lacagta aad sameysay", stats.totalEarned, kitIcon(KitIcon::money), HomeHue::darkGreen},
    };
    // The callback is copied into the cards, so it holds a guarded pointer that turns null if the
    // page is destroyed.
    QPointer<DashboardPage> self(this);
    // The order list of the production worker; nothing is reloaded when it closes.
    const auto openWork = [self] {
        // Does nothing if the page is gone or sits in no navigator; the new page is made only once
        // there is somewhere to push it.
        if (Navigator *navigator = self ? Navigator::of(self) : nullptr)
            navigator->push(PageCatalogue::make(pages::OrderList{}, QStringLiteral("Shaqooyinkeyga")));
    };
    for (const Row &row : rows)
        layout->addWidget(new WorkerCard(
            {appText(this, QString::fromUtf8(row.label)), row.value, row.icon, row.hue, openWork}, section));
    return section;
}

QWidget *DashboardPage::buildBusiness(const DashboardData &data, QWidget *parent) {
    // A copy, so the cards are built from a full set of values whether or not figures have
    // arrived.
    const DashboardFigures stats = data.figures.value_or(DashboardFigures::absent());
    auto *box = kit::named(new QWidget(parent), "businessFigures");
    auto *outer = kit::column(box, 0);

    auto *section = kit::named(new QWidget(box), "statsSection");
    auto *layout = kit::column(section, 12, {16, 16, 16, 16});
    layout->addWidget(heading(appText(this, QStringLiteral("Warbixintaada Guud")), section));
    auto *cards = kit::named(new QWidget(section), "statCards");
    // The column rule is asked again at each layout pass, with the text scale of that moment, so
    // resizing needs no rebuild. A 700 pixel grid gets 4 columns of (700 - 36) / 4 = 166 pixels;
    // at 699 it drops to 2.
    auto *grid = new CardColumnsLayout(
        12, [](int width) { return statColumns(width, kit::textScale()); }, cards);
    // Shown in this order, left to right and then down. Four cards fill the 4, 2 and 1 column
    // grids without a gap, which a fifth would not.
    const StatCard::Params figures[] = {
        {appText(this, QStringLiteral("Dalabaadka Socda")), stats.inProgressOrders, constructionIcon(),
         HomeHue::primary},
        {appText(this, QStringLiteral("diyar Qaadasho")), stats.readyForPickupOrders, checkCircleIcon(),
         HomeHue::green},
        {appText(this, QStringLiteral("Wadar Macaamiil")), stats.totalCustomers, peopleIcon(),
         HomeHue::lightBlue},
        {appText(this, QStringLiteral("Deyn Harsan")), stats.totalDueAmount, kitIcon(KitIcon::money),
         HomeHue::red},
    };
    for (const StatCard::Params &figure : figures)
        grid->addWidget(new StatCard(figure, cards));
    layout->addWidget(cards);
    outer->addWidget(section);
    outer->addWidget(buildUrgentOrders(data, box));
    return box;
}

QWidget *DashboardPage::buildUrgentOrders(const DashboardData &data, QWidget *parent) {
    auto *section = kit::named(new QWidget(parent), "urgentOrders");
    auto *layout = kit::column(section, 0, {16, 0, 16, 16});

    auto *top = new QHBoxLayout;
    top->addWidget(heading(appText(this, QStringLiteral("Dalabyada Degdegga ah")), section), 1);
    const QString viewAll = appText(this, QStringLiteral("Eeg dhammaan"));
    QPushButton *button = kit::named(kit::textButton(viewAll, {}, section), "urgentViewAll");
    top->addWidget(button, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(top);
    // The upcoming orders page; the figures are read again once it has closed.
    connect(button, &QPushButton::clicked, this, [this] {
        // The page is made at the click, not in advance, and its title is passed as source text.
        pushAndReload(PageCatalogue::make(pages::UpcomingOrders{}, QStringLiteral("Dalabyada Degdegga ah")));
    });

    layout->addSpacing(6);
    layout->addWidget(kit::divider(section));

    // The heading and the "view all" button above stay even without orders; the notice takes the
    // place of the list alone.
    if (data.urgentOrders.isEmpty()) {
        auto *empty =
            kit::wrappedLabel(appText(this, QStringLiteral("Ma jiraan wax dalab degdeg ah oo soo socda.")),
                              section, "urgentEmpty", Qt::AlignCenter);
        // The section already leaves 16 pixels at its bottom, so 32 - 16 here gives the notice 32
        // above and 32 below.
        empty->setContentsMargins(0, 32, 0, 32 - 16);
        kit::bindTheme(empty, [empty] {
            kit::styleLabel(empty, kit::colors(empty).onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        });
        layout->addWidget(empty);
        return section;
    }
    // However many orders come, only the cards in view are built.
    QPointer<DashboardPage> self(this);
    auto *list = kit::named(new LazyColumn(section), "urgentList");
    // The list builds its rows later, when the provider may hold newer data, so the builder keeps
    // its own copy instead of the reference passed in. The row count comes from the same copy,
    // which keeps each index in range.
    const QList<UrgentOrder> orders = data.urgentOrders;
    list->setRows(static_cast<int>(orders.size()), 10, [self, orders](int index) -> QWidget * {
        const UrgentOrder &order = orders[index];
        const UrgentOrderView view = UrgentOrderView::from(order);
        // The order's page, opened from this entry as an order record; the figures are read again
        // once it has closed.
        const QString title = view.title;
        // The order is captured by value: a click comes long after this builder has returned, and
        // the card must still open the entry it shows even if the list has been replaced.
        auto onTap = [self, title, order] {
            // The cards' handlers may outlive the page, so it is checked before use.
            if (self)
                self->pushAndReload(
                    PageCatalogue::make(pages::OrderDetail::fromOrderMap(order.orderMap()), title));
        };
        // The card is made without a parent and handed to the list that asked for it.
        return new UrgentOrderCard(view, std::move(onTap));
    });
    layout->addSpacing(12);
    layout->addWidget(list);
    return section;
}
