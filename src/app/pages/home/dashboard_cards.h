#pragma once

#include "data/home/dashboard.h"
#include "ui/kit/tappable_card.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>
#include <string_view>

class QLabel;
class QPen;
class ElidedLabel;

// The accent hues of the home's figures and order badges, which the theme's roles do not name. Each has
// a deeper shade for the light theme and a lighter one for the dark theme.
enum class HomeHue { primary, green, lightBlue, red, darkGreen, blue, orange, purple, grey, amber };
QColor homeHue(HomeHue hue, const QWidget *widget);

// How many figure cards stand side by side in `width` pixels at a text scale factor.
int statColumns(double width, double textScale);

// Paints the rounded card of `card`: `fill` within the `border` pen, drawn inside the card's edge.
void paintCard(QWidget *card, const QPen &border, const QColor &fill, qreal radius);

// One entry of "upcoming_due_date_orders" as its card shows it. Texts in source form, translated
// when shown; every key may be missing.
struct UrgentOrderView {
    enum class Chip { none, overdue, date };
    QString title;                   // "#" and the order number, else the id
    QString amount;                  // "$" and two decimals
    std::optional<QString> customer; // none: the unknown-customer text
    QString status;                  // "Lama oga" when absent
    qint64 daysOverdue = 0;
    Chip chip = Chip::none;
    QString neededDate; // as shown on the date chip
    static UrgentOrderView from(const UrgentOrder &order);
};

// A figure of the business overview: a flat outlined card with the icon in a tinted box, the value
// and the label.
class StatCard : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label{}; // display text
        QString value{};
        QIcon icon{};
        HomeHue hue = HomeHue::primary;
    };
    StatCard(Params params, QWidget *parent = nullptr);
    QString value() const;
    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    Params params_;
    QWidget *iconBox_;
    QLabel *value_;
    QLabel *label_;
};

// A production worker's figure: a rounded card with a soft shadow in its colour, the icon (36) in a
// tinted box, the label above the value. Clickable.
class WorkerCard : public TappableCard {
    Q_OBJECT
public:
    struct Params {
        QString label{}; // display text
        QString value{};
        QIcon icon{};
        HomeHue hue = HomeHue::primary;
        std::function<void()> onTap{};
    };
    WorkerCard(Params params, QWidget *parent = nullptr);
    QString value() const;
    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    Params params_;
    QWidget *iconBox_;
    QLabel *label_;
    QLabel *value_;
};

// One urgent order: number and amount, customer, the status badge and the overdue or date chip.
// Clickable; the texts follow the interface language.
class UrgentOrderCard : public TappableCard {
    Q_OBJECT
public:
    UrgentOrderCard(UrgentOrderView view, std::function<void()> onTap, QWidget *parent = nullptr);
    const UrgentOrderView &view() const { return view_; }
    // The shown texts, for tests: title, amount, customer, status badge, chip ("" when none).
    QStringList shownTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    UrgentOrderView view_;
    ElidedLabel *title_;
    ElidedLabel *amount_;
    QLabel *personIcon_;
    ElidedLabel *customer_;
    ElidedLabel *status_;
    ElidedLabel *chip_;
};
