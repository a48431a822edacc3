/*
 * Paints a row of equal-width tabs and turns clicks and arrow keys into changes of a
 * TabController, which holds the chosen index; the bar keeps no copy of it. Input goes through
 * select() to the controller, and its indexChanged signal then repaints the bar and, for a set
 * built by kit::sectionTabs, switches the body's page. Height calculation and painting share the
 * same label helpers and font, so text wraps in both alike. Without a controller the first tab
 * counts as chosen and input changes nothing.
 */
#include "ui/kit/app_section_tabs.h"

#include "ui/kit/kit_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace {
constexpr int indicatorHeight = 3;
constexpr int iconGap = 6;

// Width left for a label inside its tab: 400 pixels for 3 tabs give 133.33 - 32, rounded down to
// 101. A very narrow bar still yields 1. `count` must not be 0; the callers see to that.
int labelWidthFor(int width, int count) {
    return std::max(
        1, static_cast<int>(std::floor(static_cast<double>(width) / count - AppSectionTabs::labelInset)));
}

// The great height leaves the wrapped text free to grow downwards, so only the width decides where
// it breaks.
QRect labelBounds(const QFontMetrics &metrics, int width, const QString &label) {
    return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignHCenter, label);
}
} // namespace

AppSectionTabs::AppSectionTabs(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appSectionTabs"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::StrongFocus);
    setFont(kit::font(TextStyle::titleSmall));
    kit::bindTheme(this, [this] { update(); });
    setParams(std::move(params));
}

void AppSectionTabs::setParams(Params params) {
    params_ = std::move(params);
    // Linked again only when the controller differs: repeated calls then keep a single connection,
    // and a controller that was replaced no longer repaints this bar.
    if (controller_ != params_.controller) {
        QObject::disconnect(controllerLink_);
        controller_ = params_.controller;
        if (controller_)
            controllerLink_ = connect(controller_, &TabController::indexChanged, this, [this] { update(); });
    }
    setAccessibleName(params_.labels.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

void AppSectionTabs::setLabels(const QStringList &labels) {
    if (labels == params_.labels)
        return;
    Params changed = params_;
    changed.labels = labels;
    setParams(std::move(changed));
}

int AppSectionTabs::currentIndex() const { return controller_ ? controller_->index() : 0; }

// The tallest wrapped label sets the height for all tabs: if it is 40 pixels high, the bar needs
// 40 + 56 = 96. A bar without labels is just the extra height.
int AppSectionTabs::tabHeightForWidth(int width) const {
    if (count() == 0)
        return extraHeight;
    const QFontMetrics metrics(kit::font(TextStyle::titleSmall));
    const int labelWidth = labelWidthFor(width, count());
    int tallest = 0;
    for (const QString &label : params_.labels)
        tallest = std::max(tallest, labelBounds(metrics, labelWidth, label).height());
    return tallest + extraHeight;
}

QRect AppSectionTabs::tabRect(int index) const {
    if (index < 0 || index >= count())
        return {};
    // Both edges come from the same formula, so neighbours meet without a gap and the rounding
    // remainder is spread: 100 pixels for 3 tabs give edges at 0, 33, 66 and 100.
    const int left = width() * index / count();
    const int right = width() * (index + 1) / count();
    return {left, 0, right - left, height()};
}

QSize AppSectionTabs::sizeHint() const {
    // The height at the current width: a fixed-height item is never made taller than its hint.
    const int wanted = std::max(200, 160 * count());
    // A bar with neither a size nor a parent has no meaningful width yet, so its height is worked
    // out for the wanted width, 480 pixels for 3 tabs.
    return {wanted, tabHeightForWidth(testAttribute(Qt::WA_Resized) || parentWidget() ? width() : wanted)};
}

QSize AppSectionTabs::minimumSizeHint() const { return {count() * 48, extraHeight}; }

// The layout is asked only while the height is wrong, so the exchange ends as soon as the height
// fits the width.
void AppSectionTabs::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The height follows the width: let the layout ask again.
    if (height() != tabHeightForWidth(width()))
        updateGeometry();
}

void AppSectionTabs::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dividing line is painted first, so that the chosen tab's indicator covers it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), c.outlineVariant);
    const QFont labelFont = kit::font(TextStyle::titleSmall);
    const QFontMetrics metrics(labelFont);
    painter.setFont(labelFont);
    // With no tabs the count is raised to 1 to keep the division valid; the loop below then draws
    // nothing.
    const int labelWidth = labelWidthFor(width(), std::max(1, count()));
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        const bool selected = i == currentIndex();
        const QColor color = selected ? c.primary : c.onSurfaceVariant;
        const QString &label = params_.labels[i];
        const QRect text = labelBounds(metrics, labelWidth, label);
        // The icon list may be shorter than the labels; a tab without an icon centres its label
        // alone.
        const bool hasIcon = i < params_.icons.size() && !params_.icons[i].isNull();
        const int block = (hasIcon ? iconSize + iconGap : 0) + text.height();
        // Icon and label are centred as one block above the indicator. In a 96 pixel tab with an
        // icon and a 40 pixel label the block is 24 + 6 + 40 = 70, so it starts at (96 - 3 - 70) /
        // 2 = 11 and the label at 41.
        int y = (tab.height() - indicatorHeight - block) / 2;
        if (hasIcon) {
            const QPixmap icon = kit::tinted(params_.icons[i], iconSize, color, devicePixelRatioF());
            // QRect::center() rounds down for an even width, hence the 1 added: a tab from 0 to 99
            // has its centre at 49 and the icon starts at 38, with 38 pixels free on both sides.
            painter.drawPixmap(tab.center().x() - iconSize / 2 + 1, y, icon);
            y += iconSize + iconGap;
        }
        painter.setPen(color);
        const QRect textRect(tab.x() + (tab.width() - labelWidth) / 2, y, labelWidth, text.height());
        painter.drawText(textRect, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, label);
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.primary);
            // The bar reaches 3 pixels below the widget, where it is clipped, so only its upper
            // corners look round.
            const QRectF bar(tab.x() + 16, height() - indicatorHeight, tab.width() - 32, indicatorHeight + 3);
            painter.drawRoundedRect(bar, 3, 3);
        }
    }
    if (hasFocus() && count() > 0) {
        painter.setPen(QPen(c.primary, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(tabRect(currentIndex())).adjusted(4.5, 4.5, -4.5, -4.5), 8, 8);
    }
}

