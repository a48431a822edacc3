/*
 * Builds the profile page of one tailor and the sheet that rates it, and keeps the page in step
 * with its TailorProfile. The constructor creates the widgets once; retranslate() fills in
 * translated texts and colours and ends in redraw(), which copies the profile's state into the
 * header, the reviews and the items. Loads, retries and submissions run as coroutines in scope_,
 * and the profile's changed signal, connected to redraw(), is what refreshes the page. Branches
 * come from the opening record, so they are built once. A rating travels from the sheet's callback
 * to submit(), which reloads the reviews when the rating was saved or may have been.
 */
#include "pages/marketplace/tailor_profile_screen.h"

#include "core/api_client.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/marketplace/market_links.h"
#include "data/marketplace/tailor_profile.h"
#include "pages/marketplace/choose_tailor_sheet.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/multiline_field.h"
#include "ui/async/app_loading.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/market/star_rating.h"
#include "ui/lists/floating_action_button.h"
#include "ui/market/market_item_grid.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"
#include <platform/url_launcher.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

QIcon reviewIcon() {
    return outlineIcon(
        R"(<path d="M4 4h16v12H8l-4 4z"/><path d="M12 7l1 2.2 2.3.3-1.7 1.6.5 2.3-2.1-1.2-2.1 1.2.5-2.3-1.7-1.6 2.3-.3z"/>)");
}
QIcon mapIcon() {
    return outlineIcon(
        R"(<path d="M9 4L3 6v14l6-2 6 2 6-2V4l-6 2z"/><path d="M9 4v14"/><path d="M15 6v14"/>)");
}
QIcon starIcon() {
    return outlineIcon(
        R"(<path d="M12 3l2.7 5.6 6.1.9-4.4 4.3 1 6.1L12 17l-5.4 2.9 1-6.1-4.4-4.3 6.1-.9z"/>)");
}

// Returns the scroll area and hands back the column's layout through `layout`, so the caller can
// add rows; the column itself stays reachable as scroll->widget().
QScrollArea *scrollingColumn(QWidget *parent, QVBoxLayout **layout) {
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width. With the horizontal bar off, anything wider would
    // be cut off with no way to reach it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::styleScrollBars(scroll);
    auto *column = new QWidget;
    *layout = new QVBoxLayout(column);
    (*layout)->setContentsMargins(16, 16, 16, 88);
    (*layout)->setSpacing(10);
    // QScrollArea takes ownership here, which is why the column is made without a parent. Its
    // layout has to be in place before this call, or the column would not be shown properly.
    scroll->setWidget(column);
    return scroll;
}

// A centred message with an optional button under it (the tabs' error and empty states).
QWidget *messageState(QWidget *parent, QLabel **message, QPushButton **button, const char *name) {
    auto *box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(box);
    // Equal stretches above and below keep the message and its button in the vertical middle.
    layout->addStretch(1);
    *message = kit::wrappedLabel(box, name);
    (*message)->setAlignment(Qt::AlignCenter);
    layout->addWidget(*message);
    *button = new QPushButton(box);
    (*button)->setFlat(true);
    (*button)->setCursor(Qt::PointingHandCursor);
    layout->addWidget(*button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

// The radius is half the side, which makes the square a circle: 40 gives 20, 44 gives 22. The
// sheet has no selector, so a caller that sets its own style sheet replaces ground and radius
// together and must give both again, as retranslate() does for the header's letter.
QLabel *roundAvatar(QWidget *parent, int side, const QColor &ground) {
    auto *avatar = new QLabel(parent);
    avatar->setFixedSize(side, side);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(kit::css(ground)).arg(side / 2));
    return avatar;
}

} // namespace

// ---- the rating sheet ----

