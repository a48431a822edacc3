/*
 * Builds the customer's start page of the marketplace and keeps it in step with two watched
 * providers, one for the market and one for the session. The constructor creates the lasting
 * widgets once; redraw() then copies provider state into them and replaces the category and tailor
 * sections when a text key made from their contents changes. retranslate() fills the fixed texts
 * from stored source texts, clears those two keys and ends in redraw(). Loads, permission
 * questions and the cart sheet run as coroutines launched through scope_, so user actions start
 * work and the page is drawn again when a provider reports a change. Further pages of items are
 * asked for by pager_, which reads a fresh snapshot of the providers each time.
 */
#include "pages/marketplace/customer_dashboard.h"

#include "core/app_lifecycle.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/marketplace/marketplace_provider.h"
#include "pages/marketplace/cart_bottom_sheet.h"
#include "pages/marketplace/customer_cards.h"
#include "pages/marketplace/marketplace_keys.h"
#include "pages/marketplace/quick_add_to_cart.h"
#include "ui/dialogs/sheet_frame.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/market/market_promo_carousel.h"
#include "ui/market/shimmer_loaders.h"
#include "ui/kit/text_scale.h"
#include "ui/market/market_item_grid.h"
#include "ui/lists/near_end_pager.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <platform/notification_permission.h>

#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

const QStringList CustomerDashboard::sliderImages = {
    QStringLiteral("assets/images/slider4.png"), QStringLiteral("assets/images/slider6.png"),
    QStringLiteral("assets/images/slider7.png"), QStringLiteral("assets/images/slider2.png"),
    QStringLiteral("assets/images/slider1.png"), QStringLiteral("assets/images/slider3.png"),
};

// ---- cart button ----

