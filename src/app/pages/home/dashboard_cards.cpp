/*
 * Draws the dashboard's figure cards and urgent order cards, and holds the colour and column rules
 * behind them. Each card is built from a value struct it keeps, and its refresh() is the one place
 * that puts texts, fonts and colours on the child widgets. The constructors reach it through
 * kit::bindTheme, so the children must exist before that call. Colours run from a HomeHue through
 * homeHue(), which picks the shade for the current theme; an order's status text is first turned
 * into a hue. The card backgrounds are painted apart from this, by paintCard() from each
 * paintEvent().
 */
#include "pages/home/dashboard_cards.h"

#include "core/format.h"
#include "ui/kit/elided_label.h"

#include "core/localization.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The light-theme and dark-theme shades of each hue, in HomeHue's order; the theme's primary is its
// own, and grey stands for any hue without a pair.
struct HuePair {
    QRgb light;
    QRgb dark;
};
// Indexed by the enumerator's value: HomeHue::red is 3 and reads the fourth pair. A hue inserted
// in the enum needs its pair at the same position here, or the later hues shift by one.
constexpr HuePair huePairs[] = {
    {0x616161, 0xBDBDBD}, // primary (not used)
    {0x2E7D32, 0x81C784}, // green
    {0x0288D1, 0x4FC3F7}, // lightBlue
    {0xD32F2F, 0xE57373}, // red
    {0x1B5E20, 0xA5D6A7}, // darkGreen
    {0x1976D2, 0x64B5F6}, // blue
    {0xE65100, 0xFFB74D}, // orange
    {0x7B1FA2, 0xCE93D8}, // purple
    {0x616161, 0xBDBDBD}, // grey
    {0x7A5B00, 0xFFE082}, // amber
};
// Amber has to stay the last enumerator for this check to mean anything. It catches a missing or
// extra pair, but not two pairs in the wrong order.
static_assert(std::size(huePairs) == static_cast<size_t>(HomeHue::amber) + 1);

// A square box tinted with a share of a colour, the icon centred in the colour itself.
class TintedIcon : public QWidget {
public:
    TintedIcon(int side, int iconSize, int radius, QWidget *parent)
        : QWidget(parent), iconSize_(iconSize), radius_(radius) {
        setFixedSize(side, side);
    }
    // The colour arrives already resolved for the current theme, so the owning card has to call
    // this again from its refresh() when the theme changes.
    void set(const QIcon &icon, const QColor &color, double tint) {
        icon_ = icon;
        color_ = color;
        tint_ = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor fill = color_;
        // Only the copy used for the box gets the tint as its alpha; color_ stays as given for the
        // icon drawn on top.
        fill.setAlphaF(static_cast<float>(tint_));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
        // Equal margins on both sides: a 44 pixel box with a 24 pixel icon starts it at (44 - 24)
        // / 2 = 10, a 64 pixel box with a 36 pixel icon at 14.
        painter.drawPixmap((width() - iconSize_) / 2, (height() - iconSize_) / 2,
                           kit::tinted(icon_, iconSize_, color_, devicePixelRatioF()));
    }

private:
    int iconSize_;
    int radius_;
    QIcon icon_;
    QColor color_;
    double tint_ = 0.12;
};

// A chip never grows past this width; a longer text (an unknown status sent as it is) is cut.
constexpr int maxChipWidth = 260;

ElidedLabel *chipLabel(QWidget *parent, const char *name) {
    auto *label = kit::named(new ElidedLabel(parent), name);
    // With the Maximum policy the size hint is the upper limit, so the chip hugs its text instead
    // of stretching over the row, and may still shrink when space is short.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    label->setMaximumWidth(maxChipWidth);
    return label;
}

// The chip's background is `background` at `opacity`.
void styleChip(QLabel *chip, const QColor &text, const QColor &background, double opacity = 1.0) {
    chip->setFont(kit::font(TextStyle::labelMedium, 700));
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px;"
                                       " padding: 4px 10px; }")
                            .arg(kit::css(text), kit::css(background, opacity)));
}

// The colour of an order status wire value.
HomeHue statusHue(const QString &status) {
    // Keys are compared exactly, with case and spaces, against the untranslated status. A changed
    // wire value has to be changed here too, or its badge loses its colour.
    static const QHash<QString, HomeHue> hues{{QStringLiteral("Diyaar u ah Jarjarid"), HomeHue::blue},
                                              {QStringLiteral("Gacanta lagu hayaa"), HomeHue::orange},
                                              {QStringLiteral("Diyaar u ah Qaadasho"), HomeHue::purple},
                                              {QStringLiteral("Dhamaaday"), HomeHue::green},
                                              {QStringLiteral("La Joojiyay"), HomeHue::red}};
    // An unknown or empty status lands here and gets a grey badge.
    return hues.value(status, HomeHue::grey);
}

} // namespace