TailorRatingSheet::TailorRatingSheet(std::function<void(int, QString)> send, QWidget *parent)
    : SheetFrame({.title = QStringLiteral("Qiimee Xarqaanlahan"),
                  .margins = {20, 10, 20, 20},
                  .spacing = 14,
                  .scrolling = false,
                  .titleAlignment = Qt::AlignHCenter},
                 parent),
      sendTo_(std::move(send)) {
    setObjectName(QStringLiteral("tailorRatingSheet"));
    kit::styleLabel(titleLabel(), kit::colors(this).onSurface, kit::font(TextStyle::titleLarge, 800));
    stars_ = new StarRating({.starSize = 36, .spacing = 6, .editable = true, .minimum = 1}, this);
    stars_->setObjectName(QStringLiteral("tailorRatingStars"));
    stars_->setRating(5);
    body()->addWidget(stars_, 0, Qt::AlignHCenter);
    comment_ = new AppMultilineField(
        {.hint = appText(this, QStringLiteral("Fikirkaaga ka dhiibo (Optional)")), .lines = 3}, this);
    comment_->setObjectName(QStringLiteral("tailorRatingComment"));
    addRow(comment_);
    send_ = defaultButton();
    send_->setObjectName(QStringLiteral("tailorRatingSend"));
    setSubmit(appText(this, QStringLiteral("Gudbi Qiimeynta")), [this] {
        // Rating, comment and callback are all read into locals before close(), so nothing after
        // it needs the sheet or its fields to be alive. The stars give a real number, which is
        // rounded to the nearest whole one: 4.0 becomes 4.
        const int rating = static_cast<int>(std::lround(stars_->rating()));
        const QString comment = comment_->text();
        const std::function<void(int, QString)> send = sendTo_;
        close();
        // An empty std::function would throw when called, so a sheet made without a callback just
        // closes.
        if (send)
            send(rating, comment);
    });
}

// ---- the page ----

