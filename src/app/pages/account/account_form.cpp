/*
 * Supplies the building blocks of the account pages: checks and texts, outline icons, a scrolling
 * column, a title bar, a lockout notice and a form host. A page calls LockoutBlock::show() on its
 * redraws, and that call also sets a single timer which asks the page to redraw once the lock is
 * over. Focus drives the scrolling: AccountScrollArea listens to the application's focus changes
 * and passes the focused widget to reveal(), and AccountFormHost::reveal() reaches the same method
 * from the form side. Most texts here are Somali source strings that appText() looks up for the
 * interface language. Colours that depend on the theme are applied in callbacks given to
 * kit::bindTheme() or in restyle(), so they can be applied again.
 */
#include "pages/account/account_form.h"

#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "ui/feedback/app_toast.h"
#include "ui/inputs/phone_input.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/framed_block.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/scroll_column.h"
#include "ui/media/asset_image.h"
#include "ui/media/lottie_view.h"
#include "ui/navigation/navigator.h"
#include "ui/theme/app_theme.h"
#include <platform/url_launcher.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace account {

// The checks run from the most basic to the most specific, and the first that fails gives the
// text, so an empty number is never reported as having the wrong length. The result is an
// untranslated source text, left for the caller to look up.
std::optional<QString> phoneCheck(const QString &iso, const QString &number) {
    if (number.isEmpty())
        return QStringLiteral("Fadlan geli telefoonkaaga.");
    // Refused before the length is looked at: "0612345678" is told about its leading zero, not
    // about its 10 characters.
    if (number.startsWith(u'0'))
        return QStringLiteral("Fadlan nambarka ha ku bilaabin 0.");
    if (iso == u"SO") {
        if (number.size() != 9)
            return QStringLiteral("Nambarka Soomaaliya waa inuu ahaadaa 9 lambar.");
    } else if (number.size() < 7 || number.size() > 15) {
        // Both ends are allowed: 7 and 15 characters pass, 6 and 16 do not.
        return QStringLiteral("Nambarku waa inuu u dhexeeyaa 7 ilaa 15 lambar.");
    }
    return std::nullopt;
}

// Whole minutes are counted by rounding down: 119,999 ms left gives 1 minute, and 59,999 ms gives
// 0 and so the text without a number. An end already past is raised to 0 first and gives that same
// text.
QString lockoutWait(const QObject *context, const QDateTime &until, const QDateTime &now) {
    const qint64 minutes = std::max<qint64>(0, now.msecsTo(until)) / 60000;
    return minutes < 1 ? appText(context, QStringLiteral("waxyar"))
                       : appText(context, QStringLiteral("{count} daqiiqo"),
                                 {{QStringLiteral("count"), QString::number(minutes)}});
}

// Nests three widgets: the scroll area, a content widget that setWidget() hands over to it, and a
// box limited in width. Callers add to the returned column, not to the content widget, or their
// widgets would escape the limit. With 1000 pixels of room the box stays at 560 and the rest is
// left at its sides.
ScrollColumn addScrollColumn(QWidget *page, QVBoxLayout *layout, const QString &scrollName,
                             const QMargins &margins) {
    auto *scroll = kit::named(new QScrollArea(page), scrollName);
    kit::clearScroll(scroll);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    auto *outer = kit::row(content, -1, margins);
    auto *box = new QWidget(content);
    box->setMaximumWidth(560);
    outer->addWidget(box);
    auto *column = kit::column(box, 0);
    return {box, column};
}

// The zero timer puts the work off until control is back in the event loop, when the caller has
// finished placing the page. Having the page as context drops the call if the page is destroyed
// first, and the QPointer covers a field deleted before its page.
void focusWhenShown(QWidget *page, QWidget *field) {
    QPointer<QWidget> target(field);
    QTimer::singleShot(0, page, [page, target] {
        // The window's own focus widget is asked for, which is known even while the window is not
        // the active one. isAncestorOf() does not count the page itself, so focus resting on the
        // bare page still moves on to the field.
        QWidget *focused = page->window()->focusWidget();
        if (target && target->isEnabled() && !(focused && page->isAncestorOf(focused)))
            target->setFocus(Qt::OtherFocusReason);
    });
}

