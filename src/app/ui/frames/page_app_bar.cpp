/*
 * Draws the bar at the top of a page, with a wrapped title, action widgets and a back button that
 * appears only when the navigator has somewhere to return to. New params, and the theme binding,
 * run refresh, which restyles the title, re-evaluates the back button and wraps the title again.
 * The back button also follows the navigator's stack changes and the bar's own show event. Title
 * wrapping depends on the label's real width, so an event filter repeats it after a resize.
 */
#include "ui/frames/page_app_bar.h"

#include "core/localization.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QTextLayout>

namespace kit {
QString backTooltip(const QObject *context) { return appText(context, QStringLiteral("Dib u noqo")); }
} // namespace kit

namespace {
QFont titleFont() { return kit::fontOfSize(PageAppBar::titlePixels, 700); }

// The text laid out at `width`, at most `lines` lines, the last one elided when more would follow.
QStringList wrapLines(const QString &text, const QFont &font, int width, int lines) {
    QStringList result;
    if (width <= 0 || text.isEmpty())
        return {text};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With two lines allowed, the first is added whole and the second takes all the remaining
        // text, so elidedText can tell whether it fits. A rest that fits comes back without an
        // ellipsis.
        if (result.size() == lines - 1) {
            const QString rest = text.mid(line.textStart());
            result << QFontMetrics(font).elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        result << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return result;
}
} // namespace

PageAppBar::PageAppBar(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsAppBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(16, 0, 8, 0);
    row_->setSpacing(0);
    back_ = kit::iconButton(kitIcon(KitIcon::arrowBack), QString(), this);
    back_->setObjectName(QStringLiteral("appBarBack"));
    back_->hide(); // until the navigator says there is somewhere to go back to
    row_->addWidget(back_);
    // An empty spacer that updateBack finds at index 1 and widens, so nothing may be inserted
    // before it.
    row_->addSpacing(0);
    title_ = kit::plainLabel(this);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    // Ignored keeps a long title from claiming width: the row decides the label's width and
    // layoutTitle wraps to it.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row_->addWidget(title_, 1);
    title_->installEventFilter(this);
    actionsRow_ = new QHBoxLayout;
    actionsRow_->setSpacing(4);
    row_->addLayout(actionsRow_);
    connect(back_, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->maybePop();
    });
    kit::bindTheme(this, [this] { refresh(); });
    setParams(std::move(params));
}

void PageAppBar::setParams(Params params) {
    // Stored first, because the calls below read the actions and the title from params_.
    params_ = std::move(params);
    kit::replaceWidgets(actionsRow_, 0, actions_, params_.actions);
    refresh();
}

QSize PageAppBar::sizeHint() const { return {QWidget::sizeHint().width(), barHeight}; }

void PageAppBar::refresh() {
    kit::styleLabel(title_, kit::colors(this).onSurface, titleFont());
    title_->setAccessibleName(params_.title);
    title_->setAlignment(params_.centerTitle ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    back_->setToolTip(kit::backTooltip(this));
    back_->setAccessibleName(back_->toolTip());
    updateBack();
    layoutTitle();
    update();
}

void PageAppBar::updateBack() {
    bool canGoBack = false;
    Navigator *navigator = Navigator::of(this);
    if (navigator) {
        // Connected once, at the first call that finds a navigator. The constructor may run before
        // the bar sits under one, which is why showEvent tries again.
        if (!stackLink_)
            stackLink_ = connect(navigator, &Navigator::stackChanged, this, [this] { updateBack(); });
        // The bar belongs to the route whose page is the bar itself or one of its ancestors; the
        // first route has nothing beneath it to go back to.
        for (const RouteInfo &route : navigator->routes())
            if (route.page && (route.page == this || route.page->isAncestorOf(this)))
                canGoBack = !route.isFirst;
    }
    const bool shown = params_.showBack && canGoBack;
    // isHidden differs from shown exactly when the button is already in the wanted state, so the
    // layout is left alone.
    if (back_->isHidden() != shown)
        return;
    back_->setVisible(shown);
    row_->setContentsMargins(shown ? 8 : 16, 0, 8, 0);
    row_->itemAt(1)->spacerItem()->changeSize(shown ? 16 : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer's changeSize does not tell its layout, so the row must be invalidated to take up
    // the new gap.
    row_->invalidate();
}

void PageAppBar::layoutTitle() {
    // A width of 200 stands in while the label has none; the resize event then wraps the title to
    // the real one.
    const int width = title_->width() > 0 ? title_->width() : 200;
    title_->setText(wrapLines(params_.title, titleFont(), width, maxTitleLines).join(QLatin1Char('\n')));
}

QString PageAppBar::shownTitle() const { return title_->text(); }

void PageAppBar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    updateBack();
}

bool PageAppBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == title_ && event->type() == QEvent::Resize)
        layoutTitle();
    return QWidget::eventFilter(watched, event);
}

void PageAppBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), kit::colors(this).surface);
}

void kit::onRefreshKey(QWidget *page, std::function<void()> refresh) {
    auto *key = new QShortcut(QKeySequence(Qt::Key_F5), page);
    // The default window-wide context would also fire with the focus outside the page. The page is
    // the shortcut's parent, so the key goes with it.
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, page, std::move(refresh));
}
