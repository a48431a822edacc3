#pragma once

#include "data/marketplace/market_item.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QAbstractButton>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantAnimation>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class MarketplaceProvider;
class QPainter;
class QWidget;

// The favourites account of the session the widget's frame holds: the user's role, "_" and id; none
// when signed out (or outside a frame).
std::optional<QString> marketFavoriteAccount(const QWidget *context);

// The hearts of one widget (a button, or the item grid's cards): which items are favourites of the
// signed-in account, whether a heart may be pressed and what pressing it does. Whenever the account
// changes (and at first), after the current turn of the event loop and while signed in, it loads the
// account's favourites (a failure is not shown: the next toggle loads first). A toggle changes the
// heart at once; when it fails the toast "Kaydinta qalabka way fashilantay. Dib u tijaabi." is shown
// and the holder has put the heart back. `changed` tells that what a heart shows may have changed.
class MarketFavoriteHearts : public QObject {
    Q_OBJECT
public:
    static const QString saveFailedText; // "Kaydinta qalabka way fashilantay. Dib u tijaabi."
    static const QString addTooltip;     // "Ku dar kuwa la jeclaaday"
    static const QString removeTooltip;  // "Ka saar kuwa la jeclaaday"
    static constexpr int iconSize = 20;
    static constexpr int animationMs = 200;

    explicit MarketFavoriteHearts(QWidget *owner);

    const std::optional<QString> &account() const { return account_; }
    bool isFavorite(const MarketItem &item) const;
    // A heart may be pressed: signed in, and the item has an "id".
    bool isEnabled(const MarketItem &item) const;
    // The tooltip (a source text) of the item's heart.
    QString tooltip(const MarketItem &item) const;
    // Adds or removes the item; nothing when its heart is disabled.
    void toggle(const MarketItem &item);

    // A heart of `iconSize` centred on a circle filling `rect`: the theme's high surface under it
    // (`surface`, when given, in its place), filled in the theme's error colour for a favourite, else
    // outlined in the text colour; dimmed when disabled, the circle darker while hovered.
    static void paint(QPainter &painter, const QRect &rect, const QWidget *themed, bool favorite,
                      bool enabled, bool hovered, QColor surface = {});

signals:
    void changed();

private:
    void follow();
    QCoro::Task<> load(QString account);
    QCoro::Task<> toggleNow(MarketItem item);

    QWidget *owner_;
    Watched<MarketplaceProvider> market_;
    Watched<AuthProvider> auth_;
    std::optional<QString> account_;
    PageScope scope_;
};

// The heart of one item as a button of its own (the favourites page's rows), with the behaviour of
// MarketFavoriteHearts; its circle's colour changes over 200 ms.
class MarketFavoriteButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MarketFavoriteButton(MarketItem item, QWidget *parent = nullptr);

    const MarketItem &item() const { return item_; }
    bool isFavorite() const;
    MarketFavoriteHearts *hearts() const { return hearts_; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refresh();
    void fade(bool hovered);

    MarketItem item_;
    MarketFavoriteHearts *hearts_;
    QVariantAnimation surface_;
};