// Stacks the animation and its fallback label in one fixed height, so the page does not shift when
// one replaces the other. The first widget added to a QStackedLayout is the current one, so the
// animation shows until loadFailed switches to the label. The block is returned without a parent,
// for the caller to place.
QWidget *animationBlock(const QString &path, int height, const QString &name, const QIcon &icon, int iconSize,
                        QColor ColorScheme::*role, bool looping) {
    auto *block = new QWidget;
    block->setFixedHeight(height);
    auto *stack = new QStackedLayout(block);
    auto *animation = kit::named(new LottieView(QString(), block), name + QStringLiteral("Animation"));
    if (!looping)
        animation->setLooping(false);
    QLabel *fallback = kit::named(kit::plainLabel(block), name + QStringLiteral("FallbackIcon"));
    fallback->setAlignment(Qt::AlignCenter);
    kit::pixmapFollowsTheme(fallback, icon, iconSize, role);
    stack->addWidget(animation);
    stack->addWidget(fallback);
    QObject::connect(animation, &LottieView::loadFailed, block,
                     [stack, fallback] { stack->setCurrentWidget(fallback); });
    // The source is set last, once the fallback stands in the stack and the signal is connected. A
    // failure reported from within this call would otherwise go unheard and leave an empty block.
    animation->setSource(path);
    return block;
}

QIcon lockIcon() {
    return outlineIcon(
        R"(<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V7a4 4 0 0 1 8 0v4"/>)");
}

namespace {

QIcon eyeIcon(bool crossed) {
    QByteArray shapes =
        R"(<path d="M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/>)";
    if (crossed)
        shapes += R"(<path d="M3 3l18 18"/>)";
    return outlineIcon(shapes);
}

// A clock with a small padlock over its lower right.
QIcon clockLockIcon() {
    return outlineIcon(R"(<path d="M20.5 11A8.5 8.5 0 1 0 11 20.5"/><path d="M12 7v5l2.5 1.5"/>)"
                       R"(<rect x="14" y="17" width="8" height="5.5" rx="1"/>)"
                       R"(<path d="M15.8 17v-1.5a2.2 2.2 0 0 1 4.4 0V17"/>)");
}

// The warning tone of a line that is not an error yet: the error role turned to orange.
QColor warningColor(const QColor &error) {
    // Only the hue is replaced, 30 degrees of 360. Saturation and lightness come from the error
    // colour, so the orange stays as strong and as light as the theme's own error tone.
    return QColor::fromHslF(30.0f / 360.0f, error.hslSaturationF(), error.lightnessF());
}

} // namespace

// The echo mode of `field` is the only record of whether the text shows; no separate flag is kept.
// The followers are held as plain pointers in the press handler, so they must live as long as
// `field` can be pressed.
QAction *addPasswordEye(AppTextField *field, const char *name, const QList<AppTextField *> &followers) {
    auto *eye = kit::named(new QAction(field), QString::fromLatin1(name));
    field->lineEdit()->addAction(eye, QLineEdit::TrailingPosition);
    const QList<AppTextField *> fields = QList<AppTextField *>{field} + followers;
    for (AppTextField *each : fields)
        each->lineEdit()->setEchoMode(QLineEdit::Password);
    // Reads the state back from the field rather than taking it as an argument, so the press
    // handler and the theme callback can share it. The icon is a picture tinted in one colour,
    // which is why it has to be made anew for another theme.
    const auto look = [field, eye] {
        const bool shown = field->lineEdit()->echoMode() == QLineEdit::Normal;
        eye->setIcon(QIcon(kit::tinted(eyeIcon(shown), 20, kit::colors(field).onSurfaceVariant,
                                       field->devicePixelRatioF())));
    };
    // The state is read once, before the loop changes it, and one mode is then set on the whole
    // group. Flipping each field by its own state could leave two fields showing opposite modes.
    QObject::connect(eye, &QAction::triggered, field, [field, fields, look] {
        const bool shown = field->lineEdit()->echoMode() == QLineEdit::Normal;
        for (AppTextField *each : fields)
            each->lineEdit()->setEchoMode(shown ? QLineEdit::Password : QLineEdit::Normal);
        look();
    });
    kit::bindTheme(field, look);
    return eye;
}

