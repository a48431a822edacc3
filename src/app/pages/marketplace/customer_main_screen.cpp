/*
 * Builds the customer's four-tab shell: a side rail and a bottom bar that both drive one stacked
 * body with a slot per tab. Each tab has two buttons, one in each bar, and a click on either goes
 * through select(), which makes the page if the slot has none, switches the stack and calls
 * refresh(). refresh() writes labels and checked state into both sets of buttons, so a change of
 * width only has to show one bar and hide the other. The home page is built in the constructor,
 * outside select().
 */
#include "pages/marketplace/customer_main_screen.h"

#include "core/localization.h"
#include "data/settings/theme_provider.h"
#include "pages/marketplace/customer_dashboard.h"
#include "pages/marketplace/marketplace_keys.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/market/market_item_grid.h"
#include "ui/navigation/page_catalogue.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QIcon customerTabIcon(int index) {
    switch (index) {
    case 0:
        return marketIcon(MarketIcon::storefront);
    case 1:
        return kitIcon(KitIcon::receipt);
    case 2:
        return kitIcon(KitIcon::ruler);
    default:
        return kitIcon(KitIcon::wallet);
    }
}

// One tab of the rail or the bar: its icon over its label; the selected one with its icon on a pill
// and its label in bold.
class CustomerTabButton : public QAbstractButton {
public:
    // The rail button and the bar button of one tab get the same object name, so a lookup by name
    // has to start from the rail or the bar to be unambiguous.
    CustomerTabButton(int index, bool rail, QWidget *parent) : QAbstractButton(parent), rail_(rail) {
        setObjectName(QStringLiteral("customer-tab-%1").arg(index));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setIcon(customerTabIcon(index));
        // Tab focus only: a mouse click selects the tab without moving the keyboard focus onto it.
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override { return {rail_ ? 88 : 72, rail_ ? 72 : 64}; }

protected:
    void focusInEvent(QFocusEvent *event) override {
        // Remembers whether focus came from Tab or Shift+Tab, since the ring in paintEvent() is
        // drawn only then. Focus that arrives for another reason, such as the window becoming
        // active again, clears the flag.
        keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(event);
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme &c = kit::colors(this);
        // The pill is 56 wide and centred: on a rail button 88 wide it starts at 44 - 28 = 16. The
        // radius of 15 used below is half its height of 30, which makes the ends round.
        const QRect pill(width() / 2 - 28, rail_ ? 8 : 6, 56, 30);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.secondaryContainer);
            painter.drawRoundedRect(pill, 15, 15);
        }
        const QColor tone = isChecked() ? c.onSecondaryContainer : c.onSurfaceVariant;
        const int iconSize = 22;
        // QRect::center() rounds down on even sizes, hence the + 1. For the pill at (16, 8) it
        // gives (43, 22), so the icon starts at (33, 12) and its middle falls on (44, 23), the
        // true middle of the pill.
        painter.drawPixmap(QRect(pill.center().x() - iconSize / 2 + 1, pill.center().y() - iconSize / 2 + 1,
                                 iconSize, iconSize),
                           kit::tinted(icon(), iconSize, tone, devicePixelRatioF()));
        const QFont font = kit::font(TextStyle::labelMedium, isChecked() ? 700 : 500);
        painter.setFont(font);
        painter.setPen(isChecked() ? c.onSurface : c.onSurfaceVariant);
        // QRect::bottom() is the last row inside the pill, so + 4 leaves three clear rows between
        // pill and label.
        const QRect label(2, pill.bottom() + 4, width() - 4, QFontMetrics(font).height());
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         QFontMetrics(font).elidedText(text(), Qt::ElideRight, label.width()));
        if (hasFocus() && keyboardFocus_) {
            painter.setPen(QPen(c.primary, 1.5));
            painter.setBrush(Qt::NoBrush);
            // The inset of 2 keeps the whole 1.5 wide stroke inside the widget, where it is not
            // clipped.
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
        }
    }

private:
    bool rail_;
    bool keyboardFocus_ = false;
};

} // namespace

// An empty factory makes makePage() take the pages of tabs 1 to 3 from the catalogue.
CustomerMainScreen::CustomerMainScreen(QWidget *parent) : CustomerMainScreen(PageFactory(), parent) {}