void AppSectionTabs::select(int index) {
    if (controller_)
        controller_->setIndex(index);
}

void AppSectionTabs::mousePressEvent(QMouseEvent *event) {
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(event->position().toPoint())) {
            select(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void AppSectionTabs::keyPressEvent(QKeyEvent *event) {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
        const int step = (event->key() == Qt::Key_Right) != rtl ? 1 : -1;
        // At either end the index stays where it is. The inner max keeps the upper bound from
        // falling to -1 without tabs, as std::clamp needs its bounds in order.
        select(std::clamp(currentIndex() + step, 0, std::max(0, count() - 1)));
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace kit {
// removeWidget() only takes a page out of the stack, which lowers the count and ends the loop; the
// page itself is deleted from the event loop, so a handler still running in it can finish.
void SectionTabs::replacePages(const QList<QWidget *> &pages) const {
    while (body->count() > 0) {
        QWidget *old = body->widget(0);
        body->removeWidget(old);
        old->deleteLater();
    }
    for (QWidget *page : pages)
        body->addWidget(page);
    // An emptied stack makes the first page added its current one, and the controller sends no
    // signal here, so the chosen tab's page has to be set by hand.
    body->setCurrentIndex(controller->index());
}

// The controller, bar and body all become children of `owner`, so the returned struct holds plain
// pointers that may be copied but must not outlive it.
SectionTabs sectionTabs(QWidget *owner, QAnyStringView barName, const QStringList &labels,
                        const QList<QIcon> &icons, const QList<QWidget *> &pages) {
    SectionTabs tabs;
    tabs.controller = new TabController(static_cast<int>(labels.size()), owner);
    tabs.bar = new AppSectionTabs({.controller = tabs.controller, .labels = labels, .icons = icons}, owner);
    tabs.bar->setObjectName(barName);
    tabs.body = new QStackedWidget(owner);
    for (QWidget *page : pages)
        tabs.body->addWidget(page);
    QObject::connect(tabs.controller, &TabController::indexChanged, tabs.body,
                     &QStackedWidget::setCurrentIndex);
    return tabs;
}
} // namespace kit
