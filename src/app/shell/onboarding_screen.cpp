/*
 * Shows the introduction as a row of pages that are dragged, stepped through with keys or buttons,
 * or skipped. The strip's fractional position is the one source of truth: drags and animations
 * both go through its setPosition(), which places the pages, moves the indicator and reports a
 * change of the rounded page. The screen answers such a change with refresh(), which derives the
 * texts, the buttons and the main button's action from the current page. Skipping and the last
 * page's main button both end in finishOnboarding(), which stores the seen flag and puts the
 * Wrapper in place of this screen.
 */
#include "shell/onboarding_screen.h"

#include "ui/media/lottie_view.h"

#include "core/localization.h"
#include "core/preference_keys.h"
#include "shell/wrapper.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"
#include <platform/preferences.h>

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr QLatin1StringView seenKey = prefkeys::seenOnboarding;
const QString skipText = QStringLiteral("Ka Gudub (Skip)");
const QString nextText = QStringLiteral("Xiga (Next)");
const QString startText = QStringLiteral("Bilaaw Hadda");
// The placeholders are filled by name in refresh(): v0 with the view's load error, v1 with the
// asset path.
const QString animationErrorText = QStringLiteral("Cilad Animation: {v0}\nFadlan hubi jidka: {v1}");

// Shared by the whole process and made at first use. pages() reads it while a screen is being
// built, so an override has no effect on a screen that already exists.
QHash<int, QString> &animationOverrides() {
    static QHash<int, QString> overrides;
    return overrides;
}

} // namespace

namespace onboarding_detail {

// Pages side by side, one filling the view; moved by dragging with the mouse or by animating to a
// page. Only the pages in sight are visible, so that the others' animations rest.
class PageStrip : public QWidget {
public:
    explicit PageStrip(QWidget *parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
        setObjectName(QStringLiteral("onboardingPages"));
        setFocusPolicy(Qt::StrongFocus);
        // With the vertical hint ignored, the stretch factors in the screen's column decide the
        // height, not the content of the pages.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        connect(animation_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setPosition(value.toReal()); });
    }

    std::function<void(int)> pageChanged; // the page in sight (the rounded position) changed
    // Told on every change of position, after pageChanged when both apply.
    std::function<void(qreal)> moved;

    void addPage(QWidget *page) {
        // setParent() leaves the page hidden; layoutPages() then shows it if it is in sight.
        page->setParent(this);
        pages_.append(page);
        layoutPages();
    }
    int count() const { return static_cast<int>(pages_.size()); }
    qreal position() const { return position_; }
    int page() const { return page_; }

    // Needs at least one page, as the upper bound of the clamp would otherwise lie below the
    // lower. Callers may ask for a page past either end: a flick on the last of seven pages asks
    // for 7 and gets 6.
    void animateTo(int index, int duration, const QEasingCurve &curve) {
        index = std::clamp(index, 0, count() - 1);
        animation_->stop();
        if (std::abs(position_ - index) < 1e-6)
            return;
        // Starting from the present position lets a new target take over from a running animation
        // or a drag without a jump.
        animation_->setStartValue(position_);
        animation_->setEndValue(static_cast<qreal>(index));
        animation_->setDuration(duration);
        animation_->setEasingCurve(curve);
        animation_->start();
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        layoutPages();
    }

    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        // A press catches a running animation where it is, so the drag goes on from a position
        // between two pages.
        animation_->stop();
        dragging_ = true;
        pressX_ = lastX_ = event->globalPosition().x();
        lastTime_ = event->timestamp();
        pressPosition_ = position_;
        velocity_ = 0;
    }

    void mouseMoveEvent(QMouseEvent *event) override {
        if (!dragging_) {
            event->ignore();
            return;
        }
        const qreal x = event->globalPosition().x();
        // Speed from the events' own times, so that it does not depend on how fast they are handled.
        const qint64 elapsed = static_cast<qint64>(event->timestamp()) - static_cast<qint64>(lastTime_);
        // Events with the same time stamp are left out of the speed, which also avoids a division
        // by zero; lastX_ stays, so the next event counts their distance too. A move of 16 pixels
        // to the left in 10 ms gives -1600 pixels per second.
        if (elapsed > 0) {
            velocity_ = (x - lastX_) * 1000.0 / static_cast<qreal>(elapsed);
            lastX_ = x;
            lastTime_ = event->timestamp();
        }
        // Measured from the press, so rounding does not add up over the moves. In a view 400
        // pixels wide, 100 pixels to the left from page 1 give a travel of -0.25 and the position
        // 1.25. The lower bound of 1 guards against a width of zero.
        const qreal travel = (x - pressX_) / std::max(1, width());
        setPosition(std::clamp(pressPosition_ - travel, 0.0, static_cast<qreal>(count() - 1)));
    }