QIcon forwardIcon() { return outlineIcon(R"(<path d="M5 12h14M13 6l6 6-6 6"/>)"); }

// A head with a headset.
QIcon supportAgentIcon() {
    return outlineIcon(
        R"(<circle cx="12" cy="11" r="4.5"/><path d="M5 12V10a7 7 0 0 1 14 0v3"/>)"
        R"(<path d="M19 13v2a3 3 0 0 1-3 3h-2.5"/><rect x="3.5" y="10" width="3" height="5" rx="1"/>)"
        R"(<path d="M7 21a5 5 0 0 1 10 0"/>)");
}

QIcon hourglassIcon() {
    return outlineIcon(R"(<path d="M6 3h12M6 21h12M7 3c0 5 5 6 5 9s-5 4-5 9M17 3c0 5-5 6-5 9s5 4 5 9"/>)");
}

QIcon signOutIcon() {
    return outlineIcon(R"(<path d="M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4M16 17l5-5-5-5M21 12H9"/>)");
}

void openSupportChat(const QUrl &link) {
    if (!openLink(link))
        showGlobalSnackBar(
            QStringLiteral("Cilad: Lama furi karo WhatsApp. Fadlan hubi inuu kuu degsan yahay."), true);
}

// The tip is set in the theme callback, not at creation, so it goes through appText() again when
// that callback runs. The registry is looked up from the page at the press, and without one the
// press does nothing. The button comes back without a layout, for the page to place.
QToolButton *signOutButton(QWidget *page) {
    QToolButton *button = kit::named(kit::iconButton(signOutIcon(), QString()), "signOutButton");
    kit::bindTheme(button, [button] { kit::setTip(button, appText(button, QStringLiteral("Ka Bax"))); });
    // The session ends here and on the service, so that its token is of no further use.
    QObject::connect(button, &QToolButton::clicked, page, [page] {
        if (Registry *registry = Registry::of(page))
            registry->read<AuthProvider>()->logout();
    });
    return button;
}

} // namespace account

// ---- AccountLogo ----

AccountLogo::AccountLogo(int height, QWidget *parent)
    : QWidget(parent),
      logo_(QPixmap::fromImage(asset_image::read(QStringLiteral(":/assets/images/Quorvane.png")))) {
    setSizeHeight(height);
}

void AccountLogo::setSizeHeight(int height) {
    // Both values are compared because a new widget may have this height by chance while no fixed
    // size is set on it. Checking height() alone would then return early and leave the layout free
    // to stretch the logo.
    if (height == this->height() && minimumHeight() == height)
        return;
    setFixedSize(height, height);
}

void AccountLogo::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // White on either theme (the logo is drawn for a white ground), with a faint ring that keeps the
    // circle visible on the light page.
    painter.setPen(QPen(kit::colors(this).outlineVariant, 1));
    painter.setBrush(AppTheme::light().colors.surface);
    // Half a pixel is taken off each side so that the one-pixel ring, drawn centred on the
    // outline, falls inside the widget and is not cut at its edges.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (logo_.isNull())
        return;
    // An eighth is left free on each side. At a height of 80 the inset is 10 and the box 60 by 60,
    // and a logo of 120 by 60 is drawn there at 60 by 30, its proportions kept.
    const int inset = height() / 8;
    const QRect box = rect().adjusted(inset, inset, -inset, -inset);
    const QSize size = logo_.size().scaled(box.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(box.center() - QPoint(size.width() / 2, size.height() / 2), size), logo_);
}

// ---- LockoutBlock ----