CustomerMainScreen::CustomerMainScreen(PageFactory factory, QWidget *parent)
    : QWidget(parent), factory_(std::move(factory)) {
    setObjectName(QStringLiteral("customerMainScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    rail_ = new QWidget(this);
    rail_->setObjectName(QStringLiteral("customerNavigationRail"));
    rail_->setAttribute(Qt::WA_StyledBackground, true);
    rail_->setFixedWidth(96);
    auto *railLayout = new QVBoxLayout(rail_);
    railLayout->setContentsMargins(4, 16, 4, 16);
    railLayout->setSpacing(8);
    divider_ = new QWidget(this);
    divider_->setObjectName(QStringLiteral("customerRailDivider"));
    divider_->setAttribute(Qt::WA_StyledBackground, true);
    divider_->setFixedWidth(1);

    auto *column = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    body_ = new QStackedWidget(column);
    body_->setObjectName(QStringLiteral("customer-tab-body"));
    columnLayout->addWidget(body_, 1);
    bottomBar_ = new QWidget(column);
    bottomBar_->setObjectName(QStringLiteral("customerBottomBar"));
    bottomBar_->setAttribute(Qt::WA_StyledBackground, true);
    auto *barLayout = new QHBoxLayout(bottomBar_);
    barLayout->setContentsMargins(0, 4, 0, 4);
    barLayout->setSpacing(0);
    columnLayout->addWidget(bottomBar_);

    // A QButtonGroup is exclusive by default, so each bar needs its own: in a shared group,
    // checking a tab's bar button would uncheck its rail button.
    auto *railGroup = new QButtonGroup(this);
    auto *barGroup = new QButtonGroup(this);
    for (int index = 0; index < tabCount; ++index) {
        auto *railButton = new CustomerTabButton(index, true, rail_);
        railLayout->addWidget(railButton);
        railGroup->addButton(railButton, index);
        railButtons_ << railButton;
        auto *barButton = new CustomerTabButton(index, false, bottomBar_);
        barLayout->addWidget(barButton, 1);
        barGroup->addButton(barButton, index);
        barButtons_ << barButton;
        connect(railButton, &QAbstractButton::clicked, this, [this, index] { select(index); });
        connect(barButton, &QAbstractButton::clicked, this, [this, index] { select(index); });

        // The slots are added in tab order, so a tab's index is also its index in the stack. The
        // null entry in pages_ marks a page not made yet.
        auto *slot = new QWidget(body_);
        slot->setObjectName(QStringLiteral("customer-tab-slot-%1").arg(index));
        auto *slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        body_->addWidget(slot);
        slots_ << slot;
        pages_ << QPointer<QWidget>();
    }
    railLayout->addStretch(1);

    row->addWidget(rail_);
    row->addWidget(divider_);
    row->addWidget(column, 1);

    // The home is there from the start.
    QWidget *home = makePage(0);
    slots_[0]->layout()->addWidget(home);
    pages_[0] = home;
    body_->setCurrentIndex(0);

    // The tab buttons read their colours while painting and have no style sheet, so the theme
    // callback ends in refresh(), which asks each one to repaint. The binding stands after the
    // loop because refresh() indexes both button lists up to tabCount.
    kit::bindTheme(this, [this] {
        const ColorScheme &c = kit::colors(this);
        const QString surface = QStringLiteral("background: %1;").arg(kit::css(c.surfaceContainerLow));
        kit::setStyleSheetOnce(rail_, surface);
        kit::setStyleSheetOnce(bottomBar_, surface);
        kit::setStyleSheetOnce(divider_, QStringLiteral("background: %1;").arg(kit::css(c.outlineVariant)));
        refresh();
    });
    // resizeEvent() acts only when the width crosses the limit, so the first state has to be
    // applied here; otherwise a narrow start would keep both bars.
    wide_ = width() >= wideWidth;
    applyWidth();
}

QString CustomerMainScreen::tabLabel(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("Home");
    case 1:
        return QStringLiteral("Dalabaad");
    case 2:
        return QStringLiteral("Cabbirrada (menu)");
    default:
        return QStringLiteral("Jeebka");
    }
}

// Returns a page without a parent; adding it to the slot's layout gives it one. Tab 0 never
// reaches the factory.
QWidget *CustomerMainScreen::makePage(int index) {
    if (index == 0) {
        // The dashboard keeps this callback, so it holds a guarded pointer and does nothing once
        // the shell is gone.
        QPointer<CustomerMainScreen> self(this);
        return new CustomerDashboard([self](int tab) {
            if (self)
                self->select(tab);
        });
    }
    if (factory_)
        return factory_(index);
    switch (index) {
    case 1:
        return PageCatalogue::make(pages::MyOrders{}, tabLabel(1));
    case 2:
        return PageCatalogue::make(pages::MyMeasurements{}, tabLabel(2));
    default:
        return PageCatalogue::make(pages::PaymentHistory{}, tabLabel(3));
    }
}

// An index outside 0 to 3 changes nothing. The page is put into its slot before the stack
// switches, so an empty slot is not brought to the front.
void CustomerMainScreen::select(int index) {
    if (index < 0 || index >= tabCount)
        return;
    // The entry is a QPointer: if a page is deleted elsewhere it turns null, and the next
    // selection makes a new one.
    if (!pages_[index]) {
        QWidget *made = makePage(index);
        slots_[index]->layout()->addWidget(made);
        pages_[index] = made;
    }
    selected_ = index;
    body_->setCurrentIndex(index);
    refresh();
}

QWidget *CustomerMainScreen::page(int index) const {
    return index >= 0 && index < tabCount ? pages_[index].data() : nullptr;
}

QAbstractButton *CustomerMainScreen::tabButton(int index) const {
    if (index < 0 || index >= tabCount)
        return nullptr;
    return wide_ ? railButtons_[index] : barButtons_[index];
}

// Runs on each show, but the null test keeps a second connection from being made once a provider
// is found. While none is found, the next show looks again.
void CustomerMainScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The labels follow the interface language held by the theme holder of the frame.
    if (!theme_) {
        theme_ = ThemeProvider::of(this);
        if (theme_)
            connect(theme_, &ThemeProvider::changed, this, &CustomerMainScreen::refresh);
    }
    refresh();
}

void CustomerMainScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const bool wide = width() >= wideWidth;
    if (wide != wide_) {
        wide_ = wide;
        applyWidth();
    }
}

void CustomerMainScreen::applyWidth() {
    rail_->setVisible(wide_);
    divider_->setVisible(wide_);
    bottomBar_->setVisible(!wide_);
}

void CustomerMainScreen::refresh() {
    // Until showEvent() has found the provider, the language comes from currentLanguage().
    const QString language = theme_ ? theme_->language() : currentLanguage(this);
    for (int index = 0; index < tabCount; ++index) {
        const QString label = appTextForLanguage(language, tabLabel(index));
        for (QAbstractButton *button : {railButtons_[index], barButtons_[index]}) {
            button->setText(label);
            button->setAccessibleName(label);
            // Qt ignores setChecked(false) on the checked button of an exclusive group. Going from
            // tab 0 to 2, button 0 stays checked until the loop checks button 2, and the group
            // then releases button 0.
            button->setChecked(index == selected_);
            button->update();
        }
    }
}