    void mouseReleaseEvent(QMouseEvent *event) override {
        if (!dragging_ || event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        dragging_ = false;
        // A quick flick turns the page whatever the distance; a slow drag turns it past a fifth of
        // the width, and otherwise the page settles back.
        const qreal travelled = position_ - pressPosition_;
        // The slow case adds 0.3 in the direction of travel before rounding: from page 1, 1.25
        // becomes 1.55 and goes to page 2, while 1.15 becomes 1.45 and goes back to page 1.
        int target;
        const qint64 sinceLastMove = static_cast<qint64>(event->timestamp()) - static_cast<qint64>(lastTime_);
        // A pointer held still for 100 ms or more before the release no longer counts as a flick,
        // however fast it moved earlier. At 1.1 a flick to the left goes to floor 1 + 1 = 2; at
        // 0.9 a flick to the right goes to ceil 1 - 1 = 0. animateTo() keeps the target in range.
        if (sinceLastMove < 100 && std::abs(velocity_) > flingVelocity)
            target = velocity_ < 0 ? static_cast<int>(std::floor(position_)) + 1
                                   : static_cast<int>(std::ceil(position_)) - 1;
        else
            target = qRound(position_ + (travelled > 0 ? 0.3 : travelled < 0 ? -0.3 : 0.0));
        animateTo(target, settleDuration, QEasingCurve(QEasingCurve::OutCubic));
    }

private:
    static constexpr qreal flingVelocity = 800.0; // pixels per second
    static constexpr int settleDuration = 300;

    // The only place that changes position_. The page number is stored before the callback runs,
    // so a listener that asks page() already gets the new one; it changes halfway between two
    // pages.
    void setPosition(qreal position) {
        position_ = position;
        layoutPages();
        const int rounded = qRound(position_);
        if (rounded != page_) {
            page_ = rounded;
            if (pageChanged)
                pageChanged(page_);
        }
        if (moved)
            moved(position_);
    }

    void layoutPages() {
        const int w = width();
        for (int i = 0; i < count(); ++i) {
            // At position 1.25 and a width of 400, page 1 lies at -100 and page 2 at 300, while
            // page 0 at -500 and page 3 at 700 are hidden. The strict comparisons below also hide
            // a page exactly one width away, so a single page is visible at rest.
            const int x = static_cast<int>(std::lround((i - position_) * w));
            pages_[i]->setGeometry(x, 0, w, height());
            pages_[i]->setVisible(x > -w && x < w);
        }
    }

    // In order of index; the widgets belong to the strip as their Qt parent.
    QList<QWidget *> pages_;
    QVariantAnimation *animation_;
    qreal position_ = 0;
    int page_ = 0;
    bool dragging_ = false;
    qreal pressX_ = 0;
    qreal lastX_ = 0;
    qreal pressPosition_ = 0;
    qreal velocity_ = 0;
    // Unsigned like the events' time stamps; both sides are cast to signed before subtracting, so
    // that an earlier stamp gives a negative difference and not a huge one.
    quint64 lastTime_ = 0;
};

// Dots for the pages; the active one stretches towards the next page as the view moves (a worm).
class WormIndicator : public QWidget {
public:
    static constexpr int dot = 10;
    static constexpr int spacing = 8;

    WormIndicator(int count, QWidget *parent) : QWidget(parent), count_(count) {
        setObjectName(QStringLiteral("onboardingIndicator"));
        // No gap follows the last dot: seven dots take 7 * 10 + 6 * 8 = 118 pixels.
        setFixedSize(count * dot + (count - 1) * spacing, dot);
        setAttribute(Qt::WA_TranslucentBackground);
    }