MarketCartButton::MarketCartButton(QWidget *parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("customerCartButton"));
    setCursor(Qt::PointingHandCursor);
    grow_.setDuration(growMs);
    // The badge starts at half size, and the OutBack curve runs a little past 1.0 before it
    // settles, so for a moment the badge is larger than its resting size.
    grow_.setStartValue(0.5);
    grow_.setEndValue(1.0);
    grow_.setEasingCurve(QEasingCurve::OutBack);
    // The animated value is not stored: each step just asks for a repaint, and paintEvent() reads
    // the current value through badgeScale().
    connect(&grow_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

// Takes a new count and plays the growing badge only when the badge comes into view: 0 to 2
// animates, 2 to 3 just repaints with the new number, and 3 to 0 repaints without a badge because
// paintEvent() returns early.
void MarketCartButton::setCount(int count) {
    if (count == count_)
        return;
    // This compares with the former count, so it has to be worked out before count_ is
    // overwritten.
    const bool appears = count_ <= 0 && count > 0;
    count_ = count;
    if (appears) {
        // Starting an animation that is already running does nothing in Qt. The stop makes a quick
        // 1, 0, 1 begin again at half size.
        grow_.stop();
        grow_.start();
    }
    update();
}

// Outside a run the scale is a fixed 1.0, so a value left over from a stopped animation cannot
// shrink the badge.
double MarketCartButton::badgeScale() const {
    return grow_.state() == QAbstractAnimation::Running ? grow_.currentValue().toDouble() : 1.0;
}

void MarketCartButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &c = kit::colors(this);
    if (underMouse() || hasFocus()) {
        painter.setPen(Qt::NoPen);
        // Alpha 24 of 255 leaves a faint disc of the primary colour behind the icon, for the
        // pointer and for the focus alike.
        painter.setBrush(QColor(c.primary.red(), c.primary.green(), c.primary.blue(), 24));
        painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
    const int iconSize = 28;
    const QRect icon((width() - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize);
    painter.drawPixmap(
        icon, kit::tinted(marketIcon(MarketIcon::shoppingBag), iconSize, c.primary, devicePixelRatioF()));
    if (count_ <= 0)
        return;
    const QString text = QString::number(count_);
    QFont font = kit::fontOfSize(10, 700);
    const QFontMetrics metrics(font);
    const double scale = badgeScale();
    // The badge is as wide as its text plus 8, but at least 18. A text 6 wide gives 14 and so 18,
    // a circle; a text 14 wide gives 22, a pill. At scale 0.5 these become 9 and 11. The text is
    // measured at the full font size, so the scale is applied once.
    const double side = std::max<double>(18, metrics.horizontalAdvance(text) + 8) * scale;
    // The badge is placed by its centre, near the icon's top right corner, so it grows evenly to
    // all sides instead of sliding away from the corner.
    const QPointF centre(icon.right() - 1, icon.top() + 3);
    const QRectF badge(centre.x() - side / 2, centre.y() - 9 * scale, side, 18 * scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(marketHue(MarketHue::red, this));
    painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    // The digits grow with the badge: 5 pixels at scale 0.5, 10 at rest. The lower bound of 1
    // keeps the size valid, since Qt refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(10 * scale))));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, text);
}

// ---- top tailors ----

TailorCardView TailorCardView::from(const TopTailor &tailor) {
    // Turns a tailor into the ready texts and flags the card paints, so the rules for missing data
    // stand here and paintEvent() has only to place the results.
    TailorCardView view;
    const QString name = tailor.businessName;
    view.named = !name.isEmpty();
    // The fallback is stored untranslated, and named stays false to tell shownName() that this
    // text still has to go through the translations.
    view.name = name.isEmpty() ? QStringLiteral("Xarqaanle") : name;
    view.letter = name.isEmpty() ? QStringLiteral("T") : name.left(1).toUpper();
    // The mark depends on the number of customers alone; a missing number counts as 0 and gives no
    // mark.
    view.vip = tailor.customersCount.value_or(0) > 0;
    // An absent rating reads as the figure "0" with no number behind it.
    const bool noRating = !tailor.averageRating && tailor.averageRatingText == u"0";
    // Both signs are needed for the dash: a tailor whose number is present and really 0 keeps the
    // text "0".
    view.rating = noRating ? QStringLiteral("—") : tailor.averageRatingText;
    // The first branch that has both coordinate texts is taken and the loop ends there. Branches
    // before it that lack either one are passed over, and if none qualifies hasBranch keeps its
    // default.
    for (const TailorBranch &branch : tailor.branches) {
        if (branch.latitudeText.isEmpty() || branch.longitudeText.isEmpty())
            continue;
        view.hasBranch = true;
        view.branchName = branch.name;
        // Two decimals are shown, so 2.04567 becomes "2.05". The test above looks at the texts, so
        // a number can still be absent here; it then gives an empty string.
        view.latitude = branch.latitude ? QString::number(*branch.latitude, 'f', 2) : QString();
        view.longitude = branch.longitude ? QString::number(*branch.longitude, 'f', 2) : QString();
        break;
    }
    // Without an id there is no profile to open, so the card gets no click handler in
    // buildTailorRow(), no hand cursor and no Tab focus.
    view.tappable = !tailor.id.isNull();
    return view;
}

// The translation is made at each call, with the caller as context, so the view itself can be
// built without knowing the language.
QString TailorCardView::shownName(const QObject *context) const {
    // The workshop's name as sent; only the fallback goes through the texts.
    return named ? name : appText(context, name);
}

namespace {

QIcon customerChevron() { return kitIcon(KitIcon::chevronRight); }

// A shortcut to one of the shell's tabs: an icon above its centred label, or, stacked, a row of icon,
// label and chevron.
class CustomerShortcutCard : public QAbstractButton {
public:
    CustomerShortcutCard(int tab, QIcon icon, QWidget *parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("customer-shortcut-%1").arg(tab));
        setIcon(std::move(icon));
        setCursor(Qt::PointingHandCursor);
        // Tab focus means that a mouse click does not move the focus here, which keeps the focus
        // ring for people using the keyboard.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Switches between the two drawings. The fixed height is set nowhere else, so a card needs one
    // call from placeShortcuts() before it has its proper size.
    void setStacked(bool stacked) {
        stacked_ = stacked;
        setFixedHeight(stacked ? 60 : 96);
        update();
    }
    bool isStacked() const { return stacked_; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme &c = kit::colors(this);
        painter.setPen(QPen(c.outlineVariant, 1));
        painter.setBrush(underMouse() ? c.surfaceContainer : c.surfaceContainerLow);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        const QFont font = kit::font(TextStyle::labelLarge, 600);
        painter.setFont(font);
        const int iconSize = 26;
        if (stacked_) {
            const QRect iconRect(16, (height() - iconSize) / 2, iconSize, iconSize);
            painter.drawPixmap(iconRect, kit::tinted(icon(), iconSize, c.primary, devicePixelRatioF()));
            // The chevron is 20 wide and begins 36 from the right edge, which leaves a margin of
            // 16, the same as at the left of the icon.
            painter.drawPixmap(QRect(width() - 36, (height() - 20) / 2, 20, 20),
                               kit::tinted(customerChevron(), 20, c.onSurfaceVariant, devicePixelRatioF()));
            painter.setPen(c.onSurface);
            // The label lies between icon and chevron. In a card 300 wide the icon ends at 41, so
            // the label runs from 55 for 201 pixels up to 256, and the chevron begins at 264. A
            // longer text is cut with an ellipsis instead of running under the chevron.
            const QRect label(iconRect.right() + 14, 0, width() - iconRect.right() - 14 - 44, height());
            painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(font).elidedText(text(), Qt::ElideRight, label.width()));
        } else {
            const QRect iconRect((width() - iconSize) / 2, 18, iconSize, iconSize);
            painter.drawPixmap(iconRect, kit::tinted(icon(), iconSize, c.primary, devicePixelRatioF()));
            painter.setPen(c.onSurface);
            // In the 96 high card the icon's last row is 43, so the label starts at 51 and has 39
            // pixels of height, which leaves 6 free below it for wrapped texts.
            const QRect label(8, iconRect.bottom() + 8, width() - 16, height() - iconRect.bottom() - 14);
            painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
        }
        // hasFocus() alone is not enough, since the focus can also arrive by other ways than the
        // Tab key; the ring is for keyboard use.
        if (hasFocus() && keyboardFocus_) {
            painter.setPen(QPen(c.primary, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 15, 15);
        }
    }
    // Remembers how the focus came. When the window is activated again the focus returns with
    // another reason, so the ring stays away until Tab or Backtab brings the focus here.
    void focusInEvent(QFocusEvent *event) override {
        keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(event);
    }
    // paintEvent() picks the background by underMouse(), so entering and leaving must both ask for
    // a repaint or the old tint would stay.
    void enterEvent(QEnterEvent *event) override {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    bool stacked_ = false;
    bool keyboardFocus_ = false;
};

// One top tailor: avatar, VIP mark, rating, name and the first located branch; 220 wide.
class CustomerTailorCard : public QAbstractButton {
public:
    CustomerTailorCard(TailorCardView view, int height, QWidget *parent)
        : QAbstractButton(parent), view_(std::move(view)) {
        setObjectName(QStringLiteral("customerTailorCard"));
        // The size is fixed in both directions. The height comes from buildTailorRow(), which
        // gives the same value to the row around the cards, so change them together.
        setFixedSize(CustomerDashboard::tailorCardWidth, height);
        // A card that cannot be opened still counts as enabled; the missing hand cursor, focus and
        // click handler are what set it apart.
        setEnabled(true);
        setCursor(view_.tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(view_.tappable ? Qt::TabFocus : Qt::NoFocus);
        setAccessibleName(view_.name);
    }
    const TailorCardView &view() const { return view_; }
    // Gives the branch's line, or an empty string without a branch. The sentence is translated
    // first as a template and the name and coordinates then fill its braces, so a translation may
    // put them in another order.
    QString branchLine() const {
        if (!view_.hasBranch)
            return {};
        return appText(this, QStringLiteral("Laanta: {name} ({lat}, {lng})"),
                       {{QStringLiteral("name"), view_.branchName},
                        {QStringLiteral("lat"), view_.latitude},
                        {QStringLiteral("lng"), view_.longitude}});
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme &c = kit::colors(this);
        painter.setPen(QPen(c.outlineVariant, 1));
        painter.setBrush(c.surfaceContainerLowest);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        const int pad = 14;
        const QRect avatar(pad, pad, 44, 44);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.primaryContainer);
        painter.drawEllipse(avatar);
        painter.setPen(c.onPrimaryContainer);
        painter.setFont(kit::font(TextStyle::titleMedium, 700));
        painter.drawText(avatar, Qt::AlignCenter, view_.letter);
        const qreal ratio = devicePixelRatioF();
        if (view_.vip)
            painter.drawPixmap(QRect(avatar.right() + 6, avatar.top() + 12, 20, 20),
                               kit::tinted(marketIcon(MarketIcon::verified), 20,
                                           marketHue(MarketHue::lightBlue, this), ratio));
        const QFont ratingFont = kit::font(TextStyle::labelLarge, 600);
        const int ratingWidth = QFontMetrics(ratingFont).horizontalAdvance(view_.rating);
        // The rating is set against the right edge by its measured width, and the star stands 20
        // to the left of it. In a card 220 wide a text of 20 starts at 186 and its star at 166, so
        // a longer rating pushes the star left.
        const QRect ratingText(width() - pad - ratingWidth, avatar.top() + 12, ratingWidth, 20);
        painter.drawPixmap(QRect(ratingText.left() - 20, ratingText.top() + 1, 18, 18),
                           kit::tinted(marketIcon(MarketIcon::star), 18, QColor(0xF5, 0xA6, 0x23), ratio));
        painter.setFont(ratingFont);
        painter.setPen(c.onSurface);
        painter.drawText(ratingText, Qt::AlignLeft | Qt::AlignVCenter, view_.rating);

        // From here y is a running position: each block draws at y and then moves it down by its
        // own height, so a block that is left out leaves no gap.
        int y = avatar.bottom() + 10;
        const int textWidth = width() - 2 * pad;
        const QFont nameFont = kit::font(TextStyle::titleSmall, 700);
        painter.setFont(nameFont);
        const QString name = view_.shownName(this);
        // The name is first measured in a box 1000 high to learn its wrapped height. The painter's
        // font has to be set before this, because boundingRect() measures with it.
        const QRect nameRect = painter.boundingRect(QRect(pad, y, textWidth, 1000), Qt::TextWordWrap, name);
        // At most two lines are drawn. With lines of 18 a short name takes 18, while a name of
        // three lines measures 54 and is held to 36, so the blocks below keep their room.
        const int nameHeight = std::min(nameRect.height(), 2 * QFontMetrics(nameFont).height());
        painter.drawText(QRect(pad, y, textWidth, nameHeight), Qt::TextWordWrap, name);
        y += nameHeight + 2;
        if (view_.vip) {
            const QFont vipFont = kit::font(TextStyle::labelSmall, 700);
            painter.setFont(vipFont);
            painter.setPen(marketHue(MarketHue::lightBlue, this));
            painter.drawText(QRect(pad, y, textWidth, QFontMetrics(vipFont).height()), Qt::AlignLeft,
                             QStringLiteral("VIP"));
            y += QFontMetrics(vipFont).height() + 4;
        }
        if (view_.hasBranch) {
            const QFont lineFont = kit::font(TextStyle::bodySmall);
            painter.setFont(lineFont);
            painter.setPen(c.onSurfaceVariant);
            const int lineHeight = 2 * QFontMetrics(lineFont).height();
            // The branch line gets two text lines or what is left above a bottom margin of 8,
            // whichever is less. In a card 190 high with y at 160 that is 22 pixels.
            painter.drawText(QRect(pad, y, textWidth, std::min(lineHeight, height() - y - 8)),
                             Qt::TextWordWrap, branchLine());
        }
    }

private:
    TailorCardView view_;
};

// Makes a plain frame whose look comes from its caller's style sheet. The sheets select it by
// object name, so a name passed in here and the name in the matching sheet must be changed
// together.
QFrame *customerCard(const char *name, QWidget *parent) {
    auto *card = new QFrame(parent);
    card->setObjectName(QString::fromLatin1(name));
    // The attribute makes Qt paint the style sheet's background for this widget.
    card->setAttribute(Qt::WA_StyledBackground, true);
    return card;
}

// A row that scrolls sideways: its content as wide as its items need (the items keep their size).
QScrollArea *customerSidewaysRow(QWidget *content, int height, QWidget *parent) {
    auto *row = new QScrollArea(parent);
    row->setFrameShape(QFrame::NoFrame);
    row->setWidgetResizable(true);
    row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The 14 pixels beyond the items' height make room for the horizontal scroll bar, which takes
    // its space from the viewport and would otherwise cut into the items.
    row->setFixedHeight(height + 14);
    kit::styleScrollBars(row);
    // With few items the stretch takes up the spare width, so they stay at the left in their own
    // size. Content whose layout is not a box layout is left as it is.
    if (auto *layout = qobject_cast<QBoxLayout *>(content->layout()))
        layout->addStretch(1);
    // The scroll area takes ownership of the content, which callers therefore create without a
    // parent. The content's layout has to be in place before this call.
    row->setWidget(content);
    row->viewport()->setAutoFillBackground(false);
    // setWidget() switches the content's background filling on, so it can be switched off only
    // after that call; otherwise the page's own background would be covered.
    content->setAutoFillBackground(false);
    return row;
}

constexpr int customerChipHeight = 34;

// Builds the look shared by the category and gender chips. The first arg() call fills %1 to %4 in
// one pass and the second fills %5. That is 34 - 2 = 32 pixels of content, and the border of 1
// above and below brings the chip back to 34, of which the radius 17 is half.
QString customerChipSheet(const ColorScheme &c, bool selected) {
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 17px;"
               " padding: 0px 14px; min-height: %5px; max-height: %5px; font-size: 14px; font-weight: %4; }")
        .arg(kit::css(selected ? c.primary : c.surfaceContainerLow),
             kit::css(selected ? c.onPrimary : c.onSurface),
             kit::css(selected ? c.primary : c.outlineVariant),
             selected ? QStringLiteral("700") : QStringLiteral("500"))
        .arg(customerChipHeight - 2);
}

struct CustomerGender {
    const char *label;
    const char *value;
};
// The first text is translated for the chip, the second is compared with the market's selected
// gender and sent as the filter. buildGenderChips() creates the chips in this order and redraw()
// pairs chip i with entry i, so the order is shared between them.
constexpr CustomerGender customerGenders[] = {{"Dhammaan", "all"}, {"Dumar", "women"}, {"Rag", "men"}};

} // namespace

// All five conditions must hold. A standing error blocks further pages too, so a failing load is
// not asked for again at every scroll step.
bool CustomerDashboard::mayAskNextPage(const NextPageState &state) {
    return !state.loading && !state.hasError && !state.loadingMore && state.hasMore && state.signedIn;
}

// Adds the scroll position to the rule: the movement must be forward and the offset within
// nextPageDistance of the end, where an offset exactly at that distance counts. Content that fits
// the window has a maximum of 0 and so passes this test at offset 0.
bool CustomerDashboard::wantsNextPage(const NextPageState &state, int offset, int maximum, bool forward) {
    if (!forward || offset < maximum - nextPageDistance)
        return false;
    return mayAskNextPage(state);
}

// Takes a snapshot of what the paging rules need, so that mayAskNextPage() and wantsNextPage()
// work on plain values without a provider.
CustomerDashboard::NextPageState CustomerDashboard::nextPageState() const {
    const MarketplaceProvider *market = market_;
    const AuthProvider *auth = auth_;
    NextPageState state;
    // With no market a false hasMore is enough, because mayAskNextPage() then refuses whatever the
    // other fields hold.
    if (!market)
        return {.hasMore = false};
    state.loading = market->isLoading();
    state.hasError = market->error().has_value();
    state.loadingMore = market->isLoadingMoreItems();
    // Before the first page has arrived there is no next page to ask for.
    state.hasMore = market->hasMoreItems() && market->itemsPage() >= 1;
    // A missing session provider counts as not signed in.
    state.signedIn = auth && auth->isSignedIn();
    return state;
}

// Larger text needs more width before three cards fit side by side, so the limit grows with it:
// 600 at scale 1.0 and 900 at 1.5. A width of 700 gives a row at the first and a column at the
// second.
bool CustomerDashboard::shortcutsStacked(int width, double textScale) { return width < 600 * textScale; }

// Only part of the card is text, so the height grows more slowly than the scale: 190 at 1.0, 190 +
// 0.5 * 110 = 245 at 1.5, and 168 at 0.8.
int CustomerDashboard::tailorRowHeight(double textScale) {
    return static_cast<int>(std::lround(190 + (textScale - 1) * 110));
}

// A missing name, an empty one and one made of blanks all end in the translated fallback, since
// the name is trimmed before the test.
QString CustomerDashboard::greetingName(const QObject *context, const SessionUser &user) {
    const QString name = user.fullName.value_or(QString()).trimmed();
    return name.isEmpty() ? appText(context, QStringLiteral("Macmiil")) : name;
}

CustomerDashboard::CustomerDashboard(std::function<void(int tab)> onSelectTab, QWidget *parent)
    : QWidget(parent), onSelectTab_(std::move(onSelectTab)) {
    setObjectName(QStringLiteral("customerDashboard"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildAppBar());

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("customer-marketplace"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The column takes the width of the viewport and, with the horizontal bar off, scrolls up and
    // down only; the sideways rows inside it scroll on their own.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::styleScrollBars(scroll_);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("customerDashboardColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    // Wraps a widget in a box with side margins of 16 and returns the box. Members such as banner_
    // keep pointing to the inner widget, and redraw() reaches the box of the empty notice through
    // parentWidget().
    const auto padded = [column](QWidget *widget, int top = 12) {
        auto *box = new QWidget(column);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(16, top, 16, 0);
        boxLayout->addWidget(widget);
        return box;
    };
    banner_ = buildBanner(column);
    layout->addWidget(padded(banner_));
    layout->addWidget(padded(buildGreeting(column)));
    errorBox_ = buildErrorBox(column);
    layout->addWidget(padded(errorBox_));
    layout->addWidget(padded(buildShortcuts(column), 16));

    MarketPromoCarousel::Params promo;
    promo.images = sliderImages;
    // The carousel starts out moving; onScrolled() switches this off and on again as the page is
    // scrolled.
    promo.autoplay = true;
    promo.height = std::nullopt;
    promo.showIndicators = false;
    carousel_ = new MarketPromoCarousel(std::move(promo), column);
    carousel_->setObjectName(QStringLiteral("customerCarousel"));
    layout->addSpacing(16);
    layout->addWidget(carousel_);

    // The guarded pointer turns null when the page is destroyed, so a header's callback that is
    // run later does nothing instead of using a dead page.
    QPointer<CustomerDashboard> self(this);
    layout->addWidget(sectionHeader(
        QStringLiteral("Noocyada"), QStringLiteral("Eeg Dhammaan"), "customerCategoriesAll",
        [self] {
            if (self)
                self->showCategories();
        },
        column));
    // A section whose body is replaced as a whole when what it shows changes.
    const auto sectionBody = [column, layout](const char *name, int top) {
        // The host stays in the column for good and so holds the section's place. What is returned
        // is its layout, into which replaceSection() puts one body after another.
        auto *host = new QWidget(column);
        host->setObjectName(QString::fromLatin1(name));
        auto *hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, top, 0, 0);
        layout->addWidget(host);
        return hostLayout;
    };
    categoriesHost_ = sectionBody("customerCategories", 0);

    layout->addWidget(sectionHeader(
        QStringLiteral("Top Tailors (VIP)"), QStringLiteral("Eeg Dhammaan"), "customerTailorsAll",
        [self] {
            if (self)
                self->openPage(PageCatalogue::make(pages::VipTailors{}, QStringLiteral("Top Tailors (VIP)")));
        },
        column));
    layout->addWidget(buildGenderChips(column));
    tailorsHost_ = sectionBody("customerTailors", 8);

    layout->addWidget(sectionHeader(
        QStringLiteral("Dharka Cusub"), QStringLiteral("Cusbooneysii"), "customerItemsRefresh",
        [self] {
            if (self)
                self->fetchData();
        },
        column));
    // The model starts empty and redraw() gives it its rows. The grid's signals carry row numbers,
    // which openItem() and addToCart() look up in this same model.
    model_ = new MarketItemModel(this);
    grid_ = new MarketItemGrid({}, model_, column);
    layout->addWidget(grid_);
    connect(grid_, &MarketItemGrid::openRequested, this, &CustomerDashboard::openItem);
    connect(grid_, &MarketItemGrid::addToCartRequested, this, &CustomerDashboard::addToCart);
    // The grid, its skeleton and the empty notice lie one below the other, and redraw() shows one
    // of the three: the skeleton while loading with no items, the grid with items, the notice
    // otherwise.
    gridShimmer_ = ShimmerLoaders::gridShimmer(column);
    gridShimmer_->setObjectName(QStringLiteral("customerGridShimmer"));
    layout->addWidget(gridShimmer_);
    emptyNotice_ = new FormNotice({.message = {}, .icon = kitIcon(KitIcon::info)}, column);
    emptyNotice_->setObjectName(QStringLiteral("customerItemsEmpty"));
    layout->addWidget(padded(emptyNotice_, 4));
    moreIndicator_ = new AppLoading(28, column);
    moreIndicator_->setObjectName(QStringLiteral("customerMoreItems"));
    layout->addWidget(moreIndicator_, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(new BelvantorFooter(column));
    layout->addStretch(1);
    scroll_->setWidget(column);
    scroll_->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    // The viewport is watched instead of the page, because a vertical scroll bar that comes or
    // goes changes the width for the content while the page keeps its size.
    scroll_->viewport()->installEventFilter(this);
    outer->addWidget(scroll_, 1);

    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &CustomerDashboard::onScrolled);
    // The items' next page: near the end of the scroll, and while the page does not fill the window.
    NearEndPager::Params paging;
    paging.distance = nextPageDistance;
    // The direction passed in is ignored and the state is read anew at each question, so a load
    // that has just begun already blocks the next one.
    paging.mayLoad = [this](bool) { return mayAskNextPage(nextPageState()); };
    paging.loadMore = [this] {
        if (MarketplaceProvider *market = market_)
            scope_.launch(market->loadMoreItems());
    };
    pager_ = new NearEndPager(scroll_, std::move(paging));

    // F5 reloads while this page is shown (enabled only then, so that it never competes with another
    // page's F5).
    refreshShortcut_ = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refreshShortcut_->setContext(Qt::WindowShortcut);
    refreshShortcut_->setEnabled(false);
    // The key goes through refresh() and not fetchData(), because refresh() shows the indicator in
    // the bar while it waits.
    connect(refreshShortcut_, &QShortcut::activated, this, [this] { scope_.launch(refresh()); });

    connect(AppLifecycle::instance(), &AppLifecycle::foregroundChanged, this,
            &CustomerDashboard::onForegroundChanged);

    // The bindings come after the widgets, because retranslate() and redraw() use the labels,
    // hosts, chips and the model without null checks.
    kit::bindTheme(this, [this] { retranslate(); });
    market_ = watch<MarketplaceProvider>(this, [this] { redraw(); });
    auth_ = watch<AuthProvider>(this, [this] { redraw(); });
    // Draws the page once from what the providers hold at this moment, without waiting for their
    // first change.
    redraw();
    // After the first frame: the market's load and the permission's check, one after the other
    // without waiting.
    onFirstShow(this, [this] {
        fetchData();
        scope_.launch(checkNotificationPermission());
    });
}

// The carousel unhooks itself from the scroll area when it goes: it goes first, while the area is whole.
CustomerDashboard::~CustomerDashboard() { delete carousel_; }

QWidget *CustomerDashboard::buildAppBar() {
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("customerAppBar"));
    bar->setFixedHeight(64);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(4);
    // The title is not entered in texts_, so it is the same in each language; retranslate() gives
    // it only its colour and font.
    title_ = kit::plainLabel(QStringLiteral("QuorvaMarkets"), bar);
    title_->setObjectName(QStringLiteral("customerTitle"));
    row->addWidget(title_, 1);
    refreshIndicator_ = new AppLoading(22, bar);
    refreshIndicator_->setObjectName(QStringLiteral("customerRefreshIndicator"));
    refreshIndicator_->setFixedSize(40, 40);
    refreshIndicator_->hide();
    row->addWidget(refreshIndicator_);
    cart_ = new MarketCartButton(bar);
    connect(cart_, &QAbstractButton::clicked, this, &CustomerDashboard::openCart);
    row->addWidget(cart_);
    // This button and the next show an icon without text, so buttons_ does not cover them;
    // retranslate() sets their tooltips and accessible names by hand.
    favorites_ = kit::iconButton(marketIcon(MarketIcon::heart), QString(), bar);
    favorites_->setObjectName(QStringLiteral("customerFavoritesButton"));
    connect(favorites_, &QAbstractButton::clicked, this, [this] {
        openPage(PageCatalogue::make(pages::MarketFavorites{}, QStringLiteral("Kuwa la jeclaaday")));
    });
    row->addWidget(favorites_);
    profile_ = kit::iconButton(marketIcon(MarketIcon::accountSettings), QString(), bar);
    profile_->setObjectName(QStringLiteral("customerProfileButton"));
    connect(profile_, &QAbstractButton::clicked, this,
            [this] { openPage(PageCatalogue::make(pages::CustomerSettings{}, QStringLiteral("Profile"))); });
    row->addWidget(profile_);
    return bar;
}

QWidget *CustomerDashboard::buildBanner(QWidget *parent) {
    QFrame *banner = customerCard("customerPermissionBanner", parent);
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto *icon = new QLabel(banner);
    icon->setObjectName(QStringLiteral("customerBannerIcon"));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    bannerTitle_ = kit::plainLabel(banner);
    bannerTitle_->setWordWrap(true);
    bannerLine_ = kit::plainLabel(banner);
    bannerLine_->setWordWrap(true);
    texts->addWidget(bannerTitle_);
    texts->addWidget(bannerLine_);
    row->addLayout(texts, 1);
    bannerButton_ = new QPushButton(banner);
    bannerButton_->setObjectName(QStringLiteral("customerBannerButton"));
    bannerButton_->setCursor(Qt::PointingHandCursor);
    connect(bannerButton_, &QPushButton::clicked, this,
            [this] { scope_.launch(requestNotificationPermission()); });
    row->addWidget(bannerButton_);
    // The label is stored with its source text and not filled here. retranslate() puts in the
    // translation, and does so again from the source text at each run.
    texts_ << qMakePair(bannerTitle_, QStringLiteral("Fadlan shid Ogeysiisyada!"))
           << qMakePair(bannerLine_, QStringLiteral("Si aan kuula socodsiino dalabyadaada."));
    buttons_ << qMakePair(bannerButton_, QStringLiteral("Furo"));
    // The colours depend on the theme, so they are set in a bound callback and not once at
    // creation: the light blue at 10 percent for the surface, 35 for the border and 18 behind the
    // icon.
    kit::bindTheme(banner, [banner, icon, this] {
        const ColorScheme &c = kit::colors(banner);
        const QColor blue = marketHue(MarketHue::lightBlue, banner);
        kit::setStyleSheetOnce(banner, QStringLiteral("QFrame#customerPermissionBanner { background: %1;"
                                                      " border: 1px solid %2; border-radius: 16px; }")
                                           .arg(kit::css(blue, 0.10), kit::css(blue, 0.35)));
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(kit::css(blue, 0.18)));
        icon->setPixmap(
            kit::tinted(marketIcon(MarketIcon::notificationsActive), 22, blue, banner->devicePixelRatioF()));
        kit::styleLabel(bannerTitle_, c.onSurface, kit::font(TextStyle::titleSmall, 700));
        kit::styleLabel(bannerLine_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
        kit::setStyleSheetOnce(bannerButton_,
                               QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                              " border-radius: 18px; padding: 8px 18px; font-weight: 700; }")
                                   .arg(kit::css(blue)));
    });
    // Hidden for now; the redraw() at the end of the constructor decides by notificationsGranted_
    // whether the banner shows.
    banner->hide();
    return banner;
}

QWidget *CustomerDashboard::buildGreeting(QWidget *parent) {
    QFrame *card = customerCard("customerGreeting", parent);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(18, 16, 18, 16);
    row->setSpacing(14);
    auto *icon = new QLabel(card);
    icon->setFixedSize(32, 32);
    // Aligned to the top, so the icon stays beside the first line when the name or the line below
    // it wraps.
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    welcome_ = kit::plainLabel(card);
    // The name comes from the session, so it is not entered in texts_; redraw() fills it through
    // greetingName().
    name_ = kit::plainLabel(card);
    name_->setObjectName(QStringLiteral("customerGreetingName"));
    name_->setWordWrap(true);
    tagline_ = kit::plainLabel(card);
    tagline_->setWordWrap(true);
    texts->addWidget(welcome_);
    texts->addWidget(name_);
    texts->addWidget(tagline_);
    row->addLayout(texts, 1);
    texts_ << qMakePair(welcome_, QStringLiteral("Soo dhawoow"))
           << qMakePair(tagline_, QStringLiteral("Suuqa, dalabyadaada iyo cabbirradaada hal meel."));
    kit::bindTheme(card, [card, icon, this] {
        const ColorScheme &c = kit::colors(card);
        kit::setStyleSheetOnce(
            card, QStringLiteral("QFrame#customerGreeting { background: %1; border-radius: 18px; }")
                      .arg(kit::css(c.primaryContainer)));
        icon->setPixmap(
            kit::tinted(marketIcon(MarketIcon::hanger), 32, c.onPrimaryContainer, card->devicePixelRatioF()));
        kit::styleLabel(welcome_, c.onPrimaryContainer, kit::font(TextStyle::bodyMedium));
        kit::styleLabel(name_, c.onPrimaryContainer, kit::font(TextStyle::titleLarge, 800));
        kit::styleLabel(tagline_, c.onPrimaryContainer, kit::font(TextStyle::bodySmall));
    });
    return card;
}

QWidget *CustomerDashboard::buildErrorBox(QWidget *parent) {
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("customerError"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The notice is made without a message. redraw() puts in the market's error text, translated,
    // and shows the box as long as there is an error.
    errorNotice_ = new FormNotice({.message = {}, .icon = kitIcon(KitIcon::info)}, box);
    errorNotice_->setObjectName(QStringLiteral("customerErrorNotice"));
    layout->addWidget(errorNotice_);
    retry_ = kit::textButton(QString(), {}, box);
    retry_->setObjectName(QStringLiteral("customerRetryButton"));
    // Another try takes the same way as the first load, including its silent return when nobody is
    // signed in.
    connect(retry_, &QPushButton::clicked, this, &CustomerDashboard::fetchData);
    layout->addWidget(retry_, 0, Qt::AlignLeft);
    buttons_ << qMakePair(retry_, QStringLiteral("Dib u tijaabi"));
    box->hide();
    return box;
}

QWidget *CustomerDashboard::buildShortcuts(QWidget *parent) {
    shortcuts_ = new QWidget(parent);
    shortcuts_->setObjectName(QStringLiteral("customerShortcuts"));
    // Starts as a row; placeShortcuts() turns the same layout into a column on narrow widths, so
    // the cards are not built again.
    shortcutsLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, shortcuts_);
    shortcutsLayout_->setContentsMargins(0, 0, 0, 0);
    shortcutsLayout_->setSpacing(12);
    const QIcon icons[] = {kitIcon(KitIcon::receipt), kitIcon(KitIcon::ruler), kitIcon(KitIcon::wallet)};
    // Tabs 1 to 3 take icons 0 to 2, and retranslate() gives card i the label i. The icons here
    // and the labels there have to stay in the same order and number.
    for (int tab = 1; tab <= 3; ++tab) {
        auto *card = new CustomerShortcutCard(tab, icons[tab - 1], shortcuts_);
        shortcutsLayout_->addWidget(card, 1);
        shortcutCards_ << card;
        connect(card, &QAbstractButton::clicked, this, [this, tab] {
            if (onSelectTab_)
                onSelectTab_(tab);
        });
    }
    return shortcuts_;
}

// Builds a title with a text button at its right. The name goes to the button, and with "Title"
// added to the label. Both start without text: their source texts go into texts_ and buttons_ and
// appear when retranslate() runs.
QWidget *CustomerDashboard::sectionHeader(const QString &title, const QString &action, const char *name,
                                          std::function<void()> run, QWidget *parent) {
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 22, 8, 6);
    auto *label = kit::plainLabel(header);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Title"));
    label->setWordWrap(true);
    row->addWidget(label, 1);
    QPushButton *button = kit::textButton(QString(), {}, header);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, std::move(run));
    row->addWidget(button, 0, Qt::AlignVCenter);
    texts_ << qMakePair(label, title);
    buttons_ << qMakePair(button, action);
    kit::bindTheme(label, [label] {
        kit::styleLabel(label, kit::colors(label).onSurface, kit::font(TextStyle::titleLarge, 800));
    });
    return header;
}

