#pragma once

#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <memory>

class ApiCancellation;
class LottieView;
class QVariantAnimation;

// The first page of the application: the loader animation fades and grows in while the start-up steps
// run (a pause, the update gate, the session restore); then the page replaces itself, once, with the
// onboarding pages when they were never finished on this machine, else with the Wrapper.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int animationBox = 300; // the square the animation is fitted into
    static constexpr int animationGap = 20;  // empty space below it, part of the animated group
    static constexpr int introDuration = 1500;
    static const QString animationPath;

    explicit SplashScreen(QWidget *parent = nullptr);
    ~SplashScreen() override;

    LottieView *animationView() const { return animation_; }
    // The current values of the fade (0..1) and of the scale (0.5..1) of the animated group.
    qreal fade() const { return fade_; }
    qreal scale() const { return scale_; }

    // The pause before the start-up steps (2 seconds); tests shorten it.
    static std::chrono::milliseconds startPause();
    static void setStartPauseForTesting(std::chrono::milliseconds pause);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> navigateToNextScreen();
    void applyIntro(qreal progress);
    void placeAnimation();

    LottieView *animation_;
    QVariantAnimation *clock_;
    std::shared_ptr<ApiCancellation> startupToken_;
    qreal fade_ = 0.0;
    qreal scale_ = 0.5;
};