    void setPosition(qreal position) {
        position_ = position;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.dark ? c.onSurfaceVariant : c.outlineVariant);
        for (int i = 0; i < count_; ++i)
            painter.drawEllipse(QRectF(i * distance, 0, dot, dot));
        const int index = std::clamp(static_cast<int>(std::floor(position_)), 0, count_ - 1);
        const qreal progress = std::clamp(position_ - index, 0.0, 1.0);
        // The right edge moves during the first half of the step and the left edge during the
        // second. At position 1.25 the worm reaches from 18 to 37, at 1.5 from 18 to 46 over both
        // dots, and at 1.75 from 27 to 46.
        const qreal left = index * distance + std::max(0.0, progress * 2 - 1) * distance;
        const qreal right = index * distance + dot + std::min(1.0, progress * 2) * distance;
        painter.setBrush(c.primary);
        painter.drawRoundedRect(QRectF(left, 0, right - left, dot), dot / 2.0, dot / 2.0);
    }

private:
    static constexpr qreal distance = dot + spacing;
    int count_;
    qreal position_ = 0;
};

} // namespace onboarding_detail

using onboarding_detail::PageStrip;
using onboarding_detail::WormIndicator;

// Built anew on each call. The number of entries must equal pageCount, which sizes the indicator
// and decides which page is the last, while the strip counts the widgets it was given.
QList<OnboardingScreen::Page> OnboardingScreen::pages() {
    QList<Page> list{
        {QStringLiteral("assets/animations/sa.json"), QStringLiteral("Ku Soo Dhawoow Quorvane"),
         QStringLiteral("Maamul dhammaan dalabyadaada, macaamiishaada, iyo cabbirradooda hal meel "
                        "oo casri ah.")},
        {QStringLiteral("assets/animations/dept.json"), QStringLiteral("La Soco Deymahaaga"),
         QStringLiteral("Ogow macmiil kasta lacagta lagu leeyahay iyo inta uu bixiyay si fudud oo "
                        "xisaab xir ah.")},
        {QStringLiteral("assets/animations/cabir.json"), QStringLiteral("Kaydi Cabbirrada Macmiilka"),
         QStringLiteral("Ha lumin buugga cabbirka mar dambe. Ku kaydi cabbir kasta si digital ah oo "
                        "weligaa ha ka welwelin iney dhumaan cabirada macamishada.")},
        {QStringLiteral("assets/animations/orders.json"), QStringLiteral("Dukaameysi Online Ah"),
         QStringLiteral("Ka dukaameyso marooyinka ugu quruxda badan ama dhar dalbo online adigoo "
                        "isticmaalaya app-ka, doorona qaabkaad rabto.")},
        {QStringLiteral("assets/animations/gps.json"), QStringLiteral("Hel Xarqaamaha Ugu Dhaw"),
         QStringLiteral("Adigoo gurigaaga jooga, isticmaal GPS-ka si aad u hesho dawaarleyaasha ama "
                        "xarqaamaha kuugu dhaw ee aad dhar uga tolan karto.")},
        {QStringLiteral("assets/animations/shop.json"), QStringLiteral("La Soco Dalabkaaga & Xisaabta"),
         QStringLiteral("Kala soco app-ka heerka uu marayo dalabkaaga iyo xisaabta lacag-bixintaada "
                        "si hufan oo hubaal ah.")},
        {QStringLiteral("assets/animations/maqas.json"), QStringLiteral("Kordhi Ganacsigaaga"),
         QStringLiteral("Diyaar ma u tahay inaad si xirfadaysan u maamusho harqaankaaga? Aan bilowno!")},
    };
    // Keys that are no page index are passed over; otherwise the list's operator[] would be called
    // out of range.
    for (auto it = animationOverrides().cbegin(); it != animationOverrides().cend(); ++it)
        if (it.key() >= 0 && it.key() < list.size())
            list[it.key()].animation = it.value();
    return list;
}

// An empty path takes the override away, so that the page's own animation is used again by the
// next screen built.
void OnboardingScreen::setAnimationForTesting(int page, const QString &assetPath) {
    if (assetPath.isEmpty())
        animationOverrides().remove(page);
    else
        animationOverrides().insert(page, assetPath);
}