// The chips get no look here, since it depends on the selection; redraw() sets their style sheet
// and retranslate() their text.
QWidget *CustomerDashboard::buildGenderChips(QWidget *parent) {
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("customerGenderChips"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(8);
    for (const CustomerGender &gender : customerGenders) {
        auto *chip = new QPushButton(row);
        chip->setObjectName(QStringLiteral("customer-gender-") + QString::fromLatin1(gender.value));
        chip->setCursor(Qt::PointingHandCursor);
        const QString value = QString::fromLatin1(gender.value);
        connect(chip, &QPushButton::clicked, this, [this, value] { selectGender(value); });
        layout->addWidget(chip);
        genderChips_ << chip;
        buttons_ << qMakePair(chip, QString::fromLatin1(gender.label));
    }
    layout->addStretch(1);
    return row;
}

// Builds the chips with the colours of the moment. They are not bound to the theme; retranslate()
// clears the section's key instead, so a fresh row is made.
QWidget *CustomerDashboard::buildCategoryRow(const QList<MarketCategory> &categories) {
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(8);
    const ColorScheme &c = kit::colors(this);
    QPointer<CustomerDashboard> self(this);
    for (const MarketCategory &category : categories) {
        const QString name = category.name.isEmpty() ? QStringLiteral("—") : category.name;
        auto *chip = new QPushButton(name, content);
        chip->setObjectName(QStringLiteral("customerCategoryChip"));
        chip->setIcon(QIcon(kit::tinted(marketIcon(MarketIcon::hanger), 18, c.primary, devicePixelRatioF())));
        chip->setCursor(Qt::PointingHandCursor);
        // The chip keeps its whole name (its icon and text): the row scrolls instead. The style sheet
        // sets the size the chip keeps.
        const int textWidth = QFontMetrics(kit::font(TextStyle::labelLarge, 700)).horizontalAdvance(name);
        // The minimum width covers the text, the icon of 18 and 16 more. A name 60 wide gives 94,
        // to which the sheet's padding of 14 and border of 1 on each side add 30, so the chip is
        // 124 wide. The text is measured in the bold weight, so the figure does not come out too
        // small.
        chip->setStyleSheet(customerChipSheet(c, false) +
                            QStringLiteral(" QPushButton { min-width: %1px; }").arg(textWidth + 18 + 16));
        // The category and name are captured by value, so the click does not depend on the
        // provider's list, which may have been replaced by then.
        connect(chip, &QPushButton::clicked, this, [self, category, name] {
            if (self)
                self->openPage(PageCatalogue::make(pages::CategoryItems{category}, name));
        });
        row->addWidget(chip);
    }
    // Chips of 34 and the content's margins of 4 above and below make 42; the row adds its 14 for
    // the scroll bar. The area has no parent until replaceSection() puts it into its host.
    return customerSidewaysRow(content, customerChipHeight + 8, nullptr);
}

QWidget *CustomerDashboard::buildTailorRow(const QList<TopTailor> &tailors) {
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    // The height is worked out once for the cards and their row. It follows the text scale at
    // build time, so a new scale shows when the row is made again.
    const int height = tailorRowHeight(kit::textScale());
    QPointer<CustomerDashboard> self(this);
    for (const TopTailor &tailor : tailors) {
        const TailorCardView view = TailorCardView::from(tailor);
        auto *card = new CustomerTailorCard(view, height, content);
        // Only a tailor with an id gets a handler. The tailor and its view are captured by value,
        // as for the categories.
        if (view.tappable)
            connect(card, &QAbstractButton::clicked, this, [self, tailor, view] {
                if (self)
                    self->openPage(PageCatalogue::make(pages::TailorProfile{tailor}, view.name));
            });
        row->addWidget(card);
    }
    auto *area = customerSidewaysRow(content, height, nullptr);
    area->setObjectName(QStringLiteral("customerTailorRow"));
    return area;
}

// Swaps the body of a section. The host keeps its place in the column, and a null next leaves the
// section empty.
void CustomerDashboard::replaceSection(QVBoxLayout *host, QPointer<QWidget> &current, QWidget *next) {
    if (current) {
        host->removeWidget(current);
        // deleteLater() acts when control is back in the event loop, so the old body is hidden now
        // or it would show beside the new one. Deleting it at once could destroy a button whose
        // click is still being handled.
        current->hide();
        current->deleteLater();
    }
    current = next;
    if (next)
        host->addWidget(next);
}

void CustomerDashboard::retranslate() {
    // The pairs hold the source texts, so each run translates from those and not from the text
    // shown last.
    for (const auto &[label, text] : std::as_const(texts_))
        label->setText(appText(this, text));
    for (const auto &[button, text] : std::as_const(buttons_))
        button->setText(appText(this, text));
    const QString favorites = appText(this, QStringLiteral("Kuwa la jeclaaday"));
    favorites_->setToolTip(favorites);
    favorites_->setAccessibleName(favorites);
    const QString profile = appText(this, QStringLiteral("Profile"));
    profile_->setToolTip(profile);
    profile_->setAccessibleName(profile);
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(title_, c.primary, kit::font(TextStyle::titleLarge, 800));
    // Label i belongs to the card for tab i + 1, in the order in which buildShortcuts() made the
    // cards.
    const QString shortcutLabels[] = {QStringLiteral("Dalabaadkeyga"), QStringLiteral("Cabbiradayda"),
                                      QStringLiteral("Taariikhda Lacagaha")};
    for (int i = 0; i < shortcutCards_.size(); ++i) {
        shortcutCards_[i]->setText(appText(this, shortcutLabels[i]));
        shortcutCards_[i]->setAccessibleName(shortcutCards_[i]->text());
    }
    // Sections whose texts were made in the former language are made again.
    categoriesKey_.clear();
    // An empty key matches none that redraw() can build, since each of those holds a '|', so both
    // sections are made again in the redraw() below.
    tailorsKey_.clear();
    // The items need no such key. Their rows stay and only the cards are refreshed, so the grid is
    // not filled again.
    model_->refreshCards();
    redraw();
}

// Brings the page in line with the providers. It runs at each change of either one, so it has to
// be cheap when little has changed: costly parts are guarded by keys and the rest is set directly.
void CustomerDashboard::redraw() {
    const MarketplaceProvider *market = market_;
    const AuthProvider *auth = auth_;
    // The name and the banner do not need the market, so they are set before the return below.
    name_->setText(greetingName(this, signedInUser(auth)));
    banner_->setVisible(!notificationsGranted_);
    if (!market)
        return;
    cart_->setCount(market->cartCount());
    const std::optional<QString> &error = market->error();
    errorBox_->setVisible(error.has_value());
    if (error)
        errorNotice_->setParams({.message = appText(this, *error), .icon = kitIcon(KitIcon::info)});
    const QString language = currentLanguage(this);
    const ColorScheme &c = kit::colors(this);

    // Categories: the skeleton while the first load runs, the chips, or the text of none.
    const QList<MarketCategory> &categories = market->categories();
    const bool categoriesLoading = market->isLoading() && categories.isEmpty();
    // Made again whenever the categories differ (a new list may take the former one's memory).
    QString categoriesKey = language + (categoriesLoading ? QStringLiteral("|loading") : QStringLiteral("|"));
    for (const MarketCategory &category : categories)
        categoriesKey += (category.id ? QString::number(*category.id) : QStringLiteral("-")) + u':' +
                         category.name + u'\n';
    if (categoriesKey != categoriesKey_) {
        categoriesKey_ = categoriesKey;
        QWidget *next = nullptr;
        if (categoriesLoading) {
            next = ShimmerLoaders::categoryShimmer();
        } else if (!categories.isEmpty()) {
            next = buildCategoryRow(categories);
        } else {
            auto *none = kit::plainLabel(appText(this, QStringLiteral("Qaybo lama helin.")));
            none->setObjectName(QStringLiteral("customerNoCategories"));
            none->setContentsMargins(16, 4, 16, 4);
            kit::styleLabel(none, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
            next = none;
        }
        replaceSection(categoriesHost_, categoriesBody_, next);
    }

    // The selection is read from the market and not from the click, so a chip lights up when the
    // provider has taken the gender over. Without any selected value that matches, none is lit.
    for (int i = 0; i < genderChips_.size(); ++i) {
        const bool selected = market->selectedGender() == QString::fromLatin1(customerGenders[i].value);
        genderChips_[i]->setProperty("selected", selected);
        kit::setStyleSheetOnce(genderChips_[i], customerChipSheet(c, selected));
    }

    // Top tailors: a gender change keeps the former cards until its answer.
    const QList<TopTailor> &tailors = market->topTailors();
    const bool tailorsLoading = market->isLoading() && tailors.isEmpty();
    // Every new list (a gender's first page has a new rows revision) draws its cards, whatever its length.
    const QString tailorsKey =
        language +
        (tailorsLoading
             ? QStringLiteral("|loading")
             : QStringLiteral("|%1|%2").arg(market->tailorList().rowsRevision()).arg(tailors.size()));
    if (tailorsKey != tailorsKey_) {
        tailorsKey_ = tailorsKey;
        QWidget *next = nullptr;
        if (tailorsLoading) {
            next = ShimmerLoaders::tailorsShimmer();
        } else if (tailors.isEmpty()) {
            auto *none = new FormNotice({.message = appText(this, QStringLiteral("Xarqaanno lama helin.")),
                                         .icon = kitIcon(KitIcon::info)});
            none->setObjectName(QStringLiteral("customerNoTailors"));
            auto *box = new QWidget;
            auto *boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(16, 0, 16, 0);
            boxLayout->addWidget(none);
            next = box;
        } else {
            next = buildTailorRow(tailors);
        }
        replaceSection(tailorsHost_, tailorsBody_, next);
    }

    // Items: the grid keeps its rows and their scroll position; the skeleton only while empty.
    const QList<MarketItem> &items = market->items();
    // The language is left out here on purpose, unlike in the two keys above: a new language goes
    // through refreshCards() and must not set the rows again.
    const QString itemsKey = QStringLiteral("%1|%2").arg(market->itemList().rowsRevision()).arg(items.size());
    if (itemsKey != itemsKey_) {
        itemsKey_ = itemsKey;
        // A page appended is taken alone: the items shown before it are not compared again.
        model_->setRows(items, market->itemList().rowsRevision());
    }
    const bool itemsLoading = market->isLoading() && items.isEmpty();
    gridShimmer_->setVisible(itemsLoading);
    grid_->setVisible(!items.isEmpty());
    emptyNotice_->setParams({.message = appText(this, QStringLiteral("Weli dhar lama soo gelin.")),
                             .icon = kitIcon(KitIcon::info)});
    // The box around the notice is hidden, not just the notice, so its margin disappears as well.
    emptyNotice_->parentWidget()->setVisible(!itemsLoading && items.isEmpty());
    moreIndicator_->setVisible(market->isLoadingMoreItems());
    // New rows may still leave the page shorter than the window, where no scrolling could ask for
    // more, so the pager is asked after each redraw.
    if (pager_)
        pager_->check();
}

// Chooses row or column from the width the cards really get: the 32 are the two side margins of 16
// around them. At text scale 1.0 a viewport of 620 leaves 588, below 600, and the cards are
// stacked.
void CustomerDashboard::placeShortcuts() {
    const int width = scroll_->viewport()->width() - 32;
    const bool stacked = shortcutsStacked(width, kit::textScale());
    shortcutsLayout_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    shortcutsLayout_->setSpacing(stacked ? 8 : 12);
    // The list holds plain buttons, but buildShortcuts() fills it with CustomerShortcutCard
    // objects. The unchecked cast relies on that, so no other kind of button may be added to the
    // list.
    for (QAbstractButton *card : std::as_const(shortcutCards_))
        static_cast<CustomerShortcutCard *>(card)->setStacked(stacked);
}

// Passes each new viewport width on to the grid and the shortcuts, then hands the event to the
// base class so that the viewport is still resized as usual.
bool CustomerDashboard::eventFilter(QObject *watched, QEvent *event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        grid_->setReferenceWidth(scroll_->viewport()->width());
        placeShortcuts();
    }
    return QWidget::eventFilter(watched, event);
}

// Lets the carousel move only near the top of the page. Scrolling calls this at each step, so the
// parameters are set just when the limit is crossed; the others are copied over and stay as they
// were.
void CustomerDashboard::onScrolled(int value) {
    const bool active = value < carouselActiveBelow;
    if (active != carouselActive_) {
        carouselActive_ = active;
        MarketPromoCarousel::Params params = carousel_->params();
        params.autoplay = active;
        carousel_->setParams(std::move(params));
    }
}

void CustomerDashboard::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    refreshShortcut_->setEnabled(true);
}