QString TailorProfileScreen::shownRating(double rating) {
    // Up to 15 significant digits, without trailing zeros: 4.5 gives "4.5", while 4.0 gives "4"
    // and gets its ".0" below. The average is not rounded to one decimal, so 4.25 stays "4.25".
    QString text = QString::number(rating, 'g', 15);
    // Only a plain whole number gets the suffix. An exponent ("1e+20"), "nan" and "inf" are caught
    // by their letters and stay as they are.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

// Spaces around the name are dropped first, so a name of blanks alone counts as empty and also
// gives "?".
QString TailorProfileScreen::avatarLetter(const QString &name) {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

// The coordinates are tested and passed on as text, never parsed here. One of the two being empty
// is enough for no link, and buildBranchesTab() then leaves the map button out.
std::optional<QString> TailorProfileScreen::mapLink(const TailorBranch &branch) {
    if (branch.latitudeText.isEmpty() || branch.longitudeText.isEmpty())
        return std::nullopt;
    return market_links::mapSearch(branch.latitudeText, branch.longitudeText);
}

// A null widget is allowed and gets the light theme's colour, since the theme is only asked of a
// widget that exists. retranslate() uses the result twice: as the header's ground and as the
// colour of the letter on its white circle.
QColor tailorHeaderBand(const QWidget *widget) {
    // Deep enough in the dark theme too for its white texts (never the light tint of the dark scheme).
    return widget && kit::isDark(widget) ? QColor(0x28, 0x35, 0x93) : QColor(0x1A, 0x23, 0x7E);
}

// tailor_ is declared before profile_ and so is initialised first. The profile is therefore built
// from the member; the parameter has been moved from by then and must not be used in the body.
TailorProfileScreen::TailorProfileScreen(TopTailor tailor, QWidget *parent)
    : QWidget(parent), tailor_(std::move(tailor)), profile_(new TailorProfile(tailor_, this)) {
    setObjectName(QStringLiteral("tailorProfile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    appBar_ = new PageAppBar({}, this);
    outer->addWidget(appBar_);
    outer->addWidget(buildHeader());
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tailorProfileTabs"));
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setDrawBase(false);
    // The tabs start without text, as retranslate() names them. They are addressed by the values
    // of Tab, so their number has to match that enum.
    for (int i = 0; i < 3; ++i)
        tabs_->addTab(QString());
    outer->addWidget(tabs_);
    pages_ = new QStackedWidget(this);
    // The order of these pages must match Tab (reviews 0, items 1, branches 2), because the tab's
    // index is passed straight on as the page's index.
    pages_->addWidget(buildReviewsTab());
    pages_->addWidget(buildItemsTab());
    pages_->addWidget(buildBranchesTab());
    // Connected after the tabs and pages exist. Both start at index 0, so they agree without a
    // first signal.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    outer->addWidget(pages_, 1);

    // Not part of the outer layout: the button floats over the pages, and place() and raise() keep
    // it in position and on top.
    rate_ = new FloatingActionButton(this);
    rate_->setObjectName(QStringLiteral("tailorProfileRate"));
    connect(rate_, &QPushButton::clicked, this, &TailorProfileScreen::openRatingSheet);

    connect(profile_, &TailorProfile::changed, this, &TailorProfileScreen::redraw);
    // retranslate() reaches into the header, all three tabs and the button without null checks, so
    // it may only be bound and called once everything above has been built.
    kit::bindTheme(this, [this] { retranslate(); });
    retranslate();
    // Loading waits for the first show, so a page that is created but never shown asks for
    // nothing.
    onFirstShow(this, [this] { start(); });
}

TailorProfileScreen::~TailorProfileScreen() = default;

void TailorProfileScreen::start() {
    // Keeps a second call from loading everything twice.
    if (started_)
        return;
    started_ = true;
    // The session is bound before the loads are launched. Without a registry the loads still run,
    // just with no session bound.
    if (Registry *registry = Registry::of(this))
        profile_->bindSession(registry->read<AuthProvider>());
    // The reviews and the first items together, neither waiting for the other.
    scope_.launch(profile_->loadReviews());
    scope_.launch(profile_->loadItems());
    // With started_ set, redraw() no longer forces the spinners and follows the profile's own
    // loading state.
    redraw();
}

QWidget *TailorProfileScreen::buildHeader() {
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("tailorProfileHeader"));
    // Lets this plain widget paint the background and rounded lower corners that retranslate()
    // gives it by style sheet.
    header_->setAttribute(Qt::WA_StyledBackground, true);
    auto *row = new QHBoxLayout(header_);
    row->setContentsMargins(20, 18, 20, 22);
    row->setSpacing(16);
    letter_ = roundAvatar(header_, 64, Qt::white);
    letter_->setObjectName(QStringLiteral("tailorProfileLetter"));
    letter_->setText(avatarLetter(tailor_.businessName));
    row->addWidget(letter_);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    // Shown as it came, untranslated. With an empty business name this label stays blank, while
    // the app bar falls back to a general word and the letter to "?".
    name_ = kit::plainLabel(tailor_.businessName, header_);
    name_->setObjectName(QStringLiteral("tailorProfileName"));
    column->addWidget(name_);
    auto *ratingRow = new QHBoxLayout;
    ratingRow->setSpacing(6);
    starIcon_ = new QLabel(header_);
    ratingRow->addWidget(starIcon_);
    rating_ = kit::plainLabel(header_);
    rating_->setObjectName(QStringLiteral("tailorProfileRating"));
    ratingRow->addWidget(rating_, 1);
    column->addLayout(ratingRow);
    auto *customerRow = new QHBoxLayout;
    customerRow->setSpacing(6);
    peopleIcon_ = new QLabel(header_);
    customerRow->addWidget(peopleIcon_);
    customers_ = kit::plainLabel(header_);
    customers_->setObjectName(QStringLiteral("tailorProfileCustomers"));
    customerRow->addWidget(customers_, 1);
    column->addLayout(customerRow);
    row->addLayout(column, 1);
    return header_;
}

// Fills the stack in the order that redrawReviews() relies on: 0 the spinner, 1 the message with
// its retry button, 2 the scrolling list. A page inserted between them would shift those indexes.
QWidget *TailorProfileScreen::buildReviewsTab() {
    reviews_ = new QStackedWidget(this);
    reviews_->setObjectName(QStringLiteral("tailorReviews"));
    reviewsSpinner_ = new AppLoading(32, reviews_);
    auto *spinnerBox = new QWidget(reviews_);
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(reviewsSpinner_, 0, Qt::AlignCenter);
    reviews_->addWidget(spinnerBox);
    reviewsState_ = messageState(reviews_, &reviewsMessage_, &reviewsRetry_, "tailorReviewsMessage");
    reviewsRetry_->setObjectName(QStringLiteral("tailorReviewsRetry"));
    connect(reviewsRetry_, &QPushButton::clicked, this, [this] { scope_.launch(profile_->loadReviews()); });
    reviews_->addWidget(reviewsState_);
    QVBoxLayout *layout = nullptr;
    QScrollArea *scroll = scrollingColumn(reviews_, &layout);
    // Kept apart from the scroll area because redrawReviews() makes the review cards as children
    // of this column and adds them to reviewsLayout_.
    reviewsList_ = scroll->widget();
    reviewsLayout_ = layout;
    reviews_->addWidget(scroll);
    return reviews_;
}

// Uses the same page order as the reviews: 0 spinner, 1 message, 2 content. The content is one
// scrolling column that holds the grid and, below it, the last cell, so both scroll together.
QWidget *TailorProfileScreen::buildItemsTab() {
    items_ = new QStackedWidget(this);
    items_->setObjectName(QStringLiteral("tailorItems"));
    itemsSpinner_ = new AppLoading(32, items_);
    auto *spinnerBox = new QWidget(items_);
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(itemsSpinner_, 0, Qt::AlignCenter);
    items_->addWidget(spinnerBox);
    itemsState_ = messageState(items_, &itemsMessage_, &itemsRetry_, "tailorItemsMessage");
    itemsRetry_->setObjectName(QStringLiteral("tailorItemsRetry"));
    // This retry loads the items from the start, as it is only offered while none are shown. The
    // button in the last cell calls loadMoreItems() instead and keeps the ones already there.
    connect(itemsRetry_, &QPushButton::clicked, this, [this] { scope_.launch(profile_->loadItems()); });
    items_->addWidget(itemsState_);

    itemsScroll_ = new QScrollArea(items_);
    itemsScroll_->setFrameShape(QFrame::NoFrame);
    itemsScroll_->setWidgetResizable(true);
    itemsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::styleScrollBars(itemsScroll_);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 88);
    layout->setSpacing(0);
    model_ = new MarketItemModel(this);
    MarketItemGrid::Params params;
    // Two columns of cells three wide to four high.
    params.columns = [](int) { return 2; };
    // Works out the width of one of the two cells from the grid's width, less both margins and the
    // gap between them, and takes four thirds of it: a cell 150 wide becomes 200 high. From 90
    // wide downwards the height stays at 120. grid_ is still null while the grid is being
    // constructed; the width then counts as 0 and the result is 120 too.
    params.rowHeight = [this] {
        const int width = grid_ ? grid_->width() : 0;
        const int cell = (width - 2 * MarketItemGrid::margin - MarketItemGrid::spacing) / 2;
        return std::max(120, cell * 4 / 3);
    };
    // The profile's own cell: the picture, the title on one line and "$" with the price as sent (a
    // design's too); no heart, seller or button.
    params.showSeller = false;
    params.showCartButton = false;
    params.favorites = false;
    params.designLook = false;
    params.titleLines = 1;
    // The parameters are moved into the grid, so every one of them has to be set above this line.
    grid_ = new MarketItemGrid(std::move(params), model_, column);
    grid_->setObjectName(QStringLiteral("tailorItemGrid"));
    connect(grid_, &MarketItemGrid::openRequested, this, &TailorProfileScreen::openItem);
    layout->addWidget(grid_);

    lastCell_ = new QWidget(column);
    lastCell_->setObjectName(QStringLiteral("tailorItemsLastCell"));
    auto *last = new QVBoxLayout(lastCell_);
    last->setContentsMargins(16, 8, 16, 16);
    lastSpinner_ = new AppLoading(28, lastCell_);
    last->addWidget(lastSpinner_, 0, Qt::AlignHCenter);
    lastMessage_ = kit::wrappedLabel(lastCell_, "tailorItemsLastMessage");
    lastMessage_->setAlignment(Qt::AlignCenter);
    last->addWidget(lastMessage_);
    lastButton_ = new QPushButton(lastCell_);
    lastButton_->setObjectName(QStringLiteral("tailorItemsMore"));
    lastButton_->setFlat(true);
    lastButton_->setCursor(Qt::PointingHandCursor);
    connect(lastButton_, &QPushButton::clicked, this, [this] { scope_.launch(profile_->loadMoreItems()); });
    last->addWidget(lastButton_, 0, Qt::AlignHCenter);
    layout->addWidget(lastCell_);
    // Takes up spare height, so a short grid and its last cell stay at the top of the viewport.
    layout->addStretch(1);
    itemsScroll_->setWidget(column);
    items_->addWidget(itemsScroll_);
    return items_;
}

// Runs once, from the record the page was opened with; redraw() does not touch this tab. Texts
// that need translating are not set here but noted in texts_ with their label, and retranslate()
// sets them now and after each later change.
QWidget *TailorProfileScreen::buildBranchesTab() {
    QVBoxLayout *layout = nullptr;
    QScrollArea *scroll = scrollingColumn(this, &layout);
    scroll->setObjectName(QStringLiteral("tailorBranches"));
    branches_ = scroll;
    const ColorScheme &c = kit::colors(this);
    // Without branches the tab holds just one centred message, and mapButtons() finds nothing.
    if (tailor_.branches.isEmpty()) {
        auto *none = kit::wrappedLabel(scroll->widget(), "tailorBranchesEmpty");
        none->setAlignment(Qt::AlignCenter);
        texts_ << qMakePair(none, QStringLiteral("Ma jiraan xarumo diiwaangashan."));
        layout->addStretch(1);
        layout->addWidget(none);
        layout->addStretch(1);
        return scroll;
    }
    for (const TailorBranch &branch : tailor_.branches) {
        auto *card = new QFrame(scroll->widget());
        card->setObjectName(QStringLiteral("tailorBranchCard"));
        // The selector by object name keeps the border and radius on the card itself. Without it
        // the labels inside would inherit them.
        card->setStyleSheet(QStringLiteral("#tailorBranchCard { background: %1; border: 1px solid %2;"
                                           " border-radius: 14px; }")
                                .arg(kit::css(c.surface), kit::css(c.outlineVariant)));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 10, 12);
        row->setSpacing(12);
        QLabel *avatar = roundAvatar(card, 44, c.primaryContainer);
        avatar->setPixmap(
            kit::tinted(marketIcon(MarketIcon::storefront), 22, c.onPrimaryContainer, devicePixelRatioF()));
        row->addWidget(avatar);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *name = kit::plainLabel(branch.name, card);
        name->setObjectName(QStringLiteral("tailorBranchName"));
        // Only a missing name is entered in texts_. A real one must stay out, or retranslate()
        // would overwrite it with the fallback.
        if (branch.name.isEmpty())
            texts_ << qMakePair(name, QStringLiteral("Laan"));
        texts->addWidget(name);
        auto *address = kit::plainLabel(branch.address, card);
        address->setObjectName(QStringLiteral("tailorBranchAddress"));
        address->setWordWrap(true);
        if (branch.address.isEmpty())
            texts_ << qMakePair(address, QStringLiteral("Cinwaan laguma darin"));
        texts->addWidget(address);
        row->addLayout(texts, 1);
        // The label is also the context of the binding, so its style follows the theme without the
        // page having to remember each branch's label.
        kit::bindTheme(name, [name] {
            kit::styleLabel(name, kit::colors(name).onSurface, kit::font(TextStyle::titleMedium, 700));
        });
        kit::bindTheme(address, [address] {
            kit::styleLabel(address, kit::colors(address).onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        });
        if (const std::optional<QString> link = mapLink(branch)) {
            auto *map = new QToolButton(card);
            map->setObjectName(QStringLiteral("tailorBranchMap"));
            map->setAutoRaise(true);
            map->setCursor(Qt::PointingHandCursor);
            map->setIconSize(QSize(24, 24));
            map->setIcon(QIcon(kit::tinted(mapIcon(), 24, c.primary, devicePixelRatioF())));
            // The click comes long after `link` has gone out of scope, so the lambda gets its own
            // copy of the string.
            const QString address = *link;
            connect(map, &QToolButton::clicked, this, [this, address] { openMap(address); });
            row->addWidget(map);
        }
        layout->addWidget(card);
    }
    layout->addStretch(1);
    return scroll;
}

// Sets everything that depends on theme or language, at construction and on each theme change. It
// ends in redraw(), because the header's numbers and the states of the lists are translated texts
// too.
void TailorProfileScreen::retranslate() {
    const ColorScheme &c = kit::colors(this);
    appBar_->setParams({.title = tailor_.businessName.isEmpty() ? appText(this, QStringLiteral("Xarqaanle"))
                                                                : tailor_.businessName});
    const QColor band = tailorHeaderBand(this);
    header_->setStyleSheet(
        QStringLiteral("#tailorProfileHeader { background: %1; border-bottom-left-radius: 24px;"
                       " border-bottom-right-radius: 24px; }")
            .arg(kit::css(band)));
    // Replaces the style from roundAvatar() as a whole, so the radius is repeated: 32 is half of
    // the letter's side of 64 and has to change with it.
    letter_->setStyleSheet(
        QStringLiteral("background: white; color: %1; border-radius: 32px;").arg(kit::css(band)));
    letter_->setFont(kit::font(TextStyle::headlineSmall, 800));
    kit::styleLabel(name_, Qt::white, kit::font(TextStyle::titleLarge, 800));
    kit::styleLabel(rating_, Qt::white, kit::font(TextStyle::bodyMedium, 600));
    kit::styleLabel(customers_, Qt::white, kit::font(TextStyle::bodyMedium, 600));
    starIcon_->setPixmap(kit::tinted(starIcon(), 18, QColor(0xFF, 0xC1, 0x07), devicePixelRatioF()));
    peopleIcon_->setPixmap(kit::tinted(kitIcon(KitIcon::people), 18, Qt::white, devicePixelRatioF()));
    tabs_->setTabText(reviewsTab, appText(this, QStringLiteral("Faallooyinka")));
    tabs_->setTabText(itemsTab, appText(this, QStringLiteral("Dharka")));
    tabs_->setTabText(branchesTab, appText(this, QStringLiteral("Xarumaha")));
    // The noted source text is translated anew each time rather than the label's current text,
    // which may already be a translation.
    for (const auto &[label, text] : std::as_const(texts_))
        label->setText(appText(this, text));
    kit::styleLabel(reviewsMessage_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    kit::styleLabel(itemsMessage_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    kit::styleLabel(lastMessage_, c.error, kit::font(TextStyle::bodyMedium));
    for (QToolButton *map : mapButtons())
        map->setToolTip(appText(this, QStringLiteral("Fur Khariidada (GPS)")));
    for (QLabel *none : findChildren<QLabel *>(QStringLiteral("tailorBranchesEmpty")))
        kit::styleLabel(none, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    rate_->setContent(appText(this, QStringLiteral("Qiimee")), reviewIcon());
    // A new caption can change the button's size, so it is placed again.
    rate_->place();
    // Review cards carry colours and translated fallbacks that the key does not cover. Clearing it
    // before redraw() forces them to be rebuilt even when the reviews are the same.
    reviewsKey_.clear();
    model_->refreshCards();
    redraw();
}

void TailorProfileScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The button is in no layout, so nothing else moves it when the page changes size.
    rate_->place();
    rate_->raise();
    grid_->setReferenceWidth(itemsScroll_->viewport()->width());
}

// Goes through the tab bar, whose signal then switches the page. Setting pages_ directly would
// leave the wrong tab marked.
void TailorProfileScreen::selectTab(Tab tab) { tabs_->setCurrentIndex(tab); }

// Finds the buttons by the object name given in buildBranchesTab(), in the branches tab only.
// Branches without a link have none, so the list can be shorter than the branches and its indexes
// need not match theirs.
QList<QToolButton *> TailorProfileScreen::mapButtons() const {
    return branches_->findChildren<QToolButton *>(QStringLiteral("tailorBranchMap"));
}

// Runs on each change of the profile, whichever part changed. That stays cheap because
// redrawReviews() compares a key and the item model is given a revision. An average of 4 over 12
// reviews fills the pattern as "4.0 (12 Reviews)"; zero reviews take the plural as well.
void TailorProfileScreen::redraw() {
    // One review is said in the singular.
    const auto reviews = profile_->totalReviews();
    rating_->setText(appText(
        this, reviews == 1 ? QStringLiteral("{v0} ({v1} Review)") : QStringLiteral("{v0} ({v1} Reviews)"),
        {{QStringLiteral("v0"), shownRating(profile_->averageRating())},
         {QStringLiteral("v1"), QString::number(reviews)}}));
    // An unknown number of customers is shown as 0.
    customers_->setText(
        appText(this, QStringLiteral("{v0} Macaamiil"),
                {{QStringLiteral("v0"), QString::number(tailor_.customersCount.value_or(0))}}));
    redrawReviews();
    redrawItems();
}

// Lists the cards in the order shown. The closing stretch is a layout item without a widget and is
// passed over.
QList<QWidget *> TailorProfileScreen::reviewRows() const {
    QList<QWidget *> rows;
    for (int i = 0; i < reviewsLayout_->count(); ++i)
        if (QWidget *row = reviewsLayout_->itemAt(i)->widget())
            rows << row;
    return rows;
}

// Picks one of the stack's pages, in this order: loading, error, no reviews, list. Loading comes
// first, so a retry or a reload after a rating covers the old error or list with the spinner until
// it ends.
void TailorProfileScreen::redrawReviews() {
    if (!started_ || profile_->isLoadingReviews()) {
        reviews_->setCurrentIndex(0);
        return;
    }
    if (const std::optional<QString> &error = profile_->reviewsError()) {
        reviewsMessage_->setText(appText(this, *error));
        reviewsRetry_->setText(appText(this, QStringLiteral("Dib u tijaabi")));
        reviewsRetry_->show();
        reviews_->setCurrentIndex(1);
        return;
    }
    const QList<TailorReview> &reviews = profile_->reviews();
    if (reviews.isEmpty()) {
        reviewsMessage_->setText(appText(this, QStringLiteral("Weli faallo lagama bixin.")));
        // Hidden because an empty list is a proper answer, not a failure; the error branch shows
        // the button again.
        reviewsRetry_->hide();
        reviews_->setCurrentIndex(1);
        return;
    }
    reviews_->setCurrentIndex(2);
    // Joins what the cards show into one string, so that a change of the profile that leaves the
    // reviews alone does not rebuild them. A 5 from "A" without a comment adds "A|5|", the \x01
    // mark and a line break. The mark keeps a missing comment apart from an empty one: the first
    // shows a translated thanks in italics, the second a blank text. A field newly shown on the
    // card has to be added here too.
    QString key;
    for (const TailorReview &review : reviews)
        key += review.customerName + u'|' + QString::number(review.rating) + u'|' +
               review.comment.value_or(QStringLiteral("\x01")) + u'\n';
    if (key == reviewsKey_)
        return;
    reviewsKey_ = key;
    kit::clearLayout(reviewsLayout_);
    const ColorScheme &c = kit::colors(this);
    for (const TailorReview &review : reviews) {
        auto *card = new QFrame(reviewsList_);
        card->setObjectName(QStringLiteral("tailorReviewRow"));
        card->setStyleSheet(QStringLiteral("#tailorReviewRow { background: %1; border: 1px solid %2;"
                                           " border-radius: 14px; }")
                                .arg(kit::css(c.surface), kit::css(c.outlineVariant)));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        QLabel *avatar = roundAvatar(card, 40, c.primaryContainer);
        avatar->setPixmap(
            kit::tinted(kitIcon(KitIcon::person), 22, c.onPrimaryContainer, devicePixelRatioF()));
        row->addWidget(avatar, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto *top = new QHBoxLayout;
        auto *name = kit::plainLabel(review.customerName.isEmpty() ? appText(this, QStringLiteral("Macmiil"))
                                                                   : review.customerName,
                                     card);
        name->setObjectName(QStringLiteral("tailorReviewName"));
        kit::styleLabel(name, c.onSurface, kit::font(TextStyle::titleSmall, 700));
        top->addWidget(name, 1);
        auto *stars = new StarRating({.starSize = 14, .spacing = 1}, card);
        stars->setRating(review.rating);
        top->addWidget(stars);
        texts->addLayout(top);
        auto *comment =
            kit::plainLabel(review.comment ? *review.comment
                                           : appText(this, QStringLiteral("Waaku mahadsantahay qiimeynta!")),
                            card);
        comment->setObjectName(QStringLiteral("tailorReviewComment"));
        comment->setWordWrap(true);
        QFont font = kit::font(TextStyle::bodyMedium);
        font.setItalic(!review.comment);
        kit::styleLabel(comment, c.onSurfaceVariant, font);
        texts->addWidget(comment);
        row->addLayout(texts, 1);
        reviewsLayout_->addWidget(card);
    }
    // Added after each rebuild, so that a few cards keep their own height at the top instead of
    // spreading over the page.
    reviewsLayout_->addStretch(1);
}

// With no items, loading, failure and emptiness each take over the whole tab. Once there are items
// they stay visible, and loading or a failure shows only in the last cell below them.
void TailorProfileScreen::redrawItems() {
    const PagedList<MarketItem> &list = profile_->itemList();
    const QList<MarketItem> &items = list.items();
    const bool loading = list.isLoading() || list.isLoadingMore();
    const std::optional<QString> &error = list.error();
    if (items.isEmpty()) {
        model_->setRows({});
        // Loading is tested before the error, so a retry shows the spinner even if the list still
        // holds the last failure.
        if (!started_ || loading) {
            items_->setCurrentIndex(0);
        } else if (error) {
            itemsMessage_->setText(appText(this, *error));
            itemsRetry_->setText(appText(this, QStringLiteral("Dib u tijaabi")));
            itemsRetry_->show();
            items_->setCurrentIndex(1);
        } else {
            itemsMessage_->setText(
                appText(this, QStringLiteral("Weli wax dhar ah masoo dhigin xarqaankan.")));
            itemsRetry_->hide();
            items_->setCurrentIndex(1);
        }
        return;
    }
    items_->setCurrentIndex(2);
    // Taken again after the list page is made current, since resizeEvent() runs only when the
    // whole screen changes size.
    grid_->setReferenceWidth(itemsScroll_->viewport()->width());
    // A page appended is taken alone: the items shown before it are not compared again.
    model_->setRows(items, list.rowsRevision());
    // Three looks: while loading, the spinner alone; after a failure, the message with a retry
    // button; otherwise the button for more. With no further page and no error the whole cell is
    // hidden.
    lastCell_->setVisible(list.hasMore() || error.has_value());
    lastSpinner_->setVisible(loading);
    lastMessage_->setVisible(!loading && error.has_value());
    if (error)
        lastMessage_->setText(appText(this, *error));
    lastButton_->setVisible(!loading);
    lastButton_->setText(
        appText(this, error ? QStringLiteral("Dib u tijaabi") : QStringLiteral("Soo rar kuwo kale")));
}

// An index outside the model's present rows, or a page without a navigator, is ignored. The item
// is copied first, so the new page does not depend on the model's rows. The fallback title stands
// in only for a missing title; an empty one is passed on as it is.
void TailorProfileScreen::openItem(int index) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator || index < 0 || index >= model_->rowCount())
        return;
    const MarketItem item = model_->at(index);
    navigator->push(
        PageCatalogue::make(pages::ProductDetail{item}, item.title.value_or(QStringLiteral("Magac La'aan"))));
}

void TailorProfileScreen::openMap(const QString &link) {
    // fromEncoded() reads the link as already percent-encoded, so its escapes are kept and not
    // encoded a second time.
    const QUrl url = QUrl::fromEncoded(link.toUtf8());
    if (!openLink(url, LinkCheck::askFirst))
        showGlobalSnackBar(appText(this, QStringLiteral("Khariidada lama furi karo")));
}

void TailorProfileScreen::openRatingSheet() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The sheet's callback may run after this page is gone. The guarded pointer is null by then,
    // and the rating is dropped instead of reaching a deleted page.
    const QPointer<TailorProfileScreen> self(this);
    auto *sheet = new TailorRatingSheet([self](int rating, QString comment) {
        if (self)
            self->scope_.launch(self->submit(rating, std::move(comment)));
    });
    // The lambda captures nothing and gets both pointers as parameters. Parameters are copied into
    // the coroutine's frame, while captures would live in the temporary lambda, which is destroyed
    // when this statement ends although the coroutine is still waiting for the sheet to close.
    scope_.launch([](Navigator *nav, SheetFrame *content) -> QCoro::Task<> {
        BottomSheetSettings settings{.name = QStringLiteral("TailorRatingSheet"), .fullHeight = true};
        QCoro::Task<Navigator::Result> closing = SheetFrame::show(nav, content, std::move(settings));
        co_await std::move(closing);
    }(navigator, sheet));
}

// Takes the comment by value, because the coroutine goes on after its caller has returned. Four
// outcomes: dropped ends silently, unknown tells the user and reloads the reviews, a failure only
// tells, and a saved rating thanks and reloads.
QCoro::Task<> TailorProfileScreen::submit(int rating, QString comment) {
    QCoro::Task<WriteOutcome> sending = profile_->submitReview(rating, std::move(comment));
    const WriteOutcome sent = co_await scope_(std::move(sending));
    if (sent.kind == WriteOutcome::Kind::dropped)
        co_return;
    if (sent.kind == WriteOutcome::Kind::unknown) {
        // It may have been taken: the reviews say.
        showGlobalSnackBar(appText(this, ApiClient::outcomeUnknownText), true);
        co_await scope_(profile_->loadReviews());
        co_return;
    }
    // Dropped and unknown have been dealt with above, so this only separates a failure from a
    // saved rating. After a failure the reviews are not loaded again.
    if (!sent.isSaved()) {
        showGlobalSnackBar(appText(this, QStringLiteral("Cilad ayaa dhacday.")), true);
        co_return;
    }
    showGlobalSnackBar(appText(this, QStringLiteral("Waad ku mahadsantahay qiimeyntaada!")));
    co_await scope_(profile_->loadReviews());
}
