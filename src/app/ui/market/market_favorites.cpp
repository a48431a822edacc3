/*
 * Keeps heart marks in step with the favourites of the signed-in account and lets a press change
 * them. The favourites themselves live in the marketplace provider: the state questions read it
 * afresh, and this code holds just the account it last loaded for. A change in either watched
 * provider first updates that account, then tells listeners to redraw. Loading and toggling run as
 * coroutines in the object's page scope. The button at the end wraps one such object for a single
 * item and adds the hover fade and the focus ring.
 */
#include "ui/market/market_favorites.h"

#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/marketplace/marketplace_provider.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/kit_style.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

const QString MarketFavoriteHearts::saveFailedText =
    QStringLiteral("Kaydinta qalabka way fashilantay. Dib u tijaabi.");
const QString MarketFavoriteHearts::addTooltip = QStringLiteral("Ku dar kuwa la jeclaaday");
const QString MarketFavoriteHearts::removeTooltip = QStringLiteral("Ka saar kuwa la jeclaaday");

namespace {

// A heart drawn in a box of 24 units, scaled to `box`.
QPainterPath heartPath(const QRectF &box) {
    // Starts at the bottom tip, runs up the left lobe to the dip at (12, 6.3) and comes down the
    // right lobe. The right side mirrors the left about x = 12, so a point moved on one side needs
    // its partner moved too: 7.6 pairs with 16.4.
    QPainterPath path;
    path.moveTo(12, 20.5);
    path.cubicTo(12, 20.5, 3, 15, 2.6, 9.2);
    path.cubicTo(2.3, 5.6, 5, 3.5, 7.6, 3.5);
    path.cubicTo(9.6, 3.5, 11.2, 4.6, 12, 6.3);
    path.cubicTo(12.8, 4.6, 14.4, 3.5, 16.4, 3.5);
    path.cubicTo(19, 3.5, 21.7, 5.6, 21.4, 9.2);
    path.cubicTo(21, 15, 12, 20.5, 12, 20.5);
    path.closeSubpath();
    // The later call acts on the points first, so they are scaled and then moved. In a box 20 wide
    // at left 10, x = 12 lands at 10 + 12 * 20 / 24 = 20.
    QTransform scale;
    scale.translate(box.left(), box.top());
    scale.scale(box.width() / 24.0, box.height() / 24.0);
    return scale.map(path);
}

} // namespace

// A single reading, with no notice of later changes; a missing registry or provider counts as
// signed out.
std::optional<QString> marketFavoriteAccount(const QWidget *context) {
    Registry *registry = Registry::of(context);
    const MarketplaceProvider *market = registry ? registry->read<MarketplaceProvider>() : nullptr;
    return market ? market->favoriteAccount() : std::nullopt;
}

MarketFavoriteHearts::MarketFavoriteHearts(QWidget *owner) : QObject(owner), owner_(owner) {
    market_ = watch<MarketplaceProvider>(owner, [this] {
        // The account is updated before the signal, so a listener that asks for account() gets the
        // new one.
        follow();
        emit changed();
    });
    auth_ = watch<AuthProvider>(owner, [this] {
        follow();
        emit changed();
    });
    follow();
}

// Acts only when the account differs from the last one seen, so the many other changes of the
// providers start no load.
void MarketFavoriteHearts::follow() {
    const MarketplaceProvider *market = market_;
    const std::optional<QString> account = market ? market->favoriteAccount() : std::nullopt;
    if (account == account_)
        return;
    // Stored before the load is scheduled, so that a second notice in the same turn finds no
    // difference and schedules nothing more.
    account_ = account;
    if (!account)
        return;
    // After the current turn, while the owner is still there.
    const QPointer<MarketFavoriteHearts> self(this);
    QTimer::singleShot(0, this, [self, account] {
        if (self)
            self->scope_.launch(self->load(*account));
    });
}

QCoro::Task<> MarketFavoriteHearts::load(QString account) {
    MarketplaceProvider *market = market_;
    // The account may have changed between scheduling and running; the load for the old one is
    // then dropped.
    if (!market || account_ != account)
        co_return;
    try {
        co_await scope_(market->loadFavorites());
    } catch (const PageClosed &) {
        // The page's end is not a failed load, so it passes on to the scope instead of being
        // swallowed below.
        throw;
    } catch (...) {
        // Not shown: the next toggle loads first.
    }
}

bool MarketFavoriteHearts::isFavorite(const MarketItem &item) const {
    const MarketplaceProvider *market = market_;
    return market && market->favoriteAccount() && market->isFavorite(item.id);
}

// Does not wait for the favourites to be loaded: an account and an item id are enough.
bool MarketFavoriteHearts::isEnabled(const MarketItem &item) const {
    const MarketplaceProvider *market = market_;
    return market && market->favoriteAccount() && !item.id.isNull();
}

QString MarketFavoriteHearts::tooltip(const MarketItem &item) const {
    return isFavorite(item) ? removeTooltip : addTooltip;
}

