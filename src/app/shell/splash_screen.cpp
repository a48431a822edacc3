#include "shell/splash_screen.h"
#include "ui/kit/kit_style.h"

#include "ui/media/lottie_view.h"

#include "core/api_errors.h"
#include "core/first_frame.h"
#include "core/preference_keys.h"
#include "core/registry.h"
#include "core/update_service.h"
#include "data/account/auth_provider.h"
#include "shell/onboarding_screen.h"
#include "shell/wrapper.h"
#include "ui/navigation/navigator.h"
#include <platform/preferences.h>

#include <QCoroTimer>
#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>

namespace {

std::chrono::milliseconds &pauseSetting() {
    static std::chrono::milliseconds pause{2000};
    return pause;
}

// A cubic curve through (0, 0) and (1, 1) with the two control points given.
QEasingCurve cubicCurve(qreal x1, qreal y1, qreal x2, qreal y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

const QEasingCurve &easeIn() {
    static const QEasingCurve curve = cubicCurve(0.42, 0.0, 1.0, 1.0);
    return curve;
}


// Still the page on top of its navigator: not closed, replaced or waiting for its deletion.
bool stillShown(const QPointer<SplashScreen> &page) {
    if (!page)
        return false;
    const Navigator *navigator = Navigator::of(page);
    return navigator && navigator->topPage() == page.data();
}

} // namespace

const QString SplashScreen::animationPath = QStringLiteral(":/assets/animations/loading_machine.json");

std::chrono::milliseconds SplashScreen::startPause() { return pauseSetting(); }

void SplashScreen::setStartPauseForTesting(std::chrono::milliseconds pause) { pauseSetting() = pause; }

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent), animation_(new LottieView(QString(), this)), clock_(new QVariantAnimation(this)),
      startupToken_(ApiCancellation::create()) {
    setObjectName(QStringLiteral("splashScreen"));
    setProperty("role", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground, true);
    animation_->setObjectName(QStringLiteral("splashAnimation"));
    // The intro starts fully transparent: the animation is read once the first frame is on screen.
    first_frame::runWhenShown(animation_, [animation = animation_] { animation->setSource(animationPath); });

    clock_->setDuration(introDuration);
    clock_->setStartValue(0.0);
    clock_->setEndValue(1.0);
    connect(clock_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyIntro(value.toReal()); });
    applyIntro(0.0);
    clock_->start();

    navigateToNextScreen();
}

SplashScreen::~SplashScreen() {
    startupToken_->cancel();
    clock_->stop();
}

void SplashScreen::applyIntro(qreal progress) {
    fade_ = easeIn().valueForProgress(progress);
    scale_ = 0.5 + 0.5 * kit::easeInOut().valueForProgress(progress);
    animation_->setOpacity(fade_);
    placeAnimation();
}

// The group (the animation's box and the gap below it) is centred on the page and scaled about its
// own centre.
void SplashScreen::placeAnimation() {
    const QPointF centre = QRectF(rect()).center();
    const qreal groupHeight = animationBox + animationGap;
    const qreal side = animationBox * scale_;
    const QRectF box(centre.x() - side / 2, centre.y() - groupHeight * scale_ / 2, side, side);
    animation_->setGeometry(box.toRect());
}

void SplashScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeAnimation();
}

QCoro::Task<> SplashScreen::navigateToNextScreen() {
    QPointer<SplashScreen> self(this);
    const std::shared_ptr<ApiCancellation> token = startupToken_;

    co_await QCoro::sleepFor(startPause());
    if (!stillShown(self))
        co_return;

    Registry *registry = Registry::of(self);
    QPointer<UpdateService> updates = registry ? registry->read<UpdateService>() : nullptr;
    QPointer<AuthProvider> auth = registry ? registry->read<AuthProvider>() : nullptr;
    if (updates) {
        try {
            co_await updates->waitUntilAllowed(token);
        } catch (const ApiRequestCancelled &) {
            co_return;
        }
    }
    if (!stillShown(self))
        co_return;

    // The restore reports no failure of its own: whatever it finds ends in an account state that the
    // Wrapper shows.
    if (auth)
        co_await auth->checkAuthStatus();
    const bool seenOnboarding = preferenceStore()->flag(prefkeys::seenOnboarding).value_or(false);
    if (!stillShown(self))
        co_return;

    QWidget *next = seenOnboarding ? static_cast<QWidget *>(new Wrapper(false)) : new OnboardingScreen;
    Navigator::of(self)->replace(next);
}