// Primary is answered from the theme before the table is read, so its pair at index 0 serves only
// to keep the positions aligned. The widget decides which theme applies.
QColor homeHue(HomeHue hue, const QWidget *widget) {
    if (hue == HomeHue::primary)
        return kit::colors(widget).primary;
    const HuePair pair = huePairs[static_cast<size_t>(hue)];
    // The table's values carry no alpha; fromRgb ignores that part and gives an opaque colour.
    // Callers that want a translucent one set the alpha on their own copy.
    return QColor::fromRgb(kit::isDark(widget) ? pair.dark : pair.light);
}

// Large text needs wider cards, so both limits must hold for a column count. At 720 pixels a scale
// of 1.0 gives 4 columns, 1.5 gives 2 and 1.6 gives 1; below 300 pixels the answer is 1 at any
// scale.
int statColumns(double width, double textScale) {
    if (width >= 700 && textScale < 1.5)
        return 4;
    if (width >= 300 && textScale < 1.6)
        return 2;
    return 1;
}

void paintCard(QWidget *card, const QPen &border, const QColor &fill, qreal radius) {
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(border);
    painter.setBrush(fill);
    // A pen one pixel wide is centred on its path, so the half pixel inset keeps the whole stroke
    // inside the widget. A thicker pen would need a larger inset to avoid being clipped.
    painter.drawRoundedRect(QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

UrgentOrderView UrgentOrderView::from(const UrgentOrder &order) {
    UrgentOrderView view;
    view.title = order.title();
    view.amount = order.totalPrice;
    view.customer = order.customerName;
    view.status = order.status;
    view.daysOverdue = order.daysOverdue;
    // Overdue wins over the date, and a finished order does not count as overdue. Three days
    // overdue with status "Dhamaaday" and a needed date therefore gives the date chip; without a
    // needed date it gives no chip.
    if (view.daysOverdue >= 1 && view.status != u"Dhamaaday") {
        view.chip = Chip::overdue;
    } else if (!order.neededDate.isEmpty()) {
        view.chip = Chip::date;
        view.neededDate = format::dayFirstDate(order.neededDate);
    }
    return view;
}

// ---- StatCard ----

StatCard::StatCard(Params params, QWidget *parent) : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("statCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred); // as tall as its row
    auto *layout = kit::column(this, 0, {16, 16, 16, 16});
    iconBox_ = new TintedIcon(44, 24, 12, this);
    layout->addWidget(iconBox_, 0, Qt::AlignLeft);
    layout->addSpacing(12);
    value_ = kit::plainLabel(this, "statValue");
    layout->addWidget(value_);
    layout->addSpacing(4);
    label_ = kit::wrappedLabel(this, "statLabel");
    layout->addWidget(label_);
    layout->addStretch(1);
    // Read from params_, since the params argument has been moved from by now.
    setAccessibleName(params_.label);
    // The labels are still empty here; refresh() fills them, which is why this binding comes last.
    kit::bindTheme(this, [this] { refresh(); });
}

QString StatCard::value() const { return value_->text(); }
QString StatCard::label() const { return label_->text(); }

void StatCard::refresh() {
    const ColorScheme &c = kit::colors(this);
    // The member is declared as a plain QWidget because TintedIcon is local to this source file.
    // The cast holds as long as the constructor stores a TintedIcon there.
    static_cast<TintedIcon *>(iconBox_)->set(params_.icon, homeHue(params_.hue, this), 0.12);
    kit::styleLabel(value_, c.onSurface, kit::font(TextStyle::titleLarge, 700), params_.value);
    kit::styleLabel(label_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium), params_.label);
    update();
}

void StatCard::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    paintCard(this, QPen(c.outlineVariant, 1), c.surface, 16);
}

// ---- WorkerCard ----