void MarketFavoriteHearts::toggle(const MarketItem &item) {
    if (!isEnabled(item))
        return;
    scope_.launch(toggleNow(item));
}

// The item is taken by value because the coroutine can outlive the caller's reference.
QCoro::Task<> MarketFavoriteHearts::toggleNow(MarketItem item) {
    MarketplaceProvider *market = market_;
    if (!market)
        co_return;
    try {
        co_await scope_(market->toggleFavorite(std::move(item)));
    } catch (const PageClosed &) {
        // Rethrown so that closing the page shows no failure toast.
        throw;
    } catch (...) {
        showGlobalSnackBar(appText(owner_, saveFailedText), true);
    }
}

void MarketFavoriteHearts::paint(QPainter &painter, const QRect &rect, const QWidget *themed, bool favorite,
                                 bool enabled, bool hovered, QColor surface) {
    const ColorScheme &c = kit::colors(themed);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Hover has the last word and replaces even a given surface, so a caller that animates the
    // colour must pass hovered as false meanwhile.
    QColor ground = surface.isValid() ? surface : c.surfaceContainerHigh;
    if (hovered && enabled)
        ground = c.surfaceContainerHighest;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawEllipse(rect);
    const QRectF box(rect.center().x() - iconSize / 2.0 + 0.5, rect.center().y() - iconSize / 2.0 + 0.5,
                     iconSize, iconSize);
    const QPainterPath heart = heartPath(box);
    QColor tone = favorite ? c.error : c.onSurface;
    if (!enabled)
        tone.setAlphaF(0.38f);
    // The pen is still off from the circle, so a favourite is a plain fill; the other state swaps
    // the brush for a pen.
    if (favorite) {
        painter.setBrush(tone);
        painter.drawPath(heart);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(tone, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(heart);
    }
    painter.restore();
}

// ---- the button ----

MarketFavoriteButton::MarketFavoriteButton(MarketItem item, QWidget *parent)
    : QAbstractButton(parent), item_(std::move(item)), hearts_(new MarketFavoriteHearts(this)) {
    setObjectName(QStringLiteral("marketFavoriteButton"));
    setCursor(Qt::PointingHandCursor);
    // Reached with the Tab key, while a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    surface_.setDuration(MarketFavoriteHearts::animationMs);
    connect(&surface_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(hearts_, &MarketFavoriteHearts::changed, this, &MarketFavoriteButton::refresh);
    connect(this, &QAbstractButton::clicked, this, [this] { hearts_->toggle(item_); });
    kit::bindTheme(this, [this] {
        // A running fade holds colours of the old theme, so it is ended before the repaint.
        surface_.stop();
        refresh();
    });
    refresh();
}

bool MarketFavoriteButton::isFavorite() const { return hearts_->isFavorite(item_); }

// Brings the enabled state, tooltip, accessible name and picture in line with the provider;
// connected to the hearts' signal, so a toggle shows without further calls.
void MarketFavoriteButton::refresh() {
    setEnabled(hearts_->isEnabled(item_));
    const QString tip = appText(this, hearts_->tooltip(item_));
    setToolTip(tip);
    setAccessibleName(tip);
    update();
}

void MarketFavoriteButton::fade(bool hovered) {
    const ColorScheme &c = kit::colors(this);
    // A fade cut short by the opposite one starts from the colour now on screen, which avoids a
    // jump.
    const QColor from = surface_.state() == QAbstractAnimation::Running
                            ? surface_.currentValue().value<QColor>()
                            : (hovered ? c.surfaceContainerHigh : c.surfaceContainerHighest);
    surface_.stop();
    surface_.setStartValue(from);
    surface_.setEndValue(hovered ? c.surfaceContainerHighest : c.surfaceContainerHigh);
    surface_.start();
}

void MarketFavoriteButton::enterEvent(QEnterEvent *event) {
    QAbstractButton::enterEvent(event);
    if (isEnabled())
        fade(true);
}

void MarketFavoriteButton::leaveEvent(QEvent *event) {
    QAbstractButton::leaveEvent(event);
    if (isEnabled())
        fade(false);
}

void MarketFavoriteButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Once the fade has ended the colour is left invalid, and paint() picks the resting or hover
    // colour itself. While it runs, hover is reported as false so the animated colour is kept.
    const QColor surface =
        surface_.state() == QAbstractAnimation::Running ? surface_.currentValue().value<QColor>() : QColor();
    const bool hovered = surface_.state() != QAbstractAnimation::Running && underMouse();
    // The circle is 36 wide in the 40 wide button, which leaves room for the focus ring outside
    // it.
    MarketFavoriteHearts::paint(painter, rect().adjusted(2, 2, -2, -2), this, isFavorite(), isEnabled(),
                                hovered, surface);
    if (hasFocus()) {
        // paint() restored the painter, smoothing included, so it is set again for the ring.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kit::colors(this).primary, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}