LockoutBlock::LockoutBlock(QVBoxLayout *form, QWidget *card, const QString &progressName,
                           std::function<void()> onEnd)
    : QObject(card), card_(card) {
    progress_ = kit::named(new AppLoading(32, card), progressName);
    progress_->setMinimumHeight(52);
    form->addWidget(progress_);
    banner_ = kit::named(new QFrame(card), "lockoutBanner");
    auto *bannerRow = kit::row(banner_, 12, {14, 12, 14, 12});
    bannerIcon_ = kit::plainLabel(banner_);
    bannerIcon_->setFixedSize(24, 24);
    bannerText_ = kit::wrappedLabel(banner_, "lockoutText");
    bannerRow->addWidget(bannerIcon_, 0, Qt::AlignTop);
    bannerRow->addWidget(bannerText_, 1);
    form->addWidget(banner_);
    attempts_ = kit::wrappedLabel(card, "attemptsWarning", Qt::AlignCenter);
    form->addWidget(attempts_);
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    // A timer that fires a little early finds the lock still on and is set again by the redraw.
    connect(&wake_, &QTimer::timeout, this, [onEnd = std::move(onEnd)] {
        if (onEnd)
            onEnd();
    });
}

// The three parts exclude each other: loading hides the banner and the warning, and a lock hides
// the warning. The timer depends on the lock alone, so it keeps running while a request is under
// way. Calling this again with the same state is harmless, since starting a running QTimer
// restarts it.
void LockoutBlock::show(bool loading, bool locked, const std::optional<QDateTime> &until,
                        const QString &lockoutText, int attemptsLeft) {
    progress_->setVisible(loading);
    banner_->setVisible(!loading && locked);
    if (locked && until) {
        bannerText_->setText(lockoutText);
        banner_->setAccessibleName(lockoutText);
    }
    // The page's button comes back by itself when the lock ends. A lock longer than a timer can wait
    // wakes the page on the way and is set again then.
    const qint64 left = locked && until ? QDateTime::currentDateTime().msecsTo(*until) : -1;
    if (left < 0)
        wake_.stop();
    else
        wake_.start(static_cast<int>(std::min<qint64>(left + 1, INT_MAX)));
    attempts_->setVisible(!loading && !locked && attemptsLeft > 0);
    attempts_->setText(appText(card_, QStringLiteral("Digniin: Waxaa kuu haray {count} isku day."),
                               {{QStringLiteral("count"), QString::number(attemptsLeft)}}));
}

// Belongs in the page's theme callback. The banner icon is a tinted pixmap and has to be made
// again for new colours, and the outline is the error colour at 40 percent opacity.
void LockoutBlock::restyle() {
    const ColorScheme &c = kit::colors(card_);
    QColor outline = c.error;
    outline.setAlphaF(0.4);
    kit::styleFramedBlock(banner_, c.errorContainer, outline);
    kit::styleLabel(bannerText_, c.onErrorContainer, kit::font(TextStyle::bodyMedium, 500));
    bannerIcon_->setStyleSheet(QStringLiteral("background: transparent;"));
    bannerIcon_->setPixmap(kit::tinted(account::clockLockIcon(), 24, c.error, banner_->devicePixelRatioF()));
    kit::styleLabel(attempts_, account::warningColor(c.error), kit::font(TextStyle::bodyMedium, 600));
}

// ---- AccountTitleBar ----

AccountTitleBar::AccountTitleBar(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("accountTitleBar"));
    auto *row = kit::row(this, 8);
    back_ = kit::named(kit::iconButton(kitIcon(KitIcon::arrowBack), QString(), this), "backButton");
    title_ = kit::plainLabel(this, "accountTitle");
    title_->setAlignment(Qt::AlignCenter);
    row->addWidget(back_);
    row->addWidget(title_, 1);
    // As wide as the back button, so that the title stands in the middle of the bar.
    row->addSpacing(40);
    connect(back_, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->maybePop();
    });
    kit::bindTheme(this, [this] {
        kit::styleLabel(title_, kit::colors(this).onSurface, kit::font(TextStyle::titleMedium, 700));
        kit::setTip(back_, kit::backTooltip(this));
    });
}