void CustomerDashboard::hideEvent(QHideEvent *event) {
    refreshShortcut_->setEnabled(false);
    QWidget::hideEvent(event);
}

// Starts a load without waiting for it, and does nothing when nobody is signed in. The first show,
// the retry button and the header of the items use it; the outcome reaches the page through
// redraw().
void CustomerDashboard::fetchData() {
    MarketplaceProvider *market = market_;
    const AuthProvider *auth = auth_;
    if (!market || !auth || !auth->isSignedIn())
        return;
    scope_.launch(market->fetchMarketplaceData());
}

// The same load under the same conditions as fetchData(), but awaited, so that the indicator can
// stay in the bar until it has ended.
QCoro::Task<> CustomerDashboard::refresh() {
    MarketplaceProvider *market = market_;
    const AuthProvider *auth = auth_;
    if (!market || !auth || !auth->isSignedIn())
        co_return;
    // A count instead of a flag, because two refreshes can overlap: after two starts it is 2, the
    // first to end brings it to 1 and the indicator stays, and the second brings it to 0 and hides
    // it.
    ++refreshing_;
    refreshIndicator_->show();
    QCoro::Task<> loading = market->fetchMarketplaceData();
    // If the wait ends with an exception such as PageClosed, the lines below do not run, so
    // members of a closed page are not touched.
    co_await scope_(std::move(loading));
    if (--refreshing_ == 0)
        refreshIndicator_->hide();
}