OnboardingScreen::OnboardingScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("onboardingScreen"));
    setProperty("role", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground, true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Skip, top right; the row keeps its 50 pixels on the last page, where the button is hidden.
    auto *topRow = new QWidget(this);
    topRow->setFixedHeight(50);
    auto *topLayout = new QHBoxLayout(topRow);
    topLayout->setContentsMargins(16, 4, 16, 4);
    topLayout->addStretch(1);
    // Made without a text, like the main button; refresh() fills in both, as the texts depend on
    // the language and the page.
    skipButton_ = kit::textButton(QString(), {}, topRow);
    skipButton_->setObjectName(QStringLiteral("onboardingSkip"));
    connect(skipButton_, &QPushButton::clicked, this, &OnboardingScreen::finishOnboarding);
    topLayout->addWidget(skipButton_);
    column->addWidget(topRow);

    strip_ = new PageStrip(this);
    const QList<Page> list = pages();
    for (int i = 0; i < list.size(); ++i)
        strip_->addPage(buildPage(i, list[i]));
    // Strip and band share the height below the top row as 5 to 2, since both ignore their
    // vertical hints: of 700 pixels the strip gets 500 and the band 200.
    column->addWidget(strip_, 5);

    // The lower band: the indicator, a flexible gap, the main button and 32 pixels below it.
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("onboardingBand"));
    band->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto *bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(24, 16, 24, 32);
    bandLayout->setSpacing(0);
    indicator_ = new WormIndicator(pageCount, band);
    bandLayout->addWidget(indicator_, 0, Qt::AlignHCenter);
    bandLayout->addStretch(1);
    mainButton_ = new AppButton({}, band);
    mainButton_->setObjectName(QStringLiteral("onboardingMainButton"));
    mainButton_->setStyleSheet(QStringLiteral("QPushButton { min-height: 50px; max-height: 50px; }"));
    mainButton_->setFixedHeight(50);
    bandLayout->addWidget(mainButton_);
    // The top margin, the dots, a gap of at least 16, the button and the bottom margin: 124
    // pixels, below which a low window cannot press the band.
    band->setMinimumHeight(16 + WormIndicator::dot + 16 + 50 + 32);
    column->addWidget(band, 2);

    // Set once the indicator exists and the pages are in, so that adding pages calls neither of
    // them.
    strip_->pageChanged = [this](int index) { onPageChanged(index); };
    strip_->moved = [this](qreal position) { indicator_->setPosition(position); };

    // The shortcuts work only while the focus is on the screen or inside it, which is why the
    // focus is passed on to the strip below.
    const auto arrow = [this](Qt::Key key, void (OnboardingScreen::*move)()) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, move);
    };
    arrow(Qt::Key_Right, &OnboardingScreen::nextPage);
    arrow(Qt::Key_Left, &OnboardingScreen::previousPage);
    setFocusProxy(strip_);
    // Without this the tab order would follow the order of creation and put the skip button first.
    setTabOrder(strip_, mainButton_);
    setTabOrder(mainButton_, skipButton_);

    // Comes last because refresh() touches every page, the strip, the indicator and both buttons.
    kit::bindTheme(this, [this] { refresh(); });
}

// Must be called in the order of the pages, as it appends to pages_, whose index is taken as the
// page number. The widget is made without a parent; addPage() takes it over.
QWidget *OnboardingScreen::buildPage(int index, const Page &page) {
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("onboardingPage%1").arg(index));
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->setSpacing(0);

    // Keeps the source texts beside the labels, so that refresh() can look them up again after a
    // change of language.
    PageWidgets parts{page, widget};
    parts.animation = new LottieView(QStringLiteral(":/") + page.animation, widget);
    parts.animation->setObjectName(QStringLiteral("onboardingAnimation"));
    parts.error = kit::plainLabel(widget);
    parts.error->setObjectName(QStringLiteral("onboardingAnimationError"));
    parts.error->setTextFormat(Qt::PlainText);
    parts.error->setWordWrap(true);
    parts.error->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Decided once, at construction. The hidden one of the two takes no room in the layout, so the
    // animation or the error text gets all the spare height.
    const bool loaded = parts.animation->isLoaded();
    parts.animation->setVisible(loaded);
    parts.error->setVisible(!loaded);
    layout->addWidget(parts.animation, 1);
    layout->addWidget(parts.error, 1);
    layout->addSpacing(24);

    parts.title = kit::plainLabel(widget);
    parts.title->setObjectName(QStringLiteral("onboardingTitle"));
    parts.title->setWordWrap(true);
    layout->addWidget(parts.title);
    layout->addSpacing(16);
    parts.text = kit::plainLabel(widget);
    parts.text->setObjectName(QStringLiteral("onboardingText"));
    parts.text->setWordWrap(true);
    layout->addWidget(parts.text);

    pages_.append(parts);
    return widget;
}