WorkerCard::WorkerCard(Params params, QWidget *parent)
    : TappableCard(params.onTap, parent), params_(std::move(params)) {
    // The base class is initialised before params_, so it is handed onTap while params is still
    // whole. The handler also remains in params_.
    setObjectName(QStringLiteral("workerCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = kit::row(this, 16, {20, 20, 20, 20});
    iconBox_ = new TintedIcon(64, 36, 16, this);
    row->addWidget(iconBox_, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    label_ = kit::wrappedLabel(this, "workerLabel");
    texts->addWidget(label_);
    value_ = kit::plainLabel(this, "workerValue");
    texts->addWidget(value_);
    row->addLayout(texts, 1);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    // The widget takes ownership of the effect. refresh() fetches it back through graphicsEffect()
    // and casts it without a check, so it must be set before the theme binding and must not be
    // replaced by another kind of effect.
    setGraphicsEffect(shadow);
    setAccessibleName(params_.label);
    kit::bindTheme(this, [this] { refresh(); });
}

QString WorkerCard::value() const { return value_->text(); }
QString WorkerCard::label() const { return label_->text(); }

void WorkerCard::refresh() {
    const ColorScheme &c = kit::colors(this);
    const QColor colour = homeHue(params_.hue, this);
    static_cast<TintedIcon *>(iconBox_)->set(params_.icon, colour, 0.12);
    kit::styleLabel(label_, c.onSurfaceVariant, kit::fontOfSize(15, 600), params_.label);
    kit::styleLabel(value_, colour, kit::fontOfSize(28, 700), params_.value);
    // The shadow follows the card's hue, so it is coloured again with each refresh, at 18 percent
    // opacity.
    QColor glow = colour;
    glow.setAlphaF(0.18f);
    static_cast<QGraphicsDropShadowEffect *>(graphicsEffect())->setColor(glow);
    update();
}

void WorkerCard::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QColor border = homeHue(params_.hue, this);
    border.setAlphaF(0.25f);
    paintCard(this, QPen(border, 1), c.surface, 20);
}

// ---- UrgentOrderCard ----

UrgentOrderCard::UrgentOrderCard(UrgentOrderView view, std::function<void()> onTap, QWidget *parent)
    : TappableCard(std::move(onTap), parent), view_(std::move(view)) {
    setObjectName(QStringLiteral("urgentOrderCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = kit::column(this, 8, {16, 14, 16, 14});

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    title_ = kit::named(new ElidedLabel(this), "urgentTitle");
    top->addWidget(title_, 1);
    amount_ = kit::named(new ElidedLabel(this), "urgentAmount");
    amount_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The cap keeps a very long amount from squeezing out the title, which takes the rest of the
    // row.
    amount_->setMaximumWidth(220);
    top->addWidget(amount_, 0, Qt::AlignRight);
    layout->addLayout(top);

    auto *person = new QHBoxLayout;
    person->setSpacing(6);
    personIcon_ = kit::plainLabel(this);
    personIcon_->setFixedSize(18, 18);
    person->addWidget(personIcon_);
    customer_ = kit::named(new ElidedLabel(this), "urgentCustomer");
    person->addWidget(customer_, 1);
    layout->addLayout(person);

    status_ = chipLabel(this, "urgentStatus");
    chip_ = chipLabel(this, "urgentChip");
    layout->addWidget(wrapRow({status_, chip_}, 8, 8, this));
    kit::bindTheme(this, [this] { refresh(); });
}

QStringList UrgentOrderCard::shownTexts() const {
    // isVisibleTo() asks whether the chip would show if the card did, so the result is right even
    // while the card itself is not on screen. The list has five entries in either case.
    return {title_->text(), amount_->text(), customer_->text(), status_->text(),
            chip_->isVisibleTo(this) ? chip_->text() : QString()};
}

void UrgentOrderCard::refresh() {
    const ColorScheme &c = kit::colors(this);
    const bool dark = kit::isDark(this);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleMedium, 700));
    title_->setFullText(view_.title);
    kit::styleLabel(amount_, homeHue(HomeHue::green, this), kit::font(TextStyle::titleMedium, 700));
    amount_->setFullText(view_.amount);
    personIcon_->setPixmap(
        kit::tinted(kitIcon(KitIcon::person), 18, c.onSurfaceVariant, devicePixelRatioF()));
    kit::styleLabel(customer_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    // The fallback stands in for an absent name only; a name that is present but empty is shown
    // empty.
    customer_->setFullText(view_.customer ? *view_.customer
                                          : appText(this, QStringLiteral("Macmiil aan la aqoon")));

    // The hue is looked up from the raw status, before translation, so the badge keeps its colour
    // in any language.
    const QColor statusColour = homeHue(statusHue(view_.status), this);
    // Text and background share one colour; the dark theme gets the stronger tint, 0.22 against
    // 0.12.
    styleChip(status_, statusColour, statusColour, dark ? 0.22 : 0.12);
    status_->setFullText(appText(this, view_.status));

    // Without a chip its label is hidden and its text left alone, so visibility, not the text,
    // tells whether there is one.
    chip_->setVisible(view_.chip != UrgentOrderView::Chip::none);
    if (view_.chip == UrgentOrderView::Chip::overdue) {
        // No opacity is passed, so this chip is solid and stands out from the tinted badges.
        styleChip(chip_, c.onError, c.error);
        chip_->setFullText(appText(this, QStringLiteral("Dhaaftay {v0} maalin"),
                                   {{QStringLiteral("v0"), QString::number(view_.daysOverdue)}}));
    } else if (view_.chip == UrgentOrderView::Chip::date) {
        const QColor yellow = homeHue(HomeHue::amber, this);
        styleChip(chip_, yellow, yellow, dark ? 0.2 : 0.14);
        chip_->setFullText(
            appText(this, QStringLiteral("Balan: {v0}"), {{QStringLiteral("v0"), view_.neededDate}}));
    }
    setAccessibleName(view_.title);
    update();
}

void UrgentOrderCard::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    paintCard(this, QPen(hasFocus() ? c.primary : c.outlineVariant, 1), c.surface, 14);
}