// ---- notification permission ----

QCoro::Task<> CustomerDashboard::checkNotificationPermission() {
    // Asks for the present state without prompting the user and shows or hides the banner by the
    // answer. It runs after the first show and on the return from the system settings.
    std::optional<NotificationPermissionStatus> status;
    try {
        QCoro::Task<NotificationPermissionStatus> asking = notificationPermission()->status();
        status = co_await scope_(std::move(asking));
    } catch (const PageClosed &) {
        // This handler has to stand before the general one, which would otherwise swallow the sign
        // that the page is gone.
        throw;
    } catch (...) {
        co_return; // an unanswered question leaves the banner as it is
    }
    // Each failing path has left by now, so the status holds a value. Whatever is not granted,
    // including a question not yet put to the user, shows the banner.
    notificationsGranted_ = *status == NotificationPermissionStatus::granted;
    banner_->setVisible(!notificationsGranted_);
}

// Goes through up to three steps for one click: read the status, ask the user, open the system
// settings. Granted at either of the first two ends it and hides the banner.
QCoro::Task<> CustomerDashboard::requestNotificationPermission() {
    // The local shared pointer keeps the permission object alive across the waits below.
    const std::shared_ptr<NotificationPermission> permission = notificationPermission();
    try {
        QCoro::Task<NotificationPermissionStatus> asking = permission->status();
        const NotificationPermissionStatus status = co_await scope_(std::move(asking));
        if (status == NotificationPermissionStatus::granted) {
            notificationsGranted_ = true;
            banner_->setVisible(false);
            co_return;
        }
        // A permanent refusal skips the question and goes straight to the settings. After any
        // other status the user is asked first, and a refusal there leads on to the settings in
        // the same click.
        if (status != NotificationPermissionStatus::permanentlyDenied) {
            QCoro::Task<NotificationPermissionStatus> requesting = permission->request();
            const NotificationPermissionStatus answer = co_await scope_(std::move(requesting));
            if (answer == NotificationPermissionStatus::granted) {
                notificationsGranted_ = true;
                banner_->setVisible(false);
                co_return;
            }
        }
        // The flag is set before the settings open, because the app may leave the foreground and
        // come back while the wait below is still pending; onForegroundChanged() must find it set.
        awaitingSettingsReturn_ = true;
        QCoro::Task<bool> opening = permission->openSettings();
        co_await scope_(std::move(opening));
    } catch (const PageClosed &) {
        throw;
    } catch (...) {
        // Not shown: the banner stays for another try.
    }
}