qreal OnboardingScreen::pagePosition() const { return strip_->position(); }

QWidget *OnboardingScreen::pageView() const { return strip_; }

QWidget *OnboardingScreen::indicator() const { return indicator_; }

// Null for a page number out of range, as in animationView().
QWidget *OnboardingScreen::pageWidget(int page) const {
    return page >= 0 && page < pages_.size() ? pages_[page].page : nullptr;
}

LottieView *OnboardingScreen::animationView(int page) const {
    return page >= 0 && page < pages_.size() ? pages_[page].animation : nullptr;
}

// Counts from the rounded page, not from the target of a running animation: a second step before
// the halfway point asks for the same page again, one after it goes a page further.
void OnboardingScreen::nextPage() {
    if (strip_->page() < pageCount - 1)
        strip_->animateTo(strip_->page() + 1, nextPageDuration, kit::easeInOut());
}

void OnboardingScreen::previousPage() {
    if (strip_->page() > 0)
        strip_->animateTo(strip_->page() - 1, nextPageDuration, kit::easeInOut());
}

// currentPage_ must be set first, as refresh() chooses the texts and the button's action by it.
void OnboardingScreen::onPageChanged(int index) {
    currentPage_ = index;
    refresh();
}

void OnboardingScreen::finishOnboarding() {
    // A second click on either button does nothing; the mark is never taken back.
    if (finishing_)
        return;
    finishing_ = true;
    // The flag goes first: a later start always goes from the splash to the Wrapper.
    preferenceStore()->setValue(seenKey, true);
    Navigator *navigator = Navigator::of(this);
    // replace() acts on the navigator, so it is called only while this screen is the top page;
    // otherwise a page lying above it could be exchanged. The flag has been stored even then.
    if (!navigator || navigator->topPage() != this)
        return;
    navigator->replace(new Wrapper(false));
}

// Sets everything from the current page, theme and language and keeps no state of its own, so it
// can run at any time and as often as needed.
void OnboardingScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    for (PageWidgets &parts : pages_) {
        kit::styleLabel(parts.title, c.primary, kit::font(TextStyle::headlineSmall, 700));
        kit::setLabelText(parts.title, appText(this, parts.source.title), 1.0, Qt::AlignHCenter);
        kit::styleLabel(parts.text, c.onSurfaceVariant, kit::fontOfSize(16));
        kit::setLabelText(parts.text, appText(this, parts.source.text), 1.4, Qt::AlignHCenter);
        if (!parts.animation->isLoaded()) {
            kit::styleLabel(parts.error, c.error, kit::font(TextStyle::bodyMedium));
            parts.error->setAlignment(Qt::AlignCenter);
            parts.error->setText(appText(this, animationErrorText,
                                         {{QStringLiteral("v0"), parts.animation->errorText()},
                                          {QStringLiteral("v1"), parts.source.animation}}));
        }
    }
    const bool last = currentPage_ == pageCount - 1;
    skipButton_->setText(appText(this, skipText));
    skipButton_->setVisible(!last);
    // The action is set together with the label and captures `last` by value, so a click does what
    // the button says.
    mainButton_->setParams({.label = appText(this, last ? startText : nextText), .onPressed = [this, last] {
                                if (last)
                                    finishOnboarding();
                                else
                                    nextPage();
                            }});
    // The strip takes the keyboard focus, so it carries the current page's title for screen
    // readers; value() gives an empty page instead of failing when the index is out of range.
    strip_->setAccessibleName(appText(this, pages_.value(currentPage_).source.title));
    // The indicator reads its colours only while painting, so a change of theme needs a repaint.
    indicator_->update();
}