void AccountTitleBar::setTitle(const QString &title) {
    title_->setText(title);
    title_->setAccessibleName(title);
}

// The navigator is looked up on showing, because the bar may be built before it is placed under
// one. Moving the bar under another navigator first drops the old connection, or changes in the
// old stack would still reach this bar. The back button is refreshed on every showing, also when
// the navigator is the same.
void AccountTitleBar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    updateBack();
    if (Navigator *navigator = Navigator::of(this); navigator && navigator != navigator_) {
        if (navigator_)
            disconnect(navigator_, nullptr, this, nullptr);
        navigator_ = navigator;
        connect(navigator, &Navigator::stackChanged, this, &AccountTitleBar::updateBack);
    }
}

void AccountTitleBar::updateBack() {
    const Navigator *navigator = Navigator::of(this);
    back_->setVisible(navigator && navigator->canPop());
}

// ---- AccountScrollArea ----

AccountScrollArea::AccountScrollArea(QWidget *parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("accountScroll"));
    kit::clearScroll(this);
    content_ = kit::named(new QWidget, "accountContent");
    content_->setAutoFillBackground(false);
    column_ = kit::column(content_, 0, {16, 0, 16, 16});
    column_->addStretch(1);
    column_->addStretch(1);
    slack_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column_->addItem(slack_);
    setWidget(content_);
    // The signal covers the whole application, so focus outside this content is filtered out, as
    // is the null widget reported when focus leaves the application.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && content_->isAncestorOf(now))
            reveal(now);
    });
}

// Blocks and spacing go in before the closing stretch and the room added under the last block.
void AccountScrollArea::addBlock(QWidget *block, Qt::Alignment alignment) {
    // The last two items of the column are the closing stretch and the slack. With 3 items the
    // first block goes in at index 1, the next at index 2, so blocks keep the order in which they
    // are added. blocks_ has that same order, which reveal() relies on when it compares a block
    // with the one before.
    column_->insertWidget(column_->count() - 2, block, 0, alignment);
    blocks_.append(block);
}

void AccountScrollArea::addSpacing(int space) { column_->insertSpacing(column_->count() - 2, space); }

std::pair<QLabel *, QLabel *> AccountScrollArea::addHeading(const char *headingName, const char *lineName,
                                                            int spacing) {
    auto *texts = new QWidget;
    auto *layout = kit::column(texts, spacing);
    QLabel *heading = kit::wrappedLabel(texts, headingName, Qt::AlignCenter);
    QLabel *line = kit::wrappedLabel(texts, lineName, Qt::AlignCenter);
    layout->addWidget(heading);
    layout->addWidget(line);
    addBlock(texts);
    return {heading, line};
}