// Checks the permission again when the user returns from the settings. The flag is cleared first,
// so one visit causes one check and ordinary returns to the app cause none.
void CustomerDashboard::onForegroundChanged(bool foreground) {
    if (!foreground || !awaitingSettingsReturn_)
        return;
    awaitingSettingsReturn_ = false;
    scope_.launch(checkNotificationPermission());
}

// ---- what the page opens ----

void CustomerDashboard::openPage(QWidget *page) {
    // Takes ownership of the page. Callers pass a freshly made one without a parent, so when there
    // is no navigator to take it, it has to be deleted here or it would leak.
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->push(page);
}

void CustomerDashboard::openCart() { scope_.launch(CartBottomSheet::show(this)); }

// Shows the categories in a sheet, as the longer way beside the row of chips. The rows are made
// from the list as it is at opening, so a later change of the market does not reach an open sheet.
void CustomerDashboard::showCategories() {
    Navigator *navigator = Navigator::of(this);
    const MarketplaceProvider *market = market_;
    if (!navigator || !market)
        return;
    auto *sheet = new SheetFrame({.title = QStringLiteral("Noocyada"), .spacing = 4, .scrolling = false});
    sheet->setObjectName(QStringLiteral("customerCategorySheet"));
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(sheet->titleLabel(), c.onSurface, kit::font(TextStyle::titleLarge, 800));
    sheet->titleLabel()->setContentsMargins(0, 8, 0, 0);
    const QList<MarketCategory> categories = market->categories();
    if (categories.isEmpty()) {
        auto *none = kit::plainLabel(appText(this, QStringLiteral("Qaybo lama helin.")), sheet);
        none->setObjectName(QStringLiteral("customerSheetNoCategories"));
        kit::styleLabel(none, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        sheet->addRow(none);
    }
    QPointer<CustomerDashboard> self(this);
    // The click comes after this method has returned, so the navigator is guarded as well as the
    // page; either may be gone by then.
    QPointer<Navigator> nav(navigator);
    for (const MarketCategory &category : categories) {
        const QString name = category.name.isEmpty() ? QStringLiteral("—") : category.name;
        // A row of its own drawing: the category sign, the name and a chevron on the sheet's surface,
        // a light tint under the pointer or the focus (never the filled look of a push button).
        auto *row =
            new customer_cards::CardRow({.icon = marketIcon(MarketIcon::category), .title = name}, sheet);
        row->setObjectName(QStringLiteral("customerSheetCategory"));
        connect(row, &QAbstractButton::clicked, this, [self, nav, category, name] {
            if (!nav)
                return;
            // The sheet is taken off before the category's page is pushed. In the reverse order
            // the pop would remove the new page and leave the sheet.
            nav->pop();
            if (self)
                self->openPage(PageCatalogue::make(pages::CategoryItems{category}, name));
        });
        sheet->addRow(row);
    }
    (void)SheetFrame::show(navigator, sheet, {.name = QStringLiteral("customerCategories")});
}

// Asks for the tailors of one gender. A click on the chip already selected does nothing, and
// neither does one without a session. The cards on show stay until the new list arrives and
// changes the key in redraw().
void CustomerDashboard::selectGender(const QString &gender) {
    MarketplaceProvider *market = market_;
    const AuthProvider *auth = auth_;
    if (!market || !auth || !auth->isSignedIn() || market->selectedGender() == gender)
        return;
    scope_.launch(market->fetchTailorsWithFilter(gender));
}

// The row number comes from the grid's signal, so it is checked against the model before the item
// is read; a number outside the rows is ignored.
void CustomerDashboard::addToCart(int index) {
    MarketplaceProvider *market = market_;
    if (!market || index < 0 || index >= model_->rowCount())
        return;
    quickAddToCart(this, market, model_->at(index));
}

void CustomerDashboard::openItem(int index) {
    if (index < 0 || index >= model_->rowCount())
        return;
    // The item is copied, so the page being opened does not depend on a row that the next
    // setRows() may replace.
    const MarketItem item = model_->at(index);
    // The fallback heading is for an item that has no title at all; an empty title is passed on as
    // it is.
    openPage(
        PageCatalogue::make(pages::ProductDetail{item}, item.title.value_or(QStringLiteral("Magac La'aan"))));
}