// The spacer's own size hint serves as the record of the present slack. QSpacerItem::changeSize()
// does not tell the layout, hence the invalidate() after it.
void AccountScrollArea::setSlack(int slack) {
    if (slack == slack_->sizeHint().height())
        return;
    slack_->changeSize(0, slack, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column_->invalidate();
    // Laid out now, so that the scroll range takes the new room before the scroll: the layout first
    // (the content's new minimum height), then the layout requests it raised up to the scroll area.
    column_->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void AccountScrollArea::setMargins(int horizontal, int top, int bottom) {
    column_->setContentsMargins(horizontal, top, horizontal, bottom);
}

// Room added for a reveal would make a resized page scroll for nothing.
void AccountScrollArea::resizeEvent(QResizeEvent *event) {
    if (slack_->sizeHint().height() != 0) {
        slack_->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column_->invalidate();
    }
    QScrollArea::resizeEvent(event);
}

// Tab moves the focus as any widget does; the focus handler scrolls (not QScrollArea's own margins).
bool AccountScrollArea::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

// Works out the range of scroll values that show the whole field, then picks within it the block
// top nearest to the present position. With a view of 400 and a field from 500 to 579, low is 579
// + 1 + 12 - 400 = 192 and high is 500 - 12 = 488. If the blocks give stops at 0, 108 and 308, the
// result is 308.
void AccountScrollArea::reveal(QWidget *widget) {
    if (!widget || !content_->isAncestorOf(widget))
        return;
    // The whole field: its label above and its message under it come along.
    QWidget *field = widget;
    // The climb ends at the first phone or text field around the widget. A widget in neither, such
    // as a button, is revealed by its own rectangle.
    for (QWidget *up = widget; up && up != content_; up = up->parentWidget()) {
        if (qobject_cast<PhoneInput *>(up) || qobject_cast<AppTextField *>(up)) {
            field = up;
            break;
        }
    }
    constexpr int margin = 12;
    const QRect box(field->mapTo(content_, QPoint(0, 0)), field->size());
    QScrollBar *bar = verticalScrollBar();
    const int view = viewport()->height();
    const int current = bar->value();
    const int low = box.bottom() + 1 + margin - view; // the least value that shows the bottom
    const int high = box.top() - margin;              // the greatest value that shows the top
    // True when the field and its two margins are taller than the view: 80 + 24 does not fit in
    // 100. Both edges cannot show then, so the top wins.
    if (low > high) {
        setSlack(0);
        bar->setValue(std::clamp(high, 0, bar->maximum())); // taller than the view: its top
        return;
    }
    // A field already in full view causes no scrolling, so moving between neighbouring fields does
    // not make the page jump.
    if (current >= low && current <= high)
        return;
    // The clean stops: the top of the column and each block's top (with a little air above it, but
    // never into the block above), where no block is cut by the top edge.
    QList<int> stops{0};
    int previousBottom = 0;
    for (const QPointer<QWidget> &block : std::as_const(blocks_)) {
        if (!block || !block->isVisible())
            continue;
        // If the block above ends at 100 and this one starts at 106, the margin alone would give
        // 94 and leave a strip of the upper block in view. The larger value, 100, is taken
        // instead.
        stops << std::max(previousBottom, block->y() - margin);
        previousBottom = block->geometry().bottom() + 1;
    }
    std::optional<int> best;
    for (const int stop : std::as_const(stops))
        if (stop >= low && stop <= high && (!best || std::abs(stop - current) < std::abs(*best - current)))
            best = stop;
    if (!best) {
        setSlack(0);
        // No block top shows the whole field, so the page moves just far enough: down to low when
        // the field lies below the view, up to high when it lies above.
        bar->setValue(std::clamp(current < low ? low : high, 0, bar->maximum()));
        return;
    }
    // A stop past the end of the column is reached with some room added under it.
    const int reach = bar->maximum() - slack_->sizeHint().height();
    setSlack(std::max(0, *best - reach));
    bar->setValue(std::clamp(*best, 0, bar->maximum()));
}

// ---- AccountFormHost ----

void AccountFormHost::submitOnEnter(QLineEdit *edit) {
    QObject::connect(edit, &QLineEdit::returnPressed, page_, [this] {
        AppButton *submit = submitButton();
        if (submit && submit->isEnabled() && submit->isVisible() && !isSaving())
            submit->click();
    });
}

// May be called again with a longer list, since fields already recorded are skipped.
// placeFieldsWith() has to come first: a field is recorded even when there is no placing function
// yet, and it is not offered again later. The records are QPointers, so a deleted field cannot be
// mistaken for a new one at the same address.
void AccountFormHost::setFields(const QList<QWidget *> &fields) {
    for (QWidget *field : fields) {
        if (placed_.contains(field))
            continue;
        placed_.append(field);
        if (place_)
            place_(field);
    }
}

// Looks upwards for the nearest account scroll area and leaves the scrolling to it. A null field,
// or one outside such an area, changes nothing.
void AccountFormHost::reveal(QWidget *field) {
    for (QWidget *up = field ? field->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<AccountScrollArea *>(up)) {
            scroll->reveal(field);
            return;
        }
    }
}
